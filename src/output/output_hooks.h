#pragma once
// Calls from page composition up into the drawing layer and the preview,
// which are built above it. They fill the table at start-up; tests fill it
// with fakes. An empty slot has a plain stand-in (see each).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/wmf.h"

struct OutputHooks {
  // The RGB value of a colour index of the graphics (0 is the text colour).
  // Empty: black.
  std::function<platform::Colour(std::int16_t index)> color_to_rgb;
  // Resets the graphics' line width from the measuring surface. Empty: nothing.
  std::function<void()> init_line_width;
  // A line of the graphics' line width in the colour, device units. Empty: a
  // line with the pen selected on the draw surface.
  std::function<void(int x1, int y1, int x2, int y2, std::int16_t colour)> draw_wide_line;
  // Recounts and redraws an open preview at the scroll position. Empty: nothing.
  std::function<void(int position)> preview_recount;
  // The surface chart files are measured on (the frame window's). Empty: none,
  // one column a character.
  std::function<platform::Surface*()> output_surface;
  // The name of a program 0 to 3, for page footers. Empty: no name.
  std::function<const char*(int program)> program_name;
  // The personalization date text of the case. Empty: none.
  std::function<const char*()> personalization_date;
  // The full path of a picture file named in the configuration or a
  // narrative. Empty: the name as given.
  std::function<std::string(const char* name)> icon_file_path;
  // Reads a bitmap logo, telling the user what is wrong with it when the
  // drawing layer's rules ask for that. Empty: read without a word.
  std::function<bool(const std::string& path, platform::Pixmap& bitmap)> read_logo_bitmap;
  // A picture drawn into a plain-text chart file: written beside it as a
  // picture file with its picture line. Empty: the picture is left out.
  std::function<void(const platform::Metafile& picture)> write_chart_picture;
};

OutputHooks& output_hooks();

// The shell's and the export layer's calls into page composition (output
// state push and pop, texts of the number printer, page breaks and page
// metrics of the document writers). The program's start-up calls it once.
void install_output_hooks();
