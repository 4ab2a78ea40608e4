#pragma once
// Page orientation, the paper of the chosen printer and the graph areas made
// from it. Pages are laid out portrait or landscape page kind by page kind;
// the printer itself is kept in portrait except for the landscape pages of a
// printout.
#include <cstdint>

#include "platform/surface.h"

// 1 portrait, 0 landscape: the page being laid out or counted.
extern std::int16_t portrait;
void set_portrait(std::int16_t flag);
std::int16_t is_portrait();
// Base presentation font size of the current orientation, tenths of a point.
std::int16_t get_base_font_size();

// Which fields of a printer_mode are set (the Windows device mode's bits).
enum printer_mode_field : std::uint32_t {
  DM_ORIENTATION = 0x1,
  DM_PAPERSIZE = 0x2,
  DM_PAPERLENGTH = 0x4,
  DM_PAPERWIDTH = 0x8,
};

// The printer settings a print or set-up dialog hands back.
struct printer_mode {
  std::uint32_t fields = 0;
  std::int16_t orientation = 1;   // 1 portrait, 2 landscape
  std::int16_t paper_size = 0;    // paper code
  std::int16_t paper_length = 0;  // tenths of a millimetre
  std::int16_t paper_width = 0;
};

struct paper_twips {
  std::uint32_t width;
  std::uint32_t length;
};
// The paper of a paper code, portrait, in twips; letter for an unknown code.
paper_twips paper_of_code(int code);

// Takes paper and orientation from the printer's settings (none: letter,
// portrait), derives the graph areas when the configuration asks for it, sets
// `file_output`, and, given the screen's surface, makes the base font and the
// metrics on it.
void apply_printer_setup(const printer_mode* mode, platform::Surface* screen);
