#pragma once
// The primitives through which every interchange file is written, one CSV
// field or one XML line at a time, to `output_file`, and the one way such a
// file reaches the disk.
//
// Texts taken from a case are escaped: XML texts get entities for every &,
// < > and quotes (so our own literals are written with a plain "&", and a
// reference a user typed stays the text it was; characters beyond ASCII become
// character references, since the texts are Windows-1252 and the files
// declare no encoding), CSV fields follow RFC 4180 (quoted when
// they hold a comma, quote or line break, inner quotes doubled). Lines and
// rows end CR LF, as the Windows peers expect.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Shared state of the primitives.
extern std::int16_t csv_first_field;
extern std::string xml_indent_unit;
extern std::int32_t xml_depth;

// Escaping, exposed for the writers that compose texts themselves.
std::string xml_escape(std::string_view text);
std::string csv_quote(std::string_view text);  // always quoted
std::string csv_field(std::string_view text);  // quoted only when needed

// CSV fields.
void csv_separator();
void csv_end_row();
void csv_write_string(std::string_view text);
void csv_write_raw(std::string_view text);
void csv_write_amount(double value);
void csv_write_whole(double value);
void csv_write_rate(double value);
void csv_write_int(std::int16_t value);
void csv_cell_text(const char* column, std::int16_t header, std::string_view text);
void csv_cell_amount(const char* column, std::int16_t header, double value);
void csv_cell_whole(const char* column, std::int16_t header, double value);
void csv_cell_rate(const char* column, std::int16_t header, double value);

// XML lines.
void xml_begin_document(std::string_view unit);
void xml_open_element(const char* name);
// The attribute text is the caller's literal and is written as it stands.
void xml_open_element_attrs(const char* name, const char* attributes);
void xml_close_element(const char* name);
void xml_write_empty(const char* name);
void xml_write_element(const char* name, std::string_view text);
void xml_write_text_or_empty(const char* name, const char* text);
void xml_write_amount(const char* name, double value);
void xml_write_rate(const char* name, double value);
void xml_write_fixed(const char* name, double value, std::int16_t decimals);
void xml_write_decimal(const char* name, double value);
void xml_write_int(const char* name, std::int16_t value);
void xml_write_iso_date(const char* name, std::string_view date, std::int16_t report);
void xml_write_slash_date(const char* name, std::string_view date, std::int16_t report);
void xml_write_limited(const char* name, std::string_view text, std::int16_t limit, std::int16_t warn);
void xml_write_joined(const char* name, const char* const* texts, std::int16_t limit, std::int16_t warn);
void xml_write_lines(const char* name, const char* const* lines);

// Blocks of the web-edition file.
void xml_write_custom_text(const char* attribute, const char* text);
void xml_write_custom_int(const char* attribute, std::int16_t value);
void xml_write_custom_amount(const char* attribute, double value);
void xml_write_custom_rate(const char* attribute, double value);
void xml_write_brochure_value(const char* key, const char* text);
void xml_write_narrative_value(const char* key, const char* text);
void xml_write_narrative_int(const char* key, std::int16_t value);

// Runs the writer with `output_file` on a buffer and, when it returns true,
// saves the bytes at path as case files are saved (save_file_safely): a link
// is followed to its target, a read-only file or one that is no regular file
// (a folder, FIFO or device) is refused with a message naming it, and the
// target is replaced only when the new file is whole. A writer that refuses (false), a
// fatal message's error exit and a failed save leave no file behind (an old
// file stays as it was). `owner_only` creates the file readable by its owner
// alone, for files that hold social security numbers or birth dates.
// Returns 1 when the file was saved.
int write_interchange_file(const std::string& path, bool owner_only, const std::function<bool()>& writer);
// The same, for a writer that finds out while writing whether the file holds
// such data: it sets `owner_only` (false at the start).
int write_interchange_file(const std::string& path, const std::function<bool(bool& owner_only)>& writer);
