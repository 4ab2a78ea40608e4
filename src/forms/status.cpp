#include "forms/status.h"

#include <cstdio>

#include "forms/windows.h"
#include "shell/hooks.h"

using namespace platform;

std::int16_t status_mode = start_up_status_mode;
std::int16_t status_page = 0;
std::int16_t status_page_count = 0;
const char* help_line_label = "Help Line:";
// No support line is installed; an installation that has one sets it here.
const char* help_line_number = "";
std::int16_t common_dialog_open = 0;
Handle status_line_window = 0;

const char* const status_hints[status_hint_count] = {
    " Arrow Keys=Move           Enter=Select                   Alt+Letter=Menu Bar           F1=HELP",
    " Arrow Keys=Move           Enter=Select           Esc=Close Window           F1=HELP",
    " Arrow Keys=Move     Enter=Select     Del=Deselect     Tab=Next List     Esc=Close Window     F1=HELP",
    " Enter=Continue",
    " Arrow Keys=Move         Enter=Select         Esc=Close Pull-Down Menu       F1=HELP",
    " Arrow Keys=Move      Enter=Select      Tab=Leave List      Esc=Close Window    F1=HELP",
    " Enter=Continue",
    " Arrow Keys=Move     Enter=Select     Del=Delete     Ins=Insert     Esc=Close Window     F1=HELP",
    " Enter=Cancel Printing",
    " Select Font and Portrait Font Size",
    " Select Desired Color",
    " Select Chart File to Open",
    " Select File to Save Chart File Into",
    " Select Input File to Open",
    " Select File to Save Input File Into",
    " Select File to Save Gift Administration Information Into",
    " Print Selected File",
    " Setup the Printer",
    " Select Font and Landscape Font Size",
    " Select File to Save Donor Database Information Into",
    " Select File to Save Web Edition Input File Into",
};

namespace {
constexpr const char* page_scroll_hint = "Arrows=Scroll       PgDn/PgUp=Scroll Faster       Escape=Close";
constexpr int status_font_height = 15;

// One painting of the line: the device context, font and client rectangle of
// the status bar, released at the end.
class StatusPainter {
 public:
  StatusPainter() : ui_(current()) {
    if (status_line_window == 0 || !ui_.is_window(status_line_window)) return;
    dc_ = ui_.get_dc(status_line_window);
    FontSpec font_spec;
    font_spec.face = "Arial";
    font_spec.height = status_font_height;
    font_ = ui_.create_font(font_spec);
    old_font_ = ui_.select_font(dc_, font_);
    ui_.set_background_mode(dc_, TRANSPARENT);
    area_ = ui_.client_rect(status_line_window);
  }
  ~StatusPainter() {
    if (dc_ == 0) return;
    ui_.select_font(dc_, old_font_);
    ui_.delete_font(font_);
    ui_.release_dc(status_line_window, dc_);
  }
  StatusPainter(const StatusPainter&) = delete;
  StatusPainter& operator=(const StatusPainter&) = delete;
  bool ready() const { return dc_ != 0; }
  const Rect& area() const { return area_; }
  void clear() { ui_.fill_rect(dc_, area_, ui_.system_colour(COLOR_BTNFACE)); }
  // A sunken frame: shadow on the top and left, highlight on the bottom and right.
  void panel(int left, int right) {
    int top = area_.top + 1;
    int bottom = area_.bottom - 3;
    line(left, bottom, left, top, COLOR_BTNSHADOW);
    line(left, top, right, top, COLOR_BTNSHADOW);
    line(right, top, right, bottom, COLOR_BTNHIGHLIGHT);
    line(right, bottom, left, bottom, COLOR_BTNHIGHLIGHT);
  }
  void centred(const std::string& text, int left, int right) {
    int width = ui_.text_extent(dc_, text);
    TextMetrics m = ui_.text_metrics(dc_);
    int x = left + (right - left - width) / 2;
    int y = area_.top + (area_.height() - m.height) / 2 - 1;
    Colour old = ui_.set_text_colour(dc_, ui_.system_colour(COLOR_BTNTEXT));
    ui_.text_out(dc_, x, y, text);
    ui_.set_text_colour(dc_, old);
  }

 private:
  void line(int x1, int y1, int x2, int y2, int colour) {
    PenHandle pen = ui_.create_pen(PS_SOLID, 1, ui_.system_colour(colour));
    PenHandle old = ui_.select_pen(dc_, pen);
    ui_.move_to(dc_, x1, y1);
    ui_.line_to(dc_, x2, y2);
    ui_.select_pen(dc_, old);
    ui_.delete_pen(pen);
  }
  Backend& ui_;
  DC dc_ = 0;
  FontHandle font_ = 0;
  FontHandle old_font_ = 0;
  Rect area_;
};

void draw_page_line() {
  StatusPainter p;
  if (!p.ready()) return;
  const Rect& r = p.area();
  p.clear();
  p.panel(r.left + 10, r.right - 140);
  p.panel(r.right - 120, r.right - 10);
  char page[48];
  std::snprintf(page, sizeof page, "Page %d of %d", status_page, status_page_count);
  p.centred(page, r.right - 130, r.right - 10);
  p.centred(page_scroll_hint, r.left + 10, r.right - 140);
}

void paint_status_hint() {
  if (status_mode > 18) {
    paint_status_line(0, 0);
    return;
  }
  if (status_mode < 0) return;
  StatusPainter p;
  if (!p.ready()) return;
  const Rect& r = p.area();
  p.clear();
  p.panel(r.left + 10, r.right - 10);
  p.centred(status_hint_text(status_mode), r.left, r.right);
}
}  // namespace

std::string status_hint_text(std::int16_t mode) {
  if (mode < 0 || mode >= status_hint_count) return {};
  std::string text = status_hints[mode];
  if (mode == 3 || mode == 6) {
    if (*help_line_number != '\0') {
      text += "          ";
      text += help_line_label;
      text += " ";
      text += help_line_number;
    }
    text += mode == 3 ? "          F1=HELP" : "          Esc=Leave HELP";
  }
  return text;
}

void set_status_mode(std::int16_t mode) {
  status_mode = mode;
  paint_status_hint();
}

std::int16_t get_status_mode() { return status_mode; }
std::int16_t get_status_page() { return status_page; }

void paint_status_line(std::int16_t page, std::int16_t count) {
  status_mode = STATUS_PAGE_VIEW;
  if (count != 0) status_page_count = count;
  if (page == status_page) return;
  if (page == -1) page = 1;
  if (page != 0) status_page = page;
  if (status_page > status_page_count) status_page = status_page_count;
  draw_page_line();
}

void repaint_status_line() {
  bool main_list_runs = current_form >= 0 && current_form == main_list_window && common_dialog_open == 0;
  if (main_list_runs) {
    if (status_mode >= 0 && status_mode <= 18) paint_status_hint();
    return;
  }
  if (status_mode > 19) {
    // The page and count stay as they are: only the line is drawn again.
    draw_page_line();
  } else if (status_mode >= 0 && status_mode <= 18) {
    paint_status_hint();
  }
}

void connect_status_line_to_shell() {
  shell_hooks().status_mode = [] { return static_cast<int>(status_mode); };
}
