#pragma once
// What the window backend and the drawing surfaces share on the toolkit:
// texts and colours in the program's terms, and the fonts (the Windows faces
// the program names map to the metric-compatible Liberation fonts, and the
// metrics come back in Windows' terms).
#include <QColor>
#include <QFont>
#include <QString>
#include <string_view>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/platform.h"
#include "platform/surface.h"

class QImage;

namespace platform {

inline QString to_qt(std::string_view text) { return QString::fromStdString(cp1252_to_utf8(text)); }
inline QColor to_qcolor(Colour c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

// The Windows faces the program names map to the metric-compatible Liberation fonts.
inline QString map_face(const std::string& face, bool fixed_pitch) {
  if (face == "Arial") return QStringLiteral("Liberation Sans");
  if (face == "Times New Roman") return QStringLiteral("Liberation Serif");
  if (face == "Courier New") return QStringLiteral("Liberation Mono");
  return fixed_pitch ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans");
}

inline QFont make_font(const FontSpec& font_spec) {
  QFont f(map_face(font_spec.face, font_spec.fixed_pitch));
  f.setPixelSize(font_spec.height > 0 ? font_spec.height : 16);
  int weight = font_spec.weight <= 0 ? 400 : std::clamp(font_spec.weight, 100, 900);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(font_spec.italic);
  f.setUnderline(font_spec.underline);
  f.setStyleStrategy(QFont::NoSubpixelAntialias);
  return f;
}

inline TextMetrics metrics_of(const QFont& font) {
  QFontMetrics fm(font);
  TextMetrics m;
  m.height = fm.height();
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.internal_leading = std::max(0, fm.height() - font.pixelSize());
  m.external_leading = std::max(0, fm.leading());
  m.average_char_width = fm.averageCharWidth();
  m.max_char_width = fm.maxWidth();
  m.overhang = 0;
  m.fixed_pitch = QFontInfo(font).fixedPitch();
  return m;
}

// A drawing surface on a window's pixels: `target` finds them each time (null
// once the window is gone) and `changed` has them shown.
std::unique_ptr<Surface> make_window_image_surface(std::function<QImage*()> target, std::function<void()> changed,
                                                   int dpi);

}  // namespace platform
