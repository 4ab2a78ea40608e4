#include "config/gar_table.h"

#include <cmath>
#include <cstring>

#include "config/config_hooks.h"
#include "config/gar_list.h"
#include "config_fixture.h"

namespace {

double round6(double x) { return std::floor(x * 1e6 + 0.5) / 1e6; }

// A small table: ages 60 to 63, deferral bands ending at 5 and 10 years at 5%
// and 4%, rates in tenths of a percent.
struct SmallTable {
  cgahead header{};
  std::vector<std::int16_t> band_years{5, 10};
  std::vector<double> band_rates{0.05, 0.04};
  std::vector<std::vector<gar_step>> rows{
      {{110, 50}, {65, 46}, {60, 44}},  // 60
      {{110, 52}, {61, 48}},            // 61
      {{110, 55}},                      // 62
      {{50, 30}},                       // 63: first threshold below any older age
  };
  SmallTable(std::int16_t method = 0) {
    header.youngest = 60;
    header.oldest = 63;
    header.bands = 2;
    header.decimals = 1;
    header.divisor = 10;
    header.method = method;
    std::strcpy(header.title, "Test rates effective 1/1/2020");
  }
  std::string image(const char* version = "5.0GD") const {
    return build_gar_image(version, header, band_years, band_rates, rows);
  }
};

class GarTable : public ConfigFolder {
 protected:
  void SetUp() override {
    ConfigFolder::SetUp();
    free_gar_table();
    current_gar_file.clear();
    config_hooks() = ConfigHooks{};
  }
  void TearDown() override {
    free_gar_table();
    current_gar_file.clear();
    free_gar_file_list();
    config_hooks() = ConfigHooks{};
    ConfigFolder::TearDown();
  }
  void load_small(std::int16_t method = 0) {
    write("small.gar", SmallTable(method).image());
    ASSERT_EQ(read_gar_file(config_path, "SMALL.GAR"), 1) << shown();
  }
};

TEST_F(GarTable, RatesForOneAndTwoLives) {
  load_small();
  // clang-format off
  struct Row {
    int lives;
    std::int16_t ages[2];
    double rate;
  } rows[] = {
      {1, {60, 0}, 5.0}, {1, {40, 0}, 5.0},  // younger than the youngest: the youngest's rate
      {1, {62, 0}, 5.5}, {1, {63, 0}, 0.0},  // a row without a one-life step
      {2, {60, 70}, 4.6}, {2, {70, 60}, 4.6},  // either order; the older held at the oldest age
      {2, {60, 60}, 4.4}, {2, {61, 61}, 4.8},  {2, {61, 62}, 5.2},
      {2, {63, 63}, 0.0},  // first threshold already below the older age
  };
  // clang-format on
  for (const auto& row : rows)
    EXPECT_DOUBLE_EQ(gar_rate_for_ages(row.lives, row.ages), row.rate)
        << row.lives << " lives " << row.ages[0] << "/" << row.ages[1];
  EXPECT_TRUE(gar_has_two_life_rates());
  EXPECT_EQ(current_gar_file, "SMALL.GAR");
}

// A table of one-life rates only offers nothing for two lives, though every
// row's one-life step would pass the walk for any older age.
TEST_F(GarTable, OneLifeTableHasNoTwoLifeRate) {
  SmallTable table;
  table.rows = {{{110, 50}}, {{110, 52}}, {{110, 55}}, {{110, 57}}};
  write("one.gar", table.image());
  ASSERT_EQ(read_gar_file(config_path, "one.gar"), 1) << shown();
  EXPECT_FALSE(gar_has_two_life_rates());
  const std::int16_t ages[] = {61, 61};
  EXPECT_DOUBLE_EQ(gar_rate_for_ages(1, ages), 5.2);
  EXPECT_DOUBLE_EQ(gar_rate_for_ages(2, ages), 0.0);
  free_gar_table();
  EXPECT_FALSE(gar_has_two_life_rates());
}

TEST_F(GarTable, DeferralBandByBandAndOneBand) {
  const double r = 5.0;
  // clang-format off
  struct Row {
    std::int16_t method;
    int flag;
    double years;
    int round;
    double expected;
  } rows[] = {
      {0, 1, 7, 0, r * round6(std::pow(1.05, 5)) * round6(std::pow(1.04, 2))},
      {0, 1, 12, 0, r * round6(std::pow(1.05, 5)) * round6(std::pow(1.04, 5))},
      {2, 1, 3, 0, r * round6(std::pow(1.05, 3))},
      {0, 1, 5, 0, r * round6(std::pow(1.05, 5))},
      {0, 1, 0, 0, r},
      {0, 0, 7, 0, r},
      {0, 1, -1, 0, r},
      {1, 1, 7, 0, r * round6(std::pow(1.04, 7))},
      {1, 1, 3, 0, r * round6(std::pow(1.05, 3))},
      {1, 1, 15, 0, r * round6(std::pow(1.04, 15))},  // beyond the last band: its rate
      {0, 1, 7, 1, 6.9},  // 5 x 1.276282 x 1.0816 = 6.902 to one decimal
  };
  // clang-format on
  for (const auto& row : rows) {
    free_gar_table();
    load_small(row.method);
    EXPECT_NEAR(gar_deferral_factor(row.flag, r, row.years, row.round), row.expected, 1e-12)
        << "method " << row.method << " flag " << row.flag << " years " << row.years;
  }
  free_gar_table();
  EXPECT_DOUBLE_EQ(gar_deferral_factor(1, r, 7, 0), r);  // no table
}

TEST_F(GarTable, DamagedFilesAreReportedAndKeepTheLoadedTable) {
  load_small();
  std::string good = SmallTable().image();
  auto expect_refused = [&](const std::string& bytes, const std::string& message) {
    fake.windows.clear();
    write("bad.gar", bytes);
    EXPECT_EQ(read_gar_file(config_path, "bad.gar"), 0) << message;
    EXPECT_NE(shown().find(message), std::string::npos) << "expected: " << message << "\nshown: " << shown();
    EXPECT_EQ(current_gar_file, "SMALL.GAR");
    const std::int16_t age[] = {60};
    EXPECT_DOUBLE_EQ(gar_rate_for_ages(1, age), 5.0);
  };
  // Every truncation names the part it could not read.
  for (std::size_t length = 0; length < good.size(); ++length) {
    std::string part = length < 10    ? "can't read version"
                       : length < 94  ? "can't read cgahead"
                       : length < 98  ? "can't read defer year table"
                       : length < 114 ? "can't read defer interest table"
                       : length < 122 ? "can't read rate size table"
                                      : "can't read age";
    expect_refused(good.substr(0, length), "Error: Read Error: " + part);
  }
  expect_refused(SmallTable().image("5.0GDX"), "incompatible file format.");
  expect_refused(SmallTable().image("4.0GD"), "incompatible file format.");
  // clang-format off
  struct Bad {
    std::int16_t cgahead::*field;
    std::int16_t value;
  } bad_headers[] = {{&cgahead::divisor, 0},  {&cgahead::oldest, 59},   {&cgahead::youngest, -1},
                     {&cgahead::bands, -1},   {&cgahead::oldest, 32000}, {&cgahead::decimals, 40}};
  // clang-format on
  for (const auto& bad : bad_headers) {
    SmallTable table;
    table.header.*bad.field = bad.value;
    expect_refused(table.image(), "incompatible file format.");
  }
  SmallTable negative_steps;
  std::string bytes = negative_steps.image();
  bytes[114] = '\xFF';
  bytes[115] = '\xFF';
  expect_refused(bytes, "can't read rate size table");
}

// Every byte of a good file replaced by a few hostile values: the reader
// either loads a table whose lookups stay inside it, or refuses with a message.
TEST_F(GarTable, CorruptedBytesNeverCrashTheReaderOrTheLookups) {
  const std::string good = SmallTable(1).image();
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      write("mutant.gar", bytes);
      fake.windows.clear();
      if (read_gar_file(config_path, "mutant.gar") == 1) {
        for (std::int16_t age : {-5, 0, 60, 61, 63, 109, 200, 32767}) {
          const std::int16_t ages[] = {age, static_cast<std::int16_t>(age + 3)};
          EXPECT_TRUE(std::isfinite(gar_rate_for_ages(1, ages)));
          EXPECT_TRUE(std::isfinite(gar_rate_for_ages(2, ages)));
          EXPECT_TRUE(std::isfinite(gar_deferral_factor(1, 5.0, (age & 0x7F) / 1.5, 1)));
        }
      } else {
        EXPECT_EQ(fake.windows.size(), 1u) << "byte " << at << " = " << int(value);
      }
    }
  }
}

TEST_F(GarTable, MissingAndBlankNames) {
  load_small();
  EXPECT_EQ(read_gar_file(config_path, "none.gar"), 0);
  EXPECT_NE(shown().find("Can't open " + config_path + "none.gar to read gift annuity rate table."), std::string::npos);
  EXPECT_EQ(current_gar_file, "SMALL.GAR");
  EXPECT_EQ(read_gar_file(config_path, "  "), 0);
  EXPECT_EQ(current_gar_file, "");
  const std::int16_t age[] = {60};
  EXPECT_DOUBLE_EQ(gar_rate_for_ages(1, age), 0.0);
}

// The data folder's name is UTF-8 in the file system; messages show it in
// the program's own characters, as every other reader's messages do.
TEST_F(GarTable, AccentedFolderIsNamedInProgramText) {
  const std::string data = config_path + "Donn\u00E9es \u0141\u00F3d\u017A/";
  const std::string named = config_path + "Donn\xE9"
                                          "es \x81\u0141\xF3"
                                          "d\x81\u017A/";
  std::filesystem::create_directories(data);
  std::ofstream(data + "bad.gar", std::ios::binary) << SmallTable().image().substr(0, 50);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"none.gar", "Can't open " + named + "none.gar to read gift annuity rate table."},
      {"bad.gar", "Read Error: can't read cgahead from " + named + "bad.gar!"},
  };
  for (const auto& c : cases) {
    fake.windows.clear();
    EXPECT_EQ(read_gar_file(data, c.name), 0);
    EXPECT_NE(shown().find(c.message), std::string::npos) << shown();
  }
}

TEST_F(GarTable, TitleWithoutLoading) {
  write("small.gar", SmallTable().image());
  std::string title;
  EXPECT_EQ(read_gar_title(config_path, "small.gar", title), 1);
  EXPECT_EQ(title, "Test rates effective 1/1/2020");
  EXPECT_FALSE(current_gar.loaded);
  write("bad.gar", "3.3GD");
  EXPECT_EQ(read_gar_title(config_path, "bad.gar", title), 0);
  EXPECT_EQ(title, "");
  EXPECT_TRUE(fake.windows.empty());
}

// The installed table: one-life rates effective 1/1/2024 as published by the
// American Council on Gift Annuities (transcribed in scripts/gar).
TEST_F(GarTable, InstalledTable2024) {
  ASSERT_EQ(read_gar_file(VLM_INSTALLED_DATA_DIR, "acga2024.gar"), 1) << shown();
  // The name in lists, and from character 40 the label the annuity rate prompts show.
  EXPECT_EQ(gar_title_name(current_gar.header.title), "ACGA rates effective 1/1/2024");
  EXPECT_STREQ(current_gar.header.title + 40, "ACGA 2024");
  // clang-format off
  struct Row {
    std::int16_t age;
    double rate;
  } rows[] = {{3, 3.8}, {5, 3.8}, {60, 5.2}, {65, 5.7}, {70, 6.3}, {75, 7.0}, {80, 8.1}, {85, 9.1}, {90, 10.1},
              {112, 10.1}};
  // clang-format on
  for (const auto& row : rows) {
    EXPECT_NEAR(gar_rate_for_ages(1, &row.age), row.rate, 1e-9) << "age " << row.age;
    const std::int16_t pair[] = {row.age, static_cast<std::int16_t>(row.age + 5)};
    // Only one-life rates are transcribed: no rate for two lives, never the
    // younger's one-life rate.
    EXPECT_EQ(gar_rate_for_ages(2, pair), 0.0) << "age " << row.age;
  }
  EXPECT_FALSE(gar_has_two_life_rates());
  EXPECT_DOUBLE_EQ(gar_deferral_factor(1, 5.2, 10, 1), 5.2);  // no deferral bands published
}

}  // namespace
