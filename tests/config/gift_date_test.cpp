#include "config/gift_date.h"

#include <cmath>

#include "rate_table_fixture.h"

namespace {

class GiftDate : public RateTable {
 protected:
  void SetUp() override {
    RateTable::SetUp();
    extend_table_to(2026, 8);
  }
};

// Section 7520 rates of the oracle (IRS revenue rulings): 1989-05 11.6;
// 1999-05..07 7.0/7.2/7.6 is not needed; 2023-04 5.0, 2023-05 4.4, 2023-06
// 4.2; 2024-01 5.2, 2024-02 4.8, 2024-03 5.0.
TEST_F(GiftDate, RateMonthRateAndMortalityTableByDate) {
  // clang-format off
  struct Row {
    int y, m, d;
    std::string options;
    int c;
    int choice;
    double rate;
    const char* monthdate;
    int table;
  } rows[] = {
      {1989, 4, 15, "g", 0, 2, 0.10, "", TABLE_LN},           // April 1989: the pre-May 10%
      {1989, 5, 20, "g", 1, 1, 0.10, "4/1989", TABLE_80CNSMT},  // May 1989 may elect April's 10%
      {1999, 6, 30, "g", 122, -1, -1, nullptr, TABLE_80CNSMT},
      {1999, 7, 1, "g", 123, -1, -1, nullptr, TABLE_90CM},
      {2009, 7, 1, "g", 243, -1, -1, nullptr, TABLE_2000CM},
      {2024, 3, 10, "g", 419, 2, 0.052, "1/2024", TABLE_2010CM},   // highest: January
      {2024, 3, 10, "t", 419, 1, 0.048, "2/2024", TABLE_2010CM},   // lead trust only: lowest, February
      {2024, 3, 10, "gt", 419, 2, 0.052, "1/2024", TABLE_2010CM},  // both kinds: the highest
      {2023, 6, 1, "g", 410, 2, 0.050, "4/2023", TABLE_2000CM},    // 2010CM required from 6/2/2023
      {2023, 6, 2, "g", 410, 2, 0.050, "4/2023", TABLE_2010CM},
  };
  // clang-format on
  for (const auto& row : rows) {
    options = row.options;
    the_case.set_gift_date(row.y, row.m, row.d);
    the_case.life_off = -99;
    update_discount_rate_month(0);
    std::string label = the_case.gift_date + (" " + row.options);
    EXPECT_EQ(the_case.life_off, row.c) << label;
    if (row.choice >= 0) {
      EXPECT_EQ(the_case.life_dorate, row.choice) << label;
      EXPECT_DOUBLE_EQ(the_case.irs_rate, row.rate) << label;
      EXPECT_DOUBLE_EQ(the_case.life_irs_rate, row.rate) << label;
      EXPECT_STREQ(the_case.monthdate, row.monthdate) << label;
    }
    EXPECT_EQ(the_case.ask_mort_table, row.table) << label;
  }
}

TEST_F(GiftDate, RequiredDateFromTaxIniOnTheFirst) {
  write("tax.ini", "Table2010CMRequiredDate=6/1/2023\n");
  read_tax_ini();
  the_case.set_gift_date(2023, 6, 1);
  reset_discount_rate_month(0);
  EXPECT_EQ(the_case.ask_mort_table, TABLE_2010CM);
  the_case.set_gift_date(2023, 5, 31);
  reset_discount_rate_month(0);
  EXPECT_EQ(the_case.ask_mort_table, TABLE_2000CM);
}

TEST_F(GiftDate, ChoiceIsKeptUntilTheMonthChanges) {
  the_case.set_gift_date(2024, 3, 10);
  update_discount_rate_month(0);
  the_case.life_dorate = 0;  // the user elected the gift month
  the_case.ask_mort_table = TABLE_2000CM;
  the_case.set_gift_date(2024, 3, 25);
  update_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, 0);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.050);
  EXPECT_STREQ(the_case.monthdate, "3/2024");
  EXPECT_EQ(the_case.ask_mort_table, TABLE_2000CM);
  reset_discount_rate_month(0);  // always re-chooses
  EXPECT_EQ(the_case.life_dorate, 2);
  EXPECT_EQ(the_case.ask_mort_table, TABLE_2010CM);
  the_case.life_dorate = RATE_OTHER;
  the_case.life_irs_rate = 0.0525;
  the_case.set_gift_date(2024, 3, 30);
  update_discount_rate_month(0);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.0525);
  EXPECT_STREQ(the_case.monthdate, "");
}

TEST_F(GiftDate, LeadProgramUsesTheLeadDateAndTheLowestRate) {
  the_case.prog_num = 3;
  the_case.set_lead_date(2024, 3, 10);
  update_discount_rate_month(3);
  EXPECT_EQ(the_case.lead_off, 419);
  EXPECT_EQ(the_case.lead_dorate, 1);
  EXPECT_DOUBLE_EQ(the_case.lead_irs_rate, 0.048);
  EXPECT_EQ(the_case.lead_year, 2024);
  EXPECT_EQ(the_case.ask_mort_table, 3);  // the lead program leaves the table alone
}

TEST_F(GiftDate, TodayForBothGroups) {
  fake.pinned_today = {2024, 3, 10};
  the_case.set_gift_date(2000, 1, 1);
  int selected = 0;
  config_hooks().select_irs_mortality_table = [&] { ++selected; };
  set_rate_month_from_today(&the_case.fields, 1);
  EXPECT_EQ(the_case.life_off, 419);
  EXPECT_EQ(the_case.lead_off, 419);
  EXPECT_DOUBLE_EQ(the_case.life_irs_rate, 0.052);
  EXPECT_DOUBLE_EQ(the_case.lead_irs_rate, 0.048);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.052);
  EXPECT_EQ(selected, 1);
}

TEST_F(GiftDate, TiesKeepTheLaterMonth) {
  // Entries 419..421 are January to March 2024; make all three equal, then two.
  // clang-format off
  struct Row {
    double e0, e1, e2;
    int highest, lowest;
  } rows[] = {{0.05, 0.05, 0.05, 0, 0}, {0.052, 0.052, 0.05, 1, 0}, {0.05, 0.048, 0.048, 2, 0},
              {0.048, 0.05, 0.052, 0, 2}, {0.052, 0.05, 0.048, 2, 0}};
  // clang-format on
  for (const auto& row : rows) {
    irs_rate_table[419] = row.e0;
    irs_rate_table[420] = row.e1;
    irs_rate_table[421] = row.e2;
    EXPECT_EQ(highest_rate_choice(419, 419), row.highest) << row.e0 << " " << row.e1 << " " << row.e2;
    EXPECT_EQ(lowest_rate_choice(419, 419), row.lowest) << row.e0 << " " << row.e1 << " " << row.e2;
  }
}

// IRC 7520(a) and Reg. 1.7520-2(a)(2): the rate of the month of the gift or
// of either of the two months before it, nothing else. With the table ending
// at August 2026 (published rates: June 5.0, July 5.2, August 5.2), a gift of
// 12/15/2026 may use only December, November or October 2026, none of them
// in the table: the window asks for them, and the case uses no month (no
// election) until one is typed in. A gift of 9/15/2026 may use July or
// August (both 5.2: the later, August, is the default) or September.
TEST_F(GiftDate, OnlyTheGiftMonthAndTheTwoBeforeAreOffered) {
  const auto items = [](int year, int month) {
    const int d = rate_entry_position(gift_month_index(year, month));
    return std::vector<std::string>{discount_rate_item_text(d, 0), discount_rate_item_text(d, 1),
                                    discount_rate_item_text(d, 2)};
  };
  EXPECT_EQ(items(2026, 12), (std::vector<std::string>{"Rate needed for December 2026", "Rate needed for November 2026",
                                                       "Rate needed for October 2026"}));
  EXPECT_EQ(items(2026, 9),
            (std::vector<std::string>{"Rate needed for September 2026", "5.2 for August 2026", "5.2 for July 2026"}));
  EXPECT_EQ(items(1989, 5)[0], "11.6 for May 1989");

  the_case.set_gift_date(2026, 9, 15);
  reset_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, 1);
  EXPECT_STREQ(the_case.monthdate, "8/2026");
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.052);

  // December: no month has a rate; the case's rate is its own, no month.
  the_case.set_gift_date(2026, 12, 15);
  update_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, RATE_OTHER);
  EXPECT_STREQ(the_case.monthdate, "");
  // The December rate typed in is the case's, kept while the table lacks it.
  keep_typed_rate_month(0, 0.05);
  EXPECT_EQ(the_case.life_dorate, 0);
  EXPECT_STREQ(the_case.monthdate, "12/2026");
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);
  update_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, 0);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);
  const double kept = 0.05;
  EXPECT_EQ(discount_rate_item_text(rate_entry_position(the_case.life_off), 0, &kept), "5.0 for December 2026");
  // Once the table has the month (September to December added), the
  // table's rate is the month's.
  for (double rate : {0.05, 0.05, 0.05, 0.048}) append_irs_rate(rate);
  update_discount_rate_month(0);
  EXPECT_STREQ(the_case.monthdate, "12/2026");
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.048);
}

// A new case's rate (10%) is a placeholder: with no rate in the table for
// the gift month nor the two months before it (the table ends at August
// 2026, the gift is on 12/15/2026) the case has no rate, and says so, until
// the user gives one or the table gets a month. A rate the user gave as
// another rate stays; a month's typed rate is not another month's.
TEST_F(GiftDate, ACaseWithoutARateForItsMonthsHasNone) {
  the_case.set_gift_date(2026, 12, 15);
  update_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, RATE_OTHER);
  EXPECT_EQ(case_discount_rate_missing(), 1);
  EXPECT_TRUE(std::isnan(the_case.irs_rate));
  EXPECT_EQ(update_gift_date_line(), "12/15/2026  IRS discount rate missing");  // 2010CM required
  update_discount_rate_month(0);                                                // asked again, still none
  EXPECT_EQ(case_discount_rate_missing(), 1);

  the_case.life_irs_rate = 0.05;  // typed as another rate
  the_case.irs_rate = 0.05;
  reset_discount_rate_month(0);
  EXPECT_EQ(case_discount_rate_missing(), 0);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);

  keep_typed_rate_month(0, 0.046);  // December's own
  the_case.set_gift_date(2026, 11, 15);
  update_discount_rate_month(0);
  EXPECT_EQ(case_discount_rate_missing(), 1);

  for (double rate : {0.05, 0.05}) append_irs_rate(rate);  // September, October
  refresh_rate_months_from_case(&the_case.fields);
  EXPECT_EQ(case_discount_rate_missing(), 0);
  EXPECT_EQ(the_case.life_dorate, 1);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);
}

// The December rate typed for a gift of 12/15/2026 (the table ends at August
// 2026) is the life programs' own: switching to the lead trust program, which
// names its own month, and back, or reading the case's months again while the
// lead program is current, leaves it chosen and in use.
TEST_F(GiftDate, ATypedRateOutlivesASwitchOfPrograms) {
  the_case.set_gift_date(2026, 12, 15);
  the_case.set_lead_date(2026, 9, 15);
  update_discount_rate_month(0);
  keep_typed_rate_month(0, 0.05);
  ASSERT_STREQ(the_case.monthdate, "12/2026");
  const auto expect_kept = [this](const char* after) {
    EXPECT_EQ(the_case.life_dorate, 0) << after;
    EXPECT_DOUBLE_EQ(the_case.life_irs_rate, 0.05) << after;
  };
  the_case.prog_num = 3;
  update_discount_rate_month(3);
  EXPECT_STREQ(the_case.monthdate, "8/2026");  // the lead group's own month
  expect_kept("switch to the lead program");
  refresh_rate_months_from_case(&the_case.fields);
  expect_kept("months read again with the lead program current");
  the_case.prog_num = 0;
  update_discount_rate_month(0);
  expect_kept("switch back");
  EXPECT_STREQ(the_case.monthdate, "12/2026");
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);
  // Another gift month takes the rate of its own months.
  the_case.set_gift_date(2026, 11, 15);
  update_discount_rate_month(0);
  EXPECT_EQ(the_case.life_dorate, RATE_OTHER);
  EXPECT_STREQ(the_case.monthdate, "");
}

// A month's rate is the same in every program. The table ends at August
// 2026; the December 2026 rate typed in Deductions and Benefits is found by
// the lead trust program, whose gift (its own date) may use December, and a
// rate typed there is found by the life programs; a lead trust with its own
// other rate keeps it, and a gift whose months lack December has none.
TEST_F(GiftDate, AMonthsTypedRateIsFoundInEveryProgram) {
  struct Row {
    int typed_in, other;
    int other_year, other_month;
    std::int16_t choice;  // December's, from the other gift's month
    const char* line;     // the other program's summary line
  };
  // clang-format off
  const Row rows[] = {
      {0, 3, 2026, 12, 0, "12/17/2026  5.0% for 12/2026"},
      {0, 3, 2027, 1, 1, "1/17/2027  5.0% for 12/2026"},
      {3, 0, 2026, 12, 0, "12/17/2026  5.0% for 12/2026"},
      {3, 0, 2027, 2, 2, "2/17/2027  5.0% for 12/2026"},
  };
  // clang-format on
  // A fresh case's rate fields (the record holds pointers to itself).
  const auto fresh_case = [this] {
    the_case.prog_num = the_case.life_off = the_case.lead_off = the_case.life_dorate = the_case.lead_dorate = 0;
    the_case.irs_rate = the_case.life_irs_rate = the_case.lead_irs_rate = 0.1;
    the_case.monthdate[0] = '\0';
    note_saved_rate_choices(1);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.typed_in) + " to " + std::to_string(row.other) + ", " +
                 std::to_string(row.other_month));
    fresh_case();
    auto date = [&](int program, int y, int m) {
      if (program == 3)
        the_case.set_lead_date(y, m, 17);
      else
        the_case.set_gift_date(y, m, 17);
    };
    date(row.typed_in, 2026, 12);
    date(row.other, row.other_year, row.other_month);
    for (int program : {row.other, row.typed_in}) {  // neither has a rate yet
      the_case.prog_num = static_cast<std::int16_t>(program);
      update_discount_rate_month(program);
      ASSERT_EQ(case_discount_rate_missing(), 1);
    }
    keep_typed_rate_month(0, 0.05);
    the_case.prog_num = static_cast<std::int16_t>(row.other);
    update_discount_rate_month(row.other);
    EXPECT_EQ(row.other == 3 ? the_case.lead_dorate : the_case.life_dorate, row.choice);
    EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.05);
    EXPECT_EQ(update_gift_date_line(), row.line);
  }
  // The lead trust's own other rate stays its own.
  fresh_case();
  the_case.set_gift_date(2026, 12, 17);
  the_case.set_lead_date(2026, 12, 17);
  update_discount_rate_month(0);
  keep_typed_rate_month(0, 0.05);
  the_case.prog_num = 3;
  the_case.lead_off = static_cast<std::int16_t>(gift_month_index(2026, 12));
  the_case.lead_dorate = RATE_OTHER;
  the_case.lead_irs_rate = 0.06;
  update_discount_rate_month(3);
  EXPECT_EQ(the_case.lead_dorate, RATE_OTHER);
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.06);
  // A lead gift of March 2027 may use January to March only.
  the_case.set_lead_date(2027, 3, 17);
  the_case.lead_irs_rate = missing_discount_rate();
  update_discount_rate_month(3);
  EXPECT_EQ(case_discount_rate_missing(), 1);
}

// A case saved by an earlier version with the gift month beyond its table
// named the table's last month (August 2026 for a gift of 12/15/2026). On
// reading it is said, and the month is chosen again from the three allowed.
TEST_F(GiftDate, ASavedRateMonthOutsideTheThreeIsSaidAndChosenAgain) {
  // clang-format off
  struct Row {
    int month;
    const char* saved;
    int choice;
    bool said;
    const char* after;
  } rows[] = {
      {12, "8/2026", 0, true, ""},         // no allowed month has a rate: no election
      {9, "6/2026", 2, true, "8/2026"},    // June is three months back: August is chosen
      {9, "7/2026", 2, false, "7/2026"},   // July is allowed
      {9, "", 1, false, ""},               // no month text saved: left to the date
  };
  // clang-format on
  for (const auto& row : rows) {
    fake.windows.clear();
    the_case.set_gift_date(2026, row.month, 15);
    the_case.life_off = static_cast<std::int16_t>(gift_month_index(2026, row.month));
    the_case.life_dorate = static_cast<std::int16_t>(row.choice);
    std::snprintf(the_case.monthdate, sizeof the_case.monthdate, "%s", row.saved);
    EXPECT_EQ(check_saved_rate_month(), row.said ? 1 : 0) << row.saved;
    if (row.said) {
      EXPECT_NE(shown().find(std::string("(") + row.saved + ") is not the month of the " + std::to_string(row.month) +
                             "/15/2026 gift"),
                std::string::npos)
          << shown();
    }
    EXPECT_STREQ(the_case.monthdate, row.after) << row.saved;
  }
}

// Before May 1989 the 10% rate was prescribed (Reg. 20.2031-7A(d)); no month
// could be elected, so only the prescribed rate is offered and no month is
// named, whichever rate the gift options favour.
TEST_F(GiftDate, GiftsBeforeMay1989UseThePrescribedRate) {
  EXPECT_EQ(discount_rate_item_text(0, 2), "10.0 prescribed for Pre-May 1989");
  for (const char* letters : {"g", "t"}) {
    options = letters;
    the_case.set_gift_date(1988, 6, 15);
    reset_discount_rate_month(0);
    EXPECT_EQ(the_case.life_dorate, 2) << letters;
    EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.10) << letters;
    EXPECT_STREQ(the_case.monthdate, "") << letters;
  }
  EXPECT_EQ(lowest_rate_choice(0, 0), 2);
  EXPECT_EQ(highest_rate_choice(-5, 0), 2);
}

TEST_F(GiftDate, TableWarningsForTheDate) {
  const char* both = "the table and IRS discount rate you have chosen should not be used";
  const char* table = "Warning: the table you have chosen should not be used";
  int opt = table_2010cm_optional_month;
  // clang-format off
  struct Row {
    int table, c, k;
    const char* warning;
  } rows[] = {
      {TABLE_80CNSMT, 1, 1, both}, {TABLE_80CNSMT, 2, 2, both}, {TABLE_80CNSMT, 2, 1, nullptr},
      {TABLE_90CM, 121, 2, both},  {TABLE_2000CM, 242, 2, both}, {TABLE_2010CM, opt + 1, 1, both},
      {TABLE_2010CM, opt + 2, 0, nullptr}, {TABLE_2010CM, opt, 0, table},  {TABLE_LN, 3, 0, table},
      {TABLE_LN, 2, 0, nullptr},   {TABLE_80CNSMT, 123, 0, table}, {TABLE_90CM, 120, 0, table},
      {TABLE_2000CM, 240, 0, table}, {TABLE_2000CM, 400, 0, nullptr},
  };
  // clang-format on
  for (const auto& row : rows) {
    fake.windows.clear();
    EXPECT_EQ(check_table_for_date(row.table, row.c, row.k), row.warning ? 1 : 0)
        << row.table << " c " << row.c << " k " << row.k;
    if (row.warning) {
      EXPECT_NE(shown().find(row.warning), std::string::npos) << shown();
    }
  }
}

TEST_F(GiftDate, SummaryLine) {
  the_case.set_gift_date(2023, 5, 15);
  update_discount_rate_month(0);
  EXPECT_EQ(update_gift_date_line(), "5/15/2023  5.0% for 4/2023  2000CM");
  the_case.compare_rates = 1;
  has_lives = false;  // no lives: no table name
  EXPECT_EQ(update_gift_date_line(), "5/15/2023  5.0% for 4/2023  Compare GAs");
  the_case.compare_rates = 0;
  the_case.set_gift_date(2024, 3, 10);
  has_lives = true;
  update_discount_rate_month(0);
  the_case.life_dorate = RATE_OTHER;  // another rate: no month, no comparison
  the_case.life_irs_rate = 0.0525;
  update_discount_rate_month(0);
  EXPECT_EQ(update_gift_date_line(), "3/10/2024  5.25%");  // 2010CM required: no table name
  EXPECT_EQ(lines_shown.back(), "3/10/2024  5.25%");
  EXPECT_TRUE(fake.windows.empty());
  // A term-only case before May 1989 is told once that LN is used.
  has_lives = false;
  the_case.set_gift_date(1989, 4, 1);
  update_discount_rate_month(0);
  EXPECT_EQ(update_gift_date_line(), "4/1/1989  10.0%");
  // The note names the table by its name, as the case reader's notes do ("LN").
  EXPECT_NE(shown().find("Calculations will use LN; you may change tables in 'Gift Date - IRS Discount Rate' "
                         "window."),
            std::string::npos)
      << shown();
  fake.windows.clear();
  update_gift_date_line();
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(GiftDate, AdviceBeforeComputing) {
  the_case.set_gift_date(2024, 3, 10);  // January 5.2, February 4.8, March 5.0
  // clang-format off
  struct Row {
    std::string options;
    int choice;
    int answer;  // window button: 0 yes, 1 no
    const char* text;
    int choice_after;
  } rows[] = {
      {"gt", 0, 0,
       "Consider running separate calculations: In order to maximize the deduction for funding a Lead Trust, you "
       "must select the lowest available IRS discount rate. However, to maximize the deduction for a Gift Annuity, "
       "you must select the highest.",
       0},
      {"ar", 0, 0,
       "funding a Retained Life Estate, you must select the lowest available IRS discount rate. However, to "
       "maximize the deduction for a Charitable Remainder Trust",
       0},
      {"g", 0, 0, "Using the highest available IRS discount rate will maximize the charitable deduction for funding a "
                  "Gift Annuity. Change IRS discount rate to highest available?",
       2},
      {"ga", 1, 1, "funding a Gift Annuity or Remainder Trust.", 1},
      {"r", 0, 0, "Using the lowest available IRS discount rate will maximize the charitable deduction for funding a "
                  "Retained Life Estate.",
       1},
      {"g", 2, 0, nullptr, 2},
      {"", 0, 0, nullptr, 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    options = row.options;
    fake.windows.clear();
    fake.window_answers = {row.answer};
    reset_discount_rate_month(0);
    the_case.life_dorate = static_cast<std::int16_t>(row.choice);
    advise_discount_rate_choice();
    if (row.text)
      EXPECT_NE(shown().find(row.text), std::string::npos) << row.options << "\nshown: " << shown();
    else
      EXPECT_TRUE(fake.windows.empty()) << row.options << "\nshown: " << shown();
    EXPECT_EQ(the_case.life_dorate, row.choice_after) << row.options;
  }
}

TEST_F(GiftDate, AnElectedMonthIsNeverAdvisedAgainst) {
  the_case.set_gift_date(2024, 3, 10);  // January 5.2 is the highest
  options = "g";
  reset_discount_rate_month(0);
  elect_rate_choice(0);  // the gift month, 5.0
  fake.windows.clear();
  fake.window_answers = {0};
  advise_discount_rate_choice();
  EXPECT_TRUE(fake.windows.empty()) << shown();
  EXPECT_EQ(the_case.life_dorate, 0);
  // Once the date chooses the month again, the advice is given as before.
  reset_discount_rate_month(0);
  the_case.life_dorate = 0;
  fake.window_answers = {1};
  advise_discount_rate_choice();
  EXPECT_NE(shown().find("Change IRS discount rate to highest available?"), std::string::npos) << shown();
  // A case read back: a saved month other than the date's own was elected;
  // startup defaults elect nothing.
  note_saved_rate_choices(0);
  EXPECT_EQ(rate_choice_elected(), 1);
  the_case.life_dorate = 2;
  note_saved_rate_choices(0);
  EXPECT_EQ(rate_choice_elected(), 0);
  the_case.life_dorate = 0;
  note_saved_rate_choices(1);
  EXPECT_EQ(rate_choice_elected(), 0);
}

}  // namespace
