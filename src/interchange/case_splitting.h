#pragma once
// The cutting of a loaded desktop case into web cases: a web case holds at
// most three gifts and one kind of property, so the writable options are cut
// into sets of at most three, and a gift of long-term and short-term gain
// property is written twice per set, once per part. Each part gets its name
// suffix and its note; a case the web edition cannot take is refused with a
// log line and counted.
#include <cstdint>
#include <string>
#include <vector>

// One part of a split case: the first option slot of its set, the
// short-term part flag, the name suffix, the length the name is cut to
// before the suffix, and the part's case note ("" when the case is not split).
struct web_case_part {
  std::int16_t first_slot = 0;
  std::int16_t short_term_part = 0;
  std::string suffix;
  std::size_t cut_length = 0;
  std::string note;
};

// The parts of the loaded case, in the order they are written (one part
// without suffix or note when it is not split).
std::vector<web_case_part> web_case_parts();

// Writes the loaded case as one to six web cases (write_case_xml) to
// output_file; subfolder is the desktop file's folder relative to the
// converted folder (backslash-separated, "" at the top). Counts the file as
// converted when it wrote anything, or the reason it refused the case.
void convert_case_file(const std::string& case_name, const std::string& subfolder);
