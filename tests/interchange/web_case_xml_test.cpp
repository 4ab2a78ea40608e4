// The web edition's case element over cases the engine computed: every file
// is read back by xmllint and by Python's XML reader, each gift's figures
// are the engine's, the options the web edition cannot take are left out
// with their log lines, notes and counts, and odd names come through whole.
#include <cstring>
#include <map>
#include <regex>
#include <vector>

#include "calc/annuity_tiers.h"
#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/tax_settings.h"
#include "interchange/interchange_file.h"
#include "interchange/web_case_xml.h"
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

std::string decimal(double value) {
  int d = decimals_needed(value, 8);
  d = d < 1 ? 1 : d > 8 ? 8 : d;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", d, value);
  return text;
}

std::string amount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

class WebCaseXmlTest : public InterchangeTest {
 protected:
  std::vector<std::string> log;

  void SetUp() override {
    InterchangeTest::SetUp();
    reset_case();
  }
  // A new case of one life aged 72 and no options; the counts and the log
  // start empty.
  void reset_case() {
    log.clear();
    set_configuration(builtin_configuration());
    install_calc_hooks();
    alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    conversion_counts = {};
    conversion_log_sink = [this](std::string_view text, unsigned flags) {
      log.push_back((flags != 0 ? "(" + std::to_string(flags) + ") " : std::string()) + std::string(text));
    };
    totlist->prog_num = 0;
    totlist->irs_rate = 0.052;
    totlist->life_dorate = 3;
    totlist->ask_mort_table = 4;
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
    agelist->num_lives = 1;
    agelist->ages[0] = 72;
    agelist->fixed_term = 0;
    bldlist->yr = 2024;
    optlist->num_options = 0;
    totlist->num_text = 0;
  }
  void TearDown() override {
    conversion_log_sink = nullptr;
    compute_ok = 0;
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    InterchangeTest::TearDown();
  }

  void add_option(char letter, double rate, int payments = 4) {
    const int i = optlist->num_options++;
    optlist->optchar[i] = optlist->anschar[i] = letter;
    optlist->interest[i] = optlist->orig_interest[i] = optlist->eff_rate[i] = rate;
    optlist->payments[i] = static_cast<std::int16_t>(payments);
    optlist->isend[i] = 1;
    optlist->freq_name[i] = "";
    optlist->recalc[i] = 0;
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
    if (letter == 'c' || letter == 'd' || letter == 'f') optlist->ages_deferred[i][0] = 78;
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
    EXPECT_EQ(write_interchange_file(path(name), false, [&] {
                xml_begin_document("  ");
                xml_open_element("cases");
                write_case_xml("Set", subfolder, static_cast<std::int16_t>(first_slot), short_term_part,
                               optimized_sale, "");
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
    std::string files;
    for (const auto& name : names) files += " '" + path(name) + "'";
    EXPECT_EQ(test_support::run("xmllint --noout" + files + " 2>&1; echo \"status $?\""), "status 0\n");
    const std::string out = test_support::run(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "def walk(e, p):\n"
        "  seen = {}\n"
        "  for c in e:\n"
        "    if c.tag == \"CustomAttribute\":\n"
        "      v = c.find(\"AttributeValue\")\n"
        "      print(p + \"/@\" + c.find(\"AttributeName\").text + \"\\t\" + (\"(none)\" if v is None else (v.text or \"\")))\n"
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
    std::vector<Leaf>* current = nullptr;
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end - at);
      at = end == std::string::npos ? out.size() : end + 1;
      const std::size_t tab = line.find('\t');
      const std::string head = line.substr(0, tab), text = tab == std::string::npos ? "(no tab)" : line.substr(tab + 1);
      if (head == "FILE") {
        current = &result[std::filesystem::path(text).filename().string()];
      } else if (current != nullptr) {
        current->push_back({head.substr(1), text});
      } else {
        ADD_FAILURE() << line;
      }
    }
    return result;
  }
  std::vector<Leaf> read_back(const std::string& name) const { return read_back(std::vector<std::string>{name})[name]; }

  static std::vector<std::string> all(const std::vector<Leaf>& tree, const std::string& path) {
    std::vector<std::string> found;
    for (const Leaf& leaf : tree)
      if (leaf.path == path) found.push_back(leaf.text);
    return found;
  }
  static std::string one(const std::vector<Leaf>& tree, const std::string& path) {
    const auto found = all(tree, path);
    return found.size() == 1 ? found[0] : "(" + std::to_string(found.size()) + " found)";
  }
  // The paths that begin with prefix, in order, "name=text" joined by blanks.
  static std::string under(const std::vector<Leaf>& tree, const std::string& prefix) {
    std::string text;
    for (const Leaf& leaf : tree)
      if (leaf.path.rfind(prefix, 0) == 0) text += (text.empty() ? "" : " ") + leaf.path.substr(prefix.size()) + "=" + leaf.text;
    return text;
  }
  static int count(const std::vector<Leaf>& tree, const std::string& path_end) {
    int n = 0;
    for (const Leaf& leaf : tree)
      if (leaf.path.size() >= path_end.size() &&
          leaf.path.compare(leaf.path.size() - path_end.size(), path_end.size(), path_end) == 0)
        ++n;
    return n;
  }
};

struct Expect {
  std::string file, path, value;
};
}  // namespace

// Per program and plan kind, each gift's values against the engine's: amount,
// basis and rate, the rate again in the vehicle's form, names and codes, and
// the blended tax rates of the case. Nine options make three web cases of
// three gifts.
TEST_F(WebCaseXmlTest, GiftElementsHoldTheEnginesFigures) {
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
  auto expect = [&](const std::string& path, const std::string& value) { expects.push_back({files.back(), path, value}); };
  for (const Case& c : cases) {
    reset_case();
    totlist->prog_num = static_cast<std::int16_t>(c.program);
    for (const Option& o : c.options) add_option(o.letter, o.rate, o.payments);
    ASSERT_EQ(compute_case(), 1) << c.program << c.options[0].letter << "\n" << shown();
    fake.windows.clear();
    for (int first = 0; first < optlist->num_options; first += 3) {
      files.push_back("p" + std::to_string(c.program) + c.options[0].letter + std::to_string(first) + ".inpx");
      write_set(files.back(), first);
      EXPECT_EQ(shown(), "") << files.back();
      expect("case1/giftlists/gift" + std::to_string(std::min(3, optlist->num_options - first) + 1) + "/GiftId", "(0 found)");
      for (int n = 1; n <= 3 && first + n <= optlist->num_options; ++n) {
        const int s = first + n - 1;
        const Option& o = c.options[static_cast<std::size_t>(s)];
        const std::string g = "case1/giftlists/gift" + std::to_string(n) + "/";
        const std::string d = g + "GiftDetails/";
        expect(g + "GiftId", std::to_string(n));
        expect(d + "GiftAmount", amount(new60list->principal[s]));
        expect(d + "TransPropertyValue", amount(new60list->principal[s]));
        expect(d + "CostBasis", amount(new60list->cost_basis[s]));
        expect(d + "SelectedPropertyType", "LongTermGainProperty");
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
  set_case_defaults(3);
  totlist->prog_num = 3;
  leadin->num_options = 3;
  leadin->char_opt[0] = 'a';
  leadin->char_opt[1] = 'u';
  leadin->char_opt[2] = 'n';
  leadin->annuity[0] = 0.06;
  leadin->annuity[1] = 0.055;
  leadin->principal = 1000000;
  leadin->cost_basis = 0.4;
  leadin->lead_type = 2;
  ASSERT_EQ(compute_case(), 1) << shown();
  fake.windows.clear();
  files.push_back("lead.inpx");
  write_set(files.back(), 0);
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
      expect(g + "GiftDetails/CustomAttributeList/@" + std::string(plan.type) + "TrustType", "g");
    }
    expect(g + "GiftName", plan.name);
    expect(g + "GiftType", plan.type);
  }
  expect("case1/giftdateandterm/YearProjectionEnds", std::to_string(leadin->yr + leadin->years));
  EXPECT_EQ(shown(), "");

  const auto trees = read_back(files);
  for (const Expect& e : expects) {
    const auto tree = trees.find(e.file);
    ASSERT_NE(tree, trees.end()) << e.file;
    EXPECT_EQ(one(tree->second, e.path), e.value) << e.file << " " << e.path;
  }
}
