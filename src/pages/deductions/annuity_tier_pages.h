#pragma once
// The tax tiers of a gift annuity written out: the "BREAKDOWN OF ANNUITY:"
// table of the taxation pages, the lines of the tax tier file, the XML
// elements of the gift file, the text rows of narratives, and the "Gift
// Administration Information" page that shows them. The tiers themselves are computed
// in calc/annuity_tiers.h.
#include <cstdint>

enum tax_tier_output : std::int16_t {
  TIERS_PAGE = 0,         // the page table "BREAKDOWN OF ANNUITY:"
  TIERS_FILE = 1,         // one comma-separated line per tier
  TIERS_XML = 2,          // "Taxes" with one "Tax" per tier
  TIERS_TEXT_HEADED = 3,  // formatter rows under a two-line heading
  TIERS_TEXT = 4,         // formatter rows alone
  TIERS_XML_FLEX = 5,     // one start year of a flexible annuity: "FGATaxes"
};

// Writes the tiers of the list of the last computation. `first_year` is the
// start year of a flexible annuity (its heading names its start date). The
// page table stays with `room_after` more (in the output's units), the
// notes under it, where they fit, else whole without them (the notes go on);
// one longer than the room parts its rows under its heads repeated, two or
// more on each page, or starts the next page. That needs where a further
// page's body begins (`next_body_top`); without it (negative) the table
// starts a page with room for itself and `room_after`.
void write_tax_tiers(int i, int first_year, bool gain_column, int kind, int column, int width, double room_after = 0,
                     double next_body_top = -1);
// Computes the tiers of option i (or one start year) from the figures given
// and writes them.
void print_annuity_tiers(int i, int first_year, int first_year_payments, double fraction, double annual,
                         double per_payment, double first_payment, double yearly_gain, double total_gain,
                         double charitable_factor, double exclusion, int all_gain, int kind, int column, int width,
                         double room_after = 0, double next_body_top = -1);
// The tax information of option i in the kind asked. Returns 1 while the
// output goes to a file, the kind for kinds 3 and 4, else the page
// counter's answer.
std::int16_t write_tax_tier_info(int i, std::int16_t page_id, int kind);
