// The charitable factor of each family of gift, through the option set-up's
// factor inputs and option_factor, against values worked by hand from the
// regulations' own method:
// - Reg. 20.2031-7(d)(2) and IRS Publication 1457 (2023): a life annuity is
//   (1 - R) / i from the Table S remainder R (2010CM); paid at the end of
//   each period it is multiplied by the Table K adjustment, paid at the start
//   one payment is added; a term annuity is (1 - v^n) / i (Table B) times
//   Table K at the end of periods or Table J at their start.
// - Reg. 1.664-2(c): an annuity trust's remainder is the amount given less
//   that annuity's value; Reg. 1.664-4(e): a unitrust's remainder factor is
//   that of Table U(1) (one life) or U(2) (two lives) at the payout adjusted
//   by Table F.
// - Reg. 1.642(c)-6(e): a pooled income fund's remainder is Table S (R(2)
//   for two lives) at the fund's highest yearly rate of return, whatever the
//   IRS rate.
// - A deferred annuity is the annuity at the ages when payments start,
//   discounted for the years and the chance that a life reaches them
//   (Publication 1457's deferred annuity; for two lives the last survivor's).
// Two-life factors (Tables R(2), U(2)) were summed by hand over the 2010CM
// column with Publication 1457's formula (deaths within the year, the
// discount taken as the mean of the year's two ends); the same sums give
// every published cell of Tables S and U(1) and, on 90CM at 4.2%, the two-life
// annuity factor 12.5724 of lives of 70 and 68 quoted in worked examples.
// Tolerances are one unit of the engine's last decimal (5 decimals with
// lives, 6 for a term alone).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/tax_tables.h"
#include "case/case_codes.h"
#include "case/case_records.h"
#include "config/config.h"
#include "engine_inputs.h"
#include "support/fake_backend.h"

namespace {

class FactorFamilies : public ::testing::Test {
 protected:
  FakeBackend fake;
  std::int16_t saved_rounding = 0, saved_end_of_period = 0;
  void SetUp() override {
    saved_rounding = config_header->payment_rounding;
    saved_end_of_period = configuration.config_43.deferred_end_of_period;
    reset_tax_tables();
    reset_engine_inputs();
    clear_option_inputs();
    select_irs_mortality_table_for(4);  // 2010CM
    config_header->payment_rounding = 0;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", "7/1/2024");
    totlist->giftyear = 2024;
    totlist->giftmonth = 7;
    totlist->giftday = 1;
  }
  void TearDown() override {
    select_irs_mortality_table_for(4);
    config_header->payment_rounding = saved_rounding;
    configuration.config_43.deferred_end_of_period = saved_end_of_period;
  }
};

// One gift: its letter, lives (ages at the gift, and at the first payment
// of a deferred annuity), term, IRS rate, payout in percent, payments a
// year, whether paid at the end of each period (a unitrust: months from the
// valuation date to the first payment), and the hand value.
struct Family {
  const char* what;
  char letter;
  std::int16_t lives, ages[2], start[2];
  std::int16_t term_type;
  double term, irs_rate, payout;
  std::int16_t payments;
  bool at_end;
  std::int16_t delay_months;
  double expected;
};

double factor_of(const Family& row) {
  clear_option_inputs();
  totlist->irs_rate = row.irs_rate;
  agelist->num_lives = row.lives;
  agelist->fixed_term = row.term_type;
  agelist->term_length = row.term;
  for (int k = 0; k < row.lives; ++k) {
    agelist->ages[k] = row.ages[k];
    optlist->ages_deferred[0][k] = row.start[k] ? row.start[k] : row.ages[k];
  }
  optlist->optchar[0] = row.letter;
  optlist->interest[0] = optlist->eff_rate[0] = optlist->orig_interest[0] = row.payout;
  optlist->payments[0] = row.payments;
  optlist->isend[0] = row.at_end;
  optlist->delay[0] = row.delay_months;
  new60list->principal[0] = optlist->initial_principal[0] = 100000;
  configuration.config_43.deferred_end_of_period = row.at_end;
  switch (row.letter) {
    case 'a':
    case 'l': set_annuity_trust_factors(0); break;
    case 'u':
    case 't': set_unitrust_factors(0); break;
    case 'p':
      // The fund's highest yearly rate of return is the option's rate.
      optlist->adj_rate[0] = optlist->orig_adj_rate[0] = row.payout / 100;
      optlist->disc_factor[0] = 1 / (1 + row.payout / 100);
      break;
    default:
      // An immediate gift annuity paid at the start of each period carries
      // the first payment the payment screen enters.
      if (row.letter == 'g' && !row.at_end) optlist->period_add[0] = optlist->first_period[0] = 1.0 / row.payments;
      set_annuity_payment_factors(optlist, row.letter == 'd', 0);
      break;
  }
  return option_factor(agelist, optlist, 0, 1, 1);
}

}  // namespace

// clang-format off
const Family families[] = {
    // Annuity trusts, one life of 70 at 5.0%: Table S R = .50586, annuity
    // (1 - .50586) / .05 = 9.8828; Table K at 5.0%: semiannual 1.0123,
    // monthly 1.0227, quarterly 1.0186.
    {"annuity trust, one life, semiannual at the end", 'a', 1, {70}, {}, 0, 0, 0.05, 5, 2, true, 0,
     0.49978},  // 1 - .05 x 1.0123 x 9.8828 = .499782
    {"annuity trust, one life, monthly at the end", 'a', 1, {70}, {}, 0, 0, 0.05, 5, 12, true, 0,
     0.49464},  // 1 - .05 x 1.0227 x 9.8828 = .494643
    {"annuity trust, one life, quarterly at the start", 'a', 1, {70}, {}, 0, 0, 0.05, 5, 4, false, 0,
     0.48417},  // 1 - .05 x 1.0186 x 9.8828 - .05 / 4 = .484169
    {"annuity trust, one life, yearly at the start", 'a', 1, {70}, {}, 0, 0, 0.05, 5, 1, false, 0,
     0.45586},  // 1 - .05 x 9.8828 - .05
    // Two lives of 75 and 72 at 5.4%, 5% a year: R(2) .42689, annuity
    // 10.6131; Table K at 5.4%, quarterly 1.0200. (A payout above the rate
    // that would exhaust the trust while a life may last is valued to the
    // exhaustion, Reg. 1.7520-3(b)(2)(i): these payouts do not.)
    {"annuity trust, two lives, yearly at the end", 'a', 2, {75, 72}, {}, 0, 0, 0.054, 5, 1, true, 0,
     0.46934},  // 1 - .05 x 10.6131 = .469343
    {"annuity trust, two lives, quarterly at the end", 'a', 2, {75, 72}, {}, 0, 0, 0.054, 5, 4, true, 0,
     0.45873},  // 1 - .05 x 1.0200 x 10.6131 = .458729
    // A term of 5 years at 9.8%, 10% quarterly at the end: Reg.
    // 20.2031-7(d)(2)(iv), Example 4, values this annuity at 3.8102 x 1.0360
    // a dollar, 1 - .394737 = .605263 of the gift; from the unrounded
    // (1 - v^5) / i = 3.810235 it is .605260.
    {"annuity trust, term of years, quarterly at the end", 'a', 0, {}, {}, 1, 5, 0.098, 10, 4, true, 0,
     0.605260},
    // 20 years at 5.0%, 6% at the start of each year or quarter: Table J
    // 1.0500 and 1.0311 x Table B's 12.462210.
    {"annuity trust, term of years, yearly at the start", 'a', 0, {}, {}, 1, 20, 0.05, 6, 1, false, 0,
     0.214881},  // 1 - .06 x 1.05 x 12.462210 = .2148807
    {"annuity trust, term of years, quarterly at the start", 'a', 0, {}, {}, 1, 20, 0.05, 6, 4, false, 0,
     0.229013},  // 1 - .06 x 1.0311 x 12.462210 = .2290129
    // The shorter of a life of 70 and 10 years at 5.0%, 5% yearly at the
    // end: the temporary annuity is the life annuity less the life annuity
    // from 80 discounted by v^10 l(80) / l(70): (1 - R(70) - v^10 x l(80) /
    // l(70) x (1 - R(80))) / i = 6.87827.
    {"annuity trust, shorter of a life and a term", 'a', 1, {70}, {}, 2, 10, 0.05, 5, 1, true, 0,
     0.65609},  // 1 - .05 x 6.87827 = .656086
    // Unitrusts. One life of 77 at 3.2%, 5% paid semiannually, the first
    // payment 6 months after the valuation date: Table F .976683, adjusted
    // payout 4.883415%, U(1) .610085. (The regulation's own excerpt of
    // Tables U(1) and F(3.2), Reg. 1.664-4(e)(5)(ii), interpolates linearly
    // between 4.8% (.61491) and 5.0% (.60343): .61015; the exact factor is
    // .00006 below, as U(1) is convex in the payout.)
    {"unitrust, one life, semiannual, first payment after 6 months", 'u', 1, {77}, {}, 0, 0, 0.032, 5, 2, true, 6,
     0.61009},
    // Two lives of 75 and 72 at 5.0%: 5% quarterly from the valuation date
    // (Table F .981961, U(2) at 4.909805% .441787); 6% quarterly, the first
    // payment after 3 months (Table F .970057, U(2) at 5.820342% .381951).
    {"unitrust, two lives, quarterly from the valuation date", 'u', 2, {75, 72}, {}, 0, 0, 0.05, 5, 4, true, 0,
     0.44179},
    {"unitrust, two lives, quarterly after 3 months", 'u', 2, {75, 72}, {}, 0, 0, 0.05, 6, 4, true, 3,
     0.38195},
    // Gift annuities at 5.0%: two lives of 75 and 72, 6% quarterly at the
    // end (R(2) .45244, annuity 10.9512, Table K 1.0186); one life of 80, 7%
    // monthly at the end (R .66580, annuity 6.6840, Table K 1.0227).
    {"gift annuity, two lives, quarterly at the end", 'g', 2, {75, 72}, {}, 0, 0, 0.05, 6, 4, true, 0,
     0.33071},  // 1 - .06 x 1.0186 x 10.9512 = .330706
    {"gift annuity, one life, monthly at the end", 'g', 1, {80}, {}, 0, 0, 0.05, 7, 12, true, 0,
     0.52150},  // 1 - .07 x 1.0227 x 6.6840 = .521499
    // One life of 70 at 5.0% (annuity 9.8828), 6% at the start of each
    // quarter: 1 - .06 x 1.0186 x 9.8828 - .06 / 4 = .381003.
    {"gift annuity, one life, quarterly at the start", 'g', 1, {70}, {}, 0, 0, 0.05, 6, 4, false, 0, 0.38100},
    // Deferred gift annuities at 5.0%, 6%: a life of 60 paid from 67 is
    // worth v^7 l(67) / l(60) = .657078 of the annuity at 67 (10.7783 by
    // the unrounded Table S sum). At the end of each year: 1 - .06 x .657078
    // x 10.7783 = .575068; at the start of each quarter, Table K 1.0186 and
    // one quarter's payment at 67: .557308.
    {"deferred gift annuity, one life, yearly at the end", 'd', 1, {60}, {67}, 0, 0, 0.05, 6, 1, true, 0,
     0.57507},
    {"deferred gift annuity, one life, quarterly at the start", 'd', 1, {60}, {67}, 0, 0, 0.05, 6, 4, false, 0,
     0.55731},
    // Lives of 60 and 58 paid from 67 and 65 while either lives: v^7 (p1
    // a1 + p2 a2 - p1 p2 a12), a12 the joint-life annuity at 67 and 65.
    {"deferred gift annuity, two lives, yearly at the end", 'd', 2, {60, 58}, {67, 65}, 0, 0, 0.05, 6, 1, true, 0,
     0.45130},  // .451300
    {"deferred gift annuity, two lives, quarterly at the start", 'd', 2, {60, 58}, {67, 65}, 0, 0, 0.05, 6, 4, false,
     0, 0.43049},  // .430486
    // Pooled income funds at an IRS rate of 5.0%: a life of 66 in a fund
    // whose highest return is 7%, Table S (2010CM) at 7.0% .34290; lives of
    // 75 and 72 in a fund of 6%, R(2) at 6.0% .391786.
    {"pooled income fund, one life", 'p', 1, {66}, {}, 0, 0, 0.05, 7, 1, true, 0, 0.34290},
    {"pooled income fund, two lives", 'p', 2, {75, 72}, {}, 0, 0, 0.05, 6, 1, true, 0, 0.39179},
    // Lead trusts for 20 years at 5.0%, 6% at the end of each year; the
    // factor is the remainder, the charity's lead interest one less it. An
    // annuity: Table B 12.462210, 1 - .06 x 12.462210 = .252267 (lead
    // .747733). A unitrust: Table F (12 months) .952381, adjusted payout
    // 5.714286%, (1 - .05714286)^20 = .308261 (Table D interpolated between
    // 5.6% .315820 and 5.8% .302704 gives .308344).
    {"lead annuity trust, term of years", 'l', 0, {}, {}, 1, 20, 0.05, 6, 1, true, 0, 0.252267},
    {"lead unitrust, term of years", 't', 0, {}, {}, 1, 20, 0.05, 6, 1, true, 12, 0.308261},
};
// clang-format on

TEST_F(FactorFamilies, EachFamilyFollowsTheRegulationsMethod) {
  for (const Family& row : families) {
    const double factor = factor_of(row);
    const double unit = row.lives ? 1e-5 : 1e-6;
    EXPECT_NEAR(factor, row.expected, 1.0001 * unit)
        << row.what << ": " << row.lives << " lives " << row.ages[0] << "/" << row.ages[1] << ", term " << row.term
        << " (type " << row.term_type << "), IRS rate " << row.irs_rate << ", payout " << row.payout << "% x "
        << row.payments << (row.at_end ? " at the end" : " at the start") << ", delay " << row.delay_months;
  }
  EXPECT_TRUE(fake.windows.empty());
}

// The regulation's worked term annuity (Reg. 20.2031-7(d)(2)(iv), Example
// 4): $10,000 a year in quarterly payments at the end of each quarter for 5
// years at 9.8% is worth $39,473.67 (3.8102 x 1.0360 x 10,000). Given with
// $100,000 to an annuity trust, the remainder differs from the example's
// $60,526.33 by no more than the annuity factor's fourth decimal carries.
TEST_F(FactorFamilies, TermAnnuityOfTheRegulationsExample) {
  const Family row = {"", 'a', 0, {}, {}, 1, 5, 0.098, 10, 4, true, 0, 0};
  const double factor = factor_of(row);
  EXPECT_DOUBLE_EQ(optlist->freq_adjust[0], 1.0360);
  EXPECT_NEAR(100000 * factor, 100000 - 39473.67, 10000 * 1.0360 * 0.00005);
}

// A pooled income fund is valued at the fund's own return: the IRS rate of
// the gift leaves its factor alone (Reg. 1.642(c)-6(e)).
TEST_F(FactorFamilies, PooledFundFactorDoesNotFollowTheIrsRate) {
  Family row = {"", 'p', 1, {66}, {}, 0, 0, 0.05, 7, 1, true, 0, 0};
  const double at_five = factor_of(row);
  row.irs_rate = 0.022;
  EXPECT_EQ(factor_of(row), at_five);
}

// Annuity trusts of November 2004 on Table 90CM at 4.2%, $100,000 paying
// $5,000 at the end of each year, as worked in published examples from the
// IRS factors: one life of 65, Table S remainder .52512, annuity 11.3067,
// remainder $43,466.50; lives of 70 and 68, Table R(2) remainder .47196,
// annuity 12.5724, remainder $37,138.
TEST_F(FactorFamilies, NinetyCmAnnuityTrustsOfPublishedExamples) {
  select_irs_mortality_table_for(2);
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", "11/15/2004");
  totlist->giftyear = 2004;
  totlist->giftmonth = 11;
  totlist->giftday = 15;
  const Family rows[] = {
      {"one life of 65", 'a', 1, {65}, {}, 0, 0, 0.042, 5, 1, true, 0, 43466.50},
      {"lives of 70 and 68", 'a', 2, {70, 68}, {}, 0, 0, 0.042, 5, 1, true, 0, 37138.00},
  };
  for (const Family& row : rows) {
    // The examples multiply the annuity factor to 4 decimals: within $0.50.
    EXPECT_NEAR(100000 * factor_of(row), row.expected, 0.5 + 1e-9) << row.what;
  }
}
