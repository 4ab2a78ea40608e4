#include "app/interchange_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "app/case_commands.h"
#include "app/frame.h"
#include "app/frame_services.h"
#include "app/save_prompts.h"
#include "app/toolbar.h"
#include "calc/compute.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "case/file_names.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "interchange/folder_conversion.h"
#include "interchange/fund_ids.h"
#include "interchange/gift_files.h"
#include "interchange/person_records.h"
#include "interchange/web_case_xml.h"
#include "platform/platform.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "shell/texts.h"

std::string conversion_folder;

namespace {
// Status line mode while the save dialog is open.
constexpr std::int16_t status_interchange_saving = 15;
constexpr std::int16_t status_donor_database_saving = 19;
constexpr std::int16_t status_web_edition_saving = 20;
constexpr std::int16_t identifier_size = 20;
constexpr std::int16_t fund_rows = 10;
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t control_left = 300;
constexpr std::int16_t donor_window_help = 9999;

std::string configured_file_location() {
  std::string folder(data_folder->folder, strnlen(data_folder->folder, sizeof data_folder->folder));
  return is_spaces_or_tabs(folder) ? std::string() : to_slashes(folder);
}

// Whether a file can be made at path: a scratch file is made beside it and
// removed. The writers save through such a file, so this is the open the
// command checks before it writes; "Can't open %s!" when it cannot.
bool can_create(const std::string& path) {
  std::string scratch = path + ".XXXXXX";
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) {
    report_message("Can't open " + platform::path_text(path) + "!", MSG_ERROR);
    return false;
  }
  ::close(fd);
  ::unlink(scratch.c_str());
  return true;
}

// The window kept on top, the wait cursor and the computed case around the
// writers of one command; the result tables of an output on screen come back
// after.
class OutputScope {
 public:
  OutputScope(const char* wait_text, bool compute) {
    begin_file_command();
    if (compute) {
      prepare_output(1);
      computed_ = true;
    }
    wait_cursor_on(wait_text);
  }
  ~OutputScope() {
    wait_cursor_off();
    if (computed_) finish_output(0);
    end_file_command();
    output_device = 0;
  }
  OutputScope(const OutputScope&) = delete;
  OutputScope& operator=(const OutputScope&) = delete;

 private:
  bool computed_ = false;
};

std::string gftx_import_line(const std::string& gftx, bool only) {
  return std::string(only ? ".GFTX file: To import Gift information only in gift administration, open Person to "
                            "associate with Gift, choose Add Gift, then select "
                          : ".GFTX file created. To import Gift information in gift administration, open Person to "
                            "associate with Gift, choose Add Gift, then select ") +
         platform::path_text(gftx) + ".";
}

// The donor database window's answers.
struct donor_window_state {
  char identifier[identifier_size + 1] = {};
  char fund_text[identifier_size + 1] = {};
  std::int16_t identifier_type = IDENTIFIER_SSN;
  std::int16_t fund = 0;
  std::int16_t pressed[2] = {};
};
donor_window_state dw;

// Shows the window; true when "&Save" was pressed, with the Fund ID chosen.
bool donor_file_window(std::string& fund_id) {
  dw = donor_window_state{};
  const bool listed = load_fund_ids() != 0 && !fund_id_codes.empty();
  std::int16_t window = open_input_window_unnested("Save The Raiser's Edge Gift Information File", 1);
  if (window < 0) return false;
  add_text_field(window, dw.identifier, "Identifier for Constituent in The Raiser's Edge:", identifier_size, nullptr,
                 nullptr, donor_window_help, prompt_left, control_left);
  static const char* const types[] = {"Constituent SSN", "Constituent ID", "Constituent Import ID", nullptr};
  add_list_field_custom(window, &dw.identifier_type, nullptr, "Type of Identifier:", const_cast<char**>(types), 0, 3,
                        LIST_KEEP_HIGHLIGHT, nullptr, nullptr, nullptr, donor_window_help, prompt_left, control_left);
  std::vector<char*> lines;
  std::string heading;
  if (listed) {
    // "Description" stands over the description column of the list lines
    // ("  %-20.20s %-30.30s"): it ends where the longest description does.
    char text[80];
    std::snprintf(text, sizeof text, "  %-20s %s", "Fund ID", "Description");
    heading = text;
    const char* heading_lines[] = {heading.c_str(), nullptr};
    add_text_lines(window, heading_lines, 0, 0, control_left);
    for (std::string& line : fund_id_lines) lines.push_back(line.data());
    lines.push_back(nullptr);
    add_list_field_custom(window, &dw.fund, nullptr, "Fund ID:", lines.data(), 0, fund_rows, LIST_KEEP_HIGHLIGHT,
                          nullptr, nullptr, nullptr, donor_window_help, prompt_left, control_left);
  } else {
    add_text_field(window, dw.fund_text, "Fund ID for the gift:", identifier_size, nullptr, nullptr, donor_window_help,
                   prompt_left, control_left);
  }
  static const button_record bar[] = {
      {nullptr, nullptr, nullptr, 1, donor_window_help, -1, 1, "&Save"},
      {nullptr, nullptr, nullptr, 1, donor_window_help, -1, 3, "Ca&ncel"},
  };
  add_button_bar(window, dw.pressed, nullptr, bar, 2, 0);
  finish_window_layout(window);
  const std::int16_t ended = run_form(window, nullptr, 0, 1, 1);
  const bool save = ended != 0 && dw.pressed[0] != 0;
  if (save) {
    if (listed)
      fund_id = dw.fund >= 0 && static_cast<std::size_t>(dw.fund) < fund_id_codes.size() ? fund_id_codes[dw.fund] : "";
    else
      fund_id = dw.fund_text;
  }
  return save;
}
}  // namespace

std::string strip_extension(const std::string& name) {
  const std::size_t folder_end = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (folder_end != std::string::npos && dot < folder_end)) return name;
  return name.substr(0, dot);
}

namespace {
// The save dialog with the status line saying what is being saved.
int ask_file_name(std::string& name, const char* title, const char* filter, std::int16_t status) {
  platform::FileDialogRequest request;
  request.title = title;
  // Pairs of description and pattern, each ended by "|"; an empty
  // description ends the list.
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = filter; *c != '\0'; ++c) {
    if (*c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += *c;
    }
  }
  for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2)
    request.filters.emplace_back(parts[i], parts[i + 1]);
  const std::string configured = configured_file_location();
  request.folder = file_dialog_folder(!configured.empty() ? configured : user_data_folder());
  const std::int16_t saved_mode = get_status_mode();
  set_status_mode(status);
  int chosen = 0;
  for (;;) {
    auto answer = platform::current().save_file_dialog(request);
    if (!answer) break;
    remember_file_dialog_choice(*answer);
    if (check_save_name(*answer, 1)) continue;
    name = *answer;
    output_device = OUTPUT_TEXT;
    chosen = 1;
    break;
  }
  set_status_mode(saved_mode);
  auto& ui = platform::current();
  if (platform::Handle frame = ui.frame_window(); frame != 0) ui.invalidate_rect(frame, nullptr, true);
  repaint_toolbar();
  return chosen;
}
}  // namespace

int save_file_dialog(std::string& name, const char* title, const char* filter, const char*) {
  return ask_file_name(name, title, filter, status_interchange_saving);
}

int save_gift_info_files(const char*) {
  for (;;) {
    std::string name;
    if (!save_file_dialog(name, "Save Gift Administration Gift Information File",
                          "Gift Administration Gift Information (*.gftx)|*.gftx|||", "gftx"))
      return 0;
    const std::string base = strip_extension(name);
    const std::string gftx = base + ".gftx";
    const bool old_files = config_66->old_gift_files != 0;
    if (old_files && !can_create(base + ".gft")) continue;
    if (!can_create(gftx)) continue;
    std::int16_t counts[PERSON_COUNTS] = {};
    std::int16_t person_counts[PERSON_COUNTS] = {};
    int written = 0, biox_written = 0;
    bool again = false;
    const std::string biox = base + ".biox";
    {
      // One computation serves every file of the command.
      OutputScope scope("Gift Administration Gift Information File", true);
      if (old_files) {
        write_gift_info_csv(base + ".gft");
        if (option_is_gift_annuity(0)) write_tax_tier_file(base + ".tax");
      }
      written = write_gift_info_xml(gftx, counts, 0);
      if (written && counts[PERSONS_COMPLETE] >= 1 && counts[PERSONS_BLANK] == 0 && counts[PERSONS_INCOMPLETE] == 0) {
        if (can_create(biox))
          biox_written = write_gift_info_xml(biox, person_counts, 1);
        else
          again = true;
      }
    }
    if (again) continue;
    // A refused file was said by its writer; nothing is claimed for it.
    if (!written) return 0;
    const int c = counts[PERSONS_COMPLETE], b = counts[PERSONS_BLANK], i = counts[PERSONS_INCOMPLETE],
              a = counts[PERSONS_ADDRESS_ONLY];
    std::vector<std::string> lines;
    if (c >= 1 && b == 0 && i == 0) {
      if (biox_written) {
        lines = {".BIOX and .GFTX files created.",
                 "",
                 ".BIOX file: To import both Person and Gift information in gift administration, choose Actions - Add "
                 "Gift/Person from File, then select " +
                     platform::path_text(biox) + ".",
                 "",
                 gftx_import_line(gftx, true),
                 "",
                 person_counts[PERSONS_WITH_SSN] >= 1
                     ? "Note: After importing to gift administration, delete the .BIOX file because it contains "
                       "unencrypted names and SSNs."
                     : "Note: After importing to gift administration, delete the .BIOX file because it contains "
                       "unencrypted name information."};
      } else {
        lines = {gftx_import_line(gftx, false)};
      }
    } else if ((c >= 1 && b >= 1) || i >= 1) {
      const char* state = b >= 1 && i >= 1 ? "blank or incomplete" : b == 0 ? "incomplete" : "blank";
      char warning[400];
      std::snprintf(warning, sizeof warning,
                    "WARNING: Name for %d of %d persons is %s. To create a .BIOX file with both person and gift "
                    "information, enter complete names under Narrative Follow-up Questions in VLM and resave.",
                    b + i, c + b + i, state);
      lines = {".GFTX file created. .BIOX file NOT created.", "", warning, "", gftx_import_line(gftx, true)};
    } else if (b >= 1 && a >= 1) {
      const char* state = b >= 1 && i >= 1 ? "blank or incomplete" : b == 0 ? "incomplete" : "blank";
      char warning[400];
      std::snprintf(warning, sizeof warning,
                    "WARNING: Entered address but left name %s for %d of %d persons. To create a .BIOX file with both "
                    "person and gift information, enter complete names under Narrative Follow-up Questions in VLM and "
                    "resave.",
                    state, a, c + b + i);
      lines = {".GFTX file created. .BIOX file NOT created.", "", warning, "", gftx_import_line(gftx, true)};
    } else {
      lines = {gftx_import_line(gftx, false)};
    }
    report_message_list(lines, MSG_NOTE);
    return 1;
  }
}

int save_raisers_edge_file(const char*) {
  int written = 0;
  std::string fund_id;
  if (donor_file_window(fund_id)) {
    for (;;) {
      std::string name;
      if (!ask_file_name(name, "Save The Raiser's Edge Gift Information File", "Gift Information (*.csv)|*.csv|||",
                         status_donor_database_saving))
        break;
      const std::string path = strip_extension(name) + ".csv";
      if (!can_create(path)) continue;
      {
        OutputScope scope("Save The Raiser's Edge Gift Information File", true);
        written = write_donor_gift_file(path, fund_id, dw.identifier_type, dw.identifier);
      }
      if (written)
        report_message("Gift information file " + platform::path_text(path) + " saved.", MSG_NOTE | MSG_NO_BELL);
      break;
    }
  }
  fund_id_codes.clear();
  fund_id_lines.clear();
  return written;
}

int convert_folder_command(const char*) {
  // The cases of the folder pass through memory one by one; the open case
  // is kept aside and comes back as it was, changed or not, so nothing is
  // asked before and the user goes on with it after.
  std::vector<std::uint8_t> open_case;
  if (!case_file_image(open_case)) {
    report_message("Not enough memory to keep the open case while converting a folder.", MSG_ERROR);
    return 0;
  }
  const std::string open_case_path(vlm42_icons->case_path,
                                   strnlen(vlm42_icons->case_path, sizeof vlm42_icons->case_path));
  const std::int16_t open_program = totlist->prog_num;
  // The cases are the user's: the data folder, never the program's own.
  const std::string configured = configured_file_location();
  platform::FileDialogRequest browse;
  browse.title = std::string("Select the folder you want to convert to ") + web_edition_name;
  browse.folder = file_dialog_folder(!configured.empty() ? configured : user_data_folder());
  // Cancel ends the command. The folder comes in the file system's bytes; the
  // conversion names its folders and cases in the program's own text, so a
  // folder whose name that text cannot hold is said and nothing converted.
  const auto chosen = platform::current().choose_folder_dialog(browse);
  if (!chosen) return 0;
  remember_file_dialog_choice(*chosen, true);
  const auto folder = platform::utf8_to_cp1252(*chosen);
  if (!folder || folder->empty()) {
    report_message("The folder " + platform::path_text(*chosen) +
                       " cannot be converted: its name has letters outside the character set VLM keeps case "
                       "names in. Rename it, or choose another folder.",
                   MSG_ERROR);
    return 0;
  }
  conversion_folder = *folder;
  apply_configuration_header();
  std::string name;
  for (;;) {
    if (!ask_file_name(name, "Save Web Edition Input File", "Web Edition Input File (*.inpx)|*.inpx|||",
                       status_web_edition_saving))
      return 0;
    name = strip_extension(name) + ".inpx";
    if (can_create(name)) break;
  }
  int result = 0;
  const bool unchanged = case_snapshot_exists() && inputs_match_snapshot();
  set_case_snapshot_aside();
  {
    OutputScope scope("Web Edition Input File", false);
    result = convert_inp_folder(name, conversion_folder);
  }
  {
    // Its notes were said when it was opened.
    const std::int16_t kept_suppressed = output_suppressed;
    output_suppressed = 1;
    const std::int16_t program = read_input_image(open_case, open_case_path, 1, 0);
    output_suppressed = kept_suppressed;
    totlist->prog_num = open_program;
    if (program >= 0) show_case_read(program);
  }
  take_case_snapshot_back();
  // Read back, a case that was as saved is as saved, whatever the reading
  // wrote again beside its inputs (the rate month's text).
  if (unchanged) snapshot_case_inputs();
  return result;
}
