/*
 * Gives every test a fresh discount-rate table and a case of its own. SetUp empties the shared
 * table, installs the built-in rates and points the global hooks at members of the fixture, so a
 * test steers the rules by changing those members and reads the results back from them. TearDown
 * takes the hooks away again before the members are gone. Tests that need later months call
 * extend_table_to, which draws them from the published rates.
 */
#pragma once
// The IRS discount-rate table filled from the oracle of published section
// 7520 rates, and a case whose rate-month fields the rules read and write.
#include <cstring>
#include <fstream>
#include <map>

#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "config/gift_date.h"
#include "config_fixture.h"
#include "shell/memory.h"

// Rates by "YYYY-MM" in percent, from tests/config/data/section7520_rates.csv
// (IRS revenue rulings, May 1989 on).
inline std::map<std::string, double> published_7520_rates() {
  std::map<std::string, double> rates;
  std::ifstream in(VLM_TEST_DATA_DIR "/section7520_rates.csv");
  std::string line;
  // The key is the first seven characters and the rate starts at index 8, past one separator. A
  // file that cannot be opened yields an empty map, not an error; a rate that is not a number
  // makes std::stod throw.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') rates[line.substr(0, 7)] = std::stod(line.substr(8));
  return rates;
}

struct TestCase {
  std::int16_t prog_num = 0;
  std::int16_t giftyear = 2026, giftmonth = 12, giftday = 14;
  std::int16_t leadyear = 2026, leadmonth = 12, leadday = 14;
  char gift_date[20] = "12/14/2026";
  char lead_date[20] = "12/14/2026";
  std::int16_t life_off = 0, lead_off = 0, life_dorate = 0, lead_dorate = 0;
  double irs_rate = 0.1, life_irs_rate = 0.1, lead_irs_rate = 0.1;
  char monthdate[20] = "";
  std::int16_t ask_mort_table = 3, compare_rates = 0, lead_year = 0;
  // These pointers lead to this object's own members, so a copied TestCase would still read and
  // write the original.
  case_rate_fields fields{.prog_num = &prog_num,
                          .giftyear = &giftyear,
                          .giftmonth = &giftmonth,
                          .giftday = &giftday,
                          .leadyear = &leadyear,
                          .leadmonth = &leadmonth,
                          .leadday = &leadday,
                          .gift_date = gift_date,
                          .lead_date = lead_date,
                          .life_off = &life_off,
                          .lead_off = &lead_off,
                          .life_dorate = &life_dorate,
                          .lead_dorate = &lead_dorate,
                          .irs_rate = &irs_rate,
                          .life_irs_rate = &life_irs_rate,
                          .lead_irs_rate = &lead_irs_rate,
                          .monthdate = monthdate,
                          .monthdate_size = sizeof monthdate,
                          .ask_mort_table = &ask_mort_table,
                          .compare_rates = &compare_rates,
                          .lead_year = &lead_year};
  // Sets numbers and text together, as the rules may use either form; (2023, 6, 1) gives
  // "6/1/2023", without leading zeros.
  void set_gift_date(int y, int m, int d) {
    giftyear = static_cast<std::int16_t>(y);
    giftmonth = static_cast<std::int16_t>(m);
    giftday = static_cast<std::int16_t>(d);
    std::snprintf(gift_date, sizeof gift_date, "%d/%d/%d", m, d, y);
  }
  void set_lead_date(int y, int m, int d) {
    leadyear = static_cast<std::int16_t>(y);
    leadmonth = static_cast<std::int16_t>(m);
    leadday = static_cast<std::int16_t>(d);
    std::snprintf(lead_date, sizeof lead_date, "%d/%d/%d", m, d, y);
  }
};

class RateTable : public ConfigFolder {
 protected:
  TestCase the_case;
  bool has_case = true;
  bool has_lives = true;
  std::string options = "g";
  std::string lead_plans = "a";
  std::vector<std::string> lines_shown;

  void SetUp() override {
    ConfigFolder::SetUp();
    // The table and its count are globals that outlast a test, so both are reset together.
    free_and_null(&irs_rate_table);
    irs_rate_count() = 0;
    install_builtin_irs_rates();
    clear_irs_rate_table_changed();
    mortality_note_armed = false;
    config_hooks() = ConfigHooks{};
    note_saved_rate_choices(1);  // no choice elected nor rate typed by an earlier case
    auto& hooks = config_hooks();
    // The lambdas look at the members when called, so a test may clear has_case or change the
    // options after SetUp.
    hooks.case_fields = [this] { return has_case ? &the_case.fields : nullptr; };
    hooks.case_has_lives = [this] { return has_lives; };
    hooks.option_letters = [this] { return options; };
    hooks.lead_plan_letters = [this] { return lead_plans; };
    hooks.show_gift_date_line = [this](const std::string& line) { lines_shown.push_back(line); };
  }
  void TearDown() override {
    // The hooks hold this fixture's address and must not outlive it.
    config_hooks() = ConfigHooks{};
    free_and_null(&irs_rate_table);
    irs_rate_count() = 0;
    ConfigFolder::TearDown();
  }
  // Appends the published months after the built-in table up to (year, month).
  void extend_table_to(int year, int month) {
    auto rates = published_7520_rates();
    while (irs_rate_count() < irs_months_needed(year, month)) {
      // Month numbers run from January 1980 as 0: a count of 401 gives 510, hence year 42 + 1980 =
      // 2022, month 6 + 1 = 7 and key "2022-07".
      int m = irs_rate_count() + 109;
      char key[16];
      std::snprintf(key, sizeof key, "%04d-%02d", m / 12 + 1980, m % 12 + 1);
      // A month without a published rate makes at() throw instead of adding a wrong row. Percent
      // becomes a fraction here.
      append_irs_rate(rates.at(key) / 100);
    }
    // Extending is preparation, so the test starts with the table marked unchanged.
    clear_irs_rate_table_changed();
  }
};
