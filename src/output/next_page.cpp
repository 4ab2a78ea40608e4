#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "case/case_records.h"
#include "export/file_format.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"

namespace {
// The heads of the table being written, if any.
std::function<void()> continued_heads;
// The documents repeat them too.
bool continued_heads_in_documents = false;

// Present values are shown, and the case's program has a rate to discount at.
bool present_values_shown() {
  if (totlist == nullptr || !(leadin->pv_flag || totlist->pv_flag)) return false;
  return (totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->pv_rate != 0) ||
         (totlist->prog_num == PROGRAM_LEAD_TRUST && leadin->pv_rate != 0);
}
}  // namespace

// The page break while rendering: the next page's number, its heading,
// "(Present Value)" where the case shows present values, and "Page n".
void start_next_page() {
  page_break_pending = 0;
  // A heading taller than the page (a top margin of many lines in a large
  // font) goes past the page's foot rather than turn to a page that begins
  // with the same heading, and that one to another, without end.
  static bool redrawing_heading = false;
  if (redrawing_heading) return;
  const double x = pos_x;
  const int blanks = chart_line_blanks;
  keep_font_state(1);
  // The footer, the heading and "Page n" in the page's line, whatever line
  // the break came in.
  std::optional<BreakInPageLine> page_line(std::in_place);
  // The page being left gets its row's footer, as the row's last page does.
  if ((output_device == OUTPUT_SCREEN || output_device == OUTPUT_CHART_PRINT) && page_footer_remembered()) {
    const std::int16_t was_starting = starting_page;
    starting_page = 1;
    draw_remembered_footer();
    starting_page = was_starting;
  }
  ++page_counter;
  pos_y = page_top;
  // The Word and WordPerfect writers get every page; the other devices only
  // the wanted one.
  if (output_device != OUTPUT_WORD && output_device != OUTPUT_WORDPERFECT && wanted_page >= 0)
    output_suppressed = page_counter != wanted_page;
  // A line of character columns holds the blanks of the line that starts
  // this page, written before the break: they must not lead the page's
  // heading, nor stay behind when output is now suppressed.
  if (FileFormat* document = document_writer()) document->BeginLineAt(0);
  pos_x = left_origin;
  {
    // The letterhead and title drawn again are no lines of the page's body,
    // nor of the page left.
    TableHeads heading;
    redrawing_heading = true;
    redraw_page_heading();
    redrawing_heading = false;
  }
  if (page_counter >= 2) {
    const std::int16_t was_starting = starting_page;
    starting_page = 1;
    if (present_values_shown()) print_centered_line("(Present Value)", heading_left(), heading_width(), 1);
    set_font_italic(1);
    print_text_line(("Page " + std::to_string(page_counter)).c_str(), heading_left(), 2);
    set_font_plain(1);
    page_line.reset();
    // A table running on starts its drawn page with its column heads (a
    // document's pages are laid out again by the word processor, unless the
    // table asked for them there too).
    const bool drawn = output_device == OUTPUT_SCREEN || output_device == OUTPUT_CHART_PRINT;
    const bool word_processor =
        output_device == OUTPUT_RTF || output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT;
    if (continued_heads && (drawn || (word_processor && continued_heads_in_documents))) {
      const std::function<void()> heads = continued_heads;
      // The row the break interrupted goes on in its own columns after them.
      FileFormat* const document = document_writer();
      if (document != nullptr) document->KeepColumns(true);
      heads();
      if (document != nullptr) document->KeepColumns(false);
      set_font_plain(1);
    }
    starting_page = was_starting;
  }
  page_line.reset();
  keep_font_state(0);
  begin_continued_body();
  pos_x = x;
  FileFormat* const document = output_suppressed ? nullptr : document_writer();
  if (document != nullptr) {
    // The blanks as counted: the pen's place over a character's width
    // counts others under a proportional font.
    if (blanks >= 0) {
      document->BeginLineAt(blanks);
    } else if (char_width > 0) {
      const long column = std::lround((pos_x - left_origin) / char_width);
      if (column > 0) document->BeginLineAt(static_cast<int>(column));
    }
  }
  chart_line_blanks = blanks;
}

double continued_body_top(double first_body_top) {
  // The first page's heading stands as high as a further page's, or lower.
  return first_body_top + (present_values_shown() ? 3 : 2) * line_height;
}

bool past_wanted_page() {
  return !counting_pass && wanted_page >= 1 && page_counter > wanted_page && output_suppressed &&
         output_device != OUTPUT_WORD && output_device != OUTPUT_WORDPERFECT;
}

ContinuedHeads::ContinuedHeads(std::function<void()> heads, bool in_documents)
    : kept_(std::move(continued_heads)), kept_in_documents_(continued_heads_in_documents) {
  continued_heads = std::move(heads);
  continued_heads_in_documents = in_documents;
}

ContinuedHeads::~ContinuedHeads() {
  continued_heads = std::move(kept_);
  continued_heads_in_documents = kept_in_documents_;
}
