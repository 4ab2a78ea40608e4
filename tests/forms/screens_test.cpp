// Pictures of every window type with a few fields, saved as PNG files under
// build/screens/ for a person to look at.
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "forms/keys.h"
#include "forms/windows.h"
#include "qt_screen.h"

using namespace platform;

namespace {

// A stand-in for the screens' painter: the text-lines fields and drawing
// areas of the window, back to front, in the standard font.
std::intptr_t painting_proc(Handle hwnd, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  // The backend is looked up on each call, since the fixture installs it before a test and removes
  // it again afterwards.
  auto& ui = current();
  // Painting is the one message handled here. The rest, commands of the controls included, takes
  // the same path as in the other window tests.
  if (message != WM_PAINT) return test_child_proc(hwnd, message, wparam, lparam);
  PaintInfo info;
  DC dc = ui.begin_paint(hwnd, info);
  std::int16_t id = static_cast<std::int16_t>(ui.control_id(hwnd));
  window_record* w = window_at(id);
  // With no record for the control id nothing is drawn, but the paint is still begun and ended as
  // a pair.
  if (w != nullptr) {
    ui.set_background_mode(dc, TRANSPARENT);
    // The walk runs down to place 0, so the field named by stacking[0] is drawn last and covers
    // those it overlaps.
    for (int p = w->capacity - 1; p >= 0; --p) {
      field_record* f = field_at(id, w->stacking[p]);
      // A slot without a record, or one whose slot_state is not 0, draws nothing.
      if (f == nullptr || f->slot_state != 0) continue;
      if (f->kind == FIELD_TEXT_LINES) {
        int y = f->top;
        for (int i = 0; i < f->part.lines.line_count; ++i) {
          ui.text_out(dc, f->left, y, f->part.lines.lines[i]);
          // The next line starts one character height plus the gap lower: with top 8, height 16
          // and gap 2 the lines stand at 8 and 26.
          y += f->char_height + f->part.lines.line_gap;
        }
      } else if (f->kind == FIELD_ICON && f->part.icon.draw != nullptr) {
        f->part.icon.draw(id, w->stacking[p], f->left, f->top, f->right, f->bottom);
      }
    }
  }
  ui.end_paint(hwnd, dc);
  return 0;
}

// The routine is given the window id and the field's bounds but no device context, so it fetches
// one through the window table and must release it itself.
void draw_frame_box(std::int16_t window, std::int16_t, std::int16_t left, std::int16_t top, std::int16_t right,
                    std::int16_t bottom) {
  auto& ui = current();
  DC dc = ui.get_dc(window_table[window]->hwnd);
  PenHandle pen = ui.create_pen(PS_SOLID, 2, rgb(0, 0, 160));
  PenHandle old = ui.select_pen(dc, pen);
  ui.rectangle(dc, {left, top, right, bottom});
  ui.draw_system_icon(dc, IDI_ASTERISK, left + 4, top + 4);
  // The old pen goes back before the new one is deleted, because a pen must not be deleted while a
  // device context still has it selected.
  ui.select_pen(dc, old);
  ui.delete_pen(pen);
  ui.release_dc(window_table[window]->hwnd, dc);
}

class Screens : public ScreenTest {};

TEST_F(Screens, EveryWindowTypeWithAFewFieldsIsSavedAsAPicture) {
  auto& qt = screen_backend();
  QDir().mkpath(QStringLiteral(VLM_SCREENS_DIR));
  // Static storage keeps the texts alive for as long as a paint may read them through the pointers
  // set below.
  static char line_1[] = "Enter the donor's age and the gift amount.";
  static char line_2[] = "Rates are percentages \x96 5 means 5%.";
  static char* lines[] = {line_1, line_2};
  for (std::int16_t type = 0; type <= 12; ++type) {
    // These five types are opened with a width of 420; the others pass -1 and take the width that
    // belongs to their type.
    std::int16_t width = (type == 3 || type == 4 || type == 6 || type == 8 || type == 10) ? 420 : -1;
    std::string title = "Window type " + std::to_string(type);
    std::int16_t id = open_window({title.c_str(), type, 1, width});
    ASSERT_GE(id, 0);
    window_record* w = window_table[id];
    // The window class was registered with test_child_proc, which paints no fields, so the
    // procedure is exchanged for each window after it opens.
    qt.set_window_proc(w->hwnd, painting_proc);
    // Taller than the first height, as the form layout would make it.
    w->bottom = static_cast<std::int16_t>(w->top + 260 + caption_height);
    // The record is changed first and the real window then follows it; the call wants a width and
    // a height, hence the differences of the edges.
    qt.move_window(w->hwnd, w->left, w->top, w->right - w->left, w->bottom - w->top, true);
    save_window_rect(id);

    std::int16_t text = create_field(id, FIELD_TEXT_LINES, 10, 8, 380, 48);
    set_window_property(PROP_FONT, id, text, 1);
    set_window_property(PROP_LINES, id, text, property_value::of_pointer(lines));
    set_window_property(PROP_LINE_COUNT, id, text, 2);
    set_window_property(PROP_LINE_GAP, id, text, 2);
    std::int16_t box = create_field(id, FIELD_ICON, 10, 60, 70, 110);
    // The routine receives the field's own bounds, 10, 60, 70, 110, and so puts its icon at 14,
    // 64.
    set_window_property(PROP_DRAW_ROUTINE, id, box, property_value::of_routine(draw_frame_box));
    set_window_property(PROP_PLACEMENT, id, box, PLACE_OWN_RECT);
    // The controls are made directly on the backend and not as fields, so painting_proc does not
    // draw them; they paint themselves.
    qt.create_control(ControlKind::edit, w->hwnd, CMD_FIELD_BASE + 2, WS_CHILD | WS_VISIBLE | WS_BORDER, "$125,000.00",
                      90, 60, 150, 26);
    Handle list = qt.create_control(ControlKind::list_box, w->hwnd, CMD_FIELD_BASE + 3,
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, "", 90, 95, 200, 80);
    for (const char* item : {"Charitable remainder unitrust", "Gift annuity", "Pooled income fund"})
      qt.list_add_string(list, item);
    qt.list_set_current(list, 1);
    Handle yes = qt.create_control(ControlKind::radio_button, w->hwnd, CMD_BUTTON_BASE + 8, WS_CHILD | WS_VISIBLE,
                                   "Yes", 90, 185, 60, 22);
    qt.create_control(ControlKind::radio_button, w->hwnd, CMD_BUTTON_BASE + 9, WS_CHILD | WS_VISIBLE, "No", 160, 185,
                      60, 22);
    qt.button_set_check(yes, true);
    Handle done = qt.create_control(ControlKind::push_button, w->hwnd, CMD_FIELD_BASE + 5, WS_CHILD | WS_VISIBLE,
                                    "&Done", 90, 220, 90, 28);
    qt.button_set_default(done, true);
    qt.invalidate_rect(w->hwnd, nullptr, true);

    auto* outer = static_cast<QWidget*>(qt.child_frame_widget(w->hwnd));
    QImage picture = outer->grab().toImage();
    // The number is padded to two digits, window_type_03.png for type 3, so the files sort in the
    // order of the types.
    QString path = QStringLiteral(VLM_SCREENS_DIR "/window_type_%1.png").arg(type, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    // The text lines were painted: the canvas holds dark pixels where they stand.
    auto* canvas = static_cast<QWidget*>(qt.widget_of(w->hwnd));
    // The canvas is grabbed apart from its frame so that pixel positions are the client
    // coordinates the fields were created with.
    QImage inside = canvas->grab().toImage();
    int dark = 0;
    // The area is at most 190 by 22 pixels from the corner of the text field at 10, 8; the extra
    // bounds keep the reads inside a smaller canvas.
    for (int y = 8; y < 30 && y < inside.height(); ++y)
      for (int x = 10; x < 200 && x < inside.width(); ++x)
        if (qGray(inside.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 20) << "type " << type;
    // Thirteen types pass through a table of ten windows, so each must give its slot back before
    // the next opens.
    close_window(id);
  }
}

}  // namespace
