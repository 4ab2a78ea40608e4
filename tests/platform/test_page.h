#pragma once
// A page that uses every drawing primitive of the surface, drawn the same way
// on the fake, on images and into metafiles.
#include "platform/surface.h"

inline platform::Pixmap test_bitmap() {
  platform::Pixmap b{4, 3, {}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b.pixels.push_back(platform::rgb(60 * x, 100 * y, 255 - 60 * x));
  return b;
}

inline void draw_test_page(platform::Surface& s) {
  using namespace platform;
  s.set_background_mode(TRANSPARENT);
  // Lines: solid, dotted, wide; a polyline.
  s.select_pen({PS_SOLID, 0, rgb(0, 0, 0)});
  s.move_to(10, 10);
  s.line_to(200, 10);
  s.line_to(200, 60);
  s.select_pen({PS_DOT, 0, rgb(200, 0, 0)});
  s.move_to(10, 20);
  s.line_to(190, 50);
  s.select_pen({PS_SOLID, 4, rgb(0, 0, 160)});
  s.move_to(10, 70);
  s.line_to(190, 70);
  s.select_pen({PS_SOLID, 0, rgb(0, 128, 0)});
  const Point zigzag[] = {{10, 90}, {40, 120}, {70, 90}, {100, 120}, {130, 90}};
  s.polyline(zigzag);
  // Areas: solid, hatched and null brushes; null pen.
  s.select_pen({PS_SOLID, 0, rgb(0, 0, 0)});
  s.select_brush({BS_SOLID, rgb(255, 220, 0)});
  s.rectangle({220, 10, 300, 60});
  s.select_brush({BS_HATCHED, rgb(0, 0, 200), HS_DIAGCROSS});
  s.set_background_mode(OPAQUE);
  s.set_background_colour(rgb(230, 255, 230));
  s.rectangle({310, 10, 390, 60});
  s.set_background_mode(TRANSPARENT);
  s.select_brush({BS_NULL});
  s.ellipse({220, 70, 300, 130});
  s.select_pen({PS_NULL, 0, 0});
  s.select_brush({BS_SOLID, rgb(255, 100, 100)});
  s.ellipse({310, 70, 390, 130});
  s.rectangle({400, 10, 440, 60});
  s.select_pen({PS_SOLID, 0, rgb(128, 0, 128)});
  const Point star[] = {{470, 10}, {490, 60}, {440, 25}, {500, 25}, {450, 60}};
  s.polygon(star);
  s.fill_rect({400, 70, 440, 90}, rgb(0, 200, 200));
  for (int i = 0; i < 20; ++i) s.set_pixel(400 + 2 * i, 100, rgb(255, 0, 0));
  // Text: top-left placement, transparent and opaque, font styles.
  s.select_font({"Arial", 16, 400});
  s.set_text_colour(rgb(0, 0, 0));
  s.text_out(10, 140, "Arial 16 transparent");
  s.select_font({"Times New Roman", 18, 700, true});
  s.set_background_mode(OPAQUE);
  s.set_background_colour(rgb(255, 255, 160));
  s.set_text_colour(rgb(160, 0, 0));
  s.text_out(10, 165, "Times bold italic on yellow");
  s.set_background_mode(TRANSPARENT);
  s.select_font({"Courier New", 14, 400, false, true});
  s.set_text_colour(rgb(0, 0, 160));
  s.text_out(10, 195, "Courier underlined");
  // Save, mapping at half size, clip, restore.
  s.save();
  s.set_map_mode(MM_ANISOTROPIC);
  s.set_window_ext(page_extent, page_extent);
  s.set_viewport_ext(page_extent / 2, page_extent / 2);
  s.set_viewport_org(260, 140);
  s.intersect_clip_rect({0, 0, 300, 100});
  s.select_pen({PS_SOLID, 0, rgb(0, 0, 0)});
  s.select_brush({BS_SOLID, rgb(120, 200, 255)});
  s.rectangle({0, 0, 200, 120});
  s.select_font({"Arial", 20, 400});
  s.text_out(10, 10, "half size, clipped");
  s.restore();
  s.stretch_bitmap(test_bitmap(), {0, 0, 4, 3}, {420, 140, 500, 200});
}
