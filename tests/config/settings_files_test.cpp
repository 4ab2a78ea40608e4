/*
 * Runs the readers and writers of the settings files on real files in the fixture's folder. A test
 * typically writes a file, calls a reader, then compares the returned value, the global settings
 * it filled and the windows recorded by the fake shell. Those globals and windows last from one
 * call to the next, so tests with tables of rows reset or clear them where a row could see its
 * predecessor's results. Later tests turn to random, cut, oversized and non-regular files, and the
 * last one to how the user's folders are chosen and seeded.
 */
#include "config/settings_files.h"

#include <cmath>
#include <cstring>
#include <random>

#include <sys/stat.h>

#include "config/gar_list.h"
#include "config/tax_settings.h"
#include "config_fixture.h"
#include "support/file_faults.h"

namespace {

using Settings = ConfigFolder;

// Follows one file through repeated reads. The 140 letters come back as 131 and then 9, because
// the rest of a long line is returned by the next call. Both kinds of line end are stripped, a
// zero byte ends the text of its line, and the last line needs no line end. Length 0 here is the
// end of the file.
TEST_F(Settings, LinesAreCutAt131CharactersAndAtLineEnds) {
  std::string long_line(140, 'a');
  // The explicit length 9 is needed: without it the string would stop at the zero byte and "gone"
  // would never reach the file.
  write("t.ini", long_line + "\nKey=1\r\n" + std::string("Nul\0gone\n", 9) + "last");
  std::FILE* file = std::fopen(config_file_path("t.ini").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[ini_line_size];
  struct Row {
    int length;
    const char* text;
  } rows[] = {{131, nullptr}, {9, "aaaaaaaaa"}, {5, "Key=1"}, {3, "Nul"}, {4, "last"}, {0, ""}};
  for (const auto& row : rows) {
    EXPECT_EQ(read_ini_line(file, buffer, ini_line_size, 0), row.length);
    // The first row gives no text, since its length of 131 already shows where the cut fell.
    if (row.text) {
      EXPECT_STREQ(buffer, row.text);
    }
  }
  std::fclose(file);
}

// The result says whether the key matched, not whether a value was taken: "Wait=" and "Wait=x1"
// return 1 and leave n at 12. Keys match in either letter case, and blanks before a number are
// skipped.
TEST_F(Settings, ValueHelpersLeaveTargetsAloneOnEmptyOrBadValues) {
  std::int16_t n = 7;
  double d = 1.5;
  char text[6] = "old";
  EXPECT_EQ(ini_short("Wait=", "wait=  12", n), 1);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(ini_short("Wait=", "Wait=", n), 1);
  EXPECT_EQ(ini_short("Wait=", "Wait=x1", n), 1);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(ini_short("Wait=", "Other=3", n), 0);
  // ini_percent stores a fraction, so 37 becomes 0.37, whereas ini_double stores numbers as
  // written.
  EXPECT_EQ(ini_percent("Rate=", "Rate=37", d), 1);
  EXPECT_DOUBLE_EQ(d, 0.37);
  EXPECT_EQ(ini_double("Rate=", "Rate=abc", d), 1);
  EXPECT_DOUBLE_EQ(d, 0.37);
  // Six characters and the terminator need seven bytes and the buffer has six; the value is
  // refused whole, not cut.
  EXPECT_EQ(ini_text("T=", "T=123456", sizeof text, text), 1);
  EXPECT_STREQ(text, "old");  // too long for the buffer: kept
  EXPECT_EQ(ini_text("T=", "T=1234", sizeof text, text), 1);
  EXPECT_STREQ(text, "1234");
}

// The two functions answer separate questions and the order of arguments matters: "7.7a" against
// "7.7" gives 1 and 1, the reverse gives 0 and 0. The parts are compared as numbers, so 7.10 is
// newer than 7.9, and a letter's case makes no difference.
TEST_F(Settings, VersionComparisons) {
  // clang-format off
  struct Row {
    const char* a;
    const char* b;
    int differ, not_older;
  } rows[] = {
      {"7.7", "7.7", 0, 1},   {"7.7", "7.8", 1, 0},  {"7.8", "7.7", 1, 1},  {"7.7a", "7.7", 1, 1},
      {"7.7", "7.7a", 0, 0},  {"8.0", "7.9", 1, 1},  {"6.9", "7.0", 1, 0},  {"77", "7.7", 1, 1},
      {"x.7", "7.7", 1, 1},   {"7.10", "7.9", 1, 1}, {"7.7A", "7.7a", 0, 1},
  };
  // clang-format on
  for (const auto& row : rows) {
    EXPECT_EQ(versions_differ(row.a, row.b), row.differ) << row.a << " vs " << row.b;
    EXPECT_EQ(version_not_older(row.a, row.b), row.not_older) << row.a << " vs " << row.b;
  }
}

// Values that are empty, malformed or placed after [ENDFILE] fall back to the built-in 7.7 and
// 2023, and so does the year 2019. Of two versions the first one counts, unlike the resolution in
// display.ini, where the last one does.
TEST_F(Settings, VlmIniVersionAndNoticeYear) {
  struct Row {
    const char* file;
    const char* version;
    const char* year;
  } rows[] = {
      {"version=7.9\nCopyrightYear=2031\n", "7.9", "2031"},
      {"Version=\nCopyrightYear=2019\n", "7.7", "2023"},
      {"CopyrightYear=20x4\nVersion=7.7\n", "7.7", "2023"},
      {"[ENDFILE]\nVersion=9.9\nCopyrightYear=2030\n", "7.7", "2023"},
      {"Version=7.6\nVersion=7.5\n", "7.6", "2023"},
  };
  for (const auto& row : rows) {
    write("VLM.INI", row.file);  // found whatever the letter case of the name
    EXPECT_STREQ(read_ini_version(1), row.version) << row.file;
    EXPECT_STREQ(read_notice_year(), row.year) << row.file;
  }
  // Warnings were asked for above, but that argument concerns a missing file, not a file with
  // unusable values.
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Settings, MissingVlmIniWarnsOnlyWhenAsked) {
  // The silent call goes first, while the list of windows is still empty; after the warning below
  // it could no longer prove anything.
  EXPECT_STREQ(read_ini_version(0), "7.7");
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_STREQ(read_ini_version(1), "7.7");
  EXPECT_NE(shown().find("Warning: Please reinstall VLM as the vlm.ini configuration file is missing."),
            std::string::npos);
  EXPECT_STREQ(read_notice_year(), "2023");
}

// The mismatch is both returned and kept in version_mismatch. The flag matters later:
// check_afr_ini_version stays silent about a newer version while it is set.
TEST_F(Settings, VersionCheckRaisesTheMismatchFlag) {
  write("vlm.ini", "Version=7.7\n");
  EXPECT_EQ(check_ini_version(), 0);
  EXPECT_EQ(version_mismatch, 0);
  write("vlm.ini", "Version=7.5\n");
  EXPECT_EQ(check_ini_version(), 1);
  EXPECT_EQ(version_mismatch, 1);
  EXPECT_NE(shown().find("Your vlm.ini version 7.5 is inconsistent with this program's version 7.7."),
            std::string::npos);
}

// The result is 1 only when a width and height were found. The last usable Resolution wins and a
// bad one after it does not undo it; the "x" must be lower case. With apply at 0 the size and its
// text are still read, but the download wait keeps its default of 1.
TEST_F(Settings, DisplayIniResolutionAndWait) {
  struct Row {
    const char* file;
    int apply;
    int result, width, height;
    const char* text;
    int wait;
  } rows[] = {
      {"Resolution=1024x768\nAFRDownloadWaitTicks=250\n", 1, 1, 1024, 768, "1024x768", 250},
      {"Resolution=1024x768\nAFRDownloadWaitTicks=250\n", 0, 1, 1024, 768, "1024x768", 1},
      {"Resolution=Auto-detect\n", 1, 0, 0, 0, "Auto-detect", 1},
      {"Resolution=800x600\nResolution=1280x1024\n", 1, 1, 1280, 1024, "1280x1024", 1},
      {"Resolution=800x600\nResolution=bad\n", 1, 1, 800, 600, "800x600", 1},
      {"Resolution=1024X768\n", 1, 0, 0, 0, "Auto-detect", 1},
      {"[ENDFILE]\nResolution=800x600\n", 1, 0, 0, 0, "Auto-detect", 1},
  };
  for (const auto& row : rows) {
    // Without the reset, the 250 ticks applied by the first row would still be there in the
    // second, which expects 1.
    reset_settings_defaults();
    write("display.ini", row.file);
    // Starting at -1 shows that the reader really writes the zeros expected when there is no size.
    std::int16_t w = -1, h = -1;
    EXPECT_EQ(read_display_ini(w, h, row.apply), row.result) << row.file;
    EXPECT_EQ(w, row.width) << row.file;
    EXPECT_EQ(h, row.height) << row.file;
    EXPECT_EQ(screen_resolution_text, row.text) << row.file;
    EXPECT_EQ(afr_download_wait, row.wait) << row.file;
  }
}

// What display.ini holds that is not read is said, once a session: a line
// longer than a settings line (its rest never read as a line of its own) and
// a file too large to be a settings file.
TEST_F(Settings, DisplayIniSaysOnceWhatItLeftOut) {
  const std::string name = (folder / "display.ini").string();
  write("display.ini", "Resolution=1024x768\n" + std::string(200, '#') + "Resolution=640x480\n" +
                           std::string(131, '#') + "\r\nMaximized=0\n");
  for (int time = 0; time < 2; ++time) {
    fake.windows.clear();
    std::int16_t w = 0, h = 0;
    // Set to 1 before each read, so that the 0 expected below can only come from the file.
    frame_maximized = 1;
    EXPECT_EQ(read_display_ini(w, h, 0), 1);
    // The last Resolution wins, so the width would be 640 if the tail of the long line had been
    // read as a line.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(frame_maximized, 0);  // the line after a line of 131 characters is read
    // The second pass reads the same file with the same results but must stay silent.
    EXPECT_EQ(shown(), time == 0 ? "Warning: " + name + ": a line longer than 131 characters was left out.\n" : "");
  }
  frame_maximized = 1;
  {
    // The inner block closes the stream, so the whole file is on disk before it is read. Its
    // single line has over 31 million digits.
    std::ofstream huge(folder / "display.ini", std::ios::binary | std::ios::trunc);
    huge << "Resolution=" << std::string(30u << 20, '8') << "x600\n";
  }
  for (int time = 0; time < 2; ++time) {
    fake.windows.clear();
    std::int16_t w = 0, h = 0;
    // The size warning is remembered apart from the long-line warning, which was already used up
    // above, so it still appears once.
    EXPECT_EQ(read_display_ini(w, h, 0), 0);
    EXPECT_EQ(shown(), time == 0 ? "Warning: " + name + " is too large to be read.\n" : "");
  }
}

// The new file consists of known settings only: the extra line is gone, the wait and window state
// come from the globals, and lines end in CR LF.
TEST_F(Settings, DisplayIniWriterReplacesTheFileWhole) {
  write("display.ini", "Resolution=640x480\nAFRDownloadWaitTicks=9\nextra line\n[ENDFILE]\n");
  afr_download_wait = 3000;
  write_display_ini("1280x1024");
  EXPECT_EQ(read("display.ini"), "Resolution=1280x1024\r\nAFRDownloadWaitTicks=3000\r\nMaximized=1\r\n[ENDFILE]\r\n");
  // The main window left smaller than the screen is kept so.
  screen_resolution_text = "Auto-detect";
  frame_maximized = 0;
  // No size is passed this time and the resolution text is Auto-detect, so reading the file back
  // finds no size and returns 0.
  write_display_ini(nullptr);
  std::int16_t w, h;
  // Both globals are moved away from what was saved; the values checked below must therefore come
  // from the file.
  afr_download_wait = 1;
  frame_maximized = 1;
  EXPECT_EQ(read_display_ini(w, h, 1), 0);
  EXPECT_EQ(afr_download_wait, 3000);
  EXPECT_EQ(frame_maximized, 0);
  // Puts the global back for the tests that follow.
  frame_maximized = 1;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left
}

// A failed save must leave three things: the old file unchanged, one window giving what failed and
// why, and no half-written file beside it.
TEST_F(Settings, DisplayIniWriteFailureKeepsTheOldFileAndSaysWhy) {
  write("display.ini", "Resolution=640x480\n");
  {
    // The first new line alone, "Resolution=1280x1024" with CR LF, takes 22 bytes and passes the
    // limit. The limit is lifted at the end of the block, before the results are checked.
    file_size_limit limit(16);  // writes past 16 bytes fail, as on a full disk
    write_display_ini("1280x1024");
  }
  EXPECT_EQ(read("display.ini"), "Resolution=640x480\n");
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines[1], "  Cannot save display settings to file.");
  EXPECT_EQ(fake.windows[0].lines.back(), "  The file would pass the largest file size allowed.");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left
}

// A rate counts only if the file has its heading, reaches [ENDFILE] and gives the month once;
// otherwise the file is bad. "unavailable" is reported even though a second entry follows and the
// end line is missing. Text after [ENDFILE] is not considered, so the 5.4 there is no duplicate.
TEST_F(Settings, AfrRateStatuses) {
  const std::string head = "[Applicable Federal Rates]\n";
  struct Row {
    std::string file;
    int status;
    double rate;
  } rows[] = {
      {head + "AFR202207=  5.2\n[ENDFILE]\n", AFR_RATE, 0.052},
      {head + "afr202207=5.2\r\n[ENDFILE]\r\n", AFR_RATE, 0.052},
      {head + "AFR202207=5.2\nAFR202207=5.4\n[ENDFILE]\n", AFR_BAD_FILE, -1},
      {head + "AFR202207=unavailable\nAFR202207=5.4\n", AFR_UNAVAILABLE, -1},
      {head + "AFR202207=suspended\n[ENDFILE]\n", AFR_SUSPENDED, -1},
      {head + "AFR202206=5.0\n[ENDFILE]\n", AFR_ABSENT, -1},
      {head + "AFR202207=n/a\n[ENDFILE]\n", AFR_ABSENT, -1},
      {head + "AFR202207=5.2\n", AFR_BAD_FILE, -1},
      {"AFR202207=5.2\n[ENDFILE]\n", AFR_BAD_FILE, -1},
      {head + "AFR202207=5.2\n[ENDFILE]\nAFR202207=5.4\n", AFR_RATE, 0.052},
  };
  for (const auto& row : rows) {
    write("afr.ini", row.file);
    // The preset -1 must survive each status except AFR_RATE, which stores 5.2 percent as 0.052.
    double rate = -1;
    EXPECT_EQ(read_afr_rate("AFR202207=", rate), row.status) << row.file;
    EXPECT_DOUBLE_EQ(rate, row.rate) << row.file;
  }
  std::filesystem::remove(folder / "afr.ini");
  double rate = -1;
  // A missing file gives the same status as a damaged one, so callers cannot tell them apart by
  // it.
  EXPECT_EQ(read_afr_rate("AFR202207=", rate), AFR_BAD_FILE);
}

// Only a version newer than the program's leads to the notice, and an earlier mismatch with
// vlm.ini suppresses it. An older version shows nothing, even with a different TaxCodeDate. A
// repeated Version is an error, while a repeated TaxCodeDate is not. Without the heading the rest
// is passed over.
TEST_F(Settings, AfrVersionAndTaxCodeChecks) {
  const std::string head = "[Applicable Federal Rates]\n";
  struct Row {
    std::string file;
    int mismatch;
    const char* expected;  // nullptr: nothing shown
  } rows[] = {
      {head + "Version=7.8\n[ENDFILE]\n", 0, "A new VLM version 7.8 is available. Your version 7.7 is out-of-date"},
      {head + "Version=7.6\nTaxCodeDate=other\n[ENDFILE]\n", 0, nullptr},
      {head + "Version=7.8\n[ENDFILE]\n", 1, nullptr},
      {head + "Version=7.7\nTaxCodeDate=as of 1/1/2026\n[ENDFILE]\n", 0,
       "Internal Revenue Code as of 1/1/2012 but should reflect the Code as of 1/1/2026."},
      {head + "TaxCodeDate=as of 1/1/2012\n[ENDFILE]\n", 0, nullptr},
      {head + "Version=7.7\nVersion=7.7\n[ENDFILE]\n", 0, "Error: Version appears twice in afr.ini file."},
      {head + "TaxCodeDate=\nTaxCodeDate=as of 1/1/2012\n[ENDFILE]\n", 0, nullptr},
      {"Version=7.9\n", 0, nullptr},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    // The flag is an input here, set by hand in place of a run of check_ini_version.
    version_mismatch = row.mismatch;
    write("afr.ini", row.file);
    check_afr_ini_version();
    if (row.expected)
      EXPECT_NE(shown().find(row.expected), std::string::npos) << row.file << "\nshown: " << shown();
    else
      EXPECT_TRUE(fake.windows.empty()) << row.file << "\nshown: " << shown();
  }
}

// A tax.ini in the installed layout; amounts from Rev. Proc. 2024-40 (2025)
// and Rev. Proc. 2023-34 (2024).
const char* const tax_ini = "OrdinaryIncomeTaxRate=37\n"
                            "CapitalGainTaxRate=20\n"
                            "MedicareSurtaxRate=3.8\n"
                            "TaxCodeDate=as of 1/1/2025\n"
                            "GiftTaxAnnualExclusion=19,000\n"
                            "2017ActSunsetYear=2026\n"
                            "TrustAndEstateIncomeTaxBrackets=2025\n"
                            "0 0 10\n"
                            "3150 315 24\n"
                            "\n"
                            "11450 2307 35\n"
                            "TrustAndEstateIncomeTaxBrackets=End\n"
                            "BasicExclusion=START\n"
                            "2012 5120000 1772800\n"
                            "2013 5250000 2045800\n"
                            "2026 7000000 2745800\n"
                            "BasicExclusion=END\n"
                            "Table2010CMOptionalDate=1/1/21\n"
                            "Table2010CMRequiredDate=6/1/2023\n"
                            "Table2010CMMenuLabel=Table 2010CM (required 6/1/2023)\n"
                            "Table2010CMIRSPublicationRevision=5-2023\n"
                            "[ENDFILE]\n"
                            "OrdinaryIncomeTaxRate=99\n";

// Reads one complete file and checks each kind of entry: percentages become fractions, the comma
// in 19,000 is dropped, and the blank line inside the bracket block is skipped. The rate of 99
// after [ENDFILE] must not replace 37.
TEST_F(Settings, TaxIniKeysAndBlocks) {
  write("tax.ini", tax_ini);
  read_tax_ini();
  EXPECT_TRUE(fake.windows.empty()) << shown();
  EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.37);
  EXPECT_DOUBLE_EQ(tax_params.capital_gain_rate, 0.20);
  EXPECT_DOUBLE_EQ(tax_params.niit_rate, 0.038);
  EXPECT_STREQ(tax_params.tax_code_date, "as of 1/1/2025");
  EXPECT_DOUBLE_EQ(tax_params.annual_gift_exclusion, 19000);
  // Three point lines and the one appended 100,000 above the last.
  ASSERT_EQ(trust_tax_brackets[0].year, 2025);
  ASSERT_EQ(trust_tax_brackets[0].count, 4);
  // The appended point is computed from the last line read: 11450 + 100000 = 111450, and 2307 +
  // 35000 = 37307 in tax.
  const tax_point& top = trust_tax_brackets[0].points[3];
  EXPECT_DOUBLE_EQ(top.amount, 111450);
  EXPECT_DOUBLE_EQ(top.tax, 2307 + 0.35 * 100000);
  EXPECT_DOUBLE_EQ(top.rate, 0.35);
  // A year of -1 marks the end of a table.
  EXPECT_EQ(trust_tax_brackets[1].year, -1);
  // Standard rows 2012 and 2013; the sunset tables carry 2013 into 2014-2025.
  int first = exclusion_first_read_row(gift_exclusions);
  EXPECT_EQ(gift_exclusions[first + 1].year, 2013);
  EXPECT_EQ(gift_exclusions[first + 2].year, -1);
  // Here the index follows the year: efirst is 2012, so efirst + 13 is 2025 and efirst + 14 is
  // 2026.
  int efirst = exclusion_first_read_row(estate_exclusions_sunset);
  EXPECT_EQ(estate_exclusions_sunset[efirst + 2].year, 2014);
  EXPECT_DOUBLE_EQ(estate_exclusions_sunset[efirst + 13].exclusion, 5250000);  // 2025
  EXPECT_EQ(estate_exclusions_sunset[efirst + 14].year, 2026);
  EXPECT_DOUBLE_EQ(estate_exclusions_sunset[efirst + 14].exclusion, 7000000);
  EXPECT_EQ(estate_exclusions_sunset[efirst + 15].year, -1);
  EXPECT_DOUBLE_EQ(tax_params.gst_exemption_from_2010, 5250000);
  // The file says 1/1/21; a two-digit year is taken as 2021.
  EXPECT_EQ(table_2010cm_optional_month, settings_month_index(2021, 1));
  // June 2023 is month 409, which puts month 0 at May 1989: 34 years and one month earlier.
  EXPECT_EQ(table_2010cm_required_month, 409);
  EXPECT_EQ(table_2010cm_required_date.year, 2023);
  EXPECT_EQ(table_2010cm_required_date.month, 6);
  EXPECT_EQ(table_2010cm_required_date.day, 1);
  EXPECT_STREQ(table_2010cm_menu_label, "Table 2010CM (required 6/1/2023)");
  EXPECT_STREQ(table_2010cm_revision, "5-2023");
}

// One damaged entry discards the tables read so far as well: the good first line of a block does
// not survive. The messages count lines from 1. A block that meets [ENDFILE] is damaged at that
// line, and the exclusion years must follow one another, so 2014 straight after 2012 is refused.
TEST_F(Settings, TaxIniFaultsAreReportedAndCutBack) {
  struct Row {
    std::string file;
    const char* message;
  } rows[] = {
      // The program goes on with the built-in figures: an error, not a fatal
      // one, naming the file and the line where the reading stopped.
      {"2017ActSunsetYear=2040\n", "tax.ini, line 1: the 2017ActSunsetYear value is damaged."},
      {"TrustAndEstateIncomeTaxBrackets=2025\n0 0 10\n1 2 x\nTrustAndEstateIncomeTaxBrackets=End\n",
       "tax.ini, line 3: the trust and estate income tax table is damaged."},
      {"TrustAndEstateIncomeTaxBrackets=2025\n[ENDFILE]\n",
       "tax.ini, line 2: the trust and estate income tax table is damaged."},
      {"BasicExclusion=START\n2012 5120000 1772800\n2014 1 1\nBasicExclusion=END\n",
       "tax.ini, line 3: the basic exclusion table is damaged."},
  };
  for (const auto& row : rows) {
    reset_settings_defaults();
    fake.windows.clear();
    write("tax.ini", row.file);
    read_tax_ini();
    // rfind with position 0 tests for a prefix: the message must begin with "Error: " and the
    // file's full path.
    EXPECT_EQ(shown().rfind("Error: " + (folder / "tax.ini").string(), 0), 0u) << shown();
    EXPECT_NE(shown().find(row.message), std::string::npos) << row.file << "\nshown: " << shown();
    EXPECT_EQ(tax_params.sunset_year, 2026);
    EXPECT_EQ(trust_tax_brackets[0].year, 2004) << row.file;
    EXPECT_EQ(trust_tax_brackets[1].year, -1) << row.file;
    // The first row that would come from the file is already the end mark, so the valid 2012 row
    // was dropped too.
    EXPECT_EQ(gift_exclusions[exclusion_first_read_row(gift_exclusions)].year, -1) << row.file;
  }
}

// A whole tax.ini without its exclusion table says so: the built-in amounts
// stand in for the years the file should have given.
TEST_F(Settings, TaxIniWithoutTheExclusionTableSaysSo) {
  // The file ends properly with [ENDFILE], so the only thing left to warn about is the absent
  // table.
  write("tax.ini", "OrdinaryIncomeTaxRate=37\n[ENDFILE]\n");
  read_tax_ini();
  EXPECT_EQ(shown(), "Warning: " + (folder / "tax.ini").string() +
                         " has no basic exclusion table (BasicExclusion=START to BasicExclusion=END). VLM uses its "
                         "built-in exclusion amounts; please reinstall VLM.\n");
}

// The largest block has nine point lines, which make ten points with the appended one. A good
// block read earlier is kept when a later one turns out to be damaged.
TEST_F(Settings, TrustBracketBlockOfTenPointLinesIsCorrupt) {
  std::string nine = "TrustAndEstateIncomeTaxBrackets=2024\n";
  for (int i = 0; i < 9; ++i) nine += std::to_string(i * 1000) + " " + std::to_string(i * 100) + " 10\n";
  // Copies the text before its end line is added, so it contains the header and the nine points as
  // well as the tenth.
  std::string ten = nine + "9000 900 10\n";
  nine += "TrustAndEstateIncomeTaxBrackets=End\n";
  ten += "TrustAndEstateIncomeTaxBrackets=End\n";
  write("tax.ini", nine + "TrustAndEstateIncomeTaxBrackets=2025\n1 2 3\n" + ten);
  read_tax_ini();
  EXPECT_EQ(trust_tax_brackets[0].year, 2024);
  EXPECT_EQ(trust_tax_brackets[0].count, 10);
  EXPECT_EQ(trust_tax_brackets[1].year, -1);  // the second block is cut off
  EXPECT_NE(shown().find("the trust and estate income tax table is damaged"), std::string::npos);
}

TEST_F(Settings, AnnualExclusionTakesTheLastRowNotAfterThisYear) {
  // The choice depends on today's year, so the date is pinned: 2025 takes 19000 and passes over
  // the 2026 row. The unreadable row between them is skipped and does not end the block.
  fake.pinned_today = {2025, 6, 1};
  write("tax.ini", "AnnualExclusionForGifts=START\n2024 18000\n2025 19000\nbad row\n2026 21000\n"
                   "AnnualExclusionForGifts=END\n");
  read_tax_ini();
  EXPECT_DOUBLE_EQ(tax_params.annual_gift_exclusion, 19000);
}

TEST_F(Settings, TaxIniDuplicateKeysAndMissingFile) {
  // The later of two equal keys wins, whatever its letter case: 23.8 is stored as 0.238. There is
  // no [ENDFILE] here, yet the values are taken.
  write("tax.ini", "CapitalGainTaxRate=15\ncapitalgaintaxrate=23.8\nTaxCodeDate=" + std::string(30, 'x') + "\n");
  read_tax_ini();
  EXPECT_DOUBLE_EQ(tax_params.capital_gain_rate, 0.238);
  EXPECT_STREQ(tax_params.tax_code_date, "as of 1/1/2012");  // 30 characters do not fit
  std::filesystem::remove(folder / "tax.ini");
  read_tax_ini();
  EXPECT_NE(shown().find("Warning: Please reinstall VLM as the tax.ini file"), std::string::npos);
}

// The 2010CM tables are final since the regulations of 2023: the shipped
// settings replace the built-in "proposed" revision in every citation.
TEST_F(Settings, ShippedTaxIniNamesTheFinal2010CMPublications) {
  // Reads a copy, so the installed file stays as it is. The test therefore follows the shipped
  // data and has to be updated when its revision text changes.
  std::filesystem::copy_file(std::string(VLM_INSTALLED_DATA_DIR) + "tax.ini", folder / "tax.ini",
                             std::filesystem::copy_options::overwrite_existing);
  read_tax_ini();
  EXPECT_STREQ(table_2010cm_revision, "6-2023");
}

// Keys followed by random bytes, long lines and stray end lines: every reader
// keeps to its buffers and the tables stay ended.
TEST_F(Settings, RandomContentNeverBreaksTheReaders) {
  // Besides keys, the list holds table rows and start and end lines without their partners, so
  // blocks open, close and run into each other at random.
  const char* keys[] = {"Version=",
                        "CopyrightYear=",
                        "Resolution=",
                        "AFRDownloadWaitTicks=",
                        "[Applicable Federal Rates]",
                        "AFR202207=",
                        "TaxCodeDate=",
                        "OrdinaryIncomeTaxRate=",
                        "TrustAndEstateIncomeTaxBrackets=",
                        "TrustAndEstateIncomeTaxBrackets=End",
                        "2017ActSunsetYear=",
                        "BasicExclusion=START",
                        "BasicExclusion=END",
                        "AnnualExclusionForGifts=START",
                        "Table2010CMRequiredDate=",
                        "Table2010CMMenuLabel=",
                        "[ENDFILE]",
                        "",
                        "2013 5250000 2045800",
                        "0 0 10"};
  // A fixed seed, so that the round named in a failure can be run again.
  std::mt19937 random(20261214);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    int lines = static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
      text += keys[random() % std::size(keys)];
      // Every seventh line may grow by up to 299 characters, well past the 131 of a settings line;
      // the others by at most 11.
      int extra = static_cast<int>(random() % (i % 7 == 0 ? 300 : 12));
      // Zero bytes and line ends are among the 256 values, so one written line may turn into
      // several.
      for (int k = 0; k < extra; ++k) text += static_cast<char>(random() % 256);
      text += random() % 2 ? "\n" : "\r\n";
    }
    // The four files share one text, so each reader also meets the keys meant for the others.
    for (const char* name : {"vlm.ini", "display.ini", "afr.ini", "tax.ini"}) write(name, text);
    reset_settings_defaults();
    read_ini_version(0);
    read_notice_year();
    std::int16_t w, h;
    read_display_ini(w, h, 1);
    double rate;
    read_afr_rate("AFR202207=", rate);
    check_afr_ini_version();
    read_tax_ini();
    // Looks for the end mark inside the array's bounds. If it is missing, the loop runs out and
    // the flag stays false, which is the failure this test is after.
    bool ended = false;
    for (const auto& row : trust_tax_brackets) {
      if (row.year == -1) {
        ended = true;
        break;
      }
      EXPECT_GT(row.count, 0);
      // The extra one is the point appended after the last line read.
      EXPECT_LE(row.count, trust_bracket_max_points + 1);
    }
    EXPECT_TRUE(ended) << "round " << round;
    // These are the longest texts the two settings can hold, not counting the terminator; the test
    // above has a date of 30 characters refused.
    EXPECT_LE(std::strlen(table_2010cm_menu_label), 79u);
    EXPECT_LE(std::strlen(tax_params.tax_code_date), 29u);
  }
}

// Only the first line counts and it must start with the bar. The word may be in either case and
// the blanks after it are skipped. An empty date, a date on the second line and a missing file
// give the same "date n/a".
TEST_F(Settings, NarrativeRevisedDate) {
  struct Row {
    const char* file;
    const char* text;
  } rows[] = {{"|Revised  3/1/2024\nbody\n", "3/1/2024"},
              {"|REVISED 1/2/2020\r\n", "1/2/2020"},
              {"|Revised   \n", "date n/a"},
              {"body\n|Revised 1/1/2020\n", "date n/a"}};
  for (const auto& row : rows) {
    write("annagree.nar", row.file);
    EXPECT_STREQ(read_narrative_revised_date("annagree.nar"), row.text) << row.file;
  }
  EXPECT_STREQ(read_narrative_revised_date("missing.nar"), "date n/a");
}

}  // namespace

namespace {

// Names that are no regular file: a folder made the readers spin, a FIFO
// blocked them waiting for a writer. Each reader goes on as without the file.
TEST_F(Settings, FoldersAndFifosAreNotRead) {
  // The first pass uses folders and the second FIFOs, under the same names.
  for (bool fifo : {false, true}) {
    for (const char* name : {"vlm.ini", "afr.ini", "tax.ini", "display.ini", "afr.download"}) {
      // Clears what the previous pass left, as mkfifo fails on a name that already exists.
      std::filesystem::remove_all(folder / name);
      if (fifo)
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
      else
        std::filesystem::create_directory(folder / name);
    }
    fake.windows.clear();
    EXPECT_STREQ(read_ini_version(0), program_version);
    EXPECT_STREQ(read_notice_year(), "2023");
    EXPECT_EQ(read_afr_download_url(), "");
    EXPECT_GT(read_gar_file_list(0, 0, 0), 0);  // the built-in list
    free_gar_file_list();
    std::int16_t w = 0, h = 0;
    EXPECT_EQ(read_display_ini(w, h, 1), 0);
    double rate = -1;
    EXPECT_EQ(read_afr_rate("AFR202207=", rate), AFR_BAD_FILE);
    check_afr_ini_version();
    read_tax_ini();
    EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.35);
    // Although the built-in values hold, the user is told that the name was not a regular file.
    EXPECT_NE(shown().find("is not a file and was not read."), std::string::npos) << shown();
  }
}

// An empty, cut or refused tax.ini keeps the built-in values and says so once
// a run; a huge one is refused before it is read.
TEST_F(Settings, UnusableTaxIniIsSaidOnceAndTheBuiltInsHold) {
  const std::string whole = "OrdinaryIncomeTaxRate=37\nCapitalGainTaxRate=20\n[ENDFILE]\n";
  // The text breaks off inside a key. Its first line is complete, but the rate stays at 0.35:
  // nothing from a cut file is used.
  write("tax.ini", "OrdinaryIncomeTaxRate=37\nCapitalGainTax");
  read_tax_ini();
  EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.35);
  EXPECT_EQ(shown(), "Warning: Please reinstall VLM as the tax.ini file that VLM needs for current tax table rates is "
                     "incomplete. VLM uses its built-in tax rates until then.\n");
  // One file is empty and the other is a single byte over the limit. Neither may add a second
  // window.
  for (const std::string& text : {std::string(), std::string(settings_file_limit + 1, '\n')}) {
    write("tax.ini", text);
    read_tax_ini();
  }
  EXPECT_EQ(fake.windows.size(), 1u) << shown();  // once a run
  EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.35);
  // Having warned once does not stop later reads: a complete file in the same run is used at once.
  write("tax.ini", whole);
  read_tax_ini();
  EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.37);
}

// Numbers outside a sane range are refused; the setting keeps what it had.
// A year of 20 digits is checked before it becomes an integer, and equal
// bracket amounts (the tax between them would divide by zero) are a damaged
// table.
TEST_F(Settings, TaxIniNumbersOutOfRangeAreRefused) {
  // Each single value is beyond its range: a huge rate, a negative one, one just over 100, and an
  // amount of 120 digits. The valid exclusion table is included to keep the warning about a
  // missing table away, since no window is expected.
  write("tax.ini",
        "OrdinaryIncomeTaxRate=1000000000000000000000\nCapitalGainTaxRate=-5\nMedicareSurtaxRate=100.5\n"
        "GiftTaxAnnualExclusion=" +
            std::string(120, '9') +
            "\nAnnualExclusionForGifts=START\n2024 -1\n"
            "AnnualExclusionForGifts=END\nBasicExclusion=START\n2012 5120000 1772800\nBasicExclusion=END\n[ENDFILE]\n");
  read_tax_ini();
  EXPECT_DOUBLE_EQ(tax_params.ordinary_income_rate, 0.35);
  EXPECT_DOUBLE_EQ(tax_params.capital_gain_rate, 0.15);
  EXPECT_DOUBLE_EQ(tax_params.niit_rate, 0.038);
  EXPECT_DOUBLE_EQ(tax_params.annual_gift_exclusion, 13000);
  // A refused single value is passed over silently; only the damaged tables below produce a
  // message.
  EXPECT_TRUE(fake.windows.empty()) << shown();
  // clang-format off
  struct Row {
    // The rows cover a year too long for an integer, an amount that overflows a double (1e999),
    // two equal bracket amounts and a rate of 2400 percent.
    std::string file;
    const char* message;
  } rows[] = {
      {"BasicExclusion=START\n12345678901234567890 5120000 1772800\nBasicExclusion=END\n",
       "line 2: the basic exclusion table is damaged"},
      {"BasicExclusion=START\n2012 1e999 1772800\nBasicExclusion=END\n", "line 2: the basic exclusion table is damaged"},
      {"TrustAndEstateIncomeTaxBrackets=2025\n0 0 10\n3150 315 24\n3150 315 35\n"
       "TrustAndEstateIncomeTaxBrackets=End\n",
       "line 4: the trust and estate income tax table is damaged"},
      {"TrustAndEstateIncomeTaxBrackets=2025\n0 0 10\n3150 315 2400\nTrustAndEstateIncomeTaxBrackets=End\n",
       "line 3: the trust and estate income tax table is damaged"},
  };
  // clang-format on
  for (const auto& row : rows) {
    reset_settings_defaults();
    fake.windows.clear();
    write("tax.ini", row.file + "[ENDFILE]\n");
    read_tax_ini();
    EXPECT_NE(shown().find(row.message), std::string::npos) << row.file << "\nshown: " << shown();
    EXPECT_EQ(trust_tax_brackets[0].year, 2004) << row.file;
  }
}

}  // namespace

// A user's folders under a fake home: the installed data is only read; the
// configuration is seeded once into ~/.config/vlm and never replaced by a
// later installation; cases default to ~/.local/share/vlm; VLMLIB names one
// folder for both.
TEST_F(Settings, UserFoldersAreSeededOnceAndTheInstalledDataIsOnlyRead) {
  namespace fs = std::filesystem;
  // The folders imitate an installation, with usr/bin beside usr/share, because the installed data
  // is looked for from the program's own path.
  const fs::path installed = folder / "usr/share/vlm", home = folder / "home";
  fs::create_directories(installed);
  fs::create_directories(folder / "usr/bin");
  fs::create_directories(home);
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // the next step reads it.
  auto put = [](const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  auto text_of = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  put(installed / "vlmw32.dat", "seed 1");
  put(installed / "vlm.ini", "GARFILE=acga2024.gar\n");
  fake.exe_path = (folder / "usr/bin/vlm").string();
  // The fake environment keeps the test out of the real home folder.
  fake.env["HOME"] = home.string();
  const std::string user = (home / ".config/vlm").string() + "/";

  // The call does more than name a folder: it creates the folder, copies the seed into it and sets
  // installed_data_path. config_path has to be assigned from it before the file lookups below.
  config_path = config_folder();
  EXPECT_EQ(config_path, user);
  EXPECT_EQ(installed_data_path, fs::weakly_canonical(installed).string() + "/");
  EXPECT_EQ(text_of(user + "vlmw32.dat"), "seed 1");
  // vlm.ini is not copied along with the seed. Reading falls back to the installed one until the
  // user has a copy, while writing goes to the user's folder from the start.
  EXPECT_EQ(config_file_path("vlm.ini"), installed_data_path + "vlm.ini");  // read where installed
  EXPECT_EQ(config_write_path("display.ini"), user + "display.ini");        // written in the user's folder
  put(user + "vlm.ini", "mine\n");
  EXPECT_EQ(config_file_path("vlm.ini"), user + "vlm.ini");  // the user's copy comes first

  put(user + "vlmw32.dat", "saved by the user");
  put(installed / "vlmw32.dat", "seed 2");  // a reinstallation
  // Asking again must find the user's vlmw32.dat and leave it alone, though the installed one has
  // changed.
  EXPECT_EQ(config_folder(), user);
  EXPECT_EQ(text_of(user + "vlmw32.dat"), "saved by the user");

  EXPECT_EQ(user_data_folder(), (home / ".local/share/vlm").string() + "/");
  EXPECT_TRUE(fs::is_directory(home / ".local/share/vlm"));
  // The XDG variables take precedence over the folders under HOME. The new configuration folder is
  // empty, so it is seeded, this time with the reinstalled "seed 2".
  fake.env["XDG_CONFIG_HOME"] = (folder / "xdg-config").string();
  fake.env["XDG_DATA_HOME"] = (folder / "xdg-data").string();
  EXPECT_EQ(config_folder(), (folder / "xdg-config/vlm").string() + "/");
  EXPECT_EQ(text_of(folder / "xdg-config/vlm/vlmw32.dat"), "seed 2");
  EXPECT_EQ(user_data_folder(), (folder / "xdg-data/vlm").string() + "/");

  // VLMLIB wins although the XDG variables are still set. Both kinds of files then share its
  // folder, and installed_data_path is emptied.
  fake.env["VLMLIB"] = (folder / "lib").string();
  EXPECT_EQ(config_folder(), (folder / "lib").string() + "/");
  EXPECT_EQ(user_data_folder(), (folder / "lib").string() + "/");
  EXPECT_TRUE(installed_data_path.empty());
}
