/*
 * Runs the windows for the organizations of the configuration: the list with its buttons, the
 * sequence of edit pages behind it, and the short window of the first start.
 * `current_organization` selects the record, and the pages bind their fields directly to the
 * configuration arrays through info() and its siblings, so closing a page does not undo what was
 * entered. Handlers are given little more than a window and a slot; what else they need lies in
 * `block`, `ls`, `ps` and `fs`, which are reset around the windows that use them. Edits raise the
 * organization's changed flag, and the outer screens save the configuration at their end.
 */
#include "setup/organizations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "draw/diagram/icons.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "narratives/state_table.h"
#include "platform/platform.h"
#include "screens/icon_picker.h"
#include "screens/status_texts.h"
#include "setup/gift_minimums.h"
#include "setup/organization_records.h"
#include "setup/setup_text.h"
#include "shell/hooks.h"
#include "shell/messages.h"

// Has to be a valid index before organization_pages runs, since the accessors below use it without
// a range check.
std::int16_t current_organization = 0;

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;
constexpr std::int16_t help_organization = 366;  // the Organization Information help page
// The initializer of block_state::slots spells out five times -1. A larger number here would leave
// the further slots at 0, which no longer means "none".
constexpr std::size_t block_lines = 5;
constexpr std::int16_t block_line_size = 58;  // 57 characters

// --- the five-line block editor ---

struct block_state {
  // The list being edited, not owned. There is one block_state for the program, so a window can
  // hold one such block at a time.
  text_list* list = nullptr;
  // The form slot of each line, by which the handlers find out which line they were called for.
  std::int16_t slots[block_lines] = {-1, -1, -1, -1, -1};
  // The fields edit these copies; block_leave carries a line over to the list when its field is
  // left.
  char buffers[block_lines][block_line_size] = {};
};
block_state block;

// Gives -1 for a slot that is not part of the block; the handlers then let the user pass.
int block_index(std::int16_t slot) {
  for (std::size_t k = 0; k < block_lines; ++k)
    if (block.slots[k] == slot) return static_cast<int>(k);
  return -1;
}

// Used after a line was removed: places beyond the end of the list are shown empty. A longer line
// is cut for display only, the list keeps it whole.
void show_block_line(std::int16_t window, std::size_t k) {
  const text_list& list = *block.list;
  std::string text = k < list.size() ? list[k] : std::string();
  if (text.size() > block_line_size - 1) text.resize(block_line_size - 1);
  set_field_text(window, block.slots[k], text.c_str());
}

// Lines are filled in order: a field below the line after the last is skipped.
std::int16_t block_enter(std::int16_t, std::int16_t slot, input_event*) {
  // A result of 1 skips the field. With two lines in the list, field 2 can be entered, as the
  // place where a third line is added, while fields 3 and 4 are skipped.
  int k = block_index(slot);
  if (k < 0 || block.list == nullptr) return 0;
  return static_cast<std::size_t>(k) > block.list->size() ? 1 : 0;
}

// An empty text counts as blank too. The cast matters because isspace is undefined for negative
// values, which characters above 127 can have.
bool blank_text(const char* text) {
  while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
  return *text == '\0';
}

// Brings the list in line with the field being left: a blanked line is removed, an existing one
// replaced, a new one appended. A result of 1 lets the user move on, 0 holds the field.
std::int16_t block_leave(std::int16_t window, std::int16_t slot, input_event* event) {
  int k = block_index(slot);
  if (k < 0 || block.list == nullptr) return 1;
  text_list& list = *block.list;
  const std::size_t n = list.size();
  const auto at = static_cast<std::size_t>(k);
  // Asked before anything below rewrites the fields.
  const bool changed = get_field_value(window, slot) != 0;
  mark_organization_edit(window, slot, event);
  if (blank_text(block.buffers[k])) {
    // The blank place after the last line: there is nothing to remove.
    if (at >= n) return 1;
    // The later lines close up, so the fields from here down are shown again. Blanking B in A, B,
    // C leaves A, C, with C now in B's field.
    list.erase(list.begin() + k);
    for (std::size_t i = at; i < block_lines; ++i) show_block_line(window, i);
    // Moving on from a line that another moved up into: stay on it.
    window_record* w = window_at(window);
    // `n` is still the count before the removal. With three lines and the second one blanked, at +
    // 1 is 2 and below 3, so a move forward is held and the user sees the line that moved up.
    // Moving back, or blanking the last line, goes through.
    bool forward = w != nullptr && w->target > w->current;
    return forward && at + 1 < n ? 0 : 1;
  }
  if (at < n) {
    // A line longer than the field keeps its end unless the user changed it.
    if (changed) list[at] = block.buffers[k];
  } else {
    // block_enter admits no field beyond the one after the last line, so appending puts the text
    // at this field's own place.
    list.emplace_back(block.buffers[k]);
  }
  return 1;
}

// --- the list window ---

struct list_state {
  // What the list window's handlers share. It is reset before the window opens and again after it
  // has closed.
  std::int16_t window = -1;
  // Owns the characters that `items` points to. The two are rebuilt together, and `texts` must not
  // change while the list field uses the pointers.
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::int16_t selection = 0;
  // The form's mark in front of the list field; a rebuild cuts the form back to it.
  std::int16_t count = 0, cursor = 0;
  std::int16_t list_position = -1, done_position = -1, edit_position = -1;
  // Set when a removal changed the case's organization index; the status is updated only after the
  // list window has closed.
  bool refresh_personalization = false;
};
list_state ls;

void build_organization_list(std::int16_t window, bool rebuild);

// A position of -1 means that the field has not been built, and the focus then stays where it is.
void focus_list_or_done(std::int16_t window, bool done) {
  std::int16_t position = done ? ls.done_position : ls.list_position;
  if (position >= 0) focus_field(window, position, nullptr);
}

// After the pages close, the selection moves on to the next organization, so that pressing Edit
// repeatedly walks through the list. With three organizations, editing 0 selects 1; after editing
// 2 the selection stays and the focus goes to Done.
void edit_selected(std::int16_t window) {
  current_organization = ls.selection;
  organization_pages("Edit Organization Information");
  const auto n = static_cast<std::int16_t>(charity_rec.size());
  bool last = ls.selection >= n - 1;
  if (!last) ++ls.selection;
  build_organization_list(window, true);
  focus_list_or_done(window, last);
}

// Choosing a row directly edits it and leaves the selection on it, unlike the Edit button, which
// moves on. An item outside the list returns 1 and leaves the Enter key alone.
std::int16_t pick_organization(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item >= static_cast<std::int16_t>(charity_rec.size())) return 1;
  ls.selection = item;
  current_organization = item;
  organization_pages("Edit Organization Information");
  build_organization_list(window, true);
  focus_list_or_done(window, false);
  return 0;  // the Enter key is taken
}

std::int16_t press_edit(std::int16_t window, std::int16_t, input_event*) {
  edit_selected(window);
  return 1;
}

std::int16_t press_add(std::int16_t window, std::int16_t, input_event*) {
  add_organization();
  // add_organization leaves the new index in current_organization.
  ls.selection = current_organization;
  build_organization_list(window, true);
  focus_list_or_done(window, false);
  return 1;
}

// The selection keeps its index and so lands on the organization that moved up. After the last one
// was removed it steps back: index 2 of three becomes 1. A refused or cancelled removal comes
// through here too and changes nothing in the list.
std::int16_t press_remove(std::int16_t window, std::int16_t, input_event*) {
  remove_organization(ls.selection);
  const auto n = static_cast<std::int16_t>(charity_rec.size());
  if (ls.selection >= n && ls.selection != 0) --ls.selection;
  build_organization_list(window, true);
  focus_list_or_done(window, false);
  return 1;
}

// Edit is the default button only while the focus is in the list; list_left takes that away again.
std::int16_t list_entered(std::int16_t window, std::int16_t, input_event*) {
  set_default_button(window, ls.edit_position);
  return 0;
}
std::int16_t list_left(std::int16_t window, std::int16_t, input_event*) {
  set_default_button(window, -1);
  return 1;
}

// Builds the list field and the buttons. The first build starts on the case's organization and
// leaves the layout to the caller. A rebuild cuts the form back to the mark, keeps the selection
// its caller set, and lays the window out itself.
void build_organization_list(std::int16_t window, bool rebuild) {
  if (rebuild)
    mark_form_fields(window, &ls.count, &ls.cursor, 1);
  else
    ls.selection = case_lists_exist() ? totlist->head_save : 0;
  const auto n = static_cast<std::int16_t>(charity_rec.size());
  // The case's index may lie beyond the list. At least one organization has to exist, or the upper
  // bound would fall below the lower one.
  ls.selection = std::clamp<std::int16_t>(ls.selection, 0, static_cast<std::int16_t>(n - 1));
  ls.texts.clear();
  for (std::size_t i = 0; i < charity_rec.size(); ++i) ls.texts.push_back(organization_item(configuration, i));
  // The pointers are collected in a second loop, after `texts` has its final size: growing the
  // vector can move its strings and leave earlier pointers dangling.
  ls.items.clear();
  for (auto& text : ls.texts) ls.items.push_back(text.data());
  // The null pointer ends the list for the list field.
  ls.items.push_back(nullptr);
  ls.list_position =
      add_list_field_custom(window, &ls.selection, nullptr, "", ls.items.data(), 0, 12, LIST_KEEP_HIGHLIGHT,
                            list_entered, list_left, pick_organization, help_organization, prompt_left, prompt_left);
  static const button_record bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"},
                                      {nullptr, nullptr, press_edit, 0, 0, -1, 4, "Edi&t"},
                                      {nullptr, nullptr, press_add, 0, 0, -1, 1, "&Add"},
                                      {nullptr, nullptr, press_remove, 0, 0, -1, 3, "Re&move"}};
  // Filled in the order of `bar`: 0 is Done and 1 is Edit, the two positions needed later for
  // focus and default button.
  std::int16_t numbers[4] = {-1, -1, -1, -1};
  add_button_bar(window, nullptr, numbers, bar, 4, 0);
  ls.done_position = numbers[0];
  ls.edit_position = numbers[1];
  if (rebuild) finish_window_layout(window);
}

// --- the pages ---

using page_builder = void (*)(std::int16_t window);

// What the handlers of one page share. organization_pages resets it before each page, so nothing
// from the previous page is carried over.
struct page_state {
  // Page 0: the picture names held when it opened.
  std::string heading_picture, diagram_picture;
  // Two marks, because the reserve fund page nests one rebuilt part inside another: the tail pair
  // belongs to the outer part and the inner pair to what follows the outside firm question.
  std::int16_t tail_count = 0, tail_cursor = 0, inner_count = 0, inner_cursor = 0;
  // The last answer seen, which lets officers_changed tell whether the New York question has to
  // appear or go.
  std::int16_t officer_choice = 0;
  std::int16_t page = 0;
  // The state when the page opened, compared with the one at its closing.
  char state_before[4] = {};
  // Owns the texts that `state_items` points to, as in list_state.
  std::vector<std::string> state_texts;
  std::vector<char*> state_items;
  // Counts only the table's rows of kind STATE_OR_DC, so it is not an index into the state table.
  std::int16_t state_row = 0;
};
page_state ps;

// This accessor and the ones below return references into the configuration's arrays. Fields are
// bound to them while a window runs, so no organization may be added or removed until it has
// closed; add_organization therefore appends first and opens the pages afterwards.
org_info_t& info() { return org_info[static_cast<std::size_t>(current_organization)]; }
org_info_53_t& info_53() { return org_info_53[static_cast<std::size_t>(current_organization)]; }
org_info_60_t& info_60() { return org_info_60[static_cast<std::size_t>(current_organization)]; }
org_info_61_t& info_61() { return org_info_61[static_cast<std::size_t>(current_organization)]; }
org_info_62_t& info_62() { return org_info_62[static_cast<std::size_t>(current_organization)]; }
org_info_66_t& info_66() { return org_info_66[static_cast<std::size_t>(current_organization)]; }
org_info_70_t& info_70() { return org_info_70[static_cast<std::size_t>(current_organization)]; }
charity_rec_t& charity() { return charity_rec[static_cast<std::size_t>(current_organization)]; }

// Taking the array by reference lets the field size follow the buffer: N counts the terminating
// zero as well.
template <std::size_t N>
void text(std::int16_t window, char (&buffer)[N], const char* prompt, field_handler check = mark_organization_edit) {
  add_text_field(window, buffer, prompt, static_cast<std::int16_t>(N), nullptr, check, help_organization, prompt_left,
                 field_left);
}
// A text of several lines accepting at most `limit` characters.
template <std::size_t N>
void long_text(std::int16_t window, char (&buffer)[N], const char* prompt, std::int16_t lines, std::int16_t limit) {
  // One more than the limit for the terminating zero: 250 characters need 251 bytes, which the
  // buffer has to offer.
  add_text_field_lines(window, buffer, prompt, static_cast<std::int16_t>(limit + 1), lines, nullptr,
                       mark_organization_edit, help_organization, prompt_left, field_left);
}
// A handler passed here replaces mark_organization_edit, so it has to raise the changed flag
// itself, as reserve_answer_changed does.
void yes_no(std::int16_t window, std::int16_t* bound, const char* prompt, field_handler on_change = nullptr) {
  add_yes_no_field(window, bound, prompt, nullptr, nullptr, nullptr,
                   on_change != nullptr ? on_change : mark_organization_edit, help_organization, prompt_left,
                   field_left);
}
// The chosen row number is stored in `bound`, so the order of the items is the meaning of the
// stored value. The list ends with a null pointer.
void choice(std::int16_t window, std::int16_t* bound, const char* prompt, char** items, std::int16_t rows,
            field_handler after_leave = mark_organization_edit) {
  add_choice_list(window, bound, prompt, items, rows, after_leave, help_organization, prompt_left, field_left);
}
void heading(std::int16_t window, const char* line) {
  const char* lines[] = {line, nullptr};
  add_text_lines(window, lines, 0, 0, prompt_left);
}

// Adds the page buttons and runs the form. Pages with a rebuilt tail cannot use it, since there
// the buttons belong to the tail and are built again with it.
std::int16_t finish_page(std::int16_t window, completion_routine completion = nullptr) {
  add_page_buttons(window, ps.page, organization_page_count);
  finish_window_layout(window);
  // Cleared first, so that a form ended without a page button returns NAV_NONE and not the answer
  // of an earlier page.
  nav_result = NAV_NONE;
  run_form(window, completion, 0, 1, 1);
  return nav_result;
}

std::int16_t open_page(const char* title) { return open_input_window(title, 2, 2); }

// Page 0: headings and pictures.
bool same_name(const std::string& a, const char* b) {
  std::string c(b);
  // Names that differ only in letter case count as the same, so "Logo.BMP" against "logo.bmp" is
  // no change. Unequal lengths are ruled out first, which lets the loop use one index for both.
  if (a.size() != c.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(c[i]))) return false;
  return true;
}
// Looks for ".wmf" anywhere in the name, in either letter case.
bool names_wmf(const char* name) {
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower.find(".wmf") != std::string::npos;
}

// The pickers are added without an edit handler, so a change is found here by comparing with the
// names noted when the page opened. The result 1 lets the window close.
std::int16_t pictures_page_closing() {
  bool heading_changed = !same_name(ps.heading_picture, info_70().image_file);
  bool icon_changed = !same_name(ps.diagram_picture, info_70().icon_file);
  if (heading_changed || icon_changed) changed_options[CHANGED_ORGANIZATION] = 1;
  // Tied to a change, so that a WMF picture chosen earlier does not bring the note up again on
  // each visit.
  if (heading_changed && names_wmf(info_70().image_file))
    report_message("Note: You have selected a WMF file as the charity image for headings. This file format may not "
                   "work well when exported to Word; a BMP file of your logo keeps its look. To offer your own, "
                   "copy it to " +
                       user_icon_folder() +
                       " and open this page again. See \"Organization "
                       "Information\" in VLM Help for details.",
                   MSG_NOTE);
  return 1;
}

// Returns NAV_CLOSE when no window could be opened, as the other pages do; organization_pages then
// ends instead of trying the next page.
std::int16_t headings_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  // The block editor has five fields, so lines beyond the fifth are dropped before it opens.
  if (charity().heading.size() > block_lines) charity().heading.resize(block_lines);
  ps.heading_picture = info_70().image_file;
  ps.diagram_picture = info_70().icon_file;
  add_line_list_fields(window, nullptr, &charity().heading, help_organization, "Heading line %d:");
  yes_no(window, &info_60().show_headings, "Display heading lines on charts and graphs?");
  // The pickers write the organization being edited, not the case's.
  icon_organization = current_organization;
  close_icon_pickers();
  report_skipped_pictures(ICON_HEADING_IMAGE);
  add_icon_picker(window, ICON_HEADING_IMAGE, "Charity image for headings:", help_organization, prompt_left,
                  field_left);
  add_icon_picker(window, ICON_CHARITY, "Charity icon for diagrams:", help_organization, prompt_left, field_left);
  std::int16_t result = finish_page(window, pictures_page_closing);
  // Only after the form has ended; -1 then takes back the choice of organization made for the
  // pickers.
  close_icon_pickers();
  icon_organization = -1;
  return result;
}

// Page 1: names.
std::int16_t check_name(std::int16_t window, std::int16_t slot, input_event* event) {
  // Reads the text through the field record and not through a fixed member, so one handler serves
  // both the short name and the narrative name. Returning 0 on a blank name keeps the user in the
  // field.
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->part.text.text == nullptr) return 1;
  if (blank_text(f->part.text.text)) {
    report_message("please fill in with name (e.g. Charity).", MSG_ERROR);
    return 0;
  }
  return mark_organization_edit(window, slot, event);
}
std::int16_t check_short_name(std::int16_t window, std::int16_t slot, input_event* event) {
  // The blank test comes first and also raises the changed flag; when it refuses, no remark about
  // the length follows.
  if (check_name(window, slot, event) == 0) return 0;
  // Tied to a change, so that merely passing through the field does not repeat the warning. It
  // starts at 21 characters, and the name is accepted all the same.
  if (get_field_value(window, slot) != 0 && std::strlen(charity().short_name) > 20)
    report_message("You have entered over 20 characters. You may need to reduce your font size for your entry to fit "
                   "well on certain presentations.",
                   MSG_WARNING);
  return 1;
}
// Used for the legal name and its continuation. It has no blank test, because the continuation is
// optional. The length warning starts at 51 characters and never holds the field.
std::int16_t check_legal_name(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_organization_edit(window, slot, event);
  field_record* f = field_at(window, slot);
  if (get_field_value(window, slot) != 0 && f != nullptr && f->part.text.text != nullptr &&
      std::strlen(f->part.text.text) > 50)
    report_message("You have entered over 50 characters. You may need to split the legal name into two parts or "
                   "reduce your font size for your entry to fit well in the signature block of the gift annuity "
                   "agreement.",
                   MSG_WARNING);
  return 1;
}

std::int16_t names_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  text(window, charity().short_name, "Short name:", check_short_name);
  text(window, charity().narrative_name, "Narrative name:", check_name);
  text(window, info().legal_name, "Legal name for use in documents:", check_legal_name);
  text(window, info_61().legal_name_2, "Legal name continuation (if needed):", check_legal_name);
  text(window, info().reference_name, "Reference name for use in documents:");
  yes_no(window, &info_60().reference_name_in_agreements, "Use reference name in agreements?");
  yes_no(window, &info_60().reference_name_in_disclosures, "Use reference name in disclosure statements?");
  text(window, info().organization_key, "Gift administration organization key/ID:");
  long_text(window, info_66().bequest_name, "Identify organization in bequest language as:", 3, 250);
  return finish_page(window);
}

// Pages 2 and 3: bequest language. Their edits raise the changed flag too,
// so that the exit question offers to save them.
std::int16_t bequest_page_a(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  text(window, info_66().legacy_society, "Legacy society name:");
  long_text(window, info_66().bequest_specific_amount, "Bequest language for specific amount:", 5, 1000);
  long_text(window, info_66().bequest_specific_property, "Bequest language for specific property:", 5, 1000);
  return finish_page(window);
}
std::int16_t bequest_page_b(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  long_text(window, info_66().bequest_contingent, "Contingent bequest language:", 5, 1000);
  long_text(window, info_66().bequest_residuary, "Residuary bequest language:", 5, 1000);
  long_text(window, info_66().bequest_general, "General bequest language:", 5, 1000);
  return finish_page(window);
}

// Page 5: address and number of signing officers, the New York question in
// its tail.
char officer_items[3][40] = {"One named signing officer", "One named signing officer with attest",
                             "Two named signing officers"};
// The row is stored in signing_officers: 0 for one officer, 1 for one with attest, 2 for two.
// officers_tail and officers_page test for these numbers, so the order of the items must not
// change.
char* officer_list[4] = {officer_items[0], officer_items[1], officer_items[2], nullptr};

// The New York question appears only for one officer with attest. The page buttons stand below it,
// so they are part of the tail and are built again with it.
void officers_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ps.tail_count, &ps.tail_cursor, 1);
  if (info().signing_officers == 1)
    yes_no(window, &info_60().ny_attest_line,
           "New York: Do your agreement forms on file with NY DFS use an attest signature line (if No, two named "
           "signing officers will be used on agreements for NY donors)?");
  add_page_buttons(window, ps.page, organization_page_count);
  if (rebuild) finish_window_layout(window);
}

std::int16_t officers_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_organization_edit(window, slot, event);
  // The tail is rebuilt only when the question comes or goes: a change from 0 to 1 rebuilds it,
  // one from 0 to 2 does not. The new answer is stored before that for the next comparison.
  bool had = ps.officer_choice == 1, has = info().signing_officers == 1;
  ps.officer_choice = info().signing_officers;
  if (had != has) officers_tail(window, 1);
  return 1;
}

std::int16_t address_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  static const char* const address_heading[] = {"Charity address:", nullptr};
  add_line_list_fields(window, address_heading, &info().address, help_organization);
  ps.officer_choice = info().signing_officers;
  choice(window, &info().signing_officers,
         "Number of signing officers for agreements (as filed with state insurance depts. where required):",
         officer_list, 3, officers_changed);
  // Placed after the officer list, so that a rebuild keeps the list and the address lines.
  mark_form_fields(window, &ps.tail_count, &ps.tail_cursor, 0);
  officers_tail(window, 0);
  finish_window_layout(window);
  // The steps of finish_page without its buttons, which officers_tail has already added.
  nav_result = NAV_NONE;
  run_form(window, nullptr, 0, 1, 1);
  return nav_result;
}

// Page 6: the signing officers, as page 5 decided.
std::int16_t officers_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  const std::int16_t choice_made = info().signing_officers;
  // One officer with attest still asks for a second when the New York answer was No. Choice 1 with
  // answer 0 shows both officers, the second marked "New York:"; choice 1 with Yes shows one;
  // choice 2 shows both without that mark.
  const bool two = choice_made == 2 || (choice_made == 1 && info_60().ny_attest_line == 0);
  if (two) {
    text(window, info().officer_name, "Name of 1st signing officer for annuity agreements:");
    text(window, info().officer_title, "Title of 1st signing officer (optional):");
    const bool ny = choice_made == 1;
    text(window, info_61().officer2_name,
         ny ? "New York: Name of 2nd signing officer for annuity agreements:"
            : "Name of 2nd signing officer for annuity agreements:");
    text(window, info_61().officer2_title,
         ny ? "New York: Title of 2nd signing officer (optional):" : "Title of 2nd signing officer (optional):");
  } else {
    text(window, info().officer_name, "Name of signing officer for annuity agreements:");
    text(window, info().officer_title, "Title of signing officer (optional):");
  }
  yes_no(window, &info().donor_signature_line,
         "Include donor signature line in agreements (even if state does not require)?");
  yes_no(window, &info_60().donor_name_under_signature, "Print donor name(s) under donor signature line(s)?");
  yes_no(window, &info_60().ssn_under_signature, "Print donor SS#(s) under donor signature line(s)?");
  return finish_page(window);
}

// Page 7: agreement options.
char revoke_items[2][32] = {"At death only", "During life and at death"};
// Row 0 stores 0 in revoke_during_life, row 1 stores 1.
char* revoke_list[3] = {revoke_items[0], revoke_items[1], nullptr};

std::int16_t agreement_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  choice(window, &info_60().revoke_during_life,
         "Give donor power to revoke payments in agreements (press F1 to read Help before answering):", revoke_list, 2);
  // Addressed directly, since org_info_72 has no accessor among those above.
  yes_no(window, &org_info_72[static_cast<std::size_t>(current_organization)].correction_all_states,
         "Include payment correction paragraph in agreements (even if state does not require)?");
  yes_no(window, &info().include_partial_payment, "Include amount of partial payment in agreements?");
  yes_no(window, &info().show_serial_number, "Include a serial number on agreements (even if state does not require)?");
  yes_no(window, &info().show_form_number, "Include a form number on agreements (even if state does not require)?");
  text(window, info().serial_prefix, "Prefix for agreement form number (optional):");
  text(window, info().serial_suffix, "Suffix for agreement form number (optional):");
  return finish_page(window);
}

// Page 8: states.
char law_items[2][32] = {"Charity state", "Donor state of residence"};
// Row 0 stores 0 in law_of_donor_state and means the charity's state; row 1 means the donor's.
char* law_list[3] = {law_items[0], law_items[1], nullptr};

// Translates the chosen row into the state's abbreviation. The list shows only states and DC, so
// the row is found by counting the table's rows of that kind.
std::int16_t store_state(std::int16_t window, std::int16_t slot, input_event* event) {
  // A charity without a state keeps none until one is chosen.
  if (!field_changed(window, slot)) return 1;
  auto rows = state_table();
  std::size_t states = 0;
  for (const auto& row : rows)
    if (row.kind == STATE_OR_DC) ++states;
  // A row outside the number of states stores nothing.
  if (ps.state_row >= 0 && static_cast<std::size_t>(ps.state_row) < states) {
    std::size_t seen = 0;
    for (const auto& row : rows) {
      if (row.kind != STATE_OR_DC) continue;
      // Compared before counting up, so row 0 is the first state in the table.
      if (seen++ == static_cast<std::size_t>(ps.state_row)) {
        std::snprintf(info().state, sizeof info().state, "%s", row.abbreviation);
        break;
      }
    }
  }
  return mark_organization_edit(window, slot, event);
}

// When the case uses the organization just edited and its state has changed, the donor state
// answers are updated from the old state. case_lists_exist() comes first because it guards the
// access to totlist.
std::int16_t states_page_closing() {
  if (case_lists_exist() && totlist->head_save == current_organization &&
      std::strncmp(ps.state_before, info().state, sizeof ps.state_before) != 0)
    update_donor_state_answers(ps.state_before, 0);
  return 1;
}

std::int16_t states_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  // Copies the four bytes of state_before, so the state field has to be at least that long.
  std::memcpy(ps.state_before, info().state, sizeof ps.state_before);
  ps.state_texts = state_choice_items(false, false);
  ps.state_items.clear();
  // Stays 0 when the organization has no state, so the list then stands on its first row although
  // none was chosen. store_state therefore writes only after a real change.
  ps.state_row = 0;
  std::int16_t row = 0;
  for (const auto& state : state_table()) {
    if (state.kind != STATE_OR_DC) continue;
    if (std::strncmp(state.abbreviation, info().state, sizeof info().state) == 0) ps.state_row = row;
    ++row;
  }
  // The pointers are taken once `state_texts` is complete and will not move its strings again.
  for (auto& item : ps.state_texts) ps.state_items.push_back(item.data());
  ps.state_items.push_back(nullptr);
  choice(window, &ps.state_row, "Charity state:", ps.state_items.data(), 10, store_state);
  choice(window, &info().law_of_donor_state,
         "State for governing law paragraph (unless donor state of residence is required):", law_list, 2);
  // The completion routine compares the old and the new state after the last field has been
  // handled.
  return finish_page(window, states_page_closing);
}

// Page 9: state rules.
std::int16_t state_rules_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  yes_no(window, &info_53().fl_public_college, "Florida: Is your charity a Florida public college or university?");
  yes_no(window, &info_53().wi_disclosure,
         "Wisconsin: Include disclosure language at the top of agreements (obsolete)?");
  yes_no(window, &info_60().mt_payout_warning,
         "Montana: Issue warning if DGA payout is less than minimum 5% required to qualify for state tax credit?");
  text(window, info().nj_publication_date, "New Jersey agreement publication date (e.g., 6/01):");
  text(window, info_61().wa_publication_date, "Washington State agreement publication date (e.g., 6/01):");
  return finish_page(window);
}

// Page 10: Pennsylvania.
// The list field wants writable items: copies of the shared table, made once.
char** pa_list() {
  // Static like the pointer list, so the pointers stay good for later calls. It has to be declared
  // first, because the lambda below reads it.
  static std::vector<std::string> items(pa_institution_types.begin(), pa_institution_types.end());
  static std::vector<char*> list = [] {
    std::vector<char*> l;
    for (std::string& item : items) l.push_back(item.data());
    l.push_back(nullptr);
    return l;
  }();
  return list.data();
}

std::int16_t pennsylvania_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  static const char* const contact_heading[] = {"Pennsylvania (PA) contact name/address for financial information:",
                                                nullptr};
  add_line_list_fields(window, contact_heading, &info().financial_address, help_organization);
  text(window, info().pa_contact_phone, "PA contact phone number:");
  text(window, info().pa_incorporation_date, "PA date charity incorporated (e.g., June 1, 1935):");
  // Brought into range before the list is bound to it, so that the field starts on a valid row: -3
  // becomes 0 and 12 becomes 8.
  info().pa_institution_type = std::clamp<std::int16_t>(info().pa_institution_type, 0, 8);
  choice(window, &info().pa_institution_type, "PA type of institution:", pa_list(), 5);
  return finish_page(window);
}

// Page 11: reserve fund; the two yes/no answers rebuild the tail.
char reinsure_items[3][48] = {"Never reinsure (self-insure all annuities)", "May reinsure or partially reinsure some",
                              "Always reinsure"};
// Rows 0 to 2 are the stored values of reinsurance_policy, the range manager_tail clamps it to.
char* reinsure_list[4] = {reinsure_items[0], reinsure_items[1], reinsure_items[2], nullptr};

// Declared ahead because of a cycle: the tails name the handlers, and the handlers rebuild the
// tails.
void reserve_tail(std::int16_t window, std::int16_t rebuild);
void manager_tail(std::int16_t window, std::int16_t rebuild);

// Rebuilds everything below the reserve fund question, the outside firm question included, because
// the amount field between them comes or goes.
std::int16_t reserve_answer_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_organization_edit(window, slot, event);
  reserve_tail(window, 1);
  return 1;
}
// The outside firm answer is itself in the reserve fund's tail: it rebuilds
// only what follows it.
std::int16_t manager_answer_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_organization_edit(window, slot, event);
  manager_tail(window, 1);
  return 1;
}

// The outer part of the page: the amount, asked only when there is a reserve fund, then the
// outside firm question and, through manager_tail, all that follows it.
void reserve_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ps.tail_count, &ps.tail_cursor, 1);
  if (info_53().has_reserve_fund != 0)
    add_real_field(window, &info_53().reserve_fund_amount, "Total amount invested in gift annuity reserve fund:", 0,
                   1e12, 0, 0, nullptr, mark_organization_edit, help_organization, prompt_left, field_left);
  yes_no(window, &info_53().managed_externally, "Are your charity's gift annuity assets managed by an outside firm?",
         manager_answer_changed);
  // Taken anew on each build of the outer part: the amount field shifts what follows it, so a mark
  // from the previous build would cut at the wrong place.
  mark_form_fields(window, &ps.inner_count, &ps.inner_cursor, 0);
  // Passed 0, so that the layout is done once, by the line below or by reserve_page.
  manager_tail(window, 0);
  if (rebuild) finish_window_layout(window);
}

// The inner part of the page: the firm's name when one was declared, the reinsurance question and
// the page buttons. The buttons are added here alone, as both kinds of rebuild end in this
// function.
void manager_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ps.inner_count, &ps.inner_cursor, 1);
  if (info_53().managed_externally != 0)
    text(window, info_53().investment_manager, "Name of firm that manages your gift annuity assets:");
  // Clamped before it is bound to the list, which has the three rows 0 to 2.
  info_62().reinsurance_policy = std::clamp<std::int16_t>(info_62().reinsurance_policy, 0, 2);
  choice(window, &info_62().reinsurance_policy, "What is your charity's policy on reinsuring gift annuities?",
         reinsure_list, 5);
  add_page_buttons(window, ps.page, organization_page_count);
  if (rebuild) finish_window_layout(window);
}

std::int16_t reserve_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  heading(window, "Gift Annuity Disclosure Statement:");
  text(window, info_53().valuation_date, "Date of valuation of charity's total invested funds (e.g., \"12/31/2002\"):");
  add_real_field(window, &info_53().invested_funds, "Amount of charity's total invested funds:", 0, 1e12, 0, 0, nullptr,
                 mark_organization_edit, help_organization, prompt_left, field_left);
  text(window, info_53().investment_types,
       "Types of assets in which funds are invested (e.g., \"stocks, bonds, and federal obligations\"):");
  yes_no(window, &info_53().has_reserve_fund,
         "Does your charity maintain a gift annuity reserve fund to comply with state requirements?",
         reserve_answer_changed);
  // The outer mark follows the reserve fund question, so a rebuild leaves that question and
  // everything above it in place.
  mark_form_fields(window, &ps.tail_count, &ps.tail_cursor, 0);
  reserve_tail(window, 0);
  finish_window_layout(window);
  nav_result = NAV_NONE;
  run_form(window, nullptr, 0, 1, 1);
  return nav_result;
}

// Page 12: governing body.
std::int16_t governing_page(const char* title) {
  std::int16_t window = open_page(title);
  if (window < 0) return NAV_CLOSE;
  heading(window, "Gift Annuity Disclosure Statement:");
  text(window, info_53().year_established, "Year charity established:");
  text(window, info_53().governing_body, "Governing body of the charity:");
  text(window, info_53().board_size, "Number of members of the governing body:");
  text(window, info_53().board_selection,
       "Method by which governing body members are selected (e.g., \"elected by the membership\"):");
  static const char* const contact_heading[] = {
      "", "Name, address, and phone number of contact person for your gift annuity program:", nullptr};
  add_line_list_fields(window, contact_heading, &info_53().annuity_contact, help_organization);
  layout_cursor_add(12);
  return finish_page(window);
}

// The 4 is this page's index in `pages` below, and has to change with it if the pages are
// reordered.
std::int16_t minimums_page(const char* title) { return org_gift_minimums_page(title, 4, organization_page_count); }

using page_routine = std::int16_t (*)(const char* title);
// The index is the page number that organization_pages counts through and the page buttons are
// given. Too many entries do not compile, but too few leave null pointers at the end, so
// organization_page_count has to match the list.
constexpr page_routine pages[organization_page_count] = {
    headings_page,  names_page,  bequest_page_a,   bequest_page_b,    minimums_page, address_page,  officers_page,
    agreement_page, states_page, state_rules_page, pennsylvania_page, reserve_page,  governing_page};
}  // namespace

// The usual handler of the fields here: it raises the organization's changed flag when the field
// was changed. Handlers that do more call it first or return its result.
std::int16_t mark_organization_edit(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_ORGANIZATION);
}

// Adds the five line fields that edit `list` in place, below an optional heading. The list has to
// outlive the window, since block_leave writes to it while the form runs.
void add_line_list_fields(std::int16_t window, const char* const* heading_lines, text_list* list, std::int16_t help_id,
                          const char* line_prompt) {
  if (heading_lines != nullptr && heading_lines[0] != nullptr) add_text_lines(window, heading_lines, 0, 0, prompt_left);
  // Takes the block away from any earlier list, so a window can use this function once.
  block = block_state{};
  block.list = list;
  for (std::size_t k = 0; k < block_lines; ++k) {
    char prompt[40];
    std::snprintf(prompt, sizeof prompt, line_prompt, static_cast<int>(k + 1));
    const std::string line = k < list->size() ? (*list)[k] : std::string();
    // A line longer than 57 characters is cut in the buffer only; block_leave keeps the full line
    // unless the user changes it.
    std::snprintf(block.buffers[k], block_line_size, "%s", line.c_str());
    std::int16_t number = add_text_field(window, block.buffers[k], prompt, block_line_size, block_enter, block_leave,
                                         help_id, prompt_left, 130);
    // add_text_field returns a position, while the handlers are called with a slot, so the slot is
    // looked up and kept.
    block.slots[k] = slot_at(window, number);
    // Stacked without space between them.
    if (k + 1 < block_lines) layout_cursor_add(-6);
  }
  layout_cursor_add(6);
}

// Runs the pages one after another from page 0. Next on the last page and Back on the first both
// lead out of the range and end the loop.
void organization_pages(const char* title) {
  std::int16_t page = 0;
  while (page >= 0 && page < organization_page_count) {
    // A fresh state for each page, also when Back returns to one; the page number has to be set
    // again after the reset.
    ps = page_state{};
    ps.page = page;
    std::int16_t result = pages[page](title);
    // Escape and the close box end the pages as Close does; only Next and
    // Back move.
    if (result == NAV_CLOSE || result == NAV_NONE) break;
    page = static_cast<std::int16_t>(result == NAV_BACK ? page - 1 : page + 1);
  }
  // Drops the pointer into the organization's record, which would dangle once organizations are
  // added or removed.
  block = block_state{};
}

// The copy of the first organization is in the configuration before the pages open and stays there
// however they are closed. The flag is raised at once, since the list has grown even if nothing is
// typed.
void add_organization() {
  current_organization = static_cast<std::int16_t>(append_organization(configuration));
  changed_options[CHANGED_ORGANIZATION] = 1;
  organization_pages("Add Organization Information");
}

void remove_organization(std::int16_t index) {
  if (charity_rec.size() < 2) {
    report_message("cannot remove the last organization; use edit to modify.", MSG_ERROR);
    return;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= charity_rec.size()) return;
  // Refers into the record about to be deleted, so it is used for the question only and not after
  // delete_organization.
  const text_list& heading = charity_rec[static_cast<std::size_t>(index)].heading;
  char question[200];
  // The dots say that the heading has more lines than the one shown. The number counts from 1, as
  // in the list.
  std::snprintf(question, sizeof question, "Remove organization information %d (%s%s)?", index + 1,
                heading.empty() ? "blank charity heading" : heading.front().c_str(), heading.size() >= 2 ? "..." : "");
  platform::MessageWindow box;
  box.title = product_name;
  box.lines = {question};
  box.buttons = {"Re&move", "Ca&ncel"};
  box.icon = 3;
  box.width = message_window_width(box.lines);
  int pressed = run_message_window(box);
  // 0 is the first button, Remove; any other result leaves everything as it is.
  if (pressed != 0) return;
  // Without a case, 0 is passed in its place and the adjusted value is not used.
  std::int16_t case_organization = case_lists_exist() ? totlist->head_save : 0;
  bool case_changed = false;
  if (!delete_organization(configuration, static_cast<std::size_t>(index), case_organization, case_changed)) return;
  if (case_lists_exist() && case_changed) {
    // delete_organization has worked out the new index, so that the case keeps its organization
    // although the later ones moved down a place. The status display waits for the list window to
    // close.
    totlist->head_save = case_organization;
    ls.refresh_personalization = true;
  }
  changed_options[CHANGED_ORGANIZATION] = 1;
}

// True only while the first organization still has the sample heading as its single line and
// "Charity" for both names; changing one of the three is enough to end it.
// first_organization_screen replaces the heading, so the question is settled after it has run,
// even if no name was given.
bool organization_needs_setup() {
  if (charity_rec.empty()) return false;
  const charity_rec_t& first = charity_rec[0];
  const bool sample_heading = first.heading.size() == 1 && first.heading[0] == "SAMPLE HEADING";
  return sample_heading && std::strcmp(first.short_name, "Charity") == 0 &&
         std::strcmp(first.narrative_name, "Charity") == 0;
}

namespace {
// A new configuration's organization holds bracketed stand-ins ("<Title>",
// "<Charity Address>") that would print as they stand: they go, so that
// what was not given prints as nothing.
bool placeholder(const char* text, std::size_t size) {
  // Bounded by the size, so a buffer without a terminating zero is not read past its end. The
  // minimum of 2 keeps a lone "<" from counting as both brackets; "<Title>" with its 7 characters
  // matches.
  const std::size_t length = strnlen(text, size);
  return length >= 2 && text[0] == '<' && text[length - 1] == '>';
}
template <std::size_t N>
void blank_placeholder(char (&text)[N]) {
  if (placeholder(text, N)) text[0] = '\0';
}
void drop_placeholder_lines(text_list& lines) {
  // Removes whole lines and keeps the order of the rest. The size plus one covers the terminating
  // zero that c_str() guarantees.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return placeholder(line.c_str(), line.size() + 1); }),
              lines.end());
}
// Works on the current organization, so current_organization has to be set before. It clears only
// texts still in brackets; what a user entered without them stays.
void blank_placeholders() {
  blank_placeholder(info().officer_name);
  blank_placeholder(info().officer_title);
  blank_placeholder(info().pa_contact_phone);
  blank_placeholder(info().pa_incorporation_date);
  drop_placeholder_lines(info().address);
  drop_placeholder_lines(info().financial_address);
  blank_placeholder(info_53().valuation_date);
  blank_placeholder(info_53().investment_types);
  blank_placeholder(info_53().investment_manager);
  blank_placeholder(info_53().year_established);
  blank_placeholder(info_53().board_size);
  blank_placeholder(info_53().governing_body);
  blank_placeholder(info_53().board_selection);
  drop_placeholder_lines(info_53().annuity_contact);
  blank_placeholder(info_61().officer2_name);
  blank_placeholder(info_61().officer2_title);
}
}  // namespace

namespace {
// The first start's two names, kept for the window's Done.
struct first_start_names {
  // Both buffers have the size of the fields they are copied to later, so that copy cuts nothing
  // off.
  char name[sizeof charity_rec_t::narrative_name] = {};
  char short_name[sizeof charity_rec_t::short_name] = {};
  // The completion routine gets no arguments and finds its window here.
  std::int16_t window = -1;
  bool short_name_offered = false;
};
first_start_names fs;

std::string trimmed(const char* text) {
  // Strips spaces only, not tabs. For a text of nothing but spaces the first erase empties it, and
  // the second then starts at npos + 1, which is 0, and has nothing to do.
  std::string s = text;
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A name too long for the charts' short name, cut after its last whole
// word that fits (or at the field's end for one long word).
std::string shortened_name(const std::string& name) {
  // The size includes the terminating zero, so one character less is usable.
  constexpr std::size_t room = sizeof charity_rec_t::short_name - 1;
  if (name.size() <= room) return name;
  // The search starts at `room` itself, one past the last character that fits, so a word ending
  // exactly there is kept. If room were 12, "Green Valley Trust" would have a space at 12 and give
  // "Green Valley"; with 10 the last space is at 5 and "Green" remains.
  std::size_t cut = name.rfind(' ', room);
  std::string brief = name.substr(0, cut == std::string::npos || cut == 0 ? room : cut);
  // Several spaces in front of the cut would otherwise be left at the end.
  brief.erase(brief.find_last_not_of(' ') + 1);
  return brief;
}

// Charts and diagrams print the short name; left blank with a name too long
// for it, they would print nothing where the organization is named. The
// window offers the name cut to fit, once, for the user to keep or change.
std::int16_t first_organization_done() {
  // A result of 1 lets the window close. That is the case once a short name was typed or the offer
  // has been made, so a user who clears the offered name is not held a second time.
  if (fs.short_name_offered || !trimmed(fs.short_name).empty()) return 1;
  const std::string given = trimmed(fs.name);
  // The name fits the short field as it is; first_organization_screen copies it there after the
  // window closes.
  if (given.size() < sizeof fs.short_name) return 1;
  fs.short_name_offered = true;
  const std::string brief = shortened_name(given);
  std::snprintf(fs.short_name, sizeof fs.short_name, "%s", brief.c_str());
  // The field is recognised by the buffer it is bound to, since its position was not kept. Its
  // display has to be refreshed because the buffer was changed behind it.
  if (window_record* w = window_at(fs.window); w != nullptr)
    for (std::int16_t p = 0; p < w->field_count; ++p)
      if (field_record* f = field_at_position(fs.window, p); f != nullptr && f->part.text.text == fs.short_name)
        refresh_field_display(fs.window, p);
  report_message("The organization's name is longer than the short name printed on charts can be. The short name is "
                 "now \"" +
                     brief + "\": change it if you wish, then choose Done.",
                 MSG_WARNING);
  // Keeps the window open so that the user sees the shortened name before it is used.
  return 0;
}
}  // namespace

// Asks for the first organization's basic data and replaces the sample texts with it. The two
// names go through `fs` and are worked into the record after the window has closed; address and
// officer are bound to the record directly.
void first_organization_screen() {
  if (charity_rec.empty()) return;
  current_organization = 0;
  ps = page_state{};
  // Done before the fields are added, so that the address and officer fields open empty and do not
  // show bracketed texts.
  blank_placeholders();
  fs = first_start_names{};
  char* name = fs.name;
  char* short_name = fs.short_name;
  std::int16_t window = open_input_window("Your Organization", 2, 1);
  fs.window = window;
  // Without a window the rest still runs with empty names, so the sample texts are gone in that
  // case as well.
  if (window >= 0) {
    add_attention_text(window,
                       "Welcome to VLM. Please enter your organization as it should appear on presentations and "
                       "agreements. The short name is printed only on charts, where the whole name does not fit; "
                       "letters, agreements and disclosures use the whole name and the address. What you leave blank "
                       "is left off them; everything can be changed later under Customize - Organization "
                       "Information.");
    add_text_field(window, name, "Organization name:", static_cast<std::int16_t>(sizeof fs.name), nullptr, nullptr,
                   help_organization, prompt_left, field_left);
    add_text_field(window, short_name,
                   "Short name for charts (if shorter):", static_cast<std::int16_t>(sizeof fs.short_name), nullptr,
                   nullptr, help_organization, prompt_left, field_left);
    static const char* const address_heading[] = {"Address:", nullptr};
    add_line_list_fields(window, address_heading, &info().address, help_organization);
    ps.state_texts = state_choice_items(false, false);
    // Inserted before the pointers are taken, because it moves the strings. Row 0 now means no
    // state, and the states start at row 1.
    ps.state_texts.insert(ps.state_texts.begin(), "(none)");
    for (auto& item : ps.state_texts) ps.state_items.push_back(item.data());
    ps.state_items.push_back(nullptr);
    ps.state_row = 0;
    add_choice_list(window, &ps.state_row, "State:", ps.state_items.data(), 8, nullptr, help_organization, prompt_left,
                    field_left);
    add_text_field(window, info().officer_name,
                   "Name of signing officer for agreements:", static_cast<std::int16_t>(sizeof info().officer_name),
                   nullptr, nullptr, help_organization, prompt_left, field_left);
    add_text_field(window, info().officer_title,
                   "Title of signing officer:", static_cast<std::int16_t>(sizeof info().officer_title), nullptr,
                   nullptr, help_organization, prompt_left, field_left);
    static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, done, 1, 0);
    finish_window_layout(window);
    // first_organization_done can refuse the closing once, to offer a shortened name.
    run_form(window, first_organization_done, 0, 1, 1);
  }
  fs.window = -1;
  block = block_state{};
  // The sample texts go whatever was answered: nothing given prints nothing.
  const std::string given = trimmed(name);
  std::string brief = trimmed(short_name);
  // Covers both a name that fits, which is returned unchanged, and a shortened offer that the user
  // cleared again.
  if (brief.empty()) brief = shortened_name(given);
  std::snprintf(charity().narrative_name, sizeof charity().narrative_name, "%s", given.c_str());
  std::snprintf(charity().short_name, sizeof charity().short_name, "%s", brief.c_str());
  // The names a new configuration made from "Charity" follow the one given.
  if (blank_text(info().legal_name) || std::strcmp(info().legal_name, "Charity") == 0)
    std::snprintf(info().legal_name, sizeof info().legal_name, "%s", given.c_str());
  // Documents name the organization by its whole name: the short name is
  // the charts' only.
  const std::string reference = given.size() < sizeof info().reference_name ? given : brief;
  // A reference name or bequest name that was already changed to something of its own is left
  // alone; only blank or "Charity" is replaced.
  if (blank_text(info().reference_name) || std::strcmp(info().reference_name, "Charity") == 0)
    std::snprintf(info().reference_name, sizeof info().reference_name, "%s", reference.c_str());
  if (blank_text(info_66().bequest_name) || std::strcmp(info_66().bequest_name, "Charity") == 0)
    std::snprintf(info_66().bequest_name, sizeof info_66().bequest_name, "%s", given.c_str());
  // The sample heading goes in any case. Without a name no line is added, so an empty heading is
  // left and not one blank line.
  charity().heading.clear();
  if (!given.empty()) charity().heading.push_back(given);
  // No state chosen is no state, not the first of the list.
  info().state[0] = '\0';
  if (ps.state_row > 0) {
    std::int16_t row = 0;
    for (const auto& state : state_table()) {
      if (state.kind != STATE_OR_DC) continue;
      // Counted up before comparing, unlike in store_state, because row 0 is "(none)" here:
      // state_row 1 is the first state in the table.
      if (++row == ps.state_row) {
        std::snprintf(info().state, sizeof info().state, "%s", state.abbreviation);
        break;
      }
    }
  }
  // Lets go of the state texts and the pointers to them, which only the closed window used.
  ps = page_state{};
  // Raised without asking what was entered, since the sample texts have been replaced even if all
  // fields were left blank.
  changed_options[CHANGED_ORGANIZATION] = 1;
  if (!save_configuration())
    report_message("The organization information is kept for this session but could not be saved.", MSG_WARNING);
}

void organization_info_screen() {
  ls = list_state{};
  std::int16_t window = open_input_window("Organization Information", 2, 1);
  if (window < 0) return;
  ls.window = window;
  // The mark comes before the list field, so a rebuild replaces the list and its buttons together.
  mark_form_fields(window, &ls.count, &ls.cursor, 0);
  build_organization_list(window, false);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  // Has to come before the reset below, which clears the flag.
  if (ls.refresh_personalization) update_personalization_status();
  ls = list_state{};
  // What was edited is kept at once, as the display settings are, rather
  // than only when the program ends.
  if (changed_options[CHANGED_ORGANIZATION] != 0 && !save_configuration())
    report_message("The organization information is kept for this session but could not be saved.", MSG_WARNING);
}
