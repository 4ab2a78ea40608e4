#include "narratives/state_table.h"

#include <cstring>

#include "narratives/narrative_interpreter.h"
#include "shell/texts.h"

namespace {
const state_row rows[] = {
    {"AK", "Alaska", STATE_OR_DC},
    {"AL", "Alabama", STATE_OR_DC},
    {"AR", "Arkansas", STATE_OR_DC},
    {"AZ", "Arizona", STATE_OR_DC},
    {"CA", "California", STATE_OR_DC},
    {"CO", "Colorado", STATE_OR_DC},
    {"CT", "Connecticut", STATE_OR_DC},
    {"DC", "District of Columbia", STATE_OR_DC},
    {"DE", "Delaware", STATE_OR_DC},
    {"FL", "Florida", STATE_OR_DC},
    {"GA", "Georgia", STATE_OR_DC},
    {"HI", "Hawaii", STATE_OR_DC},
    {"IA", "Iowa", STATE_OR_DC},
    {"ID", "Idaho", STATE_OR_DC},
    {"IL", "Illinois", STATE_OR_DC},
    {"IN", "Indiana", STATE_OR_DC},
    {"KS", "Kansas", STATE_OR_DC},
    {"KY", "Kentucky", STATE_OR_DC},
    {"LA", "Louisiana", STATE_OR_DC},
    {"MA", "Massachusetts", STATE_OR_DC},
    {"MD", "Maryland", STATE_OR_DC},
    {"ME", "Maine", STATE_OR_DC},
    {"MI", "Michigan", STATE_OR_DC},
    {"MN", "Minnesota", STATE_OR_DC},
    {"MO", "Missouri", STATE_OR_DC},
    {"MS", "Mississippi", STATE_OR_DC},
    {"MT", "Montana", STATE_OR_DC},
    {"NC", "North Carolina", STATE_OR_DC},
    {"ND", "North Dakota", STATE_OR_DC},
    {"NE", "Nebraska", STATE_OR_DC},
    {"NH", "New Hampshire", STATE_OR_DC},
    {"NJ", "New Jersey", STATE_OR_DC},
    {"NM", "New Mexico", STATE_OR_DC},
    {"NV", "Nevada", STATE_OR_DC},
    {"NY", "New York", STATE_OR_DC},
    {"OH", "Ohio", STATE_OR_DC},
    {"OK", "Oklahoma", STATE_OR_DC},
    {"OR", "Oregon", STATE_OR_DC},
    {"PA", "Pennsylvania", STATE_OR_DC},
    {"RI", "Rhode Island", STATE_OR_DC},
    {"SC", "South Carolina", STATE_OR_DC},
    {"SD", "South Dakota", STATE_OR_DC},
    {"TN", "Tennessee", STATE_OR_DC},
    {"TX", "Texas", STATE_OR_DC},
    {"UT", "Utah", STATE_OR_DC},
    {"VA", "Virginia", STATE_OR_DC},
    {"VT", "Vermont", STATE_OR_DC},
    {"WA", "Washington", STATE_OR_DC},
    {"WI", "Wisconsin", STATE_OR_DC},
    {"WV", "West Virginia", STATE_OR_DC},
    {"WY", "Wyoming", STATE_OR_DC},
    {"AB", "Alberta", CANADIAN_PROVINCE},
    {"BC", "British Columbia", CANADIAN_PROVINCE},
    {"MB", "Manitoba", CANADIAN_PROVINCE},
    {"NB", "New Brunswick", CANADIAN_PROVINCE},
    {"NL", "Newfoundland and Labrador", CANADIAN_PROVINCE},
    {"NS", "Nova Scotia", CANADIAN_PROVINCE},
    {"NT", "Northwest Territories", CANADIAN_PROVINCE},
    {"NU", "Nunavut", CANADIAN_PROVINCE},
    {"ON", "Ontario", CANADIAN_PROVINCE},
    {"PE", "Prince Edward Island", CANADIAN_PROVINCE},
    {"QC", "Quebec", CANADIAN_PROVINCE},
    {"SK", "Saskatchewan", CANADIAN_PROVINCE},
    {"YT", "Yukon", CANADIAN_PROVINCE},
    {"AS", "American Somoa", US_POSSESSION},
    {"FM", "Federated States of Micronesia", US_POSSESSION},
    {"GU", "Guam", US_POSSESSION},
    {"MH", "Marshall Islands", US_POSSESSION},
    {"MP", "Northern Mariana Islands", US_POSSESSION},
    {"PW", "Palua", US_POSSESSION},
    {"PR", "Puerto Rico", US_POSSESSION},
    {"VI", "Virgin Islands", US_POSSESSION},
};
}  // namespace

std::span<const state_row> state_table() { return rows; }

void state_name(const char* stored, const char* suffix, bool abbreviation) {
  if (narrative.skip_output || stored == nullptr) return;
  for (const state_row& row : rows) {
    if (std::strcmp(row.abbreviation, stored) != 0) continue;
    std::string piece = abbreviation ? row.abbreviation : row.name;
    piece += suffix ? suffix : "";
    narrative_write(piece.c_str());
    return;
  }
}

std::int16_t state_in_text(const char* stored, const char* text) {
  if (stored == nullptr || text == nullptr) return 0;
  const char* state = skip_white(stored);
  if (*state == '\0') return 0;
  return find_text(text, state, 1) >= 0 ? 1 : 0;
}

std::vector<std::string> state_choice_items(bool possessions, bool provinces) {
  std::vector<std::string> items;
  // The table's order: a choice list never sorts.
  for (const state_row& row : rows) {
    if ((row.kind == US_POSSESSION && !possessions) || (row.kind == CANADIAN_PROVINCE && !provinces)) continue;
    items.push_back(std::string(row.abbreviation) + " - " + row.name);
  }
  return items;
}
