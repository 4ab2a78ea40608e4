#include "config/gar_list.h"

#include <cstring>

#include "config/config_hooks.h"
#include "config/gar_table.h"
#include "config_fixture.h"

namespace {

std::string table_image(const char* title) {
  cgahead header{};
  header.youngest = 60;
  header.oldest = 60;
  header.divisor = 10;
  std::strncpy(header.title, title, sizeof header.title - 1);
  return build_gar_image("5.0GD", header, {}, {}, {{{110, 50}}});
}

class GarList : public ConfigFolder {
 protected:
  std::int16_t year = 2026, month = 12, day = 14;
  case_rate_fields fields{};
  void SetUp() override {
    ConfigFolder::SetUp();
    free_gar_file_list();
    free_gar_table();
    current_gar_file.clear();
    config_hooks() = ConfigHooks{};
    std::strcpy(configured_gar_name(), "");
    fields.giftyear = &year;
    fields.giftmonth = &month;
    fields.giftday = &day;
  }
  void TearDown() override {
    free_gar_file_list();
    free_gar_table();
    config_hooks() = ConfigHooks{};
    std::strcpy(configured_gar_name(), "acga97.gar");
    ConfigFolder::TearDown();
  }
  void use_case_date(int y, int m, int d) {
    year = static_cast<std::int16_t>(y);
    month = static_cast<std::int16_t>(m);
    day = static_cast<std::int16_t>(d);
    config_hooks().case_fields = [this] { return &fields; };
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 0; gar_file_names[i]; ++i) out.push_back(gar_file_names[i]);
    return out;
  }
  void install_three_tables() {
    write("acga2024.gar", table_image("ACGA rates effective 1/1/2024"));
    // A title padded to its short label: the list shows the name before the padding.
    write("acga2020.gar", table_image("ACGA rates effective 7/1/2020           ACGA 2020"));
    write("nynj2020.gar", table_image("ACGA rates for NY/NJ effective 7/1/2020"));
    write("vlm.ini", "Version=7.7\nGARFILE=acga2024.gar\nGARFILE=gone.gar\nGARFILE=\ngarfile=acga2020.gar\n"
                     "GARFILE=nynj2020.gar\n[ENDFILE]\nGARFILE=late.gar\n");
  }
};

TEST_F(GarList, ListedTablesAndOneMissing) {
  install_three_tables();
  EXPECT_EQ(read_gar_file_list(0, 0, 1), 4);
  EXPECT_EQ(names(), (std::vector<std::string>{"acga2024.gar", "acga2020.gar", "nynj2020.gar"}));
  EXPECT_STREQ(gar_file_titles[1], "ACGA rates effective 7/1/2020");
  EXPECT_EQ(gar_extra_index, -1);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(shown(),
            "A gift annuity rate table file is missing: gone.gar Please reinstall VLM to restore the missing file.\n");
  fake.windows.clear();
  read_gar_file_list(0, 0, 0);
  EXPECT_TRUE(fake.windows.empty());
}

// A vlm.ini of another version names none of the installed tables: the list
// of older tables stands in, and a table of it that is not there is said with
// the file that is wrong, vlm.ini.
TEST_F(GarList, AVlmIniThatNamesNoInstalledTableIsNamedWhenItsTableIsMissing) {
  write("acga2024.gar", table_image("ACGA rates effective 1/1/2024"));
  write("vlm.ini", "Version=7.5\nGARFILE=acga2012old.gar\n[ENDFILE]\n");
  use_case_date(2025, 3, 1);
  std::strcpy(configured_gar_name(), "acgacurrent.gar");
  EXPECT_EQ(load_current_gar_file(), 0);
  EXPECT_TRUE(gar_list_is_builtin);
  EXPECT_NE(shown().find("acga2012.gar to read gift annuity rate table."), std::string::npos) << shown();
  EXPECT_NE(shown().find("vlm.ini lists no gift annuity rate table that is installed"), std::string::npos) << shown();
}

TEST_F(GarList, PseudoEntryConfiguredTableAndOther) {
  install_three_tables();
  write("mine.gar", table_image("Our own rates 2025 with a title longer than forty"));
  std::strcpy(configured_gar_name(), "MINE.gar");
  read_gar_file_list(1, 1, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"acgacurrent.gar", "acga2024.gar", "acga2020.gar", "nynj2020.gar",
                                               "MINE.gar", ""}));
  EXPECT_STREQ(gar_file_titles[0], "ACGA Rates Effective on Date of Gift");
  EXPECT_STREQ(gar_file_titles[4], "Our own rates 2025 with a title longer");  // 39 characters, blanks dropped
  EXPECT_STREQ(gar_file_titles[5], "Other");
  EXPECT_EQ(gar_extra_index, 5);
  std::strcpy(configured_gar_name(), "ACGA2020.GAR");  // listed: not appended again
  read_gar_file_list(0, 0, 0);
  EXPECT_EQ(gar_extra_index, -1);
  std::strcpy(configured_gar_name(), "unknown.gar");  // no file: its name is its title
  read_gar_file_list(0, 1, 0);
  EXPECT_STREQ(gar_file_titles[gar_extra_index], "unknown.gar");
}

TEST_F(GarList, BuiltInListWhenVlmIniListsNothingReadable) {
  write("vlm.ini", "GARFILE=gone.gar\n");
  EXPECT_EQ(read_gar_file_list(0, 1, 0), 27);
  EXPECT_STREQ(gar_file_titles[0], "ACGA rates effective on date of gift");
  EXPECT_STREQ(gar_file_names[1], "acga2012.gar");
  EXPECT_STREQ(gar_file_names[27], "nynj99.gar");
}

TEST_F(GarList, TableInEffectOnTheGiftDate) {
  // clang-format off
  struct Row {
    int y, m, d;
    const char* built_in;
    const char* installed;
  } rows[] = {
      {2010, 3, 15, "acga2009.gar", "acga2020.gar"}, {2012, 1, 1, "acga2012.gar", "acga2020.gar"},
      {2011, 12, 31, "acga2011.gar", "acga2020.gar"}, {1985, 6, 1, "cga89.gar", "acga2020.gar"},
      {2024, 1, 1, "acga2012.gar", "acga2024.gar"},  {2023, 12, 31, "acga2012.gar", "acga2020.gar"},
  };
  // clang-format on
  for (const auto& row : rows) {
    use_case_date(row.y, row.m, row.d);
    free_gar_file_list();
    EXPECT_STREQ(gar_file_for_gift_date(), row.built_in) << row.y << "-" << row.m << "-" << row.d;
  }
  install_three_tables();
  for (const auto& row : rows) {
    use_case_date(row.y, row.m, row.d);
    read_gar_file_list(0, 0, 0);
    EXPECT_STREQ(gar_file_for_gift_date(), row.installed) << row.y << "-" << row.m << "-" << row.d;
  }
  config_hooks().case_fields = nullptr;  // no case: today (pinned 12/14/2026)
  EXPECT_STREQ(gar_file_for_gift_date(), "acga2024.gar");
}

TEST_F(GarList, LoadCurrentFollowsTheDateOnlyForTheCurrentName) {
  install_three_tables();
  read_gar_file_list(0, 0, 0);
  use_case_date(2022, 5, 1);
  std::strcpy(configured_gar_name(), "acga2024.gar");
  EXPECT_EQ(load_current_gar_file(), 0);
  std::strcpy(configured_gar_name(), "AcgaCurrent.gar");
  EXPECT_EQ(load_current_gar_file(), 1);
  EXPECT_EQ(current_gar_file, "acga2020.gar");
  EXPECT_EQ(load_current_gar_file(), 0);  // already loaded
  use_case_date(2024, 2, 1);
  EXPECT_EQ(load_current_gar_file(), 1);
  EXPECT_EQ(current_gar_file, "acga2024.gar");
  EXPECT_EQ(read_gar_file(config_path, "acgacurrent.gar"), 1);
  EXPECT_EQ(current_gar_file, "acga2024.gar");
}

// As installed: one whole schedule, and the rate table chosen by the gift
// date. A date before it takes the oldest table and says so once per date;
// the pseudo-name is never opened.
TEST_F(GarList, GiftDateBeforeTheOldestTableUsesItAndSaysSoOnce) {
  write("acga2024.gar", table_image("ACGA rates effective 1/1/2024"));
  write("vlm.ini", "GARFILE=acga2024.gar\n");
  std::strcpy(configured_gar_name(), "acgacurrent.gar");
  read_gar_file_list(0, 0, 0);
  ASSERT_EQ(names(), (std::vector<std::string>{"acga2024.gar", "acgacurrent.gar"}));
  use_case_date(2023, 6, 15);
  EXPECT_EQ(load_current_gar_file(), 1);
  EXPECT_EQ(current_gar_file, "acga2024.gar");
  EXPECT_EQ(shown(),
            "No gift annuity rate table covers the gift date 6/15/2023: the oldest table, ACGA rates effective "
            "1/1/2024 (acga2024.gar), is used.\n");
  fake.windows.clear();
  EXPECT_EQ(read_gar_file(config_path, "acgacurrent.gar"), 1);  // the same date again: no second word
  EXPECT_EQ(load_current_gar_file(), 0);
  EXPECT_TRUE(fake.windows.empty());
  use_case_date(2021, 4, 20);
  EXPECT_EQ(load_current_gar_file(), 0);  // the table stays; the new date is told
  EXPECT_NE(shown().find("gift date 4/20/2021"), std::string::npos);
  EXPECT_EQ(shown().find("Can't open"), std::string::npos);
  fake.windows.clear();
  use_case_date(2024, 3, 1);  // covered: nothing to say
  EXPECT_EQ(load_current_gar_file(), 0);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(GarList, NewestTableInEffect) {
  install_three_tables();
  read_gar_file_list(0, 0, 0);
  struct Row {
    platform::Date today;
    int in_effect;
  } rows[] = {{{2023, 12, 31}, 0}, {{2024, 1, 1}, 1}, {{2026, 12, 14}, 1}};
  for (const auto& row : rows) {
    fake.pinned_today = row.today;
    EXPECT_EQ(newest_gar_in_effect(), row.in_effect) << row.today.year << "-" << row.today.month;
  }
  read_gar_file_list(0, 1, 0);  // the pseudo-entry's title holds no date
  fake.pinned_today = {2023, 1, 1};
  EXPECT_EQ(newest_gar_in_effect(), 1);
}

}  // namespace
