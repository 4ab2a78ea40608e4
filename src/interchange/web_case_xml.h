#pragma once
// One case of the web edition's import file (".inpx"): the "case" element
// with its presentations, discount rate, lives and term, gifts, narrative
// answers, personalization and tax rates; and the state the folder
// converter shares with it: the case notes of the web case being written,
// the conversion counts and the conversion log.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/web_gift_elements.h"

// How the log, the case notes and the summary name the web edition.
inline constexpr const char* web_edition_name = "the web edition";

// Writes the loaded case as one "case" element to output_file at the current
// depth. case_name is the web case's name (with its part suffix); subfolder
// the desktop file's folder relative to the converted folder ("" at the top;
// "/" or "\\" between folders, written with backslashes); first_slot the
// first option slot (lead plan) of the part; short_term_part 1 for the
// short-term-gain part of a split case; optimized_sale 1 when a bargain sale
// option of the case is optimized; case_note the part's note ("" for none).
// Resets the case notes first and frees them last; adds 1 to
// cases_converted. What the web edition cannot take goes to the log (through
// conversion_log_sink), to the case notes and to the counts.
void write_case_xml(const std::string& case_name, const std::string& subfolder, std::int16_t first_slot,
                    std::int16_t short_term_part, std::int16_t optimized_sale, const std::string& case_note);

// True when the case in memory gives its lives' birth dates, which the web
// case then holds: such a file is created readable by its owner alone.
bool case_holds_birth_dates();

// Writes the loaded case alone as a "cases" document at path (through
// write_interchange_file: nothing is left behind when it fails; a file with
// birth dates is its owner's alone). 1 when saved.
int write_case_xml_file(const std::string& path, const std::string& case_name);

// Case notes of the web case being written: at most 998 lines, then the line
// "Maximum length of case notes field exceeded.", then nothing.
inline constexpr int case_notes_limit = 1000;
// Empties the notes and adds the conversion line.
void reset_case_notes();
void add_case_note(std::string_view text);
void free_case_notes();
const std::vector<std::string>& case_notes();

// The conversion counts, one per statistics line of the conversion log.
// Counts of a whole folder tree: 32 bits, since a tree may hold more than
// 32,767 case files.
struct web_conversion_counts {
  std::int32_t files_found = 0;
  std::int32_t unable_to_open = 0;
  std::int32_t files_converted = 0;
  std::int32_t cases_converted = 0;
  std::int32_t build_up = 0;
  std::int32_t property_undefined = 0;
  std::int32_t ltg_stg_cash = 0;
  std::int32_t ltg_stg = 0;
  std::int32_t ltg_cash = 0;
  std::int32_t stg_cash = 0;
  std::int32_t outright = 0;
  std::int32_t installment_sale = 0;
  std::int32_t crat_weekly = 0;
  std::int32_t clat_weekly = 0;
  std::int32_t annuity_other_timing = 0;
  std::int32_t cpga_as_dga = 0;
  std::int32_t cpga_commuted = 0;
  std::int32_t rle_ga = 0;
  std::int32_t rle_dga = 0;
  std::int32_t wealth_replacement = 0;
  std::int32_t estate_married = 0;
  std::int32_t estate_survivor = 0;
  std::int32_t estate_single = 0;
  std::int32_t gift_tax_life_income = 0;
  std::int32_t testamentary_life_income = 0;
  std::int32_t testamentary_ird = 0;
  std::int32_t sell_part_give_part = 0;
  std::int32_t present_values = 0;
  std::int32_t vary_tax_rates = 0;
  std::int32_t unimplemented_presentations = 0;
  std::int32_t lead_nongrantor = 0;
  std::int32_t lead_grantor = 0;
  std::int32_t lead_super_grantor = 0;
  std::int32_t lead_testamentary = 0;
};
extern web_conversion_counts conversion_counts;

// Where the writer sends the lines that go to the conversion log only (no
// case note): the folder converter sets it to its log writer for the length
// of a conversion; unset, such lines are dropped. The flags are those of
// report_message (MSG_NOTE, MSG_WARNING, ...).
extern std::function<void(std::string_view text, unsigned flags)> conversion_log_sink;
// Hands text to conversion_log_sink when it is set.
void log_conversion_line(std::string_view text, unsigned flags);
