// The stock valuation and gift annuity termination calculators apart from
// their windows: the worked examples by hand, Apply's writes into a case and
// its notes, and the termination deduction of a hand-worked schedule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_hooks.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config_fixture.h"
#include "support/fake_backend.h"
#include "tools/stock_tool.h"
#include "tools/termination_tool.h"
#include "tools/tool_math.h"

namespace {

TEST(StockValuation, ValueAndHoldingPeriodByHand) {
  // Mean of high and low: (51 + 49) / 2 = 50 a share, x 100 = 5,000.00;
  // a fund's close of 25.50 x 200 = 5,100.00.
  EXPECT_DOUBLE_EQ(stock_holding_value(STOCK_MEAN_PRICE, 100, 51, 49, 0), 5000.00);
  EXPECT_DOUBLE_EQ(stock_holding_value(STOCK_CLOSING_PRICE, 200, 0, 0, 25.50), 5100.00);
  // To cents: 7 shares at a mean of 12.3456 = 86.4192 -> 86.42.
  EXPECT_DOUBLE_EQ(stock_holding_value(STOCK_MEAN_PRICE, 7, 12.3457, 12.3455, 0), 86.42);

  // clang-format off
  struct Case {
    int gy, gm, gd, ay, am, ad;
    bool long_term;
  } cases[] = {
      {2024, 3, 15, 2023, 3, 15, false},  // the first anniversary is still "1 year or less"
      {2024, 3, 16, 2023, 3, 15, true},
      {2024, 3, 14, 2023, 3, 15, false},
      {2024, 2, 1, 2023, 3, 15, false},   // next year, earlier month
      {2024, 4, 1, 2023, 3, 31, true},    // next year, later month
      {2025, 1, 1, 2023, 12, 31, true},   // two calendar years on
      {2024, 12, 31, 2024, 1, 1, false},  // same year
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(held_long_term(c.gy, c.gm, c.gd, c.ay, c.am, c.ad), c.long_term)
        << c.am << "/" << c.ad << "/" << c.ay << " given " << c.gm << "/" << c.gd << "/" << c.gy;
}

TEST(StockValuation, LossOfOnePartIsNettedAgainstTheGainOfTheOther) {
  struct Case {
    stock_split in;
    double cash;
    stock_split out;
  } cases[] = {
      // Short-term loss 1,000 raises the long-term basis 4,000 -> 5,000.
      {{10000, 4000, 2000, 3000}, 0, {10000, 5000, 2000, 2000, true, false}},
      // Long-term loss 3,000 raises the short-term basis 6,000 -> 9,000.
      {{5000, 8000, 10000, 6000}, 0, {5000, 5000, 10000, 9000, false, true}},
      // Cash and a gain without a loss: nothing moves.
      {{3000, 1000, 2000, 500}, 5000, {3000, 1000, 2000, 500, false, false}},
      // Whole gift at a loss: no netting at all.
      {{1000, 500, 2000, 4000}, 0, {1000, 500, 2000, 4000, false, false}},
  };
  for (const auto& c : cases) {
    stock_split s = c.in;
    net_stock_losses(s, c.in.long_value + c.in.short_value + c.cash, c.in.long_basis + c.in.short_basis + c.cash);
    EXPECT_DOUBLE_EQ(s.long_basis, c.out.long_basis) << c.in.long_value;
    EXPECT_DOUBLE_EQ(s.short_basis, c.out.short_basis) << c.in.long_value;
    EXPECT_EQ(s.short_loss_netted, c.out.short_loss_netted) << c.in.long_value;
    EXPECT_EQ(s.long_loss_netted, c.out.long_loss_netted) << c.in.long_value;
  }
}

class StockApply : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    fake.pinned_today = {2024, 6, 14};
    set_configuration(builtin_configuration());
    install_calc_hooks();
    alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    totlist->giftyear = 2024;
    totlist->giftmonth = 6;
    totlist->giftday = 1;
    reset_stock_valuation(false);
  }
  void add_stock(int k, const char* name, const char* acquired, double shares, double high, double low, double basis) {
    stock_entry& s = stock_tool.stock[k];
    std::snprintf(s.name, sizeof s.name, "%s", name);
    std::snprintf(s.acquired, sizeof s.acquired, "%s", acquired);
    s.shares = shares;
    s.high = high;
    s.low = low;
    s.basis = basis;
  }
  std::vector<std::string> answer(int n) {
    std::vector<std::string> lines;
    for (char** p = narrlist->text_add[n]; p != nullptr && *p != nullptr; ++p) lines.emplace_back(*p);
    return lines;
  }
  std::string messages() {
    std::string all;
    for (const auto& w : fake.windows)
      for (const auto& line : w.lines) all += line + " ";
    for (const auto& b : fake.boxes) all += b.text + " ";
    // The message window wraps its lines: compare words.
    std::string words;
    for (char c : all)
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    return words;
  }
};

TEST_F(StockApply, DateOfGiftComesFromTheCaseAndAGiftOnASaturdayIsValuedThatDay) {
  EXPECT_STREQ(stock_tool.gift_date, "6/1/2024");
  // 6/1/2024 is a Saturday: the prices typed are those the user gives for
  // that date; the tool does not move the date. Mean (42.10 + 41.70) / 2 =
  // 41.90 x 250 shares = 10,475.00, bought 5/31/2023: held more than a year.
  add_stock(0, "Acme Corp.", "5/31/2023", 250, 42.10, 41.70, 6000);
  compute_stock_valuation();
  EXPECT_DOUBLE_EQ(stock_tool.total_value, 10475.00);
  EXPECT_DOUBLE_EQ(stock_tool.split.long_value, 10475.00);
  reset_stock_valuation(true);
  EXPECT_STREQ(stock_tool.gift_date, "6/14/2024");
}

TEST_F(StockApply, CashOnlyBecomesCashWithItsAssetRows) {
  stock_tool.cash = 5000;
  compute_stock_valuation();
  ASSERT_TRUE(stock_results_applicable());
  apply_stock_results();
  EXPECT_DOUBLE_EQ(totlist->principal, 5000);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 5000);
  EXPECT_EQ(totlist->cgflag, 0);
  for (int k = 0; k < MAX_OPTIONS; ++k) EXPECT_EQ(new62list->property_type[k], 0) << k;
  EXPECT_EQ(answer(13), (std::vector<std::string>{"Cash", "-", "-", "$5,000.00"}));
  EXPECT_TRUE(answer(14).empty());
  EXPECT_EQ(answer(19), (std::vector<std::string>{"$5,000.00 cash."}));
  EXPECT_NE(messages().find("set to cash as only a cash amount"), std::string::npos) << messages();
}

TEST_F(StockApply, TwoHoldingPeriodsNetTheLossAndFillTheAssetRows) {
  stock_tool.count = 2;
  add_stock(0, "Long Co.", "", 100, 100, 100, 4000);             // 10,000, long-term
  add_stock(1, "Short Co.", "1/15/2024", 40.5, 50, 48.7, 3000);  // 40.5 x 49.35 = 1,998.68, short-term
  compute_stock_valuation();
  EXPECT_DOUBLE_EQ(stock_tool.total_value, 11998.68);
  EXPECT_DOUBLE_EQ(stock_tool.total_basis, 7000);
  ASSERT_TRUE(stock_results_applicable());
  apply_stock_results();
  EXPECT_DOUBLE_EQ(totlist->principal, 11998.68);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 7000);
  EXPECT_DOUBLE_EQ(totlist->cost_perc, 7000 / 11998.68);
  EXPECT_DOUBLE_EQ(leadin->principal, 11998.68);
  EXPECT_DOUBLE_EQ(bldlist->principal[0], 11998.68);
  EXPECT_EQ(new62list->property_type[0], 5);
  EXPECT_EQ(new62list->property_type[8], 5);
  EXPECT_DOUBLE_EQ(new63list->ltg_value, 10000);
  EXPECT_DOUBLE_EQ(new63list->ltg_basis, 4000 + (3000 - 1998.68));
  EXPECT_DOUBLE_EQ(new63list->stg_basis, 1998.68);
  EXPECT_DOUBLE_EQ(new60list->principal[4], 11998.68);
  EXPECT_EQ(new60list->amount_word[4], 1);
  EXPECT_EQ(answer(13), (std::vector<std::string>{"Long Co.", "-", "$4,000.00", "$10,000.00"}));
  EXPECT_EQ(answer(14), (std::vector<std::string>{"Short Co.", "1/15/2024", "$3,000.00", "$1,998.68"}));
  EXPECT_EQ(answer(19), (std::vector<std::string>{"100 shares of Long Co. valued at $10,000.00.",
                                                  "40.5 shares of Short Co. valued at $1,998.68."}));
  EXPECT_NE(messages().find("short term loss has been netted against long term gain"), std::string::npos) << messages();
}

TEST_F(StockApply, LossPropertyAndTheAssetCountWarnings) {
  add_stock(0, "Down Co.", "", 10, 10, 10, 500);
  compute_stock_valuation();
  apply_stock_results();
  EXPECT_EQ(new62list->property_type[0], 4);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 100);  // never above the value
  EXPECT_DOUBLE_EQ(leadin->cost_basis, 1.0);
  EXPECT_NE(messages().find("set to loss property"), std::string::npos);

  // clang-format off
  struct Case {
    int stocks;
    double cash;
    const char* warning;  // nullptr: none
  } cases[] = {{4, 0, nullptr}, {4, 100, "the first 4 gift assets entered to the list in the Gift Information"},
               {10, 100, "first 10 gift assets entered to list in the Gift Annuity Agreement Schedule A"}};
  // clang-format on
  for (const auto& c : cases) {
    fake.windows.clear();
    stock_tool.count = static_cast<std::int16_t>(c.stocks);
    stock_tool.cash = c.cash;
    for (int k = 0; k < c.stocks; ++k) add_stock(k, "Up Co.", "", 1, 20, 20, 10);
    compute_stock_valuation();
    apply_stock_results();
    const std::string m = messages();
    if (c.warning == nullptr)
      EXPECT_EQ(m.find("Only able to apply"), std::string::npos) << m;
    else
      EXPECT_NE(m.find(c.warning), std::string::npos) << m;
    EXPECT_EQ(answer(19).size(), static_cast<std::size_t>(std::min(10, c.stocks + (c.cash > 0))));
    EXPECT_EQ(answer(16).size(), 4u);
  }
}

TEST_F(StockApply, NothingToApplyIsRefused) {
  compute_stock_valuation();
  EXPECT_FALSE(stock_results_applicable());
  EXPECT_NE(messages().find("You must enter cash or stock amounts"), std::string::npos);
}

// The schedule of a hand-worked annuity: a first partial year 2024 paying
// 1,000 (capital gain 100, tax-free 200), full years 2025 to 2035 paying
// 4,000 (gain 500, tax-free 1,000), a last gain year 2036 (gain 250,
// tax-free 1,000) and ordinary income from 2037 on.
termination_inputs schedule(std::int16_t reason, std::int16_t final_year, double final_payment) {
  termination_inputs in;
  in.reason = reason;
  in.first_payment = 1000;
  in.full_payment = 4000;
  in.final_payment = final_payment;
  in.final_year = final_year;
  in.rows = 4;
  in.row[0] = {2024, 2024, 100, 200};
  in.row[1] = {2025, 2035, 500, 1000};
  in.row[2] = {2036, 2036, 250, 1000};
  in.row[3] = {2037, termination_onward, 0, 0};
  return in;
}

TEST(AnnuityTermination, DeductionOfAHandWorkedSchedule) {
  struct Case {
    std::int16_t reason, year;
    double paid, deduction, reported_tf, reported_cg;
  } cases[] = {
      // Death in 2026 after a full year: tax-free of 2027-2035 (9 x 1,000)
      // and of 2036 (1,000) never received = 10,000.
      {0, 2026, 4000, 10000, 1000, 500},
      // Given to the charity: also the gain 9 x 500 + 250 = 4,750.
      {1, 2026, 4000, 14750, 1000, 500},
      // Death after a quarter of 2026: q = 1,000 / 4,000, 3/4 of that year's
      // 1,000 tax-free (750) unreceived too: 10,750; reported 250 and 125.
      {0, 2026, 1000, 10750, 250, 125},
      // Death in the one-year row 2036 after 2,000: the gain reported is
      // 2,000 x 100 / 1,000 = 200 (50 left); the tax-free reported is
      // 2,000 x 300 / 1,000 - 200 = 400 (600 left).
      {0, 2036, 2000, 600, 400, 200},
      {1, 2036, 2000, 650, 400, 200},
      // Death in the first partial year after half of it: 100 of its 200
      // tax-free plus all the later rows' 12,000.
      {0, 2024, 500, 12100, 100, 50},
      // After the last tax-free year: nothing is left.
      {0, 2040, 4000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    termination_inputs in = schedule(c.reason, c.year, c.paid);
    termination_result r = termination_deduction(in);
    EXPECT_DOUBLE_EQ(r.deduction, c.deduction) << c.reason << " " << c.year << " " << c.paid;
    EXPECT_DOUBLE_EQ(r.reported_tax_free, c.reported_tf) << c.year;
    EXPECT_DOUBLE_EQ(r.reported_gain, c.reported_cg) << c.year;
  }
  // Amounts in the onward row after the final year are refused and zeroed.
  termination_inputs in = schedule(0, 2026, 4000);
  in.row[3].tax_free = 12;
  termination_result r = termination_deduction(in);
  EXPECT_TRUE(r.cleared_onward_tax_free);
  EXPECT_FALSE(r.cleared_onward_gain);
  EXPECT_EQ(in.row[3].tax_free, 0);
  EXPECT_DOUBLE_EQ(r.deduction, 10000);
}

TEST(AnnuityTermination, DefaultScheduleAndRowChanges) {
  termination_inputs in;
  in.rows = 4;
  default_termination_rows(in, 2026);
  const std::int16_t four[4][2] = {{2026, 2026}, {2027, 2037}, {2038, 2038}, {2039, termination_onward}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in.row[i].start, four[i][0]) << i;
    EXPECT_EQ(in.row[i].end, four[i][1]) << i;
  }
  in.row[1].gain = 7;
  resize_termination_rows(in, 6);
  const std::int16_t six[6][2] = {{2026, 2026}, {2027, 2037}, {2038, 2038},
                                  {2039, 2044}, {2045, 2045}, {2046, termination_onward}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(in.row[i].start, six[i][0]) << i;
    EXPECT_EQ(in.row[i].end, six[i][1]) << i;
  }
  EXPECT_EQ(in.row[1].gain, 7);
  EXPECT_EQ(in.row[5].gain, 0);
  // A row's end moved before the next start: the later rows follow on.
  in.row[1].end = 2030;
  in.row[2].end = 2020;
  mend_termination_years(in);
  EXPECT_EQ(in.row[2].start, 2031);
  EXPECT_EQ(in.row[2].end, 2031);
  EXPECT_EQ(in.row[3].start, 2032);
}

TEST(AnnuityTermination, ResetWithoutAnAnnuityKeepsTheRowCount) {
  FakeBackend fake;
  fake.pinned_today = {2026, 3, 1};
  termination_tool.in.rows = 5;
  reset_termination_tool(true);
  EXPECT_EQ(termination_tool.in.rows, 5);
  EXPECT_EQ(termination_tool.in.final_year, 2026);
  EXPECT_EQ(termination_tool.in.row[4].start, 2045);
  EXPECT_EQ(termination_tool.in.row[4].end, termination_onward);
  // The payments given away and a deduction over $5,000 ask for an appraisal.
  termination_tool.in = schedule(1, 2026, 4000);
  compute_termination();
  appraisal_note();
  ASSERT_FALSE(fake.windows.empty());
  EXPECT_NE(fake.windows.back().lines.front().find("qualified appraisal"), std::string::npos);
}

}  // namespace
