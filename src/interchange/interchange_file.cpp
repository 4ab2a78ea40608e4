/*
 * Formats the CSV and XML text of interchange files and saves the finished result. A writer
 * callback runs inside write_interchange_file, which points output_file at a memory buffer; the
 * csv_ and xml_ functions reach that buffer through put. Only when the callback has succeeded is
 * the text handed to save_file_safely, so a failed run never touches the target path. The field
 * flag, indent unit and nesting depth are globals shared by the calls, so elements must be opened
 * and closed in matching order, and the flag set again for a new row.
 */
#include "interchange/interchange_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/block_io.h"
#include "platform/system.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"
#include "shell/texts.h"

// Nonzero means the next field opens its row and gets no comma before it. The first field clears
// it and csv_end_row does not set it back, so code that writes a second row must set it to 1
// first.
std::int16_t csv_first_field = 1;
std::string xml_indent_unit;
// Count of elements open at the moment, which is also how many indent units precede the next line.
std::int32_t xml_depth = 0;

namespace {
constexpr const char* line_end = "\r\n";

// With no output open the text is dropped silently, so the writers may be called without a file.
void put(std::string_view text) {
  if (output_file != nullptr && !text.empty()) std::fwrite(text.data(), 1, text.size(), output_file);
}

// A pattern containing "*" needs decimals of 0 or more, since only that branch passes the extra
// argument. 400 bytes are enough for the patterns used here: the largest double has 309 digits
// before the point, and at most 20 follow it.
std::string format(const char* pattern, double value, int decimals = -1) {
  char buffer[400];
  if (decimals >= 0)
    std::snprintf(buffer, sizeof buffer, pattern, decimals, value);
  else
    std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// Why a save did not happen, for its message.
std::string refusal(const std::string& path, save_result result, int error) {
  if (result == save_result::cannot_open) {
    struct stat info {};
    // EISDIR is taken as the sign of any target that is no regular file, so stat is asked what it
    // really is. It follows links, so the message describes the link's target.
    if (error == EISDIR && ::stat(path.c_str(), &info) == 0) {
      const char* kind = S_ISDIR(info.st_mode)                            ? "a folder, not a file"
                         : S_ISFIFO(info.st_mode)                         ? "a named pipe (FIFO), not a file"
                         : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device, not a file"
                                                                          : "not a regular file";
      return "Can't save " + platform::path_text(path) + ": it is " + kind + ".";
    }
    if (error == EACCES || error == EPERM || error == EROFS)
      return "Can't save " + platform::path_text(path) + ": the file or its folder is read-only.";
    if (error == ELOOP) return "Can't save " + platform::path_text(path) + ": its symbolic links lead round in a loop.";
  }
  // An error of 0 would give a text that reports success, so a failure without a code is described
  // as an input/output error.
  return "Error writing " + platform::path_text(path) + ": " + save_error_text(path, error != 0 ? error : EIO) + ".";
}

void indent() {
  for (std::int32_t i = 0; i < xml_depth; ++i) put(xml_indent_unit);
}

void separator() {
  if (csv_first_field != 0)
    csv_first_field = 0;
  else
    put(",");
}

void cut_message(const char* name, std::string_view text, std::size_t limit) {
  // Long texts are shortened in the message only; the file gets the cut text.
  auto shown = [](std::string_view t) { return std::string(t.substr(0, 200)) + (t.size() > 200 ? "..." : ""); };
  report_message(std::string(name) + " will be truncated from \"" + shown(text) + "\" to \"" +
                     shown(text.substr(0, limit)) +
                     "\". Edit this field in VLM and resave, or edit in gift administration.",
                 MSG_WARNING);
}

// Month, day and year of a date text, or false.
bool read_date(std::string_view date, int& year, int& month, int& day) {
  // The results go to locals first, so the caller's values change only when the date was readable.
  // The copy supplies the terminating null a string_view may lack, and text past 80 characters is
  // ignored.
  std::int16_t y = 0, m = 0, d = 0;
  const std::string text(date.substr(0, 80));
  if (parse_date(&y, &m, &d, text.c_str(), 0, 0, 2000) == 0) return false;
  year = y;
  month = m;
  day = d;
  return true;
}

void write_date(const char* name, std::string_view date, std::int16_t report, bool iso) {
  // A blank date counts as not entered: it is written as it stands, without a message even when
  // report is set.
  if (is_all_white(date)) {
    xml_write_element(name, date);
    return;
  }
  int year = 0, month = 0, day = 0;
  if (!read_date(date, year, month, day)) {
    if (report != 0)
      report_message(std::string(name) + " \"" + std::string(date) +
                         "\" is invalid and will not be included in gift information file.",
                     MSG_ERROR);
    // The element is still written, but empty, so its place in the file is kept.
    xml_write_element(name, "");
    return;
  }
  // 5 March 2024 becomes "2024-03-05T00:00:00" in the ISO form and "3/5/2024" in the other, which
  // has no leading zeros.
  char buffer[40];
  if (iso)
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02dT00:00:00", year, month, day);
  else
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d", month, day, year);
  xml_write_element(name, buffer);
}

// Uses as many decimals as the value needs, held between 1 and 8, so a whole 5 is written "5.0".
std::string decimal_text(double value) {
  int d = decimals_needed(value, 8);
  if (d <= 1) d = 1;
  if (d > 8) d = 8;
  return format("%.*f", value, d);
}

// An element of a key and its value: the key, then what write_value writes.
template <class WriteValue>
void keyed_element(const char* outer, const char* key_name, const char* key, WriteValue write_value) {
  xml_open_element(outer);
  xml_write_element(key_name, key);
  write_value();
  xml_close_element(outer);
}
void block(const char* outer, const char* key_name, const char* value_name, const char* key, const char* text) {
  keyed_element(outer, key_name, key, [&] {
    // A null text leaves out the value element altogether, while a blank one writes it empty; the
    // key is written in both cases.
    if (text != nullptr) xml_write_text_or_empty(value_name, text);
  });
}
}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (const char c = text[i]) {
      // Every & is escaped: a reference typed into a name ("&#1;", "&amp;")
      // is text, and passing it through would put a character no reader
      // accepts into the file, or change what the user typed.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x80) {
          // Texts are Windows-1252 and the file declares no encoding: other
          // characters go as references, which every XML reader takes.
          const std::string u = platform::cp1252_to_utf8(std::string_view(&c, 1));
          // Rebuilds the code point from its UTF-8 bytes, since a reference needs the number. Two
          // bytes: é is C3 A9, giving (3 << 6) + 41 = 233. Three bytes: the euro sign is E2 82 AC,
          // giving (2 << 12) + (2 << 6) + 44 = 8364, written "&#8364;".
          unsigned code = static_cast<unsigned char>(u[0]);
          if (u.size() == 2) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(u[1]) & 0x3F);
          if (u.size() == 3)
            code = ((code & 0x0F) << 12) | ((static_cast<unsigned char>(u[1]) & 0x3F) << 6) |
                   (static_cast<unsigned char>(u[2]) & 0x3F);
          out += "&#" + std::to_string(code) + ";";
          break;
        }
        // Control characters other than tab and line ends are not allowed
        // in XML 1.0; they cannot be meant in a name or address.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

namespace {
// A field a spreadsheet would take as a formula (or whose leading tab or
// carriage return hides one) gets a leading apostrophe and quotes, so that it
// is read as text: a typed identifier never runs as a formula.
bool formula_like(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}
}  // namespace

// Inner quotes are doubled, so 5" pipe becomes "5"" pipe", and =1+2 becomes "'=1+2".
std::string csv_quote(std::string_view text) {
  std::string out = formula_like(text) ? "\"'" : "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Quotes only where needed: a comma, quote or line end would break the row, and formula-like text
// needs the apostrophe that csv_quote adds.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos && !formula_like(text)) return std::string(text);
  return csv_quote(text);
}

void csv_separator() { separator(); }
void csv_end_row() { put(line_end); }
void csv_write_string(std::string_view text) {
  separator();
  put(csv_quote(text));
}
void csv_write_raw(std::string_view text) {
  separator();
  put(csv_field(text));
}
// Numbers bypass csv_field, so a negative amount stays a plain -5.00; the same value passed as
// text would get the apostrophe and be read as text.
void csv_write_amount(double value) {
  separator();
  put(format("%.2f", value));
}
void csv_write_whole(double value) {
  separator();
  put(format("%.0f", value));
}
void csv_write_rate(double value) {
  separator();
  put(format("%.8f", value));
}
void csv_write_int(std::int16_t value) {
  separator();
  put(std::to_string(value));
}
// The cell functions let one sequence of calls produce both rows: with header set they write the
// column name, otherwise the value. This keeps names and values in the same order.
void csv_cell_text(const char* column, std::int16_t header, std::string_view text) {
  csv_write_raw(header != 0 ? std::string_view(column) : text);
}
void csv_cell_amount(const char* column, std::int16_t header, double value) {
  if (header != 0)
    csv_write_raw(column);
  else
    csv_write_amount(value);
}
void csv_cell_whole(const char* column, std::int16_t header, double value) {
  if (header != 0)
    csv_write_raw(column);
  else
    csv_write_whole(value);
}
void csv_cell_rate(const char* column, std::int16_t header, double value) {
  if (header != 0)
    csv_write_raw(column);
  else
    csv_write_rate(value);
}

// Resetting the depth keeps elements left open by an earlier, abandoned document from indenting
// this one. The unit is cut to 39 characters.
void xml_begin_document(std::string_view unit) {
  xml_indent_unit = std::string(unit.substr(0, 39));
  xml_depth = 0;
}
void xml_open_element(const char* name) {
  indent();
  put("<" + std::string(name) + ">" + line_end);
  ++xml_depth;
}
void xml_open_element_attrs(const char* name, const char* attributes) {
  indent();
  // The attributes are written as given, so the caller must have escaped their values already.
  put("<" + std::string(name) + " " + attributes + ">" + line_end);
  ++xml_depth;
}
void xml_close_element(const char* name) {
  // The depth drops before the indent so that the closing tag lines up with its opening tag. It
  // stops at 0 if there are more closes than opens.
  if (xml_depth > 0) --xml_depth;
  indent();
  put("</" + std::string(name) + ">" + line_end);
}
void xml_write_empty(const char* name) {
  indent();
  put("<" + std::string(name) + " />" + line_end);
}
void xml_write_element(const char* name, std::string_view text) {
  indent();
  put("<" + std::string(name) + ">" + xml_escape(text) + "</" + name + ">" + line_end);
}
void xml_write_text_or_empty(const char* name, const char* text) {
  if (text != nullptr && !is_all_white(text))
    xml_write_element(name, text);
  else
    xml_write_empty(name);
}
void xml_write_amount(const char* name, double value) { xml_write_element(name, format("%.2f", value)); }
void xml_write_rate(const char* name, double value) { xml_write_element(name, format("%.8f", value)); }
void xml_write_fixed(const char* name, double value, std::int16_t decimals) {
  // A negative count must not reach format, where it would select the branch without the decimals
  // argument that "%.*f" reads. The upper bound keeps the text within the buffer.
  xml_write_element(name, format("%.*f", value, decimals < 0 ? 0 : decimals > 20 ? 20 : decimals));
}
void xml_write_decimal(const char* name, double value) { xml_write_element(name, decimal_text(value)); }
void xml_write_int(const char* name, std::int16_t value) { xml_write_element(name, std::to_string(value)); }
void xml_write_iso_date(const char* name, std::string_view date, std::int16_t report) {
  write_date(name, date, report, true);
}
void xml_write_slash_date(const char* name, std::string_view date, std::int16_t report) {
  write_date(name, date, report, false);
}
void xml_write_limited(const char* name, std::string_view text, std::int16_t limit, std::int16_t warn) {
  // The limit counts characters before escaping: "A&B" uses 3, although it is written as
  // "A&amp;B". A negative limit acts as 0 and leaves the element empty.
  const std::size_t n = limit < 0 ? 0 : static_cast<std::size_t>(limit);
  if (text.size() > n) {
    if (warn != 0) cut_message(name, text, n);
    text = text.substr(0, n);
  }
  xml_write_element(name, text);
}
// The texts end with a null pointer and are joined by single spaces; a null array gives an empty
// element.
void xml_write_joined(const char* name, const char* const* texts, std::int16_t limit, std::int16_t warn) {
  constexpr std::size_t room = 1023;
  std::string joined;
  for (std::size_t i = 0; texts != nullptr && texts[i] != nullptr; ++i) {
    const std::size_t n = std::strlen(texts[i]);
    // A text that does not fit is skipped whole, and later shorter ones may still be added. With
    // 1000 characters joined, a text of 30 is passed over, but one of 10 after it goes in.
    if (joined.size() + n < room) joined += texts[i];
    if (joined.size() < room && texts[i + 1] != nullptr) joined += ' ';
  }
  xml_write_limited(name, joined, limit, warn);
}
void xml_write_lines(const char* name, const char* const* lines) {
  indent();
  if (lines == nullptr || lines[0] == nullptr) {
    put("<" + std::string(name) + " />" + line_end);
    return;
  }
  std::string text = "<" + std::string(name) + ">";
  for (std::size_t i = 0; lines[i] != nullptr; ++i) {
    // The following lines get no indent, because inside the element those spaces would become part
    // of the text.
    if (i > 0) text += line_end;
    text += xml_escape(lines[i]);
  }
  put(text + "</" + name + ">" + line_end);
}

void xml_write_custom_text(const char* attribute, const char* text) {
  block("CustomAttribute", "AttributeName", "AttributeValue", attribute, text);
}
void xml_write_custom_int(const char* attribute, std::int16_t value) {
  keyed_element("CustomAttribute", "AttributeName", attribute, [&] { xml_write_int("AttributeValue", value); });
}
void xml_write_custom_amount(const char* attribute, double value) {
  keyed_element("CustomAttribute", "AttributeName", attribute, [&] { xml_write_amount("AttributeValue", value); });
}
void xml_write_custom_rate(const char* attribute, double value) {
  keyed_element("CustomAttribute", "AttributeName", attribute, [&] { xml_write_decimal("AttributeValue", value); });
}
void xml_write_brochure_value(const char* key, const char* text) {
  block("brochureKeyValue", "Key", "Value", key, text);
}
void xml_write_narrative_value(const char* key, const char* text) {
  block("narrativekeyvalue", "Key", "Value", key, text);
}
void xml_write_narrative_int(const char* key, std::int16_t value) {
  keyed_element("narrativekeyvalue", "Key", key, [&] { xml_write_int("Value", value); });
}

// For callers that know beforehand whether the file is private; the flag is set before the writer
// runs.
int write_interchange_file(const std::string& path, bool owner_only, const std::function<bool()>& writer) {
  return write_interchange_file(path, [&](bool& private_data) {
    private_data = owner_only;
    return writer();
  });
}

// The writer may set owner_only at any point while it runs, for instance on meeting private data,
// because the file is not created until the whole text exists. Returns 1 only when the file was
// saved.
int write_interchange_file(const std::string& path, const std::function<bool(bool& owner_only)>& writer) {
  bool owner_only = false;
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* buffer = ::open_memstream(&bytes, &size);
  if (buffer == nullptr) return 0;
  // The earlier output is put back after the run, so a call made while another output is open does
  // not disturb it.
  std::FILE* const previous = output_file;
  output_file = buffer;
  bool wanted = false;
  const int exit = run_long_operation([&] { wanted = writer(owner_only); });
  output_file = previous;
  // The buffer must be closed before bytes and size are read: open_memstream brings them up to
  // date only on a flush or close. The memory then belongs to this function, which frees it after
  // copying.
  const bool flushed = std::fclose(buffer) == 0;
  std::string body(bytes != nullptr ? bytes : "", size);
  std::free(bytes);
  // A failed operation, a writer that returned false or a buffer that could not be completed ends
  // here without a message; only a failed save is reported below.
  if (exit != 0 || !wanted || !flushed) return 0;

  // Saved as case and chart files are: a link is followed, a read-only file
  // or one that is no regular file is refused, and the old file stays whole
  // until the new one is.
  int error = 0;
  const save_result result = save_file_safely(
      path, [&](block_output& out) { return out.put(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()); },
      -1, "interchange data", &error, owner_only);
  if (result == save_result::saved) return 1;
  report_message(refusal(path, result, error), MSG_ERROR);
  return 0;
}
