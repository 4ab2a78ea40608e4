// Drawing: device contexts on a window's pixels or a toolkit painter, fonts,
// pens, brushes, bitmaps and the system colours.
#include "platform/qt/qt_state.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace platform {

// Maps GDI-style drawing calls onto QPainter. A device context is a number that looks up a record
// of clip, colours, font and selected handles, and the select and set calls change only that
// record. Each drawing call passes a step to draw(), which opens or borrows a painter, applies the
// record to it, runs the step and reports the changed area of a window's surface. A context comes
// from get_dc or begin_paint and lasts until release_dc or end_paint erases its record. Fonts,
// pens, brushes and bitmaps live in maps in the shared state and are named by handles.
template <class Step>
void QtBackend::State::draw(DC d, Step&& step) {
  DeviceContext* c = dc(d);
  if (c == nullptr) return;
  auto apply = [&](QPainter& p) {
    if (c->has_clip) p.setClipRect(c->clip);
    p.setFont(c->font);
    // Pens and brushes are resolved at each drawing call, so one deleted while still selected
    // draws as the black or white fallback.
    auto pen = pens.find(c->pen);
    p.setPen(pen != pens.end() ? pen->second : QPen(Qt::black));
    auto brush = brushes.find(c->brush);
    p.setBrush(brush != brushes.end() ? brush->second : QBrush(Qt::white));
    p.setBackgroundMode(c->mode == TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
    p.setBackground(to_qcolor(c->back));
    // The step runs after the setup, so it can override the pen or brush for its own drawing
    // without changing the context.
    step(p, *c);
  };
  // A borrowed painter belongs to someone else: save and restore keep the context's clip, font and
  // pen from leaking into its later drawing. No window surface changes, so none is reported.
  if (c->external != nullptr) {
    c->external->save();
    apply(*c->external);
    c->external->restore();
    return;
  }
  Window* w = find(c->window);
  if (w == nullptr || w->surface.isNull()) return;
  {
    // The inner scope ends this painter before surface_changed runs, so the image is no longer
    // being painted on when the change is reported.
    QPainter p(&w->surface);
    apply(p);
  }
  // The clip is cut to the surface: a clip at (10, 10) sized 50 by 50 on a 40 by 40 surface
  // reports (10, 10) sized 30 by 30. Without a clip the whole surface counts as changed.
  surface_changed(*w, c->has_clip ? c->clip & w->surface.rect() : w->surface.rect());
}

DC QtBackend::begin_paint(Handle window, PaintInfo& info) {
  info = PaintInfo{};
  Window* w = state_->find(window);
  if (w == nullptr || w->surface.isNull()) return 0;
  // An empty invalid area stands for the whole widget, so a paint begun without one redraws
  // everything.
  QRect area = w->invalid.isEmpty() ? w->widget->rect() : w->invalid;
  info.update = from_qrect(area);
  info.erase = w->erase;
  if (w->erase && w->has_background) {
    QPainter p(&w->surface);
    p.fillRect(area, to_qcolor(w->background));
  }
  // The pending area and erase flag are consumed before the caller draws. The area lives on as the
  // context's clip, which confines the drawing to it.
  w->invalid = QRect();
  w->erase = false;
  DC d = get_dc(window);
  if (DeviceContext* c = state_->dc(d)) {
    c->clip = area;
    c->has_clip = true;
    c->painting = true;
  }
  return d;
}

void QtBackend::end_paint(Handle window, DC dc) { release_dc(window, dc); }

std::unique_ptr<Surface> QtBackend::window_surface(Handle window) {
  State* state = state_.get();
  int dpi =
      QGuiApplication::primaryScreen() ? static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInch()) : 96;
  // Both callbacks look the window up by handle on each call instead of keeping its address, so a
  // window that has gone yields null or no report. They do keep the raw state pointer, so the
  // state must outlive the surface.
  return make_window_image_surface(
      [state, window]() -> QImage* {
        Window* w = state->find(window);
        return w ? &w->surface : nullptr;
      },
      [state, window] {
        Window* w = state->find(window);
        if (w) state->surface_changed(*w, w->surface.rect());
      },
      dpi);
}

DC QtBackend::get_dc(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || w->surface.isNull()) return 0;
  DeviceContext c;
  c.window = window;
  c.surface = &w->surface;
  c.font = state_->screen_font(1);
  c.back = w->background;
  // Each call makes a separate record under a new number, so two contexts on one window don't
  // share selections.
  DC d = state_->next_dc++;
  state_->dcs[d] = c;
  return d;
}

// Reports the whole surface as changed, whatever was drawn through the context.
void QtBackend::release_dc(Handle window, DC dc) {
  state_->dcs.erase(dc);
  if (Window* w = state_->find(window)) state_->surface_changed(*w, w->surface.rect());
}

FontHandle QtBackend::create_font(const FontSpec& font_spec) {
  // Fonts, pens, brushes and bitmaps draw their handles from this one counter, so a pen's handle
  // isn't also handed out for a font.
  FontHandle f = state_->next_object++;
  state_->fonts[f] = make_font(font_spec);
  return f;
}

void QtBackend::delete_font(FontHandle font) { state_->fonts.erase(font); }

PenHandle QtBackend::create_pen(PenStyle style, int width, Colour colour) {
  PenHandle p = state_->next_object++;
  QPen pen(to_qcolor(colour));
  // Negative widths become 0, which Qt draws as a one-pixel line at any scale.
  pen.setWidth(std::max(width, 0));
  pen.setStyle(style == PS_DASH   ? Qt::DashLine
               : style == PS_DOT  ? Qt::DotLine
               : style == PS_NULL ? Qt::NoPen
                                  : Qt::SolidLine);
  state_->pens[p] = pen;
  return p;
}

void QtBackend::delete_pen(PenHandle pen) { state_->pens.erase(pen); }

BrushHandle QtBackend::create_brush(Colour colour) {
  BrushHandle b = state_->next_object++;
  state_->brushes[b] = QBrush(to_qcolor(colour));
  return b;
}

void QtBackend::delete_brush(BrushHandle brush) { state_->brushes.erase(brush); }

BitmapHandle QtBackend::load_bitmap(const std::string& path) {
  QPixmap pixmap(QString::fromStdString(cp1252_to_utf8(path)));
  if (pixmap.isNull()) return 0;
  BitmapHandle b = state_->next_object++;
  state_->bitmaps[b] = pixmap;
  return b;
}

BitmapHandle QtBackend::create_bitmap(int width, int height, const std::vector<Colour>& pixels) {
  // Widening to size_t before multiplying keeps a large product, such as 70000 by 70000, from
  // overflowing int. Surplus pixels are ignored.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return 0;
  QImage image(width, height, QImage::Format_RGB32);
  // Pixels are read row by row from the top: with a width of 3, pixel (1, 2) is element 2 * 3 + 1
  // = 7.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixelColor(x, y, to_qcolor(pixels[static_cast<std::size_t>(y) * width + x]));
  BitmapHandle b = state_->next_object++;
  state_->bitmaps[b] = QPixmap::fromImage(image);
  return b;
}

void QtBackend::delete_bitmap(BitmapHandle bitmap) { state_->bitmaps.erase(bitmap); }

void QtBackend::bitmap_size(BitmapHandle bitmap, int& width, int& height) {
  auto it = state_->bitmaps.find(bitmap);
  width = it == state_->bitmaps.end() ? 0 : it->second.width();
  height = it == state_->bitmaps.end() ? 0 : it->second.height();
}

// Unlike pens and brushes, the font itself is copied into the context, so deleting its handle
// later leaves the selection working. An unknown handle selects the screen font and is recorded as
// 0.
FontHandle QtBackend::select_font(DC dc, FontHandle font) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  FontHandle before = c->font_handle;
  auto f = state_->fonts.find(font);
  c->font = f != state_->fonts.end() ? f->second : state_->screen_font(1);
  c->font_handle = f != state_->fonts.end() ? font : 0;
  return before;
}

PenHandle QtBackend::select_pen(DC dc, PenHandle pen) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  PenHandle before = c->pen;
  // The handle is stored unchecked; draw() deals with one it can't find.
  c->pen = pen;
  return before;
}

BrushHandle QtBackend::select_brush(DC dc, BrushHandle brush) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  BrushHandle before = c->brush;
  c->brush = brush;
  return before;
}

TextMetrics QtBackend::text_metrics(DC dc) {
  DeviceContext* c = state_->dc(dc);
  return state_->metrics(c == nullptr ? state_->screen_font(1) : c->font);
}

int QtBackend::text_extent(DC dc, std::string_view text) {
  DeviceContext* c = state_->dc(dc);
  return QFontMetrics(c == nullptr ? state_->screen_font(1) : c->font).horizontalAdvance(to_qt(text));
}

// Measures the text piece by piece, moving x to the next stop at each tab. With one stop at 40, an
// average character width of 6 and pieces 14, 12 and 6 wide, x goes 14, 40, 52, then 96 by the
// default spacing of 48, and ends at 102.
int QtBackend::tabbed_text_extent(DC dc, std::string_view text, const std::vector<int>& stops) {
  DeviceContext* c = state_->dc(dc);
  QFontMetrics fm(c == nullptr ? state_->screen_font(1) : c->font);
  int x = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = text.find('\t', start);
    x += fm.horizontalAdvance(to_qt(text.substr(start, tab == std::string_view::npos ? text.npos : tab - start)));
    if (tab == std::string_view::npos) break;
    int next = -1;
    // Takes the first stop in list order that lies beyond x, so the stops must be ascending. Text
    // ending exactly on a stop moves on to the next one.
    for (int stop : stops)
      if (stop > x) {
        next = stop;
        break;
      }
    if (next < 0) {
      // The minimum of 1 keeps the division below from dividing by zero when a font reports no
      // average width.
      int step = 8 * std::max(1, fm.averageCharWidth());
      next = (x / step + 1) * step;
    }
    x = next;
    start = tab + 1;
  }
  return x;
}

Colour QtBackend::set_text_colour(DC dc, Colour colour) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  Colour before = c->text;
  c->text = colour;
  return before;
}

Colour QtBackend::set_background_colour(DC dc, Colour colour) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  Colour before = c->back;
  c->back = colour;
  return before;
}

BackgroundMode QtBackend::set_background_mode(DC dc, BackgroundMode mode) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return OPAQUE;
  BackgroundMode before = c->mode;
  c->mode = mode;
  return before;
}

void QtBackend::set_clip_rect(DC dc, const Rect& rect) {
  if (DeviceContext* c = state_->dc(dc)) {
    // Replaces any earlier clip, including the one begin_paint set, rather than intersecting with
    // it.
    c->clip = to_qrect(rect);
    c->has_clip = true;
  }
}

void QtBackend::text_out(DC dc, int x, int y, std::string_view text) {
  QString s = to_qt(text);
  state_->draw(dc, [&](QPainter& p, DeviceContext& c) {
    QFontMetrics fm(c.font);
    // (x, y) is the top left of the text cell, as TextOut places it.
    if (c.mode == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), to_qcolor(c.back));
    // Text takes the context's text colour, not the selected pen that draw() has just applied.
    p.setPen(to_qcolor(c.text));
    // drawText expects a baseline, hence the ascent: with y at 20 and an ascent of 12, the
    // baseline is at 32.
    p.drawText(QPoint(x, y + fm.ascent()), s);
  });
}

void QtBackend::move_to(DC dc, int x, int y) {
  if (DeviceContext* c = state_->dc(dc)) c->position = QPoint(x, y);
}

void QtBackend::line_to(DC dc, int x, int y) {
  state_->draw(dc, [&](QPainter& p, DeviceContext& c) {
    p.drawLine(c.position, QPoint(x, y));
    // The end becomes the next start, so successive calls join up. If draw() returns early, the
    // position stays where it was.
    c.position = QPoint(x, y);
  });
}

void QtBackend::rectangle(DC dc, const Rect& rect) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) {
    // Windows' Rectangle covers right - 1 and bottom - 1 with its outline.
    p.drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
  });
}

void QtBackend::fill_rect(DC dc, const Rect& rect, Colour colour) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.fillRect(to_qrect(rect), to_qcolor(colour)); });
}

void QtBackend::draw_focus_rect(DC dc, const Rect& rect) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) {
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    // Without this the context's brush would fill the rectangle and cover what has the focus.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
  });
}

void QtBackend::draw_bitmap(DC dc, BitmapHandle bitmap, int x, int y) {
  auto it = state_->bitmaps.find(bitmap);
  if (it == state_->bitmaps.end()) return;
  const QPixmap& pixmap = it->second;
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.drawPixmap(x, y, pixmap); });
}

void QtBackend::draw_system_icon(DC dc, SystemIcon icon, int x, int y) {
  QStyle::StandardPixmap which = icon == IDI_HAND          ? QStyle::SP_MessageBoxCritical
                                 : icon == IDI_QUESTION    ? QStyle::SP_MessageBoxQuestion
                                 : icon == IDI_EXCLAMATION ? QStyle::SP_MessageBoxWarning
                                 : icon == IDI_ASTERISK    ? QStyle::SP_MessageBoxInformation
                                                           : QStyle::SP_DesktopIcon;
  // Qt treats 32 by 32 as an upper limit, so the icon can come out smaller.
  QPixmap pixmap = QApplication::style()->standardIcon(which).pixmap(32, 32);
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.drawPixmap(x, y, pixmap); });
}

Colour QtBackend::system_colour(int index) {
  // The palette is read on each call, so a theme change shows up at the next query. Indexes not
  // listed below go to the base class.
  QPalette palette = QApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return from_qcolor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return from_qcolor(palette.color(QPalette::Text));
    case COLOR_APPWORKSPACE: return from_qcolor(palette.color(QPalette::Dark));
    case COLOR_HIGHLIGHT: return from_qcolor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return from_qcolor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return from_qcolor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return from_qcolor(palette.color(QPalette::Shadow));
    case COLOR_BTNTEXT: return from_qcolor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return from_qcolor(palette.color(QPalette::Light));
    case COLOR_INFOTEXT: return from_qcolor(palette.color(QPalette::ToolTipText));
    case COLOR_INFOBK: return from_qcolor(palette.color(QPalette::ToolTipBase));
    default: return Backend::system_colour(index);
  }
}

}  // namespace platform
