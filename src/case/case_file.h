#pragma once
// The case input file (".inp"): a 10-byte version tag and the case records
// behind it, then the narrative texts as lines and lists. Sixteen versions
// are read, from "3.0D" to "7.5D", older cases upgraded field by field; the
// writer always writes "7.5D". The same format holds the custom startup
// defaults "vlm.inp", the templates and the rescue file "vlmsave.inp".
//
// A file is read and checked whole before the case in memory is touched: a
// short, damaged or foreign file is reported and leaves the case as it was.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class block_output;

inline constexpr const char* case_file_version = "7.5D";
inline constexpr int case_file_version_number = 750;
inline constexpr std::size_t case_file_tag_size = 10;
// The largest file read as a case; real ones are about 80 KB.
inline constexpr std::size_t case_file_size_limit = 16u << 20;

// The version number of a tag (300 to 750), or -1 when the tag is not one
// of the sixteen (it must match exactly, terminator included).
int case_version_number(const char* tag, std::size_t size);

// Reads the case from name joined to folder. Returns the program stored in
// the case, or -1 (case unchanged). The quiet flag suppresses the messages of
// a file that cannot be opened or has an unknown tag; the defaults flag is 1
// for startup defaults and templates, 0 for a saved case.
std::int16_t read_input_file(const std::string& folder, const std::string& name, int quiet, int defaults);
// The same for a file image already in memory; path names it in messages.
std::int16_t read_input_image(std::span<const std::uint8_t> bytes, const std::string& path, int quiet, int defaults);

// Writes the case to name joined to folder, through a temporary file renamed
// over it when complete. 1 written, 0 failed (reported; the old file stays).
// With keep_path 0 the case's path becomes the file written.
int save_input_file(const std::string& folder, const std::string& name, int keep_path);
// The rescue save when memory runs out: the case written to path as it is,
// with nothing allocated afterwards (no snapshot, the case path kept).
int save_rescue_case(const std::string& path);
// The case in memory as its file would hold it, for read_input_image to put
// back; false when memory ran short.
bool case_file_image(std::vector<std::uint8_t>& bytes);
// Every block of the case in memory, tag first (tests, the benchmark).
bool write_case_blocks(block_output& file);
// For tests: the next saves fail after this many bytes (negative: never).
void set_case_write_fault(long long bytes);

// Rebuilds leadin->plan_desc from leadin->char_opt.
void relink_lead_plans();
// The answer fix-up of files up to 6.6D.
void fix_narrative_answers();
