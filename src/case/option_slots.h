#pragma once
// Insertion, copy and removal of gift options from the case: the per-option inputs are kept in
// parallel arrays over the nine option slots of many records (and over the
// three projected plans for the first three slots), so a removal moves every
// one of them down together.

// Removes the option in `slot`: frees its installment lists, moves every
// later option down one slot and drops optlist->num_options by one; when
// different principal amounts are compared, the compared amounts follow, and
// the case principal is taken again from the first amount. A slot outside
// the options in use changes nothing.
void delete_gift_option(int slot);

// Every per-option element of slot `from` onto slot `to` (the projection
// inputs only between the first three slots). The installment lists change
// owner: `from` is left without them, and lists `to` held are freed first.
void copy_gift_option(int to, int from);

// Opens an empty slot at `slot` (0 to num_options) by moving it and every
// later option up one slot, and counts it in optlist->num_options; with
// different principal amounts compared, a slot opened among them counts one
// more amount. The new slot still holds the moved option's inputs until it
// is made a new option. 0 when `max_options` are already in use.
int open_option_slot(int slot, int max_options);

// Every per-plan element of lead-trust plan `from` onto plan `to` (0 to 2).
void copy_lead_option(int to, int from);
