/*
 * Holds the records of the open case as global pointers, some to static storage and the rest to
 * memory obtained on the first allocation call. The allocation comes first: the page table setter
 * and the installment cleanup follow those pointers without a check. Work belonging to other
 * modules is reached through a shared set of hooks, each tested before it is called. A table pairs
 * each record with its layout, so that code can walk them all alike.
 */
#include "case/case_records.h"

#include "case/case_hooks.h"
#include "shell/memory.h"

namespace {
paylist_record paylist_storage;
agelist_record agelist_storage;
optlist_record optlist_storage;
leadin_record leadin_storage;
bldlist_record bldlist_storage;
newlist_record newlist_storage;
flexlist_record flexlist_storage;
vlm42_icons_record vlm42_icons_storage;

// The companion records of the calculation engine are allocated with the
// first group but belong to the engine, which supplies their allocation.
template <class T>
T* allocate_record() {
  // No constructor runs here, so a record type must be usable as raw memory.
  return static_cast<T*>(get_memory(1, sizeof(T)));
}
}  // namespace

totlist_record* totlist = nullptr;
new44list_record* new44list = nullptr;
new45list_record* new45list = nullptr;
narrlist_record* narrlist = nullptr;
new53list_record* new53list = nullptr;
new60list_record* new60list = nullptr;
new62list_record* new62list = nullptr;
new63list_record* new63list = nullptr;
new64list_record* new64list = nullptr;
new66list_record* new66list = nullptr;
new67list_record* new67list = nullptr;
new70list_record* new70list = nullptr;
ibs70list_record* ibs70list = nullptr;
new75list_record* new75list = nullptr;

// The pointers are const but the records are not: these can be filled before any allocation, and
// are never reseated or freed.
paylist_record* const paylist = &paylist_storage;
agelist_record* const agelist = &agelist_storage;
optlist_record* const optlist = &optlist_storage;
leadin_record* const leadin = &leadin_storage;
bldlist_record* const bldlist = &bldlist_storage;
newlist_record* const newlist = &newlist_storage;
flexlist_record* const flexlist = &flexlist_storage;
vlm42_icons_record* const vlm42_icons = &vlm42_icons_storage;

// Built on first use, so hooks can be installed even during static initialization of another
// module.
CaseHooks& case_hooks() {
  static CaseHooks hooks;
  return hooks;
}

void alloc_case_lists() {
  // Later calls stop here, so a companion hook installed after the first call is not run.
  if (totlist != nullptr) return;
  totlist = allocate_record<totlist_record>();
  // At this point totlist is set, but on the first call new44list and those after it are still
  // null.
  if (case_hooks().alloc_companion_records) case_hooks().alloc_companion_records();
  new44list = allocate_record<new44list_record>();
  new45list = allocate_record<new45list_record>();
  narrlist = allocate_record<narrlist_record>();
  new53list = allocate_record<new53list_record>();
  new60list = allocate_record<new60list_record>();
  new62list = allocate_record<new62list_record>();
  new63list = allocate_record<new63list_record>();
  new64list = allocate_record<new64list_record>();
  new66list = allocate_record<new66list_record>();
  new67list = allocate_record<new67list_record>();
  new70list = allocate_record<new70list_record>();
  ibs70list = allocate_record<ibs70list_record>();
  new75list = allocate_record<new75list_record>();
}

bool case_lists_exist() { return totlist != nullptr; }

void free_installment_lists(int slot) {
  double* payments = ibs70list->installment_payments[slot];
  // This clears only the local copy, so the slot in the record is set to null separately;
  // otherwise it would keep a freed address.
  free_and_null(&payments);
  ibs70list->installment_payments[slot] = nullptr;
  char** dates = ibs70list->installment_dates[slot];
  free_string_list(&dates);
  ibs70list->installment_dates[slot] = nullptr;
}

void set_case_page_table() {
  totlist->chart_table = case_hooks().page_table ? case_hooks().page_table() : nullptr;
  // The count is the same with or without a table, so test chart_table for its presence.
  totlist->ncharts = PAGE_TABLE_ROWS;
}

// The pointers are copied at the time of the call: an array taken before alloc_case_lists keeps
// nulls for the allocated records.
std::array<case_record_entry, case_record_count> case_record_entries() {
  return {{{&totlist_layout, totlist},        {&paylist_layout, paylist},     {&agelist_layout, agelist},
           {&optlist_layout, optlist},        {&leadin_layout, leadin},       {&bldlist_layout, bldlist},
           {&newlist_layout, newlist},        {&flexlist_layout, flexlist},   {&new44list_layout, new44list},
           {&new45list_layout, new45list},    {&narrlist_layout, narrlist},   {&new53list_layout, new53list},
           {&new60list_layout, new60list},    {&new62list_layout, new62list}, {&new63list_layout, new63list},
           {&new64list_layout, new64list},    {&new66list_layout, new66list}, {&new67list_layout, new67list},
           {&new70list_layout, new70list},    {&ibs70list_layout, ibs70list}, {&new75list_layout, new75list},
           {&vlm42_icons_layout, vlm42_icons}}};
}
