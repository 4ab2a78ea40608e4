/*
 * Walks a chosen folder tree, turns the case files it accepts into web cases inside one XML import
 * file, and logs what happened on the way. convert_inp_folder resets the shared state, opens the
 * log and runs the walk inside the callback of write_interchange_file; convert_folder and
 * convert_subfolders call each other down the tree, and a file that can be read goes through
 * convert_loaded_case. The global `conversion` carries the current file, the issue count and the
 * fatal flag between the walk, the log and the statistics. The log must be opened before the walk
 * starts, and write_conversion_stats comes last because it reads the final counts and ends batch
 * mode.
 */
#include "interchange/folder_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <vector>

#include "calc/compute.h"
#include "case/case_file.h"
#include "interchange/case_splitting.h"
#include "interchange/interchange_file.h"
#include "interchange/web_case_xml.h"
#include "platform/system.h"
#include "shell/hooks.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "shell/texts.h"

// Replaced as a whole at the start of convert_inp_folder. A non-blank current_file also tells the
// log writer that a case is in hand, so it is cleared wherever a message should not name one.
conversion_state conversion;

namespace {
namespace fs = std::filesystem;

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for a negative value other than EOF, and an accented cp1252 letter
  // is negative where char is signed, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// An empty folder gives the bare name, and a trailing slash is not doubled: "/a/" and "b" give
// "/a/b", as do "/a" and "b".
std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entries of a folder, sorted by name so that a conversion lists its
// cases in the same order each time. False when the folder cannot be read.
bool folder_entries(const std::string& folder, std::vector<std::string>& names, std::error_code& error,
                    bool report_names) {
  names.clear();
  // Names are kept in cp1252 inside the program and turned into UTF-8 whenever the file system is
  // asked. With the error argument a folder that cannot be opened sets `error` instead of
  // throwing.
  fs::directory_iterator it(fs::path(platform::cp1252_to_utf8(folder)), error);
  if (error) return false;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return false;
    // A name the program's texts cannot hold is left out of the walk, and
    // said.
    if (auto name = platform::utf8_to_cp1252(it->path().filename().string()))
      names.push_back(*name);
    else if (report_names)
      report_message("Unable to convert: a name in " + folder + " has characters VLM cannot show.", MSG_NOTE);
  }
  // The order is by byte value, so "B.inp" comes before "a.inp".
  std::sort(names.begin(), names.end());
  return true;
}

// What an entry is, without following a link (a link's target kind in
// `target`).
enum class entry_kind { missing, folder, link_to_folder, other };
entry_kind kind_of(const std::string& path) {
  struct stat own {};
  const std::string utf8 = platform::cp1252_to_utf8(path);
  // Any failure of lstat counts as missing, so an entry deleted after the folder was listed is
  // passed over by both walks.
  if (::lstat(utf8.c_str(), &own) != 0) return entry_kind::missing;
  if (S_ISDIR(own.st_mode)) return entry_kind::folder;
  if (S_ISLNK(own.st_mode)) {
    struct stat target {};
    // stat follows the link where lstat did not. A link to a file, or one whose target is gone,
    // falls through to `other`.
    if (::stat(utf8.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return entry_kind::link_to_folder;
  }
  return entry_kind::other;
}

void report_walk_error(const char* what, const std::string& folder, const std::error_code& error) {
  char text[1200];
  // snprintf cuts a very long folder name to the buffer instead of running past it.
  std::snprintf(text, sizeof text, "Error %d in %s %s: %s", error.value(), what, folder.c_str(),
                error.message().c_str());
  report_message(text, MSG_ERROR);
}

const char* plural(int count) { return count == 1 ? "" : "s"; }

// The format receives the count and then the plural ending: "%d case%s" with 2 gives "2 cases". A
// format without %s is also allowed, because printf ignores surplus arguments.
void note(const char* format, int count) {
  char text[200];
  std::snprintf(text, sizeof text, format, count, plural(count));
  report_message(text, MSG_NOTE);
}

// Converts the loaded case into its own buffer and hands the bytes on only
// when the whole file was converted, so a fatal error never leaves half a
// case in the import file.
void convert_loaded_case(const std::string& case_name, const std::string& relative) {
  // output_file and xml_depth are globals used by the XML writers, so both are remembered here and
  // put back on the normal path and on the exception path alike.
  std::FILE* const outer = output_file;
  char* bytes = nullptr;
  std::size_t size = 0;
  // open_memstream allocates and grows `bytes` itself. The pointer and size are dependable after a
  // flush or close, which is why the buffer is closed before it is read, and the memory must be
  // released with free.
  std::FILE* buffer = ::open_memstream(&bytes, &size);
  if (buffer == nullptr) throw std::bad_alloc();
  output_file = buffer;
  const std::int32_t depth = xml_depth;
  std::string subfolder = relative;
  // The walk joins relative paths with '/', while convert_case_file takes them separated by
  // backslashes.
  std::replace(subfolder.begin(), subfolder.end(), '/', '\\');
  bool whole = false;
  try {
    whole = run_long_operation([&] { convert_case_file(case_name, subfolder); }) == 0;
  } catch (...) {
    // The outer file must be back in place before the exception leaves, or later output would go
    // to the closed buffer.
    output_file = outer;
    std::fclose(buffer);
    std::free(bytes);
    xml_depth = depth;
    throw;
  }
  output_file = outer;
  std::fclose(buffer);
  // A refused case can end normally with size 0; it adds nothing to the import file and is not a
  // failure. The birth date flag is raised just for cases whose bytes are handed on.
  if (whole && outer != nullptr && size > 0) {
    std::fwrite(bytes, 1, size, outer);
    if (case_holds_birth_dates()) conversion.birth_dates = true;
  }
  std::free(bytes);
  // A case broken off inside nested elements would otherwise leave its depth behind for the
  // elements written after it, such as the closing "cases".
  xml_depth = depth;
  // A nonzero result of the long operation becomes an ErrorExit, so the walk stops through the
  // same catch as for one thrown directly.
  if (!whole) throw ErrorExit{1};
}
}  // namespace

int is_convertible_case_name(std::string_view name) {
  const std::string low = lower(name);
  const std::size_t dot = low.rfind('.');
  // Four characters from the last dot are compared, so "gift.inp2" is taken, while "gift.inp.bak"
  // is not because its last dot begins ".bak".
  if (dot == std::string::npos || low.compare(dot, 4, ".inp") != 0) return 0;
  // The search covers the whole name, so "a.inpx.inp" is refused too.
  if (low.find(".inpx") != std::string::npos) return 0;
  if (low == "vlm.inp") return 0;
  // Five letters, one digit and ".inp" make 10 characters. "start0.inp" and "start12.inp" do not
  // match and are converted as ordinary cases.
  if (low.size() == 10 && low.compare(0, 5, "start") == 0 && low[5] >= '1' && low[5] <= '9' &&
      low.compare(6, 4, ".inp") == 0)
    return 0;
  return 1;
}

std::string conversion_log_name(const std::string& output_name) {
  std::string name = output_name;
  const std::size_t folder_end = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  // The dot counts when it lies after the last separator: "/a.b/out.inpx" gives "/a.b/out.log",
  // and "/a.b/out" keeps its folder name and gives "/a.b/out.log" as well.
  if (dot != std::string::npos && (folder_end == std::string::npos || dot > folder_end)) name.erase(dot);
  return name + ".log";
}

// The log opened for writing, only when it is a regular file (or new): a
// FIFO or device in its place is never waited on.
std::FILE* open_log(bool truncate) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting for one.
  const int fd = ::open(conversion.log_name.c_str(),
                        O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  // The check is made on the open descriptor, not on the path, so it concerns the very file that
  // will be written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // fdopen with "wb" does not empty a file; O_TRUNC above has done that. From here fclose closes
  // the descriptor too, but when fdopen fails it is still open and must be closed by hand.
  std::FILE* log = ::fdopen(fd, truncate ? "wb" : "ab");
  if (log == nullptr) ::close(fd);
  return log;
}

// Opens, appends and closes the log for each message, so the lines written so far are in the file
// whatever happens next. The issue is counted first, even when the log cannot be opened.
void log_conversion_message(std::string_view text, unsigned flags, bool case_note) {
  ++conversion.issues;
  std::FILE* log = open_log(false);
  if (log == nullptr) {
    // Batch mode sends messages to the log, so it is switched off for this one; otherwise the
    // report would come back here and fail again.
    conversion_batch_mode = 0;
    report_message("Unable to open log file, " + conversion.log_name, MSG_FATAL_PROGRAM);
    conversion_batch_mode = 1;
    return;
  }
  std::string line;
  // The first flag that matches gives the prefix, so a message with both warning and error set is
  // a "Warning". An unflagged text gets "Note: " while a case is in hand, unless it holds a colon,
  // as "File to convert:" does.
  if (flags & MSG_WARNING)
    line = "Warning: ";
  else if (flags & MSG_ERROR)
    line = "Error: ";
  else if (flags & MSG_FATAL)
    line = "Fatal Error: ";
  else if (flags & (MSG_FATAL_PROGRAM | MSG_FATAL_MODULE))
    line = "Fatal Error (VLM): ";
  else if (!is_spaces_or_tabs(conversion.current_file) && text.find(':') == std::string_view::npos)
    line = "Note: ";
  // One message is one line: a line break inside it would start a line of
  // its own that names no case.
  for (char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
  // The case note receives the text as it came, without the prefix, the path or the replaced line
  // breaks.
  if (case_note) add_case_note(text);
  if (!is_spaces_or_tabs(conversion.current_file)) line += "\t" + conversion.current_relative;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), log);
  std::fclose(log);
}

void open_conversion_log(const std::string& output_name) {
  conversion_batch_mode = 1;
  conversion.issues = 0;
  conversion.log_name = conversion_log_name(output_name);
  // Failure is passed over here because each log line opens the file again and reports the failure
  // itself.
  if (std::FILE* log = open_log(true)) std::fclose(log);
  report_message("Folder and subfolders to convert:\t" + conversion.root_folder, MSG_NOTE);
  report_message("", MSG_NOTE);
  report_message("Conversion log:", MSG_NOTE);
  // The header lines above are counted like other messages, so the count is cleared a second time.
  conversion.issues = 0;
}

void convert_folder_files(const std::string& folder, const std::string& relative) {
  conversion.current_file.clear();
  conversion.current_relative.clear();
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be read gives one error line and the walk goes on elsewhere;
  // convert_subfolders then meets the same failure and stays silent.
  if (!folder_entries(folder, names, error, true)) {
    report_walk_error("reading the folder", folder, error);
    return;
  }
  for (const std::string& name : names) {
    if (conversion.fatal) return;
    if (name.empty() || name[0] == '.') continue;  // hidden
    if (!is_convertible_case_name(name)) continue;
    const std::string path = join(folder, name);
    const entry_kind kind = kind_of(path);
    // A folder may itself be named like "old.inp"; it is left to convert_subfolders. A link to a
    // file has kind `other` and goes on to the reader.
    if (kind == entry_kind::folder || kind == entry_kind::link_to_folder || kind == entry_kind::missing) continue;
    conversion.current_file = path;
    conversion.current_relative = relative.empty() ? name : relative + "/" + name;
    const std::string case_name = name.substr(0, name.rfind('.'));
    // A fatal error (one that takes the error exit, or memory running out)
    // stops the walk; the import file keeps the whole cases before it and
    // the statistics are still written.
    try {
      // The "File to convert:" line is a heading in the log and no issue, so the count is put back
      // after it.
      const std::int32_t issues = conversion.issues;
      report_message("File to convert:", MSG_NOTE);
      conversion.issues = issues;
      // The reader opens only a regular file of a bounded size and says why
      // it refused any other; the walk goes on either way.
      if (read_input_file("", platform::cp1252_to_utf8(path), 0, 0) < 0)
        ++conversion_counts.unable_to_open;
      else
        convert_loaded_case(case_name, relative);
    } catch (const ErrorExit&) {
      // Nothing is reported for an ErrorExit itself; the flag ends this loop and the subfolder
      // loops at their next test, and the line after the count says that the conversion stopped.
      conversion.fatal = true;
    } catch (const std::exception& e) {
      conversion.fatal = true;
      report_message(std::string("Fatal error converting the case: ") + e.what(), MSG_FATAL);
    }
    // Counted after the attempt and whatever its outcome, so refused files and the one that failed
    // fatally are included.
    ++conversion_counts.files_found;
    if (conversion.fatal) report_message("The conversion was stopped by the fatal error above.", MSG_NOTE);
  }
  // Without this, messages about the subfolders would carry the path of the last case in this
  // folder.
  conversion.current_file.clear();
  conversion.current_relative.clear();
}

void convert_subfolders(const std::string& folder, const std::string& relative) {
  std::vector<std::string> names;
  std::error_code error;
  if (!folder_entries(folder, names, error, false)) return;  // said by the file walk
  for (const std::string& name : names) {
    if (conversion.fatal) return;
    // A "templates" folder is skipped at any depth and in any letter case, so its files are
    // neither converted nor counted as found.
    if (name == "." || name == ".." || lower(name) == "templates") continue;
    const std::string path = join(folder, name);
    const entry_kind kind = kind_of(path);
    if (kind == entry_kind::link_to_folder) {
      report_message("Unable to convert: " + (relative.empty() ? name : relative + "/" + name) +
                         " is a link to a folder, which is not followed.",
                     MSG_NOTE);
      continue;
    }
    if (kind != entry_kind::folder) continue;
    // The 2 leaves room for a separator and an end mark: with a relative path of 500 characters a
    // name of 9 gives 511 and is walked, one of 10 gives 512 and is refused.
    if (relative.size() + name.size() + 2 >= conversion_path_limit) {
      report_message("Unable to convert: " + name + " would make subfolder name too long.", MSG_NOTE);
      continue;
    }
    convert_folder(path, relative.empty() ? name : relative + "/" + name);
  }
}

// The folder's own files come first, so the log and the import file list them before anything from
// below. The recursion runs through convert_subfolders, which calls back here for each folder it
// accepts.
void convert_folder(const std::string& folder, const std::string& relative) {
  convert_folder_files(folder, relative);
  convert_subfolders(folder, relative);
}

int write_conversion_stats() {
  conversion.current_file.clear();
  conversion.current_relative.clear();
  // Taken before the first line below, since each statistics line logged raises conversion.issues
  // again.
  const std::int32_t issues = conversion.issues;
  const web_conversion_counts& c = conversion_counts;
  if (issues == 0)
    report_message(std::string("No issues found during conversion of .inp files to .inpx for ") + web_edition_name,
                   MSG_NOTE);
  report_message("", MSG_NOTE);
  report_message("Conversion stats:", MSG_NOTE);
  note("%d .inp file%s found", c.files_found);
  note("%d case%s converted and saved in .inpx file", c.cases_converted);
  note("%d issue%s logged", issues);
  if (c.unable_to_open + c.property_undefined + c.build_up > 0) {
    report_message("", MSG_NOTE);
    report_message(std::string("Files unable to convert to ") + web_edition_name + ":", MSG_NOTE);
    if (c.unable_to_open > 0) note("%d unable to open .inp file", c.unable_to_open);
    if (c.property_undefined > 0) note("%d multiple property type undefined", c.property_undefined);
    if (c.build_up > 0) note("%d build-up gift", c.build_up);
  }
  // One row for each option the web edition lacks, printed in this order; rows with a count of
  // zero give no line. Each text must hold exactly one %d, for the count.
  const struct {
    std::int32_t count;
    const char* text;
  } unavailable[] = {
      {c.ltg_stg_cash, "%d multiple property type LTG + STG + cash converted into separate LTG and STG cases"},
      {c.ltg_stg, "%d multiple property type LTG + STG converted into separate LTG and STG cases"},
      {c.ltg_cash, "%d multiple property type LTG + cash combined into single LTG case"},
      {c.stg_cash, "%d multiple property type STG + cash combined into single STG case"},
      {c.outright, "%d outright gift option"},
      {c.installment_sale, "%d installment bargain sale gift option"},
      {c.crat_weekly, "%d CRAT gift option with weekly payout frequency"},
      {c.clat_weekly, "%d CLAT gift option with weekly payout frequency"},
      {c.annuity_other_timing, "%d gift annuity gift option with other payout timing"},
      {c.cpga_as_dga, "%d CPGA gift option converted as DGA"},
      {c.cpga_commuted, "%d CPGA gift option with specified commuted annual payment amount"},
      {c.rle_ga, "%d RLE+GA gift option converted as RLE without GA"},
      {c.rle_dga, "%d RLE+DGA gift option converted as RLE without DGA"},
      {c.wealth_replacement, "%d wealth replacement"},
      {c.estate_married, "%d estate plan for married couple"},
      {c.estate_survivor, "%d estate plan for survivor"},
      {c.estate_single, "%d estate plan for single person"},
      {c.gift_tax_life_income, "%d gift tax on life income plan"},
      {c.testamentary_life_income, "%d testamentary life income plan"},
      {c.testamentary_ird, "%d testamentary gift of retirement plan or IRD"},
      {c.sell_part_give_part, "%d sell part and give part"},
      {c.present_values, "%d display present value option"},
      {c.vary_tax_rates, "%d vary tax rates over time"},
      {c.unimplemented_presentations, "%d unimplemented presentations"},
      {c.lead_nongrantor, "%d nongrantor lead trust type"},
      {c.lead_grantor, "%d grantor lead trust type"},
      {c.lead_super_grantor, "%d super grantor lead trust type"},
      {c.lead_testamentary, "%d testamentary lead trust type"},
  };
  // The rows are scanned once beforehand so that the heading appears only if a line will follow
  // it.
  bool any = false;
  for (const auto& u : unavailable) any = any || u.count > 0;
  if (any) {
    report_message("", MSG_NOTE);
    report_message(std::string("Files converted but without options unavailable in ") + web_edition_name + ":",
                   MSG_NOTE);
    for (const auto& u : unavailable)
      if (u.count > 0) {
        char text[200];
        std::snprintf(text, sizeof text, u.text, u.count);
        report_message(text, MSG_NOTE);
      }
  }
  // Batch mode must end before the summary, which is meant for a window and not for the log.
  conversion_batch_mode = 0;

  char summary[400];
  int result = 0;
  // The short "Converted" text needs each file converted to exactly one case. Three files giving
  // five cases take the last branch: "Converted 3 of 3 ... files into 5 cases". After a failed
  // save the case count is zero, so the second branch is taken.
  if (c.files_found == 0) {
    std::snprintf(summary, sizeof summary, "No VLM desktop input files were found to convert.");
  } else if (c.cases_converted == 0) {
    std::snprintf(summary, sizeof summary, "Found %d VLM desktop input file%s but unable to convert to %s.",
                  c.files_found, plural(c.files_found), web_edition_name);
  } else if (c.files_converted == c.files_found && c.cases_converted == c.files_found) {
    std::snprintf(summary, sizeof summary, "Converted %d VLM desktop input file%s for import to %s.", c.cases_converted,
                  plural(c.cases_converted), web_edition_name);
    result = 1;
  } else {
    std::snprintf(summary, sizeof summary,
                  "Converted %d of %d VLM desktop input file%s into %d case%s for import to %s.", c.files_converted,
                  c.files_found, plural(c.files_found), c.cases_converted, plural(c.cases_converted), web_edition_name);
    result = 1;
  }
  std::string text = summary;
  if (issues >= 1) {
    char logged[80];
    std::snprintf(logged, sizeof logged, " Logged %d issue%s.", issues, plural(issues));
    text += logged;
  }
  // A conversion stopped by a fatal error did not finish: the program stays.
  if (conversion.fatal) result = 0;
  show_message_buttons(text, MSG_WARNING | MSG_NO_BELL, {"&OK"});
  return result;
}

int convert_inp_folder(const std::string& output_name, const std::string& root_folder) {
  // Fresh objects clear whatever an earlier conversion left, including its fatal flag, which would
  // stop the new walk at its first file.
  conversion = conversion_state{};
  conversion_counts = web_conversion_counts{};
  csv_first_field = 1;
  conversion.root_folder = root_folder;
  conversion.output_name = output_name;
  open_conversion_log(output_name);
  // Messages arriving through this sink are logged without becoming notes of the web case; those
  // from the hook set in install_conversion_hooks become both.
  conversion_log_sink = [](std::string_view text, unsigned flags) { log_conversion_message(text, flags, false); };

  // The import file holds the donors' names; one that holds a birth date is
  // created readable by its owner alone, any other as the user's umask has
  // it, as every other export. It is saved whole, through a temporary file,
  // after the walk; a walk stopped by a fatal error still saves the cases
  // converted before it.
  const int saved = write_interchange_file(output_name, [&](bool& owner_only) {
    xml_begin_document("  ");
    xml_open_element("cases");
    // No folder chosen converts nothing (never the whole file system).
    if (!is_spaces_or_tabs(root_folder)) convert_folder(root_folder, "");
    xml_close_element("cases");
    // Set after the walk because it is not known earlier whether a converted case holds a birth
    // date.
    owner_only = conversion.birth_dates;
    return true;
  });
  output_device = 0;
  if (!saved) {
    // The save failed and said why (a log line): nothing was converted.
    conversion_counts.cases_converted = 0;
    conversion_counts.files_converted = 0;
  }
  conversion_log_sink = nullptr;
  return write_conversion_stats();
}

void install_conversion_hooks() {
  shell_hooks().log_batch_message = [](std::string_view text, unsigned flags) {
    log_conversion_message(text, flags, true);
  };
  // The hook looks at the mode at each call, so the engine sees it change although the hook is
  // installed once.
  compute_hooks().batch_converting = [] { return conversion_batch_mode != 0; };
}
