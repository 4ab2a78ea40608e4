/*
 * Each overridden operation turns its arguments into text with quoted, numbers or inches and
 * passes it to log, which appends a line to one shared record and supplies the answer, 1 or 0. The
 * record outlasts every writer, so a test has to reset it, name the operations that should fail
 * before the calls it drives, and read the lines afterwards. Apart from the current indents, no
 * call changes what a later one on the same writer does.
 */
#pragma once
// A document writer that records its calls, one readable line each, so that a
// test can compare what reached the writer with a golden text. The trace and
// the operations told to fail live outside the writer, which closing destroys.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export/compound_file.h"
#include "export/file_format.h"

struct WriterRecord {
  // Lines stand in call order. Hooks may push lines of their own, as the fixture's "[next page]"
  // does, which shows where they ran between writer calls.
  std::vector<std::string> calls;
  std::set<std::string> failing;  // operation names that answer 0
  std::string file;               // the name the last writer was made for
  int save_error = 0;             // the error number a failing CloseDocument leaves

  // Every line ends in a newline, the last one too, so an empty record gives an empty string.
  std::string trace() const {
    std::string text;
    for (const auto& call : calls) text += call + "\n";
    return text;
  }
};

// The static in an inline function is a single object for the whole program, so tests and writers
// compiled separately share it. Its contents carry over between tests until it is assigned afresh.
inline WriterRecord& writer_record() {
  static WriterRecord record;
  return record;
}

class RecordingWriter : public FileFormat {
 public:
  // A null name is kept as an empty string, since a std::string must not be assigned a null
  // pointer.
  explicit RecordingWriter(const char* file) { writer_record().file = file != nullptr ? file : ""; }
  ~RecordingWriter() override { log("~RecordingWriter", ""); }

  static std::unique_ptr<FileFormat> make(const char* file) { return std::make_unique<RecordingWriter>(file); }

  std::int16_t AddText(const char* text, int width, std::int16_t align) override {
    return log("AddText", quoted(text) + ", " + std::to_string(width) + ", " + std::to_string(align));
  }
  std::int16_t PageBreak() override { return log("PageBreak", ""); }
  std::int16_t NextLine() override { return log("NextLine", ""); }
  std::int16_t OpenDocument() override { return log("OpenDocument", ""); }
  std::int16_t CloseDocument() override {
    // The error number is set before the 0 is returned, so the caller can read it at once. A
    // successful close leaves document_save_error untouched.
    if (writer_record().failing.count("CloseDocument")) document_save_error = writer_record().save_error;
    return log("CloseDocument", "");
  }
  std::int16_t SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                       std::uint8_t pitch_family) override {
    return log("SetFont", numbers(points) + ", " + quoted(face) + ", " + numbers(weight, charset, pitch_family));
  }
  std::int16_t SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) override {
    return log("SetStyle", numbers(points, bold, italic, underline));
  }
  std::int16_t SetIndents(float left, float right, float first) override {
    return log("SetIndents", inches(left, right, first));
  }
  std::int16_t SetCurrentIndents(float left, float right, float first) override {
    // The values are kept even when the operation is told to fail; SetIndents does not change
    // them.
    current[0] = left, current[1] = right, current[2] = first;
    return log("SetCurrentIndents", inches(left, right, first));
  }
  std::int16_t GetCurrentIndents(float* left, float* right, float* first) override {
    *left = current[0], *right = current[1], *first = current[2];
    return log("GetCurrentIndents", "");
  }
  std::int16_t SetWrapMode(std::int16_t on) override { return log("SetWrapMode", numbers(on)); }
  std::int16_t IsNarrative(std::int16_t on) override { return log("IsNarrative", numbers(on)); }
  std::int16_t SetMargins(float left, float right, float top, float bottom) override {
    return log("SetMargins", inches(left, right, top, bottom));
  }
  std::int16_t SetChartName(const char* name) override { return log("SetChartName", quoted(name)); }
  std::int16_t InsertRule(std::int16_t style, std::int16_t columns, std::int16_t before, std::int16_t after) override {
    return log("InsertRule", numbers(style, columns, before, after));
  }
  std::int16_t AddNumber(double value, std::int16_t kind, std::int16_t width, std::int16_t align,
                         std::int16_t decimals) override {
    char text[40];
    std::snprintf(text, sizeof text, "%.4f", value);
    // The parentheses make the right side a std::string first; without them two character pointers
    // would be added, which does not compile. For example, 1234.5 gives "1234.5000, " and then the
    // four integers.
    return log("AddNumber", text + (", " + numbers(kind, width, align, decimals)));
  }
  std::int16_t AddSum(std::int16_t first, std::int16_t last, std::int16_t width, std::int16_t align, std::int16_t kind,
                      std::int16_t decimals) override {
    return log("AddSum", numbers(first, last, width, align, kind, decimals));
  }
  std::int16_t SetPageSpan(std::int16_t columns) override { return log("SetPageSpan", numbers(columns)); }
  std::int16_t SetPageIndent2(std::int16_t columns) override { return log("SetPageIndent2", numbers(columns)); }
  std::int16_t PadToColumn(std::int16_t column) override { return log("PadToColumn", numbers(column)); }
  std::int16_t InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                         std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) override {
    // Only the picture's size is recorded, so two pictures of equal length look alike in the
    // trace.
    return log("InsertWMF", std::to_string(picture.size()) + " bytes, " +
                                numbers(x_extent, y_extent, goal_width, goal_height) + ", " + inches(top) + ", " +
                                numbers(flag));
  }

 private:
  float current[3] = {0, 0, 0};

  // The call is recorded before the failure check, so a failing operation still shows in the
  // trace. The name must match the entry in failing exactly.
  std::int16_t log(const std::string& operation, const std::string& arguments) {
    writer_record().calls.push_back(operation + "(" + arguments + ")");
    return writer_record().failing.count(operation) ? 0 : 1;
  }
  // Null is written without quotation marks, which keeps it apart from an empty text. Nothing
  // inside the text is escaped.
  static std::string quoted(const char* text) { return text != nullptr ? "\"" + std::string(text) + "\"" : "null"; }
  template <class... Values>
  static std::string numbers(Values... values) {
    // The fold runs left to right and an empty text marks the first value, so 3, 0, 1 becomes "3,
    // 0, 1".
    std::string text;
    ((text += (text.empty() ? "" : ", ") + std::to_string(static_cast<int>(values))), ...);
    return text;
  }
  template <class... Values>
  static std::string inches(Values... values) {
    std::string text;
    // The buffer is reused: each value is copied into the text before the next overwrites it.
    // Three decimals hide float rounding, so 0.1f reads "0.100".
    char number[32];
    ((std::snprintf(number, sizeof number, "%.3f", static_cast<double>(values)),
      text += (text.empty() ? "" : ", ") + std::string(number)),
     ...);
    return text;
  }
};
