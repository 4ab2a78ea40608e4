// Annuity taxation.
//
// The expected return multiples are held against every printed cell of
// Reg. 1.72-9 Tables V (one life), VI (two lives, last survivor), VIA (two
// lives, joint) and VIII (one life for a term of years), against the
// examples of Reg. 1.72-5, and through the option set-up against hand
// computations of whole gift annuities for one life and for two. The
// summation and rounding rules are also checked by hand on a table where
// every life reaches 115.
#include "calc/annuity_tax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "calc/factors.h"
#include "calc/mortality.h"
#include "calc/mortality_data.h"
#include "calc/option_setup.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "csv_oracle.h"
#include "engine_inputs.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class AnnuityTax : public ::testing::Test {
 protected:
  FakeBackend fake;
  double everyone_to_115[117];
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
    clear_option_inputs();
    *paylist = paylist_record{};
    config_header->payment_rounding = 0;
    configuration.config_51.partial_payment_basis = 0;
    configuration.config_43.deferred_end_of_period = 0;
    option_setup_hooks() = OptionSetupHooks{};
    for (int age = 0; age < 117; ++age) everyone_to_115[age] = age < 116 ? 1000000 : 0;
    annuity_lx = annuity_unisex_lx;
    begin_annuity_taxation();
  }
  void TearDown() override { annuity_lx = annuity_unisex_lx; }
  // Every message shown containing `part` (a message ends in a space, so
  // that "aged 3 " finds a last word too).
  int shown_with(const std::string& part) const {
    int count = 0;
    for (const auto& text : shown_messages(fake))
      if ((text + " ").find(part) != std::string::npos) ++count;
    return count;
  }
  // A gift annuity of $100,000 in slot 0, `rate` percent paid `payments`
  // times a year, first paid `months` after the annuity starting date, set up
  // at an IRS rate of 5.0% with Table 2010CM.
  void annuity(double rate, std::int16_t payments, std::int16_t months, double cost_basis) {
    select_irs_mortality_table_for(4);
    totlist->irs_rate = 0.05;
    totlist->hold_rat1 = 5;  // the single annuitant is the donor
    optlist->num_options = 1;
    optlist->optchar[0] = 'g';
    optlist->interest[0] = optlist->orig_interest[0] = rate;
    optlist->payments[0] = payments;
    optlist->exp_index[0] = months;
    optlist->isend[0] = months > 0 ? 1 : 0;
    optlist->prop_type[0] = 5;
    new60list->principal[0] = 100000;
    new60list->cost_basis[0] = cost_basis;
    ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  }
};

}  // namespace

// Reg. 1.72-9, Table V (ordinary life annuities, one life, unisex), ages 5
// to 115 as transcribed (age 66 = 19.2 is confirmed by the example of
// Reg. 1.72-5(a)(1)).
TEST_F(AnnuityTax, OneLifeMultiplesFollowTableV) {
  int rows = 0;
  for (const auto& row : read_reference_table("table_v.csv")) {
    std::int16_t age[1] = {static_cast<std::int16_t>(row[0])};
    EXPECT_NEAR(expected_return_multiple(1, age, 0, 0), row[1], 1e-9) << "age " << age[0];
    EXPECT_NEAR(joint_life_return_multiple(1, age, 0), row[1], 1e-9) << "age " << age[0];
    ++rows;
  }
  EXPECT_EQ(rows, 111);
  EXPECT_TRUE(fake.windows.empty());
}

// Reg. 1.72-9 Tables VI and VIA, every printed cell (ages 5 to 115 each,
// the square filled from the printed triangle, misprints of the regulation's
// text corrected; see the data folder's README): the program gives the
// printed multiple, in either order of the ages.
//
// Summed from the survivorship column of Reg. 1.72-7(c)(1) with the rule
// that gives Tables V and VIII back at every cell, five printed cells come
// out a tenth apart. Each sum lies within .04 of a rounding boundary, where
// the printed table was evidently rounded from a more precise computation;
// the published table is the law, so these cells are read from it.
TEST_F(AnnuityTax, TwoLifeMultiplesFollowTablesVIAndVIA) {
  struct Differing {
    bool joint;
    std::int16_t older, younger;
    double printed, summed;
  } differing[] = {
      {false, 46, 17, 65.4, 65.5}, {false, 67, 21, 61.1, 61.0}, {false, 77, 16, 65.9, 65.8},
      {false, 84, 48, 35.0, 35.1}, {true, 81, 68, 7.9, 7.8},
  };
  for (bool joint : {false, true}) {
    const auto table = read_reference_table(joint ? "table_via.csv" : "table_vi.csv");
    ASSERT_EQ(table.size(), 111u);
    int cells = 0, apart = 0;
    for (const auto& row : table) {
      ASSERT_EQ(row.size(), 112u);
      for (int column = 1; column <= 111; ++column) {
        std::int16_t ages[2] = {static_cast<std::int16_t>(row[0]), static_cast<std::int16_t>(column + 4)};
        std::int16_t swapped[2] = {ages[1], ages[0]};
        const double printed = row[column];
        const double multiple =
            joint ? joint_life_return_multiple(2, ages, 0) : expected_return_multiple(2, ages, 0, 1);
        const double reversed =
            joint ? joint_life_return_multiple(2, swapped, 0) : expected_return_multiple(2, swapped, 0, 1);
        EXPECT_NEAR(multiple, printed, 1e-9) << ages[0] << ", " << ages[1] << (joint ? " joint" : "");
        EXPECT_NEAR(reversed, printed, 1e-9) << ages[0] << ", " << ages[1] << (joint ? " joint" : "");
        const double summed = survivorship_return_multiple(2, ages, joint);
        if (std::fabs(summed - printed) > 1e-9) {
          bool listed = false;
          for (const auto& cell : differing)
            if (cell.joint == joint && ((ages[0] == cell.older && ages[1] == cell.younger) ||
                                        (ages[1] == cell.older && ages[0] == cell.younger))) {
              listed = true;
              EXPECT_NEAR(printed, cell.printed, 1e-9);
              EXPECT_NEAR(summed, cell.summed, 1e-9);
            }
          EXPECT_TRUE(listed) << "summed " << summed << ", printed " << printed << " at " << ages[0] << ", " << ages[1]
                              << (joint ? " joint" : "");
          ++apart;
        }
        ++cells;
      }
    }
    EXPECT_EQ(cells, 111 * 111);
    EXPECT_EQ(apart, joint ? 2 : 8) << "each listed cell is found in both orders";
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Reg. 1.72-9 Table VIII (temporary life annuities, one life), every printed
// cell: ages 5 to 115, terms of 1 to 40 years.
TEST_F(AnnuityTax, TermLimitedMultiplesFollowTableVIII) {
  const auto table = read_reference_table("table_viii.csv");
  ASSERT_EQ(table.size(), 111u);
  int cells = 0;
  for (const auto& row : table) {
    ASSERT_EQ(row.size(), 41u);
    std::int16_t age[1] = {static_cast<std::int16_t>(row[0])};
    for (std::int16_t years = 1; years <= 40; ++years, ++cells)
      EXPECT_NEAR(temporary_return_multiple(1, age, years), row[years], 1e-9)
          << "age " << age[0] << ", " << years << " years";
  }
  EXPECT_EQ(cells, 4440);
  EXPECT_TRUE(fake.windows.empty());
}

// The examples of Reg. 1.72-5: a joint and survivor annuity for a husband
// of 70 and a wife of 67, paid monthly, has the Table VI multiple 22.0
// (1.72-5(b)(1)) and the joint life multiple 12.4 of Table VIA
// (1.72-5(b)(3)); an annuity for a life of 60 limited to 5 years has the
// Table VIII multiple 4.9 (1.72-5(a)(3)).
TEST_F(AnnuityTax, RegulationExamplesOfTwoLivesAndATerm) {
  std::int16_t couple[2] = {70, 67}, sixty[1] = {60};
  EXPECT_DOUBLE_EQ(expected_return_multiple(2, couple, 0, 1), 22.0);
  EXPECT_DOUBLE_EQ(joint_life_return_multiple(2, couple, 0), 12.4);
  EXPECT_DOUBLE_EQ(temporary_return_multiple(1, sixty, 5), 4.9);
  // Through the option set-up: a two-life gift annuity paid monthly.
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 67;
  annuity(6, 12, 1, 100000);
  option_return_multiple(agelist, optlist, 0);
  EXPECT_DOUBLE_EQ(optlist->exp_return[0], 22.0);
  EXPECT_TRUE(fake.windows.empty());
}

// Ages the tables do not print are summed from the column: under 5 the
// column does not reduce, so a life of 3 is two years surely alive and then
// a life of 5 (76.6 + 2); past 115 nobody is alive. An annuitant under 5 is
// warned about once per computation (the option pass and the payout solver
// come back to the same multiple many times).
TEST_F(AnnuityTax, AgesOutsideThePrintedTablesAreSummed) {
  std::int16_t three[1] = {3}, old[1] = {116}, child_and_parent[2] = {3, 40};
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, three, 0, 1), 78.6);
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, old, 0, 1), 0.5);
  EXPECT_DOUBLE_EQ(expected_return_multiple(2, child_and_parent, 0, 1),
                   survivorship_return_multiple(2, child_and_parent, false));
  EXPECT_GT(expected_return_multiple(2, child_and_parent, 0, 1), 78.6);
  EXPECT_EQ(shown_with("extrapolated"), 1);
  EXPECT_EQ(last_shown_message(fake),
            "Warning: For annuitant ages less than 5, annuity expected return multiples (which affect "
            "reporting of capital gain and tax-free income) are extrapolated.");
  temporary_return_multiple(1, three, 10);
  joint_life_return_multiple(2, child_and_parent, 0);
  EXPECT_EQ(shown_with("extrapolated"), 1);
  // The next computation warns again; without the report flag nothing is said.
  begin_annuity_taxation();
  expected_return_multiple(1, three, 0, 0);
  EXPECT_EQ(shown_with("extrapolated"), 1);
  expected_return_multiple(1, three, 0, 1);
  EXPECT_EQ(shown_with("extrapolated"), 2);
  // The same case computed again while held (another zoom of its pages)
  // does not warn a third time; released, a computation warns again.
  hold_annuity_taxation_notices(true);
  begin_annuity_taxation();
  expected_return_multiple(1, three, 0, 1);
  EXPECT_EQ(shown_with("extrapolated"), 2);
  hold_annuity_taxation_notices(false);
  begin_annuity_taxation();
  expected_return_multiple(1, three, 0, 1);
  EXPECT_EQ(shown_with("extrapolated"), 3);
}

// Reg. 1.72-5(a)(1): an annuity payable monthly to an annuitant aged 66 has
// the Table V multiple 19.2. Payments other than monthly take the
// adjustment of Reg. 1.72-5(a)(2) by whole months from the annuity starting
// date to the first payment: annual at 12 months -.5, annual at once +.5,
// quarterly at 3 months -.1, semiannual at 1 month +.2.
TEST_F(AnnuityTax, RegulationExampleAndFrequencyAdjustments) {
  agelist->num_lives = 1;
  agelist->ages[0] = 66;
  struct Row {
    std::int16_t payments, months;
    double multiple;
  } rows[] = {{12, 1, 19.2}, {1, 12, 18.7}, {1, 0, 19.7}, {4, 3, 19.1}, {2, 1, 19.4}};
  for (const auto& row : rows) {
    annuity(6, row.payments, row.months, 100000);
    option_return_multiple(agelist, optlist, 0);
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9)
        << row.payments << " payments a year, first after " << row.months << " months";
  }
  // Deferred from 60 to 66, paid monthly: the age when payments start.
  agelist->ages[0] = 60;
  annuity(6, 12, 0, 100000);
  optlist->optchar[0] = 'd';
  optlist->ages_deferred[0][0] = 66;
  ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  option_return_multiple(agelist, optlist, 0);
  EXPECT_NEAR(optlist->exp_return[0], 19.2, 1e-9);
  // Under the end-of-period method the annuity starts one period before the
  // first payment, so the set-up counts a whole period to it: quarterly 3
  // months, -.1; annual 12 months, -.5; monthly 1 month, none.
  configuration.config_43.deferred_end_of_period = 1;
  struct Deferred {
    std::int16_t payments;
    double multiple;
  } deferred[] = {{4, 19.1}, {1, 18.7}, {12, 19.2}, {2, 19.0}};
  for (const auto& row : deferred) {
    optlist->payments[0] = row.payments;
    optlist->exp_index[0] = 0;
    ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
    option_return_multiple(agelist, optlist, 0);
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9) << row.payments << " payments a year";
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Hand-computed: a $100,000 gift annuity paying 6% once a year at the end of
// the year to one life of 70, IRS rate 5.0%, Table 2010CM.
// - Deduction: Table S (2010CM) at 5.0%, age 70, remainder .50586 (IRS
//   Publication 1457 (2023)); annuity (1 - .50586) / .05 = 9.8828;
//   charitable fraction 1 - .06 x 9.8828 = .40703.
// - Investment in the contract 100,000 x (1 - .40703) = 59,297.
// - Expected return multiple: Table V, age 70, 16.0, less .5 for an annual
//   payment 12 months after the annuity starting date = 15.5; expected
//   return 6,000 x 15.5 = 93,000.
// - Exclusion ratio 59,297 / 93,000 = .637602 -> .638: of each 6,000.00,
//   3,828.00 is tax-free and 2,172.00 ordinary income.
// - Given in appreciated property with a basis of 40,000: the gain is
//   60,000 x (1 - .40703) = 35,578.20, and 60,000 / 100,000 = 60% of the
//   tax-free part is gain: 3,828.00 x .6 = 2,296.80 a year for 15.5 years,
//   leaving 1,531.20 tax-free.
TEST_F(AnnuityTax, HandComputedAnnuityForALifeOfSeventy) {
  agelist->num_lives = 1;
  agelist->ages[0] = 70;
  struct Row {
    const char* what;
    double basis, gain_total, gain_per_year, gain_years, tax_free, gain;
  } rows[] = {
      {"cash", 100000, 0, 0, 0, 3828.00, 0},
      {"appreciated property", 40000, 35578.20, 2296.80, 15.5, 1531.20, 2296.80},
  };
  for (const auto& row : rows) {
    annuity(6, 1, 12, row.basis);
    compute_life_factors(agelist, optlist, 0, 0);
    EXPECT_NEAR(optlist->charity_frac[0], 0.40703, 1e-12) << row.what;
    EXPECT_DOUBLE_EQ(optlist->exp_return[0], 15.5) << row.what;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.638) << row.what;
    EXPECT_NEAR(optlist->gain_total[0], row.gain_total, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_per_year[0], row.gain_per_year, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_years[0], row.gain_years, 1e-9) << row.what;
    EXPECT_EQ(optlist->cap_flag[0], 0) << row.what;

    payment_breakdown out{};
    char tax_free_text[40], gain_text[40], spread[40];
    char* texts[3] = {tax_free_text, gain_text, spread};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
    EXPECT_NEAR(out.payment, 6000.00, 1e-9) << row.what;
    EXPECT_NEAR(out.tax_free, row.tax_free, 1e-9) << row.what;
    EXPECT_NEAR(out.gain, row.gain, 1e-9) << row.what;
    EXPECT_NEAR(out.ordinary, 2172.00, 1e-9) << row.what;
    EXPECT_STREQ(tax_free_text, "(for 15.5 yrs)") << row.what;
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Hand-computed: a $100,000 gift annuity paying 6% once a year at the end
// of the year to a couple of 70 and 67, joint annuitants giving joint
// property, with a charitable fraction of .40 set here.
// - Expected return multiple: Table VI (70, 67) 22.0, less .5 for an annual
//   payment 12 months after the annuity starting date (Reg. 1.72-5(a)(2)) =
//   21.5; expected return 6,000 x 21.5 = 129,000.
// - Exclusion ratio 60,000 / 129,000 = .465116 -> .465: of each 6,000.00,
//   2,790.00 is tax-free and 3,210.00 ordinary income.
// - Given in appreciated property with a basis of 40,000: the gain is
//   60,000 x .60 = 36,000.00, and 60% of the tax-free part is gain: 2,790.00
//   x .6 = 1,674.00 a year for 21.5 years, leaving 1,116.00 tax-free.
// - With no basis the whole tax-free part is gain: 2,790.00 a year for
//   60,000 / 2,790 = 21.505 years.
// Two-life annuities used to show no tax-free part and no gain spread.
TEST_F(AnnuityTax, HandComputedAnnuityForACouple) {
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 67;
  totlist->hold_rat2 = 4;  // joint annuitants donating joint property
  struct Row {
    const char* what;
    double basis, gain_total, gain_per_year, gain_years, tax_free, gain;
    std::int16_t cap_flag;
    const char* tax_free_text;
  } rows[] = {
      {"cash", 100000, 0, 0, 0, 2790.00, 0, 0, "(for 21.5 yrs)"},
      {"appreciated property", 40000, 36000, 1674.00, 21.5, 1116.00, 1674.00, 0, "(for 21.5 yrs)"},
      {"no basis", 0, 60000, 2790.00, 60000 / 2790.0, 0, 2790.00, 1, ""},
  };
  for (const auto& row : rows) {
    annuity(6, 1, 12, row.basis);
    optlist->prop_type[0] = 4;
    optlist->charity_frac[0] = 0.40;
    option_return_multiple(agelist, optlist, 0);
    EXPECT_DOUBLE_EQ(optlist->exp_return[0], 21.5) << row.what;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.465) << row.what;
    annuity_tax_parts(agelist, optlist, 0, 100000, row.basis);
    EXPECT_NEAR(optlist->gain_total[0], row.gain_total, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_per_year[0], row.gain_per_year, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_years[0], row.gain_years, 1e-9) << row.what;
    EXPECT_EQ(optlist->cap_flag[0], row.cap_flag) << row.what;

    payment_breakdown out{};
    char tax_free_text[40], gain_text[40], spread[40];
    char* texts[3] = {tax_free_text, gain_text, spread};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
    EXPECT_NEAR(out.payment, 6000.00, 1e-9) << row.what;
    EXPECT_NEAR(out.tax_free, row.tax_free, 1e-9) << row.what;
    EXPECT_NEAR(out.gain, row.gain, 1e-9) << row.what;
    EXPECT_NEAR(out.ordinary, 3210.00, 1e-9) << row.what;
    EXPECT_STREQ(tax_free_text, row.tax_free_text) << row.what;
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Hand-computed: the couple of 70 and 67 gives $100,000 cash on 12/15/2026
// for 5.4% paid quarterly at the end of each calendar quarter ($1,350.00),
// deduction $32,356 (charitable fraction .32356): investment in the contract
// 100,000 - 32,356 = 67,644.
// - Paid alone, the partial first payment of 12/31/2026 (17/92 of 1,350.00 =
//   249.46) is the first amount received as an annuity, so the annuity
//   starting date is the first day of the period it pays for, the credit
//   date 12/15/2026 (Reg. 1.72-4(b)(1)). Whole months from it to the first
//   payment: 0, so Table VI (70, 67) 22.0 + .1 for quarterly payments
//   (Reg. 1.72-5(a)(2)) = 22.1; expected return 5,400 x 22.1 = 119,340;
//   exclusion ratio 67,644 / 119,340 = .56682 -> .567, and 5,400 x .567 =
//   3,061.80 a year tax-free.
// - Paid with the first full payment on 3/31/2027, from the same starting
//   date: 3 whole months, 22.0 - .1 = 21.9; 67,644 / 118,260 = .57200 ->
//   .572. The same without a partial payment (a period from the gift date),
//   and for a partial period credited from its first day, 10/1, and paid on
//   its last, 12/31, which is a whole quarter.
TEST_F(AnnuityTax, APartialFirstPaymentStartsTheAnnuityOnItsCreditDate) {
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 67;
  struct Row {
    const char* what;
    std::int16_t partial, combined;
    const char* credit;
    double multiple, ratio, tax_free;
    const char* starting_date;
  } rows[] = {
      {"partial payment alone", 1, 0, "12/15/2026", 22.1, 0.567, 3061.80, "12/15/2026"},
      {"partial payment with the first full one", 1, 1, "12/15/2026", 21.9, 0.572, 3088.80, "12/15/2026"},
      {"no partial payment", 0, 0, "12/15/2026", 21.9, 0.572, 3088.80, "12/15/2026"},
      {"a whole quarter credited from its first day", 1, 0, "10/1/2026", 21.9, 0.572, 3088.80, "10/1/2026"},
  };
  for (const auto& row : rows) {
    *paylist = paylist_record{};
    paylist->part_flag[0] = row.partial;
    new62list->combine_partial[0] = row.combined;
    std::snprintf(paylist->pay_credit[0], sizeof paylist->pay_credit[0], "%s", row.credit);
    std::snprintf(paylist->pay_end[0], sizeof paylist->pay_end[0], "12/31/2026");
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", row.credit);
    optlist->other_delay[0] = -1;  // at the end of the period, no other timing
    annuity(5.4, 4, 3, 100000);
    optlist->prop_type[0] = 4;
    optlist->charity_frac[0] = 0.32356;
    option_return_multiple(agelist, optlist, 0);
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9) << row.what;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), row.ratio) << row.what;
    payment_breakdown out{};
    char tax_free_text[40], gain_text[40], spread[40];
    char* texts[3] = {tax_free_text, gain_text, spread};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
    EXPECT_NEAR(out.payment, 5400.00, 1e-9) << row.what;
    EXPECT_NEAR(out.tax_free, row.tax_free, 1e-9) << row.what;
    char start[16];
    ASSERT_EQ(annuity_starting_date_text(start, 0), 1) << row.what;
    EXPECT_STREQ(start, row.starting_date) << row.what;
  }
  new62list->combine_partial[0] = 0;
  EXPECT_TRUE(fake.windows.empty());
}

// A computation of a two-life annuity runs without notices; an annuitant
// under 5 is warned about once in each computation, though the option pass
// and the discount-rate comparison come back to the multiple several times.
TEST_F(AnnuityTax, UnderFiveIsWarnedAboutOncePerComputation) {
  double rates[3] = {0.05, 0.052, 0.054};
  double* saved_table = irs_rate_table;
  const std::int16_t saved_count = irs_rate_count();
  irs_rate_table = rates;
  irs_rate_count() = 3;
  compute_hooks() = ComputeHooks{};
  totlist->ask_mort_table = 4;
  totlist->life_off = 0;
  totlist->life_dorate = 0;
  totlist->num_charts[0] = 1;  // the Summary of Benefits (chart format 0)
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  totlist->principal = 100000;
  new67list->compare_rates = 1;
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 68;
  totlist->hold_rat2 = 4;
  annuity(6, 1, 12, 100000);
  totlist->irs_rate = 0.054;
  EXPECT_EQ(compute_case(), 1);
  EXPECT_DOUBLE_EQ(optlist->exp_return[0], 21.0) << "Table VI (70, 68) 21.5 less .5";
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_STREQ(disc_rate_compare->rate_text[0][2], "5.4%");  // the comparison ran
  agelist->ages[1] = 3;
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(compute_case(), 1) << run;
    EXPECT_EQ(shown_with("extrapolated"), run) << run;
  }
  irs_rate_table = saved_table;
  irs_rate_count() = saved_count;
}

// Half up to one decimal, the rounding that gives the printed tables back.
TEST_F(AnnuityTax, MultiplesRoundHalfUpToATenth) {
  // clang-format off
  struct Row {
    double unrounded, expected;
  } rows[] = {{14.39, 14.4}, {14.35, 14.4}, {14.349, 14.3}, {14.3, 14.3}, {19.2, 19.2},
              {11.0 / 24, 0.5}, {0.04, 0.0}};
  // clang-format on
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(round_return_multiple(row.unrounded), row.expected) << row.unrounded;
}

TEST_F(AnnuityTax, MultiplesOnATableWhereEveryoneReaches115) {
  annuity_lx = everyone_to_115;
  // Hand count: a life of 60 is alive in years 1 to 55, plus 11/24 of a
  // year for the monthly payments of the year it dies in: 55.46.
  std::int16_t sixty[1] = {60};
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, sixty, 0, 1), 55.5);
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, sixty, -0.1, 1), 55.4);
  // The last of 60 and 70 lives as long as the younger; both live 45 years.
  std::int16_t two[2] = {70, 60};
  EXPECT_DOUBLE_EQ(survivorship_return_multiple(2, two, false), 55.5);
  EXPECT_DOUBLE_EQ(survivorship_return_multiple(2, two, true), 45.5);
  // Term-limited: ten years surely alive are ten payments and none in a year
  // of death; a term of no years pays nothing.
  EXPECT_DOUBLE_EQ(temporary_return_multiple(1, sixty, 10), 10.0);
  EXPECT_DOUBLE_EQ(temporary_return_multiple(1, sixty, 0), 0.0);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(AnnuityTax, ExclusionRatio) {
  struct Row {
    char letter;
    double rate, multiple, charity, rle_factor, aux, expected;
  } rows[] = {
      // (1 - .40) / (15.0 x .06) = .6667 -> .667
      {'g', 6, 15.0, 0.40, 0, 0, 0.667},
      // above 1: 1
      {'g', 6, 5.0, 0.10, 0, 0, 1.0},
      // a retained life estate with an annuity takes its own charitable factor
      {'h', 6, 15.0, 0.90, 0.40, 0, 0.667},
      // commuted: not rounded, divided by the commutation factor
      {'c', 6, 15.0, 0.40, 0, 2.0, 0.6 / (15.0 * 0.06 * 2.0)},
  };
  for (const auto& row : rows) {
    optlist->optchar[0] = row.letter;
    optlist->eff_rate[0] = row.rate;
    optlist->exp_return[0] = row.multiple;
    optlist->charity_frac[0] = row.charity;
    optlist->aux_factor[0] = row.aux;
    new70list->rle_ga_factor[0] = row.rle_factor;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), row.expected) << row.letter;
  }
}

TEST_F(AnnuityTax, GainToReport) {
  optlist->optchar[0] = 'g';
  optlist->eff_rate[0] = 6;
  optlist->exp_return[0] = 15.0;
  optlist->charity_frac[0] = 0.40;
  optlist->prop_type[0] = 5;
  // Not above the basis: no gain.
  annuity_tax_parts(agelist, optlist, 0, 100000, 100000);
  EXPECT_EQ(optlist->gain_total[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
  // 100,000 with a basis of 40,000: gain 60,000 x .6 = 36,000 over 15 years;
  // payment 6,000, ordinary .333 x 6,000 = 1,998.00, tax-free 4,002.00, of
  // which 60% is gain: 2,401.20 a year.
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 36000);
  EXPECT_DOUBLE_EQ(optlist->gain_per_year[0], 2401.20);
  EXPECT_DOUBLE_EQ(optlist->gain_years[0], 15.0);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  // A zero basis: the whole tax-free part is gain, reported until the gain
  // is used up.
  annuity_tax_parts(agelist, optlist, 0, 100000, 0);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 60000);
  EXPECT_DOUBLE_EQ(optlist->gain_per_year[0], 4002.00);
  EXPECT_DOUBLE_EQ(optlist->gain_years[0], 60000 / 4002.00);
  EXPECT_EQ(optlist->cap_flag[0], 1);
  // A residence whose gain lies within the 250,000 exclusion.
  optlist->optchar[0] = 'h';
  new70list->rle_ga_base[0] = 1;
  new70list->rle_ga_factor[0] = 0.5;
  new70list->exclusion_code[0] = 1;
  new60list->principal[0] = 500000;
  new60list->cost_basis[0] = 100000;
  annuity_tax_parts(agelist, optlist, 0, 500000, 100000);  // gain 200,000
  EXPECT_EQ(optlist->gain_total[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
}

// A commuted annuity paid over a fixed number of years takes that number as
// its multiple, with no frequency adjustment. Hand-computed: $100,000 with a
// basis of 40,000, 6% commuted by 1.5 to 9% (9,000.00 a year) for 10 years,
// charitable fraction .30: exclusion .70 / (10 x .06 x 1.5) = .7777...
// (not rounded), ordinary 2,000.00, tax-free 7,000.00, of which 60% is
// gain: 4,200.00 a year for 10 years, the whole gain of 60,000 x .70 =
// 42,000.00.
TEST_F(AnnuityTax, CommutedAnnuity) {
  agelist->num_lives = 1;
  agelist->ages[0] = 60;
  optlist->optchar[0] = 'c';
  optlist->ages_deferred[0][0] = 70;
  optlist->eff_rate[0] = 6;
  optlist->aux_factor[0] = 1.5;
  optlist->commute_amt[0] = 0.09;
  optlist->term_pay[0] = 10;
  optlist->ret_adjust[0] = -0.5;
  optlist->charity_frac[0] = 0.30;
  optlist->prop_type[0] = 5;
  optlist->payments[0] = 1;
  option_return_multiple(agelist, optlist, 0);
  EXPECT_EQ(optlist->exp_return[0], 10);
  EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.7 / 0.9);
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_NEAR(optlist->gain_total[0], 42000, 1e-9);
  EXPECT_NEAR(optlist->gain_per_year[0], 4200, 1e-9);
  EXPECT_EQ(optlist->gain_years[0], 10);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  calc_annuity_payments(optlist, 0, 100000, 0, &label, &annual, &per_period, &first);
  EXPECT_STREQ(label, "Commuted Annual Payment");
  EXPECT_NEAR(annual, 9000, 1e-9);
  EXPECT_TRUE(fake.windows.empty());

  // Limited by the annuitant's life as well: Table VIII (70, 10) 8.9. The
  // exclusion ratio .7 / (8.9 x .06 x 1.5) = .873908 (not rounded): of
  // 9,000.00, 1,134.83 is ordinary income and 7,865.17 tax-free, 60% of it
  // gain (4,719.10, up to 4,719.11) for the 8.9 years.
  new62list->commuted_term_type[0] = 1;
  option_return_multiple(agelist, optlist, 0);
  EXPECT_DOUBLE_EQ(optlist->exp_return[0], 8.9);
  EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.7 / (8.9 * 0.06 * 1.5));
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_NEAR(optlist->gain_total[0], 42000, 1e-9);
  EXPECT_NEAR(optlist->gain_per_year[0], 4719.11, 1e-9);
  EXPECT_DOUBLE_EQ(optlist->gain_years[0], 8.9);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(AnnuityTax, PaymentsAndFirstPayment) {
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  // A commuted annuity paid quarterly under rounding mode 2.
  config_header->payment_rounding = 2;
  optlist->optchar[0] = 'c';
  optlist->payments[0] = 4;
  struct Row {
    double commuted, per_period, annual;
  } rows[] = {{10000.00, 2500.00, 10000.00}, {10000.10, 2500.03, 10000.12}};
  for (const auto& row : rows) {
    optlist->commute_amt[0] = row.commuted / 100000;
    calc_annuity_payments(optlist, 0, 100000, 1, &label, &annual, &per_period, &first);
    EXPECT_STREQ(label, "Commuted Annual Payment");
    EXPECT_DOUBLE_EQ(per_period, row.per_period) << row.commuted;
    EXPECT_DOUBLE_EQ(annual, row.annual) << row.commuted;
  }
  // 45 of 91 days of a quarter at 1,000 a quarter, by days in the period.
  config_header->payment_rounding = 0;
  optlist->optchar[1] = 'g';
  optlist->payments[1] = 4;
  optlist->eff_rate[1] = 4;
  paylist->days_credited[1] = 45;
  paylist->period_days[1] = 91;
  double fraction = first_payment_fraction(optlist, paylist, 1);
  calc_annuity_payments(optlist, 1, 100000, fraction, &label, &annual, &per_period, &first);
  EXPECT_STREQ(label, "Annuity");
  EXPECT_DOUBLE_EQ(per_period, 1000);
  EXPECT_DOUBLE_EQ(first, 494.51);
  // Paid with the first full payment.
  paylist->part_flag[1] = 1;
  new62list->combine_partial[1] = 1;
  calc_annuity_payments(optlist, 1, 100000, fraction, &label, &annual, &per_period, &first);
  EXPECT_DOUBLE_EQ(first, 1494.51);
  // By 365.25 days a year.
  configuration.config_51.partial_payment_basis = 1;
  EXPECT_DOUBLE_EQ(first_payment_fraction(optlist, paylist, 1), 45 / 365.25 * 4);
  // A first period without days pays nothing rather than dividing by zero.
  configuration.config_51.partial_payment_basis = 0;
  paylist->period_days[1] = 0;
  EXPECT_EQ(first_payment_fraction(optlist, paylist, 1), 0);
}

TEST_F(AnnuityTax, GainSharesByPropertyKind) {
  new63list->ltg_value = 300;
  new63list->ltg_basis = 100;  // long-term gain 200
  new63list->stg_value = 150;
  new63list->stg_basis = 50;  // short-term gain 100
  struct Row {
    std::int16_t kind;
    double long_share;
  } rows[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 2.0 / 3}};
  for (const auto& row : rows) {
    new62list->property_type[0] = row.kind;
    EXPECT_DOUBLE_EQ(long_term_gain_share(0), row.long_share) << row.kind;
    EXPECT_DOUBLE_EQ(long_term_gain_part(100, 0) + short_term_gain_part(100, 0), 100);
  }
  new62list->property_type[0] = 5;
  EXPECT_DOUBLE_EQ(long_term_gain_part(100, 0), 66.67);
  EXPECT_DOUBLE_EQ(short_term_gain_part(100, 0), 33.33);
  // No gain in the mix counts as all long-term.
  new63list->ltg_value = 100;
  new63list->stg_value = 50;
  EXPECT_EQ(long_term_gain_share(0), 1);
  // The pair of share helpers splits an amount to the cent.
  EXPECT_DOUBLE_EQ(share_in_cents(100, 1.0 / 3) + share_in_cents_by_rest(100, 2.0 / 3), 100);
}
