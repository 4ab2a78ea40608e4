#pragma once
// The narrative interpreter: runs the selected narrative templates of a case
// into the Narratives page (page id 11) through the text formatter. Counting
// runs every selected template with output suppressed and remembers where
// each begins; drawing a page runs the one template that holds it, written
// only from its wanted page on (one-page mode of the formatter).
//
// A template runs once per gift option up to its first DO directive; "DO
// ONCE" switches to one run for the case, "DO FOR EACH" starts a new block
// that each option runs; ".IF" lines govern the lines up to their ".ENDIF".
#include <cstdint>
#include <string>

#include "config/config_records.h"
#include "narratives/narrative_template.h"
#include "output/text_format.h"

// Where the interpreter's lines go: the text formatter, or a recorder in
// tests. Answers nonzero when the formatter reports a stop.
using narrative_sink = int (*)(const char* line);
// Where a template's text comes from: its file (the fuzz target gives its
// own). False with the reason in `error`.
using narrative_loader = bool (*)(const narr_entry_t& entry, template_text& text, std::string& error);

// Result codes of a run of lines.
enum narrative_code : std::int16_t {
  NARR_END = 0,       // end of the file
  NARR_ENDIF = 1,     // an ENDIF directive
  NARR_ELSE = 2,      // an ELSE directive
  NARR_ENDFILE = 3,   // an ENDFILE directive, or a line too long
  NARR_DO_ONCE = 4,   // a DO ONCE directive
  NARR_FOR_EACH = 5,  // a DO FOR EACH directive
  NARR_STOP = 7,      // the formatter asked to stop
};

// The interpreter's state, shared with every narrative writer.
struct narrative_state {
  // Set while the lines lie in a branch whose condition failed: nothing is
  // written then, but lines are read and conditions evaluated.
  std::int16_t skip_output = 0;
  // The template line last read (0 before the first); every error names it.
  std::int16_t narrative_line_number = 0;
  // First page, from 0, of each selected narrative within the page.
  std::int16_t narrative_start_pages[20] = {};
  // The page of the narrative being drawn, from its first page.
  std::int16_t wanted_page = 0;
  // The earlier page break of each selected narrative, found as its pages
  // are counted, and the one of the template run now.
  text_run_break early_breaks[20] = {};
  text_run_break early_break;
  // Arms the one warning about an old agreement per page count.
  std::int16_t disclosure_warning = 0;

  // The template of the run and how far the run has gone.
  template_text* file = nullptr;
  long lines_read = 0;
  int depth = 0;
  // Lines one template run may read before it is ended; a guard, since every
  // line is read at most once per gift option.
  long line_budget = 20'000'000;
  narrative_sink sink = nullptr;      // null: the text formatter
  narrative_loader loader = nullptr;  // null: the template's file
  // The last line written was a page end.
  bool page_closed = false;
};
extern narrative_state narrative;

// The arguments of one run, passed down to every word.
struct narrative_args {
  std::int16_t slot = 0;
  double amount = 0;
  const narr_entry_t* entry = nullptr;
  std::int16_t index = 0;
  std::int16_t last = 1;
};

// Deepest nesting of conditions a template may use.
inline constexpr int narrative_max_depth = 100;

// The page table's page count and producer of the Narratives page.
std::int16_t count_narrative_pages(std::int16_t page_id);
std::int16_t narratives_page(std::int16_t page_id, std::int16_t page);
// Reads the entry's template: through narrative.loader when one is set, else
// from its file in the configuration folder. When it cannot be read, false,
// with `message` the words the user is shown.
bool read_narrative_template(const narr_entry_t& entry, template_text& text, std::string& message);
// Runs the template of narrative list entry `index` from its first line to
// its end; false when there is no such entry or its file cannot be read.
bool load_narrative_template(std::int16_t index);
// The same over a template already read (tests, the fuzz target).
void run_narrative_template(template_text& text, const narr_entry_t& entry, std::int16_t index);
// Opens the text block of the narrative's own margins. Its text starts two
// lines below the page's top at least, as a letter or an agreement does,
// whatever the entry's top margin: a page whose lines begin at the top edge
// of what the printer prints looks cut off beside the other pages.
void begin_narrative_block(const narr_entry_t& entry);
inline constexpr int narrative_least_top_lines = 2;

std::int16_t run_narrative_block(const narrative_args& args);
std::int16_t interpret_narrative(const narrative_args& args);
std::int16_t run_conditional_block(const narrative_args& args, const std::string& condition_line, bool result);

// A template error: shown only while pages are counted.
void report_narrative_error(const std::string& text);
// Hands one line to the sink; its answer.
int narrative_write(const char* line);

// The gift amount an option's lines speak of.
double narrative_option_amount(int slot);

// Registers the Narratives page with the page table.
void register_narrative_page();
