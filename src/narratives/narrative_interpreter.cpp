/*
 * Runs narrative templates: reads the lines one at a time, acts on the directives and writes the
 * rest as formatted text. interpret_narrative reads until something ends the current run and
 * returns a code for it; run_conditional_block calls it again for each branch of a condition, and
 * run_narrative_template uses the code to run the next lines once or once per option. They share
 * the narrative state: current file, line number, nesting depth and skip flag. Counting must come
 * before drawing, because narratives_page relies on the start pages and early breaks that
 * count_narrative_pages stores.
 */
#include "narratives/narrative_interpreter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "narratives/narrative_conditions.h"
#include "narratives/narrative_keywords.h"
#include "narratives/narrative_predicates.h"
#include "output/output_state.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "shell/messages.h"
#include "shell/texts.h"

narrative_state narrative;

namespace {
constexpr unsigned narrative_error_flags = MSG_ERROR | 0x20;

std::string line_text(int number) { return std::to_string(number); }

// A prepared line as a message shows it: without the blanks appended.
std::string shown_line(const std::string& line) {
  const std::size_t end = line.find_last_not_of(' ');
  return line.substr(0, end == std::string::npos ? 0 : end + 1);
}

// A message shown while pages are counted, when output is suppressed.
void show_while_counting(const std::string& text, unsigned flags) {
  const std::int16_t suppressed = output_suppressed;
  output_suppressed = 0;
  report_message(text, flags);
  output_suppressed = suppressed;
}

// True for the codes that end a branch without .ELSE or .ENDIF. NARR_STOP is not among them, so a
// stopped run raises no message about a missing .ENDIF.
bool condition_left_open(std::int16_t code) {
  return code == NARR_END || code == NARR_ENDFILE || code == NARR_DO_ONCE || code == NARR_FOR_EACH;
}

// The result keeps a pointer to entry, so entry must outlive it.
narrative_args args_for(int slot, const narr_entry_t& entry, std::int16_t index, bool last) {
  narrative_args args;
  args.slot = static_cast<std::int16_t>(slot);
  args.amount = narrative_option_amount(slot);
  args.entry = &entry;
  args.index = index;
  args.last = last ? 1 : 0;
  return args;
}

// The clamp bounds the index used on text_format, narrative_start_pages and early_breaks; a null
// list counts as nothing selected.
std::int16_t selected_count() { return totlist != nullptr ? std::clamp<std::int16_t>(totlist->num_text, 0, 20) : 0; }
}  // namespace

// Silent outside the counting pass, so drawing a counted template does not repeat its messages.
void report_narrative_error(const std::string& text) {
  if (counting_pass) show_while_counting(text, narrative_error_flags);
}

int narrative_write(const char* line) {
  // True only while the latest line written is exactly .PAGE; run_narrative_template reads it to
  // decide whether the page still has to be ended.
  narrative.page_closed = std::strcmp(line, ".PAGE") == 0;
  return narrative.sink ? narrative.sink(line) : format_text_line(line);
}

double narrative_option_amount(int slot) {
  if (!case_lists_exist()) return 0;
  slot = narrative_slot(slot);
  const char letter = optlist->optchar[slot];
  return letter == 'r' || letter == 'b' ? optlist->initial_principal[slot] : new60list->principal[slot];
}

std::int16_t interpret_narrative(const narrative_args& args) {
  template_text& file = *narrative.file;
  std::string line;
  for (;;) {
    // lines_read is reset once per template, so nested branches and the repeats for each option
    // all draw on the same budget.
    if (narrative.lines_read >= narrative.line_budget) return NARR_END;
    // Counted before the read, so at the end of a 10-line file the number is 11, and a missing
    // .ENDIF is reported there.
    ++narrative.narrative_line_number;
    const line_read read = read_template_line(file, line);
    if (read == line_read::end) return NARR_END;
    ++narrative.lines_read;
    if (read == line_read::too_long) {
      if (counting_pass)
        show_while_counting("line " + line_text(narrative.narrative_line_number) +
                                " too long in narrative source file, lines containing 132 or more characters can't "
                                "be processed.",
                            MSG_FATAL_PROGRAM);
      return NARR_ENDFILE;
    }
    std::size_t first = 0;
    const line_kind kind = classify_template_line(line, &first);
    if (kind == LINE_CONDITION) {
      bool recognised = false;
      const bool result = evaluate_narrative_condition(skip_white(line.c_str() + first + 4), args, &recognised);
      if (!recognised)
        report_narrative_error("unrecognized condition at line " + line_text(narrative.narrative_line_number) + ": " +
                               shown_line(line));
      // Only a stop is passed up. Any other code ends here, so an ENDFILE directive inside an open
      // condition closes that condition and reading goes on with the next line.
      if (run_conditional_block(args, line, result) == NARR_STOP) return NARR_STOP;
      continue;
    }
    if (kind == LINE_DOT) {
      const dot_match match = match_dot_word(line, first);
      switch (match.word) {
        case NW_QUERY: continue;
        // Only the last option's pass writes the page end: with three options the first two return
        // without it and the third closes the page.
        case NW_ENDFILE:
          // The page end of the template is written whatever branch it is in.
          if (args.last) narrative_write(".PAGE");
          return NARR_ENDFILE;
        case NW_DO_ONCE: return NARR_DO_ONCE;
        case NW_DO_FOR_EACH: return NARR_FOR_EACH;
        case NW_ENDIF: return NARR_ENDIF;
        case NW_ELSE: return NARR_ELSE;
        case NW_NONE:
          // A true result means the keyword consumed the line; otherwise the line falls through
          // and is written as ordinary text.
          if (run_narrative_keyword(line.c_str() + match.rest, match.modifier, args)) continue;
          break;
      }
    }
    // Tested only after the directives, so that .IF, .ELSE and .ENDIF inside a skipped branch are
    // still paired correctly.
    if (narrative.skip_output) continue;
    // The hook is asked only when the write returns nonzero, and both must be nonzero to stop the
    // run.
    if (narrative_write(line.c_str()) != 0 && after_graph_hook() != 0) return NARR_STOP;
  }
}

std::int16_t run_conditional_block(const narrative_args& args, const std::string& condition_line, bool result) {
  // Kept now because the nested runs advance the shared line number, while messages must name the
  // line of the condition.
  const std::int16_t condition_number = narrative.narrative_line_number;
  if (narrative.depth >= narrative_max_depth) {
    // Each level is a nested run; a template may not nest without bound.
    report_narrative_error("conditions nested too deeply at line " + line_text(condition_number) + ".");
    return NARR_ENDFILE;
  }
  const std::int16_t skip_before = narrative.skip_output;
  const auto missing_endif = [&] {
    report_narrative_error("no matching .ENDIF at " + line_text(narrative.narrative_line_number) + " for " +
                           shown_line(condition_line) + " at line " + line_text(condition_number) + ".");
  };
  // A true result leaves the flag alone, so a true condition inside a skipped branch stays
  // skipped.
  if (!result) narrative.skip_output = 1;
  ++narrative.depth;
  std::int16_t code = interpret_narrative(args);
  if (condition_left_open(code)) {
    missing_endif();
  } else if (code == NARR_ELSE) {
    // The .ELSE branch is the reverse of the first, except under a skipped parent. A false
    // condition in a printing parent goes from 1 back to 0; in a skipped parent it stays 1.
    if (result)
      narrative.skip_output = 1;
    else if (!skip_before)
      narrative.skip_output = 0;
    code = interpret_narrative(args);
    if (condition_left_open(code))
      missing_endif();
    else if (code == NARR_ELSE)
      report_narrative_error(".ELSE at line " + line_text(narrative.narrative_line_number) + " does not match for " +
                             shown_line(condition_line) + " at line " + line_text(condition_number) + ".");
  }
  --narrative.depth;
  // Restored on every way out past the depth check, a stop included, so the enclosing branch goes
  // on as it was.
  narrative.skip_output = skip_before;
  return code;
}

// The outermost level of reading: no condition is open here, so a stray .ENDIF or .ELSE is
// reported and reading resumes after it.
std::int16_t run_narrative_block(const narrative_args& args) {
  for (;;) {
    const std::int16_t code = interpret_narrative(args);
    switch (code) {
      case NARR_ENDIF:
        report_narrative_error(".ENDIF at line " + line_text(narrative.narrative_line_number) +
                               " has no matching .IF.");
        break;
      case NARR_ELSE:
        report_narrative_error(".ELSE at line " + line_text(narrative.narrative_line_number) + " has no matching .IF.");
        break;
      case NARR_ENDFILE: reset_text_state(0); return code;
      default: return code;
    }
  }
}

void begin_narrative_block(const narr_entry_t& entry) {
  begin_text_block(std::max<int>(entry.layout[0], narrative_least_top_lines), entry.layout[1], entry.layout[2],
                   entry.layout[3], entry.layout[4]);
}

void run_narrative_template(template_text& text, const narr_entry_t& entry, std::int16_t index) {
  narrative.file = &text;
  narrative.lines_read = 0;
  narrative.depth = 0;
  text.at = 0;
  if (!counting_pass) new_page_hook();
  narrative.narrative_line_number = 0;
  narrative.skip_output = 0;
  begin_text_run(narrative.early_break);
  begin_narrative_block(entry);
  count_page();
  narrative.page_closed = false;
  bool ran = false;
  // Starting with this code makes a template with no leading directive run once per option.
  // Afterwards the code that ended one section chooses how the next one runs.
  std::int16_t code = NARR_FOR_EACH;
  while (!text.at_end() && (code == NARR_DO_ONCE || code == NARR_FOR_EACH)) {
    ran = true;
    if (code == NARR_DO_ONCE) {
      code = run_narrative_block(args_for(0, entry, index, true));
      continue;
    }
    // Each option runs the lines from here; with no option in use there is
    // nothing to run and the template ends.
    const int options = case_lists_exist() ? narrative_option_count() : 0;
    if (options == 0) {
      ran = false;
      break;
    }
    const std::size_t position = text.at;
    const std::int16_t line_number = narrative.narrative_line_number;
    for (int i = 0; i < options; ++i) {
      if (i > 0) {
        text.at = position;
        narrative.narrative_line_number = line_number;
      }
      // Each pass overwrites code, so the last option's pass decides what follows, and reading
      // continues from where that pass ended.
      code = run_narrative_block(args_for(i, entry, index, i == options - 1));
      if (code == NARR_STOP) break;
    }
  }
  // A template that ends without an ENDFILE directive after its last lines
  // (the file ends, a line is too long, an open condition took the
  // directive) still ends its page, so that those lines are written and
  // counted.
  if (ran && code != NARR_STOP && !narrative.page_closed) narrative_write(".PAGE");
  reset_text_state(1);
  // The text belongs to the caller and may be a local there, so the pointer must not outlast the
  // run.
  narrative.file = nullptr;
}

bool read_narrative_template(const narr_entry_t& entry, template_text& text, std::string& message) {
  // The length is bounded because the name may fill its array with no terminating zero.
  const std::string name(entry.file_name, strnlen(entry.file_name, sizeof entry.file_name));
  std::string error;
  const bool loaded = narrative.loader ? narrative.loader(entry, text, error)
                                       : load_template_text(config_file_path(name.c_str()), text, error);
  if (!loaded) message = "can't open " + name + " to read narrative file!";
  return loaded;
}

// True means the template was run, not that it printed anything; an index out of range returns
// false without a message.
bool load_narrative_template(std::int16_t index) {
  if (index < 0 || index >= static_cast<int>(narr_entry.size())) return false;
  template_text text;
  std::string message;
  if (!read_narrative_template(narr_entry[index], text, message)) {
    // Shown every time the template is run, a page drawn from it included.
    show_while_counting(message, MSG_ERROR);
    return false;
  }
  run_narrative_template(text, narr_entry[index], index);
  return true;
}

std::int16_t count_narrative_pages(std::int16_t page_id) {
  const std::int16_t counting = counting_pass, suppressed = output_suppressed;
  page_end_count = 0;
  counting_pass = 1;
  output_suppressed = 1;
  std::int16_t result = 0;
  if (!income_interest_conflict(page_id)) {
    narrative.disclosure_warning = 1;
    // A narrative whose conditions leave nothing to print for this case (an
    // election statement where no prior month's rate is elected) is left
    // out; the user who selected it is told which are missing.
    std::vector<std::string> empty;
    for (int i = 0; i < selected_count(); ++i) {
      // Pages are numbered across all selected narratives: with lengths of 2 and 3 pages the
      // starts are 0 and 2, and the result is 5.
      narrative.narrative_start_pages[i] = page_end_count;
      const std::int16_t frame_pages = frame_page_count;
      narrative.early_break = {};
      bool loaded = load_narrative_template(totlist->text_format[i]);
      // A last page of a paragraph's last lines alone: counted again with
      // the page before ending sooner, as it is then drawn.
      if (loaded) narrative.early_break = text_run_widow_break();
      if (loaded && narrative.early_break.page >= 0) {
        // Both counters go back to their values before the first run, so the second run replaces
        // its pages instead of adding to them.
        page_end_count = narrative.narrative_start_pages[i];
        frame_page_count = frame_pages;
        loaded = load_narrative_template(totlist->text_format[i]);
      }
      // Kept so that narratives_page breaks the pages exactly where they were counted.
      narrative.early_breaks[i] = narrative.early_break;
      narrative.early_break = {};
      // No page was ended, so the next narrative gets the same start page.
      if (loaded && page_end_count == narrative.narrative_start_pages[i]) {
        const narr_entry_t& entry = narr_entry[totlist->text_format[i]];
        empty.push_back("\"" + std::string(entry.name, strnlen(entry.name, sizeof entry.name)) + "\"");
      }
    }
    if (!empty.empty()) {
      std::string names;
      // Two names are joined as "A" and "B", three as "A", "B", and "C".
      for (std::size_t k = 0; k < empty.size(); ++k)
        names += (k == 0 ? "" : k + 1 == empty.size() ? (empty.size() > 2 ? ", and " : " and ") : ", ") + empty[k];
      show_while_counting(empty.size() == 1 ? "The narrative " + names +
                                                  " has nothing to print for this case and is left out of the "
                                                  "presentation."
                                            : "The narratives " + names +
                                                  " have nothing to print for this case and are left out of the "
                                                  "presentation.",
                          MSG_NOTE);
    }
    result = page_end_count;
  }
  counting_pass = counting;
  output_suppressed = suppressed;
  return result;
}

std::int16_t narratives_page(std::int16_t, std::int16_t page) {
  const int count = selected_count();
  if (count == 0) return 0;
  // Finds the last narrative starting at or before the page. With starts 0, 2 and 2, page 2 gives
  // index 2, passing over the empty narrative at index 1.
  int i = 0;
  while (i < count - 1 && narrative.narrative_start_pages[i + 1] <= page) ++i;
  page_end_count = 0;
  one_page_mode = 1;
  // Page within the chosen template: page 3 of a narrative starting at 2 becomes 1.
  narrative.wanted_page = static_cast<std::int16_t>(page - narrative.narrative_start_pages[i]);
  one_page_wanted = narrative.wanted_page;
  // The whole template is run again from its top, so output starts suppressed unless its first
  // page is the one wanted.
  output_suppressed = narrative.wanted_page != 0;
  narrative.disclosure_warning = counting_pass;
  narrative.early_break = narrative.early_breaks[i];
  load_narrative_template(totlist->text_format[i]);
  narrative.early_break = {};
  output_suppressed = 0;
  one_page_mode = 0;
  return 0;
}

void register_narrative_page() { register_page_producer(PAGE_ID_NARRATIVES, narratives_page, count_narrative_pages); }
