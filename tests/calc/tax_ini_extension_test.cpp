// The engine's tax computation on tables extended from "tax.ini".
//
// The fixture holds the trust brackets of 2024 and 2025 (Rev. Procs. 2023-34
// and 2024-40) and the basic exclusions of 2012 to 2025 (Rev. Procs. 2011-52
// to 2024-40, credits computed on the 2001(c) schedule), followed by two
// invented sunset rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calc/calculator_state.h"
#include "engine_inputs.h"
#include "calc/tax.h"
#include "config/config_fixture.h"

namespace {

class TaxIni : public ConfigFolder {  // today is 14 December 2026
 protected:
  void SetUp() override {
    ConfigFolder::SetUp();
    reset_tax_tables();
    reset_engine_inputs();
    calculator_state = calculator_state_record{};
  }
  void read_fixture_file() {
    std::ifstream in(std::string(VLM_TEST_DATA_DIR) + "/tax.ini", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    read_text(text.str());
  }
  void read_text(const std::string& text) {
    write("tax.ini", text);
    read_tax_ini();
  }
};

TEST_F(TaxIni, FixtureExtendsTheTables) {
  read_fixture_file();
  EXPECT_TRUE(fake.windows.empty());
  struct Row {
    std::int16_t year;
    std::int16_t sunset_answer;
    double exclusion;
  } rows[] = {
      {2011, 0, 5000000},  {2012, 0, 5120000},  {2018, 0, 11180000}, {2025, 0, 13990000},
      {2026, 0, 13990000}, {2030, 0, 13990000}, {2025, 1, 13990000}, {2026, 1, 7000000},
      {2027, 1, 7000000},  {2028, 1, 7300000},  {2035, 1, 7300000},
  };
  totlist->prog_num = 0;
  for (const auto& row : rows) {
    new75list->sunset[0] = row.sunset_answer;
    EXPECT_EQ(gift_exclusion_amount(row.year), row.exclusion) << row.year << (row.sunset_answer ? " with sunset" : "");
    EXPECT_EQ(estate_exclusion_amount(row.year), row.exclusion)
        << row.year << (row.sunset_answer ? " with sunset" : "");
  }
  EXPECT_EQ(tax_params.gst_exemption_from_2010, 13990000);
  // Today is 2026: next year's row does not apply yet.
  EXPECT_EQ(tax_params.annual_gift_exclusion, 19000);
}

TEST_F(TaxIni, EstateTaxOnExtendedTables) {
  read_fixture_file();
  totlist->prog_num = 0;
  // 15,000,000 less the exclusion, at 40%.
  EXPECT_NEAR(estate_tax(15000000, 0, 0, 2025), 404000, 1e-6);
  EXPECT_NEAR(estate_tax(15000000, 0, 0, 2026), 404000, 1e-6);
  new75list->sunset[0] = 1;
  EXPECT_NEAR(estate_tax(15000000, 0, 0, 2026), 3200000, 1e-6);
  // With a deceased spouse's unused exclusion of 2,000,000.
  EXPECT_NEAR(estate_tax(15000000, 0, 2000000, 2026), 2400000, 1e-6);
}

// IRC 2010(c)(3) indexes the basic exclusion for inflation; the table holds
// it only to its last row, and a later year takes that row's amount as it
// stands. Every page and report names the amount of such a year "Unindexed
// <last row's year> exclusion" rather than stating it as the law of that
// year; the table in use decides the last row (here the fixture's standard
// rows end in 2025, its sunset rows in 2028).
TEST_F(TaxIni, ExclusionPastTheTablesLastRowIsNamedUnindexed) {
  read_fixture_file();
  totlist->prog_num = 0;
  struct Row {
    std::int16_t year, sunset;
    const char* name;
    const char* title;
  } rows[] = {
      {2010, 0, "Applicable exclusion", "Applicable Exclusion"},
      {2011, 0, "Basic exclusion", "Basic Exclusion"},
      {2025, 0, "Basic exclusion", "Basic Exclusion"},
      {2026, 0, "Unindexed 2025 exclusion", "Unindexed 2025 Exclusion"},
      {2035, 0, "Unindexed 2025 exclusion", "Unindexed 2025 Exclusion"},
      {2028, 1, "Basic exclusion", "Basic Exclusion"},
      {2029, 1, "Unindexed 2028 exclusion", "Unindexed 2028 Exclusion"},
  };
  for (const auto& row : rows) {
    new75list->sunset[0] = row.sunset;
    EXPECT_EQ(exclusion_name(row.year), row.name) << row.year;
    EXPECT_EQ(exclusion_name(row.year, true), row.title) << row.year;
  }
  // The built-in rows alone keep the plain name.
  reset_tax_tables();
  new75list->sunset[0] = 0;
  EXPECT_EQ(exclusion_name(2035), "Basic exclusion");
}

TEST_F(TaxIni, SunsetTablesChosenByCalculatorOrProgram) {
  read_fixture_file();
  struct Row {
    std::int16_t tool_open, tool, estate_answer, gift_answer, program;
    std::int16_t sunset[3];
    double exclusion_2026;
    const char* why;
  } rows[] = {
      {0, -1, 0, 0, 0, {1, 0, 0}, 7000000, "program 0 reads its own answer"},
      {0, -1, 0, 0, 0, {0, 1, 1}, 13990000, "program 0 ignores the others"},
      {0, -1, 0, 0, 1, {1, 1, 1}, 13990000, "program 1 always standard"},
      {0, -1, 0, 0, 2, {0, 1, 0}, 7000000, "program 2 reads the second answer"},
      {0, -1, 0, 0, 3, {0, 0, 1}, 7000000, "program 3 reads the third answer"},
      {1, 155, 1, 0, 0, {0, 0, 0}, 7000000, "Estate Tax calculator answered yes"},
      {1, 155, 0, 1, 0, {1, 1, 1}, 13990000, "Estate Tax calculator answered no"},
      {1, 156, 0, 1, 0, {0, 0, 0}, 7000000, "Gift Tax calculator answered yes"},
      {1, 150, 1, 1, 0, {1, 1, 1}, 13990000, "another calculator: standard"},
  };
  for (const auto& row : rows) {
    calculator_state = {row.tool_open, row.tool, row.estate_answer, row.gift_answer};
    totlist->prog_num = row.program;
    for (int i = 0; i < 3; ++i) new75list->sunset[i] = row.sunset[i];
    EXPECT_EQ(estate_exclusion_amount(2026), row.exclusion_2026) << row.why;
  }
}

TEST_F(TaxIni, TrustBracketBlocks) {
  read_fixture_file();
  // Each block replaces rows from the first on; a point is appended 100,000
  // above the last bound at the last rate.
  EXPECT_EQ(trust_tax_brackets[0].year, 2024);
  EXPECT_EQ(trust_tax_brackets[1].year, 2025);
  EXPECT_EQ(trust_tax_brackets[2].year, -1);
  ASSERT_EQ(trust_tax_brackets[1].count, 5);
  const tax_point& appended = trust_tax_brackets[1].points[4];
  EXPECT_EQ(appended.amount, 115650);
  EXPECT_NEAR(appended.tax, 40777, 1e-9);
  EXPECT_NEAR(appended.rate, 0.37, 1e-12);
  tax_params.capital_gain_rate = 0.20;
  // clang-format off
  struct Row {
    double income, gain;
    std::int16_t year;
    double expected;
  } rows[] = {
      {20000, 0, 2025, 5386.5},  {20000, 0, 2024, 5435.5},   {20000, 0, 2030, 5386.5},
      {20000, 5000, 2025, 4549.5}, {3000, 0, 2025, 300},
  };
  // clang-format on
  for (const auto& row : rows)
    EXPECT_NEAR(trust_income_tax(row.income, row.gain, trust_tax_brackets, row.year), row.expected, 1e-6)
        << "income " << row.income << ", gain " << row.gain << ", year " << row.year;
  EXPECT_EQ(top_bracket_start(trust_tax_brackets, 2025), 15650);
}

// A damaged exclusion block leaves the engine on the built-in rows, not on
// part of the file.
TEST_F(TaxIni, CorruptExclusionBlockLeavesTheBuiltInRows) {
  read_text("BasicExclusion=START\n2012 5120000 1772800\n2014 5340000 2081800\nBasicExclusion=END\n");
  EXPECT_NE(shown().find("line 3: the basic exclusion table is damaged"), std::string::npos) << shown();
  for (std::int16_t year : {2012, 2013, 2014}) {
    EXPECT_EQ(gift_exclusion_amount(year), 5000000) << year;
    EXPECT_NEAR(gift_tax(1000000, 5000000, 0, year), year == 2012 ? 350000 : 400000, 1e-6) << year;
  }
  EXPECT_EQ(tax_params.gst_exemption_from_2010, 5000000);
}

TEST_F(TaxIni, SunsetRowsFillTheYearsBetween) {
  new75list->sunset[0] = 1;
  read_text("2017ActSunsetYear=2020\nBasicExclusion=START\n2012 5120000 1772800\n2013 5250000 2045800\n"
            "2022 6000000 2345800\nBasicExclusion=END\n");
  EXPECT_TRUE(fake.windows.empty());
  struct Row {
    std::int16_t year;
    double exclusion;
  } rows[] = {{2013, 5250000}, {2014, 5250000}, {2019, 5250000}, {2021, 5250000}, {2022, 6000000}};
  for (const auto& row : rows) EXPECT_EQ(gift_exclusion_amount(row.year), row.exclusion) << row.year;
  new75list->sunset[0] = 0;
  EXPECT_EQ(gift_exclusion_amount(2022), 5250000);
  EXPECT_EQ(tax_params.gst_exemption_from_2010, 5250000);
}

}  // namespace
