/*
 * Keeps the list of pooled funds in pifentry: it adds, edits and removes entries through a generic
 * list editor that is given callbacks. The handlers and edit_pooled_fund find their record through
 * the shared index current_fund, which has to be set before an edit starts. Fields write straight
 * into the record, except the fund's character, which passes through letter_text and is stored
 * only once it is accepted. Adding and removing also keep the count in the configuration header in
 * step and raise the pooled funds flag.
 */
#include "setup/pooled_funds.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "setup/list_editor.h"
#include "setup/setup_text.h"
#include "shell/messages.h"
#include "shell/texts.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;

int current_fund = 0;
// The record holds a single character with no ending zero, so the text field edits this two-byte
// string instead.
char letter_text[2] = {};

// Has to follow every push or erase on pifentry, since the header carries its own copy of the
// count.
void sync_count() { config_header->num_pooled_funds = static_cast<std::int16_t>(pifentry.size()); }
pifentry_t& fund() { return pifentry[static_cast<std::size_t>(current_fund)]; }

std::int16_t mark_fund(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_POOLED_FUNDS);
}

// Returns 0 to refuse the entry and 1 to accept it. The record is written only in the last step,
// so a refused character never reaches the fund.
std::int16_t check_pif_letter(std::int16_t window, std::int16_t slot, input_event*) {
  const char c = letter_text[0];
  if (c >= 'a' && c <= 'z') {
    report_message("lower case letters are not allowed!", MSG_ERROR);
    return 0;
  }
  if (c == 0) {
    report_message("the PIF character cannot be left blank!", MSG_ERROR);
    return 0;
  }
  if (std::isspace(static_cast<unsigned char>(c))) {
    report_message("White space characters are not allowed!", MSG_ERROR);
    return 0;
  }
  for (std::size_t k = 0; k < pifentry.size(); ++k) {
    // The fund's own letter is skipped, so leaving it as it is does not count as a duplicate.
    // Funds are numbered from 1 in the message: index 2 is reported as Pooled Fund 3.
    if (static_cast<int>(k) != current_fund && pifentry[k].letter == c) {
      char text[80];
      std::snprintf(text, sizeof text, "%c is already used by Pooled Fund %d.", c, static_cast<int>(k) + 1);
      report_message(text, MSG_ERROR);
      return 0;
    }
  }
  if (fund().letter != c) changed_options[CHANGED_POOLED_FUNDS] = 1;
  raise_if_changed(window, slot, CHANGED_POOLED_FUNDS);
  // Warns only when the field was edited: typing 7 is accepted with this warning, while passing
  // over a 7 already there says nothing.
  if (get_field_value(window, slot) != 0 && !(c >= 'A' && c <= 'Z'))
    report_message("characters other than upper case letters are permitted, but not recommended.", MSG_WARNING);
  fund().letter = c;
  return 1;
}

// This rate is held as a fraction, so the one percent limit is 0.01. It only warns; the value
// stays.
std::int16_t check_high_return(std::int16_t window, std::int16_t slot, input_event* event) {
  if (get_field_value(window, slot) != 0 && fund().highest_return < 0.01)
    report_message("You have entered a Pooled Fund Rate of less than 1%.", MSG_WARNING);
  return mark_fund(window, slot, event);
}
// Unlike highest_return, this rate is held in percent, so the same limit is 1.0 here.
std::int16_t check_quote_rate(std::int16_t window, std::int16_t slot, input_event* event) {
  if (get_field_value(window, slot) != 0 && fund().quote_rate < 1.0)
    report_message("You have entered a Pooled Fund Rate of less than 1%.", MSG_WARNING);
  return mark_fund(window, slot, event);
}

bool letter_unique() {
  for (std::size_t k = 0; k < pifentry.size(); ++k)
    if (static_cast<int>(k) != current_fund && pifentry[k].letter == fund().letter) return false;
  return true;
}

void remove_fund(int index) {
  pifentry.erase(pifentry.begin() + index);
  sync_count();
  changed_options[CHANGED_POOLED_FUNDS] = 1;
}

// Runs the edit window until its check passes; false when cancelled. A
// cancelled new fund is dropped; a cancelled edit of an existing fund puts
// back what the fund held before.
bool edit_pooled_fund(const char* title, bool adding) {
  if (pifentry.empty()) return false;
  // Taken once, before the loop, so that cancelling after several retries brings back the fund as
  // it was at the start and not as the last try left it.
  const pifentry_t before = fund();
  for (;;) {
    std::int16_t window = open_input_window(title, 2, 2);
    if (window < 0) return false;
    // Loaded again on each pass, so a retry shows the letter the record holds now.
    letter_text[0] = fund().letter;
    letter_text[1] = 0;
    add_text_field(window, fund().name_1, "First part of PIF name:", 18, nullptr, mark_fund, 119, prompt_left,
                   field_left);
    add_text_field(window, fund().name_2, "Second part of PIF name:", 18, nullptr, mark_fund, 119, prompt_left,
                   field_left);
    add_text_field(window, letter_text, "Character for PIF:", 2, nullptr, check_pif_letter, 120, prompt_left,
                   field_left);
    add_text_field(window, fund().fund_key, "Gift administration PIF key/ID:", 10, nullptr, mark_fund, 420, prompt_left,
                   field_left);
    add_real_field(window, &fund().highest_return, "Highest return of last 3 years:", 0, 100,
                   REAL_PERCENT_FRACTION | REAL_NO_MINIMUM | REAL_NO_MAXIMUM, 3, nullptr, check_high_return, 121,
                   prompt_left, field_left);
    add_real_field(window, &fund().quote_rate, "Rate of PIF return to quote:", 0, 100, REAL_NO_MAXIMUM, 2, nullptr,
                   check_quote_rate, 122, prompt_left, field_left);
    add_done_bar(window);
    finish_window_layout(window);
    run_form(window, nullptr, 0, 1, 1);
    // One name part is enough, but a part made of blanks only does not count as a label.
    const bool labelled = !is_all_white(fund().name_1) || !is_all_white(fund().name_2);
    // Checked again for the whole fund, because a new fund can start with a letter in use: when A
    // to Z and 0 to 9 are taken, next_free_pif_letter gives '?' each time, and a second '?' fails
    // here.
    const bool unique = letter_unique();
    if (labelled && unique) {
      build_pooled_fund_names(fund());
      return true;
    }
    std::vector<std::string> lines;
    if (!labelled) lines.emplace_back("You must label your pooled fund.");
    if (!unique) lines.emplace_back("You must choose a new PIF character.");
    lines.emplace_back("You may retry or cancel this fund.");
    if (ask_retry(lines)) continue;
    if (adding)
      remove_fund(current_fund);
    else
      fund() = before;
    return false;
  }
}

// The case's options that are this fund.
std::vector<int> case_options_of(char letter) {
  std::vector<int> slots;
  if (!case_lists_exist()) return slots;
  for (int slot = 0; slot < 9; ++slot) {
    const char type = optlist->optchar[slot];
    if (type == 0) continue;
    // An option of type 'x' carries its fund letter in anschar; for the others the type is itself
    // the letter.
    if ((type == 'x' ? optlist->anschar[slot] : type) == letter) slots.push_back(slot);
  }
  return slots;
}

void confirm_remove_pooled_fund(int index) {
  if (pifentry.empty() || index < 0 || index >= static_cast<int>(pifentry.size())) return;
  const pifentry_t& f = pifentry[static_cast<std::size_t>(index)];
  const bool both = f.name_1[0] != 0 && f.name_2[0] != 0;
  char question[160];
  std::snprintf(question, sizeof question, "Remove pooled fund %d (%s%s%s)?", index + 1, f.name_1, both ? " " : "",
                f.name_2);
  if (!ask_two_buttons(question, "Re&move", "Ca&ncel")) return;
  // The letter and the name are copied first, because f refers to the entry that remove_fund
  // erases.
  const char letter = f.letter;
  const std::string name = f.display_name;
  current_fund = index;
  remove_fund(index);
  // The case keeps the letter, which now names no fund.
  if (!case_options_of(letter).empty())
    report_message("The input case uses the removed pooled fund " + name +
                       "; its option no longer names a pooled fund until you choose one.",
                   MSG_NOTE);
}

int add_pooled_fund() {
  // The fund joins the list before it is edited, since the edit window works on an entry of
  // pifentry.
  pifentry_t f{};
  f.letter = next_free_pif_letter();
  // Both starting rates are three percent: 3.0 in percent here, 0.03 as a fraction below.
  f.quote_rate = 3.0;
  f.highest_return = 0.03;
  pifentry.push_back(f);
  sync_count();
  current_fund = static_cast<int>(pifentry.size()) - 1;
  changed_options[CHANGED_POOLED_FUNDS] = 1;
  edit_pooled_fund("Add Pooled Fund", true);
  // With four funds the new one has index 4. If it is kept the size is 5 and 4 is returned; if it
  // was dropped the size is 4 again and the result is -1.
  return current_fund < static_cast<int>(pifentry.size()) ? current_fund : -1;
}
}  // namespace

char next_free_pif_letter() {
  auto used = [](char c) {
    // A fund with the letter 'z' also blocks 'Z', so the letter offered never differs from another
    // fund's by case alone.
    for (const auto& f : pifentry)
      if (std::toupper(static_cast<unsigned char>(f.letter)) == c) return true;
    return false;
  };
  for (char c = 'Z'; c >= 'A'; --c)
    if (!used(c)) return c;
  for (char c = '9'; c >= '0'; --c)
    if (!used(c)) return c;
  return '?';
}

void pooled_funds_screen() {
  list_editor editor;
  editor.title = "Pooled Funds";
  editor.help_id = 300;
  editor.items = [] {
    std::vector<std::string> items;
    for (const auto& f : pifentry) items.push_back(std::string(f.name_1) + " " + f.name_2);
    return items;
  };
  // One key for each fund, in the same order as the items, so that keys and rows match by
  // position.
  editor.hotkeys = [] {
    std::string keys;
    for (const auto& f : pifentry) keys += f.letter;
    return keys;
  };
  editor.count = [] { return static_cast<int>(pifentry.size()); };
  editor.edit = [](int index) {
    current_fund = index;
    edit_pooled_fund("Edit Pooled Fund", false);
    return true;
  };
  editor.add = add_pooled_fund;
  editor.remove = confirm_remove_pooled_fund;
  run_list_editor(editor);
}
