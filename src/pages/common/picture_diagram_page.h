#pragma once
// What the picture-style diagram pages (the benefit flow pages and the lead
// trust pictures) share: the page's set-up, the column width they are laid
// out in, and the words and amounts their captions and panels write.
#include <cstdint>
#include <functional>
#include <string>

// The organization's name the texts use: the short name of the charity
// record the case heads with; empty without one.
std::string diagram_organization_name();
// An amount as the diagrams write it: whole dollars with the dollar sign.
std::string diagram_money(double amount);
// A percentage with at most 2 decimals, as on the screen.
std::string diagram_percent(double percent);
// An option's payout rate as every page shows it.
std::string diagram_payout_rate(double percent);
// The deduction a diagram shows for option `option`: none for a trust that
// fails a qualification test (the figures pages and narratives say it does
// not qualify), else `amount` (a gift annuity that is no qualified one keeps
// its deduction).
double diagram_deduction(int option, double amount);
// Said in place of the deduction of a trust that fails a qualification test.
inline constexpr const char* no_deduction_words = "No charitable deduction: the gift does not qualify.  ";
// The full name of lead plan `plan` (0 to 2): its kind's name, looked up by
// its letter when the case holds no kind for it; empty for another plan.
std::string lead_plan_full_name(int plan);

// How a diagram page on landscape paper sets its character column.
enum class landscape_column {
  // With automatic text spacing, that of a portrait page (one 85th of the
  // upright paper's width), so that a diagram page's margin and width in
  // columns give the same drawing in both orientations.
  upright_when_automatic,
  // With manual text spacing, one 85th of the landscape page's own width
  // (the estate pictures without a charitable plan).
  page_when_manual,
};

// The character column a diagram page uses by `rule`: the current one on a
// portrait page or where the rule does not apply.
double diagram_column_width(landscape_column rule);

// For the life of the scope, the character column of a diagram page by
// `rule`; restored after.
class diagram_columns {
 public:
  explicit diagram_columns(landscape_column rule = landscape_column::upright_when_automatic);
  ~diagram_columns();
  diagram_columns(const diagram_columns&) = delete;
  diagram_columns& operator=(const diagram_columns&) = delete;

 private:
  double kept_;
};

// The page frame of a picture-style diagram page of the row for option (or
// lead plan) `option`: the heading with the plan's title, the margin, the
// graph and diagram page set-up, world coordinates off, the diagram scale
// for the row's width and, where the colour scheme has one, the background.
void begin_picture_diagram_page(std::int16_t row, int option);
// The same frame under the heading `title`.
void begin_picture_diagram_page(std::int16_t row, const std::string& title);
// Where the page begun last leaves room under its heading, in diagram units
// (at no offset): negative where the drawing starts lower.
int picture_diagram_top();
// Takes the dark ground of the page begun last up over a text that will
// start above it, at `top` (diagram units at the current offset), with the
// ground's gutter over the text, no higher than half a line under the
// heading's rule; called before anything is drawn on the ground, which is
// laid again. A turned drawing's caption over its gift arrow stands over
// the drawing's top, in a large font over the ground's.
void take_picture_ground_up_to(int top);
// Where the text panel of the page begun last must end, half a line above
// the footer, in diagram units at the current offset: its texts keep their
// size as the drawing shrinks, so a long panel (large fonts, long sentences)
// is set smaller to end there.
int picture_panel_bottom();
// The footer of the page begun last, then the diagram drawing ended; its
// answer.
std::int16_t end_picture_diagram_page();

// What a box-and-arrow page's footer says: the rate line's flag and whether
// the mortality table is named. It is drawn in the page row's columns.
struct box_frame_footer {
  int rate_flag = 0;
  int mortality_flag = 0;
};

// The frame of a box-and-arrow diagram page: the graph page; where
// `assumptions_here`, the assumptions (written by `assumptions`), and in
// landscape, where they fill the page, the footer; then (portrait: unless the
// page-part hook answers, its answer kept in `answer`) the diagram page set
// up with its background, above the footer the page will have (remembered
// then, as a table's is: a long preparer's name in a large font makes it
// taller). Returns false when the page ends before the diagram.
bool begin_box_diagram_frame(std::int16_t page_id, bool assumptions_here, const std::function<void()>& assumptions,
                             const box_frame_footer& footer, std::int16_t& answer);

// Where the lists and panels of the box-and-arrow page begun last must end,
// half a line of the page's font above its footer, in the drawing's world
// units: see write_box_lines_above.
double box_diagram_lines_bottom();

// The end of a box-and-arrow diagram page: the graph page ended; in portrait,
// unless the after-graph hook answers, the rest of the page and the footer
// the page was begun with; the drawing ended and automatic page breaks off.
// Returns the hook's answer.
std::int16_t end_box_diagram_frame();
