// The installment bargain sale's payment schedule: the periods computed
// from a small sale on hand-made dates, and the table the formatter writes.
// Interest is ((1 + r)^y - 1) x balance to the cent, y the period in years
// with both end days counted (a whole year from the day after the previous
// date, a year and a day for a first period starting on the date of gift).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_records.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/text_format.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/deductions/installment_schedule.h"

namespace {
class InstallmentSchedule : public OutputFixture {
 protected:
  std::vector<double> payments;
  std::vector<std::string> date_texts;
  std::vector<char*> dates;

  void SetUp() override {
    OutputFixture::SetUp();
    alloc_case_lists();
    set_case_defaults(0);
    totlist->giftyear = 2025;
    totlist->giftmonth = 1;
    totlist->giftday = 15;
    std::strcpy(agelist->gift_date, "1/15/2025");
    optlist->num_options = 1;
    optlist->optchar[0] = 'b';
    optlist->num_months[0] = 3;
    new70list->installment_factor[0] = 0.05;
  }
  void TearDown() override {
    ibs70list->installment_payments[0] = nullptr;
    ibs70list->installment_dates[0] = nullptr;
    OutputFixture::TearDown();
  }
  // A sale of `value` with basis `basis`, opening balance `npv`, and the
  // installments given; the first installment date is the first of them.
  void sale(double value, double basis, double npv, std::vector<std::pair<const char*, double>> installments) {
    optlist->initial_principal[0] = value;
    optlist->cost_basis[0] = basis;
    optlist->mort_debt[0] = 0;
    new70list->installment_pv[0] = npv;
    payments.clear();
    date_texts.clear();
    for (const auto& [date, amount] : installments) {
      date_texts.emplace_back(date);
      date_texts.back().resize(12, '\0');
      payments.push_back(amount);
    }
    dates.clear();
    for (auto& text : date_texts) dates.push_back(text.data());
    dates.push_back(nullptr);
    new70list->num_installments[0] = static_cast<std::int16_t>(payments.size());
    std::strncpy(new70list->first_installment_date[0], installments.front().first, 11);
    ibs70list->installment_payments[0] = payments.data();
    ibs70list->installment_dates[0] = dates.data();
  }
  std::string table_text(int numbered) {
    return file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      format_installment_schedule(0, 1, 1, 0, numbered, 5, 0, 70);
      advance_lines(1);
    });
  }
  // The messages shown while `run` ran.
  template <class Run>
  std::string messages_of(Run run) {
    const std::size_t before = fake.windows.size() + fake.boxes.size();
    run();
    std::string text;
    for (std::size_t k = 0; k < fake.windows.size(); ++k)
      for (const auto& line : fake.windows[k].lines) text += line + " ";
    for (const auto& box : fake.boxes) text += box.text + " ";
    EXPECT_GT(fake.windows.size() + fake.boxes.size(), before);
    return text;
  }
};

double interest(double balance, double years) { return std::round((std::pow(1.05, years) - 1) * balance * 100) / 100; }

// Basis equal to value and payments that always cover the interest: no gain
// and no deferral, so five columns; the last payment pays the balance off.
TEST_F(InstallmentSchedule, SaleAtBasisWithCoveredInterestHasFiveColumnsAndEndsAtZero) {
  sale(100000, 100000, 20000, {{"7/15/2025", 10000}, {"1/15/2026", 10000}, {"7/15/2026", 2000}});
  optlist->num_months[0] = 6;
  const installment_schedule_table s = compute_installment_schedule(0);
  ASSERT_EQ(s.periods(), 3);
  EXPECT_EQ(s.interest_only, 0);
  EXPECT_FALSE(s.deferral);
  EXPECT_EQ(s.gain_ratio, 0);
  // 1/15 to 7/15/2025 both days counted: 182 days of 365.
  const double i0 = interest(20000, 182.0 / 365);
  EXPECT_DOUBLE_EQ(s.interest[0], i0);
  EXPECT_NEAR(s.tax_free[0], 10000 - i0, 1e-9);
  EXPECT_NEAR(s.balance[0], 20000 - (10000 - i0), 1e-9);
  // The last payment pays off the balance; what is left over counts as interest paid.
  EXPECT_EQ(s.balance[2], 0);
  EXPECT_NEAR(s.interest_paid[2], 2000 - s.principal[2], 1e-9);
  EXPECT_NEAR(s.principal[0] + s.principal[1] + s.principal[2], 20000, 1e-9);
  const std::string text = table_text(0);
  EXPECT_NE(text.find("PAYMENTS AND TAXATION:"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gain"), std::string::npos) << text;
  EXPECT_EQ(text.find("Deferred"), std::string::npos) << text;
  EXPECT_NE(text.find("$20,000.00"), std::string::npos) << text;
}

// The first installment a year after the gift with a quarterly interval:
// three interest-only periods, each adding its interest to the balance and
// to the deferred interest; the first payment then distributes the deferred
// interest before any principal, and the totals count every period.
TEST_F(InstallmentSchedule, InterestOnlyPeriodsDeferInterestThatLaterPaymentsDistribute) {
  sale(200000, 50000, 100000, {{"1/15/2026", 3000}, {"4/15/2026", 30000}, {"7/15/2026", 80000}});
  const installment_schedule_table s = compute_installment_schedule(0);
  ASSERT_EQ(s.interest_only, 3);
  ASSERT_EQ(s.periods(), 6);
  EXPECT_EQ(s.dates[0], "4/15/2025");
  EXPECT_EQ(s.dates[2], "10/15/2025");
  EXPECT_TRUE(s.deferral);
  EXPECT_DOUBLE_EQ(s.gain_ratio, 0.75);
  double balance = 100000, deferred = 0;
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.payment[j], 0);
    EXPECT_EQ(s.interest[j], s.deferred[j]);
    balance += s.deferred[j];
    deferred += s.deferred[j];
    EXPECT_NEAR(s.balance[j], balance, 1e-9);
    EXPECT_NEAR(s.accumulated[j], deferred, 1e-9);
  }
  // 3,000 covers the quarter's interest, but what is left only distributes
  // part of the deferred interest: a negative deferred amount, no principal.
  EXPECT_LT(s.interest[3], 3000);
  EXPECT_NEAR(s.deferred[3], -(3000 - s.interest[3]), 1e-9);
  EXPECT_EQ(s.principal[3], 0);
  EXPECT_EQ(s.gain[3], 0);
  // The next payment distributes the rest, then repays principal split by the ratio.
  EXPECT_NEAR(s.deferred[4], -s.accumulated[3], 1e-9);
  EXPECT_NEAR(s.gain[4], std::round(s.principal[4] * 0.75 * 100) / 100, 1e-9);
  EXPECT_NEAR(s.gain[4] + s.tax_free[4], s.principal[4], 1e-9);
  double total_interest = 0, total_deferred = 0;
  for (int t = 0; t < 6; ++t) {
    total_interest += s.interest[t];
    total_deferred += s.deferred[t];
  }
  EXPECT_NEAR(s.interest[6], total_interest, 1e-9);
  EXPECT_NEAR(s.deferred[6], total_deferred, 1e-9);
  EXPECT_EQ(s.payment[6], 113000);

  // Numbered under a calculation sheet: the column references from the
  // step after the sheet's last, and the formula notes citing them.
  const std::string text = table_text(1);
  for (const char* part : {"[6]", "[7]", "[8]", "[9]", "[10]", "[11]", "Deferred", "Capital",
                           "Capital Gain = ", "Remaining Balance = [11] for previous period - [7] - [8] + [10]"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("When Interest Income exceeds"), std::string::npos) << text;
}

// A date that does not read is reported and its period earns no interest;
// the schedule is still computed.
TEST_F(InstallmentSchedule, UnreadableDateIsReportedAndEarnsNoInterest) {
  sale(100000, 100000, 20000, {{"7/15/2025", 10000}, {"13/45/2025", 10000}});
  optlist->num_months[0] = 6;
  std::string shown = messages_of([&] {
    const installment_schedule_table s = compute_installment_schedule(0);
    ASSERT_EQ(s.periods(), 2);
    EXPECT_EQ(s.interest[1], 0);
  });
  EXPECT_NE(shown.find("Payment date 13/45/2025 for installment 2 is not a valid date."), std::string::npos) << shown;
}

// The narrative keywords write the schedule into the open narrative block;
// any other keyword is left to the narrative.
TEST_F(InstallmentSchedule, NarrativeKeywordsChooseTitleAndNote) {
  sale(200000, 50000, 100000, {{"1/15/2026", 3000}, {"4/15/2026", 30000}, {"7/15/2026", 80000}});
  struct Row {
    const char* keyword;
    bool title, note;
  } rows[] = {{"SCHEDINSTALLMENTS", true, true},
              {"SCHEDINSTALLMENTS_NONOTES", true, false},
              {"SCHEDINSTALLMENTS_NOHEADERS", false, true},
              {"SCHEDINSTALLMENTS_NOHEADERS_NONOTES", false, false}};
  for (const Row& row : rows) {
    int answer = 0;
    const std::string text = file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      begin_text_block(0, 0, 70, 0, 0);
      answer = installment_schedule_keyword(row.keyword, 0);
      end_text_block();
      advance_lines(1);
    });
    EXPECT_EQ(answer, 1) << row.keyword;
    EXPECT_EQ(text.find("PAYMENTS AND TAXATION:") != std::string::npos, row.title) << row.keyword << "\n" << text;
    EXPECT_EQ(text.find("When Interest Income exceeds") != std::string::npos, row.note) << row.keyword << "\n" << text;
    EXPECT_NE(text.find("Remaining"), std::string::npos) << row.keyword;
  }
  EXPECT_EQ(installment_schedule_keyword("SCHEDULE", 0), 0);
}
}  // namespace
