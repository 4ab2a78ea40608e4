#pragma once
// Calls from the document writers up into page composition, which is built
// above them. Page composition fills the table at start-up; tests fill it with
// fakes. Each call below stands in for an empty slot with the answer a
// document needs when no page machinery runs.
#include <cstdint>
#include <functional>

// The weight, character set and pitch-and-family bytes of the chosen
// presentation font, as a Windows font description holds them.
struct presentation_font_bytes {
  std::int16_t weight = 400;
  std::uint8_t charset = 0;
  std::uint8_t pitch_family = 0;
};

struct ExportHooks {
  // Moves to the top of the next page, counts it and draws its heading; it
  // clears `page_break_pending`.
  std::function<void()> start_next_page;
  // Takes the pending page break of a text that reached the document before
  // the line writer saw the break: the page being left gets its footer, then
  // export_next_page. Empty: export_next_page alone.
  std::function<void()> turn_page;
  // Nonzero when the presentation is printed in portrait orientation.
  std::function<int()> is_portrait;
  // The base presentation font size of the current orientation, tenths of a point.
  std::function<int()> get_base_font_size;
  // Moves the line writer's vertical position by `count` section gaps (a
  // negative count moves it back).
  std::function<void(int count)> add_section_gaps;
  // The bytes of the presentation font's description.
  std::function<presentation_font_bytes()> presentation_logfont;
  // The height of a line of the base presentation font on the program's
  // page, and the length of that page, in points.
  std::function<double()> line_points;
  std::function<double()> paper_points;
};

ExportHooks& export_hooks();

// The calls through the table. Empty slots: the pending break is only cleared
// (no page is started), portrait, the configured base size, no move, and the
// configured weight with the ANSI character set; the line and page lengths as
// below.
void export_start_next_page();
int export_is_portrait();
int export_base_font_size();
void export_add_section_gaps(int count);
presentation_font_bytes export_presentation_logfont();
// The program's line height (points) and page length (points). Empty slots:
// the configured line spacing (1.17 times the spacing in points) and a letter
// page, 11 inches.
double export_line_points();
double export_paper_points();
// The line height of the base font a document states so that a page of the
// program fits the document page's text area, whose top and bottom margins
// (inches) take room the program's page does not give up: the program's line
// height scaled by the text area's share of the page, in twips. Each page of
// the document then holds what the page of the program holds, whatever font
// metrics the reader has.
double export_document_line_twips(double top_margin, double bottom_margin);
// The share of the program's page length that the document's text area
// holds: what the lines above are scaled by, and pictures with them.
double export_document_fit(double top_margin, double bottom_margin);
