#include "case/case_snapshot.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "case/record_image.h"
#include "shell/memory.h"

namespace {

// Saved copies in the order of case_record_entries; null when no snapshot.
std::array<void*, case_record_count> saved{};
// The copies of the inputs a presentation was last counted for; swapped into
// `saved` while they are taken, compared or freed.
std::array<void*, case_record_count> presentation{};
std::string difference;
// The snapshot of the case set aside (set_case_snapshot_aside).
std::array<void*, case_record_count> aside{};

// Runs the operation on the presentation's copies in place of the saved case's.
template <class Operation>
auto on_presentation_copies(Operation&& operation) {
  std::swap(saved, presentation);
  struct Back {
    ~Back() { std::swap(saved, presentation); }
  } back;
  return operation();
}

template <class T>
T* saved_as(int r) {
  return static_cast<T*>(saved[static_cast<std::size_t>(r)]);
}

// The comparison texts are kept only as the last difference, for diagnostics.
void discard_change_text(std::string text) { difference = std::move(text); }

int report_field_differs(const std::string& name) {
  discard_change_text("original and current value of " + name + " are different.");
  return 0;
}

int check_list_present(const void* original, const void* current, const std::string& name) {
  if (current == nullptr) {
    discard_change_text("current value of " + name + " is empty.");
    return 0;
  }
  if (original == nullptr) {
    discard_change_text("original value of " + name + " is empty.");
    return 0;
  }
  return 1;
}

int compare_field(const void* original, const void* current, std::size_t bytes, const std::string& name) {
  if (!check_list_present(original, current, name)) return 0;
  return std::memcmp(original, current, bytes) == 0 ? 1 : report_field_differs(name);
}

// A text counts up to its terminator; the bytes after it do not.
int compare_text(const char* original, const char* current, std::size_t size, const std::string& name) {
  std::size_t length = strnlen(current, size);
  return compare_field(original, current, length < size ? length + 1 : size, name);
}

std::size_t memory_element_size(field_kind kind) {
  switch (kind) {
    case field_kind::i16: return 2;
    case field_kind::f64: return 8;
    case field_kind::chars:
    case field_kind::bytes: return 1;
    case field_kind::pointer: return sizeof(case_pointer<const void>);
    case field_kind::sale_flags: return sizeof(sale_flags);
  }
  return 0;
}

bool named(std::initializer_list<const char*> names, const char* name) {
  for (const char* n : names)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

enum class text_mode { raw, texts };

// Every field of a record but the ones named; pointer slots never count.
int compare_record(int r, const void* original, const void* current, std::initializer_list<const char*> skipped,
                   text_mode mode) {
  const record_layout& layout = *case_record_layouts[r];
  if (!check_list_present(original, current, layout.name)) return 0;
  const auto* from = static_cast<const unsigned char*>(original);
  const auto* to = static_cast<const unsigned char*>(current);
  for (std::size_t f = 0; f < layout.field_count; ++f) {
    const field_layout& field = layout.fields[f];
    if (field.kind == field_kind::pointer || named(skipped, field.name)) continue;
    std::string name = std::string(layout.name) + "->" + field.name;
    const unsigned char* a = from + field.memory_offset;
    const unsigned char* b = to + field.memory_offset;
    if (field.kind == field_kind::sale_flags) {
      for (std::uint32_t i = 0; i < field.count; ++i) {
        const auto* x = reinterpret_cast<const sale_flags*>(a) + i;
        const auto* y = reinterpret_cast<const sale_flags*>(b) + i;
        if (x->word != y->word || std::memcmp(&x->cost, &y->cost, sizeof x->cost) != 0)
          return report_field_differs(name);
      }
      continue;
    }
    if (field.kind == field_kind::chars && mode == text_mode::texts) {
      if (!compare_text(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), field.count, name))
        return 0;
      continue;
    }
    if (!compare_field(a, b, field.count * memory_element_size(field.kind), name)) return 0;
  }
  return 1;
}

// The sale choices and amount of one year of a plan.
int compare_sale(const sale_flags& a, const sale_flags& b, const std::string& name) {
  constexpr std::int16_t bits = SALE_SELL | SALE_CH_SELL;
  if ((a.word & bits) != (b.word & bits) || std::memcmp(&a.cost, &b.cost, sizeof a.cost) != 0)
    return report_field_differs(name);
  return 1;
}

int last_year_index(int first, int last) {
  int years = last - first;
  return years < MAX_YEARS - 1 ? years : MAX_YEARS - 1;
}

bool installment_slot(int slot) {
  return slot < optlist->num_options && optlist->optchar[slot] == 'b' && new70list->num_installments[slot] > 1;
}

char** copy_text_list(char** list) {
  std::size_t count = 0;
  while (list[count] != nullptr) ++count;
  auto** out = static_cast<char**>(get_memory(count + 1, sizeof(char*)));
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = std::strlen(list[i]);
    out[i] = static_cast<char*>(get_memory(1, length + 1));
    std::memcpy(out[i], list[i], length);
  }
  return out;
}

int compare_text_lists(char** a, char** b, const std::string& name) {
  if (a == nullptr && b == nullptr) return 1;
  if (!check_list_present(a, b, name)) return 0;
  for (std::size_t i = 0;; ++i) {
    if (a[i] == nullptr || b[i] == nullptr) return a[i] == b[i] ? 1 : report_field_differs(name);
    if (std::strcmp(a[i], b[i]) != 0) return report_field_differs(name);
  }
}

std::string indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

}  // namespace

int alloc_case_snapshot() {
  const auto entries = case_record_entries();
  for (std::size_t r = 0; r < entries.size(); ++r) {
    std::size_t size = entries[r].layout->memory_size;
    saved[r] = get_memory(1, size);
    if (saved[r] == nullptr) return 0;
  }
  return 1;
}

void free_case_snapshot() {
  if (auto* narr = saved_as<narrlist_record>(R_NARRLIST))
    for (auto& slot : narr->text_add) {
      char** list = slot;
      free_string_list(&list);
      slot = nullptr;
    }
  if (auto* ibs = saved_as<ibs70list_record>(R_IBS70))
    for (auto& payments : ibs->installment_payments) {
      double* copy = payments;
      free_and_null(&copy);
      payments = nullptr;
    }
  for (void*& copy : saved) free_and_null(&copy);
}

int case_snapshot_exists() { return saved[R_TOTLIST] != nullptr ? 1 : 0; }

void snapshot_case_inputs() {
  free_case_snapshot();
  if (!case_lists_exist() || !alloc_case_snapshot()) return;
  const auto entries = case_record_entries();
  for (std::size_t r = 0; r < entries.size(); ++r) {
    if (r == R_LEADIN && totlist->lead_first != 0) continue;
    std::memcpy(saved[r], entries[r].record, entries[r].layout->memory_size);
  }
  // The narrative lines and the installment payments are copied; the copied
  // addresses of anything else are never followed nor freed.
  auto* narr = saved_as<narrlist_record>(R_NARRLIST);
  for (int i = 0; i < NUM_NARRATIVES; ++i) {
    char** list = narrlist->text_add[i];
    narr->text_add[i] = list != nullptr ? copy_text_list(list) : nullptr;
  }
  auto* ibs = saved_as<ibs70list_record>(R_IBS70);
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    const double* payments = ibs70list->installment_payments[i];
    ibs->installment_payments[i] = nullptr;
    if (!installment_slot(i) || payments == nullptr) continue;
    const auto n = static_cast<std::size_t>(new70list->num_installments[i]);
    auto* copy = static_cast<double*>(get_memory(n, sizeof(double)));
    std::memcpy(copy, payments, n * sizeof(double));
    ibs->installment_payments[i] = copy;
  }
}

const std::string& last_snapshot_difference() { return difference; }

int inputs_match_snapshot() {
  difference.clear();
  if (!check_list_present(saved[R_TOTLIST], totlist, "totlist")) return 0;
  const auto entries = case_record_entries();
  auto whole = [&](int r) {
    return compare_record(r, saved[static_cast<std::size_t>(r)], entries[static_cast<std::size_t>(r)].record, {},
                          text_mode::raw);
  };
  for (int r : {R_NEWLIST, R_NEW44, R_NEW45, R_NEW53, R_NEW60, R_NEW63, R_NEW64, R_NEW66, R_NEW67, R_NEW75})
    if (!whole(r)) return 0;
  // Figures a calculation derives from the inputs and keeps beside them: the
  // flexible annuity's rates grown over each deferral, the installments'
  // present value, a retained life estate annuity's charitable factor and the
  // share funding it.
  if (!compare_record(R_FLEXLIST, saved[R_FLEXLIST], flexlist, {"grown_rate"}, text_mode::raw) ||
      !compare_record(R_NEW70, saved[R_NEW70], new70list, {"installment_pv", "rle_ga_factor", "rle_ga_base"},
                      text_mode::raw))
    return 0;

  const auto* tot = saved_as<totlist_record>(R_TOTLIST);
  if (!compare_record(R_TOTLIST, tot, totlist,
                      {"str_principal", "str_presentation", "str_lives", "str_personal", "str_gift_date",
                       // the gift options line, written again from the options whenever they are shown
                       "opt_string", "old_text_string", "old_text_add", "old_text_flag", "chart_table"},
                      text_mode::texts))
    return 0;
  if (!compare_record(R_NEW62, saved[R_NEW62], new62list, {"reserved"}, text_mode::texts)) return 0;

  const auto* icons = saved_as<vlm42_icons_record>(R_ICONS);
  if (!check_list_present(icons, vlm42_icons, "vlm42_icons")) return 0;
  const struct {
    const char (*original)[80];
    const char (*current)[80];
    const char* name;
  } pictures[] = {{&icons->optional_header, &vlm42_icons->optional_header, "vlm42_icons->optional_header"},
                  {&icons->donor_file, &vlm42_icons->donor_file, "vlm42_icons->donor_file"},
                  {&icons->beneficiary_file, &vlm42_icons->beneficiary_file, "vlm42_icons->beneficiary_file"},
                  {&icons->family_file, &vlm42_icons->family_file, "vlm42_icons->family_file"},
                  {&icons->spousea_file, &vlm42_icons->spousea_file, "vlm42_icons->spousea_file"},
                  {&icons->spouseb_file, &vlm42_icons->spouseb_file, "vlm42_icons->spouseb_file"}};
  for (const auto& picture : pictures)
    if (!compare_text(*picture.original, *picture.current, 80, picture.name)) return 0;

  const auto* pay = saved_as<paylist_record>(R_PAYLIST);
  const int options = optlist->num_options < MAX_OPTIONS ? optlist->num_options : MAX_OPTIONS;
  for (int i = 0; i < options; ++i) {
    if (!compare_text(pay->pay_begin[i], paylist->pay_begin[i], 12, indexed("paylist->pay_begin", i)) ||
        !compare_text(pay->pay_end[i], paylist->pay_end[i], 12, indexed("paylist->pay_end", i)) ||
        !compare_text(pay->pay_credit[i], paylist->pay_credit[i], 12, indexed("paylist->pay_credit", i)) ||
        !compare_field(&pay->full_pay[i], &paylist->full_pay[i], 2, indexed("paylist->full_pay", i)) ||
        !compare_field(&pay->pay_year[i], &paylist->pay_year[i], 2, indexed("paylist->pay_year", i)) ||
        !compare_field(&pay->part_flag[i], &paylist->part_flag[i], 2, indexed("paylist->part_flag", i)))
      return 0;
  }

  const auto* age = saved_as<agelist_record>(R_AGELIST);
  if (!compare_record(R_AGELIST, age, agelist, {"bdays"}, text_mode::texts)) return 0;
  for (int l = 0; l < agelist->num_lives && l < MAX_LIVES; ++l)
    if (!compare_text(age->bdays[l], agelist->bdays[l], 12, indexed("agelist->bdays", l))) return 0;

  const auto* opt = saved_as<optlist_record>(R_OPTLIST);
  {
    const record_layout& layout = optlist_layout;
    for (std::size_t f = 0; f < layout.field_count; ++f) {
      const field_layout& field = layout.fields[f];
      if (!named({"num_options", "interest",      "orig_interest", "cost_sale",    "cost_basis",   "sales_price",
                  "mort_debt",   "salvage_value", "part_gift",     "priors",       "optchar",      "anschar",
                  "delay",       "other_delay",   "prop_type",     "payments",     "num_months",   "useful_life",
                  "term_pay",    "unit_type",     "ages_deferred", "ages_cga",     "cap_flag",     "recalc",
                  "cost_flag",   "notes",         "old_reduction", "commute_flag", "grantor_flag", "dollar_flag"},
                 field.name))
        continue;
      if (!compare_field(reinterpret_cast<const unsigned char*>(opt) + field.memory_offset,
                         reinterpret_cast<const unsigned char*>(optlist) + field.memory_offset,
                         field.count * memory_element_size(field.kind), std::string("optlist->") + field.name))
        return 0;
    }
  }
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    // A deferred annuity's payment timing is the configuration's, set by
    // each calculation: not something the user changed.
    if (i < options && option_is_deferred_annuity(i)) continue;
    if (!compare_field(&opt->exp_index[i], &optlist->exp_index[i], 2, indexed("optlist->exp_index", i)) ||
        !compare_field(&opt->isend[i], &optlist->isend[i], 2, indexed("optlist->isend", i)))
      return 0;
  }
  for (int i = 0; i < options; ++i) {
    if (!compare_text(opt->defer_date[i], optlist->defer_date[i], 12, indexed("optlist->defer_date", i))) return 0;
    if (optlist->optchar[i] == 'c' && optlist->commute_flag[i] &&
        !compare_field(&opt->commute_amt[i], &optlist->commute_amt[i], 8, indexed("optlist->commute_amt", i)))
      return 0;
  }
  const auto* ibs = saved_as<ibs70list_record>(R_IBS70);
  for (int i = 0; i < options; ++i) {
    if (!installment_slot(i)) continue;
    const double* original = ibs->installment_payments[i];
    const double* current = ibs70list->installment_payments[i];
    if (!compare_field(original, current, sizeof(double) * static_cast<std::size_t>(new70list->num_installments[i]),
                       indexed("ibs70list->installment_payments", i)))
      return 0;
  }

  if (totlist->lead_first == 0) {
    const auto* lead = saved_as<leadin_record>(R_LEADIN);
    if (!compare_record(R_LEADIN, lead, leadin,
                        {"ben_amount", "donor_amount", "flags", "plan_desc", "str_plans", "str_ben_donor"},
                        text_mode::texts))
      return 0;
    int plans = leadin->num_options < MAX_PLANS ? leadin->num_options : MAX_PLANS;
    int years = last_year_index(0, leadin->years);
    for (int j = 0; j < plans; ++j)
      for (int y = 0; y <= years; ++y)
        if (!compare_sale(lead->flags[j][y], leadin->flags[j][y], "leadin->flags")) return 0;
  }

  const auto* bld = saved_as<bldlist_record>(R_BLDLIST);
  if (!compare_record(R_BLDLIST, bld, bldlist,
                      {"totals", "plan_estate_figures", "estate_figures", "insure_choice", "flags", "s_flags",
                       "defer_date", "reserved",
                       // what the last calculation found (insurance, spending, estate rows to print)
                       "any_insure", "any_spend", "spend_flag", "tl_gp_flag1", "tl_gp_flag2"},
                      text_mode::texts))
    return 0;
  int plans = options < MAX_PLANS ? options : MAX_PLANS;
  int years = last_year_index(bldlist->yr, bldlist->endyr);
  for (int y = 0; y <= years; ++y)
    for (int j = 0; j < plans; ++j)
      if (!compare_sale(bld->flags[j][y], bldlist->flags[j][y], "bldlist->flags") ||
          !compare_sale(bld->s_flags[y], bldlist->s_flags[y], "bldlist->s_flags"))
        return 0;
  for (int j = 0; j < plans; ++j)
    for (int y = 0; y <= years; ++y)
      if (!compare_text(bld->defer_date[j][y], bldlist->defer_date[j][y], 12, "bldlist->defer_date")) return 0;

  const auto* narr = saved_as<narrlist_record>(R_NARRLIST);
  for (int i = 0; i < NUM_NARRATIVES; ++i)
    if (!compare_text(narr->text_string[i], narrlist->text_string[i], 80, indexed("narrlist->text_string", i)))
      return 0;
  for (int i = 0; i < NUM_NARRATIVES; ++i)
    if (!compare_text(narr->text_state[i], narrlist->text_state[i], 4, indexed("narrlist->text_state", i))) return 0;
  for (int i = 0; i < NUM_NARRATIVES; ++i)
    if (!compare_text_lists(narr->text_add[i], narrlist->text_add[i], indexed("narrlist->text_add", i))) return 0;
  return 1;
}

void set_case_snapshot_aside() {
  std::swap(saved, aside);
  free_case_snapshot();  // one set aside before, if any
}

void take_case_snapshot_back() {
  if (aside[R_TOTLIST] == nullptr) return;
  free_case_snapshot();
  std::swap(saved, aside);
}

void snapshot_presentation_inputs() {
  on_presentation_copies([] { snapshot_case_inputs(); });
}

int presentation_inputs_unchanged() {
  return on_presentation_copies([] { return case_snapshot_exists() && inputs_match_snapshot() ? 1 : 0; });
}

void free_presentation_snapshot() {
  on_presentation_copies([] { free_case_snapshot(); });
}

kept_case_inputs::kept_case_inputs() {
  if (!case_lists_exist()) return;
  const auto entries = case_record_entries();
  for (std::size_t r = 0; r < entries.size(); ++r) {
    if (r == R_NARRLIST) continue;
    const auto* from = static_cast<const unsigned char*>(entries[r].record);
    bytes[r].assign(from, from + entries[r].layout->memory_size);
  }
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const double* kept = ibs70list->installment_payments[i];
    const int n = new70list->num_installments[i];
    if (kept != nullptr && n > 0) {
      payments[slot] = static_cast<double*>(get_memory(static_cast<std::uint16_t>(n), sizeof(double)));
      std::memcpy(payments[slot], kept, static_cast<std::size_t>(n) * sizeof(double));
    }
    if (char** list = ibs70list->installment_dates[i]) dates[slot] = copy_text_list(list);
  }
}

kept_case_inputs::~kept_case_inputs() { free_lists(); }

void kept_case_inputs::free_lists() {
  for (double*& list : payments) free_and_null(&list);
  for (char**& list : dates) free_string_list(&list);
}

void kept_case_inputs::put_back() {
  if (!case_lists_exist() || bytes[R_TOTLIST].empty()) return;
  for (int i = 0; i < MAX_OPTIONS; ++i) free_installment_lists(i);
  const auto entries = case_record_entries();
  for (std::size_t r = 0; r < entries.size(); ++r)
    if (!bytes[r].empty()) std::memcpy(entries[r].record, bytes[r].data(), bytes[r].size());
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    ibs70list->installment_payments[i] = std::exchange(payments[slot], nullptr);
    ibs70list->installment_dates[i] = std::exchange(dates[slot], nullptr);
  }
}
