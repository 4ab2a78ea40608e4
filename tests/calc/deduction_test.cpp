// Deduction figures: the 5% probability test of annuity trusts, the gift
// date and property-kind rules and installment values. Expected values of
// the exhaustion test are an
// independent computation (Python, from the 2010CM l(x) of IRS Publication
// 1457 and the annuity-certain values (1 - v^n) / i at 4 decimals, as
// Table B prints them).
#include "calc/deduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/factors.h"
#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "engine_inputs.h"
#include "shell/numbers.h"
#include "shown_message.h"
#include "calc/tax_tables.h"
#include "support/fake_backend.h"

namespace {

class Deduction : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    select_irs_mortality_table_for(4);
  }
};

}  // namespace

TEST_F(Deduction, YearsAndProbability) {
  std::int16_t ages[2] = {70, 60};
  // clang-format off
  struct Row {
    const char* what;
    std::int16_t lives, first_group, term_type;
    double q, i, term, b, years, probability;
  } rows[] = {
      // 8% from a trust earning 5%: Table B gives 12.4622 at 20 years and
      // 12.8212 at 21; 1/.08 = 12.5 lies .10529 of the way.
      {"one life of 70", 1, 0, 0, 0.08, 0.05, 0, 0, 20.10529,
       0.302559 + 0.10529 * (0.259090 - 0.302559)},
      {"first payment at the start", 1, 0, 0, 0.08, 0.05, 0, 0.02, 19.43699, -1},
      {"payout not above the rate", 1, 0, 0, 0.05, 0.05, 0, 0, 0, 0},
      {"no payout", 1, 0, 0, 0, 0.05, 0, 0, 0, 0},
      {"no interest: years are 1 / q", 1, 0, 0, 0.08, 0, 0, 0, 12.5, -1},
      {"shorter of lives and a term ending first", 1, 0, 2, 0.08, 0.05, 10, 0, 20.10529, 0},
      {"longer of lives and a term outlasting the trust", 1, 0, 1, 0.08, 0.05, 25, 0, 20.10529, 1},
  };
  // clang-format on
  for (const auto& row : rows) {
    double probability = -2, years = -2;
    probability_of_exhaustion(&probability, &years, ages, row.lives, row.first_group, row.q, row.i, row.term,
                              row.term_type, row.b);
    EXPECT_NEAR(years, row.years, 0.5e-5) << row.what;
    if (row.probability >= 0) {
      EXPECT_NEAR(probability, row.probability, 1e-6) << row.what;
    }
  }
  // Two lives: the last survivor is likelier alive than either life.
  double one = 0, two = 0, years = 0;
  probability_of_exhaustion(&one, &years, ages, 1, 0, 0.08, 0.05, 0, 0, 0);
  probability_of_exhaustion(&two, &years, ages, 2, 0, 0.08, 0.05, 0, 0, 0);
  EXPECT_GT(two, one);
}

// A trust factor that is no number (from a damaged case) leaves no years and
// no probability; a payout barely above a tiny rate exhausts the trust only
// after more years than any life lasts. Neither converts a year count that
// no integer holds.
TEST_F(Deduction, ExhaustionOfNoNumberOrPastEveryTable) {
  std::int16_t ages[1] = {70};
  double probability = -1, years = -1;
  probability_of_exhaustion(&probability, &years, ages, 1, 0, 0.08, 0.05, 0, 0, std::nan(""));
  EXPECT_EQ(years, 0);
  EXPECT_EQ(probability, 0);
  // A rate too small to discount by gives no count of years at all.
  probability = years = -1;
  probability_of_exhaustion(&probability, &years, ages, 1, 0, 1e-300, 1e-301, 0, 0, 0);
  EXPECT_EQ(years, 0);
  EXPECT_EQ(probability, 0);
  probability_of_exhaustion(&probability, &years, ages, 1, 0, 1.0000001e-10, 1e-10, 0, 0, 0);
  EXPECT_GT(years, 1e10);
  EXPECT_EQ(probability, 0);
}

TEST_F(Deduction, AnnuityTrustEndsAtExhaustionForGiftsAfter13December1995) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 40;
  // 10% a year at the end of each year from a trust earning 5%: exhausted
  // after 14.21077 years (Table B: 9.8986 at 14 years, 10.3797 at 15).
  optlist->optchar[0] = 'a';
  optlist->interest[0] = optlist->eff_rate[0] = 10;
  optlist->payments[0] = 1;
  optlist->isend[0] = 1;
  set_annuity_trust_factors(0);
  struct Row {
    const char* gift_date;
    std::int16_t limited;
  } rows[] = {{"12/13/1995", 0}, {"12/14/1995", 1}, {"", 1}, {"3/1/2024", 1}, {"1/5/1990", 0}};
  for (const auto& row : rows) {
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", row.gift_date);
    std::int16_t limited = -1;
    double factor = annuity_trust_factor(agelist, optlist, 0, &limited);
    EXPECT_EQ(limited, row.limited) << row.gift_date;
    if (row.limited) {
      EXPECT_NEAR(optlist->exhaust_years[0], 14.21077, 0.5e-5);
      // The payments end at the shorter of the life and exhaustion.
      EXPECT_DOUBLE_EQ(factor, round_decimal(life_term_factor_at(agelist->ages, 1, 1 / 1.05, 0.10, 0.10, 0, 0, 0.10,
                                                                 14.21077, 0, 2, true),
                                             -5, 1))
          << row.gift_date;
      EXPECT_GT(factor, 0) << row.gift_date;
    } else {
      // Valued for life the payout leaves nothing.
      EXPECT_EQ(factor, 0) << row.gift_date;
    }
  }
  // A payout not above the IRS rate is never limited.
  optlist->interest[0] = optlist->eff_rate[0] = 5;
  set_annuity_trust_factors(0);
  std::int16_t limited = -1;
  annuity_trust_factor(agelist, optlist, 0, &limited);
  EXPECT_EQ(limited, 0);
}

TEST_F(Deduction, GiftDatesPropertyKindsAndFractions) {
  reset_engine_inputs();
  clear_option_inputs();
  struct DateRow {
    std::int16_t year, month, day, after;
  } dates[] = {{1997, 7, 28, 0}, {1997, 7, 29, 1}, {1997, 8, 1, 1}, {1996, 12, 31, 0}, {2026, 1, 1, 1}};
  for (const auto& row : dates) {
    totlist->giftyear = row.year;
    totlist->giftmonth = row.month;
    totlist->giftday = row.day;
    EXPECT_EQ(gift_after_july_1997(), row.after) << row.month << "/" << row.day << "/" << row.year;
  }

  new60list->principal[0] = 100000;
  new60list->cost_basis[0] = 40000;
  new60list->basis_ratio[0] = 0.4;
  new63list->cash_amount = 10000;
  new63list->ltg_value = 50000;
  new63list->stg_value = 40000;
  new63list->stg_basis = 20000;
  // clang-format off
  struct KindRow {
    std::int16_t kind, short_term;
    double fraction;  // of a factor of .5 for an outright gift
  } kinds[] = {{0, 0, 0.5}, {1, 0, 0.5}, {2, 1, 0.5 * 0.4}, {3, 1, 0.5 * 0.4},
               {5, 1, 0.5 * (50000 + 20000 + 10000) / 100000.0}};
  // clang-format on
  optlist->optchar[0] = 'o';
  for (const auto& row : kinds) {
    new62list->property_type[0] = row.kind;
    EXPECT_EQ(has_short_term_appreciation(0), row.short_term) << "kind " << row.kind;
    EXPECT_DOUBLE_EQ(deduction_fraction(0.5, optlist, 0, 0), row.fraction) << "kind " << row.kind;
  }
  // Lead trusts show the income interest; a bequest its factor; mode 5 the
  // donor's share.
  new62list->property_type[0] = 0;
  struct LetterRow {
    char letter;
    std::int16_t mode;
    double expected;
  } letters[] = {{'l', 0, 0.7}, {'t', 5, 0.3}, {'q', 0, 0.3}, {'a', 5, 0.7}, {'a', 0, 0.3}};
  for (const auto& row : letters) {
    optlist->optchar[0] = row.letter;
    EXPECT_DOUBLE_EQ(deduction_fraction(0.3, optlist, 0, row.mode), row.expected) << row.letter << " mode " << row.mode;
  }
}

TEST_F(Deduction, InstallmentPresentValue) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->giftyear = 2026;
  totlist->giftmonth = 1;
  totlist->giftday = 1;
  double payments[2] = {10000, 10000};
  char first[12] = "1/1/2027", second[12] = "1/1/2028";
  char* dates[3] = {first, second, nullptr};
  ibs70list->installment_payments[0] = payments;
  ibs70list->installment_dates[0] = dates;
  new70list->num_installments[0] = 2;
  double one = installment_years(0, 0), two = installment_years(0, 1);
  EXPECT_NEAR(one, 1, 0.01);
  EXPECT_NEAR(two, 2, 0.01);
  EXPECT_DOUBLE_EQ(installments_present_value(0, 0.05), 10000 / std::pow(1.05, one) + 10000 / std::pow(1.05, two));
  // A date that does not parse counts as the gift date; the driver's check
  // has refused it before any computation, so nothing is shown here (the
  // option pass would show it per installment per pass).
  std::snprintf(second, sizeof second, "13/45/2028");
  EXPECT_EQ(installment_years(0, 1), 0);
  EXPECT_TRUE(fake.windows.empty());
  ibs70list->installment_payments[0] = nullptr;
  ibs70list->installment_dates[0] = nullptr;
  new70list->num_installments[0] = 0;
}

// Factors by letter for one life of 65 at an IRS rate of 5%, where a payout
// equal to the rate leaves the Table S (2010CM) remainder, .43244 (IRS
// Publication 1457, 2023).
TEST_F(Deduction, OptionFactorByLetter) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 65;
  configuration.config_43.deferred_end_of_period = 1;  // paid at the end of each year
  auto prepare = [](char letter) {
    optlist->optchar[0] = letter;
    optlist->interest[0] = optlist->eff_rate[0] = 5;
    optlist->payments[0] = 1;
    optlist->isend[0] = 1;
    optlist->ages_deferred[0][0] = 65;
    new60list->principal[0] = 100000;
    optlist->initial_principal[0] = 100000;
    optlist->part_gift[0] = 0.25;
    optlist->sales_price[0] = 60000;
    optlist->useful_life[0] = 0;
    optlist->disc_factor[0] = 0.05;  // a retained life estate holds the rate itself
    if (letter == 'g' || letter == 'd') set_annuity_payment_factors(optlist, letter == 'd', 0);
    if (letter == 'a') set_annuity_trust_factors(0);
  };
  // clang-format off
  struct Row {
    char letter;
    std::int16_t program;
    double expected;
  } rows[] = {{'a', 0, 0.43244}, {'g', 0, 0.43244}, {'d', 0, 0.43244}, {'r', 0, 0.43244},
              {'o', 0, 0.25},    {'o', 1, 1},       {'q', 0, 1},       {'k', 1, 0},
              {'s', 1, 0},       {'b', 0, 0.4}};
  // clang-format on
  for (const auto& row : rows) {
    totlist->prog_num = row.program;
    prepare(row.letter);
    EXPECT_NEAR(option_factor(agelist, optlist, 0, 1, 0), row.expected, 1e-12)
        << row.letter << " in program " << row.program;
  }
  // A bargain sale whose price and debt equal the principal gives nothing.
  prepare('b');
  optlist->mort_debt[0] = 40000;
  EXPECT_EQ(option_factor(agelist, optlist, 0, 1, 0), 0);
  // A letter outside the table.
  optlist->optchar[0] = 'z';
  optlist->short_name1[0] = "Odd";
  optlist->short_name2[0] = "Option";
  EXPECT_EQ(option_factor(agelist, optlist, 0, 3, 0), 0);
  EXPECT_NE(last_shown_message(fake).find(
                "Unknown option type -- can't calculate factor for option 3 [code = z]: Odd Option."),
            std::string::npos)
      << last_shown_message(fake);
  // Paid at the start of each year instead, the deferred annuity gives up
  // one more payment of 5%.
  configuration.config_43.deferred_end_of_period = 0;
  prepare('d');
  EXPECT_NEAR(option_factor(agelist, optlist, 0, 1, 0), 0.43244 - 0.05, 1e-12);
}

// An annuity on lives is valued as the regulations value it, from the tabled
// remainder factor R: the value of $1 is (1 - R) / i, and the factor is 1 -
// payout x adjustment x that value, to five decimals. R from IRS Publication
// 1457 (2023), Table S (2010CM); the adjustment for payments at the end of
// each quarter at 5.0% is 1.0186 (Table K). Worked from the unrounded life
// annuity instead, the factors marked "was" came out one unit lower or higher.
// - 65 at 5.0%, R .43244: 11.3512; 6% once a year 1 - .06 x 11.3512 =
//   .318928 -> .31893 (was .31892); 6% quarterly 1 - .06 x 1.0186 x 11.3512
//   = .306260 -> .30626 (was .30625); an annuity trust of 5% quarterly
//   1 - .05 x 1.0186 x 11.3512 = .421883 -> .42188.
// - 70 at 5.0%, R .50586: 9.8828; 7% once a year 1 - .07 x 9.8828 = .308204
//   -> .30820; trust of 5% quarterly 1 - .05 x 1.0186 x 9.8828 = .496669 ->
//   .49667.
// - 72, 5.4% once a year: at 2.2%, R .74610, (1 - .74610) / .022 = 11.540909,
//   1 - .054 x 11.540909 = .376791 -> .37679 (was .37680); at 3.6%, R .62925,
//   10.298611, .443875 -> .44388 (was .44387).
TEST_F(Deduction, AnnuitiesAreValuedFromTheTabledRemainderFactor) {
  reset_engine_inputs();
  clear_option_inputs();
  agelist->num_lives = 1;
  // clang-format off
  struct Row {
    char letter;
    std::int16_t age;
    double irs_rate, payout;
    std::int16_t payments;
    double expected;
  } rows[] = {
      {'g', 65, 0.05, 6, 1, 0.31893},  {'g', 65, 0.05, 6, 4, 0.30626},  {'a', 65, 0.05, 5, 4, 0.42188},
      {'g', 70, 0.05, 7, 1, 0.30820},  {'a', 70, 0.05, 5, 4, 0.49667},  {'g', 72, 0.022, 5.4, 1, 0.37679},
      {'g', 72, 0.036, 5.4, 1, 0.44388},
  };
  // clang-format on
  for (const Row& row : rows) {
    totlist->irs_rate = row.irs_rate;
    agelist->ages[0] = row.age;
    optlist->optchar[0] = row.letter;
    optlist->interest[0] = optlist->eff_rate[0] = row.payout;
    optlist->payments[0] = row.payments;
    optlist->isend[0] = 1;
    new60list->principal[0] = 100000;
    if (row.letter == 'g') set_annuity_payment_factors(optlist, 0, 0);
    if (row.letter == 'a') set_annuity_trust_factors(0);
    EXPECT_NEAR(option_factor(agelist, optlist, 0, 1, 0), row.expected, 1e-12)
        << row.letter << " " << row.payout << "% x " << row.payments << " at " << row.age << ", " << row.irs_rate;
  }
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Deduction, CommutedAnnuityThatCannotBeCommuted) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 60;
  optlist->optchar[0] = 'c';
  optlist->interest[0] = optlist->eff_rate[0] = 6;
  optlist->payments[0] = 1;
  optlist->ages_deferred[0][0] = 65;
  optlist->disc_factor[0] = 1 / 1.05;
  optlist->adj_rate[0] = 0.06;
  // No payment years: the term factor at the start equals the one after.
  optlist->term_pay[0] = 0;
  option_work->deferral_years[0] = 5;
  options_ok = 1;
  option_factor(agelist, optlist, 0, 2, 0);
  EXPECT_EQ(options_ok, 0);
  EXPECT_EQ(optlist->aux_factor[0], 1);
  EXPECT_NE(last_shown_message(fake).find("Cannot calculate factor commuted amount for option 2.  "
                                          "Try entering a lower annuity percentage."),
            std::string::npos)
      << last_shown_message(fake);
  // Ten years of payments commute into a lump: more than the yearly payment.
  fake.windows.clear();
  optlist->term_pay[0] = 10;
  options_ok = 1;
  double factor = option_factor(agelist, optlist, 0, 2, 0);
  EXPECT_EQ(options_ok, 1);
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_GT(optlist->commute_amt[0], 0.06);
  EXPECT_GE(factor, 0);
  option_work->deferral_years[0] = 0;
}

TEST_F(Deduction, AnnuityTrustQualificationMessages) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 40;
  optlist->optchar[0] = 'a';
  optlist->interest[0] = optlist->eff_rate[0] = 10;
  optlist->payments[0] = 1;
  optlist->isend[0] = 1;
  set_annuity_trust_factors(0);
  struct Row {
    const char* date;
    std::int16_t year, month, day;
    std::size_t messages;
  } rows[] = {{"1/1/2000", 2000, 1, 1, 2}, {"7/28/1997", 1997, 7, 28, 1}};
  for (const auto& row : rows) {
    fake.windows.clear();
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", row.date);
    totlist->giftyear = row.year;
    totlist->giftmonth = row.month;
    totlist->giftday = row.day;
    std::int16_t flag = 0;
    double factor = compute_option_deduction(agelist, optlist, 0, &flag, 1);
    EXPECT_LT(factor, 0.1) << row.date;
    EXPECT_GT(optlist->aux_factor[0], 0.05) << row.date;
    ASSERT_EQ(fake.windows.size(), row.messages) << row.date;
    EXPECT_EQ(flag, 1);
  }
  // The 10% message is the last one shown after 28 July 1997.
  fake.windows.clear();
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "1/1/2000");
  totlist->giftyear = 2000;
  std::int16_t flag = 0;
  compute_option_deduction(agelist, optlist, 0, &flag, 1);
  EXPECT_EQ(last_shown_message(fake),
            "Warning: Option 1 does not qualify as a CRT because its charitable remainder value "
            "is less than 10% of the initial principal.");
  // With the flag already set nothing is shown.
  fake.windows.clear();
  compute_option_deduction(agelist, optlist, 0, &flag, 1);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Deduction, GiftAnnuityAndInstallmentMessages) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 50;
  // A gift annuity paying 12% at 50 leaves less than 10% to the charity.
  optlist->optchar[0] = 'g';
  optlist->long_name[0] = "Charitable Gift Annuity";
  optlist->interest[0] = 12;
  optlist->payments[0] = 1;
  new60list->principal[0] = 100000;
  set_annuity_payment_factors(optlist, 0, 0);
  std::int16_t flag = 0;
  EXPECT_LE(compute_option_deduction(agelist, optlist, 0, &flag, 0), 0.1);
  EXPECT_EQ(last_shown_message(fake),
            "Warning: Charitable Gift Annuity (option 1) does not qualify under IRC Sections "
            "514(c)(5) and 501(m)(5)(B) because the charitable portion of the gift is 10% or less "
            "of the principal donated.");

  // Installments worth more than the property.
  fake.windows.clear();
  double payments[2] = {60000, 60000};
  char first[12] = "1/1/2027", second[12] = "1/1/2028";
  char* dates[3] = {first, second, nullptr};
  totlist->giftyear = 2026;
  totlist->giftmonth = 1;
  totlist->giftday = 1;
  ibs70list->installment_payments[1] = payments;
  ibs70list->installment_dates[1] = dates;
  new70list->num_installments[1] = 2;
  new70list->installment_factor[1] = 0.05;
  optlist->optchar[1] = 'b';
  optlist->initial_principal[1] = 100000;
  optlist->mort_debt[1] = 5000;
  options_ok = 1;
  flag = 1;  // errors are shown whatever the flag
  EXPECT_EQ(compute_option_deduction(agelist, optlist, 1, &flag, 0), 0);
  EXPECT_EQ(options_ok, 0);
  std::string text = last_shown_message(fake);
  EXPECT_NE(text.find("present value of bargain sale installment payments plus $5,000.00 "
                      "debt/mortgage exceeds $100,000.00 initial principal value for option 2. To "
                      "recalculate, edit gift option and lower the installment payments."),
            std::string::npos)
      << text;
  ibs70list->installment_payments[1] = nullptr;
  ibs70list->installment_dates[1] = nullptr;
  new70list->num_installments[1] = 0;
  options_ok = 1;
}

TEST_F(Deduction, PerOptionPassFillsTheRows) {
  reset_engine_inputs();
  clear_option_inputs();
  totlist->irs_rate = 0.05;
  // A 5% unitrust for two lives, short-term property with a basis of 40%.
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 65;
  optlist->optchar[0] = 'u';
  optlist->interest[0] = optlist->eff_rate[0] = 5;
  optlist->payments[0] = 1;
  set_unitrust_factors(0);
  new62list->property_type[0] = 2;
  new60list->basis_ratio[0] = 0.4;
  compute_life_factors(agelist, optlist, 0, 1);
  const double v = optlist->disc_factor[0], a = optlist->adj_rate[0];
  std::int16_t seventy[1] = {70}, sixty_five[1] = {65};
  EXPECT_DOUBLE_EQ(optlist->deduct_rows[0][0], life_term_factor_rounded(seventy, 1, v, a, a, 0, 0, 0.05, 0, 0, 0));
  EXPECT_DOUBLE_EQ(optlist->deduct_rows[1][0], life_term_factor_rounded(sixty_five, 1, v, a, a, 0, 0, 0.05, 0, 0, 0));
  EXPECT_DOUBLE_EQ(optlist->charity_frac[0], life_term_factor_rounded(agelist->ages, 2, v, a, a, 0, 0, 0.05, 0, 0, 0));
  EXPECT_LT(optlist->charity_frac[0], optlist->deduct_rows[1][0]);
  EXPECT_DOUBLE_EQ(optlist->deduct_frac[0], optlist->charity_frac[0] * 0.4);

  // A CRAT for the shorter of one life and 15 years: the term row follows
  // the lives' rows.
  agelist->num_lives = 1;
  agelist->fixed_term = 2;
  agelist->term_length = 15;
  optlist->optchar[1] = 'a';
  optlist->interest[1] = optlist->eff_rate[1] = 5;
  optlist->payments[1] = 1;
  optlist->isend[1] = 1;
  set_annuity_trust_factors(1);
  compute_life_factors(agelist, optlist, 1, 1);
  EXPECT_DOUBLE_EQ(optlist->deduct_rows[1][1], term_annuity_factor_rounded(0.05, optlist->disc_factor[1], 15));
  EXPECT_GE(optlist->charity_frac[1], optlist->deduct_rows[1][1]);
}

namespace {

// One life of 65 at an IRS rate of 5% with the annuity options paid once a
// year at the end of the year and $100,000 of cash given.
class QualificationTests : public Deduction {
 protected:
  void SetUp() override {
    Deduction::SetUp();
    reset_engine_inputs();
    clear_option_inputs();
    configuration.config_43.deferred_end_of_period = 1;
    config_header->payment_rounding = 0;
    totlist->irs_rate = 0.05;
    date("1/1/2024", 2024, 1, 1);
    agelist->num_lives = 1;
    agelist->ages[0] = 65;
  }
  static void date(const char* text, std::int16_t year, std::int16_t month, std::int16_t day) {
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", text);
    totlist->giftyear = year;
    totlist->giftmonth = month;
    totlist->giftday = day;
  }
  static void option(char letter, double rate, const char* long_name = "Option") {
    optlist->optchar[0] = letter;
    optlist->long_name[0] = long_name;
    optlist->interest[0] = optlist->eff_rate[0] = optlist->orig_interest[0] = rate;
    optlist->payments[0] = 1;
    optlist->isend[0] = 1;
    optlist->ages_deferred[0][0] = agelist->ages[0];
    new60list->principal[0] = optlist->initial_principal[0] = 100000;
    new60list->cost_basis[0] = 100000;
    new60list->basis_ratio[0] = 1;
    switch (letter) {
      case 'a':
      case 'l': set_annuity_trust_factors(0); break;
      case 'u':
      case 't': set_unitrust_factors(0); break;
      case 'p':
        optlist->adj_rate[0] = optlist->orig_adj_rate[0] = rate / 100;
        optlist->disc_factor[0] = 1 / (1 + rate / 100);
        break;
      default: set_annuity_payment_factors(optlist, letter >= 'c' && letter <= 'f', 0); break;
    }
  }
  // The qualification messages of one pass through the option's tests.
  std::vector<std::string> messages_of_pass(std::int16_t solve = 1) {
    fake.windows.clear();
    std::int16_t flag = 0;
    compute_option_deduction(agelist, optlist, 0, &flag, solve);
    return shown_messages(fake);
  }
};

}  // namespace

// The remainder of an annuity trust for one life follows Table S (2010CM,
// IRS Publication 1457): $100,000 paying $5,000 at the end of each year to
// a life of 65 at 5.0%: 100,000 x (1 - .05 x 11.3513) = $43,243.50; our
// factor is rounded to five places, so the deduction is within a dollar.
TEST_F(QualificationTests, AnnuityTrustRemainderOfOneLifeFollowsTableS) {
  option('a', 5);
  compute_life_factors(agelist, optlist, 0, 1);
  EXPECT_NEAR(optlist->deduct_frac[0] * new60list->principal[0], 43243.50, 1.0);
  EXPECT_EQ(optlist->deduct_rows[0][0], optlist->charity_frac[0]);
  EXPECT_EQ(optlist->aux_factor[0], 0);  // the payout does not exceed the rate
}

// Factors by letter at a payout equal to the IRS rate, 5%, for a life of 65:
// the Table S (2010CM) remainder .43244 and the Table U(1) (2010CM) remainder
// at an adjusted payout of 5.0%, .41634 (IRS Publications 1457 and 1458).
// A gift annuity after a retained life estate buys its annuity with the
// estate's remainder: .43244 x .43244 (hand-computed).
TEST_F(QualificationTests, FactorsOfTheRemainingLetters) {
  // clang-format off
  struct Row {
    char letter;
    double expected, tolerance;
  } rows[] = {
      {'l', 0.43244, 1e-12}, {'u', 0.41634, 1e-5}, {'t', 0.41634, 1e-5},
      {'p', 0.43244, 1e-5},  {'x', 0.43244, 1e-5}, {'h', 0.43244 * 0.43244, 1e-9},
      {'e', 0.43244 * 0.43244, 1e-9},
  };
  // clang-format on
  for (const auto& row : rows) {
    option(row.letter, 5);
    const double factor = option_factor(agelist, optlist, 0, 1, 0);
    EXPECT_NEAR(factor, row.expected, row.tolerance) << row.letter;
    if (row.letter == 'e' || row.letter == 'h') {
      EXPECT_NEAR(new70list->rle_ga_base[0], 0.43244, 1e-9) << row.letter;
      EXPECT_NEAR(new70list->rle_ga_factor[0], 0.43244, 1e-9) << row.letter;
    }
  }
}

// The 5% probability test, on both sides of 5%: an 8% payout from a trust
// earning 5% is exhausted after 20.1 years; a life of 75 is alive at 95.1
// with a probability over 5%, a life of 80 at 100.1 under it.
TEST_F(QualificationTests, FivePercentProbabilityTestOnBothSides) {
  struct Row {
    std::int16_t age;
    bool fails;
  } rows[] = {{75, true}, {80, false}};
  for (const auto& row : rows) {
    agelist->ages[0] = row.age;
    option('a', 8);
    const auto texts = messages_of_pass();
    EXPECT_EQ(optlist->aux_factor[0] > 0.05, row.fails) << row.age << " " << optlist->aux_factor[0];
    char percent[32];
    format_percent(percent, optlist->aux_factor[0] * 100, 2);
    const std::string expected =
        std::string("Warning: Option 1 FAILS 5% probability test, ") + percent + " chance of corpus exhaustion.";
    if (row.fails) {
      ASSERT_EQ(texts.size(), 1u) << row.age;
      EXPECT_EQ(texts[0], expected);
    } else {
      EXPECT_TRUE(texts.empty()) << row.age;
    }
  }
  // Marked as a gift of non-charitable interests only, nothing is said.
  agelist->ages[0] = 75;
  option('a', 8);
  new62list->all_noncharitable_charts = 1;
  EXPECT_TRUE(messages_of_pass().empty());
}

// The 10% remainder of a remainder trust, on both sides of 10% and of
// 28 July 1997. A 5% unitrust for a life of 65 leaves .41634; at 20% a
// life of 30 leaves under 10%.
TEST_F(QualificationTests, TenPercentRemainderOfTrustsAfter28July1997) {
  const std::string crt = "Warning: Option 1 does not qualify as a CRT because its charitable remainder value is less "
                          "than 10% of the initial principal.";
  struct Row {
    std::int16_t age;
    double rate;
    const char* date;
    std::int16_t year, month, day;
    bool message;
  } rows[] = {
      {30, 20, "7/29/1997", 1997, 7, 29, true},
      {30, 20, "7/28/1997", 1997, 7, 28, false},
      {65, 5, "7/29/1997", 1997, 7, 29, false},
  };
  for (const auto& row : rows) {
    date(row.date, row.year, row.month, row.day);
    agelist->ages[0] = row.age;
    option('u', row.rate);
    const auto texts = messages_of_pass();
    if (row.message) {
      ASSERT_EQ(texts.size(), 1u) << row.date;
      EXPECT_EQ(texts[0], crt);
    } else {
      EXPECT_TRUE(texts.empty()) << row.date << " " << row.age;
    }
  }
}

TEST_F(QualificationTests, GiftAnnuityTenPercentQuestion) {
  // 6% to a life of 50 leaves more than 10%: nothing to ask.
  agelist->ages[0] = 50;
  option('g', 6, "Charitable Gift Annuity");
  EXPECT_GT(option_factor(agelist, optlist, 0, 1, 1), 0.1);
  EXPECT_TRUE(messages_of_pass().empty());
  // 12% leaves less than 10% to the charity.
  option('g', 12, "Charitable Gift Annuity");
  const double at_twelve = option_factor(agelist, optlist, 0, 1, 1);
  ASSERT_LE(at_twelve, 0.1);

  // No: the rate stays and nothing more is said in the pass.
  fake.window_answers = {1};
  auto texts = messages_of_pass();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Charitable Gift Annuity (Option 1) This gift annuity does not qualify under IRC "
                      "Sections 514(c)(5) and 501(m)(5)(B) because the charitable portion of the gift is 10% "
                      "or less of the principal donated. Reduce annuity rate so charitable portion exceeds 10%?");
  EXPECT_EQ(fake.windows.back().buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(optlist->interest[0], 12);
  EXPECT_EQ(new70list->rate_reduced[0], 0);
  EXPECT_EQ(reduce_rate_answer, 0);

  // Yes: the rate comes down to the highest one leaving more than 10%.
  fake.window_answers = {0};
  fake.windows.clear();
  std::int16_t flag = 0;
  const double factor = compute_option_deduction(agelist, optlist, 0, &flag, 1);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(flag, 1);
  EXPECT_GT(factor, 0.1);
  EXPECT_LT(optlist->interest[0], 12);
  EXPECT_EQ(new70list->rate_reduced[0], 2);
  const double reduced = optlist->interest[0];

  // After a message the last answer stands without asking.
  option('g', 12, "Charitable Gift Annuity");
  new70list->rate_reduced[0] = 0;
  fake.windows.clear();
  flag = 1;
  EXPECT_GT(compute_option_deduction(agelist, optlist, 0, &flag, 1), 0.1);
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_EQ(optlist->interest[0], reduced);

  // Without solving (another program's pass) it is a plain warning.
  option('g', 12, "Charitable Gift Annuity");
  texts = messages_of_pass(0);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Warning: Charitable Gift Annuity (option 1) does not qualify under IRC Sections "
                      "514(c)(5) and 501(m)(5)(B) because the charitable portion of the gift is 10% or less of "
                      "the principal donated.");
  reduce_rate_answer = 0;
}

TEST_F(QualificationTests, MontanaCreditNeedsFivePercentFromDeferredAnnuities) {
  configuration.resize_organizations(2);
  totlist->head_save = 1;
  org_info_60[1].mt_payout_warning = 1;
  const std::string montana = "Warning: Deferred Gift Annuity (option 1) does not qualify for the Montana tax credit "
                              "because the payout rate is less than 5%.";
  struct Row {
    double rate;
    std::int16_t marked;
    bool message;
  } rows[] = {{4.9, 1, true}, {5.0, 1, false}, {4.9, 0, false}};
  for (const auto& row : rows) {
    org_info_60[1].mt_payout_warning = row.marked;
    option('d', row.rate, "Deferred Gift Annuity");
    optlist->ages_deferred[0][0] = 70;
    const auto texts = messages_of_pass();
    if (row.message) {
      ASSERT_EQ(texts.size(), 1u) << row.rate;
      EXPECT_EQ(texts[0], montana);
    } else {
      EXPECT_TRUE(texts.empty()) << row.rate << " " << row.marked;
    }
  }
  org_info_60[1].mt_payout_warning = 0;
  totlist->head_save = 0;
}

TEST_F(QualificationTests, CommutedAnnuityBeforeSixtyMayMeetSection72q) {
  const std::string warning =
      "Warning: (option 1)  This commuted payment gift annuity may be subject to Internal Revenue "
      "Code section 72(q), which imposes a 10% penalty tax on premature distributions from "
      "annuity contracts to annuitants under age 59 1/2.";
  agelist->ages[0] = 50;
  for (std::int16_t start : {59, 60}) {
    option('c', 6, "Commuted Payment Gift Annuity");
    optlist->ages_deferred[0][0] = start;
    optlist->term_pay[0] = 10;
    option_work->deferral_years[0] = start - 50;
    const auto texts = messages_of_pass();
    if (start < 60) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], warning);
    } else {
      EXPECT_TRUE(texts.empty()) << texts.front();
    }
  }
  option_work->deferral_years[0] = 0;
}
