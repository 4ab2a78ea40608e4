#include "platform/qt/qt_surface.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_shared.h"

namespace platform {
namespace {

// The pixels of a cosmetic line from a to b, end pixel left out, as
// Windows' line drawing sets them (Bresenham).
template <class Plot>
void line_pixels(QPoint a, QPoint b, Plot&& plot) {
  int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
  int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  int err = dx + dy, x = a.x(), y = a.y(), n = 0;
  while (x != b.x() || y != b.y()) {
    plot(x, y, n++);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Dots of three pixels on, three off; dashes of eighteen on, six off.
bool pattern_on(PenStyle style, int n) {
  if (style == PS_DOT) return n % 6 < 3;
  if (style == PS_DASH) return n % 24 < 18;
  return true;
}

Qt::BrushStyle hatch_pattern(HatchStyle h) {
  switch (h) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
  }
  return Qt::HorPattern;
}

// The pixels of a rectangle whose right and bottom edges are left out.
QRect normal(const Rect& r) {
  return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
               QPoint(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1));
}

// How many measured texts a surface keeps, over all its fonts: a long
// projection's pages measure several thousand different figures, again on
// every page's replay, and the memory stays bounded (about 100 bytes a text).
struct TextBudget {
  static constexpr std::size_t limit = 16384;
  std::size_t texts = 0;
  std::uint64_t generation = 0;  // moved on when every font's texts are let go
};

// A font with its metrics, and the advances of the texts measured in it
// (pages measure the same labels and figures again and again).
struct MeasuredFont {
  MeasuredFont(const FontSpec& wanted, TextBudget& budget)
      : wanted_(wanted),
        font_(make_font(wanted)),
        metrics_(font_),
        height_(metrics_.height()),
        budget_(budget),
        generation_(budget.generation) {}
  int advance(std::string_view text) {
    // A long text is seldom measured twice.
    if (text.size() > 256) return metrics_.horizontalAdvance(to_qt(text));
    if (generation_ != budget_.generation) forget();
    key_.assign(text);
    auto found = advances_.find(key_);
    if (found != advances_.end()) return found->second;
    if (budget_.texts >= TextBudget::limit) {
      ++budget_.generation;
      budget_.texts = 0;
      forget();
    }
    const int advance = metrics_.horizontalAdvance(to_qt(text));
    advances_.emplace(key_, advance);
    ++budget_.texts;
    return advance;
  }
  void forget() {
    advances_.clear();
    generation_ = budget_.generation;
  }
  TextMetrics metrics() {
    if (!text_metrics_) text_metrics_ = metrics_of(font_);
    return *text_metrics_;
  }
  FontSpec wanted_;
  QFont font_;
  QFontMetrics metrics_;
  int height_;  // asked with every measured text; the toolkit looks it up each time
  std::optional<TextMetrics> text_metrics_;
  TextBudget& budget_;
  std::uint64_t generation_;
  std::unordered_map<std::string, int> advances_;
  std::string key_;
};

// The fonts a surface has drawn with, most recent first; a page uses a
// handful, so a short list is searched.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;  // the fonts refer to the budget
  FontCache& operator=(const FontCache&) = delete;
  MeasuredFont& get(const FontSpec& wanted) {
    if (!fonts_.empty() && fonts_.front()->wanted_ == wanted) return *fonts_.front();
    for (std::size_t i = 1; i < fonts_.size(); ++i)
      if (fonts_[i]->wanted_ == wanted) {
        std::rotate(fonts_.begin(), fonts_.begin() + static_cast<std::ptrdiff_t>(i),
                    fonts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return *fonts_.front();
      }
    if (fonts_.size() >= 32) fonts_.pop_back();
    fonts_.insert(fonts_.begin(), std::make_unique<MeasuredFont>(wanted, budget_));
    return *fonts_.front();
  }

 private:
  TextBudget budget_;  // before the fonts, which refer to it
  std::vector<std::unique_ptr<MeasuredFont>> fonts_;
};

class QtSurface : public DocumentSurface {
 public:
  // A surface on a window's pixels: `target` finds them (null once the
  // window is gone) and `changed` shows them.
  QtSurface(std::function<QImage*()> target, std::function<void()> changed, int dpi)
      : target_(std::move(target)), changed_(std::move(changed)), dpi_x_(dpi), dpi_y_(dpi) {}
  QtSurface(int width, int height, Colour background, int dpi)
      : image_(width, height, QImage::Format_RGB32), dpi_x_(dpi), dpi_y_(dpi) {
    image_.fill(to_qcolor(background));
    target_ = [this] { return &image_; };
  }
  QtSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    dpi_x_ = printer_->logicalDpiX();
    dpi_y_ = printer_->logicalDpiY();
  }
  ~QtSurface() override {
    if (!final_path_.empty())
      abort_document();  // never ended: no half-written file stays
    else
      end_document();
  }

  // A PDF written to `temporary` and put at `final_path` when it ends well.
  void write_through(std::string temporary, std::string final_path) {
    temporary_ = std::move(temporary);
    final_path_ = std::move(final_path);
  }

  QImage* image() { return printer_ ? nullptr : target_(); }

  bool start_page(bool landscape) override {
    if (!printer_) return true;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!painter_.isActive()) return painter_.begin(printer_.get());
    return printer_->newPage();
  }
  bool end_document() override {
    bool ended = !printer_ || !painter_.isActive() || painter_.end();
    if (final_path_.empty()) return ended;
    // A document without a page is no document.
    std::error_code ec;
    bool written = ended && std::filesystem::exists(temporary_, ec);
    if (written) std::filesystem::rename(temporary_, final_path_, ec);
    written = written && !ec;
    if (!written) std::filesystem::remove(temporary_, ec);
    final_path_.clear();
    return written;
  }
  void abort_document() override {
    if (!printer_) return;
    if (painter_.isActive()) {
      if (final_path_.empty()) printer_->abort();
      painter_.end();
    }
    std::error_code ec;
    if (!final_path_.empty()) std::filesystem::remove(temporary_, ec);
    final_path_.clear();
  }

  int device_caps(int index) override {
    // The resolution is asked at every line a page lays out: it answers
    // without the printer's page layout, which is slow to fetch.
    if (index == LOGPIXELSX) return dpi_x_;
    if (index == LOGPIXELSY) return dpi_y_;
    QSize size = printer_ ? printer_->pageLayout().paintRectPixels(printer_->resolution()).size()
                          : (image() ? image()->size() : QSize());
    QRect paper = printer_ ? printer_->pageLayout().fullRectPixels(printer_->resolution()) : QRect(QPoint(), size);
    QRect page = printer_ ? printer_->pageLayout().paintRectPixels(printer_->resolution()) : QRect(QPoint(), size);
    switch (index) {
      case HORZRES: return size.width();
      case VERTRES: return size.height();
      case PHYSICALWIDTH: return paper.width();
      case PHYSICALHEIGHT: return paper.height();
      case PHYSICALOFFSETX: return page.left() - paper.left();
      case PHYSICALOFFSETY: return page.top() - paper.top();
      default: return 0;
    }
  }

  TextMetrics text_metrics() override {
    TextMetrics m = device_font().metrics();
    double ys = std::abs(y_scale()), xs = std::abs(x_scale());
    auto y = [&](int v) { return static_cast<int>(std::lround(v / ys)); };
    auto x = [&](int v) { return static_cast<int>(std::lround(v / xs)); };
    m.height = y(m.height);
    m.ascent = y(m.ascent);
    m.descent = y(m.descent);
    m.internal_leading = y(m.internal_leading);
    m.external_leading = y(m.external_leading);
    m.average_char_width = x(m.average_char_width);
    m.max_char_width = x(m.max_char_width);
    return m;
  }

  Size text_extent(std::string_view text) override {
    MeasuredFont& font = device_font();
    return {static_cast<int>(std::lround(font.advance(text) / std::abs(x_scale()))),
            static_cast<int>(std::lround(font.height_ / std::abs(y_scale())))};
  }

  void line_to(int x, int y) override {
    QPoint a = dev(state_.position), b = dev({x, y});
    state_.position = {x, y};
    paint([&](QPainter& p) { device_line(p, a, b); });
  }

  void polyline(std::span<const Point> points) override {
    if (points.size() < 2) return;
    paint([&](QPainter& p) {
      for (std::size_t i = 1; i < points.size(); ++i) device_line(p, dev(points[i - 1]), dev(points[i]));
    });
  }

  void polygon(std::span<const Point> points) override {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const Point& pt : points) poly << dev(pt);
    paint([&](QPainter& p) {
      if (set_brush(p)) {
        p.setPen(Qt::NoPen);
        p.drawPolygon(poly, Qt::OddEvenFill);
      }
      for (int i = 0; i < poly.size(); ++i) device_line(p, poly[i], poly[(i + 1) % poly.size()]);
    });
  }

  void rectangle(const Rect& rect) override {
    QRect r = normal(to_device(rect));
    paint([&](QPainter& p) {
      bool outline = state_.pen.style != PS_NULL;
      // A null pen leaves the fill one pixel smaller each way.
      QRect inside = outline ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1);
      if (inside.isValid() && set_brush(p)) {
        p.setPen(Qt::NoPen);
        p.drawRect(inside);
      }
      if (!outline || r.width() < 1 || r.height() < 1) return;
      if (pen_width() > 1) {
        set_wide_pen(p);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
      }
      QPoint corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
      for (int i = 0; i < 4; ++i) device_line(p, corners[i], corners[(i + 1) % 4]);
      if (r.width() == 1 || r.height() == 1) device_line(p, r.bottomRight(), r.bottomRight() + QPoint(1, 0));
    });
  }

  void ellipse(const Rect& rect) override {
    QRect r = normal(to_device(rect));
    paint([&](QPainter& p) {
      p.setPen(Qt::NoPen);
      if (set_brush(p)) p.drawEllipse(r);
      if (state_.pen.style == PS_NULL) return;
      set_wide_pen(p);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(r.adjusted(0, 0, -1, -1));
    });
  }

  void set_pixel(int x, int y, Colour colour) override {
    QPoint d = dev({x, y});
    paint([&](QPainter& p) { p.fillRect(QRect(d, QSize(1, 1)), to_qcolor(colour)); });
  }

  void fill_rect(const Rect& rect, Colour colour) override {
    QRect r = normal(to_device(rect));
    paint([&](QPainter& p) { p.fillRect(r, to_qcolor(colour)); });
  }

  void text_out(int x, int y, std::string_view text) override {
    QPoint d = dev({x, y});
    MeasuredFont& font = device_font();
    QString chars = to_qt(text);
    paint([&](QPainter& p) {
      const QFontMetrics& fm = font.metrics_;
      if (state_.background_mode == OPAQUE)
        p.fillRect(QRect(d, QSize(fm.horizontalAdvance(chars), fm.height())), to_qcolor(state_.background_colour));
      p.setFont(font.font_);
      p.setPen(to_qcolor(state_.text_colour));
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.drawText(d.x(), d.y() + fm.ascent(), chars);
    });
  }

  void stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) override {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
      return;
    QImage picture(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = 0; x < bitmap.width; ++x) {
        Colour c = bitmap.at(x, y);
        picture.setPixel(x, y, qRgb(red_of(c), green_of(c), blue_of(c)));
      }
    QRect to = normal(to_device(dest));
    QRect from = normal(source);
    paint([&](QPainter& p) { p.drawImage(to, picture, from); });
  }

 private:
  QPoint dev(Point p) const {
    Point d = to_device(p);
    return {d.x, d.y};
  }
  int pen_width() const {
    if (state_.pen.width <= 1) return 1;
    return std::max(1, static_cast<int>(std::lround(state_.pen.width * std::abs(x_scale()))));
  }
  // The font of the current state at the device's scale, made once with its
  // metrics: making a font and its metrics costs far more than measuring.
  MeasuredFont& device_font() {
    FontSpec scaled = state_.font;
    scaled.height = std::max(1, static_cast<int>(std::lround(scaled.height * std::abs(y_scale()))));
    return fonts_.get(scaled);
  }
  void set_wide_pen(QPainter& p) const {
    QPen pen(to_qcolor(state_.pen.colour), pen_width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (state_.pen.style == PS_DOT) pen.setDashPattern({3.0 / pen_width(), 3.0 / pen_width()});
    if (state_.pen.style == PS_DASH) pen.setDashPattern({18.0 / pen_width(), 6.0 / pen_width()});
    p.setPen(pen);
  }
  // False for a null brush. Hatches stand on the background colour when the
  // background mode is opaque, as Windows draws them.
  bool set_brush(QPainter& p) const {
    const BrushSpec& b = state_.brush;
    if (b.style == BS_NULL) return false;
    if (b.style == BS_HATCHED) {
      p.setBrush(QBrush(to_qcolor(b.colour), hatch_pattern(b.hatch)));
      p.setBackgroundMode(state_.background_mode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
      p.setBackground(to_qcolor(state_.background_colour));
    } else {
      p.setBrush(to_qcolor(b.colour));
    }
    p.setBrushOrigin(0, 0);
    return true;
  }
  void device_line(QPainter& p, QPoint a, QPoint b) const {
    PenStyle style = state_.pen.style;
    if (style == PS_NULL || a == b) return;
    if (pen_width() > 1) {
      set_wide_pen(p);
      p.drawLine(a, b);
      return;
    }
    if (printer_) {
      // On paper and in a PDF a line is one line, not a point a pixel: one
      // device pixel wide, from a's pixel up to b's (left out), dotted and
      // dashed as on the screen.
      QPen pen(to_qcolor(state_.pen.colour), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      if (style == PS_DOT) pen.setDashPattern({3.0, 3.0});
      if (style == PS_DASH) pen.setDashPattern({18.0, 6.0});
      p.setPen(pen);
      const QPointF half(0.5, 0.5);
      if (a.y() == b.y())
        p.drawLine(QPointF(a.x(), a.y() + 0.5), QPointF(b.x(), b.y() + 0.5));
      else if (a.x() == b.x())
        p.drawLine(QPointF(a.x() + 0.5, a.y()), QPointF(b.x() + 0.5, b.y()));
      else
        p.drawLine(QPointF(a) + half, QPointF(b) + half);
      return;
    }
    QPolygon dots;
    line_pixels(a, b, [&](int x, int y, int n) {
      if (pattern_on(style, n)) dots << QPoint(x, y);
    });
    p.setPen(QPen(to_qcolor(state_.pen.colour), 1));
    p.drawPoints(dots);
  }

  template <class Step>
  void paint(Step&& step) {
    QPainter own;
    QPainter* p = &painter_;
    if (!printer_) {
      QImage* target = target_();
      if (target == nullptr || target->isNull()) return;
      own.begin(target);
      p = &own;
    } else if (!painter_.isActive() && !start_page(false)) {
      return;
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    if (state_.clipped) p->setClipRect(normal(state_.clip));
    step(*p);
    p->restore();
    if (own.isActive()) own.end();
    if (changed_) changed_();
  }

  FontCache fonts_;
  QImage image_;
  std::function<QImage*()> target_;
  std::function<void()> changed_;
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  std::string temporary_, final_path_;
  int dpi_x_ = 96, dpi_y_ = 96;
};

std::unique_ptr<QtSurface> document(std::unique_ptr<QPrinter> printer, const std::string& title, int paper_width,
                                    int paper_length) {
  printer->setDocName(to_qt(title));
  if (paper_width <= 0 || paper_length <= 0) paper_width = 12240, paper_length = 15840;
  // Twips are twentieths of a point.
  printer->setPageSize(
      QPageSize(QSizeF(paper_width / 20.0, paper_length / 20.0), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
  printer->setPageMargins(QMarginsF(0, 0, 0, 0));
  printer->setFullPage(true);
  return std::make_unique<QtSurface>(std::move(printer));
}

}  // namespace

std::unique_ptr<Surface> make_window_image_surface(std::function<QImage*()> target, std::function<void()> changed,
                                                   int dpi) {
  return std::make_unique<QtSurface>(std::move(target), std::move(changed), dpi);
}

std::unique_ptr<Surface> make_image_surface(int width, int height, Colour background, int dpi) {
  return std::make_unique<QtSurface>(std::max(1, width), std::max(1, height), background, dpi);
}

Pixmap image_pixels(Surface& surface) {
  Pixmap out;
  auto* s = dynamic_cast<QtSurface*>(&surface);
  QImage* image = s ? s->image() : nullptr;
  if (image == nullptr) return out;
  out.width = image->width();
  out.height = image->height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      QRgb c = image->pixel(x, y);
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = rgb(qRed(c), qGreen(c), qBlue(c));
    }
  return out;
}

bool save_image_png(Surface& surface, const std::string& path) {
  auto* s = dynamic_cast<QtSurface*>(&surface);
  QImage* image = s ? s->image() : nullptr;
  return image != nullptr && image->save(QString::fromStdString(path), "PNG");
}

std::unique_ptr<DocumentSurface> make_pdf_document(const std::string& path, const std::string& title, int dpi,
                                                   int paper_width, int paper_length) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  // Beside its place, so that the rename that puts it there stays in one folder.
  const std::string temporary = path + ".part";
  printer->setOutputFileName(QString::fromStdString(temporary));
  printer->setResolution(dpi);
  auto surface = document(std::move(printer), title, paper_width, paper_length);
  surface->write_through(temporary, path);
  return surface;
}

std::unique_ptr<DocumentSurface> make_printer_document(const std::string& printer_name, const std::string& title,
                                                       int paper_width, int paper_length) {
  QPrinterInfo info = printer_name.empty() ? QPrinterInfo::defaultPrinter()
                                           : QPrinterInfo::printerInfo(QString::fromStdString(printer_name));
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  return document(std::move(printer), title, paper_width, paper_length);
}

std::vector<std::uint8_t> image_png(Surface& surface) {
  auto* s = dynamic_cast<QtSurface*>(&surface);
  QImage* image = s ? s->image() : nullptr;
  std::vector<std::uint8_t> out;
  if (image == nullptr) return out;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image->save(&buffer, "PNG")) return out;
  out.assign(bytes.begin(), bytes.end());
  return out;
}

}  // namespace platform
