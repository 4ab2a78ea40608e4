#pragma once
// Pagination: pages are never kept. A job's pages are counted (portrait pass,
// then landscape pass), the first page of each selected page remembered, and
// any one page is rendered by running its producer from the start with output
// suppressed until that page begins. The same run writes a whole presentation
// page by page to a chart file (plain text or RTF).
#include <cstdint>
#include <string>

// Set by a count that found nothing to output and showed no message meanwhile.
extern std::int16_t no_pages_flag;
// What to tell the user when counting found no pages: which selected pages
// nothing produces, else "Your combination of input selections doesn't
// create any pages. Please review your choices."
std::string no_pages_note();

// 1 when the job has pages in the current orientation (pages counted into
// `total_pages`, `page_starts`, `page_counts`), else 0.
std::int16_t count_pages(std::int16_t job);
std::int16_t count_presentation_pages();
// Counts the job as the view and printing number it: the upright pass, then
// the turned pass after it, one numbering (a turned row's first page counts
// on from the upright pages). Sets total_pages and the page tables, and
// `upright` to the upright pages; returns the pages in all. The output state
// must be set up on the surface measured on.
int count_both_orientations(std::int16_t job, std::int16_t& upright);
// Renders one page of the job (0-based over the whole job); returns the
// producer's result.
std::int16_t render_job_page(std::int16_t job, std::int16_t page);
std::int16_t render_presentation_page(std::int16_t page);
// Plain font, metrics and the document writer's indent and span of a page.
void begin_job_page(const char* name, int page, int first_page, int margin, int width);

std::int32_t selected_page_start(int i);
void set_selected_page_start(int i, std::int32_t value);
std::int16_t selected_page_count(int i);
void set_selected_page_count(int i, std::int16_t value);

// The print jobs: what a count, a view or a print produces.
inline constexpr std::int16_t JOB_PRESENTATION = 0;  // the case's selected pages
inline constexpr std::int16_t JOB_ONE_PAGE = 1;
inline constexpr std::int16_t JOB_IRS_RATES = 2;      // IRS discount rate report
inline constexpr std::int16_t JOB_CONFIGURATION = 3;  // configuration report
inline constexpr std::int16_t JOB_RATE_TABLES = 5;    // gift annuity rate tables
inline constexpr std::int16_t JOB_CALCULATORS = 6;    // calculator results
inline constexpr int job_slots = 7;

// The report jobs (IRS rates, configuration, rate tables, the calculators)
// come from the libraries that own them; a job without its routines has no
// pages.
using job_count_routine = std::int16_t (*)();
using job_render_routine = std::int16_t (*)(std::int16_t page);
void register_job_pages(std::int16_t job, job_count_routine count, job_render_routine render);

// Chart files. The file is written whole through a temporary file and put in
// place only when the job has ended well: a failed or aborted job leaves any
// old file as it was. open_chart_file reports "Can't open %s!" and returns 0
// when the file cannot be written there; append adds to an existing file.
int open_chart_file(const std::string& path, int append = 0);
// Tests: saving the chart file fails after this many bytes as on a full disk
// (-1: never).
void set_chart_write_fault(long long bytes);
// Writes the job to the chart file opened (device OUTPUT_TEXT or OUTPUT_RTF)
// and closes it. Returns 1 when the file was written.
int write_presentation_file(std::int16_t job);
// The pages the last write_presentation_file wrote, 0 when it did not end well.
extern std::int16_t pages_written;
