// The estate pages (without and with the charitable plan) and the Wealth
// Replacement Analysis of the life income projection program, written by the
// pages probe to a plain-text chart file as Save Chart File writes it,
// against golden texts. Every tax, net-to-heirs and account figure checked
// here is read off the page and compared with what the engine left in the
// case records (printed by the probe), to the dollar.
//
// The law is the engine's: the shipped tax table's 2026 basic exclusion of
// $15,000,000, held for later years, and the 40% top rate. By hand for the
// married couple of $20,000,000 and $8,000,000 growing 3% a year, first
// death in 10 years, second 5 years later, 2.5% settlement costs:
//   the simple will leaves everything to the survivor (no tax at the first
//   death) and carries the first spouse's whole unused exclusion, so the
//   survivor's applicable exclusion is 15,000,000 + 15,000,000 = 30,000,000;
//   her taxable estate is 41,773,001.36 (the engine's);
//   tentative tax = 345,800 + 40% x (41,773,001.36 - 1,000,000) = 16,655,000.54
//   credit        = 345,800 + 40% x (30,000,000 - 1,000,000)    = 11,945,800
//   estate tax    = 4,709,200.54, shown as $4,709,201.
// The test computes the same from the 2026 rate schedule for each tax row
// of that page.
// With the plan (the 5% unitrust of the couple's joint property): the
// survivor's interest in the couple's unitrust passes to her under the
// marital deduction (IRC 2056(b)(8)), so the plan adds nothing to the
// taxable estate at the first death; the credit shelter trust takes
// 15,000,000 and uses the whole first exclusion (taxable estate 15,000,000),
// so nothing is left for the survivor: her exclusion is 15,000,000, and on
// her taxable estate of $23,824,961 (the engine's, as the page shows it)
//   estate tax = 40% x (23,824,961 - 15,000,000) = 3,529,984.40,
// shown as $3,529,984 (before, the survivor was given 29,758,292 of
// exclusion and no tax). Below the exclusion (married_below) the trust takes
// 2,614,849 and the survivor's exclusion is 15,000,000 + 15,000,000 -
// 2,614,849 = 27,385,151. The test works the survivor's exclusion and tax
// out of the with-plan page's own taxable estates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pages/page_test_support.h"
#include "support/golden.h"

namespace {
// ---- the case: a 5% unitrust for two lives aged 70 and 67, 4% income and
// 3% appreciation, given in 2026, and the assignments of each test.
std::string case_text(int years, double principal, const std::string& extra, const std::vector<int>& rows) {
  std::ostringstream s;
  s << "totlist.prog_num=2\ntotlist.principal=" << principal
    << "\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\ntotlist.life_dorate=3\n"
       "totlist.giftyear=2026\ntotlist.giftmonth=2\ntotlist.giftday=14\nagelist.gift_date=2/14/2026\n"
       "agelist.num_lives=2\nagelist.ages[0]=70\nagelist.ages[1]=67\noptlist.num_options=1\n"
       "bldlist.yr=2026\nbldlist.count=1\n";
  s << "bldlist.endyr=" << 2026 + years << "\n";
  s << "optlist.optchar[0]=u\noptlist.interest[0]=5\noptlist.isend[0]=1\noptlist.payments[0]=1\n"
       "optlist.num_months[0]=12\nnew60list.basis_ratio[0]=1\n";
  s << "new60list.principal[0]=" << principal << "\nnew60list.cost_basis[0]=" << principal << "\n";
  for (int k = 0; k <= years; ++k)
    s << "bldlist.yield[" << k << "]=0.04\nbldlist.appreciation[" << k << "]=0.03\nbldlist.s_yield[" << k
      << "]=0.03\nbldlist.s_appreciation[" << k << "]=0.04\n";
  s << "totlist.num_charts[2]=" << rows.size() << "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) s << "totlist.chart_format[" << 40 + i << "]=" << rows[i] << "\n";
  s << extra;
  return s.str();
}

// An estate comparison of two estates over `first` and `second` years.
std::string estate_text(int type, double first_estate, double second_estate, int first, int second) {
  std::ostringstream s;
  s << "totlist.estate_flag=1\nbldlist.estate_type=" << type << "\nbldlist.first_estate=" << first_estate
    << "\nbldlist.second_estate=" << second_estate << "\nbldlist.first_years=" << first
    << "\nbldlist.second_years=" << second << "\nbldlist.estate_growth=0.03\nbldlist.probate_cost=0.025\n";
  return s.str();
}

// ---- what the probe printed

struct probe_values {
  std::map<std::string, double> global;
  std::vector<std::map<std::string, double>> options;
  double at(const std::string& name) const {
    auto it = global.find(name);
    return it == global.end() ? 0 : it->second;
  }
  double of(int option, const std::string& name) const {
    auto it = options.at(static_cast<std::size_t>(option)).find(name);
    return it == options[static_cast<std::size_t>(option)].end() ? 0 : it->second;
  }
};

probe_values parse_probe(const std::string& text) {
  probe_values v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    if (name == "option") {
      v.options.emplace_back();
      continue;
    }
    const double value = std::atof(line.c_str() + eq + 1);
    if (v.options.empty())
      v.global[name] = value;
    else
      v.options.back()[name] = value;
  }
  return v;
}

// The case's pages written by the probe; the probe's output.
std::string write_chart(const std::string& name, const std::string& text, const std::string& chart) {
  const std::string base = ::testing::TempDir() + "estate_" + name;
  const std::string case_path = base + ".case", log = base + ".log";
  std::ofstream(case_path) << text;
  return run_probe_on(VLM_PAGES_PROBE, case_path, chart, log);
}

// ---- the figures of the pages

std::vector<std::string> split_pages(const std::string& chart) {
  std::vector<std::string> pages;
  std::string page;
  for (char ch : chart) {
    if (ch == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += ch;
    }
  }
  if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
  return pages;
}

// The pages whose title line is `title` (a page of another row can name it
// only in a longer title).
std::string pages_titled(const std::vector<std::string>& pages, const std::string& title, int* count = nullptr) {
  std::string all;
  int n = 0;
  for (const std::string& page : pages) {
    std::istringstream in(page);
    bool match = false;
    for (std::string line; std::getline(in, line);) {
      const auto first = line.find_first_not_of(' ');
      const auto last = line.find_last_not_of(' ');
      if (first != std::string::npos && line.substr(first, last - first + 1).rfind(title, 0) == 0 &&
          (line.substr(first, last - first + 1) == title ||
           line.substr(first, last - first + 1).compare(title.size(), 2, " I") == 0)) {
        match = true;
        break;
      }
    }
    if (!match) continue;
    all += page + "\n";
    ++n;
  }
  if (count != nullptr) *count = n;
  return all;
}

// The numbers of every line that is the label followed by amounts, in order.
std::vector<std::vector<double>> rows_of(const std::string& text, const std::string& label) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, label.size(), label) != 0) continue;
    const std::string rest = line.substr(first + label.size());
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string::npos || start == 0 ||
        !(rest[start] == '$' || rest[start] == '-' || (rest[start] >= '0' && rest[start] <= '9')))
      continue;
    std::vector<double> numbers;
    std::istringstream words(rest);
    for (std::string w; words >> w;) {
      std::string digits;
      bool minus = false;
      for (char ch : w) {
        if (ch == '-') minus = true;
        if ((ch >= '0' && ch <= '9') || ch == '.') digits += ch;
      }
      if (!digits.empty()) numbers.push_back((minus ? -1 : 1) * std::atof(digits.c_str()));
    }
    rows.push_back(numbers);
  }
  return rows;
}

// A figure of the page against the engine's (whole dollars on the page).
void expect_dollars(double page, double engine, const std::string& what) { EXPECT_NEAR(page, engine, 0.51) << what; }

double discounted(double amount, double rate, int years) { return amount / std::pow(1 + rate, years); }

// The 2026 unified rate schedule: the tentative tax on an amount.
double tentative_tax(double amount) {
  // clang-format off
  static const double rows[][3] = {{0, 0, 0.18},          {10000, 1800, 0.20},     {20000, 3800, 0.22},
                                   {40000, 8200, 0.24},   {60000, 13000, 0.26},    {80000, 18200, 0.28},
                                   {100000, 23800, 0.30}, {150000, 38800, 0.32},   {250000, 70800, 0.34},
                                   {500000, 155800, 0.37}, {750000, 248300, 0.39}, {1000000, 345800, 0.40}};
  // clang-format on
  int k = 0;
  while (k < 11 && amount >= rows[k + 1][0]) ++k;
  return rows[k][1] + rows[k][2] * (amount - rows[k][0]);
}
// The tax on a taxable estate less the credit of the applicable exclusion.
double estate_tax_by_hand(double taxable, double exclusion) {
  return std::max(0.0, tentative_tax(taxable) - tentative_tax(exclusion));
}

// ---- the estate comparison

struct EstateCase {
  const char* name;
  int type;
  double first_estate, second_estate;
  double pv_rate;
  std::string extra;
};
void PrintTo(const EstateCase& c, std::ostream* os) { *os << c.name; }

class EstatePages : public ::testing::TestWithParam<EstateCase> {};

// Both pages of the case against their golden text; the taxes and the totals
// to the family on both pages against the engine's estate results, each
// death's figures discounted over the years to it; the with-plan page
// drawn on as many pages as its count says, its notes on the last.
TEST_P(EstatePages, ShowTheEnginesEstatesAtEachDeath) {
  const EstateCase& c = GetParam();
  const std::string name = c.name;
  const std::string chart = ::testing::TempDir() + "estate_" + name + ".txt";
  std::ostringstream extra;
  extra << estate_text(c.type, c.first_estate, c.second_estate, 10, 5) << "bldlist.pv_rate=" << c.pv_rate << "\n"
        << c.extra;
  const std::string probe = write_chart(name, case_text(20, 1000000, extra.str(), {19, 20}), chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string text = read_text(chart);
  expect_golden("estate_" + name + ".txt", text);

  const probe_values v = parse_probe(probe);
  ASSERT_EQ(v.options.size(), 1u);
  const std::vector<std::string> pages = split_pages(text);
  int without_pages = 0, with_pages = 0;
  const std::string without = pages_titled(pages, "Estate without Charitable Plan", &without_pages);
  const std::string with = pages_titled(pages, "Estate with Charitable Plan", &with_pages);
  EXPECT_EQ(without_pages, 1);
  const auto e = [&](int k) { return v.at("estate_figures[" + std::to_string(k) + "]"); };
  const auto fd = [&](int n) { return v.of(0, "plan_estate[" + std::to_string(n) + "]"); };
  const double r = c.pv_rate;
  const auto first = [&](double x) { return discounted(x, r, 10); };
  const auto second = [&](double x) { return discounted(x, r, 15); };

  // Without the plan: the will's and the trust's taxes and totals.
  const auto taxes = rows_of(without, "Federal Estate Tax");
  const auto family = rows_of(without, c.type == 2 ? "Total to Nephews" : "Total to Family");
  if (c.type == 1) {
    ASSERT_EQ(taxes.size(), 1u);
    expect_dollars(taxes[0].at(0), first(e(3)), "tax at the death");
    ASSERT_EQ(family.size(), 1u);
    expect_dollars(family[0].at(0), first(e(4)), "total to family");
  } else {
    ASSERT_EQ(taxes.size(), 2u);
    expect_dollars(taxes[0].at(0), first(e(3)), "will: tax at the first death");
    expect_dollars(taxes[0].at(1), first(e(3)), "trust: tax at the first death");
    expect_dollars(taxes[1].at(0), second(e(7)), "will: tax at the second death");
    expect_dollars(taxes[1].at(1), second(e(13)), "trust: tax at the second death");
    const auto totals = rows_of(without, c.type == 2 ? "Total to Nephews" : "Total to Family");
    ASSERT_EQ(totals.size(), 1u);
    expect_dollars(totals[0].at(0), second(e(4)), "will: total to family");
    expect_dollars(totals[0].at(1), second(e(14)), "trust: total to family");
    const auto increase = rows_of(without, "Increased Benefit vs. Simple Will");
    ASSERT_EQ(increase.size(), 1u);
    expect_dollars(increase[0].at(0), totals[0][1] - totals[0][0], "the two plans' difference on the page");
    expect_dollars(increase[0].at(0), second(e(14)) - second(e(4)), "the engine's difference");
  }
  // The exclusions without the plan: the engine's at each death.
  auto exclusions = rows_of(without, "Applicable Exclusion");
  for (const auto& row : rows_of(without, "Exclusion with Portability Election")) exclusions.push_back(row);
  ASSERT_EQ(exclusions.size(), c.type == 1 ? 1u : 2u);
  expect_dollars(exclusions[0].at(0), first(v.at("no_plan_exclusion[0]")), "exclusion at the first death");
  if (c.type != 1) expect_dollars(exclusions[1].at(0), second(v.at("no_plan_exclusion[1]")), "will's second exclusion");

  // With the plan.
  const auto plan_taxes = rows_of(with, "Federal Estate Tax");
  const auto plan_family = rows_of(with, c.type == 2 ? "Total to Nephews" : "Total to Family");
  ASSERT_EQ(plan_taxes.size(), c.type == 1 ? 1u : 2u);
  expect_dollars(plan_taxes[0].at(0), first(fd(10)), "with the plan: tax at the first death");
  if (c.type != 1) expect_dollars(plan_taxes[1].at(0), second(fd(22)), "with the plan: tax at the second death");
  // A married couple's credit shelter trust is part of the taxable estate
  // at the first death: the survivor gets only the exclusion it left.
  if (c.type == 0 && r == 0) {
    const auto plan_taxable = rows_of(with, "Taxable Estate");
    const auto plan_exclusion = rows_of(with, "Applicable Exclusion");
    ASSERT_EQ(plan_taxable.size(), 2u);
    ASSERT_EQ(plan_exclusion.size(), 2u);
    const double survivors = 15000000 + std::max(0.0, 15000000 - plan_taxable[0].at(0));
    EXPECT_NEAR(plan_exclusion[1].at(0), survivors, 1.01) << "with the plan: the survivor's exclusion";
    EXPECT_NEAR(plan_taxes[1].at(0), estate_tax_by_hand(plan_taxable[1].at(0), survivors), 1.01)
        << "with the plan: tax at the second death";
  }
  ASSERT_EQ(plan_family.size(), 1u);
  const double plan_total = c.type == 1 ? first(fd(23)) : second(fd(23));
  expect_dollars(plan_family[0].at(0), plan_total, "with the plan: total to the heirs");
  // The estates' difference: with the plan less the trust plan without it.
  if (c.type != 1) {
    const auto totals = rows_of(without, c.type == 2 ? "Total to Nephews" : "Total to Family");
    EXPECT_NEAR(plan_family[0][0] - totals[0].at(1), second(fd(23)) - second(e(14)), 1.01);
  }
  // The totals to the heirs are at the deaths and leave out the payments the
  // donors spend (here all the after-tax payments, or with insurance what
  // the premiums leave): the row under the total says how much, to the last
  // death in present value; the assumptions say the plan's projection runs
  // past the deaths.
  const int last = c.type == 1 ? 10 : 15;
  const std::string spent_slot = c.type == 1 ? "yr_spent[" : "yr_after_tax[";
  double spent = 0;
  for (int k = 0; k <= last; ++k) spent += discounted(v.of(0, spent_slot + std::to_string(k) + "]"), r, k);
  const auto not_in_total = rows_of(with, "Payments Not in Total");
  ASSERT_EQ(not_in_total.size(), 1u);
  expect_dollars(not_in_total[0].at(0), spent, "payments left out of the total");
  EXPECT_NE(with.find(std::string("Projection begins in 2026 and runs through 2046; estate figures are at the death") +
                      (c.type == 1 ? "." : "s.")),
            std::string::npos);
  EXPECT_EQ(without.find("estate figures are at"), std::string::npos);
  if (c.type == 2) EXPECT_EQ(without.find("Total to Sister"), std::string::npos);

  const auto charitable = rows_of(with, "Charitable Deduction");
  ASSERT_FALSE(charitable.empty());
  expect_dollars(charitable[0].at(0), v.of(0, "totals[7]"), "charitable deduction of the gift");

  // Pages: each page the count begins is drawn with its heading and rows,
  // the notes on the last one only.
  int drawn = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (pages_titled({pages[p]}, "Estate with Charitable Plan").empty()) continue;
    ++drawn;
    EXPECT_NE(pages[p].find('$'), std::string::npos) << "page " << drawn << " has no rows";
    const bool notes = pages[p].find("Column 1:") != std::string::npos;
    EXPECT_EQ(notes, drawn == with_pages) << "page " << drawn << " of " << with_pages;
    if (drawn > 1) {
      EXPECT_NE(pages[p].find("Page " + std::to_string(drawn)), std::string::npos);
    }
  }
  // No page the count began is left without the row's heading.
  EXPECT_EQ(static_cast<int>(pages.size()), without_pages + with_pages);
}

INSTANTIATE_TEST_SUITE_P(Families, EstatePages,
                         ::testing::Values(
                             // Above the exclusion: the will carries the whole unused exclusion to
                             // the survivor, the trust plan carries none (its shelter trust used it).
                             EstateCase{"married_above", 0, 20000000, 8000000, 0, ""},
                             // Below it, the first spouse's own property given, tax savings reinvested.
                             EstateCase{"married_below", 0, 3000000, 2000000, 0,
                                        "bldlist.source_type=1\nbldlist.reinvest_flag=2\n"},
                             // A single donor and her sister, whose heirs are nephews; present values
                             // at 4%; the sister brings an unused exclusion of $2,000,000.
                             EstateCase{"single", 2, 18000000, 4000000, 0.04,
                                        "bldlist.first_relative=Sister\nbldlist.second_relative=Nephews\n"
                                        "new64list.dsue_second=2000000\n"},
                             // A survivor with her late husband's unused exclusion and a life
                             // insurance policy bought with the payments.
                             EstateCase{"survivor", 1, 16000000, 3000000, 0,
                                        "new64list.dsue=3000000\nbldlist.insure_flag[0]=1\nbldlist.any_insure=1\n"
                                        "bldlist.insure_type[0]=0\nbldlist.death_benefit[0]=400000\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// IRC 2010(c)(3) (as amended in 2025): $15,000,000 for 2026, indexed for
// inflation after 2026; the shipped table ends with its 2026 row. A first
// death in 2026 takes the law's amount, a second in 2031 the 2026 amount
// unindexed: each page states each death's exclusion by its own name, and
// never the 2026 amount as the basic exclusion of a later year.
TEST(EstatePagesExclusion, EachDeathNamesItsOwnExclusion) {
  const std::string chart = ::testing::TempDir() + "estate_exclusion_split.txt";
  const std::string probe =
      write_chart("exclusion_split", case_text(20, 1000000, estate_text(0, 20000000, 8000000, 0, 5), {19, 20}), chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::vector<std::string> pages = split_pages(read_text(chart));
  for (const char* title : {"Estate without Charitable Plan", "Estate with Charitable Plan"}) {
    const std::string page = pages_titled(pages, title);
    EXPECT_NE(page.find("Basic exclusion is $15,000,000 for 1st spouse."), std::string::npos) << page;
    EXPECT_NE(page.find("Unindexed 2026 exclusion is $15,000,000 for 2nd spouse."), std::string::npos) << page;
    EXPECT_EQ(page.find("exclusion is $15,000,000 for 1st spouse and"), std::string::npos) << page;
  }
}

// The married couple's taxes on the estate-without-plan page, by hand from
// the 2026 rate schedule (see the head of this file).
TEST(EstatePagesByHand, MarriedTaxesFollowTheRateScheduleLessTheCredit) {
  const std::string chart = ::testing::TempDir() + "estate_by_hand.txt";
  const std::string probe =
      write_chart("by_hand", case_text(20, 1000000, estate_text(0, 20000000, 8000000, 10, 5), {19}), chart);
  const std::string page = read_text(chart);
  const auto taxable = rows_of(page, "Taxable Estate");
  auto exclusion = rows_of(page, "Applicable Exclusion");
  // The survivor's row names the portability election it assumes.
  for (const auto& row : rows_of(page, "Exclusion with Portability Election")) exclusion.push_back(row);
  const auto tax = rows_of(page, "Federal Estate Tax");
  ASSERT_EQ(taxable.size(), 2u);
  ASSERT_EQ(tax.size(), 2u);
  ASSERT_EQ(exclusion.size(), 2u);
  EXPECT_EQ(exclusion[1].at(0), 30000000);  // the survivor's own and her husband's unused exclusion
  EXPECT_EQ(exclusion[1].at(1), 15000000);  // the shelter trust used his
  EXPECT_EQ(tax[1].at(0), 4709201);
  for (int death = 0; death < 2; ++death)
    for (int plan = 0; plan < 2; ++plan)
      EXPECT_NEAR(tax[death].at(plan), estate_tax_by_hand(taxable[death].at(plan), exclusion[death].at(plan)), 1.01)
          << "death " << death << ", plan " << plan;
}

// Saved as RTF, both estate pages and the wealth replacement tables read in
// an independent reader with every amount of the plain-text chart file.
TEST(EstatePagesRtf, ReadWithTheSameFigures) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const std::string text_chart = ::testing::TempDir() + "estate_rtf.txt";
  const std::string rtf_chart = ::testing::TempDir() + "estate_rtf.rtf";
  const std::string input =
      case_text(10, 100000, estate_text(0, 20000000, 8000000, 10, 5) + "bldlist.reinvest_flag=4\n", {19, 20, 25});
  ASSERT_NE(write_chart("rtf_text", input, text_chart).find("chart_written=1"), std::string::npos);
  ASSERT_NE(write_chart("rtf", input, rtf_chart).find("chart_written=1"), std::string::npos);
  const std::string read_back = ::testing::TempDir() + "estate_rtf.read";
  ASSERT_EQ(std::system(("unrtf --text '" + rtf_chart + "' > '" + read_back + "' 2>/dev/null").c_str()), 0);
  const std::string rtf = read_text(read_back), text = read_text(text_chart);
  // Every amount with a dollar sign in the text chart is in the RTF text.
  int amounts = 0;
  for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ',')) ++end;
    if (end == at + 1) continue;
    const std::string amount = text.substr(at, end - at);
    EXPECT_NE(rtf.find(amount), std::string::npos) << amount << " not in the RTF";
    ++amounts;
  }
  EXPECT_GT(amounts, 60);
  for (const char* label : {"Increased Benefit vs. Simple Will", "At death of survivor in 2041:", "Total to Family",
                            "Reinvestment of Donor Tax Savings", "TOT"})
    EXPECT_NE(rtf.find(label), std::string::npos) << label;
}

// ---- the testamentary plan

struct TestamentaryCase {
  const char* name;
  std::string extra;
};
void PrintTo(const TestamentaryCase& c, std::ostream* os) { *os << c.name; }
class TestamentaryPages : public ::testing::TestWithParam<TestamentaryCase> {};

// A bequest of $1,000,000 from an estate of $25,000,000: the taxes with and
// without the plan are the engine's testamentary comparison.
TEST_P(TestamentaryPages, ShowTheEnginesBequestTaxes) {
  const TestamentaryCase& c = GetParam();
  const std::string name = c.name;
  const std::string chart = ::testing::TempDir() + "estate_" + name + ".txt";
  const std::string probe =
      write_chart(name, case_text(20, 1000000, "bldlist.first_estate=25000000\n" + c.extra, {19, 20}), chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string text = read_text(chart);
  expect_golden("estate_" + name + ".txt", text);
  const probe_values v = parse_probe(probe);
  const auto d = [&](int k) { return v.at("estate_plan[" + std::to_string(k) + "]"); };
  const std::vector<std::string> pages = split_pages(text);
  const std::string without = pages_titled(pages, "Estate without Charitable Plan");
  const std::string with = pages_titled(pages, "Estate with Charitable Plan");
  // clang-format off
  const struct {
    const char* label;
    int without, with;  // fields of the comparison; -1: not on that page
  } rows[] = {{"Total Estate", 78, 39},       {"Taxable Estate", 80, 45},        {"Total Federal Estate Tax", 81, 48},
              {"Tax on Estate w/o Prin.", 82, 51}, {"Estate Tax on Principal", 65, 6}, {"Total Taxes on Principal", 68, 15},
              {"Total Taxes on Estate", 84, 57}, {"Net Estate", 73, 60},            {"Net Remaining Estate", 70, 21}};
  // clang-format on
  for (const auto& row : rows) {
    const auto a = rows_of(without, row.label), b = rows_of(with, row.label);
    ASSERT_FALSE(a.empty()) << row.label;
    ASSERT_FALSE(b.empty()) << row.label;
    expect_dollars(a[0].at(0), d(row.without), std::string("without the plan: ") + row.label);
    expect_dollars(b[0].at(0), d(row.with), std::string("with the plan: ") + row.label);
  }
  const bool income_rows = text.find("Income Taxable Amount") != std::string::npos;
  EXPECT_EQ(income_rows, c.extra.find("plan_type=4") != std::string::npos);
  if (income_rows) {
    expect_dollars(rows_of(without, "Income Tax")[0].at(0), d(67), "income tax without the plan");
    expect_dollars(rows_of(with, "Income Tax")[0].at(0), d(12), "income tax with the plan");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bequests, TestamentaryPages,
    ::testing::Values(TestamentaryCase{"testamentary_gst", "bldlist.plan_type=2\nnewlist.gst_flag=1\n"
                                                           "newlist.gst_exemption=2000000\n"},
                      TestamentaryCase{"testamentary_ird", "bldlist.plan_type=4\nnewlist.retirement_plan=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the wealth replacement analysis

// Each table's year rows summed by the column their figures end in, beside
// its total row's figures: {total, sum of the rows} by that column. A column
// with no year figure (a balance shown once) is left out.
struct footed_column {
  double total = 0, rows = 0;
  bool any_row = false;
};
std::vector<std::map<std::size_t, footed_column>> table_footings(const std::string& text) {
  std::vector<std::map<std::size_t, footed_column>> tables(1);
  const auto figures = [](const std::string& line, std::size_t from) {
    std::map<std::size_t, double> at;  // by the column after the figure's last digit
    for (std::size_t i = from; i < line.size();) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      const std::size_t end = std::min(line.find(' ', i), line.size());
      std::string digits;
      const bool minus = line[i] == '-';
      for (std::size_t k = i; k < end; ++k)
        if (std::isdigit(static_cast<unsigned char>(line[k]))) digits += line[k];
      if (!digits.empty()) at[end] = (minus ? -1 : 1) * std::atof(digits.c_str());
      i = end;
    }
    return at;
  };
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string head = line.substr(first, line.find(' ', first) - first);
    if (head == "TOT") {
      for (const auto& [column, value] : figures(line, first + 3)) tables.back()[column].total = value;
      tables.emplace_back();
    } else if (head.size() == 4 && std::all_of(head.begin(), head.end(), ::isdigit)) {
      for (const auto& [column, value] : figures(line, first + 4)) {
        tables.back()[column].rows += value;
        tables.back()[column].any_row = true;
      }
    }
  }
  tables.pop_back();
  return tables;
}

struct ReplacementCase {
  const char* name;
  std::string extra;
};
void PrintTo(const ReplacementCase& c, std::ostream* os) { *os << c.name; }
class ReplacementPages : public ::testing::TestWithParam<ReplacementCase> {};

// The TOT row of each table is the engine's yearly figures summed (the
// account: its last balance) and the PV row their present values.
TEST_P(ReplacementPages, TotalsAreTheEnginesYearlyFigures) {
  const ReplacementCase& c = GetParam();
  const std::string name = c.name;
  const std::string chart = ::testing::TempDir() + "estate_" + name + ".txt";
  const int n = 10;
  const double r = 0.05;
  const std::string probe = write_chart(name, case_text(n, 100000, "bldlist.pv_rate=0.05\n" + c.extra, {25}), chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string text = read_text(chart);
  expect_golden("wealth_" + name + ".txt", text);
  const probe_values v = parse_probe(probe);
  const auto sum = [&](const std::string& slot) {
    double s = 0;
    for (int k = 0; k <= n; ++k) s += v.of(0, slot + "[" + std::to_string(k) + "]");
    return s;
  };
  const auto pv = [&](const std::string& slot) {
    double s = 0;
    for (int k = 0; k <= n; ++k) s += discounted(v.of(0, slot + "[" + std::to_string(k) + "]"), r, k);
    return s;
  };
  const auto last = [&](const std::string& slot) { return v.of(0, slot + "[" + std::to_string(n) + "]"); };
  const auto tot = rows_of(text, "TOT"), pvs = rows_of(text, "PV");
  // A year prints one figure in every table, and the figures a reader adds
  // up give the total row: the summed columns foot (the accounts' balances
  // are shown, not summed).
  for (const auto& table : table_footings(text)) {
    int footed = 0;
    for (const auto& [column, f] : table) {
      if (!f.any_row || f.total == f.rows) {
        footed += f.any_row ? 1 : 0;
        continue;
      }
      EXPECT_TRUE(&f == &std::prev(table.end())->second)
          << "column ending at " << column << ": total " << f.total << ", rows " << f.rows;
    }
    EXPECT_GE(footed, 3);
  }
  if (c.extra.find("reinvest_flag=4") != std::string::npos) {
    // Wealth Replacement Analysis I, the beneficiary's account: after-tax
    // payments, appreciation, income, gain, fees, tax, net increase, account;
    // Wealth Replacement Analysis II the donor's.
    ASSERT_EQ(tot.size(), 2u);
    const char* ben[] = {"yr_after_tax",     "yr_inc_acct_apprec", "yr_inc_acct_income", "yr_inc_acct_gain",
                         "yr_inc_acct_fees", "yr_inc_acct_tax",    "yr_inc_acct_change"};
    for (int k = 0; k < 7; ++k) expect_dollars(tot[0].at(k), sum(ben[k]), ben[k]);
    expect_dollars(tot[0].at(7), last("yr_inc_acct_value"), "beneficiary account");
    const char* donor[] = {"yr_tax_acct_apprec", "yr_tax_acct_income", "yr_tax_acct_gain",
                           "yr_tax_acct_fees",   "yr_tax_acct_tax",    "yr_tax_acct_change"};
    for (int k = 0; k < 6; ++k) expect_dollars(tot[1].at(k), sum(donor[k]), donor[k]);
    expect_dollars(tot[1].at(6), last("yr_tax_acct_value"), "donor account");
    // Before the fourth year of each account a rate line with the new growth
    // alone (no sale, no settlement: no balance), right under "Apprec.".
    std::istringstream lines(text);
    int rate_lines = 0;
    std::size_t apprec = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Apprec.") != std::string::npos) apprec = line.find("Apprec.");
      const auto first = line.find_first_not_of(' ');
      if (first == std::string::npos || line.compare(first, 4, "(6%)") != 0) continue;
      ++rate_lines;
      EXPECT_EQ(line.find_last_not_of(' '), first + 3) << line;
      EXPECT_LE(first, apprec + 7) << line;
      EXPECT_GE(first + 4, apprec) << line;
    }
    EXPECT_EQ(rate_lines, 2);
    ASSERT_EQ(pvs.size(), 2u);
    expect_dollars(pvs[0].at(0), pv("yr_after_tax"), "present value of the payments");
    expect_dollars(pvs[0].back(), discounted(last("yr_inc_acct_value"), r, n), "account discounted");
    EXPECT_NE(text.find("Wealth Replacement Analysis I "), std::string::npos);
    EXPECT_NE(text.find("Wealth Replacement Analysis II"), std::string::npos);
  } else {
    // Premiums from the payments: payments, premium, income to spend (the
    // year-0 premium shown negated under income to spend).
    ASSERT_EQ(tot.size(), 1u);
    expect_dollars(tot[0].at(0), sum("yr_after_tax"), "payments");
    expect_dollars(tot[0].at(1), sum("yr_premiums"), "premiums");
    expect_dollars(tot[0].at(2), sum("yr_spent") - v.of(0, "yr_premiums[0]"), "income to spend");
    expect_dollars(tot[0].at(0) - tot[0].at(1), tot[0].at(2), "payments less premiums are spent");
    ASSERT_EQ(pvs.size(), 1u);
    expect_dollars(pvs[0].at(1), pv("yr_premiums"), "present value of the premiums");
    // The Summary of Benefits spends as much: the premium paid at the gift
    // comes out of the income to spend there too (present values at 5%).
    const std::string summary = ::testing::TempDir() + "summary_" + name + ".txt";
    const std::string summary_probe =
        write_chart(name + "_summary", case_text(n, 100000, "bldlist.pv_rate=0.05\n" + c.extra, {18}), summary);
    ASSERT_NE(summary_probe.find("chart_written=1"), std::string::npos) << summary_probe;
    const auto spend = rows_of(read_text(summary), "Total Income to Spend");
    ASSERT_FALSE(spend.empty()) << read_text(summary);
    expect_dollars(spend[0].at(0), pvs[0].at(2), "income to spend on the Summary of Benefits");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, ReplacementPages,
    ::testing::Values(ReplacementCase{"savings_accounts",
                                      // fees, and the accounts' growth rising from 4% to 6% in the fourth year
                                      "bldlist.reinvest_flag=4\nbldlist.s_princ_fees=0.01\n"
                                      "bldlist.s_appreciation[4]=0.06\nbldlist.s_appreciation[5]=0.06\n"
                                      "bldlist.s_appreciation[6]=0.06\nbldlist.s_appreciation[7]=0.06\n"
                                      "bldlist.s_appreciation[8]=0.06\nbldlist.s_appreciation[9]=0.06\n"
                                      "bldlist.s_appreciation[10]=0.06\n"},
                      ReplacementCase{"insurance_premiums",
                                      "bldlist.insure_flag[0]=1\nbldlist.any_insure=1\nbldlist.insure_type[0]=0\n"
                                      "bldlist.death_benefit[0]=250000\n"
                                      "bldlist.insure[0]=3000\nbldlist.insure[1]=3000\nbldlist.insure[2]=3000\n"
                                      "bldlist.insure[3]=3000\nbldlist.insure[4]=3000\nbldlist.insure[5]=3000\n"
                                      "bldlist.insure[6]=3000\nbldlist.insure[7]=3000\nbldlist.insure[8]=3000\n"
                                      "bldlist.insure[9]=3000\nbldlist.insure[10]=3000\n"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

// ---- labels and selections, with the figures left at zero (no calculation)

#include "calc/result_records.h"
#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/estate/estate_pages.h"

namespace {
class EstateLabels : public PageFixture {
 protected:
  void SetUp() override {
    set_up_pages("estate_labels_");
    alloc_result_records();
    register_estate_pages();
    config_42->charts_portrait = 1;
    set_case_defaults(2);
    totlist->prog_num = 2;
    bldlist->yr = 2026;
    bldlist->endyr = 2036;
    bldlist->pv_rate = 0;
    optlist->num_options = 1;
    optlist->optchar[0] = 'u';
    optlist->interest[0] = 5;
    optlist->short_name1[0] = "Charitable";
    optlist->short_name2[0] = "Unitrust";
  }
  std::string save(std::int16_t id) {
    totlist->num_charts[2] = 1;
    totlist->chart_format[2][0] = id;
    return write_chart_file();
  }
};

// Numbered years: the death lines count the years, "year" without the s
// for one; the single person's heirs are named in the labels. On both pages
// the total is the one passing at the relative's death to the relative's
// own heirs (the second name), never to the relative.
TEST_F(EstateLabels, NumberedYearsAndTheHeirsNames) {
  config_header->calendar_years = 0;
  totlist->estate_flag = 1;
  bldlist->estate_type = 2;
  bldlist->first_years = 1;
  bldlist->second_years = 5;
  std::snprintf(bldlist->first_relative, sizeof bldlist->first_relative, "Brother");
  std::snprintf(bldlist->second_relative, sizeof bldlist->second_relative, "Cousins");
  const std::string without = save(19);
  for (const char* text : {"At death of donor in 1 year:", "At death of Brother in 6 years:", "Brother's Assets",
                           "Net Estate to Brother", "Brother's Total Assets", "Brother's Estate", "Total to Cousins"})
    EXPECT_NE(without.find(text), std::string::npos) << text;
  EXPECT_EQ(without.find("Total to Brother"), std::string::npos);
  const std::string with = save(20);
  for (const char* text : {"At death of donor in 1 year:", "At death of Brother in 6 years:", "Brother's Total Assets",
                           "Total to Cousins"})
    EXPECT_NE(with.find(text), std::string::npos) << text;
}

// A kept-intact option: every non-charitable row appears; with reinvested
// income the savings rows too.
TEST_F(EstateLabels, KeptIntactOptionShowsTheNonCharitableRows) {
  config_header->calendar_years = 1;
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  bldlist->first_years = 12;
  bldlist->second_years = 3;
  bldlist->reinvest_flag = 1;
  optlist->optchar[0] = 'k';
  const std::string with = save(20);
  EXPECT_NE(with.find("At first death in 2038:"), std::string::npos);
  std::size_t plans = 0, savings = 0;
  for (std::size_t at = with.find("Non-Charitable Plan  "); at != std::string::npos;
       at = with.find("Non-Charitable Plan  ", at + 1))
    ++plans;
  for (std::size_t at = with.find("Savings Account  "); at != std::string::npos;
       at = with.find("Savings Account  ", at + 1))
    ++savings;
  // The decedent's estate, the marital trust and the survivor's assets at the
  // first death; the marital trust and the survivor's estate at hers.
  EXPECT_EQ(plans, 5u);
  EXPECT_EQ(savings, 5u);
}

// Without an estate comparison only the testamentary plans have estate
// pages.
TEST_F(EstateLabels, OtherPlansHaveNoEstatePages) {
  totlist->estate_flag = 0;
  for (std::int16_t plan : {0, 1, 3}) {
    bldlist->plan_type = plan;
    EXPECT_EQ(page_check_pages(19), 0) << plan;
    EXPECT_EQ(ls_page_count(20), 0) << plan;
  }
  bldlist->plan_type = 2;
  EXPECT_EQ(ls_page_count(20), 1);
}
}  // namespace
