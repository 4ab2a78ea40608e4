#pragma once
// Whether each amount and rate of a workbook stands in the column of its
// heading, and each row holds the figures of its line of the plain-text
// chart, read from what tests/export/xls_dump.py prints of it (xlrd).
//
// A heading row holds a text with a letter right of the first column and no
// figure, and does not follow a row of amounts straight away (that is a note
// under the figures, such as "(fixed)"); heading rows one after the other make
// one block of headings. Every number and sum cell of the rows after a block
// (rate rows between the years included) must stand in a column where the
// block has a text, but for the year that names a row in the first column.
// A row of rates just above a block (the payout rates over the plans)
// belongs to that block.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace workbook_columns {

struct cell {
  std::string kind, value, format;
  // A year ("2026", in the format "0") names its row; it is no amount.
  bool year() const { return kind == "number" && format == "0"; }
  bool amount() const {
    return kind == "formula" || (kind == "number" && format.find('%') == std::string::npos && !year());
  }
  bool figure() const { return kind == "formula" || kind == "number"; }
};

struct sheet {
  std::string name;
  std::map<int, std::map<int, cell>> rows;
};

inline std::vector<sheet> read_dump(const std::string& dump) {
  std::vector<sheet> sheets;
  std::istringstream in(dump);
  static const std::regex line_of_cell(R"((\d+) (\d+) (label|number|formula) (.*?) \| (.*))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sheet ", 0) == 0) {
      sheets.push_back({line.substr(6), {}});
      continue;
    }
    std::smatch m;
    if (!sheets.empty() && std::regex_match(line, m, line_of_cell))
      sheets.back().rows[std::stoi(m[1])][std::stoi(m[2])] = {m[3], m[4], m[5]};
  }
  return sheets;
}

// What stands out of place, one text each ("SHEET row R: column C is under
// no heading (headings in A B)"); how many figures were checked in `checked`.
inline std::vector<std::string> misplaced(const std::vector<sheet>& sheets, int& checked) {
  static const std::regex letter("[A-Za-z]");
  std::vector<std::string> found;
  checked = 0;
  for (const sheet& s : sheets) {
    const auto has_amount = [&](int r) {
      auto it = s.rows.find(r);
      if (it == s.rows.end()) return false;
      for (const auto& [c, x] : it->second)
        if (x.amount()) return true;
      return false;
    };
    const auto heading_row = [&](int r) {
      const auto& cells = s.rows.at(r);
      bool text = false;
      for (const auto& [c, x] : cells) {
        if (x.figure()) return false;
        text = text || (c > 0 && x.kind == "label" && std::regex_search(x.value, letter));
      }
      return text && !has_amount(r - 1);
    };
    struct block {
      int first, last;
      std::set<int> columns;
    };
    std::vector<block> blocks;
    for (const auto& [r, cells] : s.rows) {
      if (!heading_row(r)) continue;
      if (blocks.empty() || blocks.back().last != r - 1) blocks.push_back({r, r, {}});
      blocks.back().last = r;
      for (const auto& [c, x] : cells)
        if (c > 0 && x.kind == "label") blocks.back().columns.insert(c);
    }
    for (const auto& [r, cells] : s.rows) {
      if (heading_row(r)) continue;
      const block* over = nullptr;
      for (const block& b : blocks)
        if (b.first <= r) over = &b;
      for (const block& b : blocks)
        if (b.first == r + 1 && !has_amount(r)) over = &b;
      if (over == nullptr) continue;
      for (const auto& [c, x] : cells) {
        if (!x.figure() || (c == 0 && x.year())) continue;
        ++checked;
        if (over->columns.count(c) != 0) continue;
        std::string heads;
        for (int h : over->columns) heads += " " + std::to_string(h);
        found.push_back(s.name + " row " + std::to_string(r) + ": " + x.value + " in column " + std::to_string(c) +
                        " is under no heading (headings in" + heads + ")");
      }
    }
  }
  return found;
}
// The figures of a line of a plain-text chart file in their order, each with
// its decimals: "$1,234.50", "-$1,500", "($1,234)" (negative), "7.1%" (as
// 7.1), "65", the parts of a date ("7/1/2031": 7, 1, 2031).
struct shown_figure {
  double value;
  int decimals;
};
inline std::vector<shown_figure> figures_of_line(const std::string& line) {
  static const std::regex figure(R"((\()?(-)?(\$)?(-)?(\d[\d,]*)(\.\d+)?(%)?(\))?)");
  std::vector<shown_figure> figures;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), figure); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    std::string digits;
    for (const char c : m[5].str())
      if (c != ',') digits += c;
    digits += m[6].str();
    double value = std::stod(digits);
    if (m[2].matched || m[4].matched || (m[1].matched && m[3].matched && m[8].matched)) value = -value;
    figures.push_back({value, m[6].matched ? static_cast<int>(m[6].length()) - 1 : 0});
  }
  return figures;
}

// The rows of the workbook whose figures no line of the plain-text chart
// shows in the same order (one text each); how many rows were checked in
// `checked`. A row's number cells are read left to right, a percentage as
// the page prints it (7.1 for 0.071); a total's formula is left out, its
// figure being the sum of others. A cell that holds another cell's figure,
// or a figure in the wrong place of its row, finds no line.
inline std::vector<std::string> rows_off_the_chart(const std::vector<sheet>& sheets, const std::string& chart,
                                                   int& checked) {
  std::vector<std::vector<shown_figure>> lines;
  std::istringstream in(chart);
  for (std::string line; std::getline(in, line);) {
    std::vector<shown_figure> figures = figures_of_line(line);
    if (!figures.empty()) lines.push_back(std::move(figures));
  }
  const auto shows = [](const std::vector<shown_figure>& line, const std::vector<double>& row) {
    std::size_t next = 0;
    for (const shown_figure& f : line) {
      if (next == row.size()) break;
      const double tolerance = 0.5 * std::pow(10.0, -f.decimals) + 1e-9 * std::max(1.0, std::fabs(f.value));
      if (std::fabs(row[next] - f.value) <= tolerance) ++next;
    }
    return next == row.size();
  };
  std::vector<std::string> found;
  checked = 0;
  for (const sheet& s : sheets) {
    for (const auto& [r, cells] : s.rows) {
      std::vector<double> row;
      std::string shown;
      for (const auto& [c, x] : cells) {
        if (x.kind != "number") continue;
        const bool percent = x.format.find('%') != std::string::npos;
        row.push_back(std::stod(x.value) * (percent ? 100 : 1));
        shown += " " + x.value;
      }
      if (row.empty()) continue;
      ++checked;
      bool on_chart = false;
      for (const auto& line : lines) on_chart = on_chart || shows(line, row);
      if (!on_chart)
        found.push_back(s.name + " row " + std::to_string(r) + ":" + shown + " is on no line of the chart");
    }
  }
  return found;
}
}  // namespace workbook_columns
