// The configuration file: write and read back, every older version with its
// upgrades, damaged and foreign files, and the writer's failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "config/config.h"
#include "config/font_sizes.h"
#include "config/config_text.h"
#include "config/discount_rates.h"
#include "config/settings_files.h"
#include "config_fixtures.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {

class ConfigFile : public ::testing::Test {
 protected:
  FakeBackend fake;
  scratch_folder folder;
  int rebuilt_funds = 0;
  void SetUp() override {
    configuration_t empty;
    set_builtin_tables(empty);
    set_configuration(std::move(empty));
    config_hooks() = ConfigHooks{};
    install_files(folder.path());
    partial_payment_policy_flag = tax_law_notice_flag = gift_minimums_flag = new_rate_table_flag =
        initial_configuration_flag = false;
    config_hooks().build_pooled_fund_names = [this](pifentry_t& f) {
      ++rebuilt_funds;
      set_text(f.short_name, std::string(1, f.letter) + " PIF");
    };
  }
  void TearDown() override { config_hooks() = ConfigHooks{}; }

  // read_configuration; the exit code when it ended the program, else -1.
  int read(const std::string& fallback = "vlm.dat") {
    try {
      read_configuration(folder.str(), fallback);
    } catch (const ProcessExit& e) {
      return e.code;
    }
    return -1;
  }
  void put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    write_bytes(folder.path() / name, bytes);
  }
  std::string fatal_text() const { return fake.boxes.empty() ? "" : fake.boxes.back().text; }
};

// Our own file read and written back is the same file, byte for byte, and
// the records read are the records written.
TEST_F(ConfigFile, WriteReadWriteIsByteIdentical) {
  for (const configuration_t& original : {builtin_configuration(), filled_configuration()}) {
    configuration_t c = original;
    // Reading puts the built-in months first.
    c.irs_rates.resize(std::max<std::size_t>(c.irs_rates.size(), builtin_irs_months));
    for (int m = 0; m < builtin_irs_months; ++m)
      c.irs_rates[static_cast<std::size_t>(m)] = builtin_irs_rate_percent[m] / 100;
    c.config_51.num_gar_tables = 1;  // as many as the installed "vlm.ini" lists
    set_configuration(std::move(c));
    ASSERT_EQ(write_configuration_file(folder.str()), 1);
    auto first = read_bytes(folder.path() / "vlmw32.dat");
    EXPECT_EQ(first, memory_image());
    set_configuration(configuration_t{});
    ASSERT_EQ(read(), -1) << fatal_text();
    ASSERT_EQ(write_configuration_file(folder.str()), 1);
    EXPECT_EQ(read_bytes(folder.path() / "vlmw32.dat"), first);
  }
  // Texts survive as texts, lists included.
  EXPECT_EQ(org_info[1].address.size(), 48u);
  EXPECT_EQ(org_info[2].financial_address, (text_list{"+1 555 0100", "  +indented plus", "a"}));
  EXPECT_EQ(charity_rec[0].heading, (text_list{"Heading of 0", "", "second line \x96 en dash"}));
  EXPECT_EQ(field_text(pifentry[0].display_name), "Fund 0 Growth");
  EXPECT_EQ(disclaimers.size(), 3u);
  EXPECT_EQ(irs_rate_count(), 410);
  EXPECT_DOUBLE_EQ(irs_rate_table[405], 0.01 + 405 * 0.0001);
  EXPECT_EQ(case_file_folder, "/srv/cases");
  EXPECT_FALSE(gift_minimums_flag || tax_law_notice_flag || partial_payment_policy_flag);
}

TEST_F(ConfigFile, StartupServicesReadTheConfiguration) {
  configuration_t c = builtin_configuration();
  set_text(c.new_header.gar_file, "acgacurrent.gar");
  c.config_51.show_opening_window = 0;
  c.config_header.error_bell = 0;
  set_configuration(std::move(c));
  ASSERT_EQ(write_configuration_file(folder.str()), 1);
  set_configuration(configuration_t{});
  int zoom = -1, caption = -1;
  config_hooks().set_view_zoom = [&](int z) { zoom = z; };
  config_hooks().set_main_caption = [&](int c) { caption = c; };
  std::array<double, 5> rates{};
  config_hooks().set_default_investment_rates = [&](const std::array<double, 5>& r) { rates = r; };
  ASSERT_EQ(read(), -1);
  EXPECT_STREQ(configured_gar_name(), "acgacurrent.gar");
  EXPECT_FALSE(opening_window_at_startup());
  EXPECT_EQ(error_bell_setting, 0);
  EXPECT_EQ(zoom, 6);
  EXPECT_EQ(caption, 1);
  EXPECT_EQ(rates, (std::array<double, 5>{0.03, 0.05, 0, 0, 0}));
  // One table listed in the installed "vlm.ini" where none were counted, and
  // it is in effect on the pinned date.
  EXPECT_TRUE(one_time_flag(3));
  EXPECT_EQ(config_51->num_gar_tables, 1);
  error_bell_setting = 1;
}

TEST_F(ConfigFile, FileNamesInOrderOfPreference) {
  configuration_t a = builtin_configuration(), b = builtin_configuration();
  set_text(a.config_header.printer_name, "from vlmw32");
  set_text(b.config_header.printer_name, "from vlmw");
  put("VLMW32.DAT", old_config_file(720, a));
  put("vlmw.dat", old_config_file(720, b));
  ASSERT_EQ(read(), -1);
  EXPECT_EQ(field_text(config_header->printer_name), "from vlmw32");
  // Found under its own name: nothing is written.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "vlmw32.dat"));

  std::filesystem::remove(folder.path() / "VLMW32.DAT");
  ASSERT_EQ(read(), -1);
  EXPECT_EQ(field_text(config_header->printer_name), "from vlmw");
  // Written at once under the current name, the old file left as it was.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "vlmw32.dat"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "vlmw.dat"));
}

TEST_F(ConfigFile, NoFileIsFatal) {
  set_configuration(builtin_configuration());
  auto before = memory_image();
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(fatal_text(), "Fatal Error (VLM): can't open " + folder.str() + "/vlmw32.dat to read configuration file!");
  EXPECT_EQ(memory_image(), before);
}

// A configuration folder whose name has accents (UTF-8 in the file system)
// is named in the program's own characters.
TEST_F(ConfigFile, AccentedFolderIsNamedInProgramText) {
  const auto accented = folder.path() / "Donn\u00E9es";
  const std::string named = folder.str() + "/Donn\xE9"
                                           "es";
  std::filesystem::create_directories(accented);
  auto good = config_image(filled_configuration());
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;  // none: no file
    std::string message;
  } cases[] = {
      {"no file", {}, "can't open " + named + "/vlmw32.dat to read configuration file!"},
      {"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 300), "from " + named + "/vlmw32.dat!"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(accented / "vlmw32.dat");
    if (!c.bytes.empty()) write_bytes(accented / "vlmw32.dat", c.bytes);
    fake.boxes.clear();
    try {
      read_configuration(accented.string(), "vlm.dat");
    } catch (const ProcessExit&) {
    }
    EXPECT_NE(fatal_text().find(c.message), std::string::npos) << c.what << ": " << fatal_text();
  }
}

// A fallback-named file of 4.0I or later has no Windows blocks: what follows
// the disclaimers is read as the 4.2I block.
TEST_F(ConfigFile, FallbackNameSkipsWindowsBlocks) {
  configuration_t c = filled_configuration();
  c.windows_config.font_size_chosen = 99;
  c.config_42.charts_portrait = 0;
  put("vlm.dat", old_config_file(640, c, false));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_EQ(windows_config->font_size_chosen, 110);
  EXPECT_EQ(config_42->charts_portrait, 0);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "vlmw32.dat"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "vlm.dat"));
}

TEST_F(ConfigFile, Version21FromOptionsFile) {
  configuration_t c = builtin_configuration();
  set_text(c.config_header.printer_name, "NewPrn");
  c.config_header.left_margin_offset = 4;
  set_text(c.config_header.old_data_folder, "C:\\CASES");
  c.charity_rec.resize(2);
  c.charity_rec[0].letter = 'A';
  set_text(c.charity_rec[0].short_name, "First");
  c.charity_rec[0].heading = {"FIRST HEADING"};
  c.charity_rec[1].letter = 'B';
  set_text(c.charity_rec[1].short_name, "Second");
  c.charity_rec[1].heading = {"SECOND"};
  c.resize_organizations(2);
  c.pifentry.resize(1);
  c.pifentry[0].letter = 'p';
  set_text(c.pifentry[0].name_1, "Pooled");
  c.pifentry[0].quote_rate = 6;
  put("options.dat", old_config_file(210, c));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_EQ(field_text(version_record->version), "7.2I");
  EXPECT_EQ(field_text(config_header->printer_name), "default");
  EXPECT_EQ(config_header->left_margin_offset, 4);
  ASSERT_EQ(charity_rec.size(), 2u);
  EXPECT_EQ(charity_rec[1].letter, 'B');
  EXPECT_EQ(field_text(charity_rec[1].narrative_name), "Second");
  EXPECT_EQ(charity_rec[0].heading, (text_list{"FIRST HEADING"}));
  EXPECT_EQ(field_text(org_info[1].legal_name), "Second");
  EXPECT_EQ(field_text(org_info_66[1].bequest_name), "Second");
  EXPECT_EQ(rebuilt_funds, 1);
  EXPECT_EQ(field_text(pifentry[0].short_name), "p PIF");
  EXPECT_DOUBLE_EQ(pifentry[0].quote_rate, 6);
  // Built-in narratives without menu places; the header defaults of the
  // oldest files; the graphics setting turned into output words.
  ASSERT_EQ(narr_entry.size(), 10u);
  EXPECT_EQ(narr_entry[4].menu_position, 0);
  EXPECT_EQ(narr_entry[5].layout[1], 11);
  EXPECT_EQ(narr_entry[5].layout[2], 60);
  EXPECT_TRUE(std::equal(narr_entry[3].layout, narr_entry[3].layout + 5, narr_entry[4].layout));
  EXPECT_EQ(config_header->top_margin_offset, -3);
  EXPECT_EQ(config_header->suppress_rate_warning, 0);
  EXPECT_EQ(config_header->ben_income_display, 3);
  EXPECT_EQ(config_header->show_lead_estate_tax, 0);
  EXPECT_EQ(irs_rate_count(), 401);
  EXPECT_EQ(new_header->output_words[3], 1);
  EXPECT_EQ(new_header->output_words[5], 0);
  EXPECT_EQ(windows_config->printer_colors, 0);
  EXPECT_EQ(config_42->charts_portrait, 1);
  EXPECT_DOUBLE_EQ(config_42->graphs_landscape_scale, 1.2727);
  EXPECT_EQ(config_42->diagram_style, 1);
  EXPECT_EQ(config_42->word_processor, 0);
  EXPECT_EQ(config_51->view_zoom, 6);
  EXPECT_EQ(field_text(config_66->fiscal_year_start), "1/1");
  EXPECT_EQ(field_text(data_folder->folder), "C:\\CASES");
  EXPECT_EQ(case_file_folder, "C:/CASES");
  EXPECT_TRUE(initial_configuration_flag);
  EXPECT_TRUE(one_time_flag(0) && one_time_flag(1) && one_time_flag(2));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "vlmw32.dat"));
}

TEST_F(ConfigFile, OptionsFileMustHoldVersion21) {
  auto bytes = old_config_file(210, builtin_configuration());
  std::memcpy(bytes.data() + 90, "7.2I", 4);
  put("options.dat", bytes);
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(fatal_text(), "Fatal Error (VLM): Wrong version of options.dat!  Expected 7.2I, found 7.2I.");
}

TEST_F(ConfigFile, Version27And30WithOldFundsAndNarratives) {
  configuration_t c = filled_configuration();
  c.config_header.payment_rounding = 2;
  put("vlmw32.dat", old_config_file(270, c));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_EQ(config_header->payment_rounding, 2);
  EXPECT_EQ(charity_rec[2].heading, c.charity_rec[2].heading);
  EXPECT_EQ(irs_rate_count(), 410);

  // 3.0I (the 138-byte funds) and 6.6I (scrambled): a narrative list whose
  // installed count is below ten gets the built-ins it lacks at their places.
  configuration_t d = filled_configuration();
  d.narr_entry.erase(d.narr_entry.begin() + 6);  // no "LDE"
  d.narr_entry.erase(d.narr_entry.begin() + 2);  // no "GAA"
  d.config_header.num_builtin_narratives = 8;
  for (int v : {300, 660}) {
    put("vlmw32.dat", old_config_file(v, d));
    rebuilt_funds = 0;
    ASSERT_EQ(read(), -1) << fatal_text();
    EXPECT_EQ(rebuilt_funds, v == 300 ? 2 : 0);
    EXPECT_EQ(field_text(pifentry[0].display_name), "Fund 0 Growth");
    ASSERT_EQ(narr_entry.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_EQ(field_text(narr_entry[i].abbreviation), field_text(builtin_narrative(i).abbreviation)) << i;
    EXPECT_EQ(field_text(narr_entry[10].abbreviation), "MY");
    EXPECT_EQ(narr_entry[10].menu_position, 10);
    EXPECT_EQ(narr_entry[10].enabled, 1);
    EXPECT_EQ(narr_entry[9].menu_position, 11);  // the envelope after every other
    EXPECT_EQ(narr_entry[9].enabled, 0);
    EXPECT_EQ(narr_entry[2].menu_position, 9);
    EXPECT_EQ(config_header->num_builtin_narratives, 10);
    EXPECT_EQ(config_header->num_narratives, 11);
  }
}

TEST_F(ConfigFile, Version42UpTo66Upgrades) {
  configuration_t c = filled_configuration();
  c.disclaimers[0] = {"These calculations are for illustration purposes ", "only and should not be considered legal, ",
                      "accounting, or other professional advice.  ", "Your actual benefits may vary depending on the ",
                      "timing of the gift.  "};
  set_text(c.new_header.gar_file, "ACGA2012.GAR");
  c.org_info_60[2].ny_attest_line = 0;
  c.org_info_60[2].mt_payout_warning = 0;
  c.windows_config.printer_colors = 2;
  c.config_50.ppt_palette = 2;
  for (int v : {420, 640, 660}) {
    put("vlmw32.dat", old_config_file(v, c));
    bool icons_copied = false;
    config_hooks().copy_icon_sets = [&] { icons_copied = true; };
    ASSERT_EQ(read(), -1) << v << fatal_text();
    EXPECT_EQ(windows_config->printer_colors, 2) << v;
    EXPECT_EQ(disclaimers[0][3], v < 660 ? "Your actual benefits may vary depending on "
                                         : "Your actual benefits may vary depending on the ")
        << v;
    EXPECT_EQ(disclaimers[0][4],
              v < 660 ? "several factors, including the timing of your gift." : "timing of the gift.  ")
        << v;
    EXPECT_EQ(config_50->ppt_palette, v < 660 ? 1 : 2) << v;
    EXPECT_EQ(org_info_60[2].ny_attest_line, v < 660 && v >= 500 ? 1 : 0) << v;
    EXPECT_EQ(org_info_60[2].mt_payout_warning, v >= 500 ? 1 : 0) << v;
    EXPECT_STREQ(configured_gar_name(), "acgacurrent.gar") << v;
    EXPECT_TRUE(icons_copied) << v;
    EXPECT_EQ(field_text(org_info_61[1].officer2_name), "<Name of 2nd Signing Officer>") << v;
    EXPECT_EQ(field_text(org_info_66[1].bequest_name),
              v >= 610 && v < 660 ? "Organization number 1 Foundation" : "Organization number 1")
        << v;
    EXPECT_EQ(one_time_flag(0), v < 630) << v;
    EXPECT_EQ(one_time_flag(1), v < 640) << v;
    EXPECT_TRUE(one_time_flag(2)) << v;
    EXPECT_DOUBLE_EQ(org_info_72[0].min_clt, 250000) << v;
  }
}

TEST_F(ConfigFile, Version66ScrambledAcrossArraysAnd70) {
  configuration_t c = filled_configuration();
  put("vlmw32.dat", old_config_file(660, c));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_EQ(field_text(pifentry[1].fund_key), "K1");
  EXPECT_EQ(org_info[1].address.size(), 48u);
  EXPECT_DOUBLE_EQ(org_info_53[1].invested_funds, 1234567.89);
  EXPECT_EQ(field_text(config_66->download_args), "--timeout=5");

  c.org_info_72[2].min_crt = 1;
  put("vlmw32.dat", old_config_file(700, c));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_EQ(field_text(org_info_70[0].image_file), "logo.wmf");
  EXPECT_DOUBLE_EQ(org_info_72[2].min_crt, 100000);
  EXPECT_TRUE(gift_minimums_flag);
}

TEST_F(ConfigFile, EmptyFiscalYearStartReadsAsJanuaryFirst) {
  configuration_t c = builtin_configuration();
  set_text(c.config_66.fiscal_year_start, "");
  set_text(c.config_66.download_args, "stale");
  put("vlmw32.dat", old_config_file(720, c));
  ASSERT_EQ(read(), -1);
  EXPECT_EQ(field_text(config_66->fiscal_year_start), "1/1");
  EXPECT_EQ(field_text(config_66->download_args), "");
}

// Organizations whose arrays did not fit in 16 bits come back with their
// defaults, and the user is told which settings were reset.
TEST_F(ConfigFile, OrganizationRepairAtItsThresholds) {
  struct Row {
    std::size_t n;
    bool info_reset, info_53_reset, info_61_reset, info_66_reset;
    const char* notice;
  } rows[] = {
      {6, false, false, false, false, nullptr},
      {7, false, false, false, true, "Narrative bequest"},
      // 13 x 5,456 bytes was stored cut to 5,392: the first record came back
      // half read.
      {13, false, false, false, true, "Narrative bequest"},
      {68, false, false, false, true, "Narrative bequest"},
      {69, true, false, false, true, "Gift annuity agreement and narrative"},
      {70, true, true, false, true, "Gift annuity agreement, disclosure statement, and narrative"},
      {106, true, true, true, true, "Gift annuity agreement, disclosure statement, and narrative"},
  };
  for (const auto& r : rows) {
    configuration_t c = builtin_configuration();
    c.charity_rec.resize(r.n);
    c.resize_organizations(r.n);
    for (std::size_t i = 0; i < r.n; ++i) {
      set_text(c.charity_rec[i].narrative_name, "Name");
      set_text(c.org_info[i].officer_title, "Treasurer");
      set_text(c.org_info_53[i].board_size, "12");
      set_text(c.org_info_61[i].wa_publication_date, "2019");
      set_text(c.org_info_66[i].legacy_society, "Circle");
    }
    put("vlmw32.dat", old_config_file(700, c));
    fake.windows.clear();
    ASSERT_EQ(read(), -1) << r.n << fatal_text();
    ASSERT_EQ(org_info.size(), r.n);
    for (std::size_t i : {std::size_t{0}, r.n - 1}) {
      EXPECT_EQ(field_text(org_info[i].officer_title), r.info_reset ? "<Title>" : "Treasurer") << r.n;
      EXPECT_EQ(field_text(org_info_53[i].board_size), r.info_53_reset ? "<Number on Board>" : "12") << r.n;
      EXPECT_EQ(field_text(org_info_61[i].wa_publication_date), r.info_61_reset ? "" : "2019") << r.n;
      EXPECT_EQ(field_text(org_info_66[i].legacy_society), r.info_66_reset ? "Legacy Society" : "Circle") << r.n;
    }
    if (!r.notice) {
      EXPECT_TRUE(fake.windows.empty()) << r.n;
      continue;
    }
    ASSERT_EQ(fake.windows.size(), 1u) << r.n;
    std::string shown;
    for (const auto& line : fake.windows[0].lines) shown += line + "\n";
    EXPECT_NE(shown.find(r.notice), std::string::npos) << shown;
    EXPECT_NE(shown.find("Please choose Customize - Organization Information"), std::string::npos);
  }
}

TEST_F(ConfigFile, StoredRatesBeyondTheBuiltinMonthsStay) {
  struct Row {
    int stored;
    std::size_t count;
  } rows[] = {{0, 401}, {300, 401}, {450, 450}};
  for (const auto& r : rows) {
    configuration_t c = builtin_configuration();
    c.irs_rates.assign(static_cast<std::size_t>(r.stored), 0.07);
    put("vlmw32.dat", old_config_file(720, c));
    ASSERT_EQ(read(), -1);
    ASSERT_EQ(irs_rate_count(), static_cast<std::int16_t>(r.count));
    EXPECT_DOUBLE_EQ(irs_rate_table[0], 0.10);     // February 1989, before the first published rate
    EXPECT_DOUBLE_EQ(irs_rate_table[400], 0.036);  // June 2022
    if (r.count > 401) {
      EXPECT_DOUBLE_EQ(irs_rate_table[449], 0.07);
    }
  }
}

TEST_F(ConfigFile, NoOrganizationsGetsASampleOne) {
  configuration_t c = builtin_configuration();
  auto bytes = old_config_file(440, c);
  // An organization count of 0 and no heading list in the file.
  bytes = old_config_file(440, [&] {
    configuration_t none = c;
    none.charity_rec.clear();
    return none;
  }());
  put("vlmw32.dat", bytes);
  ASSERT_EQ(read(), -1) << fatal_text();
  ASSERT_EQ(charity_rec.size(), 1u);
  EXPECT_EQ(field_text(charity_rec[0].short_name), "Charity");
  EXPECT_EQ(charity_rec[0].heading, (text_list{"SAMPLE HEADING"}));
  EXPECT_EQ(config_header->num_orgs, 1);
  EXPECT_EQ(org_info.size(), 1u);
}

// A damaged or foreign file is refused with a clear message, and the
// configuration in memory stays exactly as it was.
TEST_F(ConfigFile, DamagedFilesChangeNothing) {
  configuration_t c = filled_configuration();
  auto good = config_image(c);
  auto with_count = [&](std::size_t offset, std::int16_t value) {
    configuration_t bad = c;
    auto bytes = good;
    // Counts sit in the scrambled header; rewrite it with the count changed.
    config_header_t h = c.config_header;
    h.num_orgs = 3, h.num_pooled_funds = 2, h.num_narratives = 11, h.num_disclaimers = 3, h.irs_rate_count = 410;
    std::uint8_t image[700];
    to_image(h, image);
    put_i16(image + offset, value);
    scramble_bytes(image, 700, SCRAMBLE_WRITE);
    std::copy(image, image + 700, bytes.begin() + 100);
    return bytes;
  };
  auto foreign = good;
  std::memcpy(foreign.data() + 90, "9.9X-LONGER", 10);
  auto unterminated = good;
  unterminated.resize(good.size() - 3);
  // clang-format off
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  } rows[] = {
      {"foreign tag", foreign, "Wrong version of vlmw32.dat!  Expected 7.2I, found "},
      {"empty", {}, "cannot read configuration version from "},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 300),
       "cannot read header configuration"},
      {"last block cut", unterminated, "cannot read VLM 7.2 organization information"},
      {"negative organizations", with_count(690, -1), "invalid organization count -1"},
      {"organizations beyond the file", with_count(690, 30000), "invalid organization count 30000"},
      {"disclaimers beyond the file", with_count(598, 20000), "invalid disclaimer count 20000"},
      {"negative funds", with_count(692, -5), "invalid pooled fund count -5"},
      {"too few narratives", with_count(694, 4), "cannot read"},
  };
  // clang-format on
  for (const auto& r : rows) {
    configuration_t c = filled_configuration();
    set_text(c.config_header.printer_name, "in memory");
    set_configuration(std::move(c));
    auto before = memory_image();
    put("vlmw32.dat", r.bytes);
    fake.boxes.clear();
    EXPECT_EQ(read(), 1) << r.what;
    EXPECT_NE(fatal_text().find(r.message), std::string::npos) << r.what << ": " << fatal_text();
    EXPECT_EQ(fatal_text().rfind("Fatal Error (VLM): ", 0), 0u) << r.what;
    EXPECT_EQ(memory_image(), before) << r.what;
  }
}

// A configuration written and read back: whether it was read, the
// configuration read and the refusal's message.
struct read_back {
  bool read = false;
  configuration_t out;
  std::string error;
};
read_back write_and_read(const configuration_t& c) {
  read_back r;
  config_read_notes notes;
  r.read = parse_configuration(config_image(c), config_source::vlmw32, "f", r.out, notes, r.error);
  return r;
}

// The sizes, margins and scaling factors of text and graphics are read only
// within what their fields take (the landscape font factors 0.1 to 5, the
// others 0 to 100): any other value, which only a damaged file holds, refuses
// the file with the setting and the value named, as a damaged count does.
TEST_F(ConfigFile, PageSettingsOutsideTheirFieldsRangeAreRefused) {
  using setting = double& (*)(configuration_t&);
  const setting charts = [](configuration_t& c) -> double& { return c.config_42.charts_landscape_scale; };
  const setting graphs = [](configuration_t& c) -> double& { return c.config_42.graphs_landscape_scale; };
  const setting diagrams = [](configuration_t& c) -> double& { return c.config_42.diagrams_landscape_scale; };
  const setting narratives = [](configuration_t& c) -> double& { return c.config_42.narratives_landscape_scale; };
  const setting spacing = [](configuration_t& c) -> double& { return c.windows_config.line_spacing; };
  const setting column = [](configuration_t& c) -> double& { return c.windows_config.column_width; };
  const setting large_type = [](configuration_t& c) -> double& { return c.windows_config.landscape_large_scale; };
  const setting top = [](configuration_t& c) -> double& { return c.windows_config.landscape_top; };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const struct {
    setting field;
    double value;
    const char* refusal;  // nullptr: read
  } rows[] = {
      {charts, 0, "invalid landscape font scaling factor for charts 0 in f!"},
      {graphs, -1.2727, "invalid landscape font scaling factor for graphs -1.2727 in f!"},
      {diagrams, nan, "invalid landscape font scaling factor for diagrams nan in f!"},
      {narratives, inf, "invalid landscape font scaling factor for narratives inf in f!"},
      {charts, 1e300, "invalid landscape font scaling factor for charts 1e+300 in f!"},
      {graphs, 0.0999, "invalid landscape font scaling factor for graphs 0.0999 in f!"},
      {diagrams, 5.0001, "invalid landscape font scaling factor for diagrams 5.0001 in f!"},
      {narratives, 0.1, nullptr},
      {charts, 5.0, nullptr},
      {spacing, nan, "invalid manual vertical line spacing for text nan in f!"},
      {column, -0.1, "invalid manual column width -0.1 in f!"},
      {large_type, 100.5, "invalid large type scaling factor for landscape 100.5 in f!"},
      {top, -inf, "invalid graphics top margin for landscape -inf in f!"},
      {spacing, 0, nullptr},
      {large_type, 100, nullptr},
  };
  // clang-format on
  for (const auto& r : rows) {
    configuration_t c = filled_configuration();
    r.field(c) = r.value;
    read_back back = write_and_read(c);
    if (r.refusal == nullptr) {
      EXPECT_TRUE(back.read) << r.value << ": " << back.error;
      EXPECT_EQ(r.field(back.out), r.value);
    } else {
      EXPECT_FALSE(back.read) << r.value;
      EXPECT_EQ(back.error, r.refusal);
    }
  }
}

// The presentation font's size (tenths of a point) is read as the font
// window stores it, 1 to 20 points as whole pixels of the 96-dpi screen (14
// points as 143, 20 as 203): any other size, which only a damaged file
// holds, refuses the file (a size of 0 gives text of no height; a turned
// page's size, the base size times up to 5, must fit in 16 bits).
TEST_F(ConfigFile, PresentationFontSizesTheFontWindowCannotStoreAreRefused) {
  // clang-format off
  const struct {
    int size;
    const char* refusal;  // nullptr: read
  } rows[] = {
      {8, nullptr}, {110, nullptr}, {143, nullptr}, {203, nullptr},
      {0, "invalid presentation font size 0 in f!"},
      {7, "invalid presentation font size 7 in f!"},
      {204, "invalid presentation font size 204 in f!"},
      {-110, "invalid presentation font size -110 in f!"},
      {32767, "invalid presentation font size 32767 in f!"},
  };
  // clang-format on
  EXPECT_EQ(font_window_tenths(14), 143);
  for (const auto& r : rows) {
    configuration_t c = filled_configuration();
    c.windows_config.base_font_size = static_cast<std::int16_t>(r.size);
    const read_back back = write_and_read(c);
    if (r.refusal == nullptr) {
      EXPECT_TRUE(back.read) << r.size << ": " << back.error;
      EXPECT_EQ(back.out.windows_config.base_font_size, r.size);
    } else {
      EXPECT_FALSE(back.read) << r.size;
      EXPECT_EQ(back.error, r.refusal);
    }
  }
}

// Every cut of a good file is refused, never read as something else.
TEST_F(ConfigFile, EveryTruncationIsRefused) {
  auto good = config_image(filled_configuration());
  for (std::size_t size = 0; size < good.size(); size += 97) {
    configuration_t out;
    config_read_notes notes;
    std::string error;
    EXPECT_FALSE(parse_configuration(std::span(good.data(), size), config_source::vlmw32, "f", out, notes, error))
        << size;
    EXPECT_TRUE(error.rfind("cannot read ", 0) == 0 || error.rfind("invalid ", 0) == 0) << size << ": " << error;
  }
}

TEST_F(ConfigFile, FailedWriteKeepsTheOldFileAndSaysSo) {
  set_configuration(filled_configuration());
  ASSERT_EQ(write_configuration_file(folder.str()), 1);
  auto old = read_bytes(folder.path() / "vlmw32.dat");
  set_text(configuration.config_header.printer_name, "changed");
  for (long long at : {0LL, 100LL, 5000LL, static_cast<long long>(old.size()) - 2}) {
    fake.windows.clear();
    set_config_write_fault(at);
    EXPECT_EQ(write_configuration_file(folder.str()), 0) << at;
    set_config_write_fault(-1);
    EXPECT_EQ(read_bytes(folder.path() / "vlmw32.dat"), old) << at;
    ASSERT_EQ(fake.windows.size(), 1u) << at;
    // The configuration's own name, and the failure as it happened (the
    // fault stands for a full disk), not a guess at permissions.
    EXPECT_EQ(fake.windows[0].lines[1], "  Cannot save configuration to file.");
    EXPECT_EQ(fake.windows[0].lines.back(), "  The disk is full.");
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string().rfind(".vlm-save", 0), 0u) << "temporary file left behind";
}

TEST_F(ConfigFile, UnwritableFileShowsTheOpenFailure) {
  set_configuration(builtin_configuration());
  auto path = folder.path() / "vlmw32.dat";
  write_bytes(path, {'o', 'l', 'd'});
  ::chmod(path.c_str(), 0444);
  if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  EXPECT_EQ(write_configuration_file(folder.str()), 0);
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines[0], "Write Error: can't open " + path.string() + "!");
  EXPECT_EQ(fake.windows[0].lines[1], "  Cannot save changes to configuration file.");
}

}  // namespace

namespace {

TEST_F(ConfigFile, FolderFromVlmlibElseInstalledDataElseProgramFolder) {
  std::filesystem::create_directories(folder.path() / "bin");
  fake.exe_path = (folder.path() / "bin" / "vlm").string();
  EXPECT_EQ(config_folder(), folder.str() + "/bin/");
  std::filesystem::create_directories(folder.path() / "share" / "vlm");
  EXPECT_EQ(config_folder(), folder.str() + "/share/vlm/");
  fake.env["VLMLIB"] = "/srv\\vlm";
  EXPECT_EQ(config_folder(), "/srv/vlm/");
}

}  // namespace

namespace {

// Organization arrays out of step with the organization list are written
// whole: missing entries get their defaults, so the file always reads back.
TEST_F(ConfigFile, WriterKeepsOrganizationArraysParallel) {
  configuration_t c = builtin_configuration();
  set_text(c.org_info[0].officer_title, "Dean");
  c.charity_rec.resize(2);
  set_text(c.charity_rec[1].short_name, "Second");
  c.org_info_72.resize(3);
  set_configuration(std::move(c));
  ASSERT_EQ(write_configuration_file(folder.str()), 1);
  set_configuration(configuration_t{});
  ASSERT_EQ(read(), -1) << fatal_text();
  ASSERT_EQ(org_info.size(), 2u);
  EXPECT_EQ(org_info_72.size(), 2u);
  EXPECT_EQ(field_text(org_info[0].officer_title), "Dean");
  EXPECT_EQ(field_text(org_info[1].reference_name), "Second");
  EXPECT_EQ(org_info_60[1].show_headings, 1);
}

}  // namespace

namespace {

// A fresh installation starts quietly: its configuration reads without a
// message and raises none of the one-time screens.
TEST_F(ConfigFile, SeedConfigurationStartsQuietly) {
  put("vlmw32.dat", read_bytes(VLM_SEED_CONFIG));
  ASSERT_EQ(read(), -1) << fatal_text();
  EXPECT_TRUE(fake.windows.empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(one_time_flag(i)) << i;
  EXPECT_FALSE(initial_configuration_flag);
  EXPECT_STREQ(configured_gar_name(), "acgacurrent.gar");
  EXPECT_TRUE(opening_window_at_startup());
  // Nothing typed is lost: a fresh installation asks before exit.
  EXPECT_EQ(config_42->prompt_save_inputs, 1);
  ASSERT_EQ(charity_rec.size(), 1u);
  EXPECT_EQ(charity_rec[0].heading, (text_list{"SAMPLE HEADING"}));
  EXPECT_EQ(narr_entry.size(), builtin_narrative_count);
  EXPECT_EQ(disclaimers.size(), 1u);
  // The discount-rate table is current with the installed afr.ini (July 2022
  // to August 2026), so the start-up merge finds nothing to add or show.
  ASSERT_EQ(irs_rate_count(), irs_months_needed(2026, 8));
  EXPECT_DOUBLE_EQ(irs_rate_table[irs_months_needed(2022, 7) - 1], 0.036);  // afr.ini: AFR202207=3.6
  EXPECT_DOUBLE_EQ(irs_rate_table[irs_months_needed(2026, 8) - 1], 0.052);  // afr.ini: AFR202608=5.2
  int status = -1;
  EXPECT_EQ(merge_discount_rates(1, status), 0);
  EXPECT_EQ(status, AFR_ABSENT);
  EXPECT_EQ(irs_rate_count(), irs_months_needed(2026, 8));
  EXPECT_TRUE(fake.windows.empty());
}

}  // namespace
