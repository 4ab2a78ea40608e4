// Fuzz target of a case file's whole presentation: each input is read as a
// saved case and, when the reader takes it, computed and written as Save
// Chart File writes it, with every page of the case's program selected (each
// page row of the program in the configured diagram style, the Narratives
// and the rows every program shares), as a plain-text chart file and as RTF.
// The set-up is the program's start below the windows, as the page probes do
// it: the configuration, tax values, IRS rates and rate table of the source
// tree's data folder, the presentation pages and the drawing hooks, the
// diagram pictures, and a screen of fixed text metrics that lays out the
// pages and records the pictures (as the bare chart probe's).
// Whatever a file holds, the pages must print it or refuse it with a
// message; nothing may crash or compute undefined behaviour.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "fuzz_case_pages.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "platform/fake_surface.h"
#include "shell/output_device.h"
#include "case_input_run.h"
#include "support/fake_backend.h"

namespace {

std::string chart_path;

bool ready() {
  FakeBackend fake;
  const std::string data = VLM_FUZZ_DATA_DIR;
  installed_data_path = data;
  install_case_config_hooks();
  install_calc_hooks();
  set_configuration(builtin_configuration());
  config_path = data;
  read_tax_ini();
  int status = 0;
  merge_discount_rates(0, status);
  if (read_gar_file(config_path, "acga2024.gar") != 1) std::abort();  // the installed table must be there
  alloc_case_lists();
  alloc_result_records();
  install_output_hooks();
  install_page_table_hooks();
  install_drawing_hooks();
  install_presentation_pages();
  picture_folder = data;
  // Letter paper, upright, as the default printer hands it over at start-up.
  printer_mode letter;
  letter.fields = DM_ORIENTATION;
  letter.orientation = 1;
  apply_printer_setup(&letter, nullptr);
  output_hooks().output_surface = []() -> platform::Surface* {
    static platform::FakeSurface screen;
    return &screen;
  };
  char name[] = "/tmp/fuzz_case_pages_XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) std::abort();
  ::close(fd);
  chart_path = name;
  // The chart file and the pictures written beside it go at the end.
  std::atexit([] {
    std::error_code ec;
    const std::filesystem::path chart(chart_path);
    for (const auto& entry : std::filesystem::directory_iterator(chart.parent_path(), ec))
      if (entry.path().filename().string().rfind(chart.filename().string(), 0) == 0)
        std::filesystem::remove(entry.path(), ec);
  });
  return true;
}

// The diagram rows of the diagram style the configuration does not use.
bool other_style_row(std::int16_t r) {
  static const std::vector<std::int16_t> box = {30, 31, 32, 33, 42};
  static const std::vector<std::int16_t> picture = {43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 57};
  const auto& other = config_42->diagram_style == 0 ? picture : box;
  for (std::int16_t row : other)
    if (row == r) return true;
  return false;
}

// The page rows of the case's program, in selections as large as one holds.
std::vector<std::vector<std::int16_t>> program_row_groups() {
  const int program = totlist->prog_num & 3;
  std::vector<std::int16_t> rows;
  for (std::int16_t r = 0; r < PAGE_TABLE_ROWS; ++r)
    if (page_table[r].producer != nullptr && !other_style_row(r) &&
        (page_table[r].prog == program || page_table[r].prog == 4 || r == PAGE_ID_NARRATIVES))
      rows.push_back(r);
  std::vector<std::vector<std::int16_t>> groups;
  for (std::size_t at = 0; at < rows.size(); at += max_selected_pages)
    groups.emplace_back(rows.begin() + static_cast<long>(at),
                        rows.begin() + static_cast<long>(std::min(rows.size(), at + max_selected_pages)));
  return groups;
}

void write_every_page(std::string* text) {
  const int program = totlist->prog_num & 3;
  for (const auto& group : program_row_groups()) {
    totlist->num_charts[program] = static_cast<std::int16_t>(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) totlist->chart_format[program][i] = group[i];
    for (std::int16_t device : {OUTPUT_TEXT, OUTPUT_RTF}) {
      if (text != nullptr && device != OUTPUT_TEXT) continue;
      if (!open_chart_file(chart_path)) return;
      output_device = device;
      write_presentation_file(0);
      if (text == nullptr) continue;
      std::ifstream written(chart_path, std::ios::binary);
      text->append(std::istreambuf_iterator<char>(written), {});
    }
  }
}

}  // namespace

int write_case_pages(std::span<const std::uint8_t> bytes, const std::function<void()>& adjust, std::string* text) {
  static const bool once = ready();
  (void)once;
  int read = -1;
  run_case_input([&] {
    read = read_input_image(bytes, "fuzz.inp", 1, 0);
    if (read >= 0) {
      if (adjust) adjust();
      if (prepare_output(0)) write_every_page(text);
    }
  });
  output_device = OUTPUT_SCREEN;
  return read;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  write_case_pages(std::span(data, size), {}, nullptr);
  return 0;
}
