#pragma once
// Removal of a gift option from the case: the per-option inputs are kept in
// parallel arrays over the nine option slots of many records (and over the
// three projected plans for the first three slots), so a removal moves every
// one of them down together.

// Removes the option in `slot`: frees its installment lists, moves every
// later option down one slot and drops optlist->num_options by one; when
// different principal amounts are compared, the compared amounts follow, and
// the case principal is taken again from the first amount. A slot outside
// the options in use changes nothing.
void delete_gift_option(int slot);
