#pragma once
// The case: 22 fixed-layout records, one instance each, reached through one
// global pointer per record. Their file images are fixed byte for byte (see
// record_image.h); in memory they hold native pointers.
#include <algorithm>
#include <array>
#include <cstdint>

#include "case/case_codes.h"
#include "case/case_pointer.h"
#include "case/records_generated.h"

inline constexpr int MAX_OPTIONS = 9;  // option slots 0 to 8
inline constexpr int MAX_PLANS = 3;    // projected plans 0 to 2
inline constexpr int MAX_YEARS = 76;   // projection years 0 to 75
inline constexpr int MAX_LIVES = 10;
inline constexpr int NUM_NARRATIVES = 100;
inline constexpr int NUM_PROGRAMS = 4;
inline constexpr int PAGE_TABLE_ROWS = 58;

// A stored count of lives (agelist_record::num_lives) kept in what a case can
// hold, 0 to MAX_LIVES.
inline int lives_in_case(std::int16_t num_lives) { return std::clamp<int>(num_lives, 0, MAX_LIVES); }
// The lives a return multiple is measured over: as above, but at least one.
inline int measuring_lives(std::int16_t num_lives) { return std::clamp<int>(num_lives, 1, MAX_LIVES); }
// The lives an annuity is paid over, whose ages its screens and pages show:
// as above, but at most two.
inline int annuitant_lives(std::int16_t num_lives) { return std::clamp<int>(num_lives, 0, 2); }
// The same of a case's ages.
inline int lives_in_case(const agelist_record* ages) { return lives_in_case(ages->num_lives); }
inline int annuitant_lives(const agelist_record* ages) { return annuitant_lives(ages->num_lives); }

// Allocated on first use by alloc_case_lists; null before.
extern totlist_record* totlist;
extern new44list_record* new44list;
extern new45list_record* new45list;
extern narrlist_record* narrlist;
extern new53list_record* new53list;
extern new60list_record* new60list;
extern new62list_record* new62list;
extern new63list_record* new63list;
extern new64list_record* new64list;
extern new66list_record* new66list;
extern new67list_record* new67list;
extern new70list_record* new70list;
extern ibs70list_record* ibs70list;
extern new75list_record* new75list;
// Static records that live for the whole run; never null.
extern paylist_record* const paylist;
extern agelist_record* const agelist;
extern optlist_record* const optlist;
extern leadin_record* const leadin;
extern bldlist_record* const bldlist;
extern newlist_record* const newlist;
extern flexlist_record* const flexlist;
extern vlm42_icons_record* const vlm42_icons;

// The income tax deduction of the option in `slot`, in dollars: its principal
// times its deductible fraction, unrounded.
inline double deduction_in_dollars(int slot) { return new60list->principal[slot] * optlist->deduct_frac[slot]; }

// Allocates the records of the first group zero-filled through get_memory and
// sets their pointers (running out of memory ends the program there). Called
// once, when no case exists yet; a second call changes nothing.
void alloc_case_lists();
// True once alloc_case_lists has run.
bool case_lists_exist();
// Frees the installment payments and dates of an option slot (get_memory
// lists owned by the slot) and leaves their pointers null.
void free_installment_lists(int slot);
// Points totlist at the presentation page table and stores its row count. A
// loaded totlist carries a stale address, so this runs after every load and
// when a program is first selected.
void set_case_page_table();

// Field tables of the file images, one per record, in the records' order.
struct record_layout;
extern const record_layout totlist_layout, paylist_layout, agelist_layout, optlist_layout, leadin_layout,
    bldlist_layout, newlist_layout, flexlist_layout, new44list_layout, new45list_layout, narrlist_layout,
    new53list_layout, new60list_layout, new62list_layout, new63list_layout, new64list_layout, new66list_layout,
    new67list_layout, new70list_layout, ibs70list_layout, new75list_layout, vlm42_icons_layout;
extern const record_layout* const case_record_layouts[case_record_count];

// Index of each record in case_record_layouts and case_record_entries.
enum case_record_index {
  R_TOTLIST,
  R_PAYLIST,
  R_AGELIST,
  R_OPTLIST,
  R_LEADIN,
  R_BLDLIST,
  R_NEWLIST,
  R_FLEXLIST,
  R_NEW44,
  R_NEW45,
  R_NARRLIST,
  R_NEW53,
  R_NEW60,
  R_NEW62,
  R_NEW63,
  R_NEW64,
  R_NEW66,
  R_NEW67,
  R_NEW70,
  R_IBS70,
  R_NEW75,
  R_ICONS,
};

// Every record with its layout, in the records' order (the order of
// case_record_layouts). Records of the first group are null until
// alloc_case_lists has run.
struct case_record_entry {
  const record_layout* layout;
  void* record;
};
std::array<case_record_entry, case_record_count> case_record_entries();
