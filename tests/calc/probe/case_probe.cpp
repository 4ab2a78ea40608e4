// Checks the engine from the command line: reads a case file (.inp), or a
// text of assignments applied to a new case, computes it as "View" would and
// prints every message and the results of each option, one name=value a line.
//
//   vlm_probe [--answer-no] [--config DIR] [--save FILE.inp] CASE
//
// A tool built on it may take one option of its own with a value and act on
// the computed case before it is let go (see case_probe.h).
//
// The configuration folder is DIR, else VLMLIB, else the repository's data
// folder (the files the program installs: rate tables and settings), so the
// results are those of an installed program. A folder that holds a saved
// configuration ("vlmw32.dat") is read as the program reads it; otherwise the
// built-in configuration stands in, as the installed seed holds it.
// A case file of any program is read. --save writes the case, as read or
// assigned, to a case file before it is computed (tests make their case
// files with it). The main list's summaries are built by the input screens,
// not from assignments: such a file opens in the program with the summaries
// the case had before them (a new case's, say "72" for its lives), though
// its inputs and pages are the assigned ones.
//
// Assignments, one a line, '#' starts a comment:
//   record.field=value      record.field[i]=value
// with the records' and fields' own names. Numbers as typed, dates as m/d/y
// in the date texts, an option's letter by its field (optlist.optchar[0]=g).
// The installments of a bargain sale, which the case keeps in arrays of
// their own, are given as lists that also set the option's count:
//   ibs70list.installment_payments[i]=20000,20000,20000
//   ibs70list.installment_dates[i]=2/14/2025,2/14/2026,2/14/2027
// An unknown record or field, an index or value out of range is an error
// with its line number; the probe then exits with 2.
#include "calc/probe/case_probe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/lead_trust.h"
#include "calc/mortality.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "case/record_image.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_list.h"
#include "config/gar_table.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "platform/platform.h"
#include "shell/memory.h"

namespace {

// Records every message window; questions get "yes" unless told otherwise.
class ProbeBackend : public platform::Backend {
 public:
  bool answer_no = false;
  int run_message_window(const platform::MessageWindow& window) override {
    std::string text;
    for (const auto& line : window.lines) {
      auto first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      auto last = line.find_last_not_of(' ');
      text += (text.empty() ? "" : " ") + line.substr(first, last - first + 1);
    }
    std::cout << "message=" << text << " [icon " << window.icon << "]\n";
    for (std::size_t b = 0; b < window.buttons.size(); ++b)
      if (window.buttons[b] == (answer_no ? "&No" : "&Yes")) return static_cast<int>(b);
    return 0;
  }
  int system_message_box(const std::string&, const std::string& text, platform::BoxIcon, platform::BoxButtons,
                         int default_result) override {
    std::cout << "message=" << text << " [box]\n";
    return default_result;
  }
};

const record_layout* find_record(const std::string& name) {
  for (const record_layout* layout : case_record_layouts)
    if (name == layout->name) return layout;
  return nullptr;
}

void* record_of(const record_layout* layout) {
  for (const case_record_entry& entry : case_record_entries())
    if (entry.layout == layout) return entry.record;
  return nullptr;
}

const field_layout* find_field(const record_layout* layout, const std::string& name) {
  for (std::size_t f = 0; f < layout->field_count; ++f)
    if (name == layout->fields[f].name) return &layout->fields[f];
  return nullptr;
}

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> split_list(const std::string& value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    items.push_back(trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// The installment payments or dates of option `slot`, made as the case
// reader makes them; the count of the other list must agree.
std::string assign_installments(const std::string& field, long slot, const std::string& value) {
  if (slot < 0 || slot >= MAX_OPTIONS) return "index out of range";
  const std::vector<std::string> items = split_list(value);
  if (items.size() < 2 || items.size() > 100) return "an installment list has 2 to 100 items";
  const auto n = static_cast<std::int16_t>(items.size());
  const bool other_set = field == "installment_payments" ? ibs70list->installment_dates[slot] != nullptr
                                                         : ibs70list->installment_payments[slot] != nullptr;
  if (other_set && new70list->num_installments[slot] != n) return "the installment lists differ in length";
  if (field == "installment_payments") {
    if (ibs70list->installment_payments[slot] != nullptr) return "installment payments given twice";
    auto* payments = static_cast<double*>(get_memory(static_cast<std::size_t>(n), sizeof(double)));
    ibs70list->installment_payments[slot] = payments;
    for (std::int16_t k = 0; k < n; ++k) {
      char* end = nullptr;
      payments[k] = std::strtod(items[k].c_str(), &end);
      if (end == items[k].c_str() || *end != '\0') return "value is not a number";
    }
  } else {
    if (ibs70list->installment_dates[slot] != nullptr) return "installment dates given twice";
    auto** dates = static_cast<char**>(get_memory(static_cast<std::size_t>(n) + 1, sizeof(char*)));
    ibs70list->installment_dates[slot] = dates;
    for (std::int16_t k = 0; k < n; ++k) {
      if (items[k].size() >= 12) return "text too long";
      dates[k] = static_cast<char*>(get_memory(1, 12));
      std::memcpy(dates[k], items[k].data(), items[k].size());
    }
  }
  new70list->num_installments[slot] = n;
  return "";
}

void free_installments() {
  for (int i = 0; i < MAX_OPTIONS; ++i) free_installment_lists(i);
}

// Applies one assignment; an error text when it cannot.
std::string assign(const std::string& line) {
  auto equals = line.find('=');
  auto dot = line.find('.');
  if (equals == std::string::npos || dot == std::string::npos || dot > equals) return "expected record.field=value";
  const std::string record_name = trim(line.substr(0, dot));
  std::string field_name = trim(line.substr(dot + 1, equals - dot - 1));
  const std::string value = trim(line.substr(equals + 1));
  long index = -1;
  if (auto open = field_name.find('['); open != std::string::npos) {
    auto close = field_name.find(']', open);
    if (close == std::string::npos) return "missing ]";
    char* end = nullptr;
    index = std::strtol(field_name.c_str() + open + 1, &end, 10);
    if (end != field_name.c_str() + close || index < 0) return "bad index";
    field_name = field_name.substr(0, open);
  }
  if (record_name == "ibs70list" && (field_name == "installment_payments" || field_name == "installment_dates"))
    return assign_installments(field_name, index, value);
  const record_layout* layout = find_record(record_name);
  if (layout == nullptr) return "unknown record " + record_name;
  const field_layout* field = find_field(layout, field_name);
  if (field == nullptr) return "unknown field " + field_name + " of " + record_name;
  char* base = static_cast<char*>(record_of(layout));
  if (base == nullptr) return "record " + record_name + " not allocated";
  char* at = base + field->memory_offset;
  const long element = index < 0 ? 0 : index;
  switch (field->kind) {
    case field_kind::i16: {
      if (element >= static_cast<long>(field->count)) return "index out of range";
      char* end = nullptr;
      errno = 0;
      long number = std::strtol(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || number < -32768 || number > 32767) return "value out of range";
      reinterpret_cast<std::int16_t*>(at)[element] = static_cast<std::int16_t>(number);
      return "";
    }
    case field_kind::f64: {
      if (element >= static_cast<long>(field->count)) return "index out of range";
      char* end = nullptr;
      double number = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0') return "value is not a number";
      reinterpret_cast<double*>(at)[element] = number;
      return "";
    }
    case field_kind::chars: {
      // An array of texts is indexed by its texts (char[100][80] by 80
      // bytes), a letter per option (char[9]) by its letters; a single text
      // is the whole field, index 0 at most.
      std::size_t size = field->count, offset = 0;
      if (index >= 0) {
        size = field->row != 0 ? field->row : field->count == MAX_OPTIONS ? 1 : field->count;
        if (static_cast<std::size_t>(index) >= field->count / size) return "index out of range";
        offset = static_cast<std::size_t>(index) * size;
      }
      if (size == 1) {
        if (value.size() != 1) return "a letter is expected";
        at[offset] = value[0];
        return "";
      }
      if (value.size() >= size) return "text too long";
      std::memset(at + offset, 0, size);
      std::memcpy(at + offset, value.data(), value.size());
      return "";
    }
    default: return "field " + field_name + " cannot be assigned";
  }
}

void print_option(int i) {
  std::printf("option=%d\n", i + 1);
  std::printf("letter=%c\n", optlist->optchar[i]);
  std::printf("opt_name=%.12s\n", option_work ? option_work->opt_name[i] : "");
  std::printf("principal=%.2f\n", new60list->principal[i]);
  std::printf("interest=%.6f\n", optlist->interest[i]);
  std::printf("eff_rate=%.6f\n", optlist->eff_rate[i]);
  std::printf("payments=%d\n", optlist->payments[i]);
  std::printf("isend=%d\n", optlist->isend[i]);
  std::printf("adj_rate=%.6f\n", optlist->adj_rate[i]);
  std::printf("charity_frac=%.6f\n", optlist->charity_frac[i]);
  std::printf("deduct_frac=%.6f\n", optlist->deduct_frac[i]);
  std::printf("deduction=%.2f\n", optlist->charity_frac[i] * new60list->principal[i]);
  std::printf("payment=%.2f\n", optlist->eff_rate[i] / 100.0 * new60list->principal[i]);
  std::printf("exp_return=%.1f\n", optlist->exp_return[i]);
  std::printf("tax_free_per_year=%.2f\n", optlist->tax_free_per_year[i]);
  std::printf("gain_per_year=%.2f\n", optlist->gain_per_year[i]);
  std::printf("gain_total=%.2f\n", optlist->gain_total[i]);
  std::printf("gain_years=%.1f\n", optlist->gain_years[i]);
  std::printf("installment_pv=%.2f\n", new70list->installment_pv[i]);
  char first[16] = "", next[16] = "";
  const int dated = get_option_payment_dates(first, next, 1, i);
  std::printf("first_payment=%s\n", first);
  std::printf("next_payment=%s\n", next);
  std::printf("payment_dates_ok=%d\n", dated);
  std::printf("gift_value=%.2f\n", option_gift_value(i, 0));
}

// Every yearly array of a projected option that was made, name[k]=value,
// and the per-gift arrays of its gift and additions.
void print_yearly(int row) {
  static const char* const names[YEARLY_SLOTS] = {"yr_income",
                                                  "yr_value",
                                                  "yr_tax",
                                                  "yr_fees",
                                                  "yr_income_fees",
                                                  "yr_payout",
                                                  "yr_tax_free",
                                                  "yr_after_tax",
                                                  "yr_appreciation",
                                                  "yr_withdrawn",
                                                  "yr_estate_value",
                                                  "yr_ordinary",
                                                  "yr_gain",
                                                  "yr_makeup_balance",
                                                  "yr_makeup_paid",
                                                  "yr_makeup_added",
                                                  "yr_unitrust_amount",
                                                  "yr_undist_ordinary",
                                                  "yr_undist_gain",
                                                  "yr_unrealized_gain",
                                                  "yr_qualified",
                                                  "yr_undist_qualified",
                                                  "yr_inc_acct_value",
                                                  "yr_inc_acct_change",
                                                  "yr_inc_acct_income",
                                                  "yr_inc_acct_apprec",
                                                  "yr_inc_acct_gain",
                                                  "yr_inc_acct_fees",
                                                  "yr_inc_acct_tax",
                                                  "yr_premiums",
                                                  "yr_inc_acct_withdrawn",
                                                  "yr_inc_acct_estate",
                                                  "yr_spent",
                                                  "yr_gst_taxable",
                                                  "yr_tax_acct_value",
                                                  "yr_tax_acct_change",
                                                  "yr_tax_acct_income",
                                                  "yr_tax_acct_apprec",
                                                  "yr_tax_acct_gain",
                                                  "yr_tax_acct_fees",
                                                  "yr_tax_acct_tax",
                                                  "yr_tax_acct_premiums",
                                                  "yr_tax_acct_withdrawn",
                                                  "yr_tax_acct_estate",
                                                  "yr_year",
                                                  "yr_year_flag"};
  static const char* const per_gift[OPTION_YEAR_SLOTS] = {
      "oy_exclusion_ratio", "oy_amount",   "oy_net",          "oy_cost",     "oy_tax_savings",
      "oy_deduction",       "oy_gain_tax", "oy_taxable_gift", "oy_gift_tax", "oy_gift_after_excl"};
  const int years = bldlist->endyr - bldlist->yr;
  for (int slot = 0; slot < YEARLY_SLOTS; ++slot) {
    if (yearly_results[row][slot] == nullptr) continue;
    for (int k = 0; k <= years; ++k) {
      if (slot >= yr_year)
        std::printf("%s[%d]=%d\n", names[slot], k, yearly_words(yearly_results, row, slot)[k]);
      else
        std::printf("%s[%d]=%.2f\n", names[slot], k, yearly_doubles(yearly_results, row, slot)[k]);
    }
  }
  // The nine totals of the option over the gift and its additions.
  for (int k = 0; k < 9; ++k) std::printf("totals[%d]=%.2f\n", k, bldlist->totals[k][row]);
  // The estate with the plan (fields 1 to 50) and its exclusions at each death.
  if (totlist->estate_flag) {
    for (int n = 1; n <= 50; ++n) std::printf("plan_estate[%d]=%.2f\n", n, bldlist->plan_estate_figures[n - 1][row]);
    for (int d = 0; d < 2; ++d) std::printf("death_exclusion[%d]=%.2f\n", d, option_work->death_exclusions[1 + row][d]);
  }
  for (int a = 0; a < OPTION_YEAR_SLOTS; ++a) {
    const double* values = option_year_arrays[row][a];
    if (values == nullptr) continue;
    for (int j = 0; j < bldlist->count; ++j) std::printf("%s[%d]=%.2f\n", per_gift[a], j, values[j]);
  }
}

// The lead-trust results of each plan, its totals and its yearly rows.
void print_lead_plans() {
  static const char* const result_names[25] = {"total_cost",
                                               "principal",
                                               "gift_tax",
                                               "payment",
                                               "payout_rate",
                                               "deduction",
                                               "factor",
                                               "reserved",
                                               "estate_tax",
                                               "estate_tax_saved",
                                               "estate_tax_added",
                                               "remainder_gain_tax",
                                               "gift_tax_gain_tax",
                                               "gst_exempt",
                                               "gst_exemption",
                                               "gst_ratio",
                                               "gst_tax",
                                               "income_tax_saving",
                                               "taxable_gift",
                                               "net_cost",
                                               "estate_with_remainder",
                                               "estate_after_gift",
                                               "adjusted_taxable_gifts",
                                               "gift_exclusion",
                                               "estate_exclusion"};
  static const char* const total_names[8] = {"final_value", "cost_basis", "federal_tax", "taxable_balance",
                                             "payments",    "unused",     "taxes",       "fees"};
  const double* results = reinterpret_cast<const double*>(&lead_results);
  const double* totals = reinterpret_cast<const double*>(&lead_totals);
  const int years = std::clamp<int>(leadin->years, 0, MAX_YEARS - 1);
  for (int plan = 0; plan < leadin->num_options && plan < MAX_PLANS; ++plan) {
    std::printf("plan=%d\n", plan + 1);
    std::printf("plan_letter=%c\n", static_cast<char>(leadin->char_opt[plan]));
    for (int k = 0; k < 25; ++k) std::printf("%s=%.6f\n", result_names[k], results[3 * k + plan]);
    for (int k = 0; k < 8; ++k) std::printf("%s=%.2f\n", total_names[k], totals[3 * k + plan]);
    // clang-format off
    const struct {
      const char* name;
      int slot;
    } shown[] = {{"yr_value", yr_value},     {"yr_income", yr_income},   {"yr_payout", yr_payout},
                 {"yr_tax", yr_tax},         {"yr_fees", yr_fees},       {"yr_ordinary", yr_ordinary},
                 {"yr_gain", yr_gain},       {"yr_qualified", yr_qualified}, {"yr_tax_free", yr_tax_free}};
    // clang-format on
    for (const auto& s : shown) {
      const double* values = yearly_doubles(yearly_results, plan, s.slot);
      if (values == nullptr) continue;
      for (int k = 0; k <= years; ++k) std::printf("%s[%d]=%.2f\n", s.name, k, values[k]);
    }
  }
}

// What start-up reads from the configuration folder: the configuration, the
// IRS rates after the built-in months, the tax values and the rate table.
void read_configuration_folder(std::string folder) {
  if (folder.back() != '/') folder += '/';
  if (std::FILE* saved = std::fopen((folder + "vlmw32.dat").c_str(), "rb")) {
    std::fclose(saved);
    read_configuration(folder, "vlm.dat");
  } else {
    set_configuration(builtin_configuration());
    config_path = folder;
    read_tax_ini();
  }
  int status = 0;
  merge_discount_rates(0, status);
  read_gar_file(config_path, configured_gar_name());
}

// A case of assignments gives the rate its pages use (totlist.irs_rate) and
// perhaps its rate month (the month text, else the rate choice). Saved, it
// keeps them as the program reads a case back and takes the rate of the
// case's rate choice: the named month when it is the gift month or one of
// the two before it and the rate table lacks it or holds it at that rate,
// else the rate as another rate. The month stored is the gift month, so that
// opening the case chooses nothing again.
void keep_rate_in_use() {
  const bool lead = totlist->prog_num == 3;
  std::int16_t& choice = lead ? totlist->lead_dorate : totlist->life_dorate;
  std::int16_t& stored = lead ? totlist->lead_off : totlist->life_off;
  double& group_rate = lead ? totlist->lead_irs_rate : totlist->life_irs_rate;
  const int c = lead ? gift_month_index(totlist->leadyear, totlist->leadmonth)
                     : gift_month_index(totlist->giftyear, totlist->giftmonth);
  const int d = rate_entry_position(c);
  const auto month_text = [&](int k) {
    const int m = d - k + 2 + 109;
    return std::to_string(m % 12 + 1) + "/" + std::to_string(m / 12 + 1980);
  };
  const std::string given(totlist->monthdate, strnlen(totlist->monthdate, sizeof totlist->monthdate));
  int named = given.empty() && choice >= 0 && choice <= 2 ? choice : -1;
  for (int k = 0; k <= 2; ++k)
    if (!given.empty() && given == month_text(k)) named = k;
  stored = static_cast<std::int16_t>(c);
  group_rate = totlist->irs_rate;
  std::memset(totlist->monthdate, 0, sizeof totlist->monthdate);
  if (named >= 0 && c > 0 &&
      (!rate_month_in_table(d, named) || std::fabs(rate_months_back(d, named) - totlist->irs_rate) < 1e-9)) {
    choice = static_cast<std::int16_t>(named);
    std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "%s", month_text(named).c_str());
  } else {
    choice = RATE_OTHER;
  }
}

}  // namespace

int probe_main(int argc, char** argv, const probe_extension* extension) {
  ProbeBackend backend;
  std::string extension_value;
  platform::install(&backend);
  std::string path, save_path;
  std::string folder = VLM_PROBE_DATA_DIR;
  if (const char* lib = std::getenv("VLMLIB"); lib && *lib) folder = lib;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--answer-no") == 0)
      backend.answer_no = true;
    else if (std::strcmp(argv[a], "--config") == 0 && a + 1 < argc)
      folder = argv[++a];
    else if (std::strcmp(argv[a], "--save") == 0 && a + 1 < argc)
      save_path = argv[++a];
    else if (extension != nullptr && std::strcmp(argv[a], extension->option) == 0 && a + 1 < argc)
      extension_value = argv[++a];
    else
      path = argv[a];
  }
  if (path.empty() || folder.empty()) {
    std::fprintf(stderr, "usage: vlm_probe [--answer-no] [--config DIR] [--save FILE.inp] CASE\n");
    return 2;
  }
  install_case_config_hooks();
  install_calc_hooks();
  read_configuration_folder(folder);
  alloc_case_lists();
  alloc_result_records();
  const bool case_file =
      path.size() > 4 && (path.substr(path.size() - 4) == ".inp" || path.substr(path.size() - 4) == ".INP");
  if (case_file) {
    // The reader returns the case's program (0 for the first), -1 when it failed.
    if (read_input_file(folder_of_path(path), file_part_of_path(path), 0, 0) < 0) {
      std::fprintf(stderr, "%s: not read\n", path.c_str());
      return 2;
    }
  } else {
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "%s: cannot open\n", path.c_str());
      return 2;
    }
    set_case_defaults(0);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      if (trim(line).empty()) continue;
      std::string error = assign(line);
      if (!error.empty()) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), number, error.c_str());
        free_installments();
        return 2;
      }
    }
    // The rate table in effect on the case's date of gift, as when the date
    // is entered.
    load_current_gar_file();
  }
  if (!save_path.empty()) {
    // The file holds the rate the pages below are computed at; the case in
    // memory stays as assigned.
    const totlist_record assigned = *totlist;
    if (!case_file) keep_rate_in_use();
    // A lead trust case holds its lead trust inputs, as the program marks
    // them in use once Lead Trust Projections is used.
    if (totlist->prog_num == 3) totlist->lead_first = 0;
    const bool saved = save_input_file(folder_of_path(save_path), file_part_of_path(save_path), 0);
    *totlist = assigned;
    if (!saved) {
      std::fprintf(stderr, "%s: not saved\n", save_path.c_str());
      return 2;
    }
  }
  std::fflush(stdout);
  const int ok = prepare_output(0);
  std::cout.flush();
  std::printf("program=%d\n", totlist->prog_num);
  std::printf("compute_ok=%d\n", ok);
  // What the results were computed on.
  std::printf("gift_date=%d/%d/%d\n", totlist->giftmonth, totlist->giftday, totlist->giftyear);
  std::printf("irs_rate=%.4f\n", totlist->irs_rate * 100.0);
  std::printf("mortality_table=%s\n", irs_table_name(totlist->ask_mort_table));
  // The estate without a plan, or the testamentary comparison.
  if (ok && totlist->prog_num == 2 && totlist->estate_flag) {
    for (int k = 0; k < 19; ++k) std::printf("estate_figures[%d]=%.2f\n", k, bldlist->estate_figures[k]);
    for (int d = 0; d < 2; ++d) std::printf("no_plan_exclusion[%d]=%.2f\n", d, option_work->death_exclusions[0][d]);
  } else if (ok && totlist->prog_num == 2 && (bldlist->plan_type == 2 || bldlist->plan_type == 4)) {
    for (int k = 0; k < ESTATE_PLAN_DOUBLES; ++k) std::printf("estate_plan[%d]=%.2f\n", k, estate_plan_results[k]);
  }
  if (ok && totlist->prog_num != 3)
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
      print_option(i);
      if (totlist->prog_num == 2 && i < MAX_PLANS) print_yearly(i);
    }
  if (ok && totlist->prog_num == 3) print_lead_plans();
  int result = ok ? 0 : 1;
  if (extension != nullptr && !extension_value.empty()) {
    std::cout.flush();
    std::fflush(stdout);
    result = std::max(result, extension->after_compute(extension_value));
    std::cout.flush();
  }
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();
  free_installments();
  platform::install(nullptr);
  return result;
}
