// Fuzz target of the narrative interpreter. The input's first bytes shape a
// case (options and their letters, lives and term, genders, answers); the
// rest is a template, read from memory. The Narratives page is counted on the
// fixed-metric surface, and the template run once more through the text
// formatter onto plain text in memory (drawing whole pages would run every
// template again for each page and slow the search down). Besides a crash or a sanitizer report, a
// finding is a run that reads any template line more than once per gift
// option: a template loop. The same bytes are also read as follow-up
// questions, each question answered by leaving it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_hooks.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "case/record_image.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "narratives/narrative_interpreter.h"
#include "narratives/narrative_queries.h"
#include "narratives/narrative_services.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"
#include "shell/output_device.h"
#include "support/fake_backend.h"

namespace {

std::string template_bytes;

bool fuzz_loader(const narr_entry_t& entry, template_text& text, std::string& error) {
  if (entry.file_name[0] == 'x') {
    error = "missing";
    return false;
  }
  text.bytes.assign(template_bytes.begin(), template_bytes.end());
  text.at = 0;
  return true;
}

// Questions taken and left unanswered; a page of them ends every so often.
class silent_questions final : public followup_questions {
 public:
  int asked = 0;
  int margins(narr_entry_t&) override { return next(); }
  int integer(std::int16_t*, const std::string&, int, int, int) override { return next(); }
  int text(char*, const std::string&, int, int) override { return next(); }
  int yes_no(std::int16_t*, const std::string&, int) override { return next(); }
  int state(int, const std::string&, bool, bool, int, int) override { return next(); }
  int list(std::int16_t*, const std::string&, const std::vector<std::string>&, int, int) override { return next(); }
  int block(int, const std::string&, int, bool, int) override { return next(); }
  int end_page() override { return 0; }
  void warn(const std::string&) override {}

 private:
  int next() {
    ++asked;
    return 0;
  }
};

char a_line[] = "An added line";
char another_line[] = "Another added line";
char* added_lines[] = {a_line, another_line, nullptr};
int added_slot = 0;
char** kept_list = nullptr;

// The new case, built once and copied back before each input: building it
// reads the gift annuity rate table file and allocates a hundred empty text
// lists, which took longer than most templates take to run. The copy holds
// the live pointers of the lists, so it serves only while no run has changed
// a pointer slot; after a run that has, the case is built anew.
struct kept_case {
  std::vector<std::vector<unsigned char>> records;

  void take() {
    records.clear();
    for (const case_record_entry& e : case_record_entries()) {
      const auto* bytes = static_cast<const unsigned char*>(e.record);
      records.emplace_back(bytes, bytes + (bytes != nullptr ? e.layout->memory_size : 0));
    }
  }
  bool pointers_kept() const {
    std::size_t r = 0;
    for (const case_record_entry& e : case_record_entries()) {
      const auto* now = static_cast<const unsigned char*>(e.record);
      const std::vector<unsigned char>& then = records[r++];
      if (now == nullptr) continue;
      for (std::size_t f = 0; f < e.layout->field_count; ++f) {
        const field_layout& field = e.layout->fields[f];
        if (field.kind != field_kind::pointer) continue;
        const std::size_t bytes = field.count * sizeof(case_pointer<const void>);
        if (std::memcmp(now + field.memory_offset, then.data() + field.memory_offset, bytes) != 0) return false;
      }
    }
    return true;
  }
  void restore() {
    if (!pointers_kept()) {
      set_case_defaults(0);
      take();
      return;
    }
    std::size_t r = 0;
    for (const case_record_entry& e : case_record_entries()) {
      const std::vector<unsigned char>& then = records[r++];
      if (!then.empty()) std::memcpy(e.record, then.data(), then.size());
    }
  }
};
kept_case new_case;

// One fake backend serves every input, its records emptied before each:
// building one allocates more than a short template takes to run.
FakeBackend& backend() {
  static FakeBackend fake;
  return fake;
}

bool ready() {
  backend();
  set_configuration(builtin_configuration());
  install_builtin_irs_rates();
  install_case_config_hooks();
  install_calc_hooks();
  alloc_case_lists();
  alloc_result_records();
  install_output_hooks();
  install_narrative_hooks();
  set_case_defaults(0);
  new_case.take();
  return true;
}

// The case the header bytes describe.
void shape_case(const std::uint8_t* head) {
  static const char letters[] = "abcdefghlopqrtuk";
  new_case.restore();
  // Up to four options: the template runs once for each.
  optlist->num_options = static_cast<std::int16_t>(head[0] % 5);
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    optlist->optchar[i] = letters[head[1 + i] % 16];
    optlist->unit_type[i] = static_cast<std::int16_t>(head[1 + i] >> 4 & 7);
    new62list->property_type[i] = static_cast<std::int16_t>(head[1 + i] >> 5);
  }
  agelist->num_lives = static_cast<std::int16_t>(head[10] % 11);
  agelist->fixed_term = static_cast<std::int16_t>(head[11] % 5);
  agelist->term_life = static_cast<std::int16_t>(head[12] % 11);
  agelist->term_length = head[12];
  for (int k = 0; k < MAX_LIVES; ++k) new53list->gender[k] = static_cast<std::int16_t>((head[13] >> (k % 4)) % 3);
  for (int n = 0; n < 200; ++n) new45list->answers[n] = static_cast<std::int16_t>((head[14] + n) % 4);
  static const char* const states[] = {"", "NY", "nj", "ZZ"};
  std::snprintf(narrlist->text_state[1], 4, "%s", states[head[15] % 4]);
  std::snprintf(narrlist->text_string[head[15] % 100], 80, "%s", "An answer");
  // The case's own (empty) list comes back after the run.
  added_slot = head[16] % 100;
  kept_list = narrlist->text_add[added_slot];
  narrlist->text_add[added_slot] = added_lines;
  // Two narratives at most (one of them the template that cannot be read):
  // more only run the same template again.
  totlist->num_text = static_cast<std::int16_t>(head[17] % 3);
  for (int i = 0; i < 20; ++i) totlist->text_format[i] = static_cast<std::int16_t>((i + head[17] / 3) % 3);
}

// Plain text written to memory. One stream serves every input, started
// again at its beginning: opening a stream for each input cost more than
// most templates take to run.
struct memory_file {
  char* bytes = nullptr;
  std::size_t written = 0;
  std::FILE* file = ::open_memstream(&bytes, &written);
  void rewind() {
    std::fflush(file);
    std::fseek(file, 0, SEEK_SET);
  }
  // What this input wrote.
  std::size_t size() {
    std::fflush(file);
    return static_cast<std::size_t>(std::ftell(file));
  }
};

}  // namespace

// The sanitizer's quarantine of freed memory is held to 64 MB: a run frees
// far less than that, so a use after free within it is still caught, and the
// default 256 MB cost the first half minute of a run filling fresh pages.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = ready();
  (void)once;
  constexpr std::size_t header = 18;
  if (size < header) return 0;
  FakeBackend& fake = backend();
  fake.windows.clear();
  fake.boxes.clear();
  fake.file_dialogs.clear();
  platform::FakeSurface surface;
  template_bytes.assign(reinterpret_cast<const char*>(data + header), size - header);
  // Every read ends at a line end or after 131 characters.
  long lines = 1 + static_cast<long>(template_bytes.size() / 131);
  for (char c : template_bytes) lines += c == '\n' || c == '\r';
  try {
    shape_case(data);
    narr_entry = {builtin_narrative(0), builtin_narrative(1), builtin_narrative(5)};
    narr_entry[1].file_name[0] = 'x';  // a template that cannot be read
    narrative = narrative_state{};
    narrative.loader = fuzz_loader;
    // A loop in a template ends at this budget instead of hanging the target.
    const int passes = std::max<int>(optlist->num_options, 1);
    narrative.line_budget = passes * lines + 1;

    begin_test_output(OUTPUT_SCREEN, nullptr, surface);
    counting_pass = 1;
    const std::int16_t pages = page_check_pages(11);
    counting_pass = 0;
    (void)pages;

    // The template once more through the formatter onto plain text in
    // memory, which is quick and shows what a chart file would get: the
    // text of a template must stay within a sane size.
    template_text text;
    std::string error;
    fuzz_loader(narr_entry[0], text, error);
    static memory_file plain;
    plain.rewind();
    begin_test_output(OUTPUT_TEXT, plain.file, surface);
    run_narrative_template(text, narr_entry[0], 0);
    if (plain.size() > (std::size_t{1} << 22)) std::abort();
    if (narrative.lines_read >= narrative.line_budget && narrative.lines_read > 0) std::abort();

    silent_questions questions;
    fuzz_loader(narr_entry[0], text, error);
    read_narrative_followups(text, narr_entry[0], questions);
  } catch (const ProcessExit&) {
  }
  if (narrlist->text_add[added_slot] == added_lines) narrlist->text_add[added_slot] = kept_list;
  narrative = narrative_state{};
  output_file = nullptr;
  draw_dc = measure_dc = nullptr;
  output_suppressed = one_page_mode = 0;
  return 0;
}
