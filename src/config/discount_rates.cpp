#include "config/discount_rates.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "config/block_io.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "config/rate_text.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

extern char** environ;

namespace {

// The downloader writes here; the file replaces "afr.ini" only once it is
// complete, so a failed or partial download never spoils the rates there.
constexpr const char* download_file = "afr.download";

// The month whose missing rate the user was asked for and passed over (its
// entry number) and the months needed then, kept so that later starts do not
// ask again until another month is needed.
constexpr const char* asked_file = "afr-asked.ini";

struct passed_over_month {
  int entry = -1, needed = -1;
};

passed_over_month read_passed_over() {
  passed_over_month out;
  std::FILE* file = open_settings_file(asked_file);
  if (file == nullptr) return out;
  char line[ini_line_size] = {};
  if (std::fgets(line, sizeof line, file) != nullptr) {
    if (const char* value = ini_value("PassedOver=", line)) {
      int entry = -1, needed = -1;
      if (std::sscanf(value, "%d,%d", &entry, &needed) == 2 && entry >= 0 && entry < max_irs_months && needed >= 0 &&
          needed <= max_irs_months)
        out = {entry, needed};
    }
  }
  std::fclose(file);
  return out;
}

void remember_passed_over(int entry, int needed) {
  const std::string text = "PassedOver=" + std::to_string(entry) + "," + std::to_string(needed) + "\r\n";
  int error = 0;
  const std::string target = config_write_path(asked_file);
  if (save_file_safely(
          target,
          [&](block_output& out) { return out.put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); },
          -1, "IRS discount rate settings", &error) != save_result::saved)
    report_write_error("IRS discount rate settings", target, error);
}
constexpr const char* grid_warning =
    "cannot fully process afr.ini file containing IRS discount rate not rounded to the nearest 2/10ths of 1 "
    "percent.";
constexpr const char* range_warning =
    "cannot fully process afr.ini file containing IRS discount rate that is not a number from 0 to 30 percent.";

pid_t downloader_pid = -1;

bool on_irs_grid(double rate) { return std::fabs(std::round(rate * 500) / 500 - rate) <= 0.00000001; }

std::string afr_key(int entry) {
  int month = entry + irs_first_entry_month;
  char key[32];
  std::snprintf(key, sizeof key, "AFR%d%02d=", month / 12 + 1980, month % 12 + 1);
  return key;
}

int months_needed_today(platform::Date& today) {
  today = platform::services().today();
  return irs_months_needed(today.year, today.month);
}

void reap_downloader() {
  if (downloader_pid > 0 && waitpid(downloader_pid, nullptr, WNOHANG) == downloader_pid) downloader_pid = -1;
}

// Starts the program without a shell, its output thrown away (it writes its
// own log), in the given folder.
int spawn_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) {
    downloader_pid = pid;
    return 42;
  }
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM: return 8;
    case ENOEXEC: return 11;
    case ETXTBSY: return 26;
    default: return 1;  // no table text: "Additional details may be found online."
  }
}

void wait_for(std::uint32_t milliseconds, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until && !done())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string host_of(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of(":/", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A downloaded rate file replaces "afr.ini" when it has the header line and
// the end line.
void take_complete_download() {
  std::string path = config_write_path(download_file);
  std::string error;
  std::FILE* file = open_regular_file(path, settings_file_limit, error);
  if (!file) return;
  char line[ini_line_size];
  bool header = false, end = false;
  for (int n = 0; !std::feof(file) && !std::ferror(file); ++n) {
    if (read_ini_line(file, line, ini_line_size, 0) == 0 && std::feof(file)) break;
    if (n == 0) header = strncasecmp(line, "[Applicable Federal Rates]", 26) == 0;
    if (strncasecmp(line, "[ENDFILE]", 9) == 0) end = true;
  }
  bool failed = std::ferror(file) != 0;
  close_file(file, download_file, MSG_QUIET_CLOSE);
  if (header && end && !failed) std::rename(path.c_str(), config_write_path("afr.ini").c_str());
}

}  // namespace

std::string irs_entry_month_text(int entry) {
  int month = entry + irs_first_entry_month;
  return std::string(month_name(month % 12 + 1)) + " " + std::to_string(month / 12 + 1980);
}

std::string read_afr_download_url() {
  std::string url;
  if (std::FILE* file = open_settings_file("vlm.ini")) {
    char line[ini_line_size];
    while (!std::feof(file) && !std::ferror(file)) {
      if (read_ini_line(file, line, ini_line_size, 0) == 0 && std::feof(file)) break;
      if (strncasecmp(line, "[ENDFILE]", 9) == 0) break;
      if (const char* value = ini_value("AFRDownloadURL=", line)) {
        url = value;
        break;
      }
    }
    close_file(file, "vlm.ini", MSG_QUIET_CLOSE);
  }
  while (!url.empty() && url.back() == ' ') url.pop_back();
  return url;
}

void install_builtin_irs_rates() {
  int count = irs_rate_count();
  if (count < builtin_irs_months || irs_rate_table == nullptr) {
    auto* table = static_cast<double*>(get_memory(builtin_irs_months, sizeof(double)));
    for (int i = 0; i < count && irs_rate_table; ++i) table[i] = irs_rate_table[i];
    free_and_null(&irs_rate_table);
    irs_rate_table = table;
    irs_rate_count() = builtin_irs_months;
  }
  for (int i = 0; i < builtin_irs_months; ++i) irs_rate_table[i] = builtin_irs_rate_percent[i] / 100;
}

namespace {
bool rates_changed = false;
}  // namespace

void mark_irs_rate_table_changed() {
  rates_changed = true;
  if (config_hooks().irs_rate_table_changed) config_hooks().irs_rate_table_changed();
}
bool irs_rate_table_changed() { return rates_changed; }
void clear_irs_rate_table_changed() { rates_changed = false; }

void append_irs_rates(const std::vector<double>& rates) {
  int count = irs_rate_count();
  if (count < 0 || rates.empty()) return;
  int grown = std::min<int>(count + static_cast<int>(rates.size()), max_irs_months);
  if (grown == count) return;
  auto* table = static_cast<double*>(get_memory(grown, sizeof(double)));
  for (int i = 0; i < count; ++i) table[i] = irs_rate_table[i];
  for (int i = count; i < grown; ++i) table[i] = rates[static_cast<std::size_t>(i - count)];
  free_and_null(&irs_rate_table);
  irs_rate_table = table;
  irs_rate_count() = static_cast<std::int16_t>(grown);
  mark_irs_rate_table_changed();
}

void append_irs_rate(double rate) { append_irs_rates({rate}); }

std::vector<std::string> downloader_arguments(const std::string& options, const std::string& url) {
  // The configured options are split at blanks into separate arguments and
  // passed on as they are: no quoting, no expansion, no shell.
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while ((at = options.find_first_not_of(" \t", at)) != std::string::npos) {
    std::size_t end = options.find_first_of(" \t", at);
    arguments.push_back(options.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? options.size() : end;
  }
  for (const char* fixed : {"--no-cache", "-o", "afr.log", "-O", download_file}) arguments.push_back(fixed);
  arguments.push_back(url);
  return arguments;
}

const char* download_error_text(int code) {
  switch (code) {
    case 0: return " The operating system is out of memory or resources.";
    case 2: return " The specified file was not found.";
    case 3: return " The specified path was not found.";
    case 5: return " The operating system denied access to the specified file.";
    case 8: return " There was not enough memory to complete the operation.";
    case 11: return " The .exe file is invalid (non-Win32 .exe or error in .exe image).";
    case 26: return " A sharing violation occurred.";
    case 27: return " The file name association is incomplete or invalid.";
    case 28: return " The DDE transaction could not be completed because the request timed out.";
    case 29: return " The DDE transaction failed.";
    case 30: return " The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31: return " No application associated with extension or attempt to print a file that is not printable.";
    case 32: return " The specified DLL was not found.";
    default: return " Additional details may be found online.";
  }
}

void download_discount_rates() {
  platform::Date today;
  int needed = months_needed_today(today);
  int count = irs_rate_count();
  if (count > needed || (count == needed && today.day < 15)) return;
  if (afr_download_wait == 0) return;
  std::string url = read_afr_download_url();
  if (url.empty()) return;
  auto& hooks = config_hooks();
  std::vector<std::string> arguments = downloader_arguments(downloader_options(), url);
  std::string folder = config_path.empty() ? std::string("./") : config_path;
  int code =
      hooks.start_program ? hooks.start_program("wget", arguments, folder) : spawn_program("wget", arguments, folder);
  if (code > 31) {
    if (afr_download_wait >= 2) {
      auto done = [] {
        reap_downloader();
        return downloader_pid < 0;
      };
      if (hooks.wait_responsive)
        hooks.wait_responsive(static_cast<std::uint32_t>(afr_download_wait), done);
      else
        wait_for(static_cast<std::uint32_t>(afr_download_wait), done);
    }
    return;
  }
  report_message("Unable to run wget to download afr.ini file from " + host_of(url) +
                     ". The system reports error code " + std::to_string(code) + ":" + download_error_text(code),
                 MSG_ERROR);
}

int merge_discount_rates(int show, int& status) {
  reap_downloader();
  take_complete_download();
  // The file is read once; each month is then looked up in it.
  afr_file file;
  file.read();
  bool changed = false, out_of_range = false;
  int before = irs_rate_count();
  std::vector<std::string> added;
  status = AFR_RATE;
  std::vector<double> months;
  for (int entry = before; entry < max_irs_months; ++entry) {
    double rate = 0;
    status = file.rate(afr_key(entry).c_str(), rate);
    if (status == AFR_OUT_OF_RANGE) out_of_range = true;
    if (status != AFR_RATE) break;
    if (!on_irs_grid(rate)) {
      report_message(grid_warning, MSG_WARNING);
      break;
    }
    months.push_back(rate);
    changed = true;
    if (show) added.push_back("  " + percent_min1(rate) + " for " + irs_entry_month_text(entry));
  }
  // The table grows once, however many months came.
  append_irs_rates(months);
  if (show && !added.empty()) {
    added.insert(added.begin(), "IRS Discount Rate Table has been updated:");
    show_message_window(added, MSG_NOTE);
  }
  for (int entry = builtin_irs_months; entry < before; ++entry) {
    double rate = 0;
    int found = file.rate(afr_key(entry).c_str(), rate);
    if (found == AFR_OUT_OF_RANGE) out_of_range = true;
    if (found != AFR_RATE) continue;
    if (!on_irs_grid(rate)) {
      report_message(grid_warning, MSG_WARNING);
      continue;
    }
    double stored = irs_rate_table[entry];
    if (std::fabs(stored - rate) > 0.001) {
      irs_rate_table[entry] = rate;
      mark_irs_rate_table_changed();
      changed = true;
      if (show)
        report_message(irs_entry_month_text(entry) + " IRS discount rate of " + percent_min1(stored) +
                           " that was saved in your configuration appears to be incorrect and has been updated to " +
                           percent_min1(rate) + ".",
                       MSG_WARNING);
    }
  }
  if (out_of_range) report_message(range_warning, MSG_WARNING);
  return changed ? 1 : 0;
}

int merge_and_report_rates(int show) {
  int status = AFR_RATE;
  int changed = merge_discount_rates(show, status);
  platform::Date today;
  int needed = months_needed_today(today);
  int count = irs_rate_count();
  // Without a download address no download was tried, so none failed.
  if ((count < needed || (count == needed && today.day >= 15)) && afr_download_wait != 0 && status != AFR_SUSPENDED &&
      !read_afr_download_url().empty()) {
    if (count < needed && show) {
      report_message(
          "Unable to download the latest IRS discount rate(s). You may have no internet connection, be blocked from "
          "downloading by your firewall or virus protection, or lack permissions to save the updated afr.ini file "
          "in your VLM application folder. You can enter the latest rates manually on the next screen.",
          MSG_NOTE);
    } else if (status == AFR_UNAVAILABLE) {
      report_message("The IRS discount rate for " + irs_entry_month_text(count) +
                         " is not yet available for download. VLM will continue checking each time you launch, and "
                         "will download the new rate as soon as it is published and confirmed.",
                     MSG_NOTE);
    } else if (count == needed && today.day >= 24 && show) {
      report_message(
          "Unable to download the next month's IRS discount rate. You may have no internet connection, be blocked "
          "from downloading by your firewall or virus protection, or lack permissions to save the updated afr.ini "
          "file in your VLM application folder. Go to Customize \x96 IRS Discount Rate Table to enter the rate "
          "manually.",
          MSG_NOTE);
    }
  }
  check_afr_ini_version();
  return changed;
}

int ask_missing_discount_rate(int button_flag) {
  auto& hooks = config_hooks();
  if (!hooks.ask_missing_rate_window || irs_rate_count() >= max_irs_months) return 0;
  double rate = 0;
  if (!hooks.ask_missing_rate_window(irs_entry_month_text(irs_rate_count()), button_flag, rate)) return 0;
  // The window validates strictly and has already asked about a rate of zero
  // or less, so that warning is not repeated here; a rate off the IRS grid
  // still never enters the table.
  if (!on_irs_grid(rate)) {
    validate_discount_rate(rate, 1);
    return 0;
  }
  append_irs_rate(std::round(rate * 1000) / 1000);
  return 1;
}

int update_discount_rates() {
  auto& hooks = config_hooks();
  if (hooks.wait_cursor) hooks.wait_cursor(true);
  int before = irs_rate_count();
  platform::Date today;
  int needed = months_needed_today(today);
  // A missing month the user passed over is not asked for, nor announced,
  // again until another month is needed; the IRS Discount Rate Table still
  // takes it.
  const passed_over_month passed = read_passed_over();
  const bool passed_over = passed.entry == before && passed.needed == needed;
  merge_and_report_rates(passed_over ? 0 : 1);
  // Every month from the table's last through the current one is needed;
  // the user is told which before the first is asked for.
  if (!passed_over && needed - irs_rate_count() >= 2 && irs_rate_count() > 0 && hooks.ask_missing_rate_window)
    report_message("Your IRS discount rate table ends with " + irs_entry_month_text(irs_rate_count() - 1) +
                       ". It needs the rates of " + irs_entry_month_text(irs_rate_count()) + " through " +
                       irs_entry_month_text(needed - 1) + ", which you will be asked for in turn.",
                   MSG_NOTE);
  while (irs_rate_count() < needed) {
    const int entry = irs_rate_count();
    if (passed_over && entry == before) break;
    platform::services().beep();
    if (!ask_missing_discount_rate(0)) {
      remember_passed_over(entry, needed);
      break;
    }
  }
  if (hooks.wait_cursor) hooks.wait_cursor(false);
  bool grew = irs_rate_count() > before;
  if (grew) {
    if (hooks.save_configuration_prompt) hooks.save_configuration_prompt();
    if (case_rate_fields* fields = hooks.case_fields ? hooks.case_fields() : nullptr)
      refresh_rate_months_from_case(fields);
  }
  return grew ? 1 : 0;
}

int validate_discount_rate(double& rate, int strict) {
  if (on_irs_grid(rate)) {
    rate = std::round(rate * 1000) / 1000;
  } else if (strict) {
    report_message("Rate must be rounded to the nearest 2/10ths of 1 percent.", MSG_ERROR);
    return 1;
  } else {
    report_message(
        "The discount rate you have entered does not follow the IRS rule of rounding to the nearest 2/10ths of 1 "
        "percent when computing a charitable deduction. The rate you have entered may be permissible if your "
        "calculation is for other purposes.",
        MSG_WARNING);
  }
  if (rate <= 0)
    report_message(strict ? "You have entered a zero or negative IRS discount rate. Please confirm that this is the "
                            "correct rate for the month as IRS discount rates ordinarily are greater than zero."
                          : "You have entered a zero or negative discount rate. While VLM can perform calculations "
                            "using this discount rate, discount rates ordinarily are greater than zero.",
                   MSG_WARNING);
  return 0;
}
