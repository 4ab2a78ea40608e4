#pragma once
// The core of the picture-style diagrams: a page is laid out in diagram
// units, a space spanning the page (x from 0 to the page width in pixels, y
// from 0 to its height), and elements are drawn into boxes in those units:
// pictures of the people and the organization, parts (arrow connectors,
// step numbers, bullets) and filled text boxes, with blocks of text placed
// and wrapped inside boxes.
//
// A diagram point (x, y) lies on the device at
//   ((x + x offset) * x scale + origin x, (y + y offset) * y scale + origin y),
// the origin being the graph origin of the drawing layer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct diagram_state_t {
  double x_scale = 1.0, y_scale = 1.0;  // device units per diagram unit
  std::int16_t x_offset = 0, y_offset = 0;
  // Set by the element drawer when it drew a text box in place of a picture.
  std::int16_t drawn_as_text_box = 0;
  // Set by the page set-up when the page shows large amounts: smaller labels.
  std::int16_t large_amounts = 0;
  // The diagram fonts' size against their usual size: below 1 where the
  // drawing was shrunk to fit its page, so that texts shrink with it.
  double font_factor = 1.0;
  // On an upright picture page, the lowest the drawing over the page's panel
  // may end (diagram units), so that the panel keeps its room above the
  // footer; 0 for no limit. Set by the page set-up.
  int drawing_bottom_limit = 0;
};
extern diagram_state_t diagram;

// ---- fonts: each selects the presentation font at its size and style,
// sets the line height from the saved base and the text colour to the
// diagram text colour (slot 40).
void diag_bold_font();
void diag_bold_italic_font();
void diag_label_font();
void diag_panel_title_font();
void diag_panel_heading_font();
void diag_panel_text_font();
// The plain font at the base size, the base line height back.
void diag_plain_font();
void set_diag_line_spacing(double factor);
void set_diag_text_color();
// Draws by `draw` with the diagram's fonts a step smaller at a time while
// `crowded` (which selects its fonts and lays the texts out, drawing
// nothing) finds the texts crowded, down to a size that still reads; the
// font size is put back after. Each selects the fonts it writes in.
void draw_diagram_texts_fitting(const std::function<bool()>& crowded, const std::function<void()>& draw);
// The same, stepping down as many as `most_steps` times: a panel of
// paragraphs under a drawing in the largest presentation fonts needs more
// steps than a drawing's labels before it ends above the footer.
void draw_diagram_texts_fitting(const std::function<bool()>& crowded, const std::function<void()>& draw,
                                int most_steps);
// The most steps a panel of paragraphs takes (to under half its size).
constexpr int panel_font_steps = 16;
// The presentation font's scale of a panel's plain words at their smallest:
// no word of a diagram need be smaller to read.
double smallest_diagram_font_scale();
// Whether `crowded` (as above) finds the texts clear of each other in the
// smallest size the fonts step down to; the font size is put back after.
bool diagram_texts_fit_when_smallest(const std::function<bool()>& crowded);

// ---- scale and units
// The scale for a page of that many character columns of text width; clears
// the offset, puts the origin's x at 0 and marks a diagram being drawn.
// Returns 1.
std::int16_t set_diagram_scale(int text_columns);
void set_diagram_offset(std::int16_t x, std::int16_t y);
int columns_to_diagram_x(int columns);
int lines_to_diagram_y(double lines);
int inches_to_diagram_x(double inches);
int inches_to_diagram_y(double inches);
int diagram_y_to_x(int length);
// A diagram point to device units, rounded or truncated.
int diagram_to_device_x(double x, bool rounded);
int diagram_to_device_y(double y, bool rounded);
// A device x to the diagram's x, truncated.
int device_to_diagram_point_x(double x);

// ---- text
// Text block flags: alignment (flags & 7) 2 centred, 4 right, else left;
// placement (flags & 0x38) 0x10 centred on the box, 0x20 ending at the
// bottom, else from the top; 0x40 wrap to the width; 0x80 drop the text's
// own line breaks; 0x100 start higher by the font's internal leading.
enum : int {
  TEXT_CENTRE = 0x02,
  TEXT_RIGHT = 0x04,
  TEXT_TOP = 0x08,
  TEXT_MIDDLE = 0x10,
  TEXT_BOTTOM = 0x20,
  TEXT_WRAP = 0x40,
  TEXT_JOIN = 0x80,
  TEXT_RAISED = 0x100,
};
// The text with line breaks where it must break to fit the width (device
// units) in the current font.
std::string word_wrap_text(int width, const std::string& text, int flags);
// The text broken between words only (and at its own line ends), each line
// as long as fits the width; a word wider than the width has a line alone.
std::string wrap_at_blanks(int width, const std::string& text);
// The width of the widest of the text's lines in the current font.
int widest_line(const std::string& lines);
// Draws that many lines of the text from y down (device units); y ends
// below the last.
void draw_text_lines(int line_count, const std::string& text, int flags, int left, int right, double& y);
// A text block in a box of diagram units; returns the box used: left and
// right as given, top where the first line starts, bottom where the last
// ends. A null text draws nothing and returns the box.
void draw_diagram_text(const char* text, int left, int top, int right, int bottom, int flags, int& out_left,
                       int& out_top, int& out_right, int& out_bottom);
// Whether a label's ink, in the font in force, is taller than the box: its
// lines less the leading over the first line's capitals and the room under
// the last one's baseline (a sixth of a line each).
bool diagram_label_too_tall(const char* text, int left, int top, int right, int bottom, int flags);
// A label as draw_diagram_text draws it, set in the label font a step
// smaller at a time while its ink is taller than the box: in a large font
// the estate's value under a frame's line once stood across it.
void draw_diagram_label_fitting(const char* text, int left, int top, int right, int bottom, int flags, int& out_left,
                                int& out_top, int& out_right, int& out_bottom);
// Where draw_diagram_text would end that text block (its bottom), without
// drawing it.
int diagram_text_bottom(const char* text, int left, int top, int right, int bottom, int flags);
// Whether each line of that text block is as narrow as its room, from `left`
// to `right` (a wider line reaches past the sides), without drawing it.
bool diagram_text_fits(const char* text, int left, int top, int right, int bottom, int flags);

// ---- elements
// Element kinds: 2 donor, 3 beneficiary, 4 family, 5 organization, 6 spouse
// A, 7 spouse B (pictures named in the case and configuration), 8 to 38 the
// parts (element_part_name); any other kind is a filled text box.
enum : int { ELEMENT_DONOR = 2, ELEMENT_ORGANIZATION = 5, ELEMENT_FIRST_PART = 8, ELEMENT_LAST = 38 };
// The part file of kinds 8 to 38; null for any other kind.
const char* element_part_name(int kind);
// The picture file of a kind (empty when the kind has none).
std::string element_picture_path(int kind);
// Element flags: the low four bits are the placement code of
// fit_aspect_in_box; 0x10 caption above the picture, 0x20 below, 0x40 clip
// drawing to the box, 0x80 a text box's lines set smaller where they are
// taller than the box (a labelled box in a large font).
enum : int {
  ELEMENT_CAPTION_ABOVE = 0x10,
  ELEMENT_CAPTION_BELOW = 0x20,
  ELEMENT_CLIP = 0x40,
  ELEMENT_FIT_LINES = 0x80
};
// A box of diagram units.
struct diagram_rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// The box draw_diagram_element would cover, without drawing.
diagram_rect diagram_element_box(int kind, int left, int top, int right, int bottom, const char* label,
                                 const char* caption, int style, int flags);
// Draws one element into a box of diagram units and returns the box it
// covered (picture and caption, or the text box drawn in its place).
void draw_diagram_element(int kind, int left, int top, int right, int bottom, const char* label, const char* caption,
                          int style, int flags, int& out_left, int& out_top, int& out_right, int& out_bottom);
// A filled text box in device units with the label and caption centred;
// with `fit_lines`, lines taller together than the box are set smaller.
void draw_text_box(int left, int top, int right, int bottom, const char* label, const char* caption, int style,
                   bool fit_lines = false);
// Fill colour index of a text box style and whether it is framed.
std::int16_t text_box_fill(int style, bool& framed);
void draw_framed_icon_cell(int left, int top, int right, int bottom, int dx, int dy, int kind);
void draw_framed_text_cell(int left, int top, int right, int bottom, int dx, int dy, const char* heading);
// Whether the heading draw_framed_text_cell sets in a cell from (left, top),
// in the diagram fonts' size in force, reaches into one of `clear_of`: what
// its band holds beside or under it (a box, an arrow's head from the band
// above), which a large font's heading once stood on.
bool framed_heading_reaches(int left, int top, int dx, int dy, const char* heading,
                            const std::vector<diagram_rect>& clear_of);
// An element and a centred text under it; out_bottom is that text's bottom.
void draw_picture_with_caption(int kind, int left, int top, int right, int bottom, const char* label,
                               const char* caption, int style, int flags, int& out_left, int& out_top, int& out_right,
                               int& out_bottom, const char* text_below);
// A picture element as the drawers above are given it, and the text set
// centred under it (null when none).
struct element_place {
  int kind = 0, left = 0, top = 0, right = 0, bottom = 0;
  const char* caption = nullptr;
  int style = 0, flags = 0;
  const char* below = nullptr;
};
// Whether, in the current font, the caption and the text under the element
// at the left come within a sixteenth of an inch of those of the element at
// its right (each centred on its picture, and as wide as it says): a large
// font or a long name sets them wider than the pictures stand apart.
bool element_texts_crowded(const element_place& left, const element_place& right);
// Whether, in the current font, the element's texts reach within a
// sixteenth of an inch of the sides of its room (diagram x: what stands
// beside it, an arrow or a label), or past them; a side at the end of the
// int range is none.
bool element_texts_outside(const element_place& e, int room_left, int room_right);
// Draws two elements standing side by side by `draw` (given each and whether
// it is the left one), in the current font; where their texts would run into
// each other, in the label font made smaller until they do not (names too
// long for that on two lines), the label font selected after.
void draw_side_by_side(const element_place& left, const element_place& right,
                       const std::function<void(const element_place&, bool left)>& draw);
// The same, the texts also kept inside the room from `room_left` to
// `room_right` (diagram x): the pair stands between arrows.
void draw_side_by_side(const element_place& left, const element_place& right, int room_left, int room_right,
                       const std::function<void(const element_place&, bool left)>& draw);
