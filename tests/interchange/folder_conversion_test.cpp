// The conversion of a folder tree of saved cases: which files the walk takes,
// what the log says about each, the statistics and the summary, and the
// folder as untrusted input (damaged files, a FIFO, a link loop). Every
// import file is read back by xmllint.
#include <sys/stat.h>

#include "conversion_fixture.h"
#include "interchange/interchange_file.h"

namespace fs = std::filesystem;

namespace {
std::string after_header(const std::vector<std::string>& lines, std::size_t header) {
  std::string out;
  for (std::size_t i = header; i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}
}  // namespace

TEST_F(ConversionTest, CaseFileNamesAndLogNames) {
  // clang-format off
  const struct {
    const char* name;
    int taken;
  } names[] = {
      {"Smith.inp", 1},     {"SMITH.INP", 1},   {"a.b.c.inp", 1},  {"old.inpbak", 1},  // the extension begins with .inp
      {"web.inpx", 0},      {"x.inpx.inp", 0},  {"vlm.inp", 0},    {"VLM.INP", 0},     {"start3.inp", 0},
      {"START9.INP", 0},    {"start10.inp", 1}, {"start0.inp", 1}, {"inp", 0},         {"case.inp.txt", 0},
      {"notes.txt", 0},     {"noextension", 0},
  };
  // clang-format on
  for (const auto& n : names) EXPECT_EQ(is_convertible_case_name(n.name), n.taken) << n.name;
  // The log's name comes from the file name's extension only.
  const struct {
    const char* output;
    const char* log;
  } logs[] = {
      {"/srv/cases/web.inpx", "/srv/cases/web.log"},
      {"/srv/cases.v2/web", "/srv/cases.v2/web.log"},
      {"/srv/cases.v2/web.x.inpx", "/srv/cases.v2/web.x.log"},
      {"web", "web.log"},
  };
  for (const auto& l : logs) EXPECT_EQ(conversion_log_name(l.output), l.log) << l.output;
}

TEST_F(ConversionTest, LogLinesCarryTheKindAndTheCaseFile) {
  conversion = conversion_state{};
  conversion.log_name = path("t.log");
  reset_case_notes();
  const std::size_t notes_before = case_notes().size();
  const struct {
    unsigned flags;
    const char* text;
    const char* file;  // relative path of the current file, "" none
    const char* line;
  } cases[] = {
      {MSG_WARNING, "Rate too high.", "sub/Smith.inp", "Warning: Rate too high.\tsub/Smith.inp"},
      {MSG_ERROR | MSG_WARNING, "Both.", "", "Warning: Both."},
      {MSG_ERROR, "Two\nlines.", "a.inp", "Error: Two lines.\ta.inp"},
      {MSG_FATAL, "Stop.", "", "Fatal Error: Stop."},
      {MSG_FATAL_MODULE, "Module.", "", "Fatal Error (VLM): Module."},
      {MSG_NOTE, "A plain note.", "a.inp", "Note: A plain note.\ta.inp"},
      {MSG_NOTE, "File to convert:", "a.inp", "File to convert:\ta.inp"},  // a colon: no prefix
      {MSG_NOTE, "Header.", "", "Header."},
  };
  std::string expected;
  for (const auto& c : cases) {
    conversion.current_file = c.file[0] ? path(c.file) : "";
    conversion.current_relative = c.file;
    log_conversion_message(c.text, c.flags, true);
    expected += std::string(c.line) + "\n";
  }
  EXPECT_EQ(read("t.log"), expected);
  EXPECT_EQ(conversion.issues, 8);
  EXPECT_EQ(case_notes().size(), notes_before + 8);

  // A log that cannot be opened is said in a window, and batch mode stays.
  conversion.log_name = path("missing/t.log");
  conversion_batch_mode = 1;
  log_conversion_message("Lost.", MSG_NOTE, false);
  EXPECT_EQ(conversion_batch_mode, 1);
  EXPECT_EQ(shown(), "Fatal Error (VLM): Unable to open log file, " + path("missing/t.log") + "\n");
  // Nor is a FIFO in the log's place waited on.
  ASSERT_EQ(::mkfifo(path("fifo.log").c_str(), 0600), 0);
  conversion.log_name = path("fifo.log");
  fake.windows.clear();
  log_conversion_message("Lost.", MSG_NOTE, false);
  EXPECT_EQ(shown(), "Fatal Error (VLM): Unable to open log file, " + path("fifo.log") + "\n");
  conversion_batch_mode = 0;
}

// A tree of more than 32,767 case files is counted as it is.
TEST_F(ConversionTest, CountsOfLargeTreesDoNotWrap) {
  open_conversion_log(path("web.inpx"));
  conversion_counts = web_conversion_counts{};
  conversion_counts.files_found = 32769;
  conversion_counts.files_converted = 1;
  conversion_counts.cases_converted = 40000;
  conversion_counts.unable_to_open = 32768;
  fake.windows.clear();
  write_conversion_stats();
  EXPECT_NE(shown().find("Converted 1 of 32769 VLM desktop input files into 40000 cases"), std::string::npos)
      << shown();
  const std::string log = read("web.log");
  for (const char* line : {"32769 .inp files found", "40000 cases converted", "32768 unable to open .inp file"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  conversion_counts = web_conversion_counts{};
}

TEST_F(ConversionTest, AnEmptyFolderGivesTheHeaderZeroCountsAndNoExit) {
  fs::create_directories(folder / "empty");
  for (const char* root : {"empty", ""}) {
    fake.windows.clear();
    const std::string root_path = root[0] ? path(root) : "";
    EXPECT_EQ(convert_inp_folder(path("web.inpx"), root_path), 0) << root;
    EXPECT_EQ(read("web.inpx"), "<cases>\r\n</cases>\r\n");
    EXPECT_EQ(read("web.log"), "Folder and subfolders to convert:\t" + root_path +
                                   "\n\nConversion log:\n"
                                   "No issues found during conversion of .inp files to .inpx for the web edition\n"
                                   "\nConversion stats:\n0 .inp files found\n0 cases converted and saved in .inpx "
                                   "file\n0 issues logged\n");
    ASSERT_EQ(fake.windows.size(), 1u);
    EXPECT_EQ(fake.windows[0].buttons, std::vector<std::string>{"&OK"});
    EXPECT_EQ(shown(), "No VLM desktop input files were found to convert.\n");
    EXPECT_EQ(conversion_batch_mode, 0);
  }
}

// A tree with a case of every program, one to nine options, odd names,
// files the walk passes by, a damaged file, a FIFO and a link loop.
TEST_F(ConversionTest, ATreeOfSavedCasesConvertsTheSameEachTime) {
  const std::string odd = "O'Brien & Sons <two>";
  new_case(0, "u");
  save("root/gifts.inp");
  save("root/vlm.inp");
  save("root/START3.INP");
  save("root/.hidden.inp");
  save("root/Templates/t.inp");
  save("root/folder.inp/inside.inp");  // a folder named like a case is walked as a folder
  new_case(0, "uuau");
  save("root/" + odd + ".inp");
  new_case(1, "uuuuuuuuu");
  save("root/nine options.INP");
  new_case(2, "u");
  save("root/a.b.c.inp");
  save("root/.hid/h.inp");
  new_case(3, "au");
  save("root/lead.inp");
  new_case(2, "u");
  bldlist->complex_bldup = 1;
  save("root/build.inp");
  new_case(0, "ua");
  new62list->property_type[0] = 5;
  *new63list = {25000, 50000, 10000, 30000, 20000};
  save("root/mixed.inp");
  *new63list = {};
  save("root/undefined.inp");
  new_case(0, "a");
  save("root/sub/deep.inp");
  save("root/cases.v2/v.inp");
  write("root/broken.inp", "not a case at all");
  write("root/old.inpx", "<cases/>");
  write("root/notes.txt", "x");
  ASSERT_EQ(::mkfifo(path("root/pipe.inp").c_str(), 0600), 0);
  fs::create_directory_symlink("..", folder / "root/sub/loop");

  fs::create_directories(folder / "out.d");
  const std::string output = path("out.d/web.inpx");
  const mode_t umask_now = ::umask(0);
  ::umask(umask_now);
  std::string first_log;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    fake.windows.clear();
    EXPECT_EQ(convert_inp_folder(output, path("root")), 1);
    EXPECT_EQ(xmllint("out.d/web.inpx"), "status 0\n");
    EXPECT_EQ(mode("out.d/web.inpx"), static_cast<int>(0666 & ~umask_now));  // names, no birth dates

    const std::vector<std::string> names = {xml_escape(odd + " (1 of 2)"),
                                            xml_escape(odd + " (2 of 2)"),
                                            "a.b.c",
                                            "gifts",
                                            "lead",
                                            "mixed (LTG+cash)",
                                            "mixed (STG)",
                                            "nine options (1 of 3)",
                                            "nine options (2 of 3)",
                                            "nine options (3 of 3)",
                                            "h",
                                            "v",
                                            "inside",
                                            "deep"};
    EXPECT_EQ(elements("out.d/web.inpx", "CaseName"), names);

    const web_conversion_counts& c = conversion_counts;
    EXPECT_EQ(c.files_found, 14);
    EXPECT_EQ(c.unable_to_open, 2);  // broken.inp, pipe.inp
    EXPECT_EQ(c.build_up, 1);
    EXPECT_EQ(c.property_undefined, 1);
    EXPECT_EQ(c.files_converted, 10);
    EXPECT_EQ(c.cases_converted, 14);

    const auto lines = lines_of("out.d/web.log");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Folder and subfolders to convert:\t" + path("root"));
    EXPECT_EQ(lines[2], "Conversion log:");
    const std::string log = after_header(lines, 3);
    for (const std::string& file :
         {odd + ".inp", std::string("a.b.c.inp"), std::string("broken.inp"), std::string("build.inp"),
          std::string("gifts.inp"), std::string("lead.inp"), std::string("mixed.inp"), std::string("nine options.INP"),
          std::string("pipe.inp"), std::string("undefined.inp"), std::string(".hid/h.inp"),
          std::string("cases.v2/v.inp"), std::string("folder.inp/inside.inp"), std::string("sub/deep.inp")})
      EXPECT_EQ(count_of(log, "File to convert:\t" + file + "\n"), 1) << file;
    for (const char* skipped : {"vlm.inp", "START3.INP", ".hidden.inp", "t.inp", "old.inpx", "notes.txt", "loop/"})
      EXPECT_EQ(count_of(log, skipped), 0) << skipped;
    EXPECT_EQ(count_of(log, "Unable to convert: build-up gift is not implemented in the web edition\tbuild.inp\n"), 1);
    EXPECT_EQ(count_of(log, "Unable to convert: multiple property type undefined\tundefined.inp\n"), 1);
    EXPECT_EQ(count_of(log, "\tbroken.inp\n"), 2);  // its turn, and why it was not read
    EXPECT_EQ(count_of(log, "is not a file and was not read."), 1);
    EXPECT_EQ(count_of(log, "\tpipe.inp\n"), 2);
    EXPECT_EQ(count_of(log, "Unable to convert: sub/loop is a link to a folder, which is not followed.\n"), 1);
    EXPECT_NE(log.find("\nConversion stats:\n14 .inp files found\n14 cases converted and saved in .inpx file\n"),
              std::string::npos);
    EXPECT_NE(log.find("\n\nFiles unable to convert to the web edition:\n2 unable to open .inp file\n1 multiple "
                       "property type undefined\n1 build-up gift\n"),
              std::string::npos);
    EXPECT_NE(log.find("\n\nFiles converted but without options unavailable in the web edition:\n1 multiple property "
                       "type LTG + STG + cash converted into separate LTG and STG cases\n"),
              std::string::npos);
    const std::size_t logged_at = log.find(" issues logged\n");
    ASSERT_NE(logged_at, std::string::npos);
    const std::size_t number_at = log.rfind('\n', logged_at) + 1;
    const std::string issues = log.substr(number_at, logged_at - number_at);

    ASSERT_EQ(fake.windows.size(), 1u);
    EXPECT_EQ(fake.windows[0].buttons, std::vector<std::string>{"&OK"});
    EXPECT_EQ(shown(),
              "Converted 10 of 14 VLM desktop input files into 14 cases for import to the web edition. Logged " +
                  issues + " issues.\n");
    if (run == 0)
      first_log = read("out.d/web.log");
    else
      EXPECT_EQ(read("out.d/web.log"), first_log);
    EXPECT_EQ(conversion_batch_mode, 0);
  }
}

// A fatal error that takes the error exit ends the conversion: the cases
// before it stay whole in a closed import file, batch mode is left, the
// statistics are written and later messages are shown again.
TEST_F(ConversionTest, AFatalErrorEndsTheConversionCleanly) {
  new_case(0, "u");
  save("root/a.inp");
  save("root/c.inp");
  write("root/b.inp", "damaged");
  auto log = shell_hooks().log_batch_message;
  shell_hooks().log_batch_message = [log](std::string_view text, unsigned flags) {
    log(text, flags);
    if (text.find("b.inp") != std::string_view::npos && (flags & MSG_ERROR)) throw ErrorExit{1};
  };
  EXPECT_EQ(convert_inp_folder(path("web.inpx"), path("root")), 0);
  EXPECT_EQ(conversion_batch_mode, 0);
  EXPECT_EQ(xmllint("web.inpx"), "status 0\n");
  EXPECT_EQ(elements("web.inpx", "CaseName"), std::vector<std::string>{"a"});
  const std::string text = read("web.log");
  EXPECT_NE(text.find("The conversion was stopped by the fatal error above.\tb.inp\n"), std::string::npos);
  EXPECT_NE(text.find("\nConversion stats:\n2 .inp files found\n1 case converted and saved in .inpx file\n"),
            std::string::npos);
  EXPECT_EQ(text.find("c.inp"), std::string::npos);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].buttons, std::vector<std::string>{"&OK"});
  report_message("Shown again.", MSG_NOTE);
  EXPECT_EQ(fake.windows.size(), 2u);
}

// The import file is saved whole or not at all: a folder that cannot take
// it leaves nothing, and the summary says no case was saved.
TEST_F(ConversionTest, AnImportFileThatCannotBeSavedConvertsNothing) {
  new_case(0, "u");
  save("root/a.inp");
  // The log cannot be made there either: its lines are shown instead.
  EXPECT_EQ(convert_inp_folder(path("missing/web.inpx"), path("root")), 0);
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_NE(shown().find("Found 1 VLM desktop input file but unable to convert to the web edition."),
            std::string::npos);
}

// The import file follows the user's umask as every other export does, unless
// a case in it gives birth dates: then it is its owner's alone.
TEST_F(ConversionTest, TheImportFileIsOwnerOnlyWhenACaseGivesBirthDates) {
  new_case(0, "g");
  save("ages/a.inp");
  agelist->isbirth = 1;
  std::snprintf(agelist->bdays[0], sizeof agelist->bdays[0], "3/15/1950");
  save("births/b.inp");
  save("mixed/b.inp");
  agelist->isbirth = 0;
  save("mixed/a.inp");
  const struct {
    const char* root;
    int mode;
  } cases[] = {{"ages", 0644}, {"births", 0600}, {"mixed", 0600}};
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    const std::string output = path(std::string(c.root) + ".inpx");
    EXPECT_EQ(convert_inp_folder(output, path(c.root)), 1) << c.root;
    EXPECT_EQ(mode(std::string(c.root) + ".inpx"), c.mode) << c.root;
  }
  ::umask(mask);
}
