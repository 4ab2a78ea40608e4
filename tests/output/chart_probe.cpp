// The case probe that also writes the case's selected presentation to a
// chart file, as Save Chart File does (no window): plain text, RTF when the
// name ends in ".rtf", an Excel workbook when it ends in ".xls". A script
// checks the pages of a case with it.
//
//   vlm_chart_probe [probe options] --chart FILE CASE
#include "output/chart_probe.h"

#include <cstdio>
#include <string>

#include "calc/probe/case_probe.h"
#include "export/export_calls.h"
#include "export/spreadsheet.h"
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
  const std::string ending = path.size() > 4 ? path.substr(path.size() - 4) : "";
  if (ending == ".xls" || ending == ".XLS") {
    // As Save Chart File writes a workbook: saved only when the whole
    // presentation was written.
    register_spreadsheet_writer();
    install_export_shell_hooks();
    output_device = OUTPUT_EXCEL;
    if (!open_export_document(path.c_str(), OUTPUT_EXCEL)) return 2;
    int written = write_presentation_file(0);
    if (written)
      written = close_export_document();
    else
      discard_export_document();
    std::printf("chart_written=%d\n", written);
    return written ? 0 : 1;
  }
  const bool rtf = ending == ".rtf" || ending == ".RTF";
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
