#include "screens/gift_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "calc/option_setup.h"
#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "case/option_predicates.h"
#include "case/option_slots.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/annuity_start.h"
#include "screens/follow_up.h"
#include "screens/lead_follow_up.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

std::int16_t current_option = 0;
std::int16_t max_options = MAX_OPTIONS;
std::int16_t current_lead_option = 0;

namespace {

constexpr std::int16_t margin = 12;
constexpr std::int16_t option_list_style = 53;
constexpr std::int16_t type_list_style = 49;
constexpr std::int16_t type_list_rows = 21;

// The captions follow the lead trust type (set_lead_trust_captions); the case
// records point at these rows.
lead_plan_descriptor lead_plan_kinds[4] = {
    {{"Charitable", "Lead Annuity", "Trust"}, "Charitable Lead Annuity Trust", 'a', "CLAT"},
    {{"Charitable", "Lead", "Unitrust"}, "Charitable Lead Unitrust", 'u', "CLUT"},
    {{"Regular", "Irrevocable", "Trust"}, "Regular Irrevocable Trust", 'r', "RIT"},
    {{" ", " No", " Trust"}, "No Trust", 'n', "NT"},
};

enum button_index { B_DONE, B_REPLACE, B_OPEN, B_INSERT, B_DELETE, B_DELETE_ALL, BUTTON_COUNT };

// What differs between the gift options page and the lead options window.
struct page_kind {
  std::int16_t* current;
  std::int16_t max;
  std::int16_t (*count)();
  void (*set_count)(std::int16_t n);
  std::string (*describe)(int slot);
  char (*letter_of)(int slot);
  void (*make_kind)(int slot, char letter);  // re-initialises the slot as a new one of the letter
  void (*open_slot)();                       // opens an empty slot at the current one
  void (*delete_slot)(int slot);
  void (*after_delete_all)();
  void (*follow_ups)(int messages);
  std::int16_t (*closing)();
};

// The open page: its fields, rows and type list.
struct page_state {
  const page_kind* kind = nullptr;
  std::int16_t window = -1;
  std::int16_t option_position = -1, option_slot = -1;
  std::int16_t type_position = -1, type_slot = -1;
  std::int16_t buttons[BUTTON_COUNT] = {};
  std::int16_t choosing = 0, inserting = 0, type_index = 0;
  // Escape on the questions of the current option takes it back (added or
  // replaced): set while they run, with the count of escapes before them.
  bool escape_takes_back = false;
  int escapes_before = 0;
  std::string rows[MAX_OPTIONS];
  char* row_items[MAX_OPTIONS + 1] = {};
  std::vector<std::string> type_names;
  std::vector<char> type_letters;
  std::vector<char*> type_items;
};
page_state page;

std::int16_t option_count() { return optlist->num_options; }
void set_option_count(std::int16_t n) { optlist->num_options = n; }
bool buildup_form() { return totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_bldup; }
std::string option_description(int slot) { return option_short_text(nullptr, slot, buildup_form() ? 1 : 0); }
char option_letter(int slot) { return optlist->anschar[slot]; }

std::int16_t lead_count() { return leadin->num_options; }
void set_lead_count(std::int16_t n) { leadin->num_options = n; }
char lead_letter(int plan) { return static_cast<char>(leadin->char_opt[plan]); }

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

// --- rows ---

std::string row_text(int row, const std::string& description) {
  char text[96];
  std::snprintf(text, sizeof text, "%d) %s", row + 1, description.c_str());
  return text;
}
std::string empty_row(int row) {
  char text[16];
  std::snprintf(text, sizeof text, "%d)", row + 1);
  return text;
}
std::string add_row(int row) { return row_text(row, "[Add Option]"); }

void set_row(int row, const std::string& text) {
  if (row < 0 || row >= page.kind->max) return;
  page.rows[row] = text;
  page.row_items[row] = page.rows[row].data();
  if (page.window >= 0 && page.option_slot >= 0)
    refresh_list_item(page.window, page.option_slot, static_cast<std::int16_t>(row));
}

// Rows from `from` on as the slots hold them.
void show_rows(int from) {
  const int n = page.kind->count();
  for (int row = from; row < page.kind->max; ++row)
    set_row(row, row < n ? row_text(row, page.kind->describe(row)) : row == n ? add_row(row) : empty_row(row));
}

void update_select_limit() {
  const int n = page.kind->count();
  set_list_select_limit(page.window, page.option_slot, static_cast<std::int16_t>(std::min<int>(n + 1, page.kind->max)));
}

// --- modes and focus ---

void focus_position(std::int16_t position) {
  input_event event;
  event.type = EVENT_KEY;
  event.key = KEY_TAB;
  focus_field(page.window, position, &event);
}

void focus_option_row(int row) {
  update_select_limit();
  store_list_selection(page.window, page.option_slot, static_cast<std::int16_t>(row));
  focus_position(page.option_position);
  select_list_item(page.window, page.option_slot, static_cast<std::int16_t>(row));
}

void set_page_mode(std::int16_t choosing) {
  const std::int16_t window = page.window;
  page.choosing = choosing;
  const int n = page.kind->count();
  enable_field(window, page.option_position, choosing);
  enable_field(window, page.type_position, static_cast<std::int16_t>(choosing ? 0 : 1));
  if (!choosing) select_list_item(window, page.type_slot, -1);
  set_button_caption(window, page.buttons[B_DONE], choosing ? "<<  &Back" : "&Done");
  enable_field(window, page.buttons[B_REPLACE], choosing);
  enable_field(window, page.buttons[B_OPEN], static_cast<std::int16_t>(!choosing && n == 0));
  enable_field(window, page.buttons[B_INSERT], static_cast<std::int16_t>(choosing || n >= page.kind->max));
  enable_field(window, page.buttons[B_DELETE], static_cast<std::int16_t>(choosing || n == 0));
  enable_field(window, page.buttons[B_DELETE_ALL], static_cast<std::int16_t>(choosing || n == 0));
  set_default_button(window, -1);
}

// Into type mode with the focus on the type list.
void choose_type() {
  set_page_mode(1);
  focus_position(page.type_position);
}

void delete_action(int row);

// The follow-up questions of the current slot, then on to the next slot. A
// slot just added whose questions were left by Escape is taken out again:
// the user turned the new option down.
void open_follow_ups_and_advance(int messages, bool added = false) {
  const int escaped_before = forms_escaped;
  page.kind->follow_ups(messages);
  std::int16_t& current = *page.kind->current;
  if (added && forms_escaped != escaped_before && current < page.kind->count()) {
    delete_action(current);
    focus_option_row(current);
    return;
  }
  show_rows(0);
  set_page_mode(0);
  if (current + 1 >= page.kind->max) {
    current = static_cast<std::int16_t>(page.kind->max - 1);
    store_list_selection(page.window, page.option_slot, current);
    focus_position(page.buttons[B_DONE]);
  } else {
    current = static_cast<std::int16_t>(current + 1);
    focus_option_row(std::min<int>(current, page.kind->count()));
  }
}

void choose_type_row(int row, int messages) {
  if (row < 0 || row >= static_cast<int>(page.type_letters.size())) return;
  const char letter = page.type_letters[static_cast<std::size_t>(row)];
  const int current = *page.kind->current;
  const bool added = page.inserting || current >= page.kind->count();
  // A replaced option comes back whole when its questions are left by Escape.
  std::unique_ptr<kept_case_inputs> replaced;
  if (!added) replaced = std::make_unique<kept_case_inputs>();
  if (added || letter != page.kind->letter_of(current)) {
    if (page.inserting) {
      page.kind->open_slot();
      page.inserting = 0;
    }
    page.kind->make_kind(current, letter);
  }
  const int escaped_before = forms_escaped;
  page.escape_takes_back = true;
  page.escapes_before = escaped_before;
  const int kept_discards = forms_escape_discards;
  forms_escape_discards = 1;
  open_follow_ups_and_advance(messages, added);
  forms_escape_discards = kept_discards;
  page.escape_takes_back = false;
  if (replaced && forms_escaped != escaped_before) {
    replaced->put_back();
    show_rows(0);
    *page.kind->current = static_cast<std::int16_t>(current);
    set_page_mode(0);
    focus_option_row(current);
    *page.kind->current = static_cast<std::int16_t>(current);  // the list stored the row it left
  }
}

// --- the actions ---

void replace_action() {
  const int n = page.kind->count();
  std::int16_t& current = *page.kind->current;
  if (current > n) {
    select_list_item(page.window, page.option_slot, static_cast<std::int16_t>(n));
    error_beep();
    return;
  }
  page.inserting = current == n ? 1 : 0;
  choose_type();
}

void insert_action() {
  const int n = page.kind->count();
  const int current = *page.kind->current;
  if (current > n) {
    select_list_item(page.window, page.option_slot, static_cast<std::int16_t>(n));
    error_beep();
    return;
  }
  if (n >= page.kind->max) {
    error_beep();
    return;
  }
  page.inserting = 1;
  // The rows show where the options will go; nothing moves until a type is chosen.
  for (int row = n; row > current; --row) set_row(row, row_text(row, page.kind->describe(row - 1)));
  if (n + 1 < page.kind->max) set_row(n + 1, empty_row(n + 1));
  set_row(current, add_row(current));
  choose_type();
}

void delete_action(int row) {
  if (row < 0 || row >= page.kind->count()) {
    error_beep();
    return;
  }
  page.kind->delete_slot(row);
  show_rows(row);
  update_select_limit();
  *page.kind->current = static_cast<std::int16_t>(row);
  store_list_selection(page.window, page.option_slot, static_cast<std::int16_t>(row));
  select_list_item(page.window, page.option_slot, static_cast<std::int16_t>(row));
  set_page_mode(0);
}

void delete_all_action() {
  page.kind->set_count(0);
  *page.kind->current = 0;
  page.kind->after_delete_all();
  show_rows(0);
  update_select_limit();
  store_list_selection(page.window, page.option_slot, 0);
  set_page_mode(0);
}

void open_action() {
  if (page.choosing) {
    choose_type_row(page.type_index, 1);
    return;
  }
  const int current = *page.kind->current;
  if (current >= page.kind->count()) {
    error_beep();
    select_list_item(page.window, page.option_slot, static_cast<std::int16_t>(page.kind->count()));
    return;
  }
  page.inserting = 0;
  open_follow_ups_and_advance(1);
}

// --- field handlers ---

std::int16_t option_row_picked(std::int16_t, std::int16_t, std::int16_t item) {
  *page.kind->current = item;
  replace_action();
  return 0;
}
std::int16_t option_insert_key(std::int16_t, std::int16_t, std::int16_t item) {
  *page.kind->current = item;
  insert_action();
  return 1;
}
std::int16_t option_delete_key(std::int16_t, std::int16_t, std::int16_t item) {
  delete_action(item);
  return 1;
}
std::int16_t option_delete_all_key(std::int16_t, std::int16_t, std::int16_t) {
  delete_all_action();
  return 1;
}

std::int16_t option_list_entered(std::int16_t window, std::int16_t, input_event*) {
  set_default_button(window, page.buttons[B_REPLACE]);
  if (page.inserting) {
    // An insert or an add was left: the rows show the options again.
    page.inserting = 0;
    show_rows(0);
  }
  return 0;
}
std::int16_t option_list_left(std::int16_t window, std::int16_t, input_event*) {
  set_default_button(window, -1);
  return 1;
}

std::int16_t type_list_entered(std::int16_t window, std::int16_t slot, input_event*) {
  std::int16_t row = 0;
  const int current = *page.kind->current;
  if (!page.inserting && current < page.kind->count()) {
    auto at = std::find(page.type_letters.begin(), page.type_letters.end(), page.kind->letter_of(current));
    if (at != page.type_letters.end()) row = static_cast<std::int16_t>(at - page.type_letters.begin());
  }
  store_list_selection(window, slot, row);
  set_default_button(window, page.buttons[B_OPEN]);
  return 0;
}
std::int16_t type_row_picked(std::int16_t, std::int16_t, std::int16_t item) {
  choose_type_row(item, 0);
  return 0;
}

// The row a button acts on is the highlighted one: the list stores its
// highlight only when it is left or picked, and a button's key or click
// comes before that.
void take_highlighted_rows() {
  auto highlight = [](std::int16_t slot) -> std::int16_t {
    field_record* f = page.window >= 0 && slot >= 0 ? field_at(page.window, slot) : nullptr;
    return f != nullptr && f->kind == FIELD_LIST ? f->part.list.highlight : -1;
  };
  if (page.choosing) {
    if (const std::int16_t row = highlight(page.type_slot); row >= 0) page.type_index = row;
  } else if (const std::int16_t row = highlight(page.option_slot); row >= 0) {
    *page.kind->current = row;
  }
}

std::int16_t press_done(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!page.choosing) return press_button(window, slot, event);
  // Back: the option list again, nothing changed.
  set_page_mode(0);
  focus_option_row(*page.kind->current);
  return 1;
}
std::int16_t press_replace(std::int16_t, std::int16_t, input_event*) {
  take_highlighted_rows();
  replace_action();
  return 1;
}
std::int16_t press_open(std::int16_t, std::int16_t, input_event*) {
  take_highlighted_rows();
  open_action();
  return 1;
}
std::int16_t press_insert(std::int16_t, std::int16_t, input_event*) {
  take_highlighted_rows();
  insert_action();
  return 1;
}
std::int16_t press_delete(std::int16_t, std::int16_t, input_event*) {
  take_highlighted_rows();
  delete_action(*page.kind->current);
  return 1;
}
std::int16_t press_delete_all(std::int16_t, std::int16_t, input_event*) {
  delete_all_action();
  return 1;
}

const button_record page_buttons[BUTTON_COUNT] = {
    {nullptr, nullptr, press_done, 1, 0, -1, 1, "&Done"},
    {nullptr, nullptr, press_replace, 1, 0, -1, 1, "&Replace"},
    {nullptr, nullptr, press_open, 1, 0, -1, 1, "&Open"},
    {nullptr, nullptr, press_insert, 1, 0, KEY_INSERT, 1, "&Insert"},
    {nullptr, nullptr, press_delete, 1, 0, KEY_DELETE, 3, "De&lete"},
    {nullptr, nullptr, press_delete_all, 1, 0, KEY_F2, 8, "Delete &All"},
};

// Adds the page's fields; the type list holds `type_names`.
void build_page(std::int16_t window, std::int16_t help_id, const char* const* key_hints) {
  page.window = window;
  show_rows(0);
  page.row_items[page.kind->max] = nullptr;
  window_record* w = window_at(window);
  const int inner = w->saved_right - w->saved_left;

  const char* selections[] = {"Your selections:", nullptr};
  add_text_lines(window, selections, 0, 0, margin);
  const std::int16_t list_top = layout_cursor;
  // The lists end a margin short of the button column, as wide as its captions need.
  const auto list_width = static_cast<std::int16_t>(inner - 3 * margin - form_layout::right_margin -
                                                    button_column_width(page_buttons, BUTTON_COUNT));
  page.option_position =
      create_list_field(window, page.kind->current, nullptr, "", page.row_items, 0, page.kind->max, option_list_style,
                        option_list_entered, option_list_left, option_row_picked, 207, margin, margin, list_width, 0);
  w = window_at(window);
  page.option_slot = w->order[page.option_position];
  if (field_record* f = field_at(window, page.option_slot)) {
    f->part.list.on_insert_item = option_insert_key;
    f->part.list.on_delete_item = option_delete_key;
    f->part.list.on_edit_item = option_delete_all_key;
  }
  update_select_limit();
  const std::int16_t list_bottom = layout_cursor;
  if (key_hints != nullptr) add_text_lines(window, key_hints, 0, 0, margin);
  const std::int16_t hints_bottom = layout_cursor;

  // The buttons in a column beside the option list.
  layout_cursor_set(list_top);
  add_button_bar(window, nullptr, page.buttons, page_buttons, BUTTON_COUNT, 3);
  layout_cursor_set(std::max({list_bottom, hints_bottom, layout_cursor}));

  page.type_items.clear();
  for (auto& name : page.type_names) page.type_items.push_back(name.data());
  page.type_items.push_back(nullptr);
  const char* types[] = {"List of gift options:", nullptr};
  add_text_lines(window, types, 0, 0, margin);
  page.type_index = 0;
  const auto rows = static_cast<std::int16_t>(std::min<std::size_t>(page.type_names.size(), type_list_rows));
  page.type_position = create_list_field(window, &page.type_index, nullptr, "", page.type_items.data(), 0,
                                         std::max<std::int16_t>(rows, 1), type_list_style, type_list_entered, nullptr,
                                         type_row_picked, help_id, margin, margin, list_width, 0);
  w = window_at(window);
  page.type_slot = w->order[page.type_position];
  assign_list_hotkeys(window, page.type_position, nullptr);
  page.choosing = page.inserting = 0;
  set_page_mode(0);
}

void run_page(std::int16_t window) {
  finish_window_layout(window);
  focus_option_row(*page.kind->current);
  run_form(window, page.kind->closing, 0, 1, 1);
  page = page_state{};
}

// --- the gift options of programs 1 to 3 ---

void gift_open_slot() { insert_option_slot(); }
void gift_delete_slot(int slot) { delete_gift_option(slot); }
void gift_after_delete_all() {
  // The options are gone: so are their installment lists.
  for (int slot = 0; slot < MAX_OPTIONS; ++slot) free_installment_lists(slot);
  call(case_hooks().sync_projection_investment_table);
  refresh_wealth_status();
}
void gift_follow_ups(int messages) {
  ask_follow_up_questions(messages);
  if (page.window >= 0) show_rows(0);
}
std::int16_t gift_page_closing() {
  refresh_options_status();
  return 1;
}

const page_kind gift_page = {&current_option,    MAX_OPTIONS,           option_count,     set_option_count,
                             option_description, option_letter,         init_gift_option, gift_open_slot,
                             gift_delete_slot,   gift_after_delete_all, gift_follow_ups,  gift_page_closing};
const page_kind gift_page_projection = {&current_option,       MAX_PLANS,          option_count,
                                        set_option_count,      option_description, option_letter,
                                        init_gift_option,      gift_open_slot,     gift_delete_slot,
                                        gift_after_delete_all, gift_follow_ups,    gift_page_closing};

// --- the lead-trust plans ---

void insert_lead_option_slot() {
  const int n = leadin->num_options;
  if (n >= MAX_PLANS) return;
  for (int s = n; s > current_lead_option; --s) copy_lead_option(s, s - 1);
  // The new plan's own exemption; the moved plan keeps its allocation.
  leadin->gst_exmax[current_lead_option] = leadin->askgst;
  leadin->num_options = static_cast<std::int16_t>(n + 1);
  call(case_hooks().sync_lead_investment_table);
}

void make_lead_plan(int plan, char letter) {
  leadin->plan_desc[plan] = lead_plan_descriptor_of(letter);
  leadin->char_opt[plan] = letter;
  leadin->annuity[plan] = letter == 'a' || letter == 'u' ? 0.05 : 0;
  new60list->optimize_lead[plan] = 0;
  new60list->target_deduction[plan] = 0;
  reset_lead_payment_schedule(plan);
}
void lead_after_delete_all() {}
void lead_follow_ups(int messages) { lead_plan_follow_up(messages); }
std::int16_t lead_window_closing() { return refresh_lead_options_status(); }

const page_kind lead_page = {&current_lead_option,
                             MAX_PLANS,
                             lead_count,
                             set_lead_count,
                             describe_option_entry,
                             lead_letter,
                             make_lead_plan,
                             insert_lead_option_slot,
                             delete_lead_option,
                             lead_after_delete_all,
                             lead_follow_ups,
                             lead_window_closing};

}  // namespace

const lead_plan_descriptor* lead_plan_descriptor_of(char letter) {
  for (const lead_plan_descriptor& kind : lead_plan_kinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

void set_lead_trust_captions() {
  struct type_words {
    const char* first;
    const char* annuity_name;
    const char* unitrust_name;
    lead_plan_descriptor regular, none;
  };
  static const lead_plan_descriptor no_trust = {{" ", " No", " Trust"}, "No Trust", 'n', "NT"};
  // clang-format off
  static const type_words by_type[4] = {
      {"Non-Grantor", "Non-Grantor Lead Annuity Trust", "Non-Grantor Lead Unitrust",
       {{"Regular", "Irrevocable", "Trust"}, "Regular Irrevocable Trust", 'r', "RIT"}, no_trust},
      {"Testamentary", "Testamentary Lead Annuity Trust", "Testamentary Lead Unitrust",
       {{" ", "Family", "Trust"}, "Family Trust", 'r', "FT"},
       {{" ", "Bequest to", "Family"}, "Bequest to Family", 'n', "BF"}},
      {"Grantor", "Grantor Lead Annuity Trust", "Grantor Lead Unitrust",
       {{"Regular", "Grantor", "Trust"}, "Regular Grantor Trust", 'r', "RGT"}, no_trust},
      {"Super Grantor", "Super Grantor Lead Annuity Trust", "Super Grantor Lead Unitrust",
       {{"Super", "Grantor", "Trust"}, "Super Grantor Trust", 'r', "SGT"}, no_trust},
  };
  // clang-format on
  const type_words& words = by_type[std::clamp<int>(leadin->lead_type, 0, 3)];
  lead_plan_kinds[0].caption[0] = lead_plan_kinds[1].caption[0] = words.first;
  lead_plan_kinds[0].full_name = words.annuity_name;
  lead_plan_kinds[1].full_name = words.unitrust_name;
  lead_plan_kinds[2] = words.regular;
  lead_plan_kinds[3] = words.none;
}

int list_addable_option_types(std::vector<std::string>& names, std::vector<char>& letters, int age_test) {
  names.clear();
  letters.clear();
  const int p = totlist->prog_num;
  const bool term = agelist->fixed_term != TERM_NONE;
  const bool short_term = !term || agelist->term_length <= 20;
  const int plan = bldlist->plan_type;
  const bool estate = totlist->estate_flag != 0;
  const bool buildup = bldlist->complex_bldup != 0;
  const bool insured = any_insure_or_reinvest() != 0;
  const bool increase = bldlist->used_as == 1;
  const bool two_lives = agelist->num_lives <= 2;
  const bool deferred_ok = check_deferred_age_limit(agelist, bldlist, 0, 0) != 0;
  const bool estate_kind_012 = bldlist->estate_type >= 0 && bldlist->estate_type <= 2;
  auto add = [&](char letter, std::string name) {
    letters.push_back(letter);
    names.push_back(std::move(name));
  };
  std::string annuity = "Charitable Gift Annuity";
  const double table_rate = gar_rate_for_ages(agelist->num_lives, agelist->ages);
  if (current_gar.loaded && table_rate != 0) {
    char text[120];
    std::snprintf(text, sizeof text, "%s (%s=%.*f%%)", annuity.c_str(), rate_table_label().c_str(),
                  current_gar.header.decimals, table_rate);
    annuity = text;
  }
  const bool annuities = age_test && !term && two_lives;
  if (age_test && short_term) add('u', "Charitable Remainder Unitrust");
  if (age_test && short_term && !(p == PROGRAM_LIFE_INCOME && buildup)) add('a', "Charitable Remainder Annuity Trust");
  if (age_test && !term && !(p == PROGRAM_LIFE_INCOME && !estate && plan == PLAN_TESTAMENTARY_IRD))
    add('p', "Pooled Income Fund");
  if (annuities) add('g', annuity);
  if (annuities && deferred_ok) add('d', "Deferred Gift Annuity");
  if (annuities && deferred_ok && !(p == PROGRAM_LIFE_INCOME && buildup)) add('f', "Flexible Gift Annuity");
  if (annuities && deferred_ok && p == PROGRAM_DEDUCTIONS) add('c', "Commuted Payment Gift Annuity");
  if ((p == PROGRAM_DEDUCTIONS || p == PROGRAM_LIFE_INCOME) && agelist->fixed_term != TERM_LIVES_THEN_SHORTER &&
      (p == PROGRAM_DEDUCTIONS || (!buildup && !increase && !insured &&
                                   (estate || (plan != PLAN_SELL_AND_GIVE && plan != PLAN_TESTAMENTARY_IRD)))))
    add('r', "Retained Life Estate (RLE)");
  if (p == PROGRAM_DEDUCTIONS && !term && two_lives) {
    add('h', "RLE + Gift Annuity");
    add('e', "RLE + Deferred Gift Annuity");
  }
  if (p == PROGRAM_DEDUCTIONS) {
    add('t', "Charitable Lead Unitrust");
    add('l', "Charitable Lead Annuity Trust");
  }
  const bool program_2_gift = p == PROGRAM_LIFE_INCOME && !buildup && !insured;
  if (p == PROGRAM_DEDUCTIONS ||
      (program_2_gift && !increase && (estate ? !estate_kind_012 : !(plan >= 0 && plan <= 4))))
    add('b', "Bargain Sale");
  if (p == PROGRAM_DEDUCTIONS || (program_2_gift && (estate ? !estate_kind_012 : !(plan >= 1 && plan <= 4))))
    add('o', "Outright Gift");
  if (p == PROGRAM_DEDUCTIONS ||
      (program_2_gift && (estate ? !estate_kind_012 : (plan != PLAN_GIFT_TAX && plan != PLAN_SELL_AND_GIVE))))
    add('q', "Bequest to Charity");
  const bool comparisons =
      p == PROGRAM_COSTS ||
      (p == PROGRAM_LIFE_INCOME && !(!estate && (plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD)));
  if (comparisons) {
    add('s', "Sold and Reinvested");
    add('k', "Kept Intact");
  }
  if (!(p == PROGRAM_LIFE_INCOME && !estate && plan == PLAN_TESTAMENTARY_IRD) && age_test && !term)
    for (const pifentry_t& fund : pifentry) {
      std::string name = strnlen(fund.display_name, sizeof fund.display_name) > 0
                             ? std::string(fund.display_name, strnlen(fund.display_name, sizeof fund.display_name))
                             : std::string(1, fund.letter) + " PIF";
      add(fund.letter, name);
    }
  return static_cast<int>(names.size());
}

void insert_option_slot() {
  if (open_option_slot(current_option, max_options) == 0) return;
  if (page.window >= 0 && page.kind != nullptr) update_select_limit();
}

void delete_lead_option(int plan) {
  const int n = leadin->num_options;
  if (plan < 0 || plan >= n) return;
  for (int i = plan; i + 1 < n; ++i) copy_lead_option(i, i + 1);
  leadin->num_options = static_cast<std::int16_t>(n - 1);
  if (leadin->num_options > 0) call(case_hooks().sync_lead_investment_table);
}

std::string describe_option_entry(int plan) {
  if (plan < 0 || plan >= MAX_PLANS) return "";
  const char letter = lead_letter(plan);
  const lead_plan_descriptor* kind = lead_plan_descriptor_of(letter);
  std::string text;
  if (letter == 'a' || letter == 'u') {
    const int pattern = new66list->schedule_type[plan];
    if (pattern == 1) {
      text = "Step ";
    } else if (pattern == 2) {
      text = "Balloon ";
    } else if (!new60list->optimize_lead[plan]) {
      const double payout = leadin->annuity[plan];
      if (payout > 1) {
        char amount[40];
        format_number(payout, amount, 0, static_cast<std::int16_t>(-decimal_places(payout, 0)), 0);
        text = std::string(amount) + " ";
      } else {
        text = percent_text(payout * 100, 4) + " ";
      }
    }
  }
  if (kind != nullptr) text += kind->abbreviation;
  return text;
}

std::int16_t refresh_lead_options_status() {
  leadin->num_survey = 0;
  std::string text;
  for (int plan = 0; plan < leadin->num_options && plan < MAX_PLANS; ++plan) {
    const char letter = lead_letter(plan);
    if (letter == 'a' || letter == 'u') ++leadin->num_survey;
    if (!text.empty()) text += "  ";
    text += describe_option_entry(plan);
  }
  std::snprintf(leadin->str_plans, sizeof leadin->str_plans, "%s", text.c_str());
  if (screen_hooks().refresh_line_status) screen_hooks().refresh_line_status(leadin->str_plans);
  return 1;
}

bool escape_takes_option_back() {
  const window_record* w = window_at(current_form);
  return page.escape_takes_back && ((w != nullptr && w->escaped != 0) || forms_escaped != page.escapes_before);
}

std::int16_t refresh_option_row() {
  if (option_is_deferred_annuity(current_option)) refresh_option_annuity_rate(current_option, 1);
  if (option_is_immediate_annuity(current_option) && optlist->other_delay[current_option] > 0)
    apply_months_to_first_payment(current_option);
  if (option_is_gift_annuity(current_option) && optlist->optchar[current_option] != 'f' &&
      !escape_takes_option_back() && check_zero_annuity_rate(current_option))
    return 0;
  if (page.window >= 0 && page.kind != nullptr && current_option < page.kind->max)
    set_row(current_option, row_text(current_option, option_description(current_option)));
  return 1;
}

void gift_options_page() {
  normalize_gift_options(1, 0, 0);
  const int age_test = check_last_addition_age(agelist, bldlist, 0, 0);
  const int p = totlist->prog_num;
  const bool term_over_20 = agelist->fixed_term != TERM_NONE && agelist->term_length > 20;
  if (p == PROGRAM_LIFE_INCOME && !totlist->estate_flag && bldlist->plan_type == PLAN_TESTAMENTARY_IRD &&
      (!age_test || term_over_20)) {
    if (age_test) {
      char text[160];
      char term[32];
      format_number(agelist->term_length, term, 0, static_cast<std::int16_t>(-decimal_places(agelist->term_length, 0)),
                    0);
      std::snprintf(text, sizeof text,
                    "No gift options are available because of plan type and %s year fixed term selection.", term);
      report_message(text, MSG_ERROR);
    } else {
      report_message("No gift options are available because of plan type and buildup principal selection.", MSG_ERROR);
    }
    return;
  }
  if (p != PROGRAM_DEDUCTIONS && term_over_20) {
    char text[160];
    char term[32];
    format_number(agelist->term_length, term, 0, static_cast<std::int16_t>(-decimal_places(agelist->term_length, 0)),
                  0);
    std::snprintf(text, sizeof text,
                  "No charitable gift options are available because of %s year fixed term selection.", term);
    report_message(text, MSG_WARNING);
  }
  if (!age_test) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "No charitable gift options are available because age for last principal addition would not be "
                  "less than maximum age of %d under the IRS tables.",
                  IRS_TABLE_LAST_AGE);
    report_message(text, MSG_WARNING);
  }
  current_option = 0;
  max_options = static_cast<std::int16_t>(p == PROGRAM_LIFE_INCOME ? MAX_PLANS : MAX_OPTIONS);
  std::int16_t window = open_window({nullptr, WINDOW_OPTION_LIST, 4, 1});
  if (window < 0) return;
  page = page_state{};
  page.kind = p == PROGRAM_LIFE_INCOME ? &gift_page_projection : &gift_page;
  list_addable_option_types(page.type_names, page.type_letters, age_test);
  const std::int16_t help = p == PROGRAM_COSTS ? 52 : p == PROGRAM_LIFE_INCOME ? 53 : 213;
  build_page(window, help, nullptr);
  run_page(window);
}

void lead_options_screen() {
  current_lead_option = 0;
  std::int16_t window = open_window({nullptr, WINDOW_OPTION_LIST, 4, 1});
  if (window < 0) return;
  page = page_state{};
  page.kind = &lead_page;
  for (const lead_plan_descriptor& kind : lead_plan_kinds) {
    page.type_names.emplace_back(kind.full_name);
    page.type_letters.push_back(kind.letter);
  }
  build_page(window, 208, nullptr);
  // The kinds' hot keys: the A of Annuity and the U of Unitrust, wherever
  // the lead trust type's name puts them.
  auto at = [](const char* name, const char* word) {
    const char* found = std::strstr(name, word);
    return static_cast<std::int16_t>(found != nullptr ? found - name : 0);
  };
  set_list_hotkey(window, page.type_position, 0, at(lead_plan_kinds[0].full_name, "Annuity"));
  set_list_hotkey(window, page.type_position, 1, at(lead_plan_kinds[1].full_name, "Unitrust"));
  run_page(window);
}
