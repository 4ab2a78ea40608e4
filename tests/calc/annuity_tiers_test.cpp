// Tax tiers of gift annuity payments.
//
// Checked against the example of Reg. 1.1011-2(c) Example (8) (26 CFR
// 1.1011-2, a man of 65 gives property worth $20,000 with an adjusted
// basis of $4,000 for a one-life annuity of $1,000 a year in semiannual
// installments; the annuity's value is $12,000, so the bargain sale gain is
// $12,000 - $2,400 = $9,600; the expected return is 15 years x $1,000, the
// exclusion ratio $12,000 / $15,000 = 80%; of the $800 excluded each year
// $640 (9,600 / 15) is capital gain and $160 tax-free, $200 is ordinary
// income; the figures as the published example gives them, its text not
// being in our stored references when this was written: the arithmetic is
// checked here by hand), run through the engine's exclusion ratio and gain,
// and against hand computations of a cash annuity with a first year without
// payment, one with a prorated first year and two commuted annuities. Every case
// must keep its cents: the parts of a year add to its payments, the
// exclusions add to the investment in the contract, the gains to the gain
// reported.
#include "calc/annuity_tiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "case/case_records.h"
#include "config/config.h"
#include "engine_inputs.h"

namespace {

std::string describe(const tax_tier& t) {
  char text[160];
  std::snprintf(text, sizeof text, "%d-%d cg %.2f tf %.2f ord %.2f total %.2f", t.start_year, t.finish_year,
                t.capital_gain, t.tax_free, t.ordinary, t.total);
  return text;
}

std::vector<tax_tier> current_tiers() { return {tax_tiers, tax_tiers + tax_tier_count}; }

void expect_tiers(const std::vector<tax_tier>& expected, const std::string& name) {
  ASSERT_EQ(tax_tier_count, static_cast<int>(expected.size())) << name;
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(describe(tax_tiers[k]), describe(expected[k])) << name << " tier " << k;
}

// The parts of every year add to its payments, the years run on without a
// gap, and what was excluded and reported over the finite tiers adds up.
void expect_cents_kept(const tax_tier_inputs& in, const std::string& name) {
  double excluded = 0, gain = 0;
  for (int k = 0; k < tax_tier_count; ++k) {
    const tax_tier& t = tax_tiers[k];
    EXPECT_NEAR(t.capital_gain + t.tax_free + t.ordinary, t.total, 1e-9) << name << " " << describe(t);
    if (k > 0) {
      EXPECT_EQ(t.start_year, tax_tiers[k - 1].finish_year + 1) << name << " " << describe(t);
    }
    if (t.finish_year == TIER_ONWARD) continue;
    const int years = t.finish_year - t.start_year + 1;
    excluded += years * (t.capital_gain + t.tax_free);
    gain += years * t.capital_gain;
  }
  const double investment = std::round((1 - in.charitable_factor) * in.property_value * 100) / 100;
  if (in.exclusion_ratio > 0) {
    EXPECT_NEAR(excluded, investment, 0.005) << name;
  }
  EXPECT_NEAR(gain, in.yearly_gain > 0 ? in.total_gain : 0.0, 0.005) << name;
}

class AnnuityTiers : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_inputs();
    clear_option_inputs();
    *paylist = paylist_record{};
    configuration.config_51.partial_payment_basis = 0;
  }
};

TEST_F(AnnuityTiers, RegulationExampleEightThroughTheEngine) {
  optlist->num_options = 1;
  optlist->optchar[0] = 'g';
  optlist->interest[0] = optlist->eff_rate[0] = 5;  // $1,000 a year on $20,000
  optlist->payments[0] = 2;
  optlist->exp_return[0] = 15.0;   // Table I, male 65
  optlist->charity_frac[0] = 0.4;  // $8,000 of $20,000 given
  optlist->prop_type[0] = 5;       // the donor is the annuitant
  new60list->principal[0] = 20000;
  new60list->cost_basis[0] = 4000;
  new62list->property_type[0] = 1;  // long-term gain property
  paylist->pay_year[0] = 1970;
  paylist->full_pay[0] = 2;

  EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.8);
  annuity_tax_parts(agelist, optlist, 0, 20000, 4000);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 9600);
  EXPECT_DOUBLE_EQ(optlist->gain_per_year[0], 640);

  EXPECT_TRUE(compute_option_tax_tiers(0));
  ASSERT_GE(tax_tier_count, 2);
  // The 15 years of the expected return: $640 gain, $160 tax-free, $200
  // ordinary income of each $1,000.
  EXPECT_EQ(describe(tax_tiers[0]), describe({1970, 1984, 640, 160, 200, 1000}));
  EXPECT_EQ(tax_tier_file_line(tax_tiers[0], true), "1970,1984,640.00,160.00,200.00");
  // After them every payment is ordinary income.
  for (int k = 1; k < tax_tier_count; ++k)
    EXPECT_EQ(describe(tax_tiers[k]), describe({tax_tiers[k].start_year, tax_tiers[k].finish_year, 0, 0, 1000, 1000}));
  EXPECT_EQ(tax_tiers[tax_tier_count - 1].finish_year, TIER_ONWARD);
  expect_cents_kept(option_tier_inputs(0), "example 8");

  const std::string file = tax_tier_file_text(0);
  EXPECT_EQ(file.substr(0, file.find("\r\n")), "1970,1984,640.00,160.00,200.00");
  EXPECT_NE(file.find("1986,9999,0.00,0.00,1000.00\r\n"), std::string::npos) << file;
}

struct HandCase {
  const char* name;
  tax_tier_inputs in;
  std::vector<tax_tier> expected;
};

tax_tier_inputs cash_annuity(int first_year_payments, int payments, double first_fraction) {
  tax_tier_inputs in;
  in.property_value = 100000;
  in.letter = 'g';
  in.payments = static_cast<std::int16_t>(payments);
  in.first_year = 2024;
  in.first_year_payments = static_cast<std::int16_t>(first_year_payments);
  in.first_fraction = first_fraction;
  in.annual = 6000;
  in.per_payment = 6000.0 / payments;
  in.charitable_factor = 0.4;
  in.exclusion_ratio = 0.667;  // .6 / (15 x .06)
  return in;
}

// A commuted annuity of $9,000 a year for 10 years on $100,000 with a basis
// of $40,000, charitable factor .30: ordinary $2,000, excluded $7,000 of
// which $4,200 gain, $42,000 of gain in all.
tax_tier_inputs commuted_annuity(int payments, int first_year_payments, double first_fraction) {
  tax_tier_inputs in;
  in.property_value = 100000;
  in.cost_basis = 40000;
  in.letter = 'c';
  in.payments = static_cast<std::int16_t>(payments);
  in.commuted_years = 10;
  in.first_year = 2024;
  in.first_year_payments = static_cast<std::int16_t>(first_year_payments);
  in.first_fraction = first_fraction;
  in.annual = 9000;
  in.per_payment = 9000.0 / payments;
  in.first_payment = std::round(first_fraction * in.per_payment * 100) / 100;
  in.yearly_gain = 4200;
  in.total_gain = 42000;
  in.charitable_factor = 0.3;
  in.exclusion_ratio = 0.7 / (10 * 0.06 * 1.5);
  return in;
}

TEST_F(AnnuityTiers, HandComputedCases) {
  // Quarterly, credited 42 of 91 days of the first quarter: 1,500 x 42/91 =
  // 692.31 with two full quarters, 3,692.31 in 2024 of which .333 is
  // ordinary (1,229.54); the rest of the 60,000 investment comes back at
  // 4,002 a year for 14 years and 1,509.23 in 2039.
  tax_tier_inputs prorated = cash_annuity(2, 4, 42.0 / 91.0);
  prorated.first_payment = 692.31;
  const HandCase cases[] = {
      // No payment in the gift year: the tiers begin with the next, a full
      // one; 60,000 / 4,002 = 14 full years and 3,972 in the 15th.
      {"first year without payment",
       cash_annuity(0, 1, 0),
       {{2025, 2038, 0, 4002, 1998, 6000}, {2039, 2039, 0, 3972, 2028, 6000}, {2040, TIER_ONWARD, 0, 0, 6000, 6000}}},
      {"prorated first quarter",
       prorated,
       {{2024, 2024, 0, 2462.77, 1229.54, 3692.31},
        {2025, 2038, 0, 4002, 1998, 6000},
        {2039, 2039, 0, 1509.23, 4490.77, 6000},
        {2040, TIER_ONWARD, 0, 0, 6000, 6000}}},
      // Nothing excluded: every payment is ordinary income from the start.
      {"no exclusion",
       [] {
         tax_tier_inputs in = cash_annuity(1, 1, 0);
         in.exclusion_ratio = 0;
         return in;
       }(),
       {{2024, TIER_ONWARD, 0, 0, 6000, 6000}}},
      // Ten full years, no open-ended tier.
      {"commuted, full first year", commuted_annuity(1, 1, 0), {{2024, 2033, 4200, 2800, 2000, 9000}}},
      // A half quarter in 2024 (1,125 + 2,250): its gain 3,375 / 9,000 x
      // 4,200 = 1,575; the last commuted payments of 5,625 fall in 2034 with
      // the last 2,625 of gain and 1,750 of exclusion.
      {"commuted, prorated first year",
       commuted_annuity(4, 1, 0.5),
       {{2024, 2024, 1575, 1050, 750, 3375},
        {2025, 2033, 4200, 2800, 2000, 9000},
        {2034, 2034, 2625, 1750, 1250, 5625}}},
  };
  for (const auto& c : cases) {
    compute_tax_tiers(c.in);
    expect_tiers(c.expected, c.name);
    expect_cents_kept(c.in, c.name);
    if (c.in.letter == 'c') {
      double paid = 0;
      for (const auto& t : current_tiers()) paid += (t.finish_year - t.start_year + 1) * t.total;
      EXPECT_NEAR(paid, c.in.commuted_years * c.in.annual, 0.005) << c.name;
    }
  }
}

TEST_F(AnnuityTiers, TaxTierFileLines) {
  struct Row {
    tax_tier tier;
    bool gain;
    const char* line;
  } rows[] = {
      {{2024, 2024, 0, 152.34, 97.66, 250}, true, "2024,2024,0.00,152.34,97.66"},
      // without the gain column the gain is written as 0.00
      {{2025, TIER_ONWARD, 640, 160, 200, 1000}, false, "2025,9999,0.00,160.00,200.00"},
      // short years are padded on the left
      {{999, 999, 1.5, 2.25, 3, 6.75}, true, " 999, 999,1.50,2.25,3.00"},
  };
  for (const auto& row : rows) EXPECT_EQ(tax_tier_file_line(row.tier, row.gain), row.line);
}

// The XML elements in order, as the interchange writer gets them.
std::vector<std::string> xml_calls;
void xml_open(const char* name) { xml_calls.push_back(std::string("<") + name + ">"); }
void xml_close(const char* name) { xml_calls.push_back(std::string("</") + name + ">"); }
void xml_element(const char* name, const char* text) { xml_calls.push_back(std::string(name) + "=" + text); }
void xml_amount(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s=%.2f", name, value);
  xml_calls.push_back(text);
}
void xml_rate(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s=%.8f", name, value);
  xml_calls.push_back(text);
}
void xml_int(const char* name, std::int16_t value) {
  xml_calls.push_back(std::string(name) + "=" + std::to_string(value));
}

TEST_F(AnnuityTiers, XmlElementsOfTheTiers) {
  const tier_xml_writer xml{xml_open, xml_close, xml_element, xml_amount, xml_rate, xml_int};
  compute_tax_tiers(cash_annuity(0, 1, 0));
  xml_calls.clear();
  write_tax_tiers_xml(xml, false, false);
  ASSERT_EQ(xml_calls.size(), 2u + 3u * 7u);
  const std::vector<std::string> first = {"<Taxes>",          "<Tax>",           "StartYear=2025",   "FinishYear=2038",
                                          "CapitalGain=0.00", "Taxfree=4002.00", "Ordinary=1998.00", "</Tax>"};
  EXPECT_EQ(std::vector<std::string>(xml_calls.begin(), xml_calls.begin() + 8), first);
  EXPECT_EQ(xml_calls.back(), "</Taxes>");

  xml_calls.clear();
  write_tax_tiers_xml(xml, false, true);
  const std::vector<std::string> flex = {"<FGATaxes>", "<FGATax>", "FGAStartYear=2025", "FGAFinishYear=2038",
                                         "FGACapitalGain=0.00"};
  EXPECT_EQ(std::vector<std::string>(xml_calls.begin(), xml_calls.begin() + 5), flex);
  EXPECT_EQ(xml_calls.back(), "</FGATaxes>");
}

}  // namespace
