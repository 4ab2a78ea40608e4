#include <cmath>

#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"

// The page break while rendering. The page frame will redraw the page's
// heading here; until then the break only moves to the next page.
void start_next_page() {
  page_break_pending = 0;
  const double x = pos_x;
  keep_font_state(1);
  ++page_counter;
  pos_y = page_top;
  // The Word and WordPerfect writers get every page; the other devices only
  // the wanted one.
  if (output_device != OUTPUT_WORD && output_device != OUTPUT_WORDPERFECT && wanted_page >= 0)
    output_suppressed = page_counter != wanted_page;
  // The plain-text line holds the blanks of the line that starts this page,
  // written before the break: they must not lead the page's first line, nor
  // stay behind when output is now suppressed.
  ascii_line.clear();
  keep_font_state(0);
  pos_x = x;
  if (output_device == OUTPUT_TEXT && !output_suppressed && char_width > 0) {
    const long column = std::lround((pos_x - left_origin) / char_width);
    if (column > 0) ascii_line.assign(static_cast<std::size_t>(column), ' ');
  }
}
