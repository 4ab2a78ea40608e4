#include "output/orientation.h"

#include <cmath>

#include "config/config.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

std::int16_t portrait = 1;

namespace {
constexpr paper_twips letter{12240, 15840};

// Paper codes 1 to 41 of the printer settings, portrait, in twips.
constexpr paper_twips paper_table[] = {
    {12240, 15840},  // 1 Letter
    {12240, 15840},  // 2 Letter small
    {15840, 24480},  // 3 Tabloid
    {24480, 15840},  // 4 Ledger
    {12240, 20160},  // 5 Legal
    {7920, 12240},   // 6 Statement
    {10440, 15120},  // 7 Executive
    {16834, 23806},  // 8 A3
    {11903, 16834},  // 9 A4
    {11903, 16834},  // 10 A4 small
    {8389, 11903},   // 11 A5
    {14170, 20065},  // 12 B4
    {10883, 14567},  // 13 B5
    {12240, 18720},  // 14 Folio
    {12186, 15587},  // 15 Quarto
    {14400, 20160},  // 16 10 x 14 in
    {15840, 24480},  // 17 11 x 17 in
    {12240, 15840},  // 18 Note
    {5580, 12780},   // 19 Envelope #9
    {5940, 13680},   // 20 Envelope #10
    {6480, 14940},   // 21 Envelope #11
    {6480, 15840},   // 22 Envelope #12
    {7200, 16560},   // 23 Envelope #14
    {24480, 31680},  // 24 C size sheet
    {31680, 48960},  // 25 D size sheet
    {48960, 63360},  // 26 E size sheet
    {6235, 12470},   // 27 Envelope DL
    {9579, 12980},   // 28 Envelope C5
    {18364, 25959},  // 29 Envelope C3
    {12980, 18364},  // 30 Envelope C4
    {6462, 9182},    // 31 Envelope C6
    {6462, 12980},   // 32 Envelope C65
    {14170, 20008},  // 33 Envelope B4
    {9976, 14170},   // 34 Envelope B5
    {9976, 7085},    // 35 Envelope B6
    {6235, 13036},   // 36 Envelope Italy
    {5580, 10800},   // 37 Envelope Monarch
    {5220, 9360},    // 38 Envelope 6 3/4
    {21420, 15840},  // 39 US standard fanfold
    {12240, 17280},  // 40 German standard fanfold
    {12240, 18720},  // 41 German legal fanfold
};

// Tenths of a millimetre to twips.
std::uint32_t tenth_mm_to_twips(int tenths) { return static_cast<std::uint32_t>(std::lround(tenths * 56.68 / 10.0)); }
}  // namespace

void set_portrait(std::int16_t flag) { portrait = flag; }
std::int16_t is_portrait() { return portrait; }

std::int16_t get_base_font_size() { return portrait ? windows_config->base_font_size : windows_config->font_size_2; }

paper_twips paper_of_code(int code) {
  if (code < 1 || code > static_cast<int>(std::size(paper_table))) return letter;
  return paper_table[code - 1];
}

void apply_printer_setup(const printer_mode* mode, platform::Surface* screen) {
  // The paper before the call, as portrait.
  const std::uint32_t a = portrait ? paper_width : paper_length;
  const std::uint32_t b = portrait ? paper_length : paper_width;
  if (mode == nullptr) {
    portrait = 1;
    paper_width = letter.width;
    paper_length = letter.length;
  } else {
    portrait = !(mode->fields & DM_ORIENTATION) || mode->orientation == 1;
    paper_width = letter.width;
    paper_length = letter.length;
    if (mode->fields & DM_PAPERSIZE) {
      const paper_twips paper = paper_of_code(mode->paper_size);
      paper_width = paper.width;
      paper_length = paper.length;
    } else {
      if (mode->fields & DM_PAPERLENGTH) paper_length = tenth_mm_to_twips(mode->paper_length);
      if (mode->fields & DM_PAPERWIDTH) paper_width = tenth_mm_to_twips(mode->paper_width);
    }
    if (windows_config->auto_graphic_size) {
      const double w = paper_width / 1440.0, l = paper_length / 1440.0;
      windows_config->portrait_width = w * 7 / 8.5;
      windows_config->portrait_height = l * 5 / 11;
      windows_config->landscape_width = l * 10 / 11;
      windows_config->landscape_height = w * 7 / 8.5;
      windows_config->landscape_left = (l - windows_config->landscape_width) / 2;
      windows_config->landscape_top = (w - windows_config->landscape_height) / 2;
      if (!portrait) std::swap(paper_width, paper_length);
    } else if (!portrait) {
      paper_width = b;
      paper_length = a;
    }
    file_output = 1;
  }
  if (screen != nullptr) {
    OutputStateScope scope;
    draw_dc = measure_dc = screen;
    select_base_font();
    compute_page_metrics();
  }
  if (output_hooks().preview_recount) output_hooks().preview_recount(0);
}
