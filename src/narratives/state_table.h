#pragma once
// The states, possessions and Canadian provinces and territories that
// narratives name and that follow-up questions offer. Stored answers hold
// the two-letter abbreviation; names come from this table.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum state_kind : std::int16_t { STATE_OR_DC = 0, US_POSSESSION = 1, CANADIAN_PROVINCE = 2 };

struct state_row {
  const char* abbreviation;
  const char* name;
  state_kind kind;
};

// The 72 rows in the order of every choice list: states and the District
// of Columbia, provinces and territories, possessions. Two names keep the
// spelling users have always seen ("American Somoa", "Palua").
std::span<const state_row> state_table();

// Writes the name (or with `abbreviation` the abbreviation) of the row whose
// abbreviation equals the stored text exactly, followed by the suffix, as one
// piece; nothing when no row matches or while lines are skipped.
void state_name(const char* stored, const char* suffix, bool abbreviation);
// 1 when the stored abbreviation, after leading white space, is not empty and
// occurs in the text ignoring case. An empty answer matches no list (so an
// empty donor state is not New York).
std::int16_t state_in_text(const char* stored, const char* text);
// The item texts "AB - Name" of a choice list: the states, then the
// possessions and the provinces when asked for.
std::vector<std::string> state_choice_items(bool possessions, bool provinces);
