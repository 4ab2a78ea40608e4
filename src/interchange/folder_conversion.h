#pragma once
// The conversion of a folder of saved cases into the web edition's import
// file (".inpx"): every case file under the chosen folder and its subfolders
// is read and written as one or more web cases, and a log beside the import
// file lists each case with what the web edition could not take, then the
// statistics. While it runs, every message goes to the log instead of a
// window (conversion_batch_mode, shell/messages.h), so a whole folder tree
// converts without questions; at the end the user sees one summary.
//
// The folder is untrusted: only regular files are read (a FIFO or device is
// refused, never waited on), sizes are bounded by the case reader, links to
// folders are not followed (no loops, no leaving the chosen tree), and every
// refusal is a log line after which the walk goes on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Longest relative folder path the walk takes (the import format's buffers).
inline constexpr std::size_t conversion_path_limit = 512;

// What one conversion works on; the counts are conversion_counts
// (interchange/web_case_xml.h).
struct conversion_state {
  std::string root_folder;       // the chosen folder
  std::string output_name;       // the ".inpx" file
  std::string log_name;          // the log beside it
  std::string current_file;      // the case file being converted ("" outside one)
  std::string current_relative;  // its path relative to the root folder
  std::int32_t issues = 0;       // log lines since the log header
  bool fatal = false;            // a fatal error stopped the walk
  bool birth_dates = false;      // a case converted gives birth dates
};
extern conversion_state conversion;

// Converts every case file under root_folder into output_name and writes
// the log; shows the summary and gives 1 when at least one web case was
// written and saved, else 0. The counts start at zero for each conversion.
int convert_inp_folder(const std::string& output_name, const std::string& root_folder);
// One folder: its case files, then its subfolders (depth first). Relative
// paths use '/'.
void convert_folder(const std::string& folder, const std::string& relative);
void convert_folder_files(const std::string& folder, const std::string& relative);
void convert_subfolders(const std::string& folder, const std::string& relative);

// The log's name: the output name without its extension (taken from the
// file name only, never from a dot in a folder name) and ".log".
std::string conversion_log_name(const std::string& output_name);
// Creates the log empty, enters batch mode and writes the header.
void open_conversion_log(const std::string& output_name);
// One log line: the kind's prefix, the text, a tab and the current file's
// relative path when there is one. With case_note the text is also a note
// of the web case being written.
void log_conversion_message(std::string_view text, unsigned flags, bool case_note);
// Writes the statistics, leaves batch mode and shows the summary; gives the
// result of the conversion.
int write_conversion_stats();

// 1 when the walk takes the file name as a case file: its extension begins
// with ".inp" (not ".inpx"), and it is not the startup defaults "vlm.inp" or
// one of "start1.inp" to "start9.inp" (ignoring case).
int is_convertible_case_name(std::string_view name);

// Connects the message reporter's batch mode and the engine's hook to the
// log; the program and the tests call it once.
void install_conversion_hooks();
