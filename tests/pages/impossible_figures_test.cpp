// Every number a case file may hold, at either end of its allowed range,
// prints as a figure: no page of the presentation shows "nan", "inf" or a
// run of '#' (the formatter's mark for a figure too wide for its column).
// Each field's two ends are tried in one of the pages probe cases, taken in
// turn, with every element of the field at that end, and every page of the
// case's program written as a text chart file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "case/case_ranges.h"
#include "case/case_records.h"
#include "case/record_image.h"
#include "fuzz_case_pages.h"
#include "support/fake_backend.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const field_layout* layout_field(int r, const char* name) {
  const record_layout& layout = *case_record_layouts[r];
  for (std::size_t i = 0; i < layout.field_count; ++i)
    if (std::strcmp(layout.fields[i].name, name) == 0) return &layout.fields[i];
  return nullptr;
}

// Sets every element of a field of the case in memory.
void set_field(int r, const field_layout& field, double value) {
  auto* base =
      static_cast<std::uint8_t*>(case_record_entries()[static_cast<std::size_t>(r)].record) + field.memory_offset;
  for (std::uint32_t e = 0; e < field.count; ++e) {
    if (field.kind == field_kind::i16) {
      const auto word = static_cast<std::int16_t>(value);
      std::memcpy(base + 2 * e, &word, sizeof word);
    } else if (field.kind == field_kind::sale_flags) {
      std::memcpy(base + sizeof(sale_flags) * e + offsetof(sale_flags, cost), &value, sizeof value);
    } else if (field.kind == field_kind::f64) {
      std::memcpy(base + 8 * e, &value, sizeof value);
    }
  }
}

// "nan" or "inf" standing as a word of their own ("Income nan%", "66 inf%"),
// or two '#' side by side.
std::string impossible_in(const std::string& text) {
  if (auto at = text.find("##"); at != std::string::npos) return text.substr(at > 60 ? at - 60 : 0, 120);
  for (const char* word : {"nan", "inf"}) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
      const bool ends = at + 3 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 3]));
      if (starts && ends) return text.substr(at > 60 ? at - 60 : 0, 120);
    }
  }
  return {};
}

// Counts and the fields that say which records follow: they size the arrays
// of the file rather than give a figure, and the reader checks them against
// what it reads.
const std::set<std::string> structure = {
    "totlist->prog_num",    "totlist->num_charts", "totlist->chart_format",  "totlist->num_text",
    "totlist->text_format", "totlist->lead_first", "totlist->head_save",     "agelist->num_lives",
    "optlist->num_options", "leadin->num_options", "new60list->num_amounts", "new70list->num_installments",
};

// The probe cases a field can show in: its program's, the flexible
// annuities' for their start years, the installment sales' for theirs.
struct probe_case {
  fs::path path;
  int program = 0;
  bool flexible = false, installments = false;
};

std::vector<probe_case> probe_cases() {
  std::vector<probe_case> cases;
  for (const auto& entry : fs::directory_iterator(VLM_FUZZ_CORPUS_DIR "/fuzz_case_pages")) {
    probe_case c{entry.path()};
    const auto bytes = bytes_of(c.path);
    std::string text;
    write_case_pages(
        bytes,
        [&] {
          c.program = totlist->prog_num;
          for (int i = 0; i < optlist->num_options; ++i) {
            c.flexible = c.flexible || optlist->optchar[i] == 'f';
            c.installments = c.installments || (optlist->optchar[i] == 'b' && new70list->num_installments[i] > 1);
          }
          throw ProcessExit{0};  // read only: no pages
        },
        &text);
    cases.push_back(c);
  }
  std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return cases;
}

bool shows(const case_field_range& range, const probe_case& c) {
  if (range.record == R_FLEXLIST) return c.flexible;
  if (range.record == R_NEW70) return c.installments;
  if (range.record == R_LEADIN || range.scope == range_scope::lead_plan) return c.program == 3;
  if (range.record == R_BLDLIST || range.scope == range_scope::plan) return c.program == 2;
  if (range.record == R_OPTLIST || range.record == R_PAYLIST || range.record == R_AGELIST) return c.program != 3;
  return true;
}

// One field at one end of its range, in one probe case.
struct trial {
  std::string name;
  const case_field_range* range = nullptr;
  const field_layout* field = nullptr;
  double bound = 0;
  fs::path path;
};

// Every trial, each field's ends given to the cases it shows in by turns.
void list_trials(std::vector<trial>& trials) {
  const std::vector<probe_case> cases = probe_cases();
  ASSERT_FALSE(cases.empty());
  std::size_t turn = 0;
  for (const case_field_range& range : case_field_ranges()) {
    const std::string name = std::string(case_record_layouts[range.record]->name) + "->" + range.field;
    if (structure.count(name)) continue;
    const field_layout* field = layout_field(range.record, range.field);
    ASSERT_NE(field, nullptr) << name;
    std::vector<const probe_case*> pool;
    for (const probe_case& c : cases)
      if (shows(range, c)) pool.push_back(&c);
    ASSERT_FALSE(pool.empty()) << name;
    for (double bound : {range.low, range.high}) {
      // A day that every month has.
      if (name.ends_with("day")) bound = std::min(bound, 28.0);
      trials.push_back({name, &range, field, bound, pool[turn++ % pool.size()]->path});
    }
  }
}

// The trials are dealt out to a few tests, every one to one of them, so that
// tests run side by side share the work.
constexpr int trial_parts = 8;

class ImpossibleFigures : public testing::TestWithParam<int> {};

TEST_P(ImpossibleFigures, NoFieldAtAnEndOfItsRangePrintsNanInfOrHashes) {
  std::vector<trial> trials;
  list_trials(trials);
  if (HasFatalFailure()) return;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < trials.size(); i += trial_parts) {
    const trial& t = trials[i];
    SCOPED_TRACE(t.name + " = " + std::to_string(t.bound) + " in " + t.path.filename().string());
    std::string text;
    const auto bytes = bytes_of(t.path);
    ASSERT_GE(write_case_pages(
                  bytes, [&] { set_field(t.range->record, *t.field, t.bound); }, &text),
              0);
    EXPECT_EQ(impossible_in(text), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Part, ImpossibleFigures, testing::Range(0, trial_parts));

}  // namespace
