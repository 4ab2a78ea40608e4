#include "interchange/web_case_xml.h"

#include "interchange/interchange_file.h"

web_conversion_counts conversion_counts;
std::function<void(std::string_view, unsigned)> conversion_log_sink;

namespace {
std::vector<std::string> notes;
}

void reset_case_notes() { notes.clear(); }
void add_case_note(std::string_view text) {
  if (notes.size() < 998)
    notes.emplace_back(text);
  else if (notes.size() == 998)
    notes.emplace_back("Maximum length of case notes field exceeded.");
}
void free_case_notes() { notes.clear(); }
const std::vector<std::string>& case_notes() { return notes; }

void log_conversion_line(std::string_view text, unsigned flags) {
  if (conversion_log_sink) conversion_log_sink(text, flags);
}

void write_case_xml(const std::string& case_name, const std::string&, std::int16_t first_slot,
                    std::int16_t short_term_part, std::int16_t, const std::string&) {
  xml_open_element("case");
  write_gift_list(first_slot, short_term_part);
  xml_write_element("CaseName", case_name);
  xml_close_element("case");
  ++conversion_counts.cases_converted;
}

int write_case_xml_file(const std::string& path, const std::string& case_name) {
  return write_interchange_file(path, false, [&] {
    xml_begin_document("  ");
    xml_open_element("cases");
    write_case_xml(case_name, "", 0, 0, 0, "");
    xml_close_element("cases");
    return true;
  });
}
