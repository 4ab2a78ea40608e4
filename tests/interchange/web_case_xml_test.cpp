// The web edition's case element over cases the engine computed: every file
// is read back by xmllint and by Python's XML reader, each gift's figures
// are the engine's, the options the web edition cannot take are left out
// with their log lines, notes and counts, and odd names come through whole.
#include "interchange/web_case_xml.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <vector>

#include "calc/annuity_tiers.h"
#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/tax_settings.h"
#include "interchange/interchange_file.h"
#include "interchange_fixture.h"
#include "shell/memory.h"
#include "shell/numbers.h"

namespace {
// The leaves of a written file as Python reads them: "path" (tags from the
// case down, joined by "/", a custom attribute as its name under
// "attribute/") and the text, UTF-8, "(none)" for an attribute without a
// value element.
struct Leaf {
  std::string path, text;
};

// The text expected for a rate or other number: the decimals that decimals_needed finds, held
// between 1 and 8, so a whole number still shows one decimal (25 becomes "25.0") and 4.25 keeps
// both of its digits.
std::string decimal(double value) {
  int d = decimals_needed(value, 8);
  d = d < 1 ? 1 : d > 8 ? 8 : d;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", d, value);
  return text;
}

// The text expected for money in an element: two decimals and no thousands separators, as
// "500000.00". The case notes spell the same sum "$500,000.00", so this helper does not fit them.
std::string amount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Works on the engine's global lists, so a test runs in a fixed order: reset_case, add_option for
// the plans, compute_case where engine results matter, a write helper, then read_back. The files
// come back as flat lists of leaves, which the static helpers below search by path. A test that
// builds several cases in a loop has to call reset_case for each one, or the options and counts of
// the last case carry over.
class WebCaseXmlTest : public InterchangeTest {
 protected:
  // Lines received from conversion_log_sink in order. Nonzero flags are put in front as "(n) ", so
  // comparing with a plain line also checks that the flags were 0.
  std::vector<std::string> log;

  void SetUp() override {
    // The base class makes the scratch folder first; the write helpers need it to exist.
    InterchangeTest::SetUp();
    reset_case();
  }
  // A new case of one life aged 72 and no options; the counts and the log
  // start empty.
  void reset_case() {
    log.clear();
    // Tests call this again after computing a case, so the arrays of the earlier results are
    // released before the result records are allocated anew below.
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    set_configuration(builtin_configuration());
    install_calc_hooks();
    alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    conversion_counts = {};
    // The sink captures this fixture, so it is valid just as long as the test object; TearDown
    // takes it out again.
    conversion_log_sink = [this](std::string_view text, unsigned flags) {
      log.push_back((flags != 0 ? "(" + std::to_string(flags) + ") " : std::string()) + std::string(text));
    };
    totlist->prog_num = 0;
    // A fraction here, written to the file as a percentage: 0.052 reads back as a DiscountRate of
    // "5.2". The life_dorate of 3 below reads back as the selected rate "Other".
    totlist->irs_rate = 0.052;
    totlist->life_dorate = 3;
    totlist->ask_mort_table = 4;
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    // The gift date is held as numbers above and as text here, and the two have to agree. The
    // GiftDate element follows this text: a test that spoils it alone gets an empty element.
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
    agelist->num_lives = 1;
    agelist->ages[0] = 72;
    agelist->fixed_term = 0;
    bldlist->yr = 2024;
    optlist->num_options = 0;
    totlist->num_text = 0;
    // An answer left at 1 by an earlier test would add a presentation to a case that selects an
    // acknowledgment.
    std::fill(std::begin(new45list->answers), std::end(new45list->answers), std::int16_t{0});
    install_builtin_irs_rates();
    // Comes last so that a message shown while the case is being set up does not count in shown().
    fake.windows.clear();
  }
  void TearDown() override {
    // The sink holds a pointer to this object, which is destroyed after the test; a line logged
    // later must not reach it.
    conversion_log_sink = nullptr;
    compute_ok = 0;
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    InterchangeTest::TearDown();
  }

  // Appends one option and fills its slot in the parallel lists, which are all indexed by the same
  // number. The rate is a percentage (5.4, not 0.054). The principal is 500,000 and the cost basis
  // 200,000, figures that the expected notes and amounts further down repeat. Tests change single
  // fields afterwards by slot number.
  void add_option(char letter, double rate, int payments = 4) {
    // The old count is the new slot, so the first option added has slot 0.
    const int i = optlist->num_options++;
    optlist->optchar[i] = optlist->anschar[i] = letter;
    optlist->interest[i] = optlist->orig_interest[i] = optlist->eff_rate[i] = rate;
    optlist->payments[i] = static_cast<std::int16_t>(payments);
    optlist->isend[i] = 1;
    // Left empty, so in a case that is not computed the written frequency has to come from
    // payments: the vehicle test sets 2 payments, does not compute, and still expects
    // "SemiAnnual".
    optlist->freq_name[i] = "";
    optlist->recalc[i] = 0;
    optlist->commute_flag[i] = optlist->exp_index[i] = optlist->num_months[i] = optlist->other_delay[i] = 0;
    optlist->mort_debt[i] = 0;
    new70list->exclusion_code[i] = new62list->commuted_term_type[i] = 0;
    new70list->num_installments[i] = 1;
    new60list->principal[i] = 500000.0;
    new60list->cost_basis[i] = 200000.0;
    new62list->property_type[i] = 1;
    if (letter == 'b') optlist->sales_price[i] = 300000.0;
    if (letter == 'r' || letter == 'e' || letter == 'h') {
      optlist->depreciable_value[i] = 200000;
      optlist->salvage_value[i] = 50000;
      optlist->useful_life[i] = 45;
    }
    if (letter == 'c' || letter == 'd' || letter == 'e' || letter == 'f')
      std::snprintf(optlist->defer_date[i], sizeof optlist->defer_date[i], "2/14/2030");
    // The payments start six years after the gift, so the life aged 72 is 78 by then. The letter e
    // gets the date above but no deferred age here.
    if (letter == 'c' || letter == 'd' || letter == 'f') optlist->ages_deferred[i][0] = 78;
    // A flexible annuity may start in any of five years, 2030 to 2034, with 2032 as the target.
    // The rate rises by 0.1 for each year of waiting, so 6.5 gives 6.5, 6.6, 6.7, 6.8 and 6.9.
    // Both rate tables start equal; a later test changes one of them to see which the writer
    // reads.
    if (letter == 'f') {
      flexlist->first_start[i] = 2030;
      flexlist->last_start[i] = 2034;
      flexlist->target_start[i] = flexlist->age_base[i] = 2032;
      flexlist->start_month[i] = 2;
      flexlist->start_day[i] = 14;
      for (int c = 0; c < 5; ++c) flexlist->start_rate[i][c] = flexlist->grown_rate[i][c] = rate + 0.1 * c;
    }
  }

  // Writes the case alone as a file of one case.
  void write_case(const std::string& name, const std::string& case_name = "Case") {
    EXPECT_EQ(write_case_xml_file(path(name), case_name), 1);
  }
  // Writes the web case of the option set from first_slot as a file.
  void write_set(const std::string& name, int first_slot, std::int16_t short_term_part = 0,
                 const std::string& subfolder = "", std::int16_t optimized_sale = 0) {
    // write_case_xml writes a single case element, so the callback starts the document and wraps
    // the case in "cases". That element becomes the root, and since read_back leaves the root out
    // of its paths, they begin with "case1/". The empty last argument means that no part note is
    // given.
    EXPECT_EQ(write_interchange_file(path(name), false,
                                     [&] {
                                       xml_begin_document("  ");
                                       xml_open_element("cases");
                                       write_case_xml("Set", subfolder, static_cast<std::int16_t>(first_slot),
                                                      short_term_part, optimized_sale, "");
                                       xml_close_element("cases");
                                       return true;
                                     }),
              1);
  }

  // The leaves of each file, read by xmllint (which must take every file)
  // and Python in one call each. A leaf's path names its tags from the
  // "cases" element down, joined by "/"; the cases, gifts and presentations
  // are numbered ("case1/giftlists/gift2/..."), and a custom attribute is
  // "@name" under its list, "(none)" when it has no value element.
  std::map<std::string, std::vector<Leaf>> read_back(const std::vector<std::string>& names) const {
    // Each path is quoted for the shell and has a blank before it, so the same string can be
    // appended to both commands.
    std::string files;
    for (const auto& name : names) files += " '" + path(name) + "'";
    // xmllint with --noout prints nothing for a well-formed file, so the status line has to be the
    // whole output; a complaint about one file fails the comparison for the lot.
    EXPECT_EQ(test_support::run("xmllint --noout" + files + " 2>&1; echo \"status $?\""), "status 0\n");
    // Prints one "path, tab, text" line per leaf after a "FILE" line for each file. Line breaks in
    // an ordinary leaf become "|", as one leaf must stay on one line; the checks on case notes
    // look for that character. An element without children counts as a leaf even when it is a
    // list, so an empty CustomAttributeList reads back as "". Errors are merged into the output
    // and so reach the loop below.
    const std::string out = test_support::run(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "def walk(e, p):\n"
        "  seen = {}\n"
        "  for c in e:\n"
        "    if c.tag == \"CustomAttribute\":\n"
        "      v = c.find(\"AttributeValue\")\n"
        "      print(p + \"/@\" + c.find(\"AttributeName\").text + \"\\t\" + (\"(none)\" if v is None else (v.text or "
        "\"\")))\n"
        "      continue\n"
        "    q = p + \"/\" + c.tag\n"
        "    if c.tag in (\"case\", \"gift\", \"presentation\"):\n"
        "      seen[c.tag] = seen.get(c.tag, 0) + 1\n"
        "      q += str(seen[c.tag])\n"
        "    if len(c) == 0: print(q + \"\\t\" + (c.text or \"\").replace(\"\\n\", \"|\"))\n"
        "    else: walk(c, q)\n"
        "for f in sys.argv[1:]:\n"
        "  print(\"FILE\\t\" + f)\n"
        "  walk(E.parse(f).getroot(), \"\")' " +
        files + " 2>&1");
    std::map<std::string, std::vector<Leaf>> result;
    // Points at the list of the file being read. Adding further files to the map does not move its
    // earlier entries, so the pointer holds until the next "FILE" line replaces it.
    std::vector<Leaf>* current = nullptr;
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end - at);
      // The last line may lack a line break; find then gives npos, and moving to the end of the
      // output stops the loop.
      at = end == std::string::npos ? out.size() : end + 1;
      const std::size_t tab = line.find('\t');
      const std::string head = line.substr(0, tab), text = tab == std::string::npos ? "(no tab)" : line.substr(tab + 1);
      if (head == "FILE") {
        // Keyed by the bare file name, so tests look a file up by the name they wrote it under,
        // without the scratch folder.
        current = &result[std::filesystem::path(text).filename().string()];
      } else if (current != nullptr) {
        // The walk starts from an empty path, which puts "/" before the first tag; it is dropped
        // here.
        current->push_back({head.substr(1), text});
      } else {
        // Output before the first "FILE" line belongs to no file, as when Python fails to start
        // the script; it is shown as the failure text.
        ADD_FAILURE() << line;
      }
    }
    return result;
  }
  // A file that is missing from the result gives an empty list here, and lookups in it then report
  // "(0 found)".
  std::vector<Leaf> read_back_one(const std::string& name) const {
    return read_back(std::vector<std::string>{name})[name];
  }

  // Takes the whole path, not a prefix, and keeps the order of the file, so repeated elements come
  // out in sequence.
  static std::vector<std::string> all(const std::vector<Leaf>& tree, const std::string& path) {
    std::vector<std::string> found;
    for (const Leaf& leaf : tree)
      if (leaf.path == path) found.push_back(leaf.text);
    return found;
  }
  // Stands for "exactly one such leaf". Otherwise it returns the number found as text, which makes
  // a failed comparison readable and lets a test expect "(0 found)" for an element that has to be
  // absent.
  static std::string one(const std::vector<Leaf>& tree, const std::string& path) {
    const auto found = all(tree, path);
    return found.size() == 1 ? found[0] : "(" + std::to_string(found.size()) + " found)";
  }
  // The paths that begin with prefix, in order, "name=text" joined by blanks.
  static std::string under(const std::vector<Leaf>& tree, const std::string& prefix) {
    // The prefix need not end at a tag: with "Age" the leaves Age1 and Ages/int come out as
    // "1=..." and "s/int=...". Tests use this to check a family of names in one string.
    std::string text;
    for (const Leaf& leaf : tree)
      if (leaf.path.rfind(prefix, 0) == 0)
        text += (text.empty() ? "" : " ") + leaf.path.substr(prefix.size()) + "=" + leaf.text;
    return text;
  }
  static int count(const std::vector<Leaf>& tree, const std::string& path_end) {
    int n = 0;
    // The length is compared first because the subtraction below is unsigned: a path shorter than
    // the ending would wrap round to a huge position.
    for (const Leaf& leaf : tree)
      if (leaf.path.size() >= path_end.size() &&
          leaf.path.compare(leaf.path.size() - path_end.size(), path_end.size(), path_end) == 0)
        ++n;
    return n;
  }
};

// One expected leaf, noted while the engine still holds the case. The files are read back together
// at the end, when later cases have long replaced those figures.
struct Expect {
  std::string file, path, value;
};
}  // namespace

// Per program and plan kind, each gift's values against the engine's: amount,
// basis and rate, the rate again in the vehicle's form, names and codes, and
// the blended tax rates of the case. Nine options make three web cases of
// three gifts.
TEST_F(WebCaseXmlTest, GiftElementsHoldTheEnginesFigures) {
  // One plan with what the file must say of it. The rate is a percentage; rate_attribute is null
  // where the vehicle's own form has no rate to repeat. The frequency is the expected text and
  // need not match payments: a bargain sale with 4 payments still expects "Annual".
  struct Option {
    char letter;
    double rate;
    int payments;
    const char *name, *type, *rate_attribute, *frequency;
  };
  struct Case {
    int program;
    std::vector<Option> options;
  };
  const Case cases[] = {
      {0,
       {{'g', 5.4, 4, "Gift Annuity", "CGA", "inpAnnutityPercentValue", "Quarterly"},
        {'a', 5.0, 2, "Remainder Annuity Trust", "CRAT", "inpAnnuitytrustrate", "SemiAnnual"},
        {'u', 6.0, 12, "Remainder Unitrust", "CRUT", "inpUnitrustrate", "Monthly"},
        {'d', 7.2, 4, "Deferred Gift Annuity", "FGA", "inpDGArate", "Quarterly"},
        {'f', 6.5, 1, "Flexible Gift Annuity", "FGA", "inpFGArate", "Annual"},
        {'l', 6.0, 4, "Lead Annuity Trust", "CLAT", "CLATpayoutrate", "Quarterly"},
        {'t', 6.0, 2, "Lead Unitrust", "CLUT", "CLUTpayoutrate", "SemiAnnual"},
        {'b', 0, 4, "Bargain Sale", "BS", nullptr, "Annual"},
        {'r', 0, 4, "Retained Life Estate", "RLE", nullptr, "Annual"}}},
      {0, {{'q', 0, 4, "Bequest To Charity", "BTC", nullptr, "Annual"}}},
      {1,
       {{'a', 5.0, 4, "Remainder Annuity Trust", "CRAT", "inpAnnuitytrustrate", "Quarterly"},
        {'p', 6.0, 4, "Pooled Income Fund", "PIF", "txtCurrentPORate", "Annual"},
        {'k', 3.0, 4, "No Gift: Kept Intact", "NG", nullptr, "Annual"},
        {'s', 4.0, 4, "No Gift: Sold & Reinvested", "NG", nullptr, "Annual"}}},
      {2,
       {{'u', 5.0, 4, "Remainder Unitrust", "CRUT", "inpUnitrustrate", "Quarterly"},
        {'g', 6.1, 12, "Gift Annuity", "CGA", "inpAnnutityPercentValue", "Monthly"}}},
  };
  std::vector<std::string> files;
  std::vector<Expect> expects;
  // Ties the expectation to the newest file, so the file name has to be added to files before the
  // first expect for it.
  auto expect = [&](const std::string& path, const std::string& value) {
    expects.push_back({files.back(), path, value});
  };
  for (const Case& c : cases) {
    reset_case();
    totlist->prog_num = static_cast<std::int16_t>(c.program);
    for (const Option& o : c.options) add_option(o.letter, o.rate, o.payments);
    ASSERT_EQ(compute_case(), 1) << c.program << c.options[0].letter << "\n" << shown();
    // Messages from computing are dropped, so the shown() check below speaks for the writer alone.
    fake.windows.clear();
    // Three options go into one web case: nine options give sets starting at slots 0, 3 and 6.
    for (int first = 0; first < optlist->num_options; first += 3) {
      files.push_back("p" + std::to_string(c.program) + c.options[0].letter + std::to_string(first) + ".inpx");
      write_set(files.back(), first);
      EXPECT_EQ(shown(), "") << files.back();
      // The gift after the last one has to be absent. With four options and a set starting at slot
      // 3, one gift is left, min(3, 1) + 1 is 2, and gift2 must not be found.
      expect("case1/giftlists/gift" + std::to_string(std::min(3, optlist->num_options - first) + 1) + "/GiftId",
             "(0 found)");
      for (int n = 1; n <= 3 && first + n <= optlist->num_options; ++n) {
        // Turns the gift number within the file back into the engine's slot: the second gift of
        // the set starting at 3 is slot 4, the flexible annuity of the first case.
        const int s = first + n - 1;
        const Option& o = c.options[static_cast<std::size_t>(s)];
        const std::string g = "case1/giftlists/gift" + std::to_string(n) + "/";
        const std::string d = g + "GiftDetails/";
        expect(g + "GiftId", std::to_string(n));
        expect(d + "GiftAmount", amount(new60list->principal[s]));
        expect(d + "TransPropertyValue", amount(new60list->principal[s]));
        expect(d + "CostBasis", amount(new60list->cost_basis[s]));
        expect(d + "SelectedPropertyType", "LongTermGainProperty");
        // These letters have no payout rate, so 0 is expected whatever the engine holds. A
        // flexible annuity takes the rate of its first start year instead of the interest field.
        const bool no_rate = std::strchr("behoqr", o.letter) != nullptr;
        const double rate = no_rate ? 0 : o.letter == 'f' ? flex_start_rate(s, 0) : optlist->interest[s];
        expect(d + "GiftPercentage", decimal(rate));
        if (o.rate_attribute != nullptr) expect(d + "CustomAttributeList/@" + o.rate_attribute, decimal(rate));
        expect(d + "SelectedPaymentFrequency", o.frequency);
        expect(g + "GiftName", o.name);
        expect(g + "GiftDisplayText", o.name);
        expect(g + "GiftType", o.type);
        expect(g + "IsActive", "true");
        expect(g + "TableId", "0");
      }
      // The case's blended rates are the engine's.
      const std::string t = "case1/taxrates/";
      // The engine gives the blended rates as fractions and the file holds percentages, hence the
      // factor 100 here and below.
      expect(t + "DonorAndBeneficiary/DonorOrdinaryIncomeTaxRate", decimal(donor_income_tax_rate() * 100));
      expect(t + "DonorAndBeneficiary/DonorCharitableDeductionTaxRate", decimal(donor_deduction_tax_rate() * 100));
      expect(t + "DonorAndBeneficiary/DonorCapitalGainTaxRate", decimal(donor_gain_tax_rate() * 100));
      expect(t + "DonorAndBeneficiary/BeneficiaryCapitalGainTaxRate", decimal(ben_gain_tax_rate() * 100));
      expect(t + "DonorAndBeneficiary/BeneficiaryOrdinaryIncomeTaxRate", decimal(ben_income_tax_rate() * 100));
      expect(t + "NetInvestmentIncomeTaxRate", decimal(tax_params.niit_rate * 100));
      expect("case1/giftdateandterm/DiscountRate", "5.2");
    }
  }
  // Lead Trust Projections: the plans, in their lead form.
  reset_case();
  // reset_case loaded the defaults for program 0; the lead projections need those of program 3
  // before their fields are set.
  set_case_defaults(3);
  totlist->prog_num = 3;
  leadin->num_options = 3;
  leadin->char_opt[0] = 'a';
  leadin->char_opt[1] = 'u';
  leadin->char_opt[2] = 'n';
  // Unlike the option rates, these are fractions: 0.06 is expected in the file as "6.0". The third
  // plan, n, is given no rate of its own and expects 0.
  leadin->annuity[0] = 0.06;
  leadin->annuity[1] = 0.055;
  leadin->principal = 1000000;
  // A share of the principal, not an amount: 0.4 of 1,000,000 is expected in the file as
  // "400000.00".
  leadin->cost_basis = 0.4;
  leadin->lead_type = 2;
  ASSERT_EQ(compute_case(), 1) << shown();
  fake.windows.clear();
  files.push_back("lead.inpx");
  write_set(files.back(), 0);
  // The rates are copied here, before annuity[0] is replaced by a dollar amount for the second
  // file; the expectations for the first file need the old value.
  const struct {
    double rate;
    const char *name, *type, *rate_attribute;
  } plans[] = {{leadin->annuity[0] * 100, "Lead Annuity Trust", "CLAT", "CLATpayoutrate"},
               {leadin->annuity[1] * 100, "Lead Unitrust", "CLUT", "CLUTpayoutrate"},
               {0, "No Gift: Kept Intact", "NG", nullptr}};
  for (int n = 1; n <= 3; ++n) {
    const std::string g = "case1/giftlists/gift" + std::to_string(n) + "/";
    const auto& plan = plans[n - 1];
    expect(g + "GiftDetails/GiftAmount", amount(leadin->principal));
    expect(g + "GiftDetails/CostBasis", amount(leadin->principal * leadin->cost_basis));
    expect(g + "GiftDetails/GiftPercentage", decimal(plan.rate));
    expect(g + "GiftDetails/SelectedPropertyType", "LongTermGainProperty");
    if (plan.rate_attribute != nullptr) {
      expect(g + "GiftDetails/CustomAttributeList/@" + plan.rate_attribute, decimal(plan.rate));
      // The type is part of the attribute's name, giving "CLATTrustType" and "CLUTTrustType". The
      // lead_type of 2 set above reads back as "g".
      expect(g + "GiftDetails/CustomAttributeList/@" + std::string(plan.type) + "TrustType", "g");
    }
    expect(g + "GiftName", plan.name);
    expect(g + "GiftType", plan.type);
  }
  expect("case1/giftdateandterm/YearProjectionEnds", std::to_string(leadin->yr + leadin->years));
  expect("case1/giftlists/gift2/GiftDetails/CustomAttributeList/@clutddlSemiannual", "6");
  expect("case1/giftlists/gift1/GiftDetails/CustomAttributeList/@CLATselectPaymentTiming", "EndOfPeriod");
  // A dollar payout is a share of the principal.
  leadin->annuity[0] = 65000;
  // The case is not computed again: the writer takes the payout from the lead inputs as they
  // stand.
  files.push_back("dollars.inpx");
  write_set(files.back(), 0);
  // 65,000 divided by the principal of 1,000,000 is 0.065, written as a percentage.
  expect("case1/giftlists/gift1/GiftDetails/GiftPercentage", "6.5");
  EXPECT_EQ(shown(), "");

  // Reading the files in one go runs xmllint and Python once each instead of once per file.
  const auto trees = read_back(files);
  for (const Expect& e : expects) {
    const auto tree = trees.find(e.file);
    ASSERT_NE(tree, trees.end()) << e.file;
    EXPECT_EQ(one(tree->second, e.path), e.value) << e.file << " " << e.path;
  }
}

// What the web edition cannot take, per option: the decision, and when it is
// reported the log line, the case note and the count. Deciding alone leaves
// no trace.
TEST_F(WebCaseXmlTest, OptionsTheWebEditionCannotTakeAreReported) {
  // Static because the case keeps a pointer to the array, and because the setup below has no
  // captures and could not use an ordinary local.
  static double installments[3] = {50000, 50000, 50000};
  // One option and what should come of it. The setup gets the slot after add_option has filled it
  // and changes what the row is about. A null log_line means that nothing is reported, and then
  // note and count are null too. The count is a pointer to member, so each row names the one
  // counter that has to go up.
  struct Row {
    const char* what;
    char letter;
    std::function<void(int)> setup;
    // 0 when the option is left out of the web case, 1 when it is written. A 1 can still come with
    // a log line: a commuted annuity is written as a deferred one, and a life estate is written
    // without its annuity.
    int result;
    const char *log_line, *note;
    std::int32_t web_conversion_counts::*count;
  };
  const Row rows[] = {
      {"weekly annuity trust", 'a', [](int i) { optlist->payments[i] = 52; }, 0,
       "Unable to convert: CRAT gift option with weekly payout frequency.",
       "Unable to convert CRAT gift option with weekly payout frequency.", &web_conversion_counts::crat_weekly},
      {"weekly lead annuity trust", 'l', [](int i) { optlist->payments[i] = 52; }, 0,
       "Unable to convert: CLAT gift option with weekly payout frequency.",
       "Unable to convert CLAT gift option with weekly payout frequency.", &web_conversion_counts::clat_weekly},
      {"annuity paid at another time", 'g',
       [](int i) {
         optlist->exp_index[i] = 1;
         optlist->num_months[i] = 3;
       },
       0, "Unable to convert: gift annuity option with other payout timing.",
       "Unable to convert gift annuity option with other payout timing.", &web_conversion_counts::annuity_other_timing},
      {"outright gift", 'o', [](int) {}, 0, "Unable to convert: outright gift option.",
       "Unable to convert outright gift option.", &web_conversion_counts::outright},
      {"installment sale", 'b',
       [](int i) {
         // Three payments of 50,000 give the "$300,000.00" total in the note, and the factor 0.045
         // appears there as "4.5%".
         new70list->num_installments[i] = 3;
         new70list->installment_factor[i] = 0.045;
         optlist->mort_debt[i] = 100000;
         optlist->payments[i] = 1;
         ibs70list->installment_payments[i] = installments;
         std::snprintf(new70list->first_installment_date[i], 12, "3/1/2025");
       },
       0, "Unable to convert: installment bargain sale",
       "Unable to convert installment bargain sale: $500,000.00 principal, $200,000.00 cost basis, $100,000.00 "
       "debt/mortgage, 4.5% interest rate for installment loan payments, and 3 annual payments starting 3/1/2025 of "
       "$50,000.00 totaling $300,000.00.",
       &web_conversion_counts::installment_sale},
      {"commuted annuity with a given payment", 'c',
       [](int i) {
         optlist->commute_flag[i] = 1;
         // A share of the principal: 0.2 of 500,000 is the "$100,000.00 commuted annual payment"
         // in the note. With commute_flag set the option is refused; the next row leaves the flag
         // at 0 and is accepted as a deferred annuity.
         optlist->commute_amt[i] = 0.2;
         optlist->term_pay[i] = 5;
         // With 1 the note speaks of the shorter of the 5 years and the lives. The next row keeps
         // the 0 from add_option, and its note names a plain fixed term.
         new62list->commuted_term_type[i] = 1;
       },
       0, "Unable to convert: CPGA gift option with specified commuted annual payment amount.",
       "Unable to convert CPGA gift option: $500,000.00 principal, $200,000.00 cost basis, payments commuted for "
       "shorter of fixed term of 5 years and lives starting 2/14/2030, and $100,000.00 commuted annual payment.",
       &web_conversion_counts::cpga_commuted},
      {"commuted annuity", 'c', [](int i) { optlist->term_pay[i] = 4; }, 1, "CPGA gift option converted as DGA.",
       "CPGA gift option converted to DGA: payments were to be commuted for fixed term of 4 years starting 2/14/2030.",
       &web_conversion_counts::cpga_as_dga},
      {"life estate and annuity", 'h',
       [](int i) {
         // Becomes "3 months delay" in the note, while "quarterly" comes from the 4 payments that
         // add_option gives by default. The exclusion code of 2 becomes the $500,000 for a couple
         // filing jointly.
         optlist->other_delay[i] = 3;
         new70list->exclusion_code[i] = 2;
       },
       1, "Unable to convert: GA portion of RLE + GA gift option.",
       "Unable to convert GA portion of RLE + GA gift option: 6.25% annuity rate with quarterly 3 months delay "
       "payments and $500,000 (married filing jointly) capital gain exclusion for principal residence.",
       &web_conversion_counts::rle_ga},
      {"life estate and deferred annuity", 'e', [](int i) { optlist->payments[i] = 12; }, 1,
       "Unable to convert: DGA portion of RLE + DGA gift option.",
       "Unable to convert DGA portion of RLE + DGA gift option: 6.25% annuity rate with monthly payments starting "
       "2/14/2030.",
       &web_conversion_counts::rle_dga},
      {"quarterly annuity trust", 'a', [](int) {}, 1, nullptr, nullptr, nullptr},
      {"bargain sale", 'b', [](int) {}, 1, nullptr, nullptr, nullptr},
      {"pooled income fund", 'p', [](int) {}, 1, nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Also zeroes the conversion counts, so the expected count is 1 in each reported row rather
    // than a running total.
    reset_case();
    add_option(row.letter, 6.25);
    row.setup(0);
    // The second argument turns reporting on. With 0 the same answer has to come back and the log
    // stays empty, so a caller can ask ahead without the option being counted twice.
    EXPECT_EQ(check_option_convertible(0, 0, 0), row.result);
    EXPECT_TRUE(log.empty());
    // Leaves just the conversion line as the first note, so the option's own note is expected at
    // index 1, and a size of 1 means that nothing was added.
    reset_case_notes();
    EXPECT_EQ(check_option_convertible(0, 1, 0), row.result);
    const auto& notes = case_notes();
    if (row.log_line == nullptr) {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(notes.size(), 1u);
    } else {
      EXPECT_EQ(log, std::vector<std::string>{row.log_line});
      ASSERT_EQ(notes.size(), 2u);
      EXPECT_EQ(notes[1], row.note);
      EXPECT_EQ(conversion_counts.*row.count, 1);
    }
    // The slot points at the static array above, so the pointer is taken back before the lists are
    // reset for the next row.
    ibs70list->installment_payments[0] = nullptr;
  }
}

// An option set takes the first three writable options from its first slot:
// the fourth belongs to the next web case, and an option the web edition
// cannot take is passed over and reported once for the case written.
TEST_F(WebCaseXmlTest, OptionSetsPassOverWhatTheWebEditionCannotTake) {
  // The slots are 0 annuity, 1 weekly trust, 2 unitrust, 3 bequest and 4 deferred annuity. The
  // first set passes over slot 1 and is full after slot 3, so the next set has to start at 4, not
  // at 3.
  add_option('g', 5.4);
  add_option('a', 5.0);
  optlist->payments[1] = 52;  // weekly: not taken
  add_option('u', 6.0);
  add_option('q', 0);
  add_option('d', 7.0);
  write_set("first.inpx", 0);
  EXPECT_EQ(log, std::vector<std::string>{"Unable to convert: CRAT gift option with weekly payout frequency."});
  EXPECT_EQ(conversion_counts.crat_weekly, 1);
  // This set starts beyond the weekly trust, so the trust is not reported again and its count
  // stays at 1, while the number of converted cases goes up.
  write_set("second.inpx", 4);
  EXPECT_EQ(conversion_counts.crat_weekly, 1);
  EXPECT_EQ(conversion_counts.cases_converted, 2);
  auto trees = read_back({"first.inpx", "second.inpx"});
  EXPECT_EQ(all(trees["first.inpx"], "case1/giftlists/gift1/GiftType"), std::vector<std::string>{"CGA"});
  EXPECT_EQ(one(trees["first.inpx"], "case1/giftlists/gift2/GiftType"), "CRUT");
  EXPECT_EQ(one(trees["first.inpx"], "case1/giftlists/gift3/GiftType"), "BTC");
  EXPECT_EQ(count(trees["first.inpx"], "/GiftId"), 3);
  // A bequest's empty list; the case notes hold the weekly trust.
  EXPECT_EQ(one(trees["first.inpx"], "case1/giftlists/gift3/GiftDetails/CustomAttributeList"), "");
  // The "|" in front is a line break in the file: the note starts a line of its own after the
  // conversion line.
  EXPECT_NE(one(trees["first.inpx"], "case1/personalizationdetails/CaseNotes")
                .find("|Unable to convert CRAT gift option with weekly payout frequency."),
            std::string::npos);
  EXPECT_EQ(one(trees["second.inpx"], "case1/giftlists/gift1/GiftName"), "Deferred Gift Annuity");
  EXPECT_EQ(one(trees["second.inpx"], "case1/giftlists/gift1/GiftType"), "FGA");
  EXPECT_EQ(one(trees["second.inpx"], "case1/giftlists/gift1/GiftDetails/DeferredAge1"), "77");
  EXPECT_EQ(one(trees["second.inpx"], "case1/giftlists/gift1/GiftDetails/DeferredAge2"), "85");
  EXPECT_EQ(count(trees["second.inpx"], "/GiftId"), 1);
}

namespace {
// Fills the two texts by which an entry is recognized. Text longer than its field is cut off by
// snprintf, so the names in the tests have to fit.
narr_entry_t narrative(const char* name, const char* abbreviation) {
  narr_entry_t entry;
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  std::snprintf(entry.abbreviation, sizeof entry.abbreviation, "%s", abbreviation);
  return entry;
}
}  // namespace

// The presentations in the order of the selection: a summary projection or
// how-it-works diagram only once, the narratives by name or abbreviation (an
// acknowledgment with neither answer gives none, an unknown one its own name),
// no sequence number skipped; pages the web edition lacks are counted. No
// page gives an empty list.
TEST_F(WebCaseXmlTest, PresentationsFollowTheSelection) {
  // The page counts are kept per program. The case is still program 0 here; the pages below belong
  // to program 2 and so go to index 2.
  totlist->num_charts[0] = 0;
  write_case("none.inpx");
  totlist->prog_num = 2;
  const std::int16_t pages[] = {18, 35, 11, 22, 19, 25, 46, 47};
  totlist->num_charts[2] = 8;
  std::copy(std::begin(pages), std::end(pages), totlist->chart_format[2]);
  // The test's entries are added behind those already in the shared list, so text_format has to
  // count from here; the same number is used at the end to cut the list back.
  const auto first = static_cast<std::int16_t>(narr_entry.size());
  narr_entry.push_back(narrative("proposal letter", "X"));
  narr_entry.push_back(narrative("Thank-you note", "AL"));
  narr_entry.push_back(narrative("Letter to \"Friends\" & <Family>", "F&F"));
  narr_entry.push_back(narrative("Short example", "DE2"));
  totlist->num_text = 4;
  for (std::int16_t i = 0; i < 4; ++i) totlist->text_format[i] = static_cast<std::int16_t>(first + i);
  write_case("pages.inpx");
  EXPECT_EQ(conversion_counts.unimplemented_presentations, 2);  // 19 and 25
  // Looks at the raw text because the XML reader would hide the details: the empty list is still
  // written as an opening and a closing line, indented by four blanks and ended by CR LF.
  EXPECT_NE(read("none.inpx").find("    <presentationslist>\r\n    </presentationslist>\r\n"), std::string::npos);

  auto trees = read_back({"none.inpx", "pages.inpx"});
  EXPECT_EQ(count(trees["none.inpx"], "/SeqNum"), 0);
  const auto& tree = trees["pages.inpx"];
  std::string shown_list;
  // Goes one past the six expected presentations, so that an unwanted seventh would show up in the
  // text. The absent one gives "(0 found)" for each of its five fields.
  for (int n = 1; n <= 7; ++n) {
    const std::string p = "case1/presentationslist/presentation" + std::to_string(n) + "/";
    shown_list += one(tree, p + "SeqNum") + ":" + one(tree, p + "PresentationId") + ":" +
                  one(tree, p + "PresentationName") + ":" + one(tree, p + "PresentationShortName") + ":" +
                  one(tree, p + "PresentationType") + "\n";
    // The seventh does not exist, so its NarrativeDataDetailsList would read "(0 found)" and not
    // the empty text expected of a real presentation.
    if (n == 7) break;
    EXPECT_EQ(one(tree, p + "PresentationDisplayText"), one(tree, p + "PresentationName"));
    EXPECT_EQ(one(tree, p + "NarrativeDataDetailsList"), "");
  }
  EXPECT_EQ(shown_list, "1:9:Summary of Benefits Projection :SOBPC:1\n"
                        "2:10:Proposal Letter:PL:5\n"
                        "3:0:Letter to \"Friends\" & <Family>:F&F:6\n"
                        "4:12:Description and/or Example:DE:5\n"
                        "5:7:Detailed Cash Flow Analysis :DCFA:1\n"
                        "6:3:Summary of Benefits - How It Works :SOBHW:3\n"
                        "(0 found):(0 found):(0 found):(0 found):(0 found)\n");

  // Either answer of the acknowledgment gives its presentation.
  new45list->answers[29] = new45list->answers[30] = 1;
  // Cuts the selection to the proposal letter and the thank-you note. The letter stays
  // presentation 2; with both answers set, the note alone gives two presentations, 3 and 4.
  totlist->num_text = 2;
  write_case("answers.inpx");
  const auto answers = read_back_one("answers.inpx");
  EXPECT_EQ(one(answers, "case1/presentationslist/presentation3/PresentationName"), "Acknowledgment Letter");
  EXPECT_EQ(one(answers, "case1/presentationslist/presentation4/PresentationName"), "Gift Information Summary");
  EXPECT_EQ(one(answers, "case1/presentationslist/presentation4/SeqNum"), "4");
  // narr_entry outlives the test, so the four added entries are removed again.
  narr_entry.resize(first);
}

// The gift date, the IRS discount rate month and the lives and term: no
// lives with a term given by its end date, and two lives by birth dates with
// lives first and then the shorter of lives and term.
TEST_F(WebCaseXmlTest, DatesRateLivesAndTerm) {
  // "Other" rate: the month block stays, of the stored month.
  agelist->num_lives = 0;
  agelist->fixed_term = 2;
  agelist->fixdate = 1;
  // The term of 15 years and the end date agree: 2024 plus 15 is 2039, the expected
  // YearProjectionEnds. The endyr of 2050 below is expected separately, as
  // YearProjectionEndsManual.
  agelist->term_length = 15;
  agelist->life_exp = 20;
  std::snprintf(agelist->end_date, sizeof agelist->end_date, "2/14/2039");
  bldlist->endyr = 2050;
  totlist->life_off = 5;
  write_case("term.inpx");
  // One month back of the three offered; two lives by birth dates.
  totlist->life_dorate = 1;
  agelist->num_lives = 2;
  // The ages match the birth dates by the nearest birthday: on the gift date the first life is a
  // few weeks short of 74, and the second is 68 and a half years old and some weeks more, so 69.
  agelist->ages[0] = 74;
  agelist->ages[1] = 69;
  agelist->isbirth = 1;
  std::snprintf(agelist->bdays[0], 12, "3/5/1950");
  std::snprintf(agelist->bdays[1], 12, "7/1/1955");
  agelist->fixed_term = 3;
  agelist->term_life = 1;
  agelist->fixdate = 0;
  write_case("lives.inpx");
  EXPECT_EQ(mode("lives.inpx"), 0600);  // birth dates
  // One life; a gift date that is no date is reported and left empty.
  agelist->num_lives = 1;
  // The second life's age and birth date and the term of 15 years are still stored from the case
  // above. The file must not show them: Age2 is expected as -1, BirthDate2 as the year 1 date and
  // YearsInTerm as "0.0", so the writer has to go by num_lives and fixed_term.
  agelist->fixed_term = 0;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "13/45/2024");
  write_case("one.inpx");
  // This is the one window from the three writes, so the first two cases also have to be written
  // without a message.
  EXPECT_EQ(shown(), "Error: GiftDate \"13/45/2024\" is invalid and will not be included in gift information file.\n");

  auto trees = read_back({"term.inpx", "lives.inpx", "one.inpx"});
  const std::string d = "case1/giftdateandterm/";
  // Absent lives are not left out: both ages are written as -1 and both birth dates as the first
  // day of year 1. Comparing the block as one string also fixes the order of its elements.
  EXPECT_EQ(under(trees["term.inpx"], d),
            "GiftDate=2024-02-14T00:00:00 IRSDiscountRate/IRSDiscountRateId=0 "
            "IRSDiscountRate/IRSDiscountRateDisplayText=5.2% for July 1989 IRSDiscountRate/IRSDiscountRateMonth=7 "
            "IRSDiscountRate/RecordInsertDate=0001-01-01T00:00:00 IRSDiscountRate/RecordModDate=0001-01-01T00:00:00 "
            "IRSDiscountRate/IRSDiscountRateValue=5.2 IRSDiscountRate/IRSDiscountRateYear=1989 "
            "SelectedIRSDiscountRate=Other DiscountRate=5.2 SelectedGiftTerm=FixedTermofYear "
            "SelectedAgeOrBirthDate=Ages Ages/int=-1 Ages/int=-1 BirthDates/dateTime=0001-01-01T00:00:00 "
            "BirthDates/dateTime=0001-01-01T00:00:00 TermLength=15.0 SelectedFixedTermAs=DatetermEnds "
            "TermEndDate=2039-02-14T00:00:00 FixedTermFirstApplies=0 "
            "TermType=Fixed term or lives, whichever is shorter Age1=-1 Age2=-1 BirthDate1=0001-01-01T00:00:00 "
            "BirthDate2=0001-01-01T00:00:00 ActurialAge1=-1 ActurialAge2=-1 YearsInTerm=15.0 "
            "YearProjectionEnds=2039 YearProjectionEndsManual=2050");
  EXPECT_EQ(under(trees["lives.inpx"], d + "Selected"),
            "IRSDiscountRate=5.2 for August 1989 GiftTerm=LivesAndFixedTerm AgeOrBirthDate=BirthDates "
            "FixedTermAs=NumberofYears");
  EXPECT_EQ(under(trees["lives.inpx"], d + "Ages"), "/int=74 /int=69");
  EXPECT_EQ(under(trees["lives.inpx"], d + "BirthDate"),
            "s/dateTime=1950-03-05T00:00:00 s/dateTime=1955-07-01T00:00:00 1=1950-03-05T00:00:00 "
            "2=1955-07-01T00:00:00");
  EXPECT_EQ(one(trees["lives.inpx"], d + "FixedTermFirstApplies"), "2");
  EXPECT_EQ(one(trees["lives.inpx"], d + "TermType"), "Lives, then shorter of fixed term or lives");
  EXPECT_EQ(one(trees["lives.inpx"], d + "YearsInTerm"), "15.0");
  // 2024 plus the life expectancy of 20, not plus the term of 15, which would give 2039.
  EXPECT_EQ(one(trees["lives.inpx"], d + "YearProjectionEnds"), "2044");  // the lives' 20 years
  // The short prefix takes in Ages, Age1, Age2 and the ActurialAge pair together. Ages holds a
  // single entry for one life, while the numbered fields still show -1 for the second.
  EXPECT_EQ(under(trees["one.inpx"], d + "A"), "ges/int=74 ge1=74 ge2=-1 cturialAge1=74 cturialAge2=-1");
  EXPECT_EQ(one(trees["one.inpx"], d + "BirthDate2"), "0001-01-01T00:00:00");
  EXPECT_EQ(one(trees["one.inpx"], d + "GiftDate"), "");
  EXPECT_EQ(one(trees["one.inpx"], d + "YearsInTerm"), "0.0");
}

// A gift of long-term and short-term property and cash written as its two
// parts: each part's gifts take its share, both carry the split note, the
// log line and count come once; the subfolder ends the notes.
TEST_F(WebCaseXmlTest, PropertySplitPartsAndTheirNotes) {
  add_option('g', 5.4);
  add_option('a', 5.0);
  for (int i = 0; i < 2; ++i) new62list->property_type[i] = 5;
  *new63list = {10000, 300000, 100000, 50000, 40000};
  // The five amounts are the cash, the long-term value and basis, and the short-term value and
  // basis. The cash joins the long-term part in both figures: 300,000 + 10,000 is 310,000 and
  // 100,000 + 10,000 is 110,000. The short-term part keeps 50,000 and 40,000. The 500,000 from
  // add_option is in neither part.
  write_set("ltg.inpx", 0, 0, "top/inner");
  write_set("stg.inpx", 0, 1, "top/inner");
  // The log is not cleared between the two writes, so a single line means that the second part did
  // not report the split again, although both files are counted as converted cases.
  EXPECT_EQ(log, std::vector<std::string>{
                     "Multiple property type LTG + STG + cash converted into separate LTG+cash and STG cases."});
  EXPECT_EQ(conversion_counts.ltg_stg_cash, 1);
  EXPECT_EQ(conversion_counts.cases_converted, 2);
  // Takes the slot and then the part, where 0 is the long-term part with the cash.
  EXPECT_EQ(part_principal(0, 0), 310000);
  EXPECT_EQ(part_cost_basis(0, 0), 110000);

  auto trees = read_back({"ltg.inpx", "stg.inpx"});
  const std::string d = "case1/giftlists/gift2/GiftDetails/";
  EXPECT_EQ(one(trees["ltg.inpx"], d + "SelectedPropertyType"), "LongTermGainProperty");
  EXPECT_EQ(one(trees["ltg.inpx"], d + "GiftAmount"), "310000.00");
  EXPECT_EQ(one(trees["ltg.inpx"], d + "CostBasis"), "110000.00");
  EXPECT_EQ(one(trees["stg.inpx"], d + "SelectedPropertyType"), "ShortTermGainProperty");
  EXPECT_EQ(one(trees["stg.inpx"], d + "GiftAmount"), "50000.00");
  EXPECT_EQ(one(trees["stg.inpx"], d + "TransPropertyValue"), "50000.00");
  EXPECT_EQ(one(trees["stg.inpx"], d + "CostBasis"), "40000.00");
  const std::string split =
      "Multiple property type LTG + STG + cash was converted into two cases by adding the $10,000.00 cash to the "
      "LTG property value of $300,000.00 and to the LTG property cost basis of $100,000.00 in one case and putting "
      "the STG property value of $50,000.00 and the STG property cost basis of $40,000.00 in another case.";
  for (const char* file : {"ltg.inpx", "stg.inpx"}) {
    const std::string notes = one(trees[file], "case1/personalizationdetails/CaseNotes");
    // The time of day is matched by pattern because it changes from run to run. The version is
    // "unknown" because this case was built in memory and not read from a file.
    EXPECT_TRUE(std::regex_match(notes, std::regex("Converted on 12/14/2026 at [0-9]{1,2}:[0-9]{2}[ap]m from \\.inp "
                                                   "version unknown using VLM desktop version 7\\.7\\.\\|.*")))
        << notes;
    // What follows the first "|" is compared whole: the split note, then the subfolder, whose "/"
    // is written as a backslash. Nothing may stand between or after them.
    EXPECT_EQ(notes.substr(notes.find('|') + 1), split + "|Desktop subfolder: top\\inner") << file;
  }
}

// What a program's case has that the web edition lacks: one log line, case
// note and count each, by program.
TEST_F(WebCaseXmlTest, FeaturesTheWebEditionLacksAreNoted) {
  // The notes are also the expected log lines, in order. The count is null for the row that
  // expects nothing, which leaves just the two shared counters to check.
  struct Row {
    const char* what;
    std::function<void()> setup;
    std::vector<std::string> notes;
    std::int32_t web_conversion_counts::*count;
  };
  const Row rows[] = {
      {"married couple's estate and present values",
       [] {
         totlist->prog_num = 2;
         totlist->estate_flag = 1;
         bldlist->estate_type = 0;
         totlist->pv_flag = 1;
       },
       {"estate plan for married couple is not implemented in the web edition",
        "display present values is not implemented in the web edition"},
       &web_conversion_counts::estate_married},
      {"survivor's estate",
       [] {
         totlist->prog_num = 2;
         totlist->estate_flag = 1;
         bldlist->estate_type = 1;
       },
       {"estate plan for survivor is not implemented in the web edition"},
       &web_conversion_counts::estate_survivor},
      {"sell part and give part, varying tax rates",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 3;
         bldlist->complex_ben_tb = 1;
       },
       {"sell part and give part is not implemented in the web edition",
        "vary beneficiary tax rates over time is not implemented in the web edition"},
       &web_conversion_counts::sell_part_give_part},
      {"retirement plan",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 4;
       },
       {"testamentary gift of retirement plan or IRD is not implemented in the web edition"},
       &web_conversion_counts::testamentary_ird},
      {"wealth replacement",
       [] { bldlist->reinvest_flag = 1; },
       {"wealth replacement is not implemented in the web edition"},
       &web_conversion_counts::wealth_replacement},
      {"super grantor lead trust with present values",
       [] {
         totlist->prog_num = 3;
         leadin->lead_type = 3;
         leadin->pv_flag = 1;
       },
       {"LTP estate information for super grantor lead trust type",
        "display present values is not implemented in the web edition"},
       &web_conversion_counts::lead_super_grantor},
      {"grantor lead trust",
       [] {
         totlist->prog_num = 3;
         leadin->lead_type = 2;
       },
       {"LTP grantor lead trust type"},
       &web_conversion_counts::lead_grantor},
      // Estate plans and present values belong to the projections only.
      {"gift plan",
       [] {
         totlist->estate_flag = 1;
         totlist->pv_flag = 1;
       },
       {},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset_case();
    // Clears the switches that the rows turn on, so that one row's feature cannot show up in the
    // next.
    bldlist->estate_type = bldlist->plan_type = bldlist->complex_ben_tb = bldlist->reinvest_flag = 0;
    totlist->estate_flag = totlist->pv_flag = leadin->pv_flag = 0;
    row.setup();
    // No options are added, so the log lines can come from the case's own features alone. The case
    // is written without a "cases" element around it; the test reads this file as plain text and
    // does not use read_back.
    xml_begin_document("  ");
    write_interchange_file(path("x.inpx"), false, [&] {
      write_case_xml("X", "", 0, 0, 0, "The part note.");
      return true;
    });
    std::vector<std::string> logged;
    for (const auto& line : log) logged.push_back(line);
    EXPECT_EQ(logged, row.notes);
    if (row.count != nullptr) {
      EXPECT_EQ(conversion_counts.*row.count, 1);
    }
    // Counts the row's expected notes with this beginning, which gives 0 or 1 here. The two checks
    // after it run for each row, so a row without such a note also proves that the counter stayed
    // at 0.
    const auto noted = [&](const char* start) {
      return static_cast<std::int16_t>(std::count_if(row.notes.begin(), row.notes.end(),
                                                     [&](const std::string& n) { return n.rfind(start, 0) == 0; }));
    };
    EXPECT_EQ(conversion_counts.present_values, noted("display present values"));
    EXPECT_EQ(conversion_counts.vary_tax_rates, noted("vary beneficiary"));
  }
  // The case notes: the conversion line, the part's note, then the lacks.
  const std::string xml = read("x.inpx");
  // Each row wrote over the same file, so this is the last one, the gift plan without notes. The
  // part's note therefore comes right after the conversion line and ends the element.
  EXPECT_NE(xml.find(" 7.7.\r\nThe part note.</CaseNotes>"), std::string::npos);
}

// The vehicle forms' own values: a flip unitrust's trigger year, a semiannual
// unitrust's spellings and delay, a lead trust option's timing, type and
// target, a life estate's building, a bargain sale, a flexible annuity's
// target year.
TEST_F(WebCaseXmlTest, VehicleFormsCarryTheOptionsInputs) {
  // The six options fill slots 0 to 5: unitrust, lead unitrust and life estate go into the first
  // file, bargain sale, flexible annuity and lead annuity trust into the second. The case is not
  // computed, so the values read back are the inputs as set here.
  add_option('u', 6.0, 2);
  optlist->unit_type[0] = 3;
  optlist->delay[0] = 4;
  // Years after the gift: 2024 plus 5 gives the trigger year 2029.
  new44list->flip_year[0] = 5;
  new60list->target_solve[0] = 1;
  add_option('t', 7.0, 12);
  // Payment at the beginning of the period; add_option sets 1, the end of the period.
  optlist->isend[1] = 0;
  optlist->grantor_flag[1] = 1;
  optlist->delay[1] = 2;
  new62list->target_lead[1] = 0.25;
  add_option('r', 0);
  new66list->rle_kind[2] = 0;
  add_option('b', 0);
  optlist->mort_debt[3] = 25000;
  add_option('f', 6.5);
  flexlist->use_target[4] = 1;
  add_option('l', 6.0);
  optlist->isend[5] = 0;
  write_set("first.inpx", 0);
  write_set("second.inpx", 3);
  auto trees = read_back({"first.inpx", "second.inpx"});
  const auto& first = trees["first.inpx"];
  const auto& second = trees["second.inpx"];
  const std::string g1 = "case1/giftlists/gift1/", a1 = g1 + "GiftDetails/CustomAttributeList/@";
  EXPECT_EQ(one(first, g1 + "GiftName"), "Flip Unitrust");
  // The same frequency has two spellings in one gift: "SemiAnnual" in the common element and
  // "Semiannual" in the vehicle's own attribute. Both are deliberate expectations, so they cannot
  // share one text.
  EXPECT_EQ(one(first, g1 + "GiftDetails/SelectedPaymentFrequency"), "SemiAnnual");
  EXPECT_EQ(one(first, a1 + "seltunitTrustPayFrq"), "Semiannual");
  EXPECT_EQ(one(first, a1 + "selectUnitrustType"), "Flip");
  EXPECT_EQ(one(first, a1 + "selReportGain"), "(none)");
  EXPECT_EQ(one(first, a1 + "CRUTFlipTriggerYear"), "2029");
  EXPECT_EQ(one(first, a1 + "CRUTOptimizePayoutRate"), "Yes");
  // The delay of 4 goes into the entry of the option's own frequency, semiannual; the other three
  // keep fixed values. In the lead unitrust below, paid monthly, the delay of 2 goes into the
  // monthly entry and the semiannual one stays at 6.
  EXPECT_EQ(under(first, a1 + "ddl"), "Annual=12 Semiannual=4 Quarterly=3 Monthly=1");
  const std::string a2 = "case1/giftlists/gift2/GiftDetails/CustomAttributeList/@";
  EXPECT_EQ(under(first, a2 + "clutddl"), "Annual=12 Semiannual=6 Quarterly=3 Monthly=2");
  EXPECT_EQ(one(first, a2 + "CLUTselectPaymentFrequency"), "Monthly");
  EXPECT_EQ(one(first, a2 + "CLUTTrustType"), "g");
  // The target is stored as a fraction, 0.25, and written as a percentage.
  EXPECT_EQ(one(first, a2 + "CLUTTargetDeductionPercentage"), "25.0");
  EXPECT_EQ(one(first, a2 + "CLUTOptimizePayoutRate"), "No");
  const std::string a3 = "case1/giftlists/gift3/GiftDetails/CustomAttributeList/@";
  EXPECT_EQ(under(first, a3 + "txtRLE"), "BuildingValue=200000.00 SalvageValue=50000.00 LifeOfBuilding=45");
  // A rle_kind of 0 stands for the farm, so exactly one of the two boxes is true.
  EXPECT_EQ(under(first, a3 + "chkRLE"), "Home=false Farm=true");
  EXPECT_EQ(one(first, "case1/giftlists/gift3/GiftDetails/GiftPercentage"), "0.0");
  EXPECT_EQ(under(second, a1 + "txtBS"), "PriceOfProperty=300000.00 DebtOrMortageValue=25000.00");
  // The name counts the options of the case from 1, but the path counts within the second file:
  // the fifth option is gift 2 there, and the sixth is gift 3.
  const std::string a5 = "case1/giftlists/gift2/GiftDetails/CustomAttributeList/@";
  EXPECT_EQ(one(second, a5 + "FGAOptimizeTargetStartYear"), "Yes");
  EXPECT_EQ(one(second, a5 + "FGATargetStartYear"), "2032");
  EXPECT_EQ(one(second, a5 + "DGASellInFirstYear"), "Yes");
  EXPECT_EQ(one(second, a5 + "selFGAReportGain"), "(none)");
  const std::string a6 = "case1/giftlists/gift3/GiftDetails/CustomAttributeList/@";
  EXPECT_EQ(one(second, a6 + "CLATselectPaymentTiming"), "BeginningOfPeriod");
  EXPECT_EQ(one(second, a6 + "CLATTrustType"), "n");
  // Checks that the attribute is there exactly once, whatever its value.
  EXPECT_EQ(count(second, "/@CLATIncomeRate"), 1);
}

// The tax rates: the beneficiary's own when they differ, the donor's when a
// bargain sale of the case is optimized.
TEST_F(WebCaseXmlTest, TaxRatesOfDonorAndBeneficiary) {
  // Each pair of rates differs between donor and beneficiary, so the file shows whose rate was
  // taken. They are fractions here and percentages in the file: 0.24 becomes "24.0".
  totlist->donor_bracket = 0.37;
  totlist->ben_bracket = 0.24;
  new67list->donor_state_rate = 0.05;
  new67list->ben_state_rate = 0.03;
  new67list->donor_niit = 1;
  new67list->ben_niit = 0;
  write_set("own.inpx", 0);
  const double ben_income = ben_income_tax_rate() * 100, donor_income = donor_income_tax_rate() * 100;
  // The same case again, with nothing changed but the optimized sale flag. The beneficiary's
  // fields then have to show the donor's rates, although the stored inputs still differ.
  write_set("donors.inpx", 0, 0, "", 1);
  auto trees = read_back({"own.inpx", "donors.inpx"});
  const std::string t = "case1/taxrates/";
  EXPECT_EQ(one(trees["own.inpx"], t + "DonorAndBeneficiaryTaxRates"), "different");
  EXPECT_EQ(one(trees["own.inpx"], t + "BeneficiaryFederalOrdinaryIncomeTaxRate"), "24.0");
  EXPECT_EQ(one(trees["own.inpx"], t + "BeneficiaryStateOrdinaryIncomeTaxRate"), "3.0");
  EXPECT_EQ(one(trees["own.inpx"], t + "NetInvestmentIncomeTaxAppliesToBeneficiary"), "No");
  EXPECT_EQ(one(trees["own.inpx"], t + "DonorAndBeneficiary/BeneficiaryOrdinaryIncomeTaxRate"), decimal(ben_income));
  EXPECT_EQ(one(trees["donors.inpx"], t + "DonorAndBeneficiaryTaxRates"), "same");
  EXPECT_EQ(one(trees["donors.inpx"], t + "BeneficiaryFederalOrdinaryIncomeTaxRate"), "37.0");
  EXPECT_EQ(one(trees["donors.inpx"], t + "BeneficiaryStateOrdinaryIncomeTaxRate"), "5.0");
  EXPECT_EQ(one(trees["donors.inpx"], t + "NetInvestmentIncomeTaxAppliesToBeneficiary"), "Yes");
  EXPECT_EQ(one(trees["donors.inpx"], t + "DonorAndBeneficiary/BeneficiaryOrdinaryIncomeTaxRate"),
            decimal(donor_income));
  // Guards the checks above: if both blended rates were equal, they could not tell the
  // beneficiary's own rate from the donor's.
  EXPECT_NE(ben_income, donor_income);
}

// Names with markup characters and letters beyond ASCII (Windows-1252 in the
// case) come through whole, and the file stays well-formed.
TEST_F(WebCaseXmlTest, OddNamesComeThroughWhole) {
  std::snprintf(totlist->name, sizeof totlist->name, "Ann & Bob O'Neil <\"Sr.\"> Jos\xE9");
  // The byte 96 is an en dash in Windows-1252 but a control character in Latin-1, so this text
  // shows which of the two tables the conversion uses.
  std::snprintf(totlist->initials, sizeof totlist->initials, "R&D \x96 Caf\xE9");
  // Comes back as the value that follows the leaf "STRING7"; the block set at index 3 below
  // follows "BLOCK3".
  std::snprintf(narrlist->text_string[7], 80, "5 < 6 & \"quoted\"");
  std::snprintf(new62list->label_donor, sizeof new62list->label_donor, "Donor & spouse");
  // Arrays and not literals, because the list takes pointers to writable text. The null pointer in
  // the block marks its end.
  char line0[] = "Stock of <Acme> & Co.";
  char line1[] = "M\xFCller's \"trust\"";
  char* block[] = {line0, line1, nullptr};
  char** kept = narrlist->text_add[3];
  narrlist->text_add[3] = block;
  // The name is split into two literals because a hex escape takes in as many hex digits as
  // follow: written together, the year's digits would become part of the escape.
  write_case("odd.inpx", "Smith & Sons \xAB"
                         "2024\xBB");
  // The block lives on this function's stack, so the old pointer goes back before the function
  // ends and the lists are used again.
  narrlist->text_add[3] = kept;
  const auto tree = read_back_one("odd.inpx");
  EXPECT_EQ(one(tree, "case1/caseinfo/CaseName"), "Smith & Sons \u00AB2024\u00BB");
  EXPECT_EQ(one(tree, "case1/caseinfo/DonorName"), "Ann & Bob O'Neil <\"Sr.\"> Jos\u00E9");
  EXPECT_EQ(one(tree, "case1/personalizationdetails/PreparedFor"), "Ann & Bob O'Neil <\"Sr.\"> Jos\u00E9");
  EXPECT_EQ(one(tree, "case1/personalizationdetails/PreparedBy"), "R&D \u2013 Caf\u00E9");
  EXPECT_EQ(one(tree, "case1/personalizationdetails/IconLabel"), "Donor & spouse");
  std::vector<std::string> values;
  const std::vector<Leaf>& leaves = tree;
  // Key and value are separate neighbouring leaves, so the value is the leaf right after the key;
  // the loop stops one short to leave room for it. The result follows the file, where the block
  // comes before the string, and the two lines of the block are joined by "|".
  for (std::size_t i = 0; i + 1 < leaves.size(); ++i)
    if (leaves[i].text == "STRING7" || leaves[i].text == "BLOCK3") values.push_back(leaves[i + 1].text);
  EXPECT_EQ(values, (std::vector<std::string>{"Stock of <Acme> & Co.|M\u00FCller's \"trust\"", "5 < 6 & \"quoted\""}));
}

// The notes of one web case stop at their limit with one line that says so;
// the conversion line names the version of the case file read.
TEST_F(WebCaseXmlTest, CaseNotesLimitAndConversionLine) {
  // The header has zero bytes in it, so its length of 10 is given explicitly; without it the
  // string would end after "7.5D". The notes take the version "7.5" from these first characters.
  write("saved.inp", std::string("7.5D\0\0\0\0\0\0", 10) + std::string(100, 'x'));
  std::snprintf(vlm42_icons->case_path, sizeof vlm42_icons->case_path, "%s", path("saved.inp").c_str());
  reset_case_notes();
  EXPECT_TRUE(std::regex_match(case_notes()[0], std::regex("Converted on 12/14/2026 at [0-9]{1,2}:[0-9]{2}[ap]m from "
                                                           "\\.inp version 7\\.5 using VLM desktop version 7\\.7\\.")))
      << case_notes()[0];
  for (int i = 1; i <= 1000; ++i) add_case_note("note " + std::to_string(i));
  const auto& notes = case_notes();
  // The limit is 999 entries: the conversion line at index 0, notes 1 to 997, and the line about
  // the limit at 998. Notes 998 to 1000 are dropped, and that line is added once, not for each of
  // them.
  ASSERT_EQ(notes.size(), 999u);
  EXPECT_EQ(notes[997], "note 997");
  EXPECT_EQ(notes[998], "Maximum length of case notes field exceeded.");
  // A folder, or a file that is no case, gives no version.
  std::snprintf(vlm42_icons->case_path, sizeof vlm42_icons->case_path, "%s", folder.c_str());
  // Starting anew also lifts the limit reached above: the list is back to its one conversion line.
  reset_case_notes();
  EXPECT_NE(case_notes()[0].find("from .inp version unknown using"), std::string::npos);
  EXPECT_EQ(case_notes().size(), 1u);
  // Unlike a reset, this leaves not even the conversion line.
  free_case_notes();
  EXPECT_TRUE(case_notes().empty());
}

// While a folder is converted the cases read are not computed: a flexible
// annuity takes its own first start year's rate, never the working rate an
// earlier computed case left in the engine.
TEST_F(WebCaseXmlTest, ConvertedFlexibleAnnuityTakesItsOwnRate) {
  add_option('f', 6.5);
  ASSERT_EQ(compute_case(), 1);
  // Taken before the table is changed below, so it holds the rate of the computed case.
  const double computed = flex_start_rate(0, 0);
  flexlist->grown_rate[0][0] = 4.25;  // the case read next
  // With the hook answering true the writer has to use the case's own grown_rate of 4.25. Once the
  // hook is removed, the same case gives the computed rate again, although grown_rate still holds
  // 4.25.
  compute_hooks().batch_converting = [] { return true; };
  write_set("converted.inpx", 0);
  compute_hooks().batch_converting = nullptr;
  write_set("computed.inpx", 0);
  auto trees = read_back({"converted.inpx", "computed.inpx"});
  EXPECT_EQ(one(trees["converted.inpx"], "case1/giftlists/gift1/GiftDetails/GiftPercentage"), "4.25");
  EXPECT_EQ(one(trees["computed.inpx"], "case1/giftlists/gift1/GiftDetails/GiftPercentage"), decimal(computed));
  // If the computed rate happened to be 4.25, both files would look alike and the test would prove
  // nothing.
  EXPECT_NE(computed, 4.25);
}

// A saved case read back as the folder converter reads it (not computed):
// the frequencies come from the payments, the case file's version goes into
// the conversion line.
TEST_F(WebCaseXmlTest, SavedCaseReadForConversion) {
  add_option('a', 5.0, 2);
  add_option('u', 6.0, 12);
  optlist->delay[1] = 1;
  ASSERT_EQ(compute_case(), 1);
  ASSERT_EQ(save_input_file(folder.string(), "saved.inp", 0), 1);
  // Wipes the case just saved, so that the values found later can come from the file alone.
  reset_case();
  ASSERT_GE(read_input_file("", path("saved.inp"), 0, 0), 0);
  // Messages from reading are dropped, so the shown() check below covers the writing.
  fake.windows.clear();
  // Set after the read and removed right after the write, so the case is written as one that was
  // read but not computed.
  compute_hooks().batch_converting = [] { return true; };
  write_set("read.inpx", 0, 0, "sub");
  compute_hooks().batch_converting = nullptr;
  EXPECT_EQ(shown(), "");
  const auto tree = read_back_one("read.inpx");
  EXPECT_EQ(one(tree, "case1/giftlists/gift1/GiftDetails/SelectedPaymentFrequency"), "SemiAnnual");
  EXPECT_EQ(one(tree, "case1/giftlists/gift2/GiftDetails/CustomAttributeList/@seltunitTrustPayFrq"), "Monthly");
  EXPECT_EQ(one(tree, "case1/giftlists/gift2/GiftDetails/CustomAttributeList/@ddlMonthly"), "1");
  EXPECT_EQ(one(tree, "case1/giftlists/gift2/GiftDetails/GiftPercentage"), "6.0");
  const std::string notes = one(tree, "case1/personalizationdetails/CaseNotes");
  // The test does not set the case path itself: reading the file has to leave it in place for the
  // version to be found. The subfolder follows on a line of its own.
  EXPECT_NE(notes.find(" from .inp version 7.5 using VLM desktop version 7.7.|Desktop subfolder: sub"),
            std::string::npos)
      << notes;
}
