// The text formatter's dot commands and wrapping, and the page frame's
// heading, footer and line budget, through the plain-text device on the
// fixed-metric surface (one column a character).
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/case_services.h"
#include "config/config.h"
#include "export/rtf.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_fixture.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/text_format.h"
#include "platform/bmp.h"
#include "platform/wmf.h"
#include "support/golden.h"
#include "support/run_command.h"

namespace {

class TextFixture : public OutputFixture {
 protected:
  configuration_t saved_config = configuration;
  totlist_record saved_case{};

  void SetUp() override {
    OutputFixture::SetUp();
    if (!case_lists_exist()) alloc_case_lists();
    saved_case = *totlist;
    config_hooks() = ConfigHooks{};
    install_case_config_hooks();
    output_hooks().personalization_date = [] { return "June 3, 2024"; };
    output_hooks().program_name = [](int) { return "Gift Plans"; };
  }
  void TearDown() override {
    configuration = saved_config;
    *totlist = saved_case;
    config_hooks() = ConfigHooks{};
    counting_pass = one_page_mode = page_end_count = 0;
    OutputFixture::TearDown();
  }

  // The plain text of `lines` formatted as one block.
  std::string formatted(const std::vector<std::string>& lines, int left = 0, int width = 40) {
    return file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      begin_text_block(0, left, width, 5, 0);
      for (const std::string& line : lines) format_text_line(line.c_str());
      end_text_block();
    });
  }
  std::string written(int device, const std::function<void()>& write) {
    return file_text([&](std::FILE* file) {
      begin_test_output(static_cast<std::int16_t>(device), file, surface);
      write();
    });
  }
  void set_case(const char* name, const char* initials) {
    std::strcpy(totlist->name, name);
    std::strcpy(totlist->initials, initials);
  }
};

std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST_F(TextFixture, DotCommandsOnThePlainTextDevice) {
  // clang-format off
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int left, width;
    std::string expected;
  } cases[] = {
      {".br at a block start makes no blank line", {".br", "Hello"}, 0, 40, "Hello\n"},
      {".br right after .PAGE makes one", {"One", ".PAGE", ".br", "Two"}, 0, 40, "One\n\nTwo\n"},
      {"a bar glues its last word to the next line", {"costs $|", "5,000 a year"}, 0, 10, "costs \n$5,000 a\nyear\n"},
      {"without the bar the dollar sign stays behind", {"costs $", "5,000 a year"}, 0, 10, "costs $\n5,000 a\nyear\n"},
      {"a word wider than the block is cut at its width", {repeated('x', 40)}, 0, 30,
       repeated('x', 30) + "\n" + repeated('x', 10) + "\n"},
      {"a word with 25 columns free is cut there", {"abcde ", repeated('y', 40)}, 0, 40,
       "abcde " + repeated('y', 34) + "\n" + repeated('y', 6) + "\n"},
      {"a word with fewer than 25 columns free moves on", {"abcdefghijklmnopqrs ", repeated('y', 40)}, 0, 40,
       "abcdefghijklmnopqrs \n" + repeated('y', 40) + "\n"},
      {".T writes n copies in m columns left of the margin", {".T 3 10 *", "text"}, 10, 40, "***       text\n"},
      {".TT writes its text in n columns left of the margin", {".TT 8 Note:", "text"}, 10, 40, "  Note:   text\n"},
      // A size or style change before the line's first text has nothing to
      // continue: the label still stands left of the margin and the text
      // wraps at the block's width, not a label's width further right.
      {".T after a size change stands left of the margin", {".FONTSIZE %88", ".T 1 4 *", "aaa bbb ccc"}, 10, 8,
       "      *   aaa bbb\n          ccc\n"},
      {".T with a style change mid-line is written once", {".T 1 4 #", ".BOLD", "WARNING: ", ".NOBOLD", "text"}, 10, 40,
       "      #   WARNING: text\n"},
      {".CENTER", {".CENTER", "abc"}, 0, 20, "        abc\n"},
      {".RIGHT", {"Left", ".RIGHT", "Right"}, 0, 20, "Left           Right\n"},
      {".P indents the first line by 5", {"One.", ".P", "Two."}, 0, 40, "One.\n     Two.\n"},
      {".NP( numbers (1), (2)", {".IN 5", ".NP(", "x", ".NP(", "y"}, 10, 40, "          (1)  x\n          (2)  y\n"},
      {".NP[.] gives [1.]", {".IN 5", ".NP[.]", "x"}, 10, 40, "          [1.] x\n"},
      {".NP alone gives 1)", {".IN 5", ".NP", "x"}, 10, 40, "          1)   x\n"},
      {".STARTCOL 20 10 makes columns of 20, 10, 10",
       {".STARTCOL 20 10", "Name", ".LCOL", "12", ".RCOL", "34", ".RCOL", ".ENDCOL", "after"}, 0, 60,
       "Name" + repeated(' ', 24) + "12" + repeated(' ', 8) + "34\nafter\n"},
      {"a line that matches no command is text", {".nothing here"}, 0, 40, ".nothing here\n"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(formatted(c.lines, c.left, c.width), c.expected) << c.what;
}

TEST_F(TextFixture, FontSizesAreRelativeToTheBaseSizeAndClamped) {
  ASSERT_EQ(get_base_font_size(), 110);
  const struct {
    const char* command;
    int size;
  } cases[] = {{".FONTSIZE %150", 165}, {".FONTSIZE +2", 130}, {".FONTSIZE 100", 720},
               {".FONTSIZE -20", 40},   {".FONTSIZE 9.5", 95}, {".FONTSIZE x", 110}};
  for (const auto& c : cases) {
    begin_text_block(0, 0, 40, 5, 0);
    format_text_line(".FONTSIZE 12");  // relative sizes do not build on this one
    if (c.size == 110) format_text_line(".FONTSIZE %100");
    format_text_line(c.command);
    EXPECT_EQ(text_font_size(), c.size) << c.command;
    EXPECT_DOUBLE_EQ(get_font_scale(), c.size / 110.0) << c.command;
    end_text_block();
  }
}

TEST_F(TextFixture, PageEndsByLineLimitAndPageCommands) {
  // clang-format off
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int limit;
    int page_ends;
  } cases[] = {
      {".PAGE on a page without counted lines ends nothing", {".PAGE", "a", ".PAGE", ".PAGE"}, 0, 1},
      {"the line limit ends pages", {"1", ".br", "2", ".br", "3", ".br", "4", ".br", "5", ".br", "6"}, 2, 3},
      {".SAMEPAGE breaks when the lines would pass the limit", {"1", ".br", "2", ".br", ".SAMEPAGE 2", "3", ".SAMEPAGE 4"}, 5, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    begin_test_output(OUTPUT_TEXT, nullptr, surface);
    counting_pass = 1;
    page_end_count = 0;
    begin_text_block(0, 0, 40, 5, c.limit);
    for (const std::string& line : c.lines) format_text_line(line.c_str());
    end_text_block();
    EXPECT_EQ(page_end_count, c.page_ends) << c.what;
  }
}

// A text run (a narrative) ends on a page of three lines or more where the
// page before was ended by the line limit: that page ends sooner, giving up
// two lines or more of a paragraph, or the paragraph whole where fewer than
// two of its lines would stay. Pages of five lines, a word a line; counted
// again with the earlier break, the run needs no other.
TEST_F(TextFixture, TextRunsEndOnMoreThanALineOrTwo) {
  const auto words = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "word ";
    return text;
  };
  // clang-format off
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int page, lines_given_up;  // page -1: none
  } cases[] = {
      {"a paragraph's last line alone", {words(6)}, 0, 2},
      {"a short paragraph's last line goes with its first two", {words(3), ".br", words(3)}, 0, 2},
      {"a two-line paragraph after a full page", {words(5), ".br", words(2)}, 0, 2},
      {"with the blank line after the paragraph before", {words(4), ".br", ".br", words(2)}, 0, 3},
      {"two pages before it: the last full page", {words(12)}, 1, 1},
      {"a page command's page stays", {words(3), ".PAGE", words(1)}, -1, 0},
      {"a last page of three lines", {words(5), ".br", words(3)}, -1, 0},
      {"a single page", {words(2)}, -1, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    int page_ends = 0;
    text_run_break early;
    for (int pass = 0; pass < 2; ++pass) {
      begin_test_output(OUTPUT_TEXT, nullptr, surface);
      counting_pass = 1;
      page_end_count = 0;
      begin_text_run(early);
      begin_text_block(0, 0, 4, 0, 5);
      for (const std::string& line : c.lines) format_text_line(line.c_str());
      format_text_line(".PAGE");
      end_text_block();
      const text_run_break found = text_run_widow_break();
      if (pass == 0) {
        EXPECT_EQ(found.page, c.page) << c.what;
        if (c.page >= 0) EXPECT_EQ(found.lines, c.lines_given_up) << c.what;
        page_ends = page_end_count;
        early = found;
      } else {
        EXPECT_EQ(found.page, -1) << c.what;
        EXPECT_EQ(page_end_count, page_ends) << c.what;
      }
    }
  }
}

// Numbers typed into a template are held to the page: a margin, width,
// indent, tab or label of any size, a font size of 1e308 and line counts at
// the ends of the integers neither overflow nor pad a line far off the page
// (one ".MAR" line once wrote gigabytes of blanks into a chart file).
TEST_F(TextFixture, HostileNumbersAreHeldToThePage) {
  const int page = 110;  // letter paper's longer side at ten columns an inch
  // clang-format off
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int left, width;  // after the commands
  } cases[] = {
      {"a margin past the integers", {".MAR 99999999999 60 0"}, page - 60, 60},
      {"a margin past the integers, no width, the largest font",
       {".MAR 99999999999", ".FONTSIZE 1e308"}, page - 1, 1},
      {"a width past the integers", {".MAR 5 99999999999 99999999999 99999999999"}, 0, page},
      {"negative margin and width", {".MAR -2147483648 -2147483648 -5 -2147483648"}, 0, 1},
      {".IN by the largest integer", {".IN 2147483647"}, page - 1, 1},
      {".IN by the smallest integer", {".IN -2147483648"}, 0, page},
      {".TABSET huge, .TABOUT twice", {".TABSET 2147483647", ".TABOUT", ".TABOUT"}, 0, page},
      {".TABSET very negative, .TABOUT", {".TABSET -2147483648", ".TABOUT", ".TABOUT"}, page - 1, 1},
      {".TT with the largest label", {".TT 2147483647 x"}, 10, 40},
      {".T with the smallest field", {".T 10 -2147483648", ".T 2147483647 2147483647 #"}, 10, 40},
      {".AUTOPAGE and .SAMEPAGE at the ends", {".AUTOPAGE -2147483648", ".AUTOPAGE 2147483647", ".SAMEPAGE 2147483647"},
       10, 40},
      {"huge columns", {".STARTCOL 2147483647 99999999999 5", "a", ".LCOL", "b", ".RCOL", "c", ".CENCOL", ".ENDCOL"},
       10, 40},
      {"rules and sizes that are no sane number",
       {".LINE 1e308", ".LINE nan", ".FONTSIZE 1e308", ".FONTSIZE -1e308", ".FONTSIZE %1e308", ".FONTSIZE +inf", ".br"},
       10, 40},
  };
  // clang-format on
  for (const auto& c : cases) {
    int left = -1, width = -1;
    const std::string text = file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      begin_text_block(0, 10, 40, 5, 0);
      for (const std::string& line : c.lines) format_text_line(line.c_str());
      left = get_text_left_margin();
      width = get_text_width();
      for (int i = 0; i < 3; ++i) format_text_line("Some words of the narrative. ");
      end_text_block();
      EXPECT_GE(text_font_size(), 40) << c.what;
      EXPECT_LE(text_font_size(), 720) << c.what;
    });
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_LT(text.size(), 32768u) << c.what;
    std::size_t longest = 0, start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      longest = std::max(longest, end - start);
    EXPECT_LE(longest, 255u) << c.what;
    // The text after the commands stays on the page, however narrow.
    std::string letters;
    for (char ch : text)
      if (ch != ' ' && ch != '\n') letters += ch;
    EXPECT_NE(letters.find("Somewordsofthenarrative."), std::string::npos) << c.what;
  }

  // A layout from the configuration is held the same way, and so is the
  // height of a picture.
  const std::string rtf = written(OUTPUT_RTF, [&] {
    begin_text_block(2147483647, -2147483647, 2147483647, 2147483647, -2147483647);
    EXPECT_EQ(get_text_left_margin(), 0);
    EXPECT_EQ(get_text_width(), page);
    place_picture("", "filename=none.wmf height=1e308 break");
    place_picture("", "filename=none.wmf height=nan break");
    format_text_line(".FONTSIZE 1e308");
    EXPECT_EQ(text_font_size(), 720);
    end_text_block();
  });
  EXPECT_LT(rtf.size(), 16384u);
}

TEST_F(TextFixture, OnePageModeStopsAfterTheWantedPage) {
  const std::string text = file_text([&](std::FILE* file) {
    begin_test_output(OUTPUT_TEXT, file, surface);
    one_page_mode = 1;
    one_page_wanted = 1;
    page_end_count = 0;
    output_suppressed = 1;
    begin_text_block(0, 0, 40, 5, 0);
    int stopped_at = -1;
    const std::vector<std::string> lines = {"first", ".PAGE", "second", ".PAGE", "third"};
    for (std::size_t i = 0; i < lines.size() && stopped_at < 0; ++i)
      if (format_text_line(lines[i].c_str())) stopped_at = static_cast<int>(i);
    EXPECT_EQ(stopped_at, 3);
    output_suppressed = 0;
  });
  EXPECT_EQ(text, "second\n");
}

TEST_F(TextFixture, RtfParagraphIsOneSoftWrappedParagraph) {
  const std::string sentence = "A long paragraph that the RTF reader wraps by itself, written as one run.";
  const std::string rtf = written(OUTPUT_RTF, [&] {
    begin_text_block(0, 0, 20, 5, 0);
    format_text_line(sentence.c_str());
    format_text_line(".br");
    format_text_line("Next");
    end_text_block();
  });
  EXPECT_NE(rtf.find(sentence), std::string::npos) << rtf;
  std::size_t paragraphs = 0;
  for (std::size_t at = rtf.find("\\par"); at != std::string::npos; at = rtf.find("\\par", at + 1))
    if (rtf.compare(at, 5, "\\pard") != 0) ++paragraphs;
  EXPECT_EQ(paragraphs, 2u) << rtf;
}

TEST_F(TextFixture, FooterVariants) {
  std::strcpy(totlist->monthdate, "5/2024");
  totlist->irs_rate = 0.052;
  config_header->num_disclaimers = 0;
  // Label and value in 60 columns.
  const auto row = [](const std::string& label, const std::string& value) {
    return label + std::string(60 - label.size() - value.size(), ' ') + value + "\n";
  };
  // clang-format off
  const struct {
    const char* what;
    const char* initials;
    int program_flag, rate_mode, rate_flag, mortality_flag, table;
    std::string expected;
  } cases[] = {
      {"rate line", "JS", 0, 0, 1, 0, 2, row("Prepared by: JS", "IRS Discount Rate is 5.2%")},
      {"rate line naming the month", "JS", 0, 1, 1, 0, 2, row("Prepared by: JS", "IRS Discount Rate for 5/2024 is 5.2%")},
      {"rate line with the table", "JS", 0, 0, 1, 1, 2, row("Prepared by: JS", "IRS Discount Rate is 5.2%, Table 90CM")},
      {"program line first", "JS", 1, 0, 1, 0, 2,
       row("Gift Plans", "") + row("Prepared by: JS", "IRS Discount Rate is 5.2%")},
      {"no rate line: the mortality table", "JS", 0, 2, 1, 1, 2, row("Prepared by: JS", "IRS Table 90CM")},
      {"table LN", "JS", 0, 2, 0, 1, 0, row("Prepared by: JS", "IRS Table LN")},
      {"table 80CNSMT", "JS", 0, 2, 0, 1, 1, row("Prepared by: JS", "IRS Table 80CNSMT")},
      {"table 2000CM", "JS", 0, 2, 0, 1, 3, row("Prepared by: JS", "IRS Table 2000CM")},
      {"no preparer: the program name takes the label", "", 1, 0, 1, 0, 2,
       row("Gift Plans", "IRS Discount Rate is 5.2%")},
      {"nothing but the preparer and the program", "JS", 1, 2, 0, 0, 2, row("Prepared by: JS", "Gift Plans")},
      {"the preparer alone", "JS", 0, 2, 0, 0, 2, "Prepared by: JS\n"},
      {"rate mode 1 without a month has no \" for \"", "JS", 0, 1, 1, 0, 2,
       row("Prepared by: JS", "IRS Discount Rate is 5.2%")},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::strcpy(totlist->initials, c.initials);
    if (std::strstr(c.what, "without a month")) totlist->monthdate[0] = '\0';
    totlist->ask_mort_table = static_cast<std::int16_t>(c.table);
    config_header->print_program_name = static_cast<std::int16_t>(c.program_flag);
    config_header->irs_rate_line = static_cast<std::int16_t>(c.rate_mode);
    const std::string text =
        written(OUTPUT_TEXT, [&] { draw_page_footer(totlist, c.rate_flag, c.mortality_flag, 0, 60, 0); });
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

// LibreOffice shows a heading's right-hand texts flush with the page's right
// margin, where the heading's rule and the footer's rate line end, as printed
// (not at a left tab 22 columns from it, nor at the heading's last column,
// which on a page of more columns than the margins hold stands in the
// margin), and the footer's rate line on one line, however long.
TEST_F(TextFixture, RtfRightHandTextsEndAtTheRightEdgeOnOneLine) {
  if (std::system("command -v soffice >/dev/null && command -v pdftotext >/dev/null") != 0)
    GTEST_SKIP() << "LibreOffice or poppler is not installed";
  configuration.resize_organizations(1);
  charity_rec[0].heading = {"Community Foundation", "12 Main Street"};
  org_info_60[0].show_headings = 1;
  config_header->print_chart_title = 1;
  set_case("Pat Donor", "JS");
  std::strcpy(totlist->monthdate, "5/2024");
  totlist->irs_rate = 0.052;
  totlist->ask_mort_table = 3;
  config_header->num_disclaimers = 0;
  config_header->print_program_name = 0;
  config_header->irs_rate_line = 1;  // "IRS Discount Rate for 5/2024 is 5.2%, Table 2000CM"
  const auto document = [&](const std::function<void()>& write) {
    return written(OUTPUT_RTF, [&] {
      rtf_begin_document(output_file);
      write();
      rtf_end_document(output_file);
    });
  };
  const std::string heading = document([] { draw_page_heading(0, 0, "", "Deduction Table", 0, 0, 0, 0, 75, 1); });
  const std::string footer = document([] { draw_page_footer(totlist, 1, 1, 0, 60, 0); });
  const std::string dir = ::testing::TempDir() + "rtf_right_" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "heading.rtf", std::ios::binary) << heading;
  std::ofstream(dir + "footer.rtf", std::ios::binary) << footer;
  ASSERT_EQ(std::system(("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                         "profile --headless --convert-to pdf heading.rtf footer.rtf >convert.log 2>&1")
                            .c_str()),
            0);
  struct box {
    double y, right;
  };
  const auto words = [&](const std::string& name) {
    const std::string boxes = test_support::run("pdftotext -bbox '" + dir + name + ".pdf' - 2>/dev/null");
    static const std::regex word(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<std::pair<std::string, box>> found;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      found.push_back({(*it)[3], {std::stod((*it)[1]), std::stod((*it)[2])}});
    return found;
  };
  const auto at = [](const std::vector<std::pair<std::string, box>>& found, const std::string& text) {
    for (const auto& [t, b] : found)
      if (t == text) return b;
    ADD_FAILURE() << text << " not shown";
    return box{-1, -1};
  };
  const double edge = 612 - 36;  // Letter paper, half-inch right margin
  const auto top = words("heading");
  EXPECT_NEAR(at(top, "for:").right, edge, 3);
  EXPECT_NEAR(at(top, "Donor").right, edge, 3);
  const auto bottom = words("footer");
  const box rate = at(bottom, "IRS"), table = at(bottom, "2000CM");
  EXPECT_NEAR(table.y, rate.y, 0.5);
  EXPECT_NEAR(table.right, edge, 3);
}

TEST_F(TextFixture, HeadingWithoutADonorNameStartsWithTheDate) {
  configuration.resize_organizations(1);
  charity_rec[0].heading = {"Community Foundation", "12 Main Street"};
  org_info_60[0].show_headings = 1;
  config_header->print_chart_title = 1;
  for (const char* name : {"Pat Donor", ""}) {
    set_case(name, "");
    const std::string text =
        written(OUTPUT_TEXT, [] { draw_page_heading(0, 0, "", "Deduction Table", 0, 0, 0, 0, 75, 1); });
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    ASSERT_GE(lines.size(), 3u);
    // The right-hand text stands in the last 22 of the 75 columns.
    const auto right = [&](std::size_t i) {
      std::string text = lines[i].size() > 53 ? lines[i].substr(53) : "";
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(lines[0].substr(0, 20), "Community Foundation");
    if (*name != '\0') {
      EXPECT_EQ(right(0), "Prepared for:");
      EXPECT_EQ(right(1), "Pat Donor");
      EXPECT_EQ(right(2), "June 3, 2024");
    } else {
      EXPECT_EQ(right(0), "June 3, 2024");
      EXPECT_EQ(right(1), "");
      EXPECT_EQ(right(2), "");
    }
  }
}

TEST_F(TextFixture, LineBudgetOfProjectionTables) {
  totlist->prog_num = 2;
  const struct {
    int lines_per_page, heading_offset;
    int first, further;
  } cases[] = {
      {59, 0, 33, 41},  // no heading lines, no offset, no extra lines
      {59, 2, 31, 39},
      {40, 0, 14, 22},
      {28, 0, 2, 10},  // too short for rows after the first page's heading
  };
  for (const auto& c : cases) {
    lines_per_page = static_cast<std::int16_t>(c.lines_per_page);
    config_header->top_margin_offset = static_cast<std::int16_t>(c.heading_offset);
    EXPECT_EQ(line_budget(0), c.first) << c.lines_per_page << " lines, offset " << c.heading_offset;
    EXPECT_EQ(line_budget(1) - line_budget(0), c.further) << c.lines_per_page << " lines";
  }
  lines_per_page = 59;
  config_header->top_margin_offset = 0;
  reset_line_budget();
  EXPECT_EQ(line_budget_exceeded(32), 0);
  EXPECT_EQ(line_budget_exceeded(33), 1);  // the second page begins
  EXPECT_EQ(line_budget_exceeded(73), 0);
  EXPECT_EQ(line_budget_exceeded(74), 1);
}

TEST_F(TextFixture, NegativeMarginOffsetGivesMarginZero) {
  config_header->left_margin_offset = -15;
  EXPECT_EQ(left_margin_with_offset(10), 0);
  EXPECT_EQ(left_margin_with_offset(20), 5);
  diagram_drawing = 1;
  EXPECT_EQ(left_margin_with_offset(10), 10);
  diagram_drawing = 0;
  EXPECT_EQ(top_lines_with_offset(3), 3);
  config_header->top_margin_offset = -5;
  EXPECT_EQ(top_lines_with_offset(3), 0);
}

TEST_F(TextFixture, FramedPageThroughThePlainTextDevice) {
  configuration.resize_organizations(1);
  charity_rec[0].heading = {"Community Foundation", "12 Main Street", "Springfield"};
  org_info_60[0].show_headings = 1;
  config_header->print_chart_title = 1;
  config_header->num_disclaimers = 1;
  disclaimers = {{"This illustration is not legal advice. ", "Consult your own advisers."}};
  set_case("Pat Donor", "JS");
  totlist->irs_rate = 0.052;
  totlist->ask_mort_table = 3;
  const std::string text = written(OUTPUT_TEXT, [] {
    draw_page_heading(0, 0, "", "How Your Gift Works", 0, 0, 0, 5, 75, 1);
    begin_text_block(1, 10, 60, 5, 40);
    for (const char* line : {".BOLD",
                             "Summary",
                             ".NOBOLD",
                             ".br",
                             "A gift of appreciated property ",
                             "to a charitable remainder trust ",
                             "pays you income for life and gives you a deduction now.",
                             ".P",
                             "The trust sells the property|",
                             " without tax on the gain.",
                             ".br",
                             ".IN 4",
                             ".NP(",
                             "Payments each year.",
                             ".NP(",
                             "A deduction in the year of the gift.",
                             ".br",
                             ".TABOUT",
                             ".br",
                             ".CENTER",
                             "Illustration only",
                             ".br",
                             ".MAR 10 60 0",
                             "Total deduction",
                             ".RIGHT",
                             "$41,235.00",
                             ".br",
                             ".STARTCOL 30 15",
                             "Payout rate",
                             ".LCOL",
                             "5%",
                             ".RCOL",
                             ".ENDCOL"})
      format_text_line(line);
    end_text_block();
    draw_page_footer(totlist, 1, 1, 5, 75, 0);
  });
  expect_golden("framed_page.txt", text);
}

// A picture file of a 1000 x 500 box holding one rectangle.
std::string picture_file() {
  platform::FakeSurface measure;
  platform::WmfRecorder recorder(measure);
  recorder.set_window_ext(1000, 500);
  recorder.rectangle({0, 0, 1000, 500});
  const auto bytes = platform::write_placeable(recorder.finish({0, 0, 1000, 500}, 96));
  const std::string path = (std::filesystem::temp_directory_path() / "vlm_text_format_logo.wmf").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Hostile logos: a box of 65535 x 1 once overflowed the twips of its
// placement, and a logo of many megabytes swelled every page heading. The
// first is at most as wide as landscape paper, the second is left out.
TEST_F(TextFixture, HostileLogosAreBounded) {
  const std::string wide = (std::filesystem::temp_directory_path() / "vlm_text_format_wide_logo.wmf").string();
  std::filesystem::copy_file(VLM_FUZZ_CORPUS_DIR "/fuzz_wmf_reader/regress-wide-box.wmf", wide,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string rtf = written(OUTPUT_RTF, [&] { EXPECT_EQ(draw_logo(wide.c_str(), 0, 0, 0.5, 0), 11 * 96); });
  // 15840 by 720 twips, shown at the page's scale in the RTF document (the
  // text area's 738 of 792 points).
  EXPECT_NE(rtf.find("\\picw1056\\pich48\\picwgoal14760\\pichgoal671 "), std::string::npos) << rtf.substr(0, 400);

  platform::FakeSurface measure;
  platform::WmfRecorder recorder(measure);
  for (int i = 0; i < 80000; ++i) recorder.rectangle({0, 0, 10 + i % 100, 10});
  const auto bytes = platform::write_placeable(recorder.finish({0, 0, 1000, 500}, 96));
  ASSERT_GT(bytes.size(), largest_logo_bytes);
  const std::string large = (std::filesystem::temp_directory_path() / "vlm_text_format_large_logo.wmf").string();
  std::ofstream(large, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string without = written(OUTPUT_RTF, [&] { EXPECT_EQ(draw_logo(large.c_str(), 0, 0, 0.5, 0), 0); });
  EXPECT_EQ(without.find("\\pict"), std::string::npos);
  std::filesystem::remove(wide);
  std::filesystem::remove(large);
}

// An organization's letterhead picture that cannot be read is left off the
// pages and said once, while the pages are counted, not at every page.
TEST_F(TextFixture, UnreadableLetterheadPictureIsSaidOnce) {
  const std::string damaged = (std::filesystem::temp_directory_path() / "vlm_text_format_damaged.wmf").string();
  std::ofstream(damaged, std::ios::binary) << "not a picture";
  if (org_info_70.empty()) org_info_70.resize(1);
  std::snprintf(org_info_70[0].image_file, sizeof org_info_70[0].image_file, "%s", damaged.c_str());
  totlist->head_save = 0;
  begin_test_output(OUTPUT_SCREEN, nullptr, surface);
  fake.windows.clear();
  counting_pass = 1;
  for (int page = 0; page < 3; ++page) draw_org_logo(0);
  counting_pass = 0;
  draw_org_logo(0);
  ASSERT_EQ(fake.windows.size(), 1u);
  std::string said;
  for (const auto& line : fake.windows[0].lines) said += line + " ";
  EXPECT_NE(said.find(damaged), std::string::npos) << said;
  EXPECT_NE(said.find("is left off the pages."), std::string::npos) << said;
  std::filesystem::remove(damaged);
}

TEST_F(TextFixture, PicturesAreDrawnInTheirBoxOrInsertedIntoTheDocument) {
  const std::string path = picture_file();
  // Half an inch high at 96 pixels an inch keeps the box's proportions.
  const struct {
    int alignment;
    const char* rectangle;
  } cases[] = {{0, "rectangle 100,20 196,68"}, {1, "rectangle 4,20 100,68"}, {2, "rectangle 52,20 148,68"}};
  for (const auto& c : cases) {
    surface.calls.clear();
    EXPECT_EQ(draw_logo(path.c_str(), 100, 20, 0.5, c.alignment), 96);
    EXPECT_EQ(surface.calls_starting("rectangle"), std::vector<std::string>{c.rectangle}) << c.alignment;
  }
  EXPECT_EQ(draw_logo("missing.wmf", 0, 0, 0.5, 0), 0);

  const std::string rtf = written(OUTPUT_RTF, [&] { draw_logo(path.c_str(), 0, 0, 0.5, 0); });
  // 1440 by 720 twips at the RTF document's page scale (738 of 792 points).
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw96\\pich48\\picwgoal1342\\pichgoal671 "), std::string::npos) << rtf;

  // A narrative picture at the right edge (column 70, ten columns an inch) in
  // break mode takes its height and half a line above and below, then the
  // line it stands on ends.
  begin_test_output(OUTPUT_SCREEN, nullptr, surface);
  surface.calls.clear();
  begin_text_block(0, 10, 60, 5, 50);
  const std::string options = "right break height=0.5 filename=" + path;
  EXPECT_EQ(place_picture("", options.c_str()), 0);
  const int top = static_cast<int>(line_height / 2);
  EXPECT_EQ(surface.calls_starting("rectangle"),
            std::vector<std::string>{"rectangle 576," + std::to_string(top) + " 672," + std::to_string(top + 48)});
  EXPECT_DOUBLE_EQ(pos_y, 2 * line_height + 48);
  std::filesystem::remove(path);
}

// A bitmap logo is placed like a metafile one: stretched into its box on
// the surface, recorded as a picture in a document; a damaged one is left out.
TEST_F(TextFixture, BitmapLogosAreStretchedIntoTheirBox) {
  const platform::Pixmap dot{4, 2, std::vector<platform::Colour>(8, platform::rgb(200, 0, 0))};
  const auto bytes = platform::write_bmp(dot);
  const std::string path = (std::filesystem::temp_directory_path() / "vlm_text_format_logo.BMP").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  surface.calls.clear();
  EXPECT_EQ(draw_logo(path.c_str(), 100, 20, 0.5, 1), 96);
  EXPECT_EQ(surface.calls_starting("bitmap"), std::vector<std::string>{"bitmap 4x2 0,0 4,2 -> 4,20 100,68"});
  const std::string rtf = written(OUTPUT_RTF, [&] { draw_logo(path.c_str(), 0, 0, 0.5, 0); });
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw96\\pich48"), std::string::npos) << rtf;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 30);
  begin_test_output(OUTPUT_SCREEN, nullptr, surface);
  EXPECT_EQ(draw_logo(path.c_str(), 100, 20, 0.5, 0), 0);
  EXPECT_EQ(draw_logo("logo.png", 100, 20, 0.5, 0), 0);
  std::filesystem::remove(path);
}

// A large bitmap letterhead goes into a document at the size it prints (300
// dots an inch), not at the size of its file: each page heading carries it.
TEST_F(TextFixture, ALargeBitmapLogoIsWrittenAtItsPrintedSize) {
  platform::Pixmap large{2048, 2048, std::vector<platform::Colour>(2048 * 2048, platform::rgb(255, 255, 255))};
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 2048; ++x) large.pixels[static_cast<std::size_t>(y) * 2048 + x] = platform::rgb(0, 0, 0);
  const auto bytes = platform::write_bmp(large);
  const std::string path = (std::filesystem::temp_directory_path() / "vlm_text_format_large_logo.bmp").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string rtf = written(OUTPUT_RTF, [&] { EXPECT_EQ(draw_logo(path.c_str(), 0, 0, 0.5, 0), 48); });
  // Half an inch high: 150 x 150 dots, some tens of kilobytes as hex.
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw48\\pich48"), std::string::npos) << rtf.substr(0, 300);
  EXPECT_LT(rtf.size(), 400'000u);
  // On the screen it is stretched from the whole bitmap, as before.
  surface.calls.clear();
  begin_test_output(OUTPUT_SCREEN, nullptr, surface);
  EXPECT_EQ(draw_logo(path.c_str(), 0, 0, 0.5, 0), 48);
  EXPECT_EQ(surface.calls_starting("bitmap"), std::vector<std::string>{"bitmap 2048x2048 0,0 2048,2048 -> 0,0 48,48"});
  std::filesystem::remove(path);
}

}  // namespace
