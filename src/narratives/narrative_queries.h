#pragma once
// The follow-up questions of narrative templates: the ".QUERY" lines that the
// interpreter passes over, read here into questions whose answers are kept
// in the case (answer texts, yes/no answers, list choices, states and blocks
// of lines) or in the narrative's own margins. The reading is independent of
// windows: it hands each question to a `followup_questions` (the follow-up
// window, or a recorder in tests).
//
// A line is ".QUERY " and a keyword: IF, ELSE, ENDIF and WINDOW steer the
// reading; any other is a command, optionally preceded by /helpN and /lenN,
// whose number n is written attached to it (STRING3). A level reads at most
// 50 command lines.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_records.h"
#include "narratives/narrative_template.h"

// What the reading builds. Each question answers 1 when the user ended the
// questions while a full page was shown (the reading then stops), else 0.
class followup_questions {
 public:
  virtual ~followup_questions() = default;
  virtual int margins(narr_entry_t& entry) = 0;
  virtual int integer(std::int16_t* value, const std::string& prompt, int minimum, int maximum, int help) = 0;
  virtual int text(char* answer, const std::string& prompt, int size, int help) = 0;
  virtual int yes_no(std::int16_t* answer, const std::string& prompt, int help) = 0;
  virtual int state(int n, const std::string& prompt, bool possessions, bool provinces, int rows, int help) = 0;
  virtual int list(std::int16_t* answer, const std::string& prompt, const std::vector<std::string>& items, int rows,
                   int help) = 0;
  virtual int block(int n, const std::string& prompt, int rows, bool asset, int help) = 0;
  // Ends the current page when it holds questions (WINDOW, and before a
  // condition on the answers, so that the answers of that page count).
  virtual int end_page() = 0;
  // A WARN line: its text is shown as a note.
  virtual void warn(const std::string& text) = 0;
};

// Result codes of a level.
enum query_code : int { QUERY_END = 0, QUERY_ENDIF = 1, QUERY_ELSE = 2, QUERY_STOP = 6 };

// Reads the whole template from its first line: its question lines and the
// top-level messages. QUERY_STOP when the user ended the questions.
int read_narrative_followups(template_text& file, narr_entry_t& entry, followup_questions& questions);

// ---- answer blocks: at most 10 lines of at most 57 characters each
inline constexpr int block_line_limit = 10;
inline constexpr int block_text_limit = 57;
int answer_block_lines(int n);
// Stores the text of row `row` (0-based) of answer block n, as the block
// editor does when the user leaves the row: a blank text deletes a filled
// row (later lines move up), a text replaces a filled row or, on the first
// empty row, becomes a new last line. Rows below the first empty one are not
// stored. Answers the line count afterwards.
int store_block_row(int n, int row, const char* text);
// An amount row of an asset block: a text that starts with a digit or '$'
// rewritten as dollars and cents ("$12,500.00"); any other text unchanged.
std::string asset_amount_text(const char* text);
// A date row of an asset block: blank becomes "-"; a text that starts with a
// digit is read as a date and written m/d/yyyy, a two-digit year taken in the
// 2000s unless that puts the date after today (then the 1900s); an invalid
// date becomes "-" with *invalid set. Other texts are kept.
std::string asset_date_text(const char* text, bool* invalid);
