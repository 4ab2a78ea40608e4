// The case probe that also writes the case's selected presentation to a
// chart file, as Save Chart File does (no window): plain text, or RTF when
// the name ends in ".rtf". A script checks the pages of a case with it.
//
//   vlm_chart_probe [probe options] --chart FILE CASE
#include "output/chart_probe.h"

#include <cstdio>
#include <string>

#include "calc/probe/case_probe.h"
#include "output/output_hooks.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "shell/output_device.h"

namespace {
void (*page_registration)() = nullptr;

int write_chart(const std::string& path) {
  install_output_hooks();
  install_page_table_hooks();
  if (page_registration != nullptr) page_registration();
  const bool rtf = path.size() > 4 && (path.substr(path.size() - 4) == ".rtf" || path.substr(path.size() - 4) == ".RTF");
  if (!open_chart_file(path)) return 2;
  output_device = rtf ? OUTPUT_RTF : OUTPUT_TEXT;
  const int written = write_presentation_file(0);
  std::printf("chart_written=%d\n", written);
  return written ? 0 : 1;
}
}  // namespace

int chart_probe_main(int argc, char** argv, void (*register_pages)()) {
  page_registration = register_pages;
  const probe_extension chart{"--chart", write_chart};
  return probe_main(argc, argv, &chart);
}

#ifndef VLM_CHART_PROBE_LIBRARY
int main(int argc, char** argv) { return chart_probe_main(argc, argv, nullptr); }
#endif
