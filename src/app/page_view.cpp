#include "app/page_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "app/frame.h"
#include "app/frame_services.h"
#include "app/save_case.h"
#include "app/toolbar.h"
#include "calc/annuity_tax.h"
#include "calc/compute.h"
#include "case/case_snapshot.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "config/config_text.h"
#include "export/file_format.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "output/fonts.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "platform/fake_surface.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "shell/texts.h"
#include "app/view_title.h"
#include "app/save_case.h"

using platform::Handle;

std::int16_t portrait_pages = 0;
platform::PrinterChoice chosen_printer;
chart_document loaded_chart;
std::int16_t chart_file_loaded = 0;

namespace {

// While a dialog of the toolkit is up, the status line names what it is
// for in the dialog's own mode; the mode before comes back when it closes.
class DialogStatus {
 public:
  explicit DialogStatus(std::int16_t mode) : kept_(get_status_mode()) { set_status_mode(mode); }
  ~DialogStatus() { set_status_mode(kept_); }
  DialogStatus(const DialogStatus&) = delete;
  DialogStatus& operator=(const DialogStatus&) = delete;

 private:
  std::int16_t kept_;
};
constexpr std::int16_t status_font_dialog = 9;
constexpr std::int16_t status_chart_file_save = 12;
constexpr std::int16_t status_print_dialog = 16;
constexpr std::int16_t status_printer_setup = 17;

constexpr const char* job_name = "VLM Chart";
constexpr const char* printing_failed_text = "Printing failed! Please check your printer.";

// The surface the view measures and records pages on: the screen's fonts
// at its resolution (a fixed-metric one without a toolkit).
platform::Surface& screen_surface() {
  static std::unique_ptr<platform::Surface> screen;
  static platform::FakeSurface fallback;
  if (!screen) screen = platform::current().image_surface(1, 1, 96);
  return screen ? *screen : fallback;
}

// The open view: its window, job, page tables and pictures.
struct view_state {
  std::int16_t window = -1;
  int job = 0;
  bool chart = false;
  int total = 0;
  std::int32_t starts[max_selected_pages] = {};
  std::int16_t counts[max_selected_pages] = {};
  std::vector<std::optional<platform::Metafile>> pictures;
};
view_state view;

Handle view_handle() {
  window_record* w = window_at(view.window);
  return w != nullptr ? w->hwnd : 0;
}

int logpixels_x() { return screen_surface().device_caps(platform::LOGPIXELSX); }
int logpixels_y() { return screen_surface().device_caps(platform::LOGPIXELSY); }
// The slot of one page (portrait or landscape, all the same height), and
// the widest page, in pixels at zoom 1.
int page_slot() { return paper_pixels(logpixels_x(), logpixels_y(), false).height + 10; }
bool landscape_page(int k) { return !view.chart && k >= portrait_pages; }
// A job with a landscape page is shown as wide as that page, its portrait
// pages centred in it; a job of portrait pages only is as wide as they are,
// so that it needs no sideways scrolling where it fits. Before the job is
// counted, the wider of the two.
bool job_has_landscape_page() { return view.total == 0 || (!view.chart && view.total > portrait_pages); }
int widest_page() {
  if (!job_has_landscape_page()) return paper_pixels(logpixels_x(), logpixels_y(), false).width;
  return static_cast<int>(std::lround(logpixels_x() * std::max(paper_width, paper_length) / 1440.0));
}

void show_page_on_status_line(int page) {
  view_page = static_cast<std::int16_t>(page);
  view_page_count = static_cast<std::int16_t>(view.total);
  paint_status_line(static_cast<std::int16_t>(page + 1), static_cast<std::int16_t>(view.total));
}

// The warnings and questions of a calculation and page count are said once
// for the inputs they were said for: printing or viewing the same inputs
// again says none of them (a question keeps its answer); a changed input has
// them said anew.
// The discount rate table is part of what was said for: a question about
// the month with the lowest or highest rate is asked again when the table's
// rates changed.
class SaidOnceForTheInputs {
 public:
  SaidOnceForTheInputs() {
    if (!presentation_inputs_unchanged() || rates_said_for() != current_rates()) forget_messages();
    remember_messages(true);
  }
  ~SaidOnceForTheInputs() {
    remember_messages(false);
    // An input an answer changed (the rate a question offered) is part of
    // what was said for.
    snapshot_presentation_inputs();
    rates_said_for() = current_rates();
  }
  SaidOnceForTheInputs(const SaidOnceForTheInputs&) = delete;
  SaidOnceForTheInputs& operator=(const SaidOnceForTheInputs&) = delete;

 private:
  static std::vector<double> current_rates() {
    if (irs_rate_table == nullptr) return {};
    return std::vector<double>(irs_rate_table, irs_rate_table + irs_rate_count());
  }
  static std::vector<double>& rates_said_for() {
    static std::vector<double> rates;
    return rates;
  }
};

// Counts the job's pages on `surface`, upright then turned (portrait_pages,
// page_starts and page_counts follow them); 0 when a message stopped it.
int count_job(platform::Surface& surface, int job) {
  int total = 0;
  run_long_operation([&] {
    OutputStateScope state;
    draw_dc = measure_dc = &surface;
    total = count_both_orientations(static_cast<std::int16_t>(job), portrait_pages);
  });
  return total;
}

void count_view() {
  view.pictures.clear();
  view.total = 0;
  if (view.chart) {
    view.total = static_cast<int>(loaded_chart.pages.size());
    portrait_pages = static_cast<std::int16_t>(view.total);
  } else {
    view.total = count_job(screen_surface(), view.job);
    std::memcpy(view.starts, page_starts, sizeof view.starts);
    std::memcpy(view.counts, page_counts, sizeof view.counts);
  }
  view.pictures.resize(static_cast<std::size_t>(std::max(0, view.total)));
}

// Renders a page of the view into its picture (once).
const platform::Metafile* picture_of(int k) {
  if (k < 0 || k >= static_cast<int>(view.pictures.size())) return nullptr;
  auto& slot = view.pictures[static_cast<std::size_t>(k)];
  if (slot) return &*slot;
  platform::Surface& screen = screen_surface();
  if (view.chart) {
    platform::WmfRecorder recorder(screen);
    const int mx = view_margin(logpixels_x()), my = view_margin(logpixels_y());
    const page_pixels size = paper_pixels(logpixels_x(), logpixels_y(), false);
    const platform::Rect page{-mx, -my, static_cast<int>((size.width - mx) * zoom),
                              static_cast<int>((size.height - my - 10) * zoom)};
    recorder.fill_rect(page, platform::rgb(255, 255, 255));
    if (page_outline && !clipboard_render) {
      recorder.select_brush({platform::BS_NULL});
      recorder.rectangle(page);
    }
    layout_chart_page(recorder, loaded_chart, k, 0, 0, 0, zoom);
    slot = recorder.finish(page, logpixels_x());
    return &*slot;
  }
  std::int32_t starts[max_selected_pages];
  std::int16_t counts[max_selected_pages];
  std::memcpy(starts, page_starts, sizeof starts);
  std::memcpy(counts, page_counts, sizeof counts);
  std::memcpy(page_starts, view.starts, sizeof view.starts);
  std::memcpy(page_counts, view.counts, sizeof view.counts);
  const std::int16_t kept_file_output = file_output;
  file_output = 0;
  run_long_operation([&] {
    slot = render_page_picture(screen, static_cast<std::int16_t>(view.job), static_cast<std::int16_t>(k),
                               landscape_page(k));
  });
  output_suppressed = 0;
  auto_page_breaks = 0;
  file_output = kept_file_output;
  std::memcpy(page_starts, starts, sizeof starts);
  std::memcpy(page_counts, counts, sizeof counts);
  return slot ? &*slot : nullptr;
}

// The view's drawing field: every page whose rectangle is in sight, from
// its picture, portrait pages centred in the width of a landscape page.
void paint_view(std::int16_t window, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
  auto& ui = platform::current();
  window_record* w = window_at(window);
  if (w == nullptr) return;
  auto surface = ui.window_surface(w->hwnd);
  if (!surface) return;
  const platform::Rect client = ui.client_rect(w->hwnd);
  surface->fill_rect(client, ui.system_colour(platform::COLOR_APPWORKSPACE));
  const int logx = logpixels_x(), logy = logpixels_y();
  const int mx = view_margin(logx), my = view_margin(logy);
  const int wide = widest_page();
  int offset = (ui.scroll_pos(w->hwnd, platform::SB_HORZ) - static_cast<int>(35 * zoom)) * 8;
  if (client.width() / 2 > wide * zoom / 2) offset = 0;
  const int x_origin = static_cast<int>(offset - client.width() / 2 + wide * zoom / 2) - mx;
  const int y = ui.scroll_pos(w->hwnd, platform::SB_VERT) * 8 - my;
  const int portrait_right = static_cast<int>((paper_pixels(logx, logy, false).width - mx) * zoom);
  const int landscape_right = static_cast<int>((paper_pixels(logx, logy, true).width - mx) * zoom);
  bool waiting = false;
  for (int k = 0; k < view.total; ++k) {
    const int top = static_cast<int>((k * page_slot() + 10) * zoom);
    if (y - top < -32767 || y - top > 32767) continue;
    const bool landscape = landscape_page(k);
    const page_pixels size = paper_pixels(logx, logy, landscape);
    const platform::Rect page{-mx, -my, static_cast<int>((size.width - mx) * zoom),
                              static_cast<int>((size.height - my - 10) * zoom)};
    const int ox =
        landscape || !job_has_landscape_page() ? x_origin : x_origin + (portrait_right - landscape_right) / 2;
    const int oy = y - top;
    const platform::Rect on_screen{page.left - ox, page.top - oy, page.right - ox, page.bottom - oy};
    if (on_screen.bottom < client.top || on_screen.top > client.bottom || on_screen.right < client.left ||
        on_screen.left > client.right)
      continue;
    if (!view.pictures[static_cast<std::size_t>(k)] && !waiting) {
      waiting = true;
      show_wait_cursor(1);
    }
    const platform::Metafile* picture = picture_of(k);
    if (picture == nullptr) {
      error_beep();
      continue;
    }
    surface->save();
    surface->set_map_mode(platform::MM_ANISOTROPIC);
    surface->set_window_ext(platform::page_extent, platform::page_extent);
    surface->set_viewport_ext(platform::page_extent, platform::page_extent);
    surface->set_window_org(ox, oy);
    surface->intersect_clip_rect(page);
    platform::play_metafile(*surface, *picture);
    surface->restore();
  }
  if (waiting) show_wait_cursor(0);
}

void scroll_key(std::int16_t window, std::int16_t key) {
  window_record* w = window_at(window);
  if (w == nullptr || !forms_hooks().scroll_view) return;
  std::uint32_t message = platform::WM_VSCROLL;
  std::uint16_t code = platform::SB_LINEDOWN;
  switch (key) {
    case KEY_UP: code = platform::SB_LINEUP; break;
    case KEY_DOWN: code = platform::SB_LINEDOWN; break;
    case KEY_PGUP: code = platform::SB_PAGEUP; break;
    case KEY_PGDN: code = platform::SB_PAGEDOWN; break;
    case KEY_LEFT:
      message = platform::WM_HSCROLL;
      code = platform::SB_LINEUP;
      break;
    case KEY_RIGHT:
      message = platform::WM_HSCROLL;
      code = platform::SB_LINEDOWN;
      break;
    default: return;
  }
  forms_hooks().scroll_view(w->hwnd, message, code);
}

// The toolbar's zoom box shows the setting.
void set_zoom_box(int code) {
  toolbar().zoom_row = static_cast<std::int16_t>(code);
  if (toolbar().zoom_box != 0) platform::current().list_set_current(toolbar().zoom_box, code);
}

double zoom_of_setting(int code) {
  static const double factors[] = {2.0, 1.5, 1.0, 0.75, 0.5, 0.25};
  if (code >= 0 && code < 6) return factors[code];
  auto& ui = platform::current();
  const platform::Rect client = ui.client_rect(ui.client_window());
  const page_pixels page = paper_pixels(logpixels_x(), logpixels_y(), false);
  // Whole Page: the page inside the view's drawing area (the client less
  // the view's title bar and scroll bars until the view is open), with its
  // unscaled top margin and the gaps above and below it, and no wider than it.
  if (code == 7 && page.height > 0) {
    platform::Rect area = client;
    if (Handle open = view_handle(); open != 0) {
      area = ui.client_rect(open);
    } else {
      area.bottom -= ui.caption_height() + ui.scroll_bar_width();
      area.right -= ui.scroll_bar_width();
    }
    const int my = view_margin(logpixels_y());
    const double high = static_cast<double>(area.height() - my - 20) / std::max(1, page.height - my);
    const double wide = page.width > 0 ? static_cast<double>(area.width() - 20) / page.width : high;
    return std::max(0.1, std::min(high, wide));
  }
  platform::Rect area = client;
  if (Handle open = view_handle(); open != 0) {
    area = ui.client_rect(open);
  } else {
    area.right -= ui.scroll_bar_width();
  }
  return preview_page_width_zoom(area.width());
}
}  // namespace

const platform::Metafile* preview_page_picture(int page) { return picture_of(page); }

// Page Width: the job's widest page inside the view's drawing area, with a
// gap either side, so that no part of it is cut off and no sideways
// scrolling is needed.
double preview_page_width_zoom(int inside_width) {
  const int widest = widest_page();
  return widest > 0 && inside_width > 20 ? static_cast<double>(inside_width - 20) / widest : 1.0;
}

std::int16_t preview_page_from_scroll(Handle window) {
  if (window == 0 || view.total == 0) return 0;
  const int position = platform::current().scroll_pos(window, platform::SB_VERT);
  const int page = static_cast<int>(position * 8 / (page_slot() * zoom) + 0.1);
  return static_cast<std::int16_t>(std::clamp(page, 0, std::max(0, view.total - 1)));
}

void preview_go_to_page(Handle window, int page) {
  auto& ui = platform::current();
  if (window == 0) return;
  const int position = static_cast<int>((page * page_slot() + 5) * zoom / 8 + 0.5);
  ui.set_scroll_pos(window, platform::SB_VERT, position, true);
  ui.invalidate_rect(window, nullptr, true);
  ui.update_window(window);
  show_page_on_status_line(preview_page_from_scroll(window));
  repaint_toolbar();
}

void set_preview_scroll_ranges(std::int16_t window) {
  auto& ui = platform::current();
  window_record* w = window_at(window);
  if (w == nullptr) return;
  const platform::Rect client = ui.client_rect(w->hwnd);
  const int vmax = std::max(0, static_cast<int>((view.total * page_slot() * zoom - client.height() + 20) / 8));
  ui.set_scroll_range(w->hwnd, platform::SB_VERT, 0, vmax, true);
  ui.set_scroll_pos(w->hwnd, platform::SB_VERT, 0, true);
  const int excess = static_cast<int>(widest_page() * zoom - client.width());
  const int centre = static_cast<int>(35 * zoom);
  const int low = excess < 0 ? centre : static_cast<int>(35 * zoom - excess / 2 / 8);
  const int high = excess < 0 ? centre : static_cast<int>(35 * zoom + excess / 2 / 8);
  ui.set_scroll_range(w->hwnd, platform::SB_HORZ, low, high, true);
  // A first page wider than the window opens at its left edge, where its
  // title and text begin, not cut on both sides; one that fits is centred.
  int across = (low + high) / 2;
  if (view.total > 0) {
    const bool landscape = landscape_page(0);
    const double width = paper_pixels(logpixels_x(), logpixels_y(), landscape).width * zoom;
    if (width > client.width()) {
      const double left = landscape ? 0 : (widest_page() * zoom - width) / 2;
      across = std::clamp(static_cast<int>(centre + (left - excess / 2.0) / 8), low, high);
    }
  }
  ui.set_scroll_pos(w->hwnd, platform::SB_HORZ, across, true);
}

void preview_recount(int position) {
  Handle hwnd = view_handle();
  if (hwnd == 0) return;
  const int shown = preview_page_from_scroll(hwnd);
  // The case is the one already shown: its notices were said.
  {
    struct held_notices {
      held_notices() { hold_annuity_taxation_notices(true); }
      ~held_notices() { hold_annuity_taxation_notices(false); }
    } held;
    SaidOnceForTheInputs said_once;
    count_view();
  }
  set_preview_scroll_ranges(view.window);
  if (view.total == 0) {
    report_message(no_pages_note(), MSG_NOTE);
    if (window_record* w = window_at(view.window)) w->done = 1;
    return;
  }
  auto& ui = platform::current();
  if (position == 0)
    preview_go_to_page(hwnd, std::min(shown, view.total - 1));
  else
    ui.set_scroll_pos(hwnd, platform::SB_VERT, position, true);
  show_page_on_status_line(preview_page_from_scroll(hwnd));
  ui.invalidate_rect(hwnd, nullptr, true);
  ui.update_window(hwnd);
}

void preview_prev_page() {
  Handle hwnd = view_handle();
  const int p = preview_page_from_scroll(hwnd);
  if (p > 0) preview_go_to_page(hwnd, p - 1);
}

void preview_next_page() {
  Handle hwnd = view_handle();
  const int p = preview_page_from_scroll(hwnd);
  if (p < view.total - 1) preview_go_to_page(hwnd, p + 1);
}

void preview_set_zoom(double factor) {
  Handle hwnd = view_handle();
  const double old = zoom;
  zoom = factor;
  preview_zoom = factor;
  if (hwnd == 0) return;
  const int v = platform::current().scroll_pos(hwnd, platform::SB_VERT);
  preview_recount(static_cast<int>(factor * v / old));
}

void preview_toggle_zoom() {
  Handle hwnd = view_handle();
  if (hwnd == 0) return;
  const int v = platform::current().scroll_pos(hwnd, platform::SB_VERT);
  if (zoom != 1.0) {
    const double old = zoom;
    zoom = 1.0;
    set_zoom_box(2);
    preview_recount(static_cast<int>(v / old));
  } else {
    // The box says "Page Width": the page's width it is, whatever the
    // window's size, so the box never names what is not shown.
    zoom = zoom_of_setting(6);
    set_zoom_box(6);
    preview_recount(static_cast<int>(v * zoom));
  }
  preview_zoom = zoom;
}

void print_preview(int job) {
  auto& ui = platform::current();
  if (view.window >= 0) return;  // one view at a time
  view = view_state{};
  view.job = job;
  view.chart = output_device == OUTPUT_CHART_PRINT && chart_file_loaded;
  forget_page_notes();
  const std::int16_t kept_file_output = file_output;
  file_output = 0;
  const std::int16_t kept_status = get_status_mode();
  bool prepared = false;
  {
    SaidOnceForTheInputs said_once;
    prepared = view.chart || prepare_output(static_cast<std::int16_t>(job));
    if (prepared) {
      // Counted first: Page Width fits the widest page the job holds.
      count_view();
      const int code = config_51->view_zoom < 0 || config_51->view_zoom > 7 ? 6 : config_51->view_zoom;
      zoom = zoom_of_setting(code);
      set_zoom_box(code);
    }
  }
  if (prepared && view.total >= 1) {
    output_kind_shown = static_cast<std::int16_t>(job);
    const platform::Rect client = ui.client_rect(ui.client_window());
    const window_request request{preview_window_title.c_str(), WINDOW_VIEW, 1,
                                 static_cast<std::int16_t>(client.width())};
    view.window = open_window(request);
    if (view.window >= 0) {
      window_record* w = window_at(view.window);
      add_icon_field(view.window, 0, 0, static_cast<std::int16_t>(client.width()),
                     static_cast<std::int16_t>(client.height()), 1, static_cast<std::int16_t>(job), paint_view);
      ui.move_window(w->hwnd, 0, 0, client.width(), client.height(), true);
      set_preview_scroll_ranges(view.window);
      show_page_on_status_line(0);
      repaint_toolbar();
      // The drawing field takes no focus, so the loop runs on a form of no
      // fields: keys scroll and Escape closes.
      run_form_loop(view.window, 0, nullptr, 0, 1, 1);
    }
    view.window = -1;
    view.pictures.clear();
    view_page = view_page_count = 0;
    // The line's page goes too: the next view's first page is drawn anew,
    // not taken for the page already standing on the line.
    status_page = 0;
    // The page counter goes with the view, also when the view was opened
    // while another view's counter still stood on the line.
    set_status_mode(kept_status >= STATUS_PAGE_VIEW ? 0 : kept_status);
    repaint_toolbar();
  } else if (prepared && no_pages_flag) {
    report_message(no_pages_note(), MSG_NOTE);
    no_pages_flag = 0;
  }
  if (!view.chart) finish_output(0);
  view = view_state{};
  file_output = kept_file_output;
}

void copy_page_to_clipboard() {
  Handle hwnd = view_handle();
  if (hwnd == 0) return;
  auto& ui = platform::current();
  const int k = preview_page_from_scroll(hwnd);
  const double kept_zoom = zoom;
  zoom = 1.0;
  clipboard_render = 1;
  // The page at its own size, rendered afresh without the view's outline.
  std::optional<platform::Metafile> kept = std::move(view.pictures[static_cast<std::size_t>(k)]);
  view.pictures[static_cast<std::size_t>(k)].reset();
  const platform::Metafile* rendered = picture_of(k);
  std::optional<platform::Metafile> picture;
  if (rendered != nullptr) picture = *rendered;
  view.pictures[static_cast<std::size_t>(k)] = std::move(kept);
  clipboard_render = 0;
  zoom = kept_zoom;
  if (!picture) return;
  const int logx = logpixels_x(), logy = logpixels_y();
  const page_pixels size = paper_pixels(logx, logy, landscape_page(k));
  const int mx = view_margin(logx), my = view_margin(logy);
  // The picture's box is the paper, its corner at the origin.
  platform::Metafile placed = *picture;
  placed.box = {0, 0, size.width, size.height};
  auto image = ui.image_surface(size.width, size.height, logx);
  std::vector<std::uint8_t> png;
  if (image) {
    image->set_map_mode(platform::MM_ANISOTROPIC);
    image->set_window_ext(platform::page_extent, platform::page_extent);
    image->set_viewport_ext(platform::page_extent, platform::page_extent);
    image->set_window_org(-mx, -my);
    platform::play_metafile(*image, *picture);
    png = ui.image_png(*image);
  }
  ui.set_clipboard_picture(platform::write_placeable(placed), png);
}

// ---- printing

std::int16_t open_print_progress_window() {
  std::int16_t window = open_input_window("Printing...", 3, 1);
  if (window < 0) return window;
  static const char* const lines[] = {"Cancel Printing?", nullptr};
  add_text_lines(window, lines, 0, 0, 10);
  layout_cursor_add(12);
  static const button_record cancel[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 3, "Ca&ncel"}};
  add_button_bar(window, nullptr, nullptr, cancel, 1, 0);
  finish_window_layout(window);
  // Painted now, not after a wait: what is already queued is left for the
  // page loop's pumping.
  if (window_record* w = window_at(window)) platform::current().update_window(w->hwnd);
  return window;
}

namespace {
// True when the window is the progress window or one of its controls.
bool in_window(platform::Handle window, platform::Handle progress) {
  auto& ui = platform::current();
  for (int depth = 0; window != 0 && depth < 8; ++depth, window = ui.parent_of(window))
    if (window == progress) return true;
  return false;
}
}  // namespace

int pump_print_messages(std::int16_t window) {
  window_record* w = window_at(window);
  if (window < 0 || w == nullptr) return 0;
  auto& ui = platform::current();
  platform::Message message;
  if (ui.peek_message(message, true)) {
    // Only the window's own Cancel stops the printout: its button (clicked,
    // its hot key, Space) or Escape in it. Other commands are what the
    // closing print dialog, a focus change or a repeated key leaves in the
    // queue; they are dropped, as the blocked menus and the disabled window
    // would drop them, and must neither cancel nor start anything after.
    field_record* cancel = field_at_position(window, find_button_captioned(window, "Ca&ncel"));
    const platform::Handle button = cancel != nullptr ? cancel->control : 0;
    if (message.message == platform::WM_COMMAND) {
      if (button != 0 && static_cast<platform::Handle>(message.lparam) == button &&
          platform::high_word(message.wparam) == platform::BN_CLICKED)
        w->print_cancelled = 1;
    } else if (message.message == platform::WM_KEYDOWN && message.wparam == platform::VK_ESCAPE) {
      if (in_window(message.window, w->hwnd)) w->print_cancelled = 1;
    } else {
      ui.dispatch_message(message);
    }
  }
  return w->print_cancelled;
}

void close_print_progress_window(std::int16_t window) {
  if (window_at(window) != nullptr) destroy_form(window, 1);
}

namespace {
// Counts the job again on the printer's page, whose fonts the pages are
// drawn in: the screen's count, which gave the print dialog its pages,
// wraps text by the screen's rounded character widths (a paragraph at 14.3
// points took a line more there than on paper, and a page was left blank).
// Returns the printed pages (portrait_pages, page_starts and page_counts
// follow them).
int count_on_printer(platform::Surface& printer, int job) {
  SaidOnceForTheInputs said_once;
  return count_job(printer, job);
}

// Prints pages first..last (1-based) of a counted job or the loaded chart
// file on the chosen printer, portrait pages first. Returns the pages sent.
// A job is counted again on the printer: all pages are its pages; a range
// keeps the numbers the user chose, held to the printed pages (its last
// page when it starts past them).
int print_pages(const platform::PrintAnswer& answer, int job, bool chart, int total, bool progress) {
  auto& ui = platform::current();
  auto document = ui.open_print_document(answer.printer, job_name);
  if (!document) {
    report_message(printing_failed_text, MSG_WARNING);
    return 0;
  }
  if (!chart) total = count_on_printer(*document, job);
  if (total <= 0) {
    document->abort_document();
    return 0;
  }
  const int last = std::clamp(answer.page_range ? answer.last_page : total, 1, total);
  const int first = std::clamp(answer.page_range ? answer.first_page : 1, 1, last);
  const std::int16_t window = progress ? open_print_progress_window() : -1;
  int sent = 0;
  bool cancelled = false, failed = false;
  for (int p = first - 1; p < last; ++p) {
    if (pump_print_messages(window)) {
      cancelled = true;
      break;
    }
    const bool landscape = !chart && p >= portrait_pages;
    if (!document->start_page(landscape)) {
      report_message(printing_failed_text, MSG_WARNING);
      failed = true;
      break;
    }
    if (chart) {
      document->fill_rect({0, 0, document->device_caps(platform::PHYSICALWIDTH),
                           document->device_caps(platform::PHYSICALHEIGHT)},
                          platform::rgb(255, 255, 255));
      const int logy = document->device_caps(platform::LOGPIXELSY);
      layout_chart_page(*document, loaded_chart, p, -document->device_caps(platform::PHYSICALOFFSETX),
                        logy / 2 - document->device_caps(platform::PHYSICALOFFSETY), 2, 1.0);
    } else {
      const int exit = run_long_operation(
          [&] { print_job_page(*document, static_cast<std::int16_t>(job), static_cast<std::int16_t>(p), landscape); });
      output_suppressed = 0;
      auto_page_breaks = 0;
      if (exit != 0) {
        failed = true;
        break;
      }
    }
    ++sent;
  }
  if (!cancelled && !failed && pump_print_messages(window)) cancelled = true;
  close_print_progress_window(window);
  if (cancelled || failed || sent == 0) {
    document->abort_document();
    // A page that could not be started has said so already; an error that
    // ended a page's drawing has too.
    if (cancelled) report_message("Printing was cancelled: nothing was printed.", MSG_NOTE);
    sent = 0;
  } else if (!document->end_document()) {
    report_message(printing_failed_text, MSG_WARNING);
    sent = 0;
  }
  return sent;
}

std::optional<platform::PrintAnswer> ask_printer(int total) {
  platform::PrintRequest request;
  request.min_page = 1;
  request.max_page = total;
  request.printer = chosen_printer;
  const DialogStatus status(status_print_dialog);
  auto answer = platform::current().print_dialog(request);
  if (answer) {
    chosen_printer = answer->printer;
    chosen_printer.landscape = false;
  }
  return answer;
}

printer_mode mode_of(const platform::PrinterChoice& printer) {
  printer_mode mode;
  mode.fields = DM_ORIENTATION | (printer.paper_code > 0 ? DM_PAPERSIZE : DM_PAPERLENGTH | DM_PAPERWIDTH);
  mode.orientation = 1;  // pages carry their own orientation
  mode.paper_size = static_cast<std::int16_t>(printer.paper_code);
  mode.paper_length = static_cast<std::int16_t>(printer.paper_length);
  mode.paper_width = static_cast<std::int16_t>(printer.paper_width);
  return mode;
}

void apply_chosen_printer() {
  const printer_mode mode = mode_of(chosen_printer);
  apply_printer_setup(&mode, &screen_surface());
}
}  // namespace

int print_presentation(int job) {
  const std::int16_t kept_total = total_pages, kept_portrait = portrait_pages;
  std::int32_t starts[max_selected_pages];
  std::int16_t counts[max_selected_pages];
  std::memcpy(starts, page_starts, sizeof starts);
  std::memcpy(counts, page_counts, sizeof counts);
  const bool chart = output_device == OUTPUT_CHART_PRINT && chart_file_loaded;
  forget_page_notes();
  int total = 0;
  int sent = 0;
  std::optional<SaidOnceForTheInputs> said_once(std::in_place);
  const bool prepared = chart || prepare_output(static_cast<std::int16_t>(job));
  if (prepared) {
    if (chart) {
      total = static_cast<int>(loaded_chart.pages.size());
    } else {
      total = count_job(screen_surface(), job);
      said_once.reset();
      if (total == 0 && no_pages_flag) {
        report_message(no_pages_note(), MSG_NOTE);
        no_pages_flag = 0;
      }
    }
    said_once.reset();
    if (total > 0) {
      auto answer = ask_printer(total);
      if (answer) apply_chosen_printer();
      if (answer) sent = print_pages(*answer, job, chart, total, job != JOB_CONFIGURATION && job != JOB_CALCULATORS);
    }
  }
  if (prepared && !chart) finish_output(0);
  std::memcpy(page_starts, starts, sizeof starts);
  std::memcpy(page_counts, counts, sizeof counts);
  total_pages = kept_total;
  portrait_pages = kept_portrait;
  set_portrait(1);
  if (window_record* w = window_at(current_form); w != nullptr && w->hwnd != 0)
    platform::current().invalidate_rect(w->hwnd, nullptr, true);
  return sent;
}

void print_command() {
  if (output_device == OUTPUT_CHART_PRINT && chart_file_loaded) {
    print_chart_file();
    return;
  }
  window_record* w = window_at(current_form);
  if (w != nullptr && (w->hscroll_view || w->vscroll_view)) {
    print_presentation(output_kind_shown);
    return;
  }
  field_record* f = field_at_position(current_form, find_print_button(current_form));
  if (platform::Handle button = f != nullptr ? f->control : 0)
    platform::current().post_message(
        platform::current().frame_window(), platform::WM_COMMAND,
        platform::make_wparam(static_cast<std::uint16_t>(platform::current().control_id(button)), platform::BN_CLICKED),
        static_cast<std::intptr_t>(button));
}

int print_chart_file() {
  const std::int16_t kept = output_device;
  output_device = OUTPUT_CHART_PRINT;
  const int sent = print_presentation(JOB_PRESENTATION);
  output_device = kept;
  return sent;
}

void load_default_printer() {
  // A machine without printers still prints to PDF files: letter paper then.
  if (auto printer = platform::current().default_printer()) chosen_printer = *printer;
  chosen_printer.landscape = false;
  apply_chosen_printer();
}

void printer_setup_dialog() {
  const DialogStatus status(status_printer_setup);
  auto choice = platform::current().printer_setup_dialog(chosen_printer);
  if (!choice) return;
  chosen_printer = *choice;
  // The orientation picked is not kept: pages set their own.
  chosen_printer.landscape = false;
  apply_chosen_printer();
}

void choose_presentation_font() {
  const std::int16_t kept_portrait = is_portrait();
  set_portrait(1);
  platform::FontSpec initial;
  initial.face = windows_config->font_face;
  initial.height = static_cast<int>(windows_config->base_font_size / 720.0 * logpixels_y());
  initial.weight = windows_config->font_weight;
  initial.italic = windows_config->font_italic != 0;
  const DialogStatus status(status_font_dialog);
  if (auto chosen = platform::current().choose_font(initial)) {
    // Pixels at the screen's resolution to tenths of a point.
    const int size = static_cast<int>(std::lround(chosen->height * 720.0 / logpixels_y()));
    const bool changed =
        chosen->height != initial.height || chosen->italic != initial.italic || chosen->face != initial.face;
    windows_config->base_font_size = static_cast<std::int16_t>(size);
    windows_config->font_weight = static_cast<std::int16_t>(chosen->weight);
    windows_config->font_italic = chosen->italic ? 1 : 0;
    std::snprintf(windows_config->font_face, sizeof windows_config->font_face, "%s", chosen->face.c_str());
    if (changed) {
      changed_options[CHANGED_FONTS] = 1;
      preview_recount(0);
    }
  }
  set_portrait(kept_portrait);
}

// ---- chart files

int read_chart_file(const std::string& path) {
  std::string error;
  chart_document document;
  if (!read_chart_document(path, document, error)) {
    report_message(error, error.rfind("The file", 0) == 0 ? MSG_WARNING : MSG_ERROR);
    return 0;
  }
  for (const std::string& refused : document.refused_pictures)
    report_message("A picture of the chart file is left out: " + refused, MSG_WARNING);
  loaded_chart = std::move(document);
  chart_file_loaded = 1;
  return 1;
}

void print_chart_file(std::int16_t action) {
  if (!chart_file_loaded) return;
  const std::int16_t kept = output_device;
  output_device = OUTPUT_CHART_PRINT;
  if (action == 2) {
    preview_window_title = "View";
    print_preview(JOB_PRESENTATION);
  } else {
    print_presentation(JOB_PRESENTATION);
  }
  output_device = kept;
}

void close_chart_file() {
  loaded_chart = chart_document{};
  chart_file_loaded = 0;
}

chart_save_choice choose_chart_file_kind(const std::string& path, chart_file_kind filter) {
  static const char* const extensions[] = {".doc", ".wpd", ".xls", ".rtf", ".txt"};
  const auto in_capitals = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  chart_save_choice choice{filter, path, ""};
  const std::size_t name = path.find_last_of('/') + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < name) {
    choice.path += typed_in_capitals(path) ? in_capitals(extensions[filter]) : extensions[filter];
    return choice;
  }
  for (int kind = CHART_WORD; kind <= CHART_TEXT; ++kind)
    if (equal_ignoring_case(std::string_view(path).substr(dot), extensions[kind])) {
      choice.kind = static_cast<chart_file_kind>(kind);
      return choice;
    }
  if (filter != CHART_TEXT) choice.refusal = "File must contain " + in_capitals(extensions[filter]) + " extension";
  return choice;
}

std::int16_t save_chart_file_dialog(std::int16_t& last_chart_type) {
  auto& ui = platform::current();
  platform::FileDialogRequest request;
  request.title = "Save Chart File";
  request.filters = {{"Microsoft Word (*.doc)", "*.doc"},
                     {"Corel WordPerfect (*.wpd)", "*.wpd"},
                     {"Microsoft Excel (*.xls)", "*.xls"},
                     {"RTF Files (*.rtf)", "*.rtf"},
                     {"ASCII with WMF (*.txt)", "*.txt"}};
  request.filter_index = std::clamp<int>(last_chart_type, CHART_WORD, CHART_TEXT);
  request.folder = file_dialog_folder(user_data_folder());
  int chosen = request.filter_index;
  request.chosen_filter = &chosen;
  for (;;) {
    std::optional<std::string> name;
    {
      const DialogStatus status(status_chart_file_save);
      name = ui.save_file_dialog(request);
    }
    if (!name) return 0;
    remember_file_dialog_choice(*name);
    // Asked again, the dialog opens with the format chosen.
    request.filter_index = std::clamp(chosen, static_cast<int>(CHART_WORD), static_cast<int>(CHART_TEXT));
    const chart_save_choice choice =
        choose_chart_file_kind(to_slashes(*name), static_cast<chart_file_kind>(request.filter_index));
    if (!choice.refusal.empty()) {
      report_message(choice.refusal, MSG_ERROR);
      continue;
    }
    static const std::int16_t devices[] = {OUTPUT_WORD, OUTPUT_WORDPERFECT, OUTPUT_EXCEL, OUTPUT_RTF, OUTPUT_TEXT};
    chart_file_path = choice.path;
    output_device = devices[choice.kind];
    last_chart_type = static_cast<std::int16_t>(choice.kind);
    return 1;
  }
}

const char* default_chart_file_path(int, int) { return chart_file_path.c_str(); }

void page_view_measures(int& pixels_per_inch_x, int& pixels_per_inch_y, int& page_width_twips, int& page_height_twips) {
  pixels_per_inch_x = logpixels_x();
  pixels_per_inch_y = logpixels_y();
  page_width_twips = static_cast<int>(paper_width);
  page_height_twips = static_cast<int>(paper_length);
}

void install_page_view_hooks() {
  forms_hooks().view_scroll_key = scroll_key;
  forms_hooks().set_preview_scroll_ranges = set_preview_scroll_ranges;
  output_hooks().preview_recount = preview_recount;
  output_hooks().output_surface = [] { return &screen_surface(); };
  install_page_picture_hooks();
}
