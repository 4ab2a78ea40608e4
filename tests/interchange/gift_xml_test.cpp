// The gift administration product's XML gift files over cases the engine
// computed: every file is read back by xmllint and by Python's XML reader,
// its elements come in the importer's order, and its figures are the
// engine's. Persons come from the follow-up answers of the narratives.
#include <cstring>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "interchange/gift_files.h"
#include "interchange/person_records.h"
#include "interchange_fixture.h"
#include "shell/memory.h"

namespace {
// Fills slot k with at most 79 characters and the end mark; a longer text is cut without notice.
// Going through "%s" keeps a percent sign in a test text from being read as a format.
void put_text(int k, const char* text) { std::snprintf(narrlist->text_string[k], 80, "%s", text); }

// Replaces block k with a list of separately allocated strings closed by a null pointer. Neither
// that pointer nor the end mark of a string is written here: both rely on get_memory handing out
// zeroed memory, which is why one extra pointer and one extra byte are asked for. An empty vector
// gives a list that holds the closing pointer only.
void put_block(int k, const std::vector<std::string>& lines) {
  char** old = narrlist->text_add[k];
  // The list is freed through a local copy, so text_add[k] points at freed memory until the new
  // list is stored at the end.
  free_string_list(&old);
  auto** list = static_cast<char**>(get_memory(static_cast<std::uint16_t>(lines.size() + 1), sizeof(char*)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    list[i] = static_cast<char*>(get_memory(1, static_cast<std::uint16_t>(lines[i].size() + 1)));
    std::memcpy(list[i], lines[i].data(), lines[i].size());
  }
  narrlist->text_add[k] = list;
}

// Compared as one string with the result of tags_of, so the order counts and exactly one blank
// must stand between two names.
const char* const gift_elements =
    "OrgID GiftDate GiftType SubType GiftAmount CostBasis PayoutPercent CharitableDeduction MarketValue "
    "MarketValueDate PifID IRSDiscountRate FirstPaymentDate PaymentFrequency PaymentTiming MonthsToPayment "
    "TermEndDate TermType TermYears ExclusionRatio BargainSaleRatio ExpectedReturnYears EarliestStartDate "
    "LatestStartDate Purpose Taxes Assets";

// Formats an engine figure the way the file prints it, so that the tests compare texts and the
// number of decimals is checked along with the value.
std::string fixed(const char* format, double value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Sets up a $500,000 case that the real engine computes, and reads the written XML back through
// Python. A test calls compute first, then changes records, answers or narratives as it needs, and
// writes the file last; the writer takes the records as they stand at that moment.
class GiftXmlTest : public InterchangeTest {
 protected:
  void SetUp() override {
    InterchangeTest::SetUp();
    set_configuration(builtin_configuration());
    install_calc_hooks();
    alloc_case_lists();
    alloc_result_records();
    // The defaults are laid down once the lists exist and before the figures below, which are
    // meant to override them.
    set_case_defaults(0);
    totlist->prog_num = 0;
    totlist->principal = 500000.0;
    totlist->irs_rate = 0.05;
    totlist->life_dorate = 3;
    totlist->ask_mort_table = 4;
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
    agelist->num_lives = 1;
    agelist->ages[0] = 65;
    // Not used while num_lives is 1; it gives the tests that raise the count to 2 a second life
    // with an age.
    agelist->ages[1] = 62;
    agelist->fixed_term = 0;
    optlist->num_options = 1;
    totlist->num_text = 0;
  }
  void TearDown() override {
    // Cleared so that the next test cannot write a file from this one's computation; the yearly
    // arrays of the results are then released before the base class cleans up.
    compute_ok = 0;
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    InterchangeTest::TearDown();
  }
  // Runs one option through the engine: $500,000 of property with a $200,000 basis, so every gift
  // has a gain of $300,000. On failure the ASSERT leaves this helper only, and the calling test
  // runs on.
  void compute(char letter, double rate) {
    optlist->optchar[0] = optlist->anschar[0] = letter;
    optlist->interest[0] = optlist->orig_interest[0] = rate;
    optlist->payments[0] = 4;
    optlist->isend[0] = 1;
    new60list->principal[0] = 500000.0;
    new60list->cost_basis[0] = 200000.0;
    new62list->property_type[0] = 1;
    // A bargain sale needs its price: 300,000 / 500,000 is the 0.6 ratio checked later.
    if (letter == 'b') optlist->sales_price[0] = 300000.0;
    if (letter == 'o') optlist->part_gift[0] = 1.0;
    ASSERT_EQ(compute_case(), 1) << letter;
    // Messages of the computation are dropped, so that shown() afterwards holds the file writer's
    // alone.
    fake.windows.clear();
  }
  // Replaces the earlier selection instead of adding to it, because the count restarts at 0.
  void select_narratives(std::initializer_list<std::int16_t> entries) {
    totlist->num_text = 0;
    for (std::int16_t e : entries) totlist->text_format[totlist->num_text++] = e;
  }
  // The children of "Gift" as Python reads them, "tag=text" a line.
  std::string gift_children(const std::string& name) const {
    // Direct children only: a container such as "Taxes" or "Assets" prints its own stripped text,
    // which is empty. Errors are sent to the same output, so a file that cannot be parsed shows up
    // in the failed comparison.
    return test_support::run(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "for c in E.parse(sys.argv[1]).getroot().find(\"Gift\"): print(c.tag + \"=\" + (c.text or \"\").strip())' '" +
        path(name) + "' 2>&1");
  }
  // Each person's elements without children, "tag=text|..." a line.
  std::string persons(const std::string& name) const {
    // iter() goes through the whole person in document order and the length test keeps the leaves,
    // so nested address fields land in the same flat line. The text is not stripped, which lets a
    // line break inside a phone number be seen.
    return test_support::run(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "for p in E.parse(sys.argv[1]).getroot().iter(\"Person\"):\n"
        "  print(\"|\".join(c.tag + \"=\" + (c.text or \"\") for c in p.iter() if len(c) == 0))' '" +
        path(name) + "' 2>&1");
  }
  // Looks for a line break, the tag and "=", so a tag cannot match the tail of a longer one:
  // "Type" does not hit "GiftType". Callers therefore put a line break before the children, or the
  // first would not be found. For GiftDate the value starts 8 + 2 characters after the hit.
  // "(none)" tells a missing element from an empty one.
  static std::string value_of(const std::string& children, const std::string& tag) {
    const std::size_t at = children.find("\n" + tag + "=");
    if (at == std::string::npos) return "(none)";
    const std::size_t start = at + tag.size() + 2;
    return children.substr(start, children.find('\n', start) - start);
  }
  // The opposite of value_of: it wants the text without the leading line break, hence the
  // substr(1) in its callers. A line with no "=" is taken whole, so a Python error message appears
  // in the comparison.
  static std::string tags_of(const std::string& children) {
    std::string tags;
    for (std::size_t at = 0; at < children.size();) {
      const std::size_t end = children.find('\n', at);
      const std::string line = children.substr(at, end - at);
      if (!tags.empty()) tags += ' ';
      tags += line.substr(0, line.find('='));
      at = end == std::string::npos ? children.size() : end + 1;
    }
    return tags;
  }
};
}  // namespace

// Per gift kind, the file's figures against the engine's: the deduction,
// the payout rate, the discount rate, the exclusion ratio, the expected
// return, the first payment date and the codes.
TEST_F(GiftXmlTest, GiftElementsHoldTheEnginesFigures) {
  // One row per gift kind with the rate to compute and the codes expected; an empty string means
  // that the element is there but has no text.
  struct Kind {
    char letter;
    double rate;
    const char *type, *sub_type, *frequency, *timing, *term_type, *asset;
  };
  const Kind kinds[] = {
      {'g', 5.4, "CGA", "S", "Q", "E", "", "S"}, {'a', 5.0, "CRAT", "", "Q", "E", "O", "S"},
      {'u', 5.0, "CRU", "S", "Q", "", "O", "S"}, {'o', 0, "OUT", "", "", "", "", "S"},
      {'b', 0, "OTH", "", "", "", "", "S"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.letter);
    compute(k.letter, k.rate);
    std::int16_t counts[PERSON_COUNTS] = {};
    // The last argument chooses the file: 0 writes the gift alone, 1 writes the persons as well.
    // Both count persons when an array is given.
    ASSERT_EQ(write_gift_info_xml(path("g.gftx"), counts, 0), 1);
    EXPECT_EQ(xmllint("g.gftx"), "status 0\n");
    EXPECT_EQ(shown(), "");
    const std::string children = "\n" + gift_children("g.gftx");
    // No narrative selected: no "Associations" element.
    EXPECT_EQ(tags_of(children.substr(1)), gift_elements) << children;
    EXPECT_EQ(value_of(children, "GiftType"), k.type);
    EXPECT_EQ(value_of(children, "SubType"), k.sub_type);
    EXPECT_EQ(value_of(children, "GiftDate"), "2/14/2024");
    EXPECT_EQ(value_of(children, "GiftAmount"), "500000.00");
    EXPECT_EQ(value_of(children, "CostBasis"), "200000.00");
    // Worked out from the records the engine has just filled, so the test follows the engine's
    // figures and holds no copy of them.
    const double deduction = new60list->principal[0] * optlist->deduct_frac[0];
    EXPECT_EQ(value_of(children, "CharitableDeduction"), fixed("%.2f", deduction));
    // An outright gift and a bargain sale pay nothing, so their rate must be 0 whatever the
    // option's interest field holds.
    EXPECT_EQ(value_of(children, "PayoutPercent"),
              fixed("%.8f", k.letter == 'o' || k.letter == 'b' ? 0 : optlist->interest[0]));
    EXPECT_EQ(value_of(children, "IRSDiscountRate"), "5.00000000");
    char first_payment[40] = "";
    // The same call supplies the expected date, which may be empty; the check below makes sure
    // that it is not for the two trusts, or an empty element would pass.
    get_option_payment_dates(first_payment, nullptr, 0, 0);
    EXPECT_EQ(value_of(children, "FirstPaymentDate"), first_payment);
    // A trust's dates follow from the gift date and the frequency.
    if (k.letter == 'a' || k.letter == 'u') {
      EXPECT_NE(std::string(first_payment), "");
    }
    EXPECT_EQ(value_of(children, "PaymentFrequency"), k.frequency);
    EXPECT_EQ(value_of(children, "PaymentTiming"), k.timing);
    EXPECT_EQ(value_of(children, "TermType"), k.term_type);
    EXPECT_EQ(value_of(children, "Purpose"), "");
    if (k.letter == 'g') {
      EXPECT_EQ(value_of(children, "ExclusionRatio"), fixed("%.8f", exclusion_ratio(optlist, 0)));
      EXPECT_GT(exclusion_ratio(optlist, 0), 0);
      EXPECT_EQ(value_of(children, "ExpectedReturnYears"), fixed("%.1f", optlist->exp_return[0]));
      // Long-term property with a gain: the bargain sale part of the annuity.
      EXPECT_EQ(value_of(children, "BargainSaleRatio"), fixed("%.8f", 1 - optlist->charity_frac[0]));
      EXPECT_EQ(value_of(children, "MonthsToPayment"), std::to_string(optlist->exp_index[0]));
    } else {
      EXPECT_EQ(value_of(children, "ExclusionRatio"), "0.00000000");
      EXPECT_EQ(value_of(children, "ExpectedReturnYears"), "0.0");
    }
    if (k.letter == 'b') {  // (300,000 + 0) / 500,000
      EXPECT_EQ(value_of(children, "BargainSaleRatio"), "0.60000000");
    }
    // A gift annuity's tiers; any other gift an empty "Taxes".
    const std::string xml = read("g.gftx");
    // Looked up in the raw text, because Python's reader would hide the tabs and line ends that
    // are part of the layout.
    if (k.letter == 'g') {
      EXPECT_NE(xml.find("\t\t<Taxes>\r\n\t\t\t<Tax>\r\n"), std::string::npos);
    } else {
      EXPECT_NE(xml.find("\t\t<Taxes>\r\n\t\t</Taxes>\r\n"), std::string::npos) << xml;
    }
    EXPECT_NE(xml.find("\t\t\t<AssetDetail>\r\n\t\t\t\t<AssetType>S</AssetType>\r\n\t\t\t\t<CostBasis>200000.00"
                       "</CostBasis>\r\n\t\t\t\t<AcquisitionDate></AcquisitionDate>\r\n\t\t\t\t<MarketValue>"
                       "500000.00</MarketValue>\r\n\t\t\t\t<Description>Long term gain property</Description>"),
              std::string::npos)
        << xml;
    // The file opens with the root element at once, with no XML declaration before it.
    EXPECT_EQ(xml.substr(0, 29), "<Gifts>\r\n\t<MajorVersion>3</Ma");
    EXPECT_NE(mode("g.gftx"), 0600);
  }
  // Not computed: refused, and no file is left.
  compute_ok = 0;
  // The null pointer shows that the counts are optional.
  EXPECT_EQ(write_gift_info_xml(path("r.gftx"), nullptr, 0), 0);
  EXPECT_EQ(shown(), "Error: You must select a valid gift option.\n");
  EXPECT_FALSE(std::filesystem::exists(path("r.gftx")));
}

// A retained life estate followed by a gift annuity: 40% of a $100,000 home
// funds the annuity.
// A gift annuity for a couple of 70 and 67 carries its expected return
// (Reg. 1.72-9 Table VI (70, 67) 22.0 with the frequency adjustment), its
// exclusion ratio and, in its tiers, a tax-free part and the gain spread
// over the expected return. Two-life annuities used to carry none.
TEST_F(GiftXmlTest, TwoLifeAnnuityCarriesItsTaxFreePart) {
  // The second life has to be in place before compute, since the expected return of 22.0 plus
  // ret_adjust is the engine's own result for both ages.
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 67;
  totlist->hold_rat2 = 4;  // joint annuitants donating joint property
  optlist->prop_type[0] = 4;
  compute('g', 5.4);
  EXPECT_NEAR(optlist->exp_return[0], 22.0 + optlist->ret_adjust[0], 1e-9);
  // An ASSERT, because with a ratio of 0 the text comparisons below would still agree and prove
  // nothing.
  ASSERT_GT(exclusion_ratio(optlist, 0), 0);
  std::int16_t counts[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("g.gftx"), counts, 0), 1);
  EXPECT_EQ(xmllint("g.gftx"), "status 0\n");
  const std::string children = "\n" + gift_children("g.gftx");
  EXPECT_EQ(value_of(children, "ExpectedReturnYears"), fixed("%.1f", optlist->exp_return[0]));
  EXPECT_EQ(value_of(children, "ExclusionRatio"), fixed("%.8f", exclusion_ratio(optlist, 0)));
  // The first tier as Python reads it: gain and tax-free parts above 0.
  const std::string tier =
      test_support::run("python3 -c 'import sys,xml.etree.ElementTree as E\n"
                        "t=E.parse(sys.argv[1]).getroot().find(\"Gift\").find(\"Taxes\").find(\"Tax\")\n"
                        "print(float(t.find(\"CapitalGain\").text) > 0, float(t.find(\"Taxfree\").text) > 0)' '" +
                        path("g.gftx") + "' 2>&1");
  EXPECT_EQ(tier, "True True\n");
}

TEST_F(GiftXmlTest, RetainedLifeEstateAnnuityIsScaledAndItsAssetDescribed) {
  // Computes an annuity trust just to reach a computed state; the letter and figures are then
  // swapped, since the writer works from the records and not from the option that was computed.
  compute('a', 5.0);
  optlist->optchar[0] = 'e';
  new60list->principal[0] = 100000;
  new60list->cost_basis[0] = 50000;
  // Scales the gift: 100,000 x 0.4 = 40,000 and 50,000 x 0.4 = 20,000. The 0.3 below gives the
  // bargain sale ratio 1 - 0.3 = 0.7. The asset's description still names the whole $100,000.00
  // home.
  new70list->rle_ga_base[0] = 0.4;
  new70list->rle_ga_factor[0] = 0.3;
  optlist->gain_total[0] = 1000;
  new66list->rle_kind[0] = 1;
  ASSERT_EQ(write_gift_info_xml(path("e.gftx"), nullptr, 0), 1);
  EXPECT_EQ(xmllint("e.gftx"), "status 0\n");
  const std::string children = "\n" + gift_children("e.gftx");
  EXPECT_EQ(value_of(children, "GiftAmount"), "40000.00");
  EXPECT_EQ(value_of(children, "MarketValue"), "40000.00");
  EXPECT_EQ(value_of(children, "CostBasis"), "20000.00");
  EXPECT_EQ(value_of(children, "SubType"), "D");
  EXPECT_EQ(value_of(children, "BargainSaleRatio"), "0.70000000");
  const std::string xml = read("e.gftx");
  EXPECT_NE(xml.find("<AssetType>O</AssetType>\r\n\t\t\t\t<CostBasis>20000.00</CostBasis>\r\n\t\t\t\t"
                     "<AcquisitionDate></AcquisitionDate>\r\n\t\t\t\t<MarketValue>40000.00</MarketValue>\r\n\t\t\t\t"
                     "<Description>Remainder $100,000.00 home</Description>"),
            std::string::npos)
      << xml;
}

TEST_F(GiftXmlTest, EnteredAssetsWordsAndValues) {
  struct Word {
    const char *text, *word;
    bool found;
  };
  // clang-format off
  const Word words[] = {{"Cashews", "cash", false}, {"cash and stock", "cash", true}, {"Stock, CASH", "cash", true},
                        {"stock cash.", "cash", false}, {"Cashews and cash", "cash", false},
                        {"by check", "check", true}};
  // clang-format on
  for (const Word& w : words) EXPECT_EQ(has_word(w.text, w.word), w.found) << w.text;
  // Leading blanks are allowed, but the dollar sign is required and only the number may follow it.
  EXPECT_TRUE(is_dollar_amount("  $5,000"));
  EXPECT_FALSE(is_dollar_amount("5,000"));
  EXPECT_FALSE(is_dollar_amount("$5,000 cash"));
  EXPECT_FALSE(is_dollar_amount("$five"));

  compute('u', 5.0);
  put_text(0, "Dear Ann");
  put_text(3, "Ann Donor");
  new45list->answers[29] = 0;
  new45list->answers[30] = 1;  // the gift summary: entered assets and persons
  new45list->answers[101] = 0;
  new45list->answers[33] = 1;
  // The two lines are joined by one blank to make the "Purpose" text.
  put_block(1, {"Shares of <Acme> & Co.", "for the \"Fund\""});
  // Blocks 13 to 16 hold one asset each, as description, acquisition date, cost basis and market
  // value. The description is cut to 30 characters, and a date of "-" in quotes is left empty
  // without a message.
  put_block(13, {"100 sh Acme & Sons, Inc. common stock", "\"-\"", "$12,500.00", "$20,000.00"});
  // A description that is itself a dollar amount makes the asset cash, type C. The cost "n/a" and
  // the blank market value are both reported and written as 0.00.
  put_block(14, {"$5,000", "3/1/2020", "n/a", ""});
  // "Cashews" must not be taken for cash, so the type stays S. The impossible date is left out
  // with an error, while the value 1,000 is accepted without a dollar sign.
  put_block(15, {"Cashews", "13/45/2020", "", "1,000"});
  // An empty block adds no asset, which is why three rows are expected from four blocks.
  put_block(16, {});
  select_narratives({3});
  ASSERT_EQ(write_gift_info_xml(path("u.gftx"), nullptr, 0), 1);
  EXPECT_EQ(xmllint("u.gftx"), "status 0\n");
  EXPECT_EQ(shown(),
            "Warning: Description will be truncated from \"100 sh Acme & Sons, Inc. common stock\" to \"100 sh Acme & "
            "Sons, Inc. commo\". Edit this field in VLM and resave, or edit in gift administration.\n"
            "Error: The asset cost basis \"n/a\" and asset market value entered in the Gift Information Summary are "
            "invalid/blank and will be set to $0 in the gift information file.\n"
            "Error: The asset cost basis entered in the Gift Information Summary is blank and will be set to $0 in "
            "the gift information file.\n"
            "Error: AcquisitionDate \"13/45/2020\" is invalid and will not be included in gift information file.\n");
  const std::string children = "\n" + gift_children("u.gftx");
  EXPECT_EQ(value_of(children, "Purpose"), "Shares of <Acme> & Co. for the \"Fund\"");
  const std::string assets = test_support::run(
      "python3 -c 'import sys,xml.etree.ElementTree as E\n"
      "for a in E.parse(sys.argv[1]).getroot().iter(\"AssetDetail\"): print(\"|\".join(c.text or \"\" for c in a))' '" +
      path("u.gftx") + "' 2>&1");
  // The columns follow the file's order, which is not the order of entry: type, cost basis, date,
  // market value, description.
  EXPECT_EQ(assets, "S|12500.00||20000.00|100 sh Acme & Sons, Inc. commo\n"
                    "C|0.00|3/1/2020|0.00|$5,000\n"
                    "S|0.00||1000.00|Cashews\n");
  // The person and gift file writes the donor, who is the beneficiary; the
  // gift file pass only counted.
  std::int16_t counts[PERSON_COUNTS] = {};
  fake.windows.clear();
  ASSERT_EQ(write_gift_info_xml(path("u.biox"), counts, 1), 1);
  EXPECT_EQ(counts[PERSONS_COMPLETE], 1);
  EXPECT_EQ(persons("u.biox"),
            "AssociationType=Donor/Bene-A|Prefix=|FirstName=Ann|LastName=Donor|Suffix=|Salutation=|SSN=|DOB=|"
            "Gender=F|AddressType=Home|Street1=|Street2=|City=|State=|Zip=|Country=|Phone=|Fax=|Email=\n");
}

// The summary acknowledgment for two donors and two beneficiaries, with
// hostile names: every person's fields, the counts, the SSN setting and the
// owner-only file.
TEST_F(GiftXmlTest, PersonsOfTheSummaryAcknowledgment) {
  compute('g', 5.4);
  agelist->num_lives = 2;
  agelist->isbirth = 1;
  std::snprintf(agelist->bdays[0], 12, "3/5/1959");
  // Leading zeros are dropped on writing: the file has 7/4/1962.
  std::snprintf(agelist->bdays[1], 12, "07/04/1962");
  config_66->save_ssn = 1;
  config_66->save_birth_date = 1;
  new45list->answers[29] = 1;
  new45list->answers[30] = 1;
  new45list->answers[101] = 1;
  new45list->answers[33] = 0;
  new45list->answers[49] = 0;
  new45list->answers[46] = 0;
  new45list->answers[36] = 1;
  // With the proposal letter selected, answer 32 would take the donor's
  // name from its address block.
  new45list->answers[32] = 0;
  // Names both donors; the first donor's record keeps "Dear Tom" only.
  put_text(0, "Dear Tom & Ann");
  // The title becomes the prefix and the last word the surname, so "<Sons>" is the last name and
  // the ampersand stays with the first names. The markup characters must come back from the reader
  // unchanged.
  put_text(3, "Dr. Tom \"T\" O'Neil & <Sons>");
  put_block(5, {"12 Main St. & Elm", "Apt <4>", "Springfield, IL 62701"});
  put_text(21, "555-0100\r\next. 2");  // a line break stays inside its element
  put_text(65, "tom@example.org");
  // Without a first name this donor is counted as incomplete, brings the warning and is left out
  // of the person file: four people are entered and three are written.
  put_text(32, "Smith");  // no first name
  put_block(24, {"9 Oak Ave", "Peoria, IL 61602"});
  put_text(10, "Mary Jones");
  put_text(11, "123-45-6789");
  put_block(21, {"1 First St", "Austin, TX 78701"});
  // The suffix is split off together with its comma and comes back as ", Jr.".
  put_text(4, "Bob Jones, Jr.");
  put_text(5, "");
  select_narratives({0, 3});
  std::int16_t counts[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("p.gftx"), counts, 0), 1);
  EXPECT_EQ(counts[PERSONS_COMPLETE], 3);
  EXPECT_EQ(counts[PERSONS_INCOMPLETE], 1);
  EXPECT_EQ(counts[PERSONS_ADDRESS_ONLY], 1);
  EXPECT_EQ(counts[PERSONS_WITH_SSN], 1);
  // With the last argument 0 the persons are counted, but none is in the file, so the SSN and
  // birth dates do not make it owner-only.
  EXPECT_EQ(persons("p.gftx"), "");
  EXPECT_NE(mode("p.gftx"), 0600);
  EXPECT_EQ(shown(), "Warning: \"Smith\" does not contain a first and last name.\n");

  fake.windows.clear();
  std::int16_t written[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("p.biox"), written, 1), 1);
  EXPECT_EQ(xmllint("p.biox"), "status 0\n");
  EXPECT_EQ(mode("p.biox"), 0600);  // it holds an SSN and birth dates
  EXPECT_EQ(written[PERSONS_COMPLETE], 3);
  // The second beneficiary is written with the first one's address from block 21. The phone's \r\n
  // comes back as \n because an XML reader turns line ends into a single \n.
  EXPECT_EQ(persons("p.biox"),
            "AssociationType=Donor|Prefix=Dr.|FirstName=Tom \"T\" O'Neil &|LastName=<Sons>|Suffix=|"
            "Salutation=Dear Tom|SSN=|DOB=|Gender=M|AddressType=Home|Street1=12 Main St. & Elm|Street2=Apt <4>|"
            "City=Springfield|State=IL|Zip=62701|Country=|Phone=555-0100\next. 2|Fax=|Email=tom@example.org\n"
            "AssociationType=Bene-A|Prefix=|FirstName=Mary|LastName=Jones|Suffix=|Salutation=|SSN=123-45-6789|"
            "DOB=3/5/1959|Gender=F|AddressType=Home|Street1=1 First St|Street2=|City=Austin|State=TX|Zip=78701|"
            "Country=|Phone=|Fax=|Email=\n"
            "AssociationType=Bene-I|Prefix=|FirstName=Bob|LastName=Jones|Suffix=, Jr.|Salutation=|SSN=|"
            "DOB=7/4/1962|Gender=M|AddressType=Home|Street1=1 First St|Street2=|City=Austin|State=TX|Zip=78701|"
            "Country=|Phone=|Fax=|Email=\n");
  const std::string children = "\n" + gift_children("p.biox");
  // With persons written, "Associations" follows the same list of elements at its end.
  EXPECT_EQ(tags_of(children.substr(1)), std::string(gift_elements) + " Associations");

  // Without the SSN setting no SSN is written or counted.
  config_66->save_ssn = 0;
  config_66->save_birth_date = 0;
  std::int16_t plain[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("q.biox"), plain, 1), 1);
  EXPECT_EQ(plain[PERSONS_WITH_SSN], 0);
  // Searches the raw file for the last four digits, so the number would be found however it was
  // punctuated.
  EXPECT_EQ(read("q.biox").find("6789"), std::string::npos);
  // With neither an SSN nor a birth date in it, the file is no longer owner-only.
  EXPECT_NE(mode("q.biox"), 0600);
}

// The salutation acknowledgment of two donors on one line, and the gift
// annuity agreement's scenarios.
TEST_F(GiftXmlTest, JointDonorsAndAgreementPersons) {
  compute('g', 5.4);
  agelist->num_lives = 2;
  new45list->answers[29] = 1;
  new45list->answers[30] = 0;
  new45list->answers[101] = 1;
  new45list->answers[46] = 0;
  // One line that must become two persons: each gets a title and a first name, both get the
  // surname, and the gender follows. The second donor's salutation is written without "Dear".
  put_text(56, "Mr. and Mrs. John and Mary Smith");
  put_text(0, "Dear Mr. and Mrs. Smith");
  // An address line without a zip code still gives city and state and leaves "Zip" empty.
  put_block(26, {"4 Elm St", "Reno, NV"});
  select_narratives({3});
  std::int16_t counts[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("j.biox"), counts, 1), 1);
  EXPECT_EQ(xmllint("j.biox"), "status 0\n");
  EXPECT_EQ(counts[PERSONS_COMPLETE], 2);
  EXPECT_EQ(persons("j.biox"),
            "AssociationType=Donor/Bene-A|Prefix=Mr.|FirstName=John|LastName=Smith|Suffix=|"
            "Salutation=Dear Mr. Smith|SSN=|DOB=|Gender=M|AddressType=Home|Street1=4 Elm St|Street2=|City=Reno|"
            "State=NV|Zip=|Country=|Phone=|Fax=|Email=\n"
            "AssociationType=Donor/Bene-I|Prefix=Mrs.|FirstName=Mary|LastName=Smith|Suffix=|Salutation=Mrs. Smith|"
            "SSN=|DOB=|Gender=F|AddressType=Home|Street1=4 Elm St|Street2=|City=Reno|State=NV|Zip=|Country=|"
            "Phone=|Fax=|Email=\n");

  // The agreement, two donors and two other persons as annuitants (list 6
  // item 1): the second annuitant at the first's address.
  put_text(3, "Ann Donor");
  put_text(32, "Bob Donor");
  put_text(10, "Carl Payee");
  put_text(4, "Dora Payee");
  put_block(5, {"1 A St", "Salem, OR 97301"});
  put_block(21, {"2 B St", "Eugene, OR 97401"});
  // Filled with another city, Bend, so that taking the second annuitant's own address would show
  // in the summary.
  put_block(22, {"3 C St", "Bend, OR 97701"});
  new45list->answers[106] = 1;
  new45list->answers[36] = 1;
  new45list->answers[114] = 0;
  new45list->answers[107] = 1;
  new45list->answers[110] = 0;
  new45list->answers[108] = 0;
  new45list->answers[109] = 1;
  // Replaces the acknowledgment with the agreement, so the names and answers set above are now
  // read by the agreement's rules.
  select_narratives({2});
  std::int16_t agreement[PERSON_COUNTS] = {};
  ASSERT_EQ(write_gift_info_xml(path("a.biox"), agreement, 1), 1);
  const std::string people = persons("a.biox");
  // Four although Bob has no address: a first and a last name are enough to be complete.
  EXPECT_EQ(agreement[PERSONS_COMPLETE], 4);
  std::string summary;
  for (std::size_t at = 0; at < people.size();) {
    const std::size_t end = people.find('\n', at);
    const std::string line = people.substr(at, end - at);
    // Returns the text between "tag=" and the next bar, so it suits fields that have another one
    // after them; "Email", the last on the line, has none.
    const auto field = [&](const char* tag) {
      const std::size_t s = line.find(std::string(tag) + "=") + std::strlen(tag) + 1;
      return line.substr(s, line.find('|', s) - s);
    };
    summary += field("AssociationType") + " " + field("FirstName") + " " + field("Gender") + " " + field("City") + "\n";
    at = end + 1;
  }
  EXPECT_EQ(summary,
            "Donor Ann F Salem\n"
            "Donor Bob M \n"  // list 24 is empty: no address
            "Bene-A Carl M Eugene\n"
            "Bene-I Dora F Eugene\n");
}

// The codes that differ from the one-row gift file, on the case's fields.
TEST_F(GiftXmlTest, CodesOfTheXmlFile) {
  // Computed once; the rows then change only the fields the codes are taken from, and the file is
  // written again for each.
  compute('a', 5.0);
  struct Codes {
    char letter;
    std::int16_t grantor, unitrust_kind, fixed_term, lives;
    const char *sub_type, *term_type, *term_years;
  };
  // clang-format off
  const Codes codes[] = {
      {'d', 0, 0, 0, 1, "D", "", "0.00"},     {'h', 0, 0, 0, 1, "S", "", "0.00"},
      {'t', 1, 0, 0, 1, "G", "O", "0.00"},    {'u', 0, 0, 0, 1, "S", "O", "0.00"},
      {'u', 0, 7, 0, 1, "S", "O", "0.00"},    {'u', 0, 2, 0, 1, "M", "O", "0.00"},
      {'a', 0, 0, 1, 0, "", "T", "0.00"},     {'a', 0, 0, 3, 1, "", "X", "12.00"},
      {'f', 0, 0, 0, 1, "F", "", "0.00"},
  };
  // clang-format on
  agelist->term_length = 12;
  // Also left in place for all rows, to show that the start dates are written for the letter f
  // alone: month 7, day 1 of 2026 and of 2030.
  flexlist->first_start[0] = 2026;
  flexlist->last_start[0] = 2030;
  flexlist->start_month[0] = 7;
  flexlist->start_day[0] = 1;
  for (const Codes& c : codes) {
    SCOPED_TRACE(c.letter);
    optlist->optchar[0] = c.letter;
    optlist->grantor_flag[0] = c.grantor;
    optlist->unit_type[0] = c.unitrust_kind;
    agelist->fixed_term = c.fixed_term;
    agelist->num_lives = c.lives;
    ASSERT_EQ(write_gift_info_xml(path("c.gftx"), nullptr, 0), 1);
    EXPECT_EQ(xmllint("c.gftx"), "status 0\n");
    const std::string children = "\n" + gift_children("c.gftx");
    EXPECT_EQ(value_of(children, "SubType"), c.sub_type);
    EXPECT_EQ(value_of(children, "TermType"), c.term_type);
    EXPECT_EQ(value_of(children, "TermYears"), c.term_years);
    EXPECT_EQ(value_of(children, "EarliestStartDate"), c.letter == 'f' ? "7/1/2026" : "");
    EXPECT_EQ(value_of(children, "LatestStartDate"), c.letter == 'f' ? "7/1/2030" : "");
    if (c.letter == 'f') {
      // A flexible annuity takes its payout from the rate table by start year, not from the
      // option's interest.
      EXPECT_EQ(value_of(children, "PayoutPercent"), fixed("%.8f", flex_start_rate(0, 0)));
    }
  }
}

// Who is written, with which association type, in each scenario of the
// agreement and of the summary acknowledgment.
TEST_F(GiftXmlTest, PersonsOfEveryScenario) {
  compute('g', 5.4);
  // Four different first names, so that the expected strings can tell by name which slot each
  // person came from.
  put_text(3, "Ann Donor");
  put_text(32, "Bob Donor");
  put_text(10, "Carl Payee");
  put_text(4, "Dora Payee");
  // One case: the option letter, the narrative entry, the number of lives, the answers to set as
  // pairs of index and value, and the people expected in file order.
  struct Scenario {
    char letter;
    std::int16_t entry, lives;
    std::vector<std::pair<int, std::int16_t>> answers;
    const char* persons;
  };
  const std::vector<Scenario> scenarios = {
      // The gift annuity agreement (list 3 to 6 and yes/no 41).
      {'g', 2, 1, {{101, 0}, {103, 0}}, "Donor/Bene-A Ann"},
      {'g', 2, 1, {{101, 0}, {103, 1}}, "Donor Ann, Bene-A Carl"},
      {'g', 2, 2, {{101, 0}, {104, 0}}, "Donor/Bene-A Ann, Bene-I Dora"},
      {'g', 2, 2, {{101, 0}, {104, 3}}, "Donor Ann, Bene-A Carl, Bene-I Dora"},
      {'g', 2, 1, {{101, 1}, {105, 0}, {41, 1}}, "Donor/Bene-A Ann, Donor Bob"},
      {'g', 2, 1, {{101, 1}, {105, 0}, {41, 0}}, "Donor Ann, Donor/Bene-A Bob"},
      {'g', 2, 1, {{101, 1}, {105, 1}}, "Donor Ann, Donor Bob, Bene-A Carl"},
      {'g', 2, 2, {{101, 1}, {106, 3}}, "Donor/Bene-A Ann, Donor/Bene-I Bob"},
      {'g', 2, 2, {{101, 1}, {106, 2}}, "Donor/Bene-A Ann, Donor Bob, Bene-I Dora"},
      {'g', 2, 2, {{101, 1}, {106, 4}}, "Donor Ann, Donor Bob, Bene-A Carl, Bene-I Dora"},
      {'g', 2, 2, {{101, 1}, {106, 5}}, ""},
      // A sample agreement (list 14 item 1) adds nobody.
      {'g', 2, 1, {{101, 0}, {103, 0}, {114, 1}}, ""},
      // The summary acknowledgment (yes/no 33 and 49).
      {'g', 3, 1, {{101, 0}, {33, 1}}, "Donor/Bene-A Ann"},
      {'t', 3, 1, {{101, 0}, {33, 1}}, "Donor/Bene-N Ann"},
      {'g', 3, 2, {{101, 0}, {33, 0}}, "Donor Ann, Bene-A Carl, Bene-I Dora"},
      {'g', 3, 1, {{101, 1}, {33, 1}}, "Donor/Bene-A Ann, Donor Bob"},
      {'g', 3, 1, {{101, 1}, {33, 0}}, "Donor Ann, Donor Bob, Bene-A Carl"},
      {'g', 3, 2, {{101, 1}, {33, 1}, {49, 1}}, "Donor/Bene-A Ann, Donor/Bene-I Bob"},
      {'g', 3, 2, {{101, 1}, {33, 1}, {49, 0}}, "Donor/Bene-A Ann, Donor Bob, Bene-I Dora"},
      {'g', 3, 2, {{101, 1}, {33, 0}, {49, 1}}, "Donor Ann, Donor/Bene-I Bob, Bene-A Carl"},
      {'o', 3, 2, {{101, 1}, {33, 0}, {49, 0}}, "Donor Ann, Donor Bob, Donor Carl, Donor Dora"},
  };
  for (const Scenario& s : scenarios) {
    optlist->optchar[0] = s.letter;
    agelist->num_lives = s.lives;
    // The common answers come before the row's own, so a row can override them, as the sample
    // agreement does with answer 114.
    new45list->answers[29] = 0;
    new45list->answers[30] = 1;
    new45list->answers[114] = 0;
    for (const auto& [n, value] : s.answers) new45list->answers[n] = value;
    select_narratives({s.entry});
    std::int16_t counts[PERSON_COUNTS] = {};
    ASSERT_EQ(write_gift_info_xml(path("s.biox"), counts, 1), 1);
    const std::string people = test_support::run(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "print(\", \".join(p.find(\"AssociationType\").text + \" \" + p.find(\"FirstName\").text for p in "
        "E.parse(sys.argv[1]).getroot().iter(\"Person\")))' '" +
        path("s.biox") + "' 2>&1");
    // With no person in the file, Python prints an empty line, which matches the empty string plus
    // the line end.
    EXPECT_EQ(people, std::string(s.persons) + "\n")
        << s.letter << " entry " << s.entry << " answer 101 " << new45list->answers[101];
    // Sets the row's answers back to 0 so that they do not steer the next row. This has to follow
    // the check, whose failure message still reads answer 101.
    for (const auto& [n, value] : s.answers) new45list->answers[n] = 0;
  }
}
