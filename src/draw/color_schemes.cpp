#include "draw/color_schemes.h"

#include "config/config.h"

namespace {

// Words 0 to 20 at the start: the "color" record as the light scheme's
// built-in fill switches leave it; the "b/w" record black on white, hatched.
constexpr diagram_style_t start_color = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 0, 14, 52, 16, 56, 18, 46}};
constexpr diagram_style_t start_bw = {
    {43, 43, 43, 43, 43, 43, 43, 58, 58, 58, 43, 43, 43, 58, 1, 43, 58, 43, 58, 43, 58}};

std::int16_t scheme_in_force = SCHEME_LIGHT;

color_set_id set_of(std::int16_t scheme) {
  return scheme == SCHEME_MONO ? COLORS_BW : scheme == SCHEME_DARK ? COLORS_DARK : COLORS_LIGHT;
}

}  // namespace

diagram_style_t style_color = start_color;
diagram_style_t style_bw = start_bw;

std::int16_t current_color_scheme() { return scheme_in_force; }

const std::uint8_t* palette_color(int slot) { return configuration.color_sets[set_of(scheme_in_force)].rgb[slot]; }

const std::int16_t* current_fill_switches() { return configuration.color_sets[set_of(scheme_in_force)].rgb_index; }

diagram_style_t& current_style() { return scheme_in_force == SCHEME_MONO ? style_bw : style_color; }

bool on_coloured_background() {
  constexpr std::int16_t white = 58;  // the fixed colours follow the 43 palette slots
  const std::int16_t word = current_style().word[STYLE_BACKGROUND];
  if (word < 0 || word == white) return false;
  if (word >= 43) return true;
  const std::uint8_t* rgb = palette_color(word);
  return rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255;
}

DrawHooks& draw_hooks() {
  static DrawHooks hooks;
  return hooks;
}

void refresh_style_colors(const std::int16_t* table) {
  for (int i = 0; i <= 13; ++i) style_color.word[i] = table[i];
  style_color.word[STYLE_FILL_1] = table[14];
  style_color.word[STYLE_FILL_2] = table[16];
  style_color.word[STYLE_FILL_3] = table[18];
}

std::int16_t install_color_scheme(std::int16_t n) {
  if (n != SCHEME_MONO && n != SCHEME_LIGHT && n != SCHEME_DARK) return n;
  scheme_in_force = n;
  if (n != SCHEME_MONO) refresh_style_colors(current_fill_switches());
  return n;
}

std::int16_t select_color_scheme(std::int16_t n) { return install_color_scheme(n); }

std::int16_t output_color_scheme() {
  auto& hooks = draw_hooks();
  if (hooks.printing && hooks.printing()) return windows_config->printer_colors;
  if (hooks.powerpoint_preview && hooks.powerpoint_preview()) return config_50->ppt_palette;
  return windows_config->screen_colors;
}

std::int16_t select_output_color_scheme() { return install_color_scheme(output_color_scheme()); }

void reset_color_schemes() {
  style_color = start_color;
  style_bw = start_bw;
  scheme_in_force = SCHEME_LIGHT;
}
