#include "interchange/case_splitting.h"

#include <algorithm>
#include <cstdio>

#include "case/case_records.h"
#include "interchange/web_case_xml.h"
#include "interchange/web_gift_elements.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t lead_trust_program = 3;
constexpr std::int16_t life_income_program = 2;
constexpr std::int16_t several_property_types = 5;
constexpr int gifts_per_web_case = 3;

// Suffixes and part texts of a split case, one row per kind of split, one
// entry per web case in the order written.
struct split_kind {
  std::size_t cut_length;
  const char* suffixes[6];
  const char* parts[6];
};
constexpr split_kind two_sets = {91,
                                 {" (1 of 2)", " (2 of 2)"},
                                 {"part 1 of 2 sets of gift options.", "part 2 of 2 sets of gift options."}};
constexpr split_kind three_sets = {91,
                                   {" (1 of 3)", " (2 of 3)", " (3 of 3)"},
                                   {"part 1 of 3 sets of gift options.", "part 2 of 3 sets of gift options.",
                                    "part 3 of 3 sets of gift options."}};
constexpr split_kind cash_one_set = {90, {" (LTG+cash)", " (STG)"}, {"the LTG+cash part.", "the STG part."}};
constexpr split_kind no_cash_one_set = {94, {" (LTG)", " (STG)"}, {"the LTG part.", "the STG part."}};
constexpr split_kind cash_two_sets = {
    78,
    {" (LTG+cash for 1 of 2)", " (STG for 1 of 2)", "[LTG+cash for 2 of 2]", "(STG for 2 of 2)"},
    {"the LTG+cash part for 1 of 2 sets of gift options.", "the STG part for 1 of 2 sets of gift options.",
     "the LTG+cash part for 2 of 2 sets of gift options.", "the STG part for 2 of 2 sets of gift options."}};
constexpr split_kind no_cash_two_sets = {
    83,
    {" (LTG for 1 of 2)", " (STG for 1 of 2)", "[LTG for 2 of 2]", "(STG for 2 of 2)"},
    {"the LTG part for 1 of 2 sets of gift options.", "the STG part for 1 of 2 sets of gift options.",
     "the LTG part for 2 of 2 sets of gift options.", "the STG part for 2 of 2 sets of gift options."}};
constexpr split_kind cash_three_sets = {
    78,
    {" (LTG+Cash for 1 of 3)", " (STG for 1 of 3)", " (LTG+cash for 2 of 3)", " (STG for 2 of 3)",
     " (LTG+cash for 3 of 3)", " (STG for 3 of 3)"},
    {"the LTG+cash part for 1 of 3 sets of gift options.", "the STG part for 1 of 3 sets of gift options.",
     "the LTG+cash part for 2 of 3 sets of gift options.", "the STG part for 2 of 3 sets of gift options.",
     "the LTG+cash part for 3 of 3 sets of gift options.", "the STG part for 3 of 3 sets of gift options."}};
constexpr split_kind no_cash_three_sets = {
    83,
    {" (LTG for 1 of 3)", " (STG for 1 of 3)", " (LTG for 2 of 3)", " (STG for 2 of 3)", " (LTG for 3 of 3)",
     " (STG for 3 of 3)"},
    {"the LTG part for 1 of 3 sets of gift options.", "the STG part for 1 of 3 sets of gift options.",
     "the LTG part for 2 of 3 sets of gift options.", "the STG part for 2 of 3 sets of gift options.",
     "the LTG part for 3 of 3 sets of gift options.", "the STG part for 3 of 3 sets of gift options."}};

bool several_types() {
  return totlist->prog_num != lead_trust_program && new62list->property_type[0] == several_property_types;
}
bool mixed_gain_property() { return several_types() && new63list->ltg_value > 0 && new63list->stg_value > 0; }
}  // namespace

std::vector<web_case_part> web_case_parts() {
  // The counted options and where the second and third sets start: a set
  // starts at the slot after the third (sixth) counted option.
  int counted = 0;
  std::int16_t starts[3] = {0, -1, -1};
  const int slots = std::min<int>(optlist->num_options, MAX_OPTIONS);
  for (int j = 0; j < slots; ++j) {
    if (counted == gifts_per_web_case && starts[1] < 0) starts[1] = static_cast<std::int16_t>(j);
    if (counted == 2 * gifts_per_web_case && starts[2] < 0) starts[2] = static_cast<std::int16_t>(j);
    if (totlist->prog_num == lead_trust_program || check_option_convertible(j, 0, 0)) ++counted;
  }
  if (totlist->prog_num == lead_trust_program) counted = leadin->num_options;
  const int sets = counted <= gifts_per_web_case ? 1 : counted <= 2 * gifts_per_web_case ? 2 : 3;
  const bool mixed = mixed_gain_property();
  const bool cash = mixed && new63list->cash_amount > 0;

  std::vector<web_case_part> parts;
  if (sets == 1 && !mixed) {
    parts.push_back({});
    return parts;
  }
  const split_kind* kind = nullptr;
  if (!mixed)
    kind = sets == 2 ? &two_sets : &three_sets;
  else if (sets == 1)
    kind = cash ? &cash_one_set : &no_cash_one_set;
  else if (sets == 2)
    kind = cash ? &cash_two_sets : &no_cash_two_sets;
  else
    kind = cash ? &cash_three_sets : &no_cash_three_sets;
  const int web_cases = mixed ? 2 * sets : sets;
  for (int k = 0; k < web_cases; ++k) {
    web_case_part part;
    part.first_slot = starts[mixed ? k / 2 : k];
    part.short_term_part = mixed && k % 2 == 1 ? 1 : 0;
    part.suffix = kind->suffixes[k];
    part.cut_length = kind->cut_length;
    part.note =
        "The VLM desktop file was converted in " + std::to_string(web_cases) + " parts, this case is " + kind->parts[k];
    parts.push_back(std::move(part));
  }
  return parts;
}

void convert_case_file(const std::string& case_name, const std::string& subfolder) {
  if (totlist->prog_num == life_income_program && bldlist->complex_bldup) {
    report_message(std::string("Unable to convert: build-up gift is not implemented in ") + web_edition_name, MSG_NOTE);
    ++conversion_counts.build_up;
    return;
  }
  if (several_types() && !(new63list->ltg_value > 0 || new63list->stg_value > 0 || new63list->cash_amount > 0)) {
    report_message("Unable to convert: multiple property type undefined", MSG_NOTE);
    ++conversion_counts.property_undefined;
    return;
  }
  std::int16_t optimized_sale = 0;
  for (int j = 0; j < std::min<int>(optlist->num_options, MAX_OPTIONS); ++j)
    if (optlist->optchar[j] == 'b' && new60list->target_solve[j]) optimized_sale = 1;
  for (const web_case_part& part : web_case_parts()) {
    std::string name = case_name;
    if (!part.suffix.empty() && name.size() > part.cut_length) name.resize(part.cut_length);
    name += part.suffix;
    write_case_xml(name, subfolder, part.first_slot, part.short_term_part, optimized_sale, part.note);
  }
  ++conversion_counts.files_converted;
}
