/*
 * Checks the writers of the one-row gift files and of the tax tier file by filling the case
 * records by hand, writing a file into the test folder and reading it back. CSV files go through
 * Python's csv reader, which puts the number of fields before each row, and XML goes through
 * xmllint. The records are globals shared with the writers, so each test sets its fields before
 * the call and looks at the shown messages after it. Refused cases must give 0, a message and no
 * file.
 */
#include "interchange/gift_files.h"

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/engine_inputs.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "config/config.h"
#include "interchange/interchange_file.h"
#include "interchange_fixture.h"

namespace {
class GiftFileTest : public InterchangeTest {
 protected:
  void SetUp() override {
    InterchangeTest::SetUp();
    reset_engine_inputs();
    clear_option_inputs();
    *paylist = paylist_record{};
    set_one_life_case(100000, 1);
    optlist->eff_rate[0] = 5;
    optlist->freq_name[0] = "semiannual";
    config_66->re_version = 1;
    // Set by hand because the engine is not run here; with 0 the donor file is refused, as
    // RefusalsLeaveNoFile shows.
    compute_ok = 1;
  }
  void TearDown() override {
    compute_ok = 0;
    // connect_tax_tier_xml fills these global hooks, so they are emptied again to keep one test's
    // connection from reaching the next.
    tier_xml_hooks = tier_xml_writer{};
    InterchangeTest::TearDown();
  }
};
}  // namespace

TEST_F(GiftFileTest, DonorFileRowsMatchColumnByColumn) {
  optlist->optchar[0] = 'u';
  ASSERT_EQ(write_donor_gift_file(path("u.csv"), "A,\"B\"", IDENTIFIER_SSN, "123-45-6789"), 1);
  EXPECT_EQ(python_csv("u.csv"),
            "12: GFTAmt|Type|SSNum|GFDate|GFDiscountRt|FundID|GFVehicle|GFPayoutPct|GFPayoutAmt|GFTermType|GFType|"
            "GFInsFreq\n"
            "12: 100000.00|S|123-45-6789|2/14/2024|5.00000000|A,\"B\"|Remainder Unitrust|5.00000000|5000.00|Lives "
            "Only|Planned Gift|Semi-Annually\n");
  EXPECT_EQ(mode("u.csv"), 0600);  // it holds a social security number
  EXPECT_EQ(shown(), "");

  // A blank identifier leaves out both of its columns; a term of lives, then
  // the shorter of lives or 10.75 years, gives 10 whole years.
  optlist->optchar[0] = 'a';
  agelist->fixed_term = 3;
  agelist->term_length = 10.75;
  // Version 2 spells the frequency "SemiAnnually", version 1 "Semi-Annually". The empty Fund ID
  // drops its column too: 12 columns less Type, SSNum and FundID, plus GFTermYears, make 10.
  config_66->re_version = 2;
  ASSERT_EQ(write_donor_gift_file(path("a.csv"), "", IDENTIFIER_ID, "  "), 1);
  EXPECT_EQ(python_csv("a.csv"),
            "10: GFTAmt|GFDate|GFDiscountRt|GFVehicle|GFPayoutPct|GFPayoutAmt|GFTermType|GFType|GFTermYears|GFInsFreq\n"
            "10: 100000.00|2/14/2024|5.00000000|Remainder Annuity Trust|5.00000000|5000.00|Lives then Shorter of "
            "Fixed Term or Lives|Planned Gift|10|SemiAnnually\n");
  EXPECT_EQ(shown(),
            "Warning: Enter a gift term with a specific end date rather than just a number of years if you wish to "
            "import the fixed term end date into The Raiser's Edge.\n");
}

// An identifier or Fund ID that a spreadsheet would run as a formula is
// written with a leading apostrophe, so that it is read as text: Python's csv
// reads the texts, and LibreOffice Calc keeps them as texts rather than
// computing them (a formula's result would replace them).
TEST_F(GiftFileTest, FieldsThatLookLikeFormulasAreReadAsText) {
  optlist->optchar[0] = 'u';
  ASSERT_EQ(write_donor_gift_file(path("f.csv"), "+cmd|calc!A0", IDENTIFIER_ID, "=HYPERLINK(\"http://e.com\",\"x\")"),
            1);
  EXPECT_EQ(python_csv("f.csv"),
            "12: GFTAmt|Type|ConsID|GFDate|GFDiscountRt|FundID|GFVehicle|GFPayoutPct|GFPayoutAmt|GFTermType|GFType|"
            "GFInsFreq\n"
            "12: 100000.00|C|'=HYPERLINK(\"http://e.com\",\"x\")|2/14/2024|5.00000000|'+cmd|calc!A0|Remainder "
            "Unitrust|5.00000000|5000.00|Lives Only|Planned Gift|Semi-Annually\n");
  // The file's own text has been checked by now; only the round trip through Calc needs the
  // program.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  std::filesystem::create_directory(folder / "calc");
  // A profile inside the test folder keeps the run apart from the user's own LibreOffice settings
  // and from an instance already open.
  const std::string profile = "file://" + (folder / "soffice-profile").string();
  const std::string command =
      "cd '" + folder.string() + "' && soffice -env:UserInstallation=" + profile +
      " --headless --infilter=CSV:44,34,76,1 --convert-to "
      "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' --outdir calc f.csv >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read("soffice.log");
  // Calc's copy of the text fields, every one quoted as a text.
  EXPECT_EQ(test_support::run("python3 -c 'import csv,sys\n"
                              "row = list(csv.reader(open(sys.argv[1], newline=\"\")))[1]\n"
                              "print(row[2]); print(row[5])' '" +
                              (folder / "calc" / "f.csv").string() + "' 2>&1"),
            "'=HYPERLINK(\"http://e.com\",\"x\")\n'+cmd|calc!A0\n")
      << read("calc/f.csv");
}

TEST_F(GiftFileTest, DonorFileOfGiftAnnuitiesAndEndDates) {
  optlist->optchar[0] = 'd';
  std::snprintf(optlist->defer_date[0], sizeof optlist->defer_date[0], "%s", "3/1/2030");
  agelist->fixed_term = 1;
  agelist->fixdate = 1;
  std::snprintf(agelist->end_date, sizeof agelist->end_date, "%s", "12/31/2040");
  ASSERT_EQ(write_donor_gift_file(path("d.csv"), "ENDOW", IDENTIFIER_IMPORT_ID, "X-1"), 1);
  // Against the 12 columns of the unitrust row, GFTermType gives way to GFTermEndDt, and
  // GFFlexibleDef and GFInsStartDate are added: 14.
  EXPECT_EQ(python_csv("d.csv"),
            "14: GFTAmt|Type|ImportID|GFDate|GFDiscountRt|GFFlexibleDef|FundID|GFVehicle|GFPayoutPct|GFPayoutAmt|"
            "GFTermEndDt|GFType|GFInsFreq|GFInsStartDate\n"
            "14: 100000.00|I|X-1|2/14/2024|5.00000000|No|ENDOW|Gift Annuity|5.00000000|5000.00|12/31/2040|Planned "
            "Gift|Semi-Annually|3/1/2030\n");
  // An import ID, unlike a social security number, does not make the file owner-only.
  EXPECT_NE(mode("d.csv"), 0600);
}

TEST_F(GiftFileTest, RefusalsLeaveNoFile) {
  struct Case {
    char letter;
    std::int16_t computed;
    const char* message;
  };
  // The first two letters are refused although the case is computed; the last is an allowed letter
  // refused because it is not.
  const Case cases[] = {
      {'o', 1, "Error: The Raiser's Edge Gift Information File does not allow outright gift option.\n"},
      {'q', 1, "Error: The Raiser's Edge Gift Information File does not allow bequest to charity option.\n"},
      {'u', 0, "Error: You must select a valid gift option.\n"},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    optlist->optchar[0] = c.letter;
    compute_ok = c.computed;
    EXPECT_EQ(write_donor_gift_file(path("r.csv"), "", 0, ""), 0);
    EXPECT_EQ(shown(), c.message);
    EXPECT_FALSE(std::filesystem::exists(path("r.csv")));
  }
  fake.windows.clear();
  optlist->optchar[0] = 'u';
  // Computed again, so that the tax tier refusal below can come only from the option letter.
  compute_ok = 1;
  EXPECT_EQ(write_tax_tier_file(path("r.tax")), 0);
  EXPECT_EQ(shown(),
            "Warning: cannot produce gift administration Tax Tier File unless gift annuity option is chosen.\n");
  EXPECT_FALSE(std::filesystem::exists(path("r.tax")));
}

// Reg. 1.1011-2(c) Example (8): $20,000 of property with a $4,000 basis for
// $1,000 a year; 15 years of $640 gain, $160 tax-free and $200 ordinary income.
TEST_F(GiftFileTest, TaxTiersInTheTaxFileAndAsXml) {
  // Worked through: 5% of $20,000 pays $1,000 a year. Less the 0.4 charity part, $12,000 buys the
  // annuity and carries $2,400 of the basis, so the gain is $9,600. Over 15 years that is $640
  // gain and $160 tax-free, leaving $200 ordinary income. The first tier runs from 1970 to 1970 +
  // 15 - 1 = 1984.
  optlist->num_options = 2;
  for (int i = 0; i < 2; ++i) {
    optlist->optchar[i] = 'g';
    optlist->interest[i] = optlist->eff_rate[i] = 5;
    optlist->payments[i] = 2;
    optlist->exp_return[i] = 15.0;
    optlist->charity_frac[i] = 0.4;
    optlist->prop_type[i] = 5;
    new60list->principal[i] = 20000;
    new60list->cost_basis[i] = 4000;
    new62list->property_type[i] = 1;
    paylist->pay_year[i] = 1970;
    paylist->full_pay[i] = 2;
  }
  // Works out the tiers of option 0 alone, which is enough because the file is written for the
  // first option only.
  annuity_tax_parts(agelist, optlist, 0, 20000, 4000);
  ASSERT_EQ(write_tax_tier_file(path("g.tax")), 1);
  const std::string tax = read("g.tax");
  EXPECT_EQ(tax.substr(0, tax.find("\r\n") + 2), "1970,1984,640.00,160.00,200.00\r\n");
  EXPECT_EQ(tax, tax_tier_file_text(0));
  EXPECT_EQ(shown(),
            "Warning: more than one gift annuity option chosen; gift administration Tax Tier File will be produced "
            "only for first option.\n");

  // Must come before the write: the callback below hands tier_xml_hooks to write_option_tax_xml,
  // which writes its elements through them.
  connect_tax_tier_xml();
  ASSERT_EQ(write_interchange_file(path("g.xml"), false,
                                   [] {
                                     xml_begin_document("\t");
                                     xml_open_element("Gift");
                                     write_option_tax_xml(0, tier_xml_hooks);
                                     xml_close_element("Gift");
                                     return true;
                                   }),
            1);
  EXPECT_EQ(xmllint("g.xml"), "status 0\n");
  const std::string xml = read("g.xml");
  EXPECT_NE(xml.find("<Gift>\r\n\t<Taxes>\r\n\t\t<Tax>\r\n\t\t\t<StartYear>1970</StartYear>\r\n"
                     "\t\t\t<FinishYear>1984</FinishYear>\r\n\t\t\t<CapitalGain>640.00</CapitalGain>\r\n"),
            std::string::npos)
      << xml;
  // The last 9 characters are the closing tag and its line end, so nothing follows the root
  // element.
  EXPECT_EQ(xml.substr(xml.size() - 9), "</Gift>\r\n");
}

TEST_F(GiftFileTest, GiftFileRowHoldsTheCaseFigures) {
  optlist->optchar[0] = 'e';  // a retained life estate followed by a gift annuity
  // The annuity is funded by 0.4 of the $100,000, hence 40000.00 in the row, while the deduction
  // is 0.3 of the full amount, 30000.00.
  new70list->rle_ga_base[0] = 0.4;
  optlist->deduct_frac[0] = 0.3;
  optlist->isend[0] = 1;
  optlist->exp_index[0] = 2;
  optlist->num_options = 2;
  // head_save = 1 picks the second organization, so the list needs two entries. Its key holds a
  // comma and quotes to prove that the field is escaped.
  org_info.resize(2);
  std::snprintf(org_info[1].organization_key, sizeof org_info[1].organization_key, "%s", "ORG,\"1\"");
  totlist->head_save = 1;
  // Creates the records that option_work points into, so it has to precede the rcv_amount line;
  // that amount comes back as the row's last column.
  alloc_result_records();
  option_work->rcv_amount[0] = 12345.5;
  agelist->fixed_term = 2;
  agelist->fixdate = 1;
  std::snprintf(agelist->end_date, sizeof agelist->end_date, "%s", "1/1/2040");
  char first_payment[40] = "";
  // The expected date is asked of the same function the engine offers, so the row is checked for
  // carrying it and not for a fixed day.
  get_option_payment_dates(first_payment, nullptr, 0, 0);

  ASSERT_EQ(write_gift_info_csv(path("e.gft")), 1);
  EXPECT_EQ(shown(),
            "Warning: more than one gift option chosen; gift administration Gift Info File will be produced only for "
            "first option.\n");
  const std::string expected = std::string("37: 2|0|0|ORG,\"1\"|2/14/2024|CGA|||40000.00|5.00000000||||||30000.00|") +
                               "100000.00|2/14/2024||0.00000000|5.00000000|" + first_payment +
                               "|S|E|2|1099-R|||1/1/2040|S|0.00|||0.00|0.00|Current|12345.50\n";
  EXPECT_EQ(python_csv("e.gft"), expected);
  // Python's reader drops the quotes, so the raw text is needed to see that the first two fields
  // are quoted and the third is bare.
  EXPECT_EQ(read("e.gft").substr(0, 10), "\"2\",\"0\",0,");

  struct Codes {
    char letter;
    std::int16_t grantor, unitrust_kind;
    const char* type;
    const char* sub_type;
  };
  // clang-format off
  const Codes codes[] = {{'f', 0, 0, "CGA", "F"}, {'d', 0, 0, "CGA", ""},  {'c', 0, 0, "CGA", "C"},
                         {'t', 1, 0, "CLU", "G"}, {'l', 0, 0, "CLAT", "N"}, {'u', 0, 0, "CRU", "S"},
                         {'u', 0, 3, "CRU", "F"}, {'x', 0, 0, "PIF", ""},   {'b', 0, 0, "OTH", ""},
                         {'q', 0, 0, "BEQ", ""},  {'o', 0, 0, "OUT", ""},   {'r', 0, 0, "RLE", ""}};
  // clang-format on
  for (const Codes& c : codes) {
    // All three fields are set on each pass, so a grantor flag or unitrust kind from an earlier
    // row cannot leak into a later one.
    optlist->optchar[0] = c.letter;
    optlist->grantor_flag[0] = c.grantor;
    optlist->unit_type[0] = c.unitrust_kind;
    EXPECT_STREQ(gift_type_code(c.letter), c.type) << c.letter;
    EXPECT_EQ(gift_file_sub_type(0), c.sub_type) << c.letter;
  }
  // org_info outlives the test, so it goes back to a single entry.
  org_info.resize(1);
}
