#pragma once
// The layout of a picture-style diagram page: a drawing area laid out as a
// grid of cells and a narrative band (below the drawing in portrait, at the
// right in landscape) holding a numbered "How it works" panel or a panel of
// headed paragraphs; and the straight arrows drawn between pictures. All in
// diagram units (elements.h).

struct diagram_grid_t {
  int cell_width = 0, cell_height = 0;
  int band_top = 0, band_left = 0;  // where the narrative band starts
  int drawing_width = 0, drawing_height = 0;
  int gutter_x = 0, gutter_y = 0;
};

// Portrait: a drawing 4.75 inches high over the page width, the band from a
// quarter inch below it. Landscape: the band is the last 24 character
// columns from a gutter under the top, with 4 columns between it and the
// drawing (its texts stand a gutter inside it). Gutters are 1/8 inch;
// the caller counts them (usually rows - 1 and columns - 1, or none).
// Returns the cell height.
int diagram_grid(int rows, int columns, int row_gutters, int column_gutters, diagram_grid_t& grid);

// The heading and up to three numbered paragraphs (a list ending at the
// first null or empty text); ends with the label font selected.
void draw_how_it_works(const char* heading, const char* const* texts, int count, int left, int top, int right,
                       int bottom);
// The same, its fonts smaller where the paragraphs would run below `bottom`
// (diagram units); the font size is put back after.
void draw_how_it_works_above(const char* heading, const char* const* texts, int count, int left, int top, int right,
                             int bottom);
// The heading and up to three headed paragraphs (pairs of heading and text,
// ending at the first null or empty heading); ends with the label font.
void draw_results_panel(const char* heading, const char* const* pairs, int count, int left, int top, int right,
                        int bottom);
// The same, its fonts smaller where the paragraphs would run below `bottom`
// (diagram units); the font size is put back after.
void draw_results_panel_above(const char* heading, const char* const* pairs, int count, int left, int top, int right,
                              int bottom);

// The arrow's shaft width in device pixels: 1/40 inch at the zoom.
int arrow_shaft_width();
// A straight arrow from the first point to the second, its head at the
// second; only horizontal and vertical arrows are drawn.
void draw_arrow(int x1, int y1, int x2, int y2);
void draw_arrow_shaft(int x1, int y1, int x2, int y2);
// The same with a dotted shaft; the line style is put back after.
void draw_dotted_arrow(int x1, int y1, int x2, int y2);
void draw_dotted_arrow_shaft(int x1, int y1, int x2, int y2);
// The element of the kind centred on a point (style 25, flags 5, no texts);
// returns the box it covered.
void draw_centered_element(int kind, int centre_x, int centre_y, int half_width, int half_height, int& out_left,
                           int& out_right, int& out_top, int& out_bottom);
