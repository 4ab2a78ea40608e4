// Counting and rendering agree: test producers registered in the page table
// are counted, written whole to chart files and rendered page by page.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/mortality.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "export/chart_text.h"
#include "output/chart_file.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/page_frame.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "shell/messages.h"

namespace {
int rows_to_write = 120;    // three pages of plain text at 53 lines a page
int fatal_after_rows = -1;  // a fatal message at this row (-1 never)

// A page of rows, by the producer protocol; option parts when asked.
std::int16_t rows_page(std::int16_t id, std::int16_t index) {
  auto_page_breaks = 1;
  int option = 0;
  if (id == 0) {
    option = select_page_option(id, index);
  } else if (!counting_pass) {
    page_counter = 1;
    wanted_page = static_cast<std::int16_t>(index + 1);
    output_suppressed = index != 0;
  }
  const int rows = id == 0 ? 30 + 60 * option : rows_to_write;
  for (int row = 1; row <= rows; ++row) {
    if (row == fatal_after_rows) report_message("Bad chart type 3 in double_spread.", MSG_FATAL | MSG_LONGJMP);
    print_text_line(("Option " + std::to_string(option + 1) + " row " + std::to_string(row)).c_str(), 2, 1);
  }
  auto_page_breaks = 0;
  return 0;
}

// A year table under a remembered footer: one year row a line.
int year_rows_to_write = 0;
std::int16_t year_rows_page(std::int16_t, std::int16_t) {
  auto_page_breaks = 1;
  set_footer_params(nullptr, 0, 0, 0, 80, 0);
  for (int year = 1; year <= year_rows_to_write; ++year) {
    note_year_row();
    print_text_line(("Year " + std::to_string(year)).c_str(), 2, 1);
  }
  forget_page_footer();
  auto_page_breaks = 0;
  return 0;
}

// A sheet under a remembered footer: a block of `sheet_rows` rows of
// figures a line each, then a titled block of `block_rows` rows that stands
// whole on one page.
int sheet_rows = 0, block_rows = 2;
std::int16_t sheet_page(std::int16_t, std::int16_t) {
  auto_page_breaks = 1;
  set_footer_params(nullptr, 0, 0, 0, 80, 0);
  for (int k = 1; k <= sheet_rows; ++k) print_number_row(("Step " + std::to_string(k)).c_str(), k, 2, 1, 2, 70, 1);
  advance_lines(1);
  check_lines_fit(2 + block_rows);
  print_text_line("BENEFITS:", 2, 2);
  for (int k = 1; k <= block_rows; ++k) print_number_row(("Benefit " + std::to_string(k)).c_str(), k, 2, 1, 2, 70, 1);
  forget_page_footer();
  auto_page_breaks = 0;
  return 0;
}

// A sheet of `steps_before_annuity` rows, then an annuity row with its
// three parts set in under it, the last two kept with the two lines of the
// note under them.
int steps_before_annuity = 0;
std::int16_t annuity_page(std::int16_t, std::int16_t) {
  auto_page_breaks = 1;
  set_footer_params(nullptr, 0, 0, 0, 80, 0);
  for (int k = 1; k <= steps_before_annuity; ++k)
    print_number_row(("Step " + std::to_string(k)).c_str(), k, 2, 1, 2, 70, 1);
  {
    const RowWithParts annuity;
    print_number_row("Annuity", 100, 2, 1, 2, 70, 1);
    for (int k = 1; k <= 3; ++k) {
      if (k == 2) check_lines_fit(2 + 3);
      print_number_row(("Part " + std::to_string(k)).c_str(), k, 2, 1, 5, 67, 1);
    }
  }
  advance_lines(1);
  {
    const ParagraphLine note;
    print_text_line("The note under the annuity,", 2, 1);
    print_text_line("on two lines.", 2, 1);
  }
  forget_page_footer();
  auto_page_breaks = 0;
  return 0;
}

// The pages of row 1 as its count planned them: the breaks it kept.
std::vector<counted_page> pages_with_kept_breaks(int pages) {
  std::vector<double> kept;
  for (int k = 0; k < pages; ++k) kept.push_back(balanced_break(1, k));
  count_balanced_from(1, 0);
  for (int k = 0; k < pages; ++k) set_balanced_break(1, k, kept[static_cast<std::size_t>(k)]);
  EXPECT_EQ(count_pages_by_producer(1, 0), pages);
  std::vector<counted_page> counted = counted_pages();
  count_balanced_from(1, -1);
  return counted;
}

// The fewest steps that put the block on a page of its own, and the pages.
std::pair<int, int> steps_that_part_the_block() {
  for (sheet_rows = 1; sheet_rows < 200; ++sheet_rows) {
    count_balanced_from(1, 0);
    const int pages = count_pages_by_producer(1, 0);
    const std::vector<counted_page> counted = counted_pages();
    count_balanced_from(1, -1);
    if (pages >= 2 && counted.back().titled) return {sheet_rows, pages};
  }
  return {0, 0};
}

// The year rows a full first page of row 1's year table holds, counted.
int year_rows_of_a_full_page() {
  year_rows_to_write = 200;
  count_balanced_from(1, 0);
  EXPECT_GE(count_pages_by_producer(1, 0), 2);
  const int full = counted_year_rows().empty() ? 0 : counted_year_rows()[0];
  count_balanced_from(1, -1);
  return full;
}

// The year rows each page holds when the row is counted with the breaks a
// count kept.
std::vector<int> rows_with_kept_breaks(std::int16_t id, int pages) {
  std::vector<double> kept;
  for (int k = 0; k < pages; ++k) kept.push_back(balanced_break(id, k));
  count_balanced_from(id, 0);
  for (int k = 0; k < pages; ++k) set_balanced_break(id, k, kept[static_cast<std::size_t>(k)]);
  EXPECT_EQ(count_pages_by_producer(id, 0), pages);
  std::vector<int> rows = counted_year_rows();
  count_balanced_from(id, -1);
  return rows;
}

// A year table's pages as a page check counts them: its years shared out.
std::int16_t shared_year_pages(std::int16_t id) { return count_pages_shared(id, 0); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Pagination : public OutputFixture {
 protected:
  std::string folder;
  void SetUp() override {
    OutputFixture::SetUp();
    alloc_case_lists();
    set_case_defaults(0);
    clear_page_producers();
    register_page_producer(1, rows_page);
    register_page_producer(0, rows_page);
    output_hooks().output_surface = [this] { return &surface; };
    compute_ok = 1;
    config_42->charts_portrait = config_42->graphs_portrait = 1;
    config_42->diagrams_portrait = config_42->narratives_portrait = 1;
    // The turned pass of a count sets its metrics from the turned size, as
    // the program's configuration gives it, even with no turned page.
    config_42->charts_landscape_scale = config_42->graphs_landscape_scale = 1;
    config_42->diagrams_landscape_scale = config_42->narratives_landscape_scale = 1;
    windows_config->font_size_2 = windows_config->base_font_size;
    rows_to_write = 120;
    fatal_after_rows = -1;
    // One folder a test: the tests run in parallel.
    folder =
        ::testing::TempDir() + "pagination_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    clear_page_producers();
    compute_ok = 0;
    OutputFixture::TearDown();
  }
  void select(std::initializer_list<std::int16_t> ids) {
    totlist->prog_num = 0;
    totlist->num_charts[0] = 0;
    for (auto id : ids) totlist->chart_format[0][totlist->num_charts[0]++] = id;
  }
  // Writes the presentation as Save Chart File does; 1 when written.
  int save(const std::string& path, std::int16_t device) {
    if (!open_chart_file(path)) return 0;
    output_device = device;
    return write_presentation_file(0);
  }
  // One page rendered alone into plain text, after a count.
  std::string render_alone(int page) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&bytes, &size);
    output_device = OUTPUT_TEXT;
    output_file = stream;
    EXPECT_EQ(count_pages(0), 1);
    pos_x = pos_y = page_top = 0;
    forget_chart_line();
    clear_page_break_flags();
    render_job_page(0, static_cast<std::int16_t>(page));
    output_suppressed = 0;
    std::fclose(stream);
    output_file = nullptr;
    std::string text(bytes, size);
    std::free(bytes);
    return text;
  }
};

TEST_F(Pagination, EachPageRenderedAloneIsThatPageOfTheWholeRun) {
  select({1});
  const std::string path = folder + "three.txt";
  ASSERT_EQ(save(path, OUTPUT_TEXT), 1);
  const std::string whole = read_file(path);
  // Each page is a newline, its lines, then a line holding a form feed.
  std::vector<std::string> pages;
  for (std::size_t at = 0; at < whole.size();) {
    const std::size_t end = whole.find("\n\f\n", at);
    ASSERT_NE(end, std::string::npos);
    pages.push_back(whole.substr(at + 1, end - at - 1));
    at = end + 3;
  }
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(total_pages, 0);  // the page tables are given back as they were
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(render_alone(page), pages[page]);
  }
  EXPECT_NE(pages[0].find("row 1\n"), std::string::npos);
  EXPECT_NE(pages[2].find("row 120\n"), std::string::npos);
}

TEST_F(Pagination, PagesOfOneOptionEachFollowTheOptionsInTurn) {
  // Option 1 takes one page, option 2 (90 rows) two; a page of row 1 follows.
  optlist->num_options = 2;
  optlist->optchar[0] = optlist->optchar[1] = 't';
  select({0, 1});
  ASSERT_EQ(count_pages(0), 1);
  EXPECT_EQ(total_pages, 6);
  EXPECT_EQ(page_counts[0], 3);
  EXPECT_EQ(page_starts[1], 3);
  EXPECT_EQ(option_page_counts[0][0], 1);
  EXPECT_EQ(option_page_counts[0][1], 2);
  EXPECT_NE(render_alone(0).find("Option 1 row 30\n"), std::string::npos);
  EXPECT_NE(render_alone(1).find("Option 2 row 1\n"), std::string::npos);
  const std::string third = render_alone(2);
  EXPECT_EQ(third.find("Option 2 row 1\n"), std::string::npos);
  EXPECT_NE(third.find("Option 2 row 90\n"), std::string::npos);
  EXPECT_NE(render_alone(3).find("Option 1 row 1\n"), std::string::npos);
}

TEST_F(Pagination, PagesThatCannotBeProducedTakeNoPageNumbers) {
  // Row 2 has no producer: it says so while counting and takes no pages.
  select({2, 1});
  fake.windows.clear();
  ASSERT_EQ(count_pages(0), 1);
  EXPECT_EQ(page_counts[0], 0);
  EXPECT_EQ(page_starts[1], 0);
  EXPECT_EQ(total_pages, 3);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_NE(fake.windows[0].lines[0].find("Percentage Deductions"), std::string::npos);
  // Rendering shows no message, nor does the same job's count before it (a
  // view's recount after a zoom); the next job says it again.
  render_alone(0);
  EXPECT_EQ(fake.windows.size(), 1u);
  forget_page_notes();
  ASSERT_EQ(count_pages(0), 1);
  EXPECT_EQ(fake.windows.size(), 2u);
}

TEST_F(Pagination, CountingUsesTheCasesMortalityTable) {
  // A page check sees the table of the case, whatever was selected before.
  static const double* seen = nullptr;
  register_page_producer(1, [](std::int16_t id, std::int16_t index) -> std::int16_t {
    seen = current_irs_table;
    return rows_page(id, index);
  });
  select({1});
  for (std::int16_t generation : {2, 4}) {
    totlist->ask_mort_table = generation;
    select_irs_mortality_table_for(generation == 2 ? 4 : 2);
    ASSERT_EQ(count_pages(0), 1);
    EXPECT_EQ(seen, irs_mortality_table(generation));
  }
}

TEST_F(Pagination, ASelectionWithoutPagesSaysSoAndWritesNothing) {
  select({1});
  rows_to_write = 0;
  register_page_producer(1, [](std::int16_t, std::int16_t) -> std::int16_t {
    page_counter = 0;
    return 0;
  });
  fake.windows.clear();
  const std::string path = folder + "none.txt";
  EXPECT_EQ(save(path, OUTPUT_TEXT), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines[0].substr(0, 44), "Your combination of input selections doesn't");
}

TEST_F(Pagination, WithoutPagesTheNoteNamesThePagesNothingProduces) {
  // Rows 12 and 13 have no producer here, row 1 has one.
  select({1});
  EXPECT_EQ(no_pages_note(),
            "Your combination of input selections doesn't create any pages. Please review your choices.");
  select({12, 1});
  EXPECT_EQ(no_pages_note(), std::string("The ") + page_table[12].title + " page is not available.");
  select({12, 13, 1});
  EXPECT_EQ(no_pages_note(),
            std::string("The ") + page_table[12].title + " and " + page_table[13].title + " pages are not available.");
}

TEST_F(Pagination, AFatalMessageLeavesTheOldFileAndThePageTables) {
  select({1});
  const std::string path = folder + "kept.rtf";
  std::ofstream(path) << "old chart";
  page_starts[0] = 7;
  page_counts[0] = 9;
  total_pages = 11;
  fatal_after_rows = 100;  // on the second page
  for (std::int16_t device : {OUTPUT_TEXT, OUTPUT_RTF}) {
    fake.windows.clear();
    EXPECT_EQ(save(path, device), 0);
    ASSERT_EQ(fake.windows.size(), 1u);
    EXPECT_NE(fake.windows[0].lines[0].find("Bad chart type 3"), std::string::npos);
    EXPECT_EQ(read_file(path), "old chart");
    EXPECT_EQ(page_starts[0], 7);
    EXPECT_EQ(page_counts[0], 9);
    EXPECT_EQ(total_pages, 11);
    EXPECT_EQ(output_file, nullptr);
    EXPECT_EQ(output_device, OUTPUT_SCREEN);
    EXPECT_EQ(output_state_depth(), 0);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left
}

TEST_F(Pagination, ChartFilesInPlainTextAndRtf) {
  select({1});
  const std::string text = folder + "chart.txt";
  ASSERT_EQ(save(text, OUTPUT_TEXT), 1);
  const std::string plain = read_file(text);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\f'), 3);
  // Appending adds the pages after the old ones.
  ASSERT_TRUE(open_chart_file(text, 1));
  output_device = OUTPUT_TEXT;
  ASSERT_EQ(write_presentation_file(0), 1);
  EXPECT_EQ(read_file(text), plain + plain);

  const std::string rtf = folder + "chart.rtf";
  ASSERT_EQ(save(rtf, OUTPUT_RTF), 1);
  const std::string document = read_file(rtf);
  // An independent reader takes the document, with every row in order.
  std::FILE* reader = popen(("unrtf --text '" + rtf + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(reader, nullptr);
  std::string read;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, reader)) read.append(buffer, n);
  ASSERT_EQ(pclose(reader), 0) << "unrtf could not read the document";
  std::size_t at = 0;
  for (int row : {1, 53, 54, 120}) {
    at = read.find("Option 1 row " + std::to_string(row) + "\n", at);
    EXPECT_NE(at, std::string::npos) << row;
  }

  fake.windows.clear();
  EXPECT_EQ(open_chart_file(folder + "no such folder/chart.txt"), 0);
  ASSERT_EQ(fake.windows.size(), 1u);
  // A long path wraps onto more lines, at a blank or inside a word: compare without blanks.
  const auto without_blanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  std::string shown;
  for (const auto& line : fake.windows[0].lines) shown += line;
  EXPECT_NE(without_blanks(shown).find(without_blanks("Can't open " + folder + "no such folder/chart.txt!")),
            std::string::npos)
      << shown;
}

// A donor's name holding line breaks, a form feed and picture lines: one page
// of text for the chart file reader, and no raw control character in RTF.
std::int16_t hostile_text_page(std::int16_t, std::int16_t) {
  print_text_line("Prepared for: Smith\n.WMF  PORT /etc/hostile.wmf\nX_OFFSET1 Y_OFFSET1\n\f\nmore\x01", 2, 1);
  print_text_line(".WMF  PORT /etc/also.wmf", 0, 1);
  print_text_line("X_OFFSET5 Y_OFFSET5", 0, 1);
  return 0;
}

TEST_F(Pagination, TextsCannotMakeChartFileCommands) {
  register_page_producer(1, hostile_text_page);
  select({1});
  const std::string text = folder + "chart.txt";
  ASSERT_EQ(save(text, OUTPUT_TEXT), 1);
  int pictures_asked = 0;
  chart_document document;
  parse_chart_text(read_file(text), document, [&](const std::string&, platform::Metafile&, std::string&) {
    ++pictures_asked;
    return false;
  });
  EXPECT_EQ(pictures_asked, 0);
  ASSERT_EQ(document.pages.size(), 1u);
  std::string shown;
  for (const chart_line& line : document.pages[0]) shown += line.text + "|";
  EXPECT_NE(shown.find("Prepared for: Smith .WMF  PORT /etc/hostile.wmf X_OFFSET1 Y_OFFSET1   more "),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("| .WMF  PORT /etc/also.wmf|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("| X_OFFSET5 Y_OFFSET5|"), std::string::npos) << shown;

  const std::string rtf = folder + "chart.rtf";
  ASSERT_EQ(save(rtf, OUTPUT_RTF), 1);
  const std::string document_text = read_file(rtf);
  EXPECT_EQ(document_text.find_first_of(std::string("\f\x01", 2)), std::string::npos);
  EXPECT_NE(document_text.find("Smith .WMF"), std::string::npos);
}

// A full disk while the chart file is saved is named as such, and the old
// file stays.
TEST_F(Pagination, AFullDiskSaysSo) {
  select({1});
  const std::string path = folder + "chart.txt";
  std::ofstream(path) << "old chart";
  set_chart_write_fault(100);
  fake.windows.clear();
  EXPECT_EQ(save(path, OUTPUT_TEXT), 0);
  set_chart_write_fault(-1);
  ASSERT_EQ(fake.windows.size(), 1u);
  // A long path wraps onto more lines: compare without blanks.
  const auto without_blanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  std::string shown;
  for (const auto& line : fake.windows[0].lines) shown += without_blanks(line);
  EXPECT_NE(shown.find(without_blanks("Write Error: " + path + "!")), std::string::npos) << shown;
  EXPECT_NE(shown.find("Thediskisfull."), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Can'topen"), std::string::npos) << shown;
  EXPECT_EQ(read_file(path), "old chart");
}

TEST_F(Pagination, ChecksCountFromTheOptions) {
  // Four options give two deduction bar graphs: upright each counted as
  // the pages its run draws (a graph may go on to a page of its own; the
  // rows here take three), turned one page each, with assumption pages two.
  register_page_producer(8, rows_page);
  optlist->num_options = 4;
  for (int j = 0; j < 4; ++j) optlist->optchar[j] = 't';
  EXPECT_EQ(page_check_pages(8), 6);
  config_header->print_assumption_pages = 1;
  set_portrait(0);
  EXPECT_EQ(page_check_pages(8), 4);
  set_portrait(1);
  config_header->print_assumption_pages = 0;
  // A net income unitrust paying more than the IRS rate with the income
  // interest computed loses the page, naming the last such option.
  totlist->irs_rate = 0.05;
  optlist->optchar[2] = 'u';
  optlist->unit_type[2] = 2;
  optlist->interest[2] = 6;
  new62list->compute_netincome[2] = 1;
  counting_pass = 1;
  fake.windows.clear();
  EXPECT_EQ(page_check_pages(8), 0);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_NE(fake.windows[0].lines[0].find("Bar Graph cannot be produced"), std::string::npos);
  EXPECT_NE(fake.windows[0].lines.back().find("gift option 3."), std::string::npos);
  counting_pass = 0;
  EXPECT_EQ(page_check_pages(8), 0);
  EXPECT_EQ(fake.windows.size(), 1u);  // messages only while counting
}
// A drawn page of a year table gives up rows so that its last page holds
// about as many as the others: two rows past a full page share out evenly,
// three pages of years and a few leave no page of a year or two.
TEST_F(Pagination, AYearTablesYearsAreSharedOutAmongItsPages) {
  register_page_producer(1, year_rows_page);
  output_device = OUTPUT_SCREEN;
  counting_pass = 1;
  const int full = year_rows_of_a_full_page();
  ASSERT_GT(full, 10);
  for (const int years : {full + 2, 2 * full + 3}) {
    year_rows_to_write = years;
    forget_balanced_breaks(1);
    const int pages = count_pages_shared(1, 0);
    ASSERT_EQ(pages, years > 2 * full ? 3 : 2) << years << " years";
    const std::vector<int> rows = rows_with_kept_breaks(1, pages);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(pages));
    int sum = 0;
    for (const int r : rows) sum += r;
    EXPECT_EQ(sum, years);
    const auto [fewest, most] = std::minmax_element(rows.begin(), rows.end());
    EXPECT_LE(*most - *fewest, 1) << years << " years: " << rows[0] << " then " << rows[1];
  }
  counting_pass = 0;
  forget_balanced_breaks(1);
  year_rows_to_write = 0;
}

// Print and the view count the upright pages, then the turned ones: the
// early breaks the upright pass planned stay for the drawing (a page
// drawn without them ends elsewhere than counted, or leaves a counted
// page blank), and a row counted again plans its own anew.
TEST_F(Pagination, AnUprightRowsEarlyBreaksOutlastTheTurnedPass) {
  register_page_producer(1, year_rows_page, shared_year_pages);
  output_device = OUTPUT_SCREEN;
  select({1});
  counting_pass = 1;
  const int full = year_rows_of_a_full_page();
  ASSERT_GT(full, 10);
  counting_pass = 0;
  year_rows_to_write = full + 2;
  std::int16_t upright = 0;
  ASSERT_EQ(count_both_orientations(JOB_PRESENTATION, upright), 2);
  EXPECT_EQ(upright, 2);
  EXPECT_GT(balanced_break(1, 0), 0) << "the upright page's early break, after the turned pass";
  year_rows_to_write = full - 5;
  ASSERT_EQ(count_both_orientations(JOB_PRESENTATION, upright), 1);
  EXPECT_EQ(balanced_break(1, 0), 0) << "a break the row's new count no longer plans";
  forget_balanced_breaks(1);
  year_rows_to_write = 0;
}
// A font size of 0, a manual line spacing of 0 (its field takes it), or a
// spacing that is not a number, as only a damaged setting gives, makes a line
// of no height: both passes of the count measure the page in lines of the
// default 11-point spacing, as many pages as it gives (an endless quotient
// cast to an integer before).
TEST_F(Pagination, ALineOfNoHeightIsCountedAsALineOfTheDefaultFont) {
  output_device = OUTPUT_SCREEN;
  select({1});
  std::int16_t upright = 0;
  const int pages = count_both_orientations(JOB_PRESENTATION, upright);
  ASSERT_EQ(pages, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::int16_t size, auto_spacing;
    double spacing;
  } rows[] = {
      {"no font size", 0, 1, 11},   {"no spacing", 110, 0, 0},         {"negative spacing", 110, 0, -11},
      {"spacing nan", 110, 0, nan}, {"infinite spacing", 110, 0, inf},
  };
  for (const auto& r : rows) {
    windows_config->base_font_size = windows_config->font_size_2 = r.size;
    windows_config->auto_text_spacing = r.auto_spacing;
    windows_config->line_spacing = r.spacing;
    EXPECT_EQ(count_both_orientations(JOB_PRESENTATION, upright), pages) << r.what;
    EXPECT_EQ(upright, pages) << r.what;
  }
}
// The view and printing count the upright pass and then the turned one
// before they draw a page: the turned count keeps the breaks the upright
// count found for its pages (the upright pages were drawn without them, a
// result row or a closing sentence alone on a page the count had filled).
TEST_F(Pagination, TheTurnedCountKeepsTheUprightPagesBreaks) {
  register_page_producer(1, year_rows_page);
  page_table[1].page_check = shared_year_pages;
  select({1});
  output_device = OUTPUT_SCREEN;
  counting_pass = 1;
  const int full = year_rows_of_a_full_page();
  ASSERT_GT(full, 10);
  counting_pass = 0;
  year_rows_to_write = full + 2;
  ASSERT_EQ(count_pages(0), 1);
  ASSERT_EQ(total_pages, 2);
  const double early = balanced_break(1, 0);
  ASSERT_GT(early, 0);
  set_portrait(0);
  count_pages(0);
  set_portrait(1);
  EXPECT_EQ(balanced_break(1, 0), early);
  // Counted again, on one page, the row keeps no break of before.
  year_rows_to_write = full;
  ASSERT_EQ(count_pages(0), 1);
  ASSERT_EQ(total_pages, 1);
  EXPECT_EQ(balanced_break(1, 0), 0);
  forget_balanced_breaks();
  year_rows_to_write = 0;
}

// A last page that opens with a whole block under its title (a Summary of
// Benefits' two benefits) reads as one: the page before keeps its rows (it
// once ended early to give the last page a third row of figures, which
// opened it with the rows of the block before). A page of a row or two of
// figures after a full page takes a row or more from it.
TEST_F(Pagination, ALastPageOfAWholeBlockStaysAndAShortPageTakesRowsFromTheOneBefore) {
  register_page_producer(1, sheet_page);
  output_device = OUTPUT_SCREEN;
  counting_pass = 1;
  block_rows = 2;
  const auto [parted, pages] = steps_that_part_the_block();
  ASSERT_GT(parted, 0);
  ASSERT_EQ(pages, 2);
  forget_balanced_breaks(1);
  ASSERT_EQ(count_pages_balanced(1, 0), 2);
  EXPECT_EQ(balanced_break(1, 0), 0);
  const std::vector<counted_page> whole = pages_with_kept_breaks(2);
  EXPECT_TRUE(whole.back().titled);
  EXPECT_EQ(whole.back().figure_rows, 2);

  // Two steps more than a page holds, and a block that fills most of a
  // page: the steps go on with two of them, then the block has a page of
  // its own.
  sheet_rows = 200;
  count_balanced_from(1, 0);
  count_pages_by_producer(1, 0);
  const int full = counted_pages()[0].figure_rows, further = counted_pages()[1].figure_rows;
  count_balanced_from(1, -1);
  ASSERT_GT(further, 8);
  sheet_rows = full + 2;
  block_rows = further - 4;
  forget_balanced_breaks(1);
  count_balanced_from(1, 0);
  ASSERT_EQ(count_pages_by_producer(1, 0), 3);
  ASSERT_EQ(counted_pages()[1].figure_rows, 2);
  count_balanced_from(1, -1);
  ASSERT_EQ(count_pages_balanced(1, 0), 3);
  const std::vector<counted_page> spread = pages_with_kept_breaks(3);
  ASSERT_EQ(spread.size(), 3U);
  EXPECT_GE(spread[0].figure_rows, 3);
  EXPECT_GE(spread[1].figure_rows, 3);
  EXPECT_TRUE(spread[2].titled);
  EXPECT_EQ(spread[2].figure_rows, block_rows);
  counting_pass = 0;
  forget_balanced_breaks(1);
  sheet_rows = 0;
  block_rows = 2;
}
// An annuity row at a page's foot whose parts open the next page goes on
// with them: the balancing that gives the next page a third row takes the
// annuity along rather than leave it over its parts.
TEST_F(Pagination, ARowGoesOnWithItsParts) {
  register_page_producer(1, annuity_page);
  output_device = OUTPUT_SCREEN;
  counting_pass = 1;
  // The fewest steps that leave the annuity and its first part on the
  // first page, the last two parts and the note on the second.
  std::vector<counted_page> plain;
  for (steps_before_annuity = 1; steps_before_annuity < 200; ++steps_before_annuity) {
    count_balanced_from(1, 0);
    const int pages = count_pages_by_producer(1, 0);
    plain = counted_pages();
    count_balanced_from(1, -1);
    if (pages == 2 && plain.back().parted) break;
  }
  ASSERT_EQ(plain.size(), 2U);
  ASSERT_EQ(plain.back().figure_rows, 2);
  forget_balanced_breaks(1);
  ASSERT_EQ(count_pages_balanced(1, 0), 2);
  const std::vector<counted_page> kept = pages_with_kept_breaks(2);
  EXPECT_FALSE(kept.back().parted);
  EXPECT_GE(kept.back().figure_rows, 4);
  counting_pass = 0;
  forget_balanced_breaks(1);
  steps_before_annuity = 0;
}
}  // namespace
