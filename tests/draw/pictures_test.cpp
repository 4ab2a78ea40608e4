// Diagram pictures: the folders and the lookup of picture files, the choice
// of reader, fitting a picture's shape into a box, bitmap warnings, and the
// shipped picture set (our reader, wmf2svg, the generator's own check, and a
// contact sheet at build/screens/picture_set.png).
#include "draw/diagram/pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/icons.h"
#include "draw/drawing.h"
#include "output/output_state.h"
#include "platform/bmp.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "shell/output_device.h"
#include "support/fake_backend.h"
#include "support/gui_application.h"
#include "support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

const char* const part_names[] = {"ArwTLR",   "ArwTLR2", "ArwBRL",  "ArwBRL2", "ArwBRL3",  "ArwLR",   "ArwRL",
                                  "One",      "Two",     "Three",   "ArwLB",   "ArwLRD",   "ArwRB",   "ArwRTB",
                                  "ArwTCRBL", "ArwTL",   "ArwTR",   "Bullet",  "ArwTBR",   "ArwTBL",  "ArwTB",
                                  "ArwTB2",   "ArwLTB",  "ArwRTB2", "ArwTLRH", "ArwTLRH2", "ArwBRLH", "ArwBRLH2",
                                  "ArwBRLH3", "ArwLRH",  "ArwLTBR"};
const char* const icon_names[] = {"Man", "Woman", "ManWoman", "ManMan", "WmnWmn", "Family", "Charity"};
const char* const styles[] = {"Mono", "ClrLight", "ClrDark"};
const std::int16_t schemes[] = {SCHEME_MONO, SCHEME_LIGHT, SCHEME_DARK};

fs::path scratch() { return process_scratch_dir("vlm_pictures_test_"); }

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    draw_hooks() = {};
    windows_config->screen_colors = SCHEME_LIGHT;
    root = scratch();
    picture_folder = root.string();
    // The user's picture folder is no folder of this machine's user.
    user_icon_folder_override = (root / "user").string();
  }
  void TearDown() override {
    picture_folder.clear();
    user_icon_folder_override.clear();
    fs::remove_all(root);
    drawing = drawing_state_t{};
    counting_pass = 0;
  }
  std::string under(const std::string& relative) const { return (root / relative).string(); }
  fs::path root;
};

TEST_F(Pictures, IconLookupStyleFolderFirstLetterCaseIgnoredNeverOutside) {
  touch(root / "Icons/ClrLight/man.WMF");
  touch(root / "Icons/Man.wmf");
  touch(root / "Icons/seal.wmf");
  touch(root / "Icons/Logos/Seal.wmf");
  touch(root / "secret.wmf");
  fs::create_directories(root / "Icons/Folder.wmf");
  struct row {
    const char* name;
    std::string path;
  };
  // clang-format off
  const row rows[] = {
      {"Man.wmf", under("Icons/ClrLight/man.WMF")},  // the style folder first, letter case ignored
      {"SEAL.WMF", under("Icons/seal.wmf")},         // then Icons/ itself
      {"logos\\SEAL.wmf", under("Icons/Logos/Seal.wmf")},
      {"Missing.wmf", under("Icons/Missing.wmf")},   // neither: the Icons/ path, which yields no picture
      {"Folder.wmf", under("Icons/Folder.wmf")},     // a folder is not a picture file
      {"/home/user/My Logo.bmp", "/home/user/My Logo.bmp"},  // the user's own file, as given
      {"C:\\Logos\\Seal.wmf", under("Icons/C:/Logos/Seal.wmf")},  // a drive letter is only text
      {"../secret.wmf", under("Icons/")},            // never climbs out of the folder
      {"Logos\\..\\..\\secret.wmf", under("Icons/")},
      {"   ", under("Icons/")},
      {"", under("Icons/")},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(icon_file_path(r.name), r.path) << r.name;
  // Another scheme looks in its own style folder.
  windows_config->screen_colors = SCHEME_MONO;
  EXPECT_EQ(icon_file_path("Man.wmf"), under("Icons/Man.wmf"));
}

TEST_F(Pictures, PartsComeFromTheStyleFolderOnly) {
  touch(root / "Parts/Mono/bullet.wmf");
  touch(root / "Parts/ClrDark/One.wmf");
  touch(root / "Parts/One.wmf");
  windows_config->screen_colors = SCHEME_MONO;
  EXPECT_EQ(part_file_path("Bullet.wmf"), under("Parts/Mono/bullet.wmf"));
  EXPECT_EQ(part_file_path("One.wmf"), under("Parts/Mono/One.wmf"));  // no fall-back
  // Printing takes the printer's scheme, the PowerPoint preview its palette.
  windows_config->printer_colors = SCHEME_DARK;
  draw_hooks().printing = [] { return true; };
  EXPECT_EQ(part_file_path("One.wmf"), under("Parts/ClrDark/One.wmf"));
  draw_hooks().printing = {};
  draw_hooks().powerpoint_preview = [] { return true; };
  config_50->ppt_palette = 7;  // out of range: monochrome
  EXPECT_STREQ(picture_style_folder(), "Mono");
}

TEST(PictureFormat, ChosenByTheNameInAnyLetterCase) {
  const std::pair<const char*, picture_format> rows[] = {
      {"SEAL.WMF", PICTURE_METAFILE}, {"logo.Bmp", PICTURE_BITMAP}, {"a.wmf.bmp", PICTURE_METAFILE},
      {".wmf", PICTURE_NONE},         {"logo.png", PICTURE_NONE},   {"", PICTURE_NONE},
  };
  for (const auto& [name, format] : rows) EXPECT_EQ(picture_format_of(name), format) << name;
}

TEST(FitAspect, EachPlacementCode) {
  FakeSurface measure;
  drawing = drawing_state_t{};
  drawing.measure = &measure;
  struct row {
    int code;
    Rect box;
    Rect fitted;
  };
  // A picture twice as wide as high.
  // clang-format off
  const row rows[] = {
      {1, {0, 0, 100, 100}, {0, 50, 100, 100}},   {2, {0, 0, 100, 40}, {0, 0, 80, 40}},
      {3, {0, 0, 100, 40}, {20, 0, 100, 40}},     {4, {0, 0, 100, 100}, {0, 0, 100, 50}},
      {5, {0, 0, 100, 100}, {0, 25, 100, 75}},    {6, {0, 0, 100, 40}, {10, 0, 90, 40}},
      {7, {0, 0, 300, 50}, {100, 0, 200, 50}},    // wide and short: full height, centred across
      {7, {0, 0, 60, 300}, {0, 135, 60, 165}},    // tall and narrow: full width, centred up and down
      {0x25, {0, 0, 100, 100}, {0, 25, 100, 75}}, // only the low four bits place
      {0, {0, 0, 100, 100}, {0, 0, 100, 100}},    {9, {0, 0, 100, 100}, {0, 0, 100, 100}},
  };
  // clang-format on
  for (const auto& r : rows) {
    Rect b = r.box;
    fit_aspect_in_box(r.code, 200, 100, b.left, b.top, b.right, b.bottom);
    EXPECT_EQ(b, r.fitted) << "code " << r.code;
  }
  // A device of twice the resolution across keeps the picture's shape on paper.
  measure.logpixels_x = 192;
  Rect b{0, 0, 100, 100};
  fit_aspect_in_box(4, 200, 100, b.left, b.top, b.right, b.bottom);
  EXPECT_EQ(b, (Rect{0, 0, 100, 25}));
  // A picture without size leaves the box.
  fit_aspect_in_box(5, 0, 100, b.left, b.top, b.right, b.bottom);
  EXPECT_EQ(b, (Rect{0, 0, 100, 25}));
  drawing = drawing_state_t{};
}

// Bitmap failures are told while pages are counted outside a print job, with
// the step that failed; at other times they are silent.
TEST_F(Pictures, BitmapFailuresWarnOnlyWhileCounting) {
  FakeBackend backend;
  const Pixmap dot{2, 2, {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12)}};
  auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
    std::ofstream(root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return under(name);
  };
  std::vector<std::uint8_t> good = write_bmp(dot), deep = good;
  deep[28] = 32;
  // clang-format off
  const std::pair<std::string, std::string> rows[] = {
      {under("none.bmp"), "Unable to open logo image file: " + under("none.bmp")},
      {write("short.bmp", {'B', 'M', 1}), "Unable to read BITMAPFILEHEADER from logo image file: " + under("short.bmp")},
      {write("half.bmp", {good.begin(), good.begin() + 30}),
       "Unable to read BITMAPINFOHEADER from logo image file: " + under("half.bmp")},
      {write("deep.bmp", deep), "Unable to read bitmap from logo image file: " + under("deep.bmp")},
  };
  // clang-format on
  diagram_picture picture;
  counting_pass = 1;
  for (const auto& [path, message] : rows) {
    backend.windows.clear();
    EXPECT_FALSE(load_picture_file(path, picture)) << path;
    ASSERT_EQ(backend.windows.size(), 1u) << path;
    std::string shown;
    for (const auto& line : backend.windows[0].lines) shown += line + " ";
    EXPECT_NE(shown.find(message.substr(message.find(": ") + 2)), std::string::npos) << shown;
    EXPECT_NE(shown.find(message.substr(0, 20)), std::string::npos) << shown;
  }
  backend.windows.clear();
  draw_hooks().printing = [] { return true; };
  EXPECT_FALSE(load_picture_file(rows[0].first, picture));
  draw_hooks().printing = {};
  counting_pass = 0;
  EXPECT_FALSE(load_picture_file(rows[3].first, picture));
  EXPECT_TRUE(backend.windows.empty());
  // A good bitmap loads with its picture box and stretches into a box.
  ASSERT_TRUE(load_picture_file(write("Logo.BMP", good), picture));
  EXPECT_EQ(picture.box, (Rect{0, 0, 2, 2}));
  FakeSurface target;
  draw_picture_in_box(target, picture, {10, 20, 50, 60});
  EXPECT_EQ(target.calls, std::vector<std::string>{"bitmap 2x2 0,0 2,2 -> 10,20 50,60"});
}

// A picture read once is not read from its file again while the file stays
// as it was; a file replaced since (or changed a moment ago) is read anew.
TEST_F(Pictures, AReplacedPictureFileIsReadAgain) {
  const std::string path = under("Kept.wmf");
  auto place = [&](const char* shipped, int seconds_old) {
    fs::copy_file(std::string(VLM_SOURCE_DATA_DIR "/Parts/Mono/") + shipped, path,
                  fs::copy_options::overwrite_existing);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_old));
    Metafile expected;
    std::string error;
    EXPECT_TRUE(read_placeable_file(path, expected, error)) << error;
    return expected.bits;
  };
  // Seconds since the copy was written: an hour, or just now. The first two
  // files have the same size.
  const std::pair<const char*, int> rows[] = {
      {"ArwTLR.wmf", 3600}, {"ArwBRL.wmf", 3600}, {"Three.wmf", 3600}, {"ArwLR.wmf", 0}, {"One.wmf", 0}};
  diagram_picture picture;
  for (const auto& [shipped, age] : rows) {
    const std::vector<std::uint8_t> expected = place(shipped, age);
    for (int again = 0; again < 2; ++again) {
      ASSERT_TRUE(load_picture_file(path, picture)) << shipped;
      EXPECT_EQ(picture.metafile.bits, expected) << shipped << " read " << again + 1;
    }
  }
  fs::remove(path);
  EXPECT_FALSE(load_picture_file(path, picture));
}

// A picture of exactly 64 KiB of metafile data and one just over it read
// alike (the larger in pieces) and play the same polyline.
TEST_F(Pictures, MetafilesAtAndPastSixtyFourKilobytesReadAlike) {
  auto file = [&](int points, const char* name) {
    std::vector<std::uint8_t> bytes(22, 0);
    auto put16 = [&](unsigned v) {
      bytes.push_back(static_cast<std::uint8_t>(v));
      bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
      put16(v & 0xFFFF);
      put16(v >> 16);
    };
    bytes[11] = 0x10;  // box 0, 0, 4096, 4096
    bytes[13] = 0x10;
    bytes[14] = 96;
    const std::uint32_t record_words = 4 + 2 * static_cast<std::uint32_t>(points);
    put16(1);
    put16(9);
    put16(0x0300);
    put32(9 + record_words + 3);
    put16(0);
    put32(record_words);
    put16(0);
    put32(record_words);
    put16(0x0325);  // POLYLINE
    put16(static_cast<unsigned>(points));
    for (int i = 0; i < points; ++i) {
      put16(static_cast<unsigned>(i % 4096));
      put16(static_cast<unsigned>((i * 7) % 4096));
    }
    put32(3);
    put16(0);
    std::ofstream(root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::make_pair(under(name), bytes.size() - 22);
  };
  const auto exact = file(16376, "exact.wmf"), over = file(16377, "over.wmf");
  ASSERT_EQ(exact.second, 65536u);
  ASSERT_EQ(over.second, 65540u);
  diagram_picture a, b;
  ASSERT_TRUE(load_picture_file(exact.first, a));
  ASSERT_TRUE(load_picture_file(over.first, b));
  EXPECT_EQ(a.metafile.bits.size(), 65536u);
  EXPECT_EQ(b.metafile.bits.size(), 65540u);
  FakeSurface fa, fb;
  draw_picture_in_box(fa, a, {0, 0, 4096, 4096});
  draw_picture_in_box(fb, b, {0, 0, 4096, 4096});
  ASSERT_EQ(fa.calls_starting("polyline").size(), 1u);
  ASSERT_EQ(fb.calls_starting("polyline").size(), 1u);
  EXPECT_EQ(fb.calls_starting("polyline")[0].rfind(fa.calls_starting("polyline")[0], 0), 0u);
}

// ---- the shipped picture set

std::vector<std::pair<std::string, std::int16_t>> shipped_files() {
  std::vector<std::pair<std::string, std::int16_t>> files;
  for (int s = 0; s < 3; ++s) {
    for (const char* name : part_names)
      files.emplace_back(std::string(VLM_SOURCE_DATA_DIR "/Parts/") + styles[s] + "/" + name + ".wmf", schemes[s]);
    for (const char* name : icon_names)
      files.emplace_back(std::string(VLM_SOURCE_DATA_DIR "/Icons/") + styles[s] + "/" + name + ".wmf", schemes[s]);
  }
  return files;
}

// Functions of the records in a metafile's bits, in order.
std::vector<unsigned> record_functions(const Metafile& m) {
  std::vector<unsigned> out;
  for (std::size_t pos = 18; pos + 6 <= m.bits.size();) {
    const std::uint32_t words = m.bits[pos] | (m.bits[pos + 1] << 8) | (m.bits[pos + 2] << 16);
    const unsigned function = m.bits[pos + 4] | (m.bits[pos + 5] << 8);
    if (function == 0 || words < 3) break;
    out.push_back(function);
    pos += 2 * words;
  }
  return out;
}

TEST(PictureSet, EveryPictureReadsAndHoldsOnlyFilledPolygons) {
  const std::set<unsigned> allowed = {0x020C, 0x020B, 0x0106, 0x02FA, 0x02FC, 0x012D, 0x0324, 0x01F0};
  const auto files = shipped_files();
  ASSERT_EQ(files.size(), 114u);
  for (const auto& [path, scheme] : files) {
    Metafile picture;
    std::string error;
    ASSERT_TRUE(read_placeable_file(path, picture, error)) << path << ": " << error;
    EXPECT_GT(picture.box.width(), 0) << path;
    const auto functions = record_functions(picture);
    ASSERT_GE(functions.size(), 3u) << path;
    EXPECT_EQ(functions[0], 0x020Cu) << path << ": the window extent comes first";
    EXPECT_EQ(functions[1], 0x020Bu) << path << ": then the origin";
    for (unsigned f : functions) EXPECT_TRUE(allowed.count(f)) << path << " has record 0x" << std::hex << f;
  }
}

TEST(PictureSet, Wmf2svgReadsEveryPicture) {
  if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
  const fs::path out = scratch();
  int n = 0;
  for (const auto& [path, scheme] : shipped_files()) {
    const fs::path svg = out / ("p" + std::to_string(n++) + ".svg"), errors = out / "errors.txt";
    const std::string command =
        "wmf2svg -o '" + svg.string() + "' '" + path + "' 2>'" + errors.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << path;
    std::ifstream e(errors), s(svg);
    const std::string complaints((std::istreambuf_iterator<char>(e)), {}),
        text((std::istreambuf_iterator<char>(s)), {});
    EXPECT_EQ(complaints, "") << path;
    EXPECT_NE(text.find("<polygon"), std::string::npos) << path;
  }
  fs::remove_all(out);
}

// The files are what the generator makes, byte for byte.
TEST(PictureSet, GeneratorReproducesTheFiles) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not installed";
  const std::string command =
      "python3 '" VLM_SOURCE_DIR "/scripts/make-pictures.py' --check --out '" VLM_SOURCE_DATA_DIR "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Every picture at one inch on a 96-dot screen, one panel a style, the dark
// style on the dark scheme's background; each must stand out from it.
TEST(PictureSet, ContactSheet) {
  ensure_gui_application();
  set_builtin_tables(configuration);
  constexpr int cell = 112, columns = 8, rows = 5, panel = rows * cell + 8;
  const Colour backgrounds[3] = {rgb(255, 255, 255), rgb(255, 255, 255), rgb(16, 24, 64)};
  auto sheet = make_image_surface(columns * cell + 8, 3 * panel);
  FakeSurface measure;
  drawing = drawing_state_t{};
  drawing.measure = &measure;
  const auto files = shipped_files();
  for (int s = 0; s < 3; ++s) sheet->fill_rect({0, s * panel, columns * cell + 8, (s + 1) * panel}, backgrounds[s]);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int s = static_cast<int>(i / 38), k = static_cast<int>(i % 38);
    diagram_picture picture;
    ASSERT_TRUE(load_picture_file(files[i].first, picture)) << files[i].first;
    int left = 8 + (k % columns) * cell, top = s * panel + 8 + (k / columns) * cell;
    int right = left + 96, bottom = top + 96;
    fit_aspect_in_box(7, picture.width(), picture.height(), left, top, right, bottom);
    draw_picture_in_box(*sheet, picture, {left, top, right, bottom});
    // Enough of the box is drawn, in colours far from the background.
    const Pixmap pixels = image_pixels(*sheet);
    int drawn = 0, far = 0;
    auto luminance = [](Colour c) { return 0.3 * red_of(c) + 0.59 * green_of(c) + 0.11 * blue_of(c); };
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (pixels.at(x, y) != backgrounds[s]) {
          ++drawn;
          if (std::abs(luminance(pixels.at(x, y)) - luminance(backgrounds[s])) > 90) ++far;
        }
    EXPECT_GT(drawn, (right - left) * (bottom - top) / 12) << files[i].first;
    EXPECT_GT(far, drawn / 2) << files[i].first << ": too little contrast";
  }
  QDir().mkpath(VLM_SCREENS_DIR);
  EXPECT_TRUE(save_image_png(*sheet, VLM_SCREENS_DIR "/picture_set.png"));
  drawing = drawing_state_t{};
}

}  // namespace
