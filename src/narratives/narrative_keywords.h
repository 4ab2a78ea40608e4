#pragma once
// The substitution keywords of narrative templates: dot words that write a
// value of the case, of the current gift option or of the organization,
// followed directly by the rest of their line; the block words that write
// answer blocks, disclaimers, headings and tables; and the two margin words.
//
// The words are tried in one fixed order, each compared over its own length
// ignoring case, the first match winning. Families of words about one kind
// of gift option (deferred annuities, partial first payments, flexible
// annuities, flip unitrusts) are tried only where the option is of that
// kind; elsewhere the line reads on down the list or goes to the formatter
// as written.
#include <functional>
#include <string>
#include <vector>

#include "narratives/narrative_interpreter.h"

// Tables that page composition writes into a narrative (it is built above
// this layer and fills these at start-up). An empty slot writes nothing.
struct narrative_table_hooks {
  // The installment schedule of a bargain sale by the keyword's variant;
  // answers 1 when it wrote one.
  std::function<int(const char* keyword, int slot)> installment_schedule;
  // The gift annuity tax tier table, kind 3 with headings, 4 without.
  std::function<void(int slot, int kind)> tax_tiers;
  // One row per possible start year of a flexible gift annuity.
  std::function<void(int slot)> flex_start_rows;
};
narrative_table_hooks& narrative_tables();

// Tries the keywords on a dot line whose word matched no directive: `text`
// is the line after its dot, `modifier` the '2' or '0' written right after
// the dot (or 0), already stepped over in `text`. True when a keyword took
// the line (it has then written what it writes, nothing while lines are
// skipped); false when the line goes to the formatter as written.
bool run_narrative_keyword(const char* text, char modifier, const narrative_args& args);

// Every keyword in the order tried (the tests check templates against it).
std::vector<std::string> narrative_keyword_names();
