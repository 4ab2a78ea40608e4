// The installments of a bargain sale: equal payments to the cent that add up
// to the sale price, the payment dates from the first one (month ends kept),
// the dates before the first installment, the list's row texts, and a case
// file read without a first installment date. Expected values worked out by
// hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "screens/bargain_sale.h"
#include "screens/gift_options.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {

struct spread_case {
  double total;
  int count;
  std::vector<double> expected;
};

TEST(SpreadInstallments, EqualCentsCorrectedFromTheLast) {
  const spread_case cases[] = {
      {100000, 3, {33333.33, 33333.33, 33333.34}},
      {100, 7, {14.29, 14.29, 14.29, 14.29, 14.28, 14.28, 14.28}},
      {100, 4, {25, 25, 25, 25}},
      {0.05, 3, {0.02, 0.02, 0.01}},
      {200, 3, {66.67, 66.67, 66.66}},
      {250000, 1, {250000}},
  };
  for (const auto& c : cases) {
    std::vector<double> payments(static_cast<std::size_t>(c.count), -1);
    spread_installments(payments.data(), c.count, c.total);
    double sum = 0;
    for (int k = 0; k < c.count; ++k) {
      EXPECT_NEAR(payments[static_cast<std::size_t>(k)], c.expected[static_cast<std::size_t>(k)], 1e-9)
          << "total " << c.total << " in " << c.count << ", installment " << k + 1;
      sum += payments[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(sum, c.total, 0.005) << "total " << c.total << " in " << c.count;
  }
}

struct series_case {
  int year, month, day, count, months;
  std::vector<std::string> expected;
};

TEST(InstallmentDateSeries, MonthEndsAndDaysKept) {
  const series_case cases[] = {
      // A month end stays at month ends, leap year or not.
      {2024, 1, 31, 5, 1, {"1/31/2024", "2/29/2024", "3/31/2024", "4/30/2024", "5/31/2024"}},
      {2025, 1, 31, 3, 1, {"1/31/2025", "2/28/2025", "3/31/2025"}},
      // Any other day is kept where the month is long enough.
      {2025, 1, 30, 4, 1, {"1/30/2025", "2/28/2025", "3/30/2025", "4/30/2025"}},
      // February 28 of a common year is its month's end.
      {2025, 2, 28, 3, 1, {"2/28/2025", "3/31/2025", "4/30/2025"}},
      // Across the year end, quarterly and annual.
      {2024, 11, 15, 3, 3, {"11/15/2024", "2/15/2025", "5/15/2025"}},
      {2024, 12, 31, 3, 12, {"12/31/2024", "12/31/2025", "12/31/2026"}},
      {2024, 8, 31, 3, 6, {"8/31/2024", "2/28/2025", "8/31/2025"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(installment_date_series(c.year, c.month, c.day, c.count, c.months), c.expected)
        << c.month << "/" << c.day << "/" << c.year << " every " << c.months << " months";
}

class InstallmentRecords : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    set_configuration(builtin_configuration());
    case_hooks() = CaseHooks{};
    if (!case_lists_exist()) alloc_case_lists();
    set_case_defaults(0);
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
    optlist->num_options = 1;
    optlist->optchar[0] = 'b';
    current_option = 0;
  }
  void TearDown() override {
    free_installment_lists(0);
    free_installment_lists(1);
  }
  static std::vector<std::string> texts(char** list) {
    std::vector<std::string> out;
    for (int k = 0; list != nullptr && list[k] != nullptr; ++k) out.emplace_back(list[k]);
    return out;
  }
};

// The default first installment is the last day of the first payment month
// at or after the gift month; the dates follow from it.
TEST_F(InstallmentRecords, DefaultFirstDateByFrequency) {
  struct row {
    int months;
    const char* first;
    std::vector<std::string> dates;
  };
  const row rows[] = {
      {12, "12/31/2024", {"12/31/2024", "12/31/2025", "12/31/2026"}},
      {6, "6/30/2024", {"6/30/2024", "12/31/2024", "6/30/2025"}},
      {3, "3/31/2024", {"3/31/2024", "6/30/2024", "9/30/2024"}},
      {1, "2/29/2024", {"2/29/2024", "3/31/2024", "4/30/2024"}},
  };
  new70list->num_installments[0] = 3;
  for (const auto& r : rows) {
    optlist->num_months[0] = static_cast<std::int16_t>(r.months);
    default_first_installment_date(0, 0);
    EXPECT_STREQ(new70list->first_installment_date[0], r.first) << r.months << " months";
    EXPECT_EQ(texts(ibs70list->installment_dates[0]), r.dates) << r.months << " months";
  }
}

// The interest-only dates before a late first installment, stepping back by
// the payment interval while after the gift date.
TEST_F(InstallmentRecords, DatesBeforeTheFirstInstallment) {
  struct row {
    const char* first;
    int months;
    std::vector<std::string> before;
  };
  const row rows[] = {
      {"12/31/2024", 3, {"3/31/2024", "6/30/2024", "9/30/2024"}},
      {"2/28/2025", 12, {"2/29/2024"}},
      {"12/31/2024", 12, {}},
      // The gift date itself is not after the gift.
      {"5/14/2024", 1, {"3/14/2024", "4/14/2024"}},
  };
  for (const auto& r : rows) {
    std::snprintf(new70list->first_installment_date[0], 12, "%s", r.first);
    optlist->num_months[0] = static_cast<std::int16_t>(r.months);
    char** list = list_pre_installment_dates(0);
    EXPECT_EQ(texts(list), r.before) << r.first << " every " << r.months << " months";
    free_string_list(&list);
  }
}

// A gift date thousands of years before the first installment (a damaged
// file) gives more dates than 16 bits count; the list holds every one of
// them, in order, and nothing is written past its block.
TEST_F(InstallmentRecords, DatesBeforeTheFirstInstallmentPastSixteenBits) {
  totlist->giftyear = -32768;
  totlist->giftmonth = 1;
  totlist->giftday = 15;
  std::snprintf(new70list->first_installment_date[0], 12, "%s", "1/15/2025");
  optlist->num_months[0] = 1;
  char** list = list_pre_installment_dates(0);
  const std::vector<std::string> dates = texts(list);
  free_string_list(&list);
  ASSERT_GT(dates.size(), 65536u);
  EXPECT_EQ(dates.back(), "12/15/2024");
  EXPECT_EQ(dates[dates.size() - 12], "1/15/2024");
  // Listing them counts no span in days, which reported one at every step.
  std::size_t spans_reported = 0;
  for (const auto& window : fake.windows)
    for (const std::string& line : window.lines) spans_reported += line.find(" days.") != std::string::npos;
  EXPECT_EQ(spans_reported, 0u);
}

// Rows: number, date and amount in their columns, one number of decimals for
// all amounts; the placeholder date where no dates were built.
TEST_F(InstallmentRecords, ListRowTexts) {
  new70list->num_installments[0] = 3;
  auto* payments = static_cast<double*>(get_memory(3, sizeof(double)));
  payments[0] = payments[1] = 33333.33;
  payments[2] = 33333.34;
  ibs70list->installment_payments[0] = payments;
  EXPECT_EQ(installment_item_text(2, 0), "3      12/1/2013       $33,333.34");
  optlist->num_months[0] = 12;
  std::snprintf(new70list->first_installment_date[0], 12, "12/31/2024");
  build_installment_dates(0, 0);
  EXPECT_EQ(installment_item_text(0, 0), "1     12/31/2024       $33,333.33");
}

// A damaged case file whose installment sale lacks its first installment date
// stopped the pages at that sale. Read, the date is mended (from the first
// saved payment date, else the default with the dates after it) and the
// message names the option; an intact sale beside it is left alone.
TEST_F(InstallmentRecords, ACaseReadWithoutAFirstDateIsMendedAndSaysWhichOption) {
  install_bargain_sale_hooks();
  optlist->num_options = 2;
  optlist->optchar[1] = 'b';
  for (int slot : {0, 1}) {
    new70list->num_installments[slot] = 3;
    optlist->num_months[slot] = 12;
  }
  std::snprintf(new70list->first_installment_date[0], 12, "3/15/2025");
  build_installment_dates(0, 0);
  struct row {
    const char* saved_first_date;  // of option 2; "" is the damage
    bool dates_saved;
    const char* first_date;
    std::vector<std::string> dates;
  };
  const row rows[] = {
      {"", true, "6/30/2025", {"6/30/2025", "6/30/2026", "6/30/2027"}},
      {"", false, "12/31/2024", {"12/31/2024", "12/31/2025", "12/31/2026"}},
      {"6/30/2025", true, "6/30/2025", {"6/30/2025", "6/30/2026", "6/30/2027"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.saved_first_date + std::string(r.dates_saved ? " with dates" : " without dates"));
    std::snprintf(new70list->first_installment_date[1], 12, "6/30/2025");
    build_installment_dates(1, 0);
    std::snprintf(new70list->first_installment_date[1], 12, "%s", r.saved_first_date);
    if (!r.dates_saved) free_installment_lists(1);
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(case_file_image(file));
    fake.windows.clear();
    ASSERT_GE(read_input_image(file, "/cases/sale.inp", 0, 0), 0);

    EXPECT_STREQ(new70list->first_installment_date[1], r.first_date);
    EXPECT_EQ(texts(ibs70list->installment_dates[1]), r.dates);
    EXPECT_STREQ(new70list->first_installment_date[0], "3/15/2025");
    EXPECT_EQ(texts(ibs70list->installment_dates[0]),
              (std::vector<std::string>{"3/15/2025", "3/15/2026", "3/15/2027"}));
    // The messages' lines joined, each run of blanks (wrapping) one blank.
    std::string said;
    for (const auto& window : fake.windows)
      for (const auto& line : window.lines)
        for (char c : line + " ")
          if (c != ' ' || (!said.empty() && said.back() != ' ')) said += c;
    const bool damaged = r.saved_first_date[0] == '\0';
    EXPECT_EQ(said.find("(option 2) was saved without the date of its first installment") != std::string::npos, damaged)
        << said;
    EXPECT_EQ(said.find("option 1") == std::string::npos, true) << said;
    // The pages' use of the date goes through without an error.
    fake.windows.clear();
    char** before = list_pre_installment_dates(1);
    free_string_list(&before);
    EXPECT_TRUE(fake.windows.empty()) << (fake.windows.empty() ? "" : fake.windows[0].lines[0]) << fake.windows.size();
  }
}

}  // namespace
