// The picture-style estate diagrams, drawn by the estate flow probe straight
// from their drawing functions for cases computed by the engine: their call
// records on the fixed-metric fake against golden texts, every amount under
// a picture or in a box against the engine's estate results as the estate
// pages show them (printed by the probe), the column unit put back, PNGs of
// each diagram in each colour style under build/screens/; and the bequest
// distribution sentence by the option's letter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "case/case_records.h"
#include "config/config.h"
#include "pages/estate/estate_flow_diagrams.h"
#include "support/golden.h"
#include "support/run_command.h"
#include "support/drawn_text.h"
#include "support/scratch_files.h"
#include "support/sanitizer_build.h"

namespace fs = std::filesystem;

namespace {

fs::path work_dir() { return process_scratch_dir("vlm_estate_flow_"); }

// ---- the cases: a 5% unitrust of $1,000,000 for two lives aged 70 and 67,
// 4% income and 3% appreciation, given in 2026 and projected 15 years, and
// the estate of each test.
std::string case_text(const std::string& extra, int years = 15) {
  std::ostringstream s;
  s << "totlist.prog_num=2\ntotlist.principal=1000000\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\n"
       "totlist.life_dorate=3\ntotlist.giftyear=2026\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
       "agelist.gift_date=2/14/2026\nagelist.num_lives=2\nagelist.ages[0]=70\nagelist.ages[1]=67\n"
       "optlist.num_options=1\nbldlist.yr=2026\nbldlist.count=1\n";
  s << "bldlist.endyr=" << 2026 + years << "\n";
  s << "optlist.optchar[0]=u\noptlist.interest[0]=5\noptlist.isend[0]=1\noptlist.payments[0]=1\n"
       "optlist.num_months[0]=12\nnew60list.basis_ratio[0]=1\nnew60list.principal[0]=1000000\n"
       "new60list.cost_basis[0]=1000000\n";
  for (int k = 0; k <= years; ++k)
    s << "bldlist.yield[" << k << "]=0.04\nbldlist.appreciation[" << k << "]=0.03\nbldlist.s_yield[" << k
      << "]=0.03\nbldlist.s_appreciation[" << k << "]=0.04\n";
  return s.str() + extra;
}

// Two estates, the first death after 10 years and the second 5 years later.
std::string estate(int type, double first, double second) {
  std::ostringstream s;
  s << "totlist.estate_flag=1\nbldlist.estate_type=" << type << "\nbldlist.first_estate=" << first
    << "\nbldlist.second_estate=" << second
    << "\nbldlist.first_years=10\nbldlist.second_years=5\nbldlist.estate_growth=0.03\nbldlist.probate_cost=0.025\n";
  return s.str();
}
const std::string insurance =
    "bldlist.insure_flag[0]=1\nbldlist.any_insure=1\nbldlist.insure_type[0]=0\nbldlist.death_benefit[0]=400000\n";
const std::string heirs = "bldlist.first_relative=Sister\nbldlist.second_relative=Nephews\n";

// ---- what the probe printed: the engine's results of option 1 and the
// estate without a plan.
struct probe_values {
  std::map<std::string, double> global, option;
  double g(const std::string& name) const {
    auto it = global.find(name);
    return it == global.end() ? 0 : it->second;
  }
  double o(const std::string& name) const {
    auto it = option.find(name);
    return it == option.end() ? 0 : it->second;
  }
  double plan(int n) const { return o("plan_estate[" + std::to_string(n) + "]"); }
  double will(int n) const { return g("estate_figures[" + std::to_string(n) + "]"); }
  double testamentary(int n) const { return g("estate_plan[" + std::to_string(n) + "]"); }
};

struct drawn {
  probe_values values;
  std::string stdout_text, record;
};

drawn draw(const std::string& name, const std::string& text, const std::string& kind, int row, int mode,
           char orientation, const fs::path& out, const std::string& scheme = "") {
  const fs::path case_path = work_dir() / (name + ".case");
  std::ofstream(case_path) << text;
  fs::remove(out);
  const std::string command =
      std::string("QT_QPA_PLATFORM=offscreen ") + (scheme.empty() ? "" : "VLM_PROBE_SCHEME=" + scheme + " ") + "'" +
      VLM_ESTATE_FLOW_PROBE + "' --estate " + kind + ":" + std::to_string(row) + ":0:" + std::to_string(mode) + ":" +
      orientation + ":" + out.string() + " '" + case_path.string() + "' 2>/dev/null; echo probe_status=$?";
  drawn d;
  d.stdout_text = test_support::run(command);
  EXPECT_NE(d.stdout_text.find("probe_status=0"), std::string::npos) << name << "\n" << d.stdout_text;
  std::istringstream in(d.stdout_text);
  bool in_option = false;
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "option") {
      in_option = true;
      continue;
    }
    (in_option ? d.values.option : d.values.global)[key] = std::atof(line.c_str() + eq + 1);
  }
  if (out.extension() == ".txt") d.record = read_text(out);
  return d;
}

// The amount written whole somewhere in the record (not as the start of a
// larger one).
bool shows(const std::string& record, double amount) {
  const std::string a = whole_dollars(amount);
  for (auto at = record.find(a); at != std::string::npos; at = record.find(a, at + 1)) {
    const std::size_t end = at + a.size();
    if (end == record.size() || !(std::isdigit(static_cast<unsigned char>(record[end])) || record[end] == ','))
      return true;
  }
  return false;
}

double discounted(double amount, double rate, int years) { return amount / std::pow(1 + rate, years); }

// ---- the figures each diagram shows, as the estate pages show them

struct figure {
  const char* what;
  double amount;
};

std::vector<figure> estate_figures(const probe_values& v, const std::string& kind, int type, double rate,
                                   double death_benefit, bool savings) {
  const auto d1 = [&](double x) { return discounted(x, rate, 10); };
  const auto d2 = [&](double x) { return discounted(x, rate, 15); };
  const int years = 15;
  const double share = discounted(v.o("yr_value[" + std::to_string(years) + "]"), rate, years);
  std::vector<figure> f = {{"gift", v.o("totals[0]")}, {"organization's share", share}};
  if (kind == "survivor") {
    f.push_back({"family trust today", v.plan(2) + v.plan(31)});
    f.push_back({"family at the death", d1(v.plan(23))});
    if (death_benefit > 0) f.push_back({"insurance", d1(death_benefit)});
    if (savings) f.push_back({"savings account", d1(v.plan(35))});
    return f;
  }
  f.push_back({"first estate after the gift", v.plan(1) + v.plan(30)});
  f.push_back({"second estate after the gift", v.plan(2) + v.plan(31)});
  f.push_back({"second person's assets at the first death", d1(v.plan(6))});
  f.push_back({"total to the family", d2(v.plan(23))});
  if (type == 0) {
    if (v.plan(19) > 0) f.push_back({"credit shelter trust", d1(v.plan(19))});
    f.push_back({"marital trust", d1(v.plan(20) + v.plan(32) + v.plan(33) + v.plan(46))});
  } else {
    f.push_back({"trust for the heir", d1(v.plan(11) + death_benefit)});
  }
  if (death_benefit > 0) f.push_back({"insurance", type == 0 ? d2(death_benefit) : d1(death_benefit)});
  if (savings) f.push_back({"savings account", d2(v.plan(36) + v.plan(38))});
  return f;
}

struct FlowCase {
  const char* name;
  std::string text;
  const char* kind;
  int type;  // estate type; -1 a testamentary plan, -2 the simple will
  double rate, death_benefit;
  bool savings;
  char orientation;
};
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class EstateFlowDiagrams : public ::testing::TestWithParam<FlowCase> {};

// Both modes of each diagram against their golden records; in numbers mode
// every amount the estate pages show for the case is in the record, and in
// how-it-works mode none is; the column unit is put back.
TEST_P(EstateFlowDiagrams, ShowTheEstatePagesFigures) {
  const FlowCase& c = GetParam();
  const std::string name = c.name;
  const bool simple_will = c.type == -2;
  const drawn numbers =
      draw(name, c.text, c.kind, simple_will ? 48 : 50, 1, c.orientation, work_dir() / (name + "_numbers.txt"));
  const drawn how =
      draw(name, c.text, c.kind, simple_will ? 49 : 51, 0, c.orientation, work_dir() / (name + "_how.txt"));
  for (const drawn* d : {&numbers, &how}) {
    EXPECT_NE(d->stdout_text.find("compute_ok=1"), std::string::npos);
    EXPECT_NE(d->stdout_text.find("diagram_result=0"), std::string::npos);
    EXPECT_NE(d->stdout_text.find("column_restored=1"), std::string::npos);
  }
  expect_golden("estate_flow_" + name + ".txt", numbers.record);
  expect_golden("estate_flow_" + name + "_how.txt", how.record);

  const probe_values& v = numbers.values;
  std::vector<figure> figures;
  if (c.type == -1) {
    figures = {{"total estate", v.testamentary(39)},
               {"remaining estate", v.testamentary(39) - v.o("totals[1]")},
               {"property given", v.o("totals[1]")},
               {"net remaining estate", v.testamentary(21)},
               {"estate tax deduction", v.o("totals[7]")}};
  } else if (simple_will) {
    figures = {{"heir at the first death", discounted(v.will(1) + v.will(0) - v.will(2) - v.will(3), c.rate, 10)},
               {"heir's heirs", discounted(v.will(4), c.rate, 15)},
               {"settlement costs at the heir's death", discounted(v.will(6), c.rate, 15)},
               {"tax at the heir's death", discounted(v.will(7), c.rate, 15)}};
  } else {
    figures = estate_figures(v, c.kind, c.type, c.rate, c.death_benefit, c.savings);
  }
  for (const figure& f : figures) {
    EXPECT_TRUE(shows(numbers.record, f.amount)) << f.what << " " << whole_dollars(f.amount);
    if (f.amount >= 1000) {
      EXPECT_FALSE(shows(how.record, f.amount)) << f.what << " in how-it-works mode";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estates, EstateFlowDiagrams,
    ::testing::Values(
        // A married couple above the exclusion: a credit and a marital trust.
        FlowCase{"married", case_text(estate(0, 20000000, 8000000)), "two", 0, 0, 0, false, 'p'},
        // Life insurance and the tax savings reinvested: both boxes.
        FlowCase{"married_replacement",
                 case_text(estate(0, 20000000, 8000000) + insurance + "bldlist.reinvest_flag=2\n"), "replacement", 0, 0,
                 400000, true, 'p'},
        FlowCase{"married_replacement_landscape",
                 case_text(estate(0, 20000000, 8000000) + insurance + "bldlist.reinvest_flag=2\n"), "replacement", 0, 0,
                 400000, true, 'l'},
        // A single donor and her sister, present values at 4%.
        FlowCase{"single", case_text(estate(2, 18000000, 4000000) + heirs + "bldlist.pv_rate=0.04\n"), "two", 2, 0.04,
                 0, false, 'p'},
        // The tax savings reinvested only: the savings box alone.
        FlowCase{"single_replacement",
                 case_text(estate(2, 18000000, 4000000) + heirs + "bldlist.pv_rate=0.04\nbldlist.reinvest_flag=2\n"),
                 "replacement", 2, 0.04, 0, true, 'p'},
        // A survivor with a family trust; insurance alone in portrait and landscape.
        FlowCase{"survivor", case_text(estate(1, 16000000, 3000000)), "survivor", 1, 0, 0, false, 'p'},
        FlowCase{"survivor_replacement", case_text(estate(1, 16000000, 3000000) + insurance), "survivor", 1, 0, 400000,
                 false, 'p'},
        FlowCase{"survivor_replacement_landscape", case_text(estate(1, 16000000, 3000000) + insurance), "survivor", 1,
                 0, 400000, false, 'l'},
        // The testamentary plans: a life income plan and a retirement plan.
        FlowCase{"testamentary", case_text("bldlist.plan_type=2\nbldlist.first_estate=5000000\n"), "bequest", -1, 0, 0,
                 false, 'p'},
        FlowCase{"testamentary_retirement",
                 case_text("bldlist.plan_type=4\nnewlist.retirement_plan=1\nbldlist.first_estate=5000000\n"), "bequest",
                 -1, 0, 0, false, 'p'},
        // The simple will of the single donor and her sister.
        FlowCase{"simple_will_heir", case_text(estate(2, 18000000, 4000000) + heirs + "bldlist.pv_rate=0.04\n"), "heir",
                 -2, 0.04, 0, false, 'p'}),
    [](const auto& info) { return std::string(info.param.name); });

// The organization's box and the payments text move with the projection's
// length against the deaths (10 and 15 years): shorter than the first
// death, at it, between the deaths, at the second and beyond it.
TEST(EstateFlowTiming, TheOrganizationFollowsTheProjectionLength) {
  std::vector<std::string> records;
  for (int years : {5, 10, 12, 15, 20}) {
    const std::string name = "married_" + std::to_string(years);
    const drawn d =
        draw(name, case_text(estate(0, 20000000, 8000000), years), "two", 50, 1, 'p', work_dir() / (name + ".txt"));
    EXPECT_TRUE(shows(d.record, discounted(d.values.o("yr_value[" + std::to_string(years) + "]"), 0, years)))
        << years << " years";
    EXPECT_NE(d.record.find("(" + std::to_string(years) + " years)"), std::string::npos) << years;
    for (const std::string& earlier : records) EXPECT_NE(d.record, earlier) << years << " years";
    records.push_back(d.record);
  }
}

// The texts drawn, their wrapped lines joined by a blank.
std::string drawn_texts(const std::string& record) {
  std::string all;
  for (const std::string& text : drawn_text_lines(record)) all += text + " ";
  return all;
}

// The wordings that depend on the case: no settlement costs, one year to
// the death, no present value; a married couple without a credit shelter
// trust; heirs without names.
TEST(EstateFlowWording, FollowsTheCase) {
  // clang-format off
  const struct {
    const char* name;
    std::string text;
    const char* kind;
    int mode;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"no_costs_one_year",
       case_text("totlist.estate_flag=1\nbldlist.estate_type=1\nbldlist.first_estate=16000000\n"
                 "bldlist.second_estate=0\nbldlist.first_years=1\nbldlist.second_years=5\n"
                 "bldlist.estate_growth=0.03\nbldlist.probate_cost=0\n"),
       "survivor", 1, {"Today", "1 Year ", "Estate taxes of $"}, {"Estate settlement costs", "present value", "Family Trust"}},
      {"married_without_credit_trust",
       case_text(estate(0, 3000000, 2000000) + "bldlist.first_priors=20000000\n"), "two", 1,
       {"Marital Trust", "Trust can provide income to spouse"}, {"Credit", "Trusts can"}},
      {"married_without_credit_trust_how",
       case_text(estate(0, 3000000, 2000000) + "bldlist.first_priors=20000000\nbldlist.reinvest_flag=2\n"),
       "replacement", 0,
       {"Trusts can provide income to spouse", "You leave everything to a marital trust for your spouse.",
        "Your spouse's estate and the marital trust principal pass to family members."},
       {"Credit", "life insurance proceeds"}},
      {"unnamed_heirs", case_text(estate(2, 18000000, 4000000) + "bldlist.first_relative=\nbldlist.second_relative=\n"),
       "two", 0, {"You and your heir () maintain", "ultimate heirs ()."}, {"Sister"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const drawn d =
        draw(c.name, c.text, c.kind, c.mode ? 50 : 51, c.mode, 'p', work_dir() / (std::string(c.name) + ".txt"));
    const std::string texts = drawn_texts(d.record);
    for (const std::string& t : c.present) EXPECT_NE(texts.find(t), std::string::npos) << t << "\n" << texts;
    for (const std::string& t : c.absent) EXPECT_EQ(texts.find(t), std::string::npos) << t;
  }
}

// The family's amount is at the second death (15 years) and leaves out the
// after-tax payments the couple spends (nothing reinvested): the results
// say how much, over the years to that death. When the projection runs past
// the death (20 years), the payments' total names its years as the
// organization's amount does; at the death only the organization's does.
TEST(EstateFlowResults, SayWhatTheFamilysAmountLeavesOutAndWhen) {
  for (int years : {15, 20}) {
    SCOPED_TRACE(years);
    const std::string name = "married_results_" + std::to_string(years);
    const drawn d =
        draw(name, case_text(estate(0, 20000000, 8000000), years), "two", 50, 1, 'p', work_dir() / (name + ".txt"));
    double spent = 0;
    for (int k = 0; k <= 15; ++k) spent += d.values.o("yr_after_tax[" + std::to_string(k) + "]");
    ASSERT_GT(spent, 0);
    const std::string texts = drawn_texts(d.record);
    EXPECT_NE(texts.find("The amount to your family leaves out " + whole_dollars(spent) + " of payments you spend."),
              std::string::npos)
        << texts;
    const std::string named = "(" + std::to_string(years) + " years)";
    int times = 0;
    for (auto at = texts.find(named); at != std::string::npos; at = texts.find(named, at + 1)) ++times;
    EXPECT_EQ(times, years == 20 ? 2 : 1) << texts;
  }
}

// PNGs of each diagram in both modes and each colour style, to look at.
TEST(EstateFlowScreens, EachDiagramInEachStyle) {
  LEAVE_TO_THE_NORMAL_BUILD("writes the pictures to look at");
  struct shot {
    const char* name;
    std::string text;
    const char* kind;
    char orientation;
  };
  const shot shots[] = {
      {"married", case_text(estate(0, 20000000, 8000000)), "two", 'p'},
      {"married_replacement", case_text(estate(0, 20000000, 8000000) + insurance + "bldlist.reinvest_flag=2\n"),
       "replacement", 'p'},
      {"single", case_text(estate(2, 18000000, 4000000) + heirs), "two", 'l'},
      {"survivor_replacement", case_text(estate(1, 16000000, 3000000) + insurance), "survivor", 'p'},
      {"testamentary", case_text("bldlist.plan_type=2\nbldlist.first_estate=5000000\n"), "bequest", 'p'},
      {"simple_will_heir", case_text(estate(2, 18000000, 4000000) + heirs), "heir", 'p'}};
  fs::create_directories(VLM_SCREENS_DIR);
  for (const shot& s : shots)
    for (const char* scheme : {"Mono", "ClrLight", "ClrDark"})
      for (int mode : {1, 0}) {
        const std::string png_name =
            std::string("estate_flow_") + s.name + (mode ? "_numbers_" : "_how_") + scheme + ".png";
        const fs::path png = fs::path(VLM_SCREENS_DIR) / png_name;
        draw(s.name, s.text, s.kind, 50 + (mode ? 0 : 1), mode, s.orientation, png, scheme);
        EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 8000u) << png_name;
      }
}

// ---- the distribution sentence, in process

class BequestDistribution : public ::testing::Test {
 protected:
  void SetUp() override {
    alloc_case_lists();
    saved_tot = *totlist, saved_opt = *optlist, saved_66 = *new66list;
    saved_charities = charity_rec;
    totlist->head_save = 0;
    if (charity_rec.empty()) charity_rec.resize(1);
    std::strcpy(charity_rec[0].short_name, "Hope Foundation");
  }
  void TearDown() override {
    *totlist = saved_tot, *optlist = saved_opt, *new66list = saved_66;
    charity_rec = saved_charities;
  }
  totlist_record saved_tot{};
  optlist_record saved_opt{};
  new66list_record saved_66{};
  std::remove_reference_t<decltype(charity_rec)> saved_charities;
};

TEST_F(BequestDistribution, SaysWhereTheCharitablePartGoes) {
  const struct {
    char letter;
    int home;
    const char* sentence;
  } cases[] = {
      {'k', 0, ""},
      {'s', 0, ""},
      {'q', 0, "Your bequest is distributed to Hope Foundation."},
      {'a', 0, "When the charitable trust ends, its remaining principal passes to Hope Foundation."},
      {'u', 0, "When the charitable trust ends, its remaining principal passes to Hope Foundation."},
      {'g', 0, "When the gift annuity ends, its remaining principal passes to Hope Foundation."},
      {'f', 0, "When the flexible gift annuity ends, its remaining principal passes to Hope Foundation."},
      {'r', 1, "When the life estate ends, your home passes to Hope Foundation."},
      {'r', 0, "When the life estate ends, your farm passes to Hope Foundation."},
      {'p', 0, "When the gift term ends, your share of the fund's principal passes to Hope Foundation."},
      // No term: the gift itself passes.
      {'o', 0, "Your gift passes to Hope Foundation."},
      {'b', 0, "Your gift passes to Hope Foundation."},
  };
  for (const auto& c : cases) {
    optlist->optchar[1] = c.letter;
    new66list->rle_kind[1] = static_cast<std::int16_t>(c.home);
    std::string text = "Before.  ";
    append_bequest_distribution(text, 1);
    EXPECT_EQ(text, std::string("Before.  ") + c.sentence) << c.letter << c.home;
  }
}

}  // namespace
