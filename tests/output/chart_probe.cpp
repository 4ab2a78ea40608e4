// The case probe that also writes the case's selected presentation to a
// chart file, as Save Chart File does (no window): plain text, RTF when the
// name ends in ".rtf", an Excel workbook when it ends in ".xls", a Word or
// WordPerfect document when it ends in ".doc" or ".wpd". A script
// checks the pages of a case with it.
//
//   vlm_chart_probe [probe options] --chart FILE CASE
//
// VLM_PROBE_FONT_SIZE the presentation font's size (tenths of a point), as
// the every-page probe takes it: the documents are then laid out and
// written in that size. VLM_PROBE_ORIENTATION=landscape chooses landscape
// for the four page kinds (charts, narratives, graphs, diagrams), as the
// orientation window does; a chart file is written upright whatever the
// choice, as Save Chart File writes it.
#include "output/chart_probe.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/probe/case_probe.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "export/spreadsheet.h"
#include "export/word.h"
#include "export/wordperfect.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "platform/fake_surface.h"
#include "shell/output_device.h"

platform::Surface* (*chart_probe_picture_screen)() = nullptr;

namespace {
void (*page_registration)() = nullptr;

// Every chart file is laid out over the program's screen, whose text metrics
// decide the page breaks; graphs and diagrams go to documents and RTF files
// as pictures recorded over it. Without the program's start-up (the bare
// probe) the screen is a surface of fixed metrics.
void lay_out_over_a_screen() {
  if (chart_probe_picture_screen != nullptr)
    output_hooks().output_surface = chart_probe_picture_screen;
  else if (!output_hooks().output_surface)
    output_hooks().output_surface = []() -> platform::Surface* {
      static platform::FakeSurface screen;
      return &screen;
    };
}

const char* const usage = "usage: PROBE [--answer-no] [--config DIR] [--save FILE.inp] --chart FILE CASE\n"
                          "Computes CASE (a case file .inp, or a probe case text) and writes its selected\n"
                          "presentation to FILE as Save Chart File does, in the kind the name asks for:\n"
                          "  .rtf  an RTF document (graphs and diagrams as metafile pictures)\n"
                          "  .doc  a Word document, .wpd a WordPerfect document, .xls an Excel workbook\n"
                          "  any other name: the plain text chart file\n"
                          "The pages, projection and lead probes first start as the program does: the\n"
                          "diagram pictures from the source tree's data folder, the lead trust captions\n"
                          "a loaded case gets, a deferred gift annuity's start as its screen sets it,\n"
                          "and every kind (the plain text too) paged, and its pictures measured, with\n"
                          "the screen's real fonts as Save Chart File does. The bare chart probe uses\n"
                          "a screen of fixed metrics instead.\n"
                          "A .pdf name is refused: this tool does not print; the pages' PDF comes from\n"
                          "the every-page probe.\n"
                          "VLM_PROBE_FONT_SIZE in the environment gives the presentation font's size in\n"
                          "tenths of a point (140 for 14 points); VLM_PROBE_ORIENTATION=landscape chooses\n"
                          "landscape for every page kind (the file is still written upright).\n";

int write_chart(const std::string& path) {
  install_output_hooks();
  install_page_table_hooks();
  // Letter paper as the default printer hands it over at start-up: the
  // graph areas follow the paper when the configuration sizes them
  // automatically, as it does.
  printer_mode letter;
  letter.fields = DM_ORIENTATION;
  letter.orientation = 1;
  apply_printer_setup(&letter, nullptr);
  if (page_registration != nullptr) page_registration();
  // The presentation font's size in tenths of a point, as its font window sets it.
  if (const char* size = std::getenv("VLM_PROBE_FONT_SIZE"); size != nullptr)
    windows_config->base_font_size = static_cast<std::int16_t>(std::atoi(size));
  if (const char* turned = std::getenv("VLM_PROBE_ORIENTATION"); turned != nullptr) {
    if (std::strcmp(turned, "landscape") != 0 && std::strcmp(turned, "portrait") != 0) {
      std::fprintf(stderr, "VLM_PROBE_ORIENTATION is portrait or landscape, not \"%s\"\n", turned);
      return 2;
    }
    const std::int16_t upright = std::strcmp(turned, "portrait") == 0 ? 1 : 0;
    config_42->charts_portrait = config_42->narratives_portrait = config_42->graphs_portrait =
        config_42->diagrams_portrait = upright;
  }
  const std::string ending = path.size() > 4 ? path.substr(path.size() - 4) : "";
  std::string lower = ending;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == ".pdf") {
    std::fprintf(stderr, "%s: a chart file is not a PDF; this tool writes .txt, .rtf, .doc, .wpd or .xls\n",
                 path.c_str());
    return 2;
  }
  const std::int16_t device = lower == ".xls"   ? OUTPUT_EXCEL
                              : lower == ".doc" ? OUTPUT_WORD
                              : lower == ".wpd" ? OUTPUT_WORDPERFECT
                                                : OUTPUT_SCREEN;
  lay_out_over_a_screen();
  if (device != OUTPUT_SCREEN) {
    // As Save Chart File writes a document: saved only when the whole
    // presentation was written.
    register_spreadsheet_writer();
    register_word_writer();
    register_wordperfect_writer();
    install_export_shell_hooks();
    output_device = device;
    if (!open_export_document(path.c_str(), device)) return 2;
    int written = write_presentation_file(0);
    if (written)
      written = close_export_document();
    else
      discard_export_document();
    std::printf("chart_written=%d\n", written);
    std::printf("chart_pages=%d\n", static_cast<int>(pages_written));
    return written ? 0 : 1;
  }
  const bool rtf = ending == ".rtf" || ending == ".RTF";
  if (!open_chart_file(path)) return 2;
  output_device = rtf ? OUTPUT_RTF : OUTPUT_TEXT;
  const int written = write_presentation_file(0);
  std::printf("chart_written=%d\n", written);
  std::printf("chart_pages=%d\n", static_cast<int>(pages_written));
  return written ? 0 : 1;
}
}  // namespace

int chart_probe_main(int argc, char** argv, void (*register_pages)()) {
  for (int a = 1; a < argc; ++a)
    if (std::strcmp(argv[a], "--help") == 0 || std::strcmp(argv[a], "-h") == 0) {
      std::printf("%s", usage);
      return 0;
    }
  page_registration = register_pages;
  const probe_extension chart{"--chart", write_chart};
  return probe_main(argc, argv, &chart);
}

#ifndef VLM_CHART_PROBE_LIBRARY
int main(int argc, char** argv) { return chart_probe_main(argc, argv, nullptr); }
#endif
