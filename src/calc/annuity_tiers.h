#pragma once
// The tax tiers of a gift annuity: the payments of each run of years split
// into capital gain, tax-free part and ordinary income, as the taxation
// pages show them and the gift-administration files carry them. Until the
// investment in the contract has come back each payment excludes a share
// (part of which may be gain to report); a first partial year and the end of
// the gain reporting make years of their own; after that every payment is
// ordinary income.
//
// Everything here only reads the case and the engine's results, and knows
// no window: the page writer and the interchange writers both call it.
// Amounts are carried in cents step by step so that the parts of a year add
// up to its payments.
#include <cstdint>
#include <string>

inline constexpr int MAX_TAX_TIERS = 12;
// The finish year of the open-ended last tier ("onward").
inline constexpr std::int16_t TIER_ONWARD = 9999;

struct tax_tier {
  std::int16_t start_year = 0;
  std::int16_t finish_year = 0;  // inclusive; TIER_ONWARD: every later year
  double capital_gain = 0;       // long-term gain reported each year
  double tax_free = 0;
  double ordinary = 0;  // includes the short-term part of the gain
  double total = 0;     // the payments of one year
};

// The list of the last computation.
extern tax_tier tax_tiers[MAX_TAX_TIERS];
extern std::int16_t tax_tier_count;

// What a computation needs; option_tier_inputs and flex_start_tier_inputs
// gather it from the case.
struct tax_tier_inputs {
  double property_value = 0;
  double cost_basis = 0;  // only 0 or not is asked
  double long_term_share = 1;
  double short_term_share = 0;
  char letter = 'g';
  std::int16_t payments = 1;        // a year
  std::int16_t commuted_years = 0;  // letter c
  std::int16_t first_year = 0;
  std::int16_t first_year_payments = 0;  // full payments in the first year
  double first_fraction = 0;             // 0 unless the first payment is prorated
  double annual = 0;
  double per_payment = 0;
  double first_payment = 0;
  double yearly_gain = 0;
  double total_gain = 0;
  double charitable_factor = 0;
  double exclusion_ratio = 0;
  std::int16_t all_gain = 0;  // the gain years have no tax-free part
};

// Empties the list and fills it from the inputs.
void compute_tax_tiers(const tax_tier_inputs& in);
// Appends one tier (ignored once the list is full); the new count.
std::int16_t add_tax_tier(int start_year, int finish_year, double capital_gain, double tax_free, double ordinary,
                          double total);

// The charitable factor of option i: for a retained life estate followed by
// a gift annuity (e, h) the annuity's own factor.
double option_charitable_factor(int i);
// The payments of a flexible annuity starting in its k-th possible start
// year on `base` with a first-period fraction.
void calc_annuity_year_payments(int i, double base, double fraction, int k, const char** label, double* annual,
                                double* per_payment, double* first_payment);
// The rate in percent of start year k of a flexible annuity.
double flex_start_rate(int i, int k);
// The first-period fraction of option i: 0 unless its first payment is
// prorated.
double option_first_fraction(int i);

// The option's property, schedule and first year; the payment figures are
// left for the caller.
tax_tier_inputs common_tier_inputs(int i);
tax_tier_inputs option_tier_inputs(int i);
tax_tier_inputs flex_start_tier_inputs(int i, int k);
// The capital gain column is shown: a long-term share and a gain each year.
bool tier_gain_column(int i, double yearly_gain);

// Computes the tiers of option i (of a flexible annuity its first start
// year); the gain column flag.
bool compute_option_tax_tiers(int i);
bool compute_flex_start_tax_tiers(int i, int k);

// One line of the tax tier file: "2024,2024,0.00,152.34,97.66" (years of
// fewer than four digits padded with blanks), without the line end. Without
// the gain column the capital gain is 0.00.
std::string tax_tier_file_line(const tax_tier& tier, bool gain_column);
// The whole tax tier file of option i: one line per tier, each ended CR LF.
std::string tax_tier_file_text(int i);

// The element writers of the open XML gift file; the interchange writer
// supplies them.
struct tier_xml_writer {
  void (*open_element)(const char* name) = nullptr;
  void (*close_element)(const char* name) = nullptr;
  void (*write_element)(const char* name, const char* text) = nullptr;
  void (*write_amount)(const char* name, double value) = nullptr;  // "%.2f"
  void (*write_rate)(const char* name, double value) = nullptr;    // "%.8f"
  void (*write_int)(const char* name, std::int16_t value) = nullptr;
};
// The tiers of the list as "Taxes" with one "Tax" per tier, or with `flex`
// as "FGATaxes" / "FGATax" with "FGA" before every element name.
void write_tax_tiers_xml(const tier_xml_writer& xml, bool gain_column, bool flex);
// The tax information of option i for the XML gift file: its tiers, and for
// a flexible annuity after them "FGA" with every start year's date, rate
// and tiers.
void write_option_tax_xml(int i, const tier_xml_writer& xml);

// The XML writers of the open gift file, filled by the interchange writer
// at start-up; the page writer's XML kinds go through them (nothing is
// written while they are empty).
extern tier_xml_writer tier_xml_hooks;
