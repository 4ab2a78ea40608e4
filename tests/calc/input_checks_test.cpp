/*
 * Checks that out-of-range numbers and impossible dates in a case are refused with a message
 * naming the value, and that good values pass. The checks read shared input records, so the
 * fixture puts those in a known state and each test then changes a few fields. A refusal is seen
 * twice: in the return value of 1 and in the text read back from the fake backend. A test that
 * lends its own array to a record clears that pointer again when done.
 */
#include "calc/input_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "case/case_hooks.h"
#include "engine_inputs.h"
#include "shell/messages.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class InputChecks : public ::testing::Test {
 protected:
  FakeBackend fake;
  // Runs before each test, and the table test calls it again for every row, so it must set up the
  // whole baseline and not rely on what an earlier row left.
  void SetUp() override {
    reset_engine_inputs();
    clear_option_inputs();
    totlist->prog_num = 2;
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    totlist->principal = 100000.0;
    bldlist->yr = 2024;
    bldlist->endyr = 2044;
  }
  std::string message() const { return last_shown_message(fake); }
};

}  // namespace

namespace {

// Numbers a damaged or hostile case file can hold: each is refused with its
// message before anything is computed.
TEST_F(InputChecks, CaseNumbersMustBeFiniteAndInRange) {
  // NaN compares false with every number, so a check written as "below the minimum or above the
  // maximum" would let it through; infinity tests the upper bound.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  static double payments[4];
  // Fills option 1 with a sale whose price and debt are 0, so a row that wants a bad price or debt
  // must set it after this call. The record keeps a pointer to the array, which is why the array
  // is static; it holds at most 4 amounts. An empty list gives a count of 0 and a null pointer.
  const auto sale = [](std::initializer_list<double> amounts) {
    optlist->optchar[0] = 'b';
    optlist->sales_price[0] = optlist->mort_debt[0] = 0;
    std::copy(amounts.begin(), amounts.end(), payments);
    new70list->num_installments[0] = static_cast<std::int16_t>(amounts.size());
    ibs70list->installment_payments[0] = amounts.size() > 0 ? payments : nullptr;
  };
  struct Case {
    const char* what;
    // Applied on top of the valid baseline, so the values it sets are the only reason for a
    // refusal.
    std::function<void()> set;
    const char* text;  // null: passes
  };
  // clang-format off
  const Case cases[] = {
      {"valid", [] {}, nullptr},
      {"principal NaN", [&] { totlist->principal = nan; },
       "principal value must be a number from $0 to $1,000,000,000,000."},
      {"principal inf", [&] { totlist->principal = inf; }, "principal value must be a number from $0"},
      {"principal negative", [] { totlist->principal = -100000; }, "principal value must be a number from $0"},
      {"principal 1e300", [] { new60list->principal[0] = 1e300; },
       "principal value for gift option 1 must be a number from $0"},
      {"cost basis NaN", [&] { new60list->cost_basis[0] = nan; }, "cost basis for gift option 1 must be"},
      {"payout negative", [] { optlist->interest[0] = -5; },
       "payout rate for gift option 1 must be a number from 0% to 100%."},
      {"IRS rate NaN", [&] { totlist->irs_rate = nan; }, "IRS discount rate must be a number from -50% to 100%."},
      {"IRS rate inf", [&] { totlist->irs_rate = inf; }, "IRS discount rate must be"},
      {"term negative", [] { agelist->fixed_term = 1, agelist->term_length = -3; },
       "term of years must be a number from 0 to 500."},
      {"age", [] { agelist->num_lives = 1, agelist->ages[0] = 5000; }, "age 5000 of life 1 must be from 0 to 120."},
      {"age 110 is a real age", [] { agelist->num_lives = 1, agelist->ages[0] = 110; }, nullptr},
      // A bargain sale's amounts: negative installments once gave a deduction
      // above the gift and a negative present value of the payments.
      {"installment negative", [&] { sale({15000, -5000, 15000}); },
       "installment payment 2 for gift option 1 must be a number from $0 to"},
      {"installment NaN", [&] { sale({nan, 15000}); }, "installment payment 1 for gift option 1 must be"},
      {"installments valid", [&] { sale({15000, 15000}); }, nullptr},
      {"sale price negative", [&] { sale({}), optlist->sales_price[0] = -1; },
       "bargain sale price for gift option 1 must be a number from $0 to"},
      {"debt negative", [&] { sale({}), optlist->mort_debt[0] = -1; },
       "debt in property for gift option 1 must be a number from $0 to"},
      // An outright gift of more than the whole property: 2147483648 once gave
      // a $100,000 gift a deduction of $214,748,364,800,000.
      {"portion above 100%", [] { optlist->optchar[0] = 'o', optlist->part_gift[0] = 2147483648.0; },
       "portion of property given for gift option 1 must be a number from 0% to 100%."},
      {"portion NaN", [&] { optlist->optchar[0] = 'o', optlist->part_gift[0] = nan; },
       "portion of property given for gift option 1 must be"},
      {"portion half", [] { optlist->optchar[0] = 'o', optlist->part_gift[0] = 0.5; }, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Starts each row afresh: without this, the NaN principal of one row would still be refused in
    // the next.
    SetUp();
    fake.windows.clear();
    totlist->prog_num = 0;
    totlist->irs_rate = 0.05;
    optlist->num_options = 1;
    optlist->optchar[0] = 'a';
    optlist->interest[0] = 5;
    new60list->principal[0] = new60list->cost_basis[0] = 100000;
    c.set();
    // The text is matched as a substring, so a row may give just the start of its message.
    EXPECT_EQ(check_case_numbers(MSG_ERROR), c.text ? 1 : 0) << c.what;
    if (c.text) {
      EXPECT_NE(message().find(c.text), std::string::npos) << c.what << ": " << message();
    }
    // The array belongs to the test, so the record must not keep pointing at it after the row.
    ibs70list->installment_payments[0] = nullptr;
  }
}

// Installments 2 and 3 both have impossible dates, yet one window is expected, and it names
// installment 2: the check stops at the first bad date.
TEST_F(InputChecks, FirstInvalidInstallmentDateIsNamed) {
  optlist->num_options = 1;
  optlist->optchar[0] = 'b';
  new70list->num_installments[0] = 3;
  char a[12] = "2/13/2025", b[12] = "13/45/2026", c[12] = "2/31/2027";
  char* dates[4] = {a, b, c, nullptr};
  ibs70list->installment_dates[0] = dates;
  EXPECT_EQ(check_installment_dates(MSG_ERROR), 1);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(message(), "Error: Payment date 13/45/2026 for installment 2 is not a valid date.");
  // The date strings are locals of this test, so the pointer must go before they do.
  ibs70list->installment_dates[0] = nullptr;
}

}  // namespace
