/*
 * Owns the global result tables and manages the memory behind them. Yearly arrays are made
 * according to which accounts and projections a case asks for, and option-year arrays are made in
 * full for each plan. The tables hold bare pointers, so clearing forgets arrays while freeing
 * releases them, and the choice between the two decides ownership. A nested output is bracketed by
 * a push, which parks the outer pointers on two parallel stacks, and a pop, which puts them back.
 */
#include "calc/result_records.h"

#include <algorithm>
#include <cstring>

#include "shell/memory.h"

yearly_table yearly_results = {};
option_year_table option_year_arrays = {};
double estate_plan_results[ESTATE_PLAN_DOUBLES] = {};
disc_rate_compare_record* disc_rate_compare = nullptr;
option_work_record* option_work = nullptr;

void alloc_result_records() {
  if (disc_rate_compare == nullptr)
    disc_rate_compare = static_cast<disc_rate_compare_record*>(get_memory(1, sizeof(disc_rate_compare_record)));
  if (option_work == nullptr) option_work = static_cast<option_work_record*>(get_memory(1, sizeof(option_work_record)));
}

namespace {

// The condition under which a slot gets an array; alloc_projection_arrays tests it against its
// three choice arguments.
enum slot_group { ALWAYS, PROJECTION, INCOME_ACCOUNT, TAX_ACCOUNT, PROJECTION_WITHOUT_INCOME };

// The numbers are positions in yearly_slot, so inserting or moving an enumerator there means
// changing the cases here. A slot not listed falls to the tax account group.
slot_group group_of(int slot) {
  switch (slot) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
    case 20:
    case 44:
    case 45: return ALWAYS;
    case 7:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
    case 29:
    case 32:
    case 33:
    case 34:
    case 41: return PROJECTION;
    // Slot 22 is made for either choice, so a projection has it even without an income account.
    case 22: return PROJECTION_WITHOUT_INCOME;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 30:
    case 31: return INCOME_ACCOUNT;
    default: return TAX_ACCOUNT;  // 35 to 40, 42, 43
  }
}

}  // namespace

// A span of 20 years gives 21 elements, and a negative one gives 1. Rows beyond MAX_PLANS are not
// made, yet n is returned as passed.
std::int16_t alloc_projection_arrays(yearly_table& table, std::int16_t n, std::int16_t years,
                                     std::int16_t income_account, std::int16_t tax_account, std::int16_t projection) {
  // A last year before the first (a damaged case) still gets the gift
  // year's element, which the projection writes.
  const auto elements = static_cast<std::size_t>(std::max<int>(years, 0) + 1);
  for (int row = 0; row < n && row < MAX_PLANS; ++row) {
    for (int slot = 0; slot < YEARLY_SLOTS; ++slot) {
      bool wanted = false;
      switch (group_of(slot)) {
        case ALWAYS: wanted = true; break;
        case PROJECTION: wanted = projection != 0; break;
        case PROJECTION_WITHOUT_INCOME: wanted = income_account != 0 || projection != 0; break;
        case INCOME_ACCOUNT: wanted = income_account != 0; break;
        case TAX_ACCOUNT: wanted = tax_account != 0; break;
      }
      // A skipped slot keeps its old pointer, so the table should be cleared or freed beforehand
      // if null is to mean not made.
      if (!wanted) continue;
      // Slots from yr_year on hold 16-bit words, and their readers use yearly_words instead of
      // yearly_doubles.
      const std::size_t size = slot >= yr_year ? sizeof(std::int16_t) : sizeof(double);
      table[row][slot] = get_memory(elements, size);
    }
  }
  return n;
}

// Forgets the pointers without freeing, for a table whose arrays now belong to someone else, as
// after a push.
void clear_projection_arrays(yearly_table& table) {
  for (auto& row : table)
    for (auto& slot : row) slot = nullptr;
}

void free_projection_arrays(yearly_table& table) {
  for (auto& row : table)
    for (auto& slot : row) free_and_null(&slot);
}

// Because it frees first, the table must hold live or null pointers on entry. All rows are
// released, but only the first n are made again.
void alloc_option_year_arrays(option_year_table& table, std::int16_t count, std::int16_t n) {
  free_option_year_arrays(table);
  for (int row = 0; row < n && row < MAX_PLANS; ++row)
    for (auto& slot : table[row]) slot = static_cast<double*>(get_memory(count, sizeof(double)));
}

void clear_option_year_arrays(option_year_table& table) {
  for (auto& row : table)
    for (auto& slot : row) slot = nullptr;
}

void free_option_year_arrays(option_year_table& table) {
  for (auto& row : table)
    for (auto& slot : row) free_and_null(&slot);
}

// Reads from the global option_work. The entry in pif_text is copied as a pointer, so both records
// share the text, while the name is copied by its characters. Entries of options not in use are
// left as they were in the target.
void copy_case_options(option_work_record* target) {
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    std::memcpy(target->opt_name[i], option_work->opt_name[i], sizeof target->opt_name[i]);
    target->pif_text[i] = option_work->pif_text[i];
    target->opt_word[i] = option_work->opt_word[i];
    target->opt_value[i] = option_work->opt_value[i];
    for (int life = 0; life < agelist->num_lives && life < 2; ++life)
      target->first_payment_ages[i][life] = option_work->first_payment_ages[i][life];
  }
}

namespace {

// The plain allocator: a node is small and a failure here ends the program
// through get_memory's own path like any other.
struct yearly_node {
  yearly_node* next;
  // Holds a copy of the pointers, not of the figures; the arrays themselves stay where they were
  // allocated.
  yearly_table saved;
};
struct option_year_node {
  option_year_node* next;
  option_year_table saved;
};
// The two stacks grow and shrink together, so testing one for empty is enough.
yearly_node* yearly_stack = nullptr;
option_year_node* option_year_stack = nullptr;
int stack_depth = 0;

}  // namespace

// Each call needs a matching pop_result_arrays, and calls may nest. Until then the saved nodes
// hold the outer output's pointers.
void push_result_arrays() {
  auto* first = new yearly_node{yearly_stack, {}};
  std::memcpy(first->saved, yearly_results, sizeof yearly_results);
  auto* second = new option_year_node{option_year_stack, {}};
  std::memcpy(second->saved, option_year_arrays, sizeof option_year_arrays);
  yearly_stack = first;
  option_year_stack = second;
  ++stack_depth;
  // The nested output starts from empty tables: the allocator of
  // option_year_arrays frees what the table points to, and the clean-up of
  // the nested output frees every array left in yearly_results, including
  // slots its own allocation did not overwrite. Either would free the saved
  // arrays of the outer output.
  clear_option_year_arrays(option_year_arrays);
  clear_projection_arrays(yearly_results);
}

// Overwrites the current pointers without freeing them, so the nested output must have released
// its arrays first. On an empty stack it does nothing.
void pop_result_arrays() {
  if (yearly_stack == nullptr) return;
  std::memcpy(yearly_results, yearly_stack->saved, sizeof yearly_results);
  std::memcpy(option_year_arrays, option_year_stack->saved, sizeof option_year_arrays);
  // The heads are remembered so that the stacks can move on before the nodes are deleted. Deleting
  // a node does not free the arrays, which the restored tables point to again.
  yearly_node* first = yearly_stack;
  option_year_node* second = option_year_stack;
  yearly_stack = first->next;
  option_year_stack = second->next;
  delete first;
  delete second;
  --stack_depth;
}

int result_stack_depth() { return stack_depth; }
