#include "app/pictures.h"

#include <cstring>
#include <vector>

using namespace platform;

namespace {
// Glyphs of 16 x 16 pixels. '.' lets the button face show through.
struct glyph {
  const char* rows[16];
};

enum glyph_id {
  G_NEW,
  G_TEMPLATES,
  G_OPEN,
  G_SAVE,
  G_PRINT,
  G_PREVIEW,
  G_GIFT,
  G_DONOR,
  G_WORD,
  G_WORDPERFECT,
  G_EXCEL,
  G_POWERPOINT,
  G_ONE,
  G_TWO,
  G_THREE,
  G_FOUR,
  G_HELP,
  G_BOOK,
  G_GLOBE,
  G_DEMO,
  G_COPY,
  G_FONT,
  G_STYLE,
  G_PREVIOUS,
  G_NEXT,
  G_CHECK,
  G_ARROW,
  G_COUNT
};

const glyph glyphs[G_COUNT] = {
    {{"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...", "..kwwwwwwwwwk...",
      "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
      "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kkkkkkkkkkk...",
      "................"}},
    {{"......kkkkkkkk..", "......kwwwwwwk..", "....kkkkkkkkwk..", "....kwwwwwwkwk..", "..kkkkkkkkwkwk..",
      "..kwwwwwwkwkwk..", "..kwbbbbwkwkwk..", "..kwwwwwwkwkwk..", "..kwbbbbwkwkkk..", "..kwwwwwwkwk....",
      "..kwbbbbwkkk....", "..kwwwwwwk......", "..kwbbbbwk......", "..kwwwwwwk......", "..kkkkkkkk......",
      "................"}},
    {{"................", "................", "..kkkk..........", ".kyyyyk.........", ".kyyyyykkkkkkk..",
      ".kyyyyyyyyyyyk..", ".kyykkkkkkkkkkk.", ".kyykoooooooooook", ".kykoooooooooook.", ".kykooooooooook..",
      ".kkoooooooooook..", ".kkooooooooook...", ".kkkkkkkkkkkk....", "................", "................",
      "................"}},
    {{".kkkkkkkkkkkkkk.", ".kbbkwwwwwwkbbk.", ".kbbkwwwwwwkbbk.", ".kbbkwwwwwwkbbk.", ".kbbkwwwwwwkbbk.",
      ".kbbkkkkkkkkbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.", ".kbbkkkkkkkkbbk.", ".kbbkllllllkbbk.",
      ".kbbkllkkllkbbk.", ".kbbkllkkllkbbk.", ".kbbkllkkllkbbk.", ".kbbkllllllkbbk.", ".kkkkkkkkkkkkkk.",
      "................"}},
    {{"................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....", "....kwwwwwwk....",
      "..kkkkkkkkkkkk..", ".klllllllllllllk", ".klllllllllllggk", ".kllllllllllllk.", ".kddddddddddddk.",
      ".kkkkkkkkkkkkkk.", "...kwwwwwwwwk...", "...kwkkkkkkwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...",
      "................"}},
    {{".kkkkkkkkk......", ".kwwwwwwwkk.....", ".kwkkkkwwkwk....", ".kwwwwwwwkkkk...", ".kwkkkkkwwwwk...",
      ".kwwwwkkkkwwk...", ".kwkkkkwwkkwk...", ".kwwwkwccwwkk...", ".kwkkkwcccwkk...", ".kwwwkwwccwkk...",
      ".kwkkwkwwwkwk...", ".kwwwwkkkkkkk...", ".kkkkkkkkkkkkk..", "...........kkk..", "............kkk.",
      ".............kk."}},
    {{"................", "....kk....kk....", "...krrk..krrk...", "....krrkkrrk....", ".....krrrrk.....",
      ".kkkkkkrrkkkkkk.", ".kyyyyykrryyyyk.", ".kyyyyykrryyyyk.", ".kkkkkkkrrkkkkk.", "..kyyyykrryyyk..",
      "..kyyyykrryyyk..", "..kyyyykrryyyk..", "..kyyyykrryyyk..", "..kyyyykrryyyk..", "..kkkkkkkkkkkk..",
      "................"}},
    {{"................", "....kkk.........", "...koook........", "...koook..kkk...", "...koook.koook..",
      "....kkk..koook..", "..kbbbbk.koook..", ".kbbbbbbk.kkk...", ".kbbbbbbkrrrrk..", ".kbbbbbbrrrrrrk.",
      ".kbbbbbbrrrrrrk.", ".kkkkkkkrrrrrrk.", "........rrrrrrk.", "........kkkkkkk.", "................",
      "................"}},
    {{"..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwwwwwwwkkkk..", "..kwwwwwwwwwwk..",
      "bbbbbbbbbwwwwk..", "bwbwbwbwbwwwwk..", "bwbwbwbwbwwwwk..", "bwbwbwbwbwwwwk..", "bwwbbwwbbwwwwk..",
      "bbbbbbbbbwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..",
      "................"}},
    {{"..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwwwwwwwkkkk..", "..kwwwwwwwwwwk..",
      "cccccccccccwwk..", "cwcwcwcwwwcwwk..", "cwcwcwcwccwwwk..", "cwcwcwcwwwcwwk..", "cwwcwcwwccwwwk..",
      "ccccccccccwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..",
      "................"}},
    {{"..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwkkkkkwkkkk..", "..kwkwkwkwkwwk..",
      "ggggggggkkkkkk..", "gwggggwgkwkwwk..", "ggwggwggkkkkkk..", "gggwwgggkwkwwk..", "ggwggwggkkkkkk..",
      "gwggggwgkwkwwk..", "ggggggggkkkkkk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..",
      "................"}},
    {{"................", "kkkkkkkkkkkkkkkk", "kwwwwwwwwwwwwwwk", "kwrrrrwwwwwwwwwk", "kwrwwrwwwdddddwk",
      "kwrrrrwwwwwwwwwk", "kwrwwwwwwdddddwk", "kwrwwwwwwwwwwwwk", "kwwwwwwwwdddddwk", "kwwwwwwwwwwwwwwk",
      "kkkkkkkkkkkkkkkk", ".......kk.......", ".......kk.......", ".....kkkkkk.....", "................",
      "................"}},
    {{"................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbwwwbbbbbk.",
      ".kbbbwwwwbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.",
      ".kbbbbbwwbbbbbk.", ".kbbbwwwwwwbbbk.", ".kbbbbbbbbbbbbk.", ".kkkkkkkkkkkkkk.", "................",
      "................"}},
    {{"................", ".kkkkkkkkkkkkkk.", ".kggggggggggggk.", ".kggggwwwwggggk.", ".kgggwwggwwgggk.",
      ".kggggggggwwggk.", ".kgggggggwwgggk.", ".kggggggwwggggk.", ".kgggggwwgggggk.", ".kggggwwggggggk.",
      ".kgggwwgggggggk.", ".kgggwwwwwwgggk.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.", "................",
      "................"}},
    {{"................", ".kkkkkkkkkkkkkk.", ".kooooooooooook.", ".koooowwwwwoook.", ".koooooooowwook.",
      ".koooooooowwook.", ".kooooowwwwoook.", ".koooooooowwook.", ".koooooooowwook.", ".kooowwoowwoook.",
      ".koooowwwwooook.", ".kooooooooooook.", ".kooooooooooook.", ".kkkkkkkkkkkkkk.", "................",
      "................"}},
    {{"................", ".kkkkkkkkkkkkkk.", ".krrrrrrrrrrrrk.", ".krrrrrrwwrrrrk.", ".krrrrrwwwrrrrk.",
      ".krrrrwwwwrrrrk.", ".krrrwwrwwrrrrk.", ".krrwwrrwwrrrrk.", ".krwwwwwwwwwrrk.", ".krrrrrrwwrrrrk.",
      ".krrrrrrwwrrrrk.", ".krrrrrrwwrrrrk.", ".krrrrrrrrrrrrk.", ".kkkkkkkkkkkkkk.", "................",
      "................"}},
    {{"................", ".....kkkkkk.....", "....kbbbbbbk....", "...kbbkkkkbbk...", "...kbbk..kbbk...",
      "........kbbk....", ".......kbbk.....", "......kbbk......", "......kbbk......", "......kbbk......",
      "................", "......kbbk......", "......kbbk......", "................", "................",
      "................"}},
    {{"................", ".kkkkkkkkkkkkk..", ".kbbbbbbbbbbbbk.", ".kbbwwwwwwwwbbk.", ".kbbbbbbbbbbbbk.",
      ".kbbwwwwwwbbbbk.", ".kbbbbbbbbbbbbk.", ".kbbwwwwwwwwbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
      ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "................",
      "................"}},
    {{"................", ".....kkkkkk.....", "...kkcgggccckk..", "..kcggggcccccck.", "..kcgggggccccck.",
      ".kcccgggggcccgck", ".kccccgggccccggk", ".kcccccggcccgggk", ".kcccccgcccggggk", ".kccccccccgggggk",
      "..kcccccccggggk.", "..kccccccccggck.", "...kkccccccckk..", ".....kkkkkk.....", "................",
      "................"}},
    {{"................", "....kk..........", "....kgk.........", "....kggk........", "....kgggk.......",
      "....kggggk......", "....kgggggk.....", "....kggggggk....", "....kgggggggk...", "....kggggggk....",
      "....kgggggk.....", "....kggggk......", "....kgggk.......", "....kggk........", "....kgk.........",
      "....kk.........."}},
    {{"kkkkkkkkk.......", "kwwwwwwwk.......", "kwkkkkkwk.......", "kwwwwwwwk.......", "kwkkkkkkkkkkk...",
      "kwwwwkwwwwwwk...", "kwkkkkwkkkkwk...", "kwwwwkwwwwwwk...", "kkkkkkwkkkkwk...", ".....kwwwwwwk...",
      ".....kwkkkkwk...", ".....kwwwwwwk...", ".....kwkkkwwk...", ".....kwwwwwwk...", ".....kkkkkkkk...",
      "................"}},
    {{"................", "......kkkk......", "......kkkk......", ".....kkkkkk.....", ".....kk..kk.....",
      "....kkk..kkk....", "....kk....kk....", "...kkk....kkk...", "...kkkkkkkkkk...", "..kkkkkkkkkkkk..",
      "..kkk......kkk..", ".kkk........kkk.", ".kkk........kkk.", "kkkkk......kkkkk", "................",
      "................"}},
    {{"................", ".....rrrr.......", "...rrrrrrrr.....", "..rrrrrrrrrr....", "..rrrrrrrrrr....",
      ".rrrrrrrrrrrr...", ".rrrrrrrrrrrr...", ".rrrrrrbbbbbbbbb", "..rrrrrbbbbbbbbb", "..rrrrrbbbbbbbbb",
      "...rrrrbbbbbbbbb", ".....rrbbbbbbbbb", ".......bbbbbbbbb", ".......bbbbbbbbb", ".......bbbbbbbbb",
      "................"}},
    {{"................", "................", ".........kk.....", "........kbk.....", ".......kbbk.....",
      "......kbbbkkkkk.", ".....kbbbbbbbbk.", "....kbbbbbbbbbk.", "....kbbbbbbbbbk.", ".....kbbbbbbbbk.",
      "......kbbbkkkkk.", ".......kbbk.....", "........kbk.....", ".........kk.....", "................",
      "................"}},
    {{"................", "................", ".....kk.........", ".....kbk........", ".....kbbk.......",
      ".kkkkkbbbk......", ".kbbbbbbbbk.....", ".kbbbbbbbbbk....", ".kbbbbbbbbbk....", ".kbbbbbbbbk.....",
      ".kkkkkbbbk......", ".....kbbk.......", ".....kbk........", ".....kk.........", "................",
      "................"}},
    {{"................", "................", "............kk..", "...........kkk..", "..........kkk...",
      ".........kkk....", "..kk....kkk.....", "..kkk..kkk......", "...kkkkkk.......", "....kkkk........",
      ".....kk.........", "................", "................", "................", "................",
      "................"}},
    {{"................", "................", "................", "......k.........", "......kk........",
      "......kkk.......", "......kkkk......", "......kkkkk.....", "......kkkk......", "......kkk.......",
      "......kk........", "......k.........", "................", "................", "................",
      "................"}},
};

Colour colour_of(char c) {
  switch (c) {
    case 'k': return rgb(0, 0, 0);
    case 'w': return rgb(255, 255, 255);
    case 'd': return rgb(128, 128, 128);
    case 'l': return rgb(192, 192, 192);
    case 'b': return rgb(0, 0, 160);
    case 'r': return rgb(200, 0, 0);
    case 'g': return rgb(0, 128, 0);
    case 'y': return rgb(255, 224, 64);
    case 'o': return rgb(176, 112, 32);
    case 'c': return rgb(0, 160, 208);
    default: return rgb(192, 192, 192);
  }
}

enum look { NORMAL, PRESSED, GREYED, MARK, MARK_SELECTED, LOGO };

struct picture_row {
  int id;
  glyph_id glyph;
  look kind;
};

// Every toolbar picture comes in three looks, normal, pressed and greyed, under
// the numbers the button tables and the opening window name.
// clang-format off
const picture_row pictures[] = {
    {218, G_NEW, NORMAL},        {219, G_NEW, PRESSED},        {220, G_NEW, GREYED},
    {221, G_TEMPLATES, NORMAL},  {222, G_TEMPLATES, PRESSED},  {223, G_TEMPLATES, GREYED},
    {135, G_OPEN, NORMAL},       {155, G_OPEN, PRESSED},       {199, G_OPEN, GREYED},
    {130, G_SAVE, NORMAL},       {158, G_SAVE, PRESSED},       {202, G_SAVE, GREYED},
    {137, G_PRINT, NORMAL},      {150, G_PRINT, PRESSED},      {194, G_PRINT, GREYED},
    {139, G_PREVIEW, NORMAL},    {149, G_PREVIEW, PRESSED},    {195, G_PREVIEW, GREYED},
    {134, G_GIFT, NORMAL},       {157, G_GIFT, PRESSED},       {201, G_GIFT, GREYED},
    {232, G_DONOR, NORMAL},      {233, G_DONOR, PRESSED},      {234, G_DONOR, GREYED},
    {141, G_WORD, NORMAL},       {160, G_WORD, PRESSED},       {205, G_WORD, GREYED},
    {206, G_WORDPERFECT, NORMAL}, {207, G_WORDPERFECT, PRESSED}, {208, G_WORDPERFECT, GREYED},
    {143, G_EXCEL, NORMAL},      {159, G_EXCEL, PRESSED},      {203, G_EXCEL, GREYED},
    {215, G_POWERPOINT, NORMAL}, {216, G_POWERPOINT, PRESSED}, {217, G_POWERPOINT, GREYED},
    {144, G_ONE, NORMAL},        {151, G_ONE, PRESSED},        {188, G_ONE, GREYED},
    {145, G_TWO, NORMAL},        {152, G_TWO, PRESSED},        {196, G_TWO, GREYED},
    {146, G_THREE, NORMAL},      {153, G_THREE, PRESSED},      {197, G_THREE, GREYED},
    {147, G_FOUR, NORMAL},       {154, G_FOUR, PRESSED},       {198, G_FOUR, GREYED},
    {126, G_HELP, NORMAL},       {148, G_HELP, PRESSED},       {193, G_HELP, GREYED},
    {209, G_BOOK, NORMAL},       {210, G_BOOK, PRESSED},       {211, G_BOOK, GREYED},
    {212, G_GLOBE, NORMAL},      {213, G_GLOBE, PRESSED},      {214, G_GLOBE, GREYED},
    {227, G_DEMO, NORMAL},       {228, G_DEMO, PRESSED},       {229, G_DEMO, GREYED},
    {171, G_COPY, NORMAL},       {173, G_COPY, PRESSED},       {191, G_COPY, GREYED},
    {176, G_FONT, NORMAL},       {177, G_FONT, PRESSED},       {192, G_FONT, GREYED},
    {178, G_STYLE, NORMAL},      {179, G_STYLE, PRESSED},      {189, G_STYLE, GREYED},
    {166, G_PREVIOUS, NORMAL},   {165, G_PREVIOUS, PRESSED},   {168, G_PREVIOUS, GREYED},
    {164, G_NEXT, NORMAL},       {161, G_NEXT, PRESSED},       {167, G_NEXT, GREYED},
    {113, G_CHECK, MARK},        {226, G_ARROW, MARK},         {230, G_ARROW, MARK_SELECTED},
    {242, G_GIFT, LOGO},
};
// clang-format on

const picture_row* find_picture(int id) {
  for (const auto& p : pictures)
    if (p.id == id) return &p;
  return nullptr;
}

struct canvas {
  int width, height;
  std::vector<Colour> pixels;
  void set(int x, int y, Colour c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = c;
  }
};

// The glyph at (x, y), scaled; greyed glyphs are an etched shape.
void put_glyph(canvas& c, const glyph& g, int x, int y, int scale, bool greyed) {
  for (int row = 0; row < 16; ++row) {
    const char* line = g.rows[row];
    std::size_t length = std::strlen(line);
    for (int col = 0; col < 16 && col < static_cast<int>(length); ++col) {
      char p = line[col];
      if (p == '.') continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          int px = x + col * scale + dx, py = y + row * scale + dy;
          if (greyed) {
            c.set(px + 1, py + 1, rgb(255, 255, 255));
          } else {
            c.set(px, py, colour_of(p));
          }
        }
    }
  }
  if (!greyed) return;
  for (int row = 0; row < 16; ++row) {
    const char* line = g.rows[row];
    std::size_t length = std::strlen(line);
    for (int col = 0; col < 16 && col < static_cast<int>(length); ++col)
      if (line[col] != '.' && line[col] != 'w' && line[col] != 'y' && line[col] != 'l')
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) c.set(x + col * scale + dx, y + row * scale + dy, rgb(128, 128, 128));
  }
}
}  // namespace

bool picture_exists(int id) { return find_picture(id) != nullptr; }

BitmapHandle load_picture(int id) {
  const picture_row* p = find_picture(id);
  if (p == nullptr) return 0;
  const glyph& g = glyphs[p->glyph];
  const Colour face = rgb(192, 192, 192);
  const Colour white = rgb(255, 255, 255), shadow = rgb(128, 128, 128), black = rgb(0, 0, 0);
  if (p->kind == MARK || p->kind == MARK_SELECTED) {
    canvas c{16, 16, std::vector<Colour>(256, p->kind == MARK_SELECTED ? rgb(0, 0, 128) : white)};
    put_glyph(c, g, 0, 0, 1, false);
    if (p->kind == MARK_SELECTED)
      for (auto& pixel : c.pixels)
        if (pixel == black) pixel = white;
    return current().create_bitmap(c.width, c.height, c.pixels);
  }
  if (p->kind == LOGO) {
    canvas c{64, 64, std::vector<Colour>(64 * 64, white)};
    put_glyph(c, g, 0, 0, 4, false);
    return current().create_bitmap(c.width, c.height, c.pixels);
  }
  // A 24 x 22 button: raised when normal or greyed, sunken when pressed.
  canvas c{24, 22, std::vector<Colour>(24 * 22, face)};
  bool pressed = p->kind == PRESSED;
  for (int x = 0; x < 24; ++x) {
    c.set(x, 0, pressed ? black : white);
    c.set(x, 21, pressed ? white : black);
    c.set(x, 20, pressed ? face : shadow);
    if (pressed) c.set(x, 1, shadow);
  }
  for (int y = 0; y < 22; ++y) {
    c.set(0, y, pressed ? black : white);
    c.set(23, y, pressed ? white : black);
    if (!pressed && y > 0 && y < 21) c.set(22, y, shadow);
    if (pressed && y > 0) c.set(1, y, shadow);
  }
  int shift = pressed ? 1 : 0;
  put_glyph(c, g, 4 + shift, 3 + shift, 1, p->kind == GREYED);
  return current().create_bitmap(c.width, c.height, c.pixels);
}
