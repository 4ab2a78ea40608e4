/*
 * Carries out the menu commands and writes presentations to document files. menu_command is the
 * entry: it brings the menu states up to date, runs carry_out if the item is enabled, and puts
 * back the output state it found. Commands that write or convert files change the global output
 * device and page counters, so they run between save_counters and restore_counters. The Word and
 * Excel exports pass through document_name for a free name, write_document to fill the file and
 * open_document to show it.
 */
#include "app/commands.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "platform/system.h"
#include "forms/keys.h"
#include "forms/windows.h"
#include "app/case_commands.h"
#include "app/frame.h"
#include "app/interchange_commands.h"
#include "app/main_list.h"
#include "app/menus.h"
#include "app/startup_screens.h"
#include "app/title_window.h"
#include "app/frame_services.h"
#include "app/help.h"
#include "output/pagination.h"
#include "app/startup.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "tools/calculators.h"

using namespace platform;

namespace {
// The output device and the view's page counters, kept across a command that
// writes a file.
struct output_counters {
  std::int16_t device, page, count, first;
};
// The values fill output_counters by position, so their order must follow the order of its fields.
output_counters save_counters() { return {output_device, view_page, view_page_count, view_first_page}; }
void restore_counters(const output_counters& saved) {
  output_device = saved.device;
  view_page = saved.page;
  view_page_count = saved.count;
  view_first_page = saved.first;
}

// A view is recognised by its scroll handlers; an id with no window counts as no view.
bool is_view_window(std::int16_t id) {
  window_record* w = window_at(id);
  return w != nullptr && (w->hscroll_view || w->vscroll_view);
}

// Acts on whatever edit control has the focus, and does nothing when the focus is elsewhere or
// nowhere.
void edit_focus(EditAction action) {
  Handle focus = current().focus();
  if (focus != 0 && current().is_edit_control(focus)) current().edit_command(focus, action);
}

void gift_info_command(int (*save)(const char*), const char* default_name, const char* what) {
  if (!gift_info_available()) {
    char text[200];
    std::snprintf(text, sizeof text, "To save %s, you must select a gift option in the %s program.", what,
                  program_name(0));
    report_message(text, MSG_ERROR);
    return;
  }
  // The counters are put back whatever save returns; its result is not looked at here.
  output_counters saved = save_counters();
  save(default_name);
  restore_counters(saved);
}

void save_chart_file() {
  output_counters saved = save_counters();
  // Another round comes only after a chart file could not be opened. The other ways out use break
  // rather than return, so that restore_counters still runs at the end.
  for (;;) {
    if (!save_chart_file_dialog(case_last_chart_type)) break;
    // Must be matched by end_file_command on each path, the one that goes back to the dialog
    // included.
    begin_file_command();
    if (prepare_output(0)) {
      // These three devices produce a document, which write_document opens, fills and closes
      // itself; other devices write to the chart file opened in the next branch.
      if (output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT || output_device == OUTPUT_EXCEL) {
        write_document(default_chart_file_path(1, 0));
      } else if (!open_chart_file(default_chart_file_path(1, 0))) {
        // A file that cannot be opened sends the user back to the dialog.
        finish_output(0);
        end_file_command();
        continue;
      } else {
        show_wait_cursor(1);
        write_presentation_file(0);
        show_wait_cursor(0);
      }
    }
    finish_output(0);
    end_file_command();
    if (window_record* w = window_at(current_form); w != nullptr && w->hwnd != 0)
      current().invalidate_rect(w->hwnd, nullptr, true);
    break;
  }
  restore_counters(saved);
}

void export_document(bool excel) {
  // Set for the whole export and cleared after the document has been written and opened.
  document_export = 1;
  output_counters saved = save_counters();
  int wordperfect = config_42->word_processor != 0 ? 1 : 0;
  const char* name = excel ? document_name(0, 1) : document_name(wordperfect, 0);
  // A copy is taken because document_name returns a pointer into its static string, which its next
  // call overwrites.
  std::string path = name;
  // write_document takes the document's format from output_device, while the extension came from
  // the flags given to document_name. Both follow the same two values and must stay in step.
  output_device = excel ? OUTPUT_EXCEL : wordperfect ? OUTPUT_WORDPERFECT : OUTPUT_WORD;
  // A page count of 0 means that nothing was written, so there is nothing to open.
  if (write_document(path.c_str()) > 0) open_document(path.c_str());
  output_device = saved.device;
  document_export = 0;
  restore_counters(saved);
}

void carry_out(int command) {
  switch (command) {
    case CMD_DEDUCTIONS_AND_BENEFITS:
    case CMD_COSTS_AND_RETURNS:
    case CMD_LIFE_INCOME_PROJECTIONS:
    case CMD_LEAD_TRUST_PROJECTIONS: presentation_menu(static_cast<std::int16_t>(command), 0); break;
    case CMD_SAVE: save_case(0); break;
    case CMD_SAVE_AS: save_case_file(0); break;
    case CMD_OPEN: open_case_file(0); break;
    case CMD_STARTUP_DEFAULTS: startup_defaults_screen(); break;
    case CMD_SAVE_CHART_FILE: save_chart_file(); break;
    case CMD_SAVE_GIFT_ADMINISTRATION_FILE:
      gift_info_command(save_gift_info_files, "tlinfo.gft", "Gift Administration File");
      break;
    case CMD_PRINT_CHART_FILE: {
      output_counters saved = save_counters();
      choose_and_print_chart_file();
      restore_counters(saved);
      break;
    }
    case CMD_SAVE_CONFIGURATION: save_configuration_prompt(1); break;
    case CMD_PRINT_CONFIGURATION: print_configuration_command(); break;
    case CMD_ORGANIZATION_INFORMATION: organization_info_screen(); break;
    case CMD_DISCLAIMERS: disclaimers_screen(); break;
    case CMD_CALCULATION_OPTIONS: calculation_options_list(); break;
    case CMD_CHART_FORMAT_OPTIONS: chart_format_options_screen(); break;
    case CMD_POOLED_FUNDS: pooled_funds_screen(); break;
    case CMD_NARRATIVES: narratives_screen(); break;
    case CMD_IRS_DISCOUNT_RATE_TABLE: irs_rate_table_screen(); break;
    case CMD_SETUP: setup_window(); break;
    case CMD_ABOUT: title_window(); break;
    case CMD_EXIT: exit_check(0); break;
    case CMD_UNDO: edit_focus(EditAction::undo); break;
    case CMD_CUT: edit_focus(EditAction::cut); break;
    case CMD_COPY:
      if (is_view_window(current_form))
        copy_page_to_clipboard();
      else
        edit_focus(EditAction::copy);
      break;
    case CMD_PASTE: edit_focus(EditAction::paste); break;
    case CMD_CLEAR: edit_focus(EditAction::clear); break;
    case CMD_PRINT_SETUP: printer_setup_dialog(); break;
    case CMD_FONT: choose_presentation_font(); break;
    case CMD_HELP_CURRENT_TOPIC: field_help(); break;
    case CMD_PREVIOUS_PAGE: preview_prev_page(); break;
    case CMD_NEXT_PAGE: preview_next_page(); break;
    case CMD_ZOOM: preview_toggle_zoom(); break;
    case CMD_SELECT_ALL:
      if (Handle focus = current().focus(); focus != 0 && current().is_edit_control(focus))
        current().edit_set_selection(focus, 0, -1);
      break;
    case CMD_PRINT: print_command(); break;
    case CMD_GIFT_ANNUITY_RATE_TABLES: annuity_rate_tables_screen(); break;
    case CMD_PRINT_PREVIEW:
    case CMD_POWERPOINT_PREVIEW:
      // The flag is set before the click is posted, because the view button's handling comes
      // later. The message is queued, so it is dealt with after this command has returned and
      // menu_command has restored its state. Without a view button on the current form, only the
      // flag changes.
      powerpoint_preview = command == CMD_POWERPOINT_PREVIEW ? 1 : 0;
      if (Handle button = view_button_control(current_form))
        current().post_message(frame_window, WM_COMMAND,
                               make_wparam(static_cast<std::uint16_t>(current().control_id(button)), BN_CLICKED),
                               static_cast<std::intptr_t>(button));
      break;
    case CMD_EDIT_IN_WORD: export_document(false); break;
    case CMD_TRANSFER_TO_EXCEL: export_document(true); break;
    case CMD_ORIENTATION_OPTIONS: orientation_options_screen(); break;
    case CMD_HELP_CONTENTS: show_help(HELP_CONTENTS); break;
    case CMD_GLOSSARY: show_help(HELP_GLOSSARY); break;
    case CMD_POWERPOINT_PREVIEW_OPTIONS: powerpoint_preview_options_screen(); break;
    case CMD_TEMPLATES: open_template_file(); break;
    case CMD_NEW: new_case(); break;
    case CMD_SAVE_GIFT_INFORMATION_FILE:
      gift_info_command(save_raisers_edge_file, "tlinfo.txt", "The Raiser's Edge Gift Information File");
      break;
    case CMD_PRESENT_VALUE:
    case CMD_FUTURE_VALUE:
    case CMD_LOAN_AMORTIZATION:
    case CMD_LIFE_EXPECTANCY:
    case CMD_FUTURE_BEQUEST:
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX:
    case CMD_ESTATE_TAX:
    case CMD_GIFT_TAX:
    case CMD_ANNUITY_TERMINATION:
    case CMD_BLENDED_TAX_RATES:
    case CMD_BLENDED_INVESTMENTS:
    case CMD_STOCK_VALUATION: open_tool(command); break;
    case CMD_DEMONSTRATION: show_help(HELP_DEMONSTRATION); break;
    case CMD_CONVERT_FOR_WEB: {
      output_counters saved = save_counters();
      convert_folder_command("web.inpx");
      restore_counters(saved);
      break;
    }
    default: break;
  }
}
}  // namespace

void menu_command(int command) {
  auto& ui = current();
  // Asked once and kept, since the command may change current_form; the pop at the end must match
  // the push made here.
  bool in_view = is_view_window(current_form);
  DC dc = 0;
  if (in_view) {
    push_output_state();
    dc = ui.get_dc(frame_window);
    ui.select_font(dc, standard_font);
  }
  // Saved because a command may change it, and put back after the command whether or not it ran.
  std::int16_t kind = output_kind_shown;
  // The states are refreshed before one is read, so the test below reflects the program as it is
  // now.
  update_all_menu_items();
  MenuHandle bar = ui.menu_bar(frame_window);
  int state = -1;
  if (command == CMD_DEDUCTIONS_AND_BENEFITS) {
    // Programs is the third menu; its first item carries command 0.
    MenuHandle programs = ui.sub_menu(bar, 2);
    state = ui.menu_item_state(programs, ui.menu_item_id(programs, 0));
  } else {
    state = ui.menu_item_state(bar, command);
  }
  // The state must equal MF_ENABLED exactly; with any other value the command is dropped without a
  // message.
  if (state == MF_ENABLED) carry_out(command);
  output_kind_shown = kind;
  if (in_view) {
    if (dc) ui.release_dc(frame_window, dc);
    pop_output_state();
  }
}

// Builds a name in the case's folder from the case's file name without its extension. The pointer
// returned holds until the next call.
const char* document_name(int wordperfect, int excel) {
  static std::string result;
  std::string base = file_part_of_path(case_file_path);
  if (std::size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  std::string folder = case_file_folder.empty() ? std::string() : case_file_folder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  const char* extension = wordperfect ? ".wpd" : excel ? ".xls" : ".doc";
  std::string name = base;
  // Names are tried until one is free; the attempt count is a 16-bit word.
  for (int attempt = 0; attempt <= 32767; ++attempt) {
    if (attempt > 0) {
      // The stem is shortened to make room for the number, keeping eight characters up to attempt
      // 999. For a case "mylongcase" the names tried are mylongcase.doc, mylong01.doc,
      // mylong02.doc and so on to mylong99.doc, then mylon100.doc.
      std::size_t keep = attempt >= 100 ? 5 : 6;
      if (name.size() > keep) name.erase(keep);
      char number[8];
      std::snprintf(number, sizeof number, attempt < 10 ? "0%d" : "%d", attempt);
      name += number;
    }
    result = to_slashes(folder + name + extension);
    if (result.size() > 511) result.erase(511);
    std::error_code ec;
    if (!std::filesystem::exists(result, ec)) break;
  }
  return result.c_str();
}

// Writes the presentation in the format of output_device and returns the number of pages, or 0
// after a failure, so callers can test for more than 0.
std::int16_t write_document(const char* path) {
  std::string target = path;
  std::error_code ec;
  // Only a file this command made is removed after a failure; a file the
  // user chose to replace stays as it was.
  bool existed = std::filesystem::exists(target, ec);
  show_wait_cursor(1);
  // Suppression covers prepare_output alone and must be lifted before the pages are written.
  output_suppressed = true;
  std::int16_t ok = prepare_output(output_kind_shown);
  output_suppressed = false;
  std::int16_t pages = 0;
  // If the preparation fails, no document is opened, and control goes straight to the clean-up
  // below.
  if (ok && open_export_document(target.c_str(), output_device)) {
    // The document is saved only when the whole presentation was written.
    if (write_presentation_file(output_kind_shown)) {
      pages = pages_written;
      // A document that fails to close counts as not written: the page count drops to 0, and a new
      // file is then removed.
      if (!close_export_document()) pages = 0;
    } else {
      discard_export_document();
    }
  }
  // Runs after success and failure alike. The removal comes later, when the document has been
  // closed or discarded.
  finish_output(0);
  if (pages == 0 && !existed) std::filesystem::remove(target, ec);
  show_wait_cursor(0);
  return pages;
}

int open_document(const char* path) {
  auto& ui = current();
  show_wait_cursor(1);
  // The desktop's own application for the file's type opens it.
  int result = ui.shell_open(path);
  show_wait_cursor(0);
  // The result follows the Windows ShellExecute codes, where 2 means file not found and other low
  // values mean that the file was not opened. With 31, no program is associated with the type, so
  // the user is told where the document is; export_document calls this only after a successful
  // write. From 32 up no message appears.
  if (result == 2)
    ui.system_message_box("Error", "Unable to open " + platform::path_text(path) + ": the file is not there.",
                          BoxIcon::error, BoxButtons::ok, BOX_OK);
  else if (result < 32)
    ui.system_message_box("Document Saved",
                          "The document was saved as " + platform::path_text(path) +
                              ". No program on this computer is set to open it; open it from there with the "
                              "program of your choice.",
                          BoxIcon::information, BoxButtons::ok, BOX_OK);
  return result;
}
