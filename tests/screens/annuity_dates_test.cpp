// The start of deferred gift annuities (starting dates, deferral years,
// ages, refusals, the reset and the rate refresh) and the first payment
// period of gift annuities, against dates worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/mortality.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gar_list.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "screens/annuity_payment_dates.h"
#include "screens/annuity_start.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"
#include "support/fake_backend.h"

namespace {

std::string date_text(calendar_date d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}
void set_text(char (&field)[12], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

class AnnuityDates : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    set_configuration(builtin_configuration());
    case_hooks() = CaseHooks{};
    if (!case_lists_exist()) alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    current_gar = gar_table{};
    // No rate table or list of tables of an earlier test stands in as loaded.
    current_gar_file.clear();
    free_gar_file_list();
    gift(2, 14, 2024);
    agelist->num_lives = 1;
    agelist->isbirth = 0;
    agelist->ages[0] = 70;
    optlist->num_options = 1;
    optlist->optchar[0] = optlist->anschar[0] = 'd';
    quarterly(0);
    config_43->deferred_end_of_period = 1;
    config_header->payment_period_start = 0;
    config_header->credit_day_after_gift = 0;
  }
  void TearDown() override { current_gar = gar_table{}; }
  static void gift(int month, int day, int year) {
    totlist->giftyear = static_cast<std::int16_t>(year);
    totlist->giftmonth = static_cast<std::int16_t>(month);
    totlist->giftday = static_cast<std::int16_t>(day);
    const std::string text = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", text.c_str());
  }
  static void quarterly(int i) {
    optlist->payments[i] = 4;
    optlist->num_months[i] = 3;
  }
  // A one-life table of 6.0% at every age from 60 to 90, deferral at 5% a
  // year, rates of one decimal.
  static void load_table(std::int16_t ages_at_start, std::int16_t months_before, std::int16_t mode) {
    current_gar = gar_table{};
    current_gar.loaded = true;
    cgahead& h = current_gar.header;
    h.youngest = 60;
    h.oldest = 90;
    h.bands = 1;
    h.decimals = 1;
    h.divisor = 100;
    h.at_start_date = ages_at_start;
    h.months_before = months_before;
    h.method = mode;
    std::snprintf(h.title, sizeof h.title, "%-40s%s", "Test rates", "TEST");
    current_gar.band_years = {20};
    current_gar.band_rates = {0.05};
    for (int age = 60; age <= 90; ++age) {
      current_gar.steps_per_age.push_back(1);
      current_gar.rows.push_back({{110, 600}});
    }
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& w : fake.windows) {
      std::string text;
      for (const auto& line : w.lines) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        text += (text.empty() ? "" : " ") + line.substr(first, line.find_last_not_of(' ') - first + 1);
      }
      texts.push_back(text);
    }
    return texts;
  }
  bool said(const std::string& part) const {
    for (const auto& text : messages())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
};

// The annuity starting date is one period before the first payment, plus a
// day; the deferral runs from the gift to the rate table's measuring date.
TEST_F(AnnuityDates, StartingDatesAndDeferralYears) {
  struct Row {
    const char* what;
    std::int16_t months, ages_at_start, months_before, mode;
    calendar_date gift, first;
    const char* start;
    double years;
  } rows[] = {
      {"quarterly, on a month end", 3, 1, 0, 2, {2024, 2, 14}, {2025, 6, 30}, "4/1/2025", 1.1264},
      {"quarterly, mid-month", 3, 1, 0, 2, {2024, 2, 14}, {2025, 6, 15}, "3/16/2025", 1.0825},
      {"monthly: 2/31 is 3/1", 1, 1, 0, 2, {2024, 2, 14}, {2025, 3, 30}, "3/1/2025", 1.0414},
      {"whole years to six months before", 3, 0, 6, 0, {2024, 3, 15}, {2030, 9, 15}, "6/16/2030", 6},
      {"one day short of six months", 3, 0, 6, 0, {2024, 3, 15}, {2030, 9, 14}, "6/15/2030", 5},
      {"to the day before the start", 3, 1, 0, 2, {2024, 4, 1}, {2030, 6, 30}, "4/1/2030", 6.0},
      {"to the start itself", 3, 2, 0, 2, {2024, 4, 1}, {2030, 6, 30}, "4/1/2030", 6.0007},
      {"whole years to the start", 3, 2, 0, 1, {2024, 4, 1}, {2030, 6, 30}, "4/1/2030", 6},
  };
  for (const Row& row : rows) {
    load_table(row.ages_at_start, row.months_before, row.mode);
    gift(row.gift.month, row.gift.day, row.gift.year);
    optlist->num_months[0] = row.months;
    const annuity_start_info info = annuity_start_dates(0, row.first, 0);
    EXPECT_EQ(date_text(info.start), row.start) << row.what;
    EXPECT_NEAR(info.deferral_years, row.years, 0.00005) << row.what;
  }
}

// Checks of a start with ages entered: a year after the gift, below 110, and
// two lives deferred alike.
TEST_F(AnnuityDates, StartChecksAndTheirRefusals) {
  load_table(1, 0, 2);
  // clang-format off
  struct Row {
    const char* what;
    const char* first_payment;
    std::int16_t lives;
    std::int16_t deferred[2];
    const char* refusal;  // null: accepted
  } rows[] = {
      {"a year to the day", "2/14/2025", 1, {71, 0}, nullptr},
      {"a day short of a year", "2/13/2025", 1, {71, 0},
       "Date of first payment must be delayed for at least a year from 2/14/2024."},
      {"first payment at 109", "2/14/2030", 1, {109, 0}, nullptr},
      {"first payment at 110", "2/14/2030", 1, {110, 0}, "age at annuity starting date 110 too old!  Must be less than 110."},
      {"not older than at the gift", "2/14/2030", 1, {70, 0}, "age at first payment 70 must be older than 70!"},
      {"two lives deferred alike", "2/14/2030", 2, {76, 74}, nullptr},
      {"two lives two years apart", "2/14/2030", 2, {76, 72},
       "The difference from the age at date of gift to age at annuity starting date for each annuitant must be "
       "the same number of years, plus or minus 1 year."},
      {"not a date", "14/2/20301", 1, {71, 0}, "improper format for date annuity begins: 14/2/20301"},
  };
  // clang-format on
  agelist->ages[1] = 68;
  for (const Row& row : rows) {
    fake.windows.clear();
    agelist->num_lives = row.lives;
    std::int16_t deferred[2] = {row.deferred[0], row.deferred[1]}, payment[2] = {};
    double years = 0;
    const std::int16_t ok =
        check_annuity_start(agelist, 0, &years, row.first_payment, nullptr, nullptr, payment, deferred, 0, 1, 0, 0);
    EXPECT_EQ(ok, row.refusal == nullptr ? 1 : 0) << row.what;
    if (row.refusal != nullptr) {
      EXPECT_TRUE(said(row.refusal)) << row.what << ": " << ::testing::PrintToString(messages());
    }
  }
}

// Ages from birth dates are ages at the nearest birthday: a life born
// 1/1/1950 is 75 on 7/2/2025 and 76 on 7/3/2025. With the beginning of
// period method the ages are stated at the first payment.
TEST_F(AnnuityDates, AgesFromBirthDatesAtTheNearestBirthday) {
  load_table(1, 0, 2);
  config_43->deferred_end_of_period = 0;
  agelist->isbirth = 1;
  agelist->ages[0] = 74;
  set_text(agelist->bdays[0], "1/1/1950");
  for (auto [first, age] : {std::pair{"7/2/2025", 75}, std::pair{"7/3/2025", 76}}) {
    std::int16_t deferred[2] = {}, payment[2] = {};
    double years = 0;
    ASSERT_EQ(check_annuity_start(agelist, 0, &years, first, nullptr, nullptr, payment, deferred, 0, 1, 0, 0), 1);
    EXPECT_EQ(deferred[0], age) << first;
    EXPECT_EQ(payment[0], age) << first;
  }
}

// A reset for one life of 70 with a kept start age of 75 defers five years
// to the end of the quarter holding the gift; a stored age at the first
// payment takes the kept age's place; the kept age goes at most to 109.
TEST_F(AnnuityDates, ResetDefersToTheKeptAge) {
  struct Row {
    const char* what;
    std::int16_t age, kept, stored;
    int use_stored;
    std::int16_t years;
    const char* first_payment;
  } rows[] = {
      {"kept age 75", 70, 75, 0, 0, 5, "3/31/2029"},
      {"stored age 80", 70, 75, 80, 1, 10, "3/31/2034"},
      {"the kept age above 109", 105, 115, 0, 0, 4, "3/31/2028"},
  };
  for (const Row& row : rows) {
    agelist->ages[0] = row.age;
    totlist->hold_ydelay = row.kept;
    std::int16_t stored[2] = {row.stored, 0};
    const std::int16_t years = default_deferral_years(stored, 0, row.use_stored);
    EXPECT_EQ(years, row.years) << row.what;
    char text[12] = {};
    default_first_payment_date(text, 0, years);
    EXPECT_STREQ(text, row.first_payment) << row.what;
  }
}

// The default first payment by the start of the payment period, quarterly.
TEST_F(AnnuityDates, DefaultFirstPaymentByPeriodRule) {
  // clang-format off
  struct Row {
    std::int16_t rule;
    const char* fiscal;
    int month, day;
    const char* expected;
  } rows[] = {
      {0, "1/1", 2, 14, "3/31/2029"},  {1, "1/1", 2, 14, "2/14/2029"}, {1, "1/1", 2, 29, "3/1/2029"},
      {2, "1/1", 2, 14, "4/1/2029"},   {2, "1/1", 11, 5, "1/1/2030"},  {3, "7/1", 8, 15, "9/30/2029"},
      {3, "7/15", 8, 15, "10/14/2029"},
  };
  // clang-format on
  for (const Row& row : rows) {
    config_header->payment_period_start = row.rule;
    std::snprintf(config_66->fiscal_year_start, sizeof config_66->fiscal_year_start, "%s", row.fiscal);
    gift(row.month, row.day, 2024);
    char text[12] = {};
    default_first_payment_date(text, 0, 5);
    EXPECT_STREQ(text, row.expected) << "rule " << row.rule << ", gift " << row.month << "/" << row.day;
  }
}

// A deferred annuity reset gets the default start and the table's rate grown
// through the deferral; with build-up every addition follows its own.
TEST_F(AnnuityDates, ResetGrowsTheRateThroughTheDeferral) {
  load_table(1, 0, 0);  // whole years band by band
  totlist->hold_ydelay = 75;
  optlist->commute_flag[0] = 1;
  ASSERT_EQ(reset_annuity_start_info(0, 0, 1), 1);
  EXPECT_STREQ(optlist->defer_date[0], "3/31/2029");
  EXPECT_EQ(optlist->ages_deferred[0][0], 75);
  EXPECT_EQ(optlist->commute_flag[0], 0);
  EXPECT_DOUBLE_EQ(optlist->orig_interest[0], 6.0);
  EXPECT_STREQ(new70list->rate_text[0], "TEST");
  // Starting 1/1/2029: 4 whole years of deferral from 2/14/2024. 6.0 x
  // 1.05^4 = 7.293 -> 7.3.
  EXPECT_DOUBLE_EQ(option_work->deferral_years[0], 4);
  EXPECT_DOUBLE_EQ(optlist->interest[0], 7.3);
  EXPECT_STREQ(paylist->pay_credit[0], "3/31/2029");
  ASSERT_EQ(refresh_option_annuity_rate(0, 1), 1);
  EXPECT_DOUBLE_EQ(optlist->interest[0], 7.3);

  // Life Income Projections with additions in the gift year and two years on.
  totlist->prog_num = 2;
  bldlist->complex_bldup = 1;
  bldlist->yr = 2024;
  bldlist->endyr = 2034;
  bldlist->principal[0] = 100000;
  bldlist->principal[2] = 50000;
  bldlist->princ_pos[0] = 0;
  bldlist->princ_pos[2] = 1;
  ASSERT_EQ(reset_annuity_start_info(0, 0, 1), 1);
  // Every addition starts on the same default date, each with its own
  // deferral from the date of its gift.
  EXPECT_STREQ(bldlist->defer_date[0][0], "3/31/2029");
  EXPECT_STREQ(bldlist->defer_date[0][1], "3/31/2029");
  EXPECT_DOUBLE_EQ(option_work->addition_deferral_years[0][0], 4);
  EXPECT_DOUBLE_EQ(option_work->addition_deferral_years[0][1], 2);
  EXPECT_EQ(bldlist->ages_deferred[0][1][0], 75);
  EXPECT_DOUBLE_EQ(bldlist->annuity[0][0], 7.3);
  EXPECT_DOUBLE_EQ(bldlist->annuity[0][1], 6.6);  // 6.0 x 1.1025 = 6.615
  EXPECT_STREQ(optlist->defer_date[0], bldlist->defer_date[0][0]);
  totlist->prog_num = 0;
  bldlist->complex_bldup = 0;
}

// The first payment period by the start rule and the frequency.
TEST_F(AnnuityDates, FirstPaymentPeriods) {
  struct Row {
    const char* what;
    std::int16_t payments, months, rule;
    const char* fiscal;
    const char* credit;
    const char* begin;
    const char* end;
  } rows[] = {
      {"quarterly calendar", 4, 3, 0, "1/1", "5/20/2024", "4/1/2024", "6/30/2024"},
      {"quarterly calendar, late in the quarter", 4, 3, 0, "1/1", "6/20/2024", "4/1/2024", "6/30/2024"},
      {"quarterly calendar, a quarter's end", 4, 3, 0, "1/1", "3/31/2024", "1/1/2024", "3/31/2024"},
      {"second day of the quarter", 4, 3, 2, "1/1", "5/20/2024", "4/2/2024", "7/1/2024"},
      {"monthly with the gift date", 12, 1, 1, "1/1", "1/31/2024", "1/31/2024", "2/29/2024"},
      {"fiscal from 7/1, June", 4, 3, 3, "7/1", "6/15/2024", "4/1/2024", "6/30/2024"},
      {"fiscal from 7/1, September", 4, 3, 3, "7/1", "9/15/2024", "7/1/2024", "9/30/2024"},
      {"weekly: periods of a month", 52, 1, 0, "1/1", "5/20/2024", "5/1/2024", "5/31/2024"},
  };
  optlist->optchar[0] = 'g';
  for (const Row& row : rows) {
    optlist->payments[0] = row.payments;
    optlist->num_months[0] = row.months;
    config_header->payment_period_start = row.rule;
    std::snprintf(config_66->fiscal_year_start, sizeof config_66->fiscal_year_start, "%s", row.fiscal);
    set_text(agelist->gift_date, row.credit);
    fake.windows.clear();
    check_annuity_dates(0);
    EXPECT_STREQ(paylist->pay_credit[0], row.credit) << row.what;
    EXPECT_STREQ(paylist->pay_begin[0], row.begin) << row.what;
    EXPECT_STREQ(paylist->pay_end[0], row.end) << row.what;
    EXPECT_TRUE(fake.windows.empty()) << row.what << ": " << ::testing::PrintToString(messages());
  }
}

// Credited the day after a gift on 12/31/2024, an annuity paid at the start
// of each period begins with 2025.
TEST_F(AnnuityDates, CreditTheDayAfterTheGift) {
  optlist->optchar[0] = 'g';
  optlist->isend[0] = 0;
  paylist->part_flag[0] = 1;
  config_header->credit_day_after_gift = 1;
  set_text(agelist->gift_date, "12/31/2024");
  check_annuity_dates(0);
  EXPECT_STREQ(paylist->pay_credit[0], "1/1/2025");
  EXPECT_EQ(paylist->pay_year[0], 2025);
  EXPECT_EQ(credit_date_differs(0), 0);
  set_text(paylist->pay_credit[0], "12/31/2024");
  EXPECT_EQ(credit_date_differs(0), 1);
}

// The days of a prorated first quarter: 4/1 to 6/30 is 91 days, 42 of them
// from a credit on 5/20.
TEST_F(AnnuityDates, DaysOfTheFirstPeriod) {
  optlist->optchar[0] = 'g';
  paylist->part_flag[0] = 1;
  totlist->pay_flag = 1;
  set_text(agelist->gift_date, "5/20/2024");
  check_annuity_dates(0);
  set_first_period_days(0);
  EXPECT_EQ(paylist->period_days[0], 91);
  EXPECT_EQ(paylist->days_credited[0], 42);
  // Prorated, the first year holds the partial payment and the July and
  // October payments; combined with the first regular one, a payment less.
  EXPECT_EQ(paylist->full_pay[0], 2);
  new62list->combine_partial[0] = 1;
  set_first_payment_timing(0);
  EXPECT_EQ(paylist->full_pay[0], 1);
}

TEST_F(AnnuityDates, FrequencyRowOfAPaymentCount) {
  // clang-format off
  struct Row {
    std::int16_t payments;
    bool weekly;
    std::int16_t row;
  } rows[] = {{1, false, 0}, {2, false, 1}, {4, false, 2}, {7, false, 2}, {12, false, 3}, {52, true, 4}, {52, false, 3}};
  // clang-format on
  for (const Row& row : rows) EXPECT_EQ(frequency_choice_of(row.payments, row.weekly), row.row) << row.payments;
}

}  // namespace

// The age at the start of a deferred gift annuity, one meaning from the
// screen through the engine. One life of 62 (and a second of 59) gives
// $50,000 cash on 5/1/2025 for 7% ($3,500 a year), the first payment on
// 5/1/2033, IRS rate 5.4%, Table 2010CM; the ages entered as numbers.
//
// The annuity starting date is one payment period before the first
// payment, plus a day (Reg. 1.72-4(b)): 5/2/2032 paid annually, 11/2/2032
// semiannually, 2/2/2033 quarterly, 4/2/2033 monthly. With the end of
// period method the ages are stated there, moved forward from the gift by
// the whole years to the nearest anniversary (7 years annually: 69; 8
// otherwise: 70); with the beginning of period method at the first payment
// (70), paid at the beginning of each period.
//
// Hand values (tests/screens/deferred_start_values.py, from the 2010CM l(x)
// the engine ships): value = 3,500 x v^d x l(y)/l(x) x (K x a(y) + 1/m at
// the beginning of periods), v = 1/1.054, d = y - x, a(y) the Table S annuity
// (1 - A(y)) / i, K the Table K factor (5.4%: 1.0000, 1.0133, 1.0200,
// 1.0245); for two lives the same with the last survivor: l(y1)/l(x1) a(y1)
// + l(y2)/l(x2) a(y2) - l(y1)l(y2)/(l(x1)l(x2)) a(y1:y2). Annually at the
// end: 3,500 x v^7 x l69/l62 x a69 = $21,797.20, deduction $28,202.80,
// printed from the factor .56406 as $28,203.00. The expected return
// multiple is Table V (one life) or Table VI (two lives) at the ages of the
// start, adjusted by Reg. 1.72-5(a)(2) for the months from the starting
// date to the first payment (12, 6, 3, 1 at the end; 0 at the beginning):
// annually at the end 16.8 - 0.5 = 16.3.
TEST_F(AnnuityDates, StartAgesValueTheDeferredAnnuityByEveryFrequencyTimingAndLives) {
  struct Row {
    std::int16_t payments, months, end, lives;
    std::int16_t ages[2];  // at the age date
    double deduction;      // exact, before the factor's 5 decimals
    double multiple;
  } rows[] = {
      {1, 12, 1, 1, {69, 0}, 28202.80, 16.3},  {1, 12, 0, 1, {70, 0}, 28221.68, 16.5},
      {2, 6, 1, 1, {70, 0}, 30017.29, 15.8},   {2, 6, 0, 1, {70, 0}, 28988.34, 16.2},
      {4, 3, 1, 1, {70, 0}, 29885.16, 15.9},   {4, 3, 0, 1, {70, 0}, 29370.69, 16.1},
      {12, 1, 1, 1, {70, 0}, 29796.42, 16.0},  {12, 1, 0, 1, {70, 0}, 29624.93, 16.0},
      {1, 12, 1, 2, {69, 66}, 21011.31, 22.4}, {1, 12, 0, 2, {70, 67}, 21014.20, 22.5},
      {2, 6, 1, 2, {70, 67}, 22937.01, 21.8},  {2, 6, 0, 2, {70, 67}, 21798.00, 22.2},
      {4, 3, 1, 2, {70, 67}, 22758.07, 21.9},  {4, 3, 0, 2, {70, 67}, 22188.56, 22.1},
      {12, 1, 1, 2, {70, 67}, 22637.89, 22.0}, {12, 1, 0, 2, {70, 67}, 22448.05, 22.0},
  };
  install_screen_hooks();
  // The installed rate table is the one in use, whatever an earlier test of
  // the process left loaded (the annuity's 7% is given, not looked up).
  installed_data_path = VLM_SHIPPED_DATA_DIR;
  std::strcpy(configured_gar_name(), "acga2024.gar");
  ASSERT_EQ(read_gar_file(VLM_SHIPPED_DATA_DIR, "acga2024.gar"), 1);
  select_irs_mortality_table_for(4);
  config_header->payment_rounding = 0;
  for (const Row& row : rows) {
    const std::string what = std::to_string(row.payments) + " a year, " + (row.end ? "end" : "beginning") + ", " +
                             std::to_string(row.lives) + " li" + (row.lives > 1 ? "ves" : "fe");
    set_case_defaults(0);
    totlist->prog_num = 0;  // the new case's defaults keep the program of an earlier test
    gift(5, 1, 2025);
    totlist->ask_mort_table = 4;
    totlist->life_dorate = 3;
    totlist->irs_rate = 0.054;
    agelist->num_lives = row.lives;
    agelist->ages[0] = 62;
    agelist->ages[1] = 59;
    config_43->deferred_end_of_period = row.end;
    optlist->num_options = 1;
    optlist->optchar[0] = optlist->anschar[0] = 'd';
    optlist->payments[0] = row.payments;
    optlist->num_months[0] = row.months;
    optlist->interest[0] = optlist->orig_interest[0] = 7;
    optlist->recalc[0] = 0;
    new60list->principal[0] = new60list->cost_basis[0] = 50000;
    set_text(optlist->defer_date[0], "5/1/2033");
    // The screen's check of the date derives the ages; the engine takes them.
    ASSERT_EQ(check_annuity_start(agelist, 0, &option_work->deferral_years[0], optlist->defer_date[0],
                                  option_work->age_date_text[0], option_work->deferral_end_text[0],
                                  option_work->first_payment_ages[0], optlist->ages_deferred[0], 0, 1, 1, 0),
              1)
        << what;
    for (int k = 0; k < row.lives; ++k) {
      EXPECT_EQ(optlist->ages_deferred[0][k], row.ages[k]) << what;
      EXPECT_EQ(option_work->first_payment_ages[0][k], 70 - 3 * k) << what;  // at 5/1/2033
    }
    ASSERT_EQ(compute_case(), 1) << what;
    EXPECT_NEAR(new60list->principal[0] * option_charitable_factor(0), row.deduction, 0.25) << what;
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9) << what;
  }
  config_43->deferred_end_of_period = 1;
}

// Ages entered as numbers: the dates' age at the starting date (69 for the
// annual case above) may be moved a year either way for the true birthday;
// two years off is refused. A case saved while the ages were derived as the
// whole deferral years plus one (70 there) is read with the dates' age; an
// age the user set otherwise stays, and so does one that both rules give.
TEST_F(AnnuityDates, EnteredAndSavedStartAgesFollowTheDates) {
  gift(5, 1, 2025);
  agelist->ages[0] = 62;
  optlist->payments[0] = 1;
  optlist->num_months[0] = 12;
  set_text(optlist->defer_date[0], "5/1/2033");
  ASSERT_EQ(dated_start_age(agelist, 0, 0, optlist->defer_date[0], 0), 69);
  for (auto [age, ok] : {std::pair{68, true}, std::pair{70, true}, std::pair{71, false}}) {
    fake.windows.clear();
    std::int16_t ages[2] = {static_cast<std::int16_t>(age), 0}, error = 0;
    EXPECT_EQ(check_entered_start_age(agelist, 0, ages, 69, false, &error), ok ? 1 : 0) << age;
    EXPECT_EQ(error, ok ? 0 : 1) << age;
    if (!ok) EXPECT_TRUE(said("Age at annuity starting date must be between 68 and 70.")) << age;
  }

  struct Row {
    std::int16_t payments, months, saved, read;
  } rows[] = {{1, 12, 70, 69}, {1, 12, 68, 68}, {4, 3, 70, 70}};
  for (const Row& row : rows) {
    optlist->payments[0] = row.payments;
    optlist->num_months[0] = row.months;
    optlist->ages_deferred[0][0] = row.saved;
    mend_saved_start_ages();
    EXPECT_EQ(optlist->ages_deferred[0][0], row.read) << row.payments << " a year, saved " << row.saved;
  }
}
