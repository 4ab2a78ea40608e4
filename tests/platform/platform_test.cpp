#include "platform/platform.h"
#include "platform/system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace {

TEST(Cp1252, RoundTripsEveryMappedByte) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = platform::cp1252_to_utf8(one);
    auto back = platform::utf8_to_cp1252(utf8);
    bool unmapped = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (unmapped) {
      EXPECT_FALSE(back.has_value()) << b;
    } else {
      ASSERT_TRUE(back.has_value()) << b;
      EXPECT_EQ(*back, one) << b;
    }
  }
  EXPECT_EQ(platform::cp1252_to_utf8("\x96\xB7"), "\u2013\u00B7");
}

TEST(Cp1252, RefusesCharactersOutsideTheCodePageAndBrokenUtf8) {
  EXPECT_FALSE(platform::utf8_to_cp1252("\u4e2d").has_value());
  EXPECT_FALSE(platform::utf8_to_cp1252("\xC3").has_value());
  EXPECT_FALSE(platform::utf8_to_cp1252("\xE2\x82").has_value());
  EXPECT_FALSE(platform::utf8_to_cp1252("\xFF").has_value());
  EXPECT_EQ(*platform::utf8_to_cp1252("\u20AC 5"), "\x80 5");
}

// File system paths are UTF-8; messages and captions show them in the
// program's code page.
TEST(Cp1252, PathsShownInProgramText) {
  // clang-format off
  const struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/home/ana/Jos\u00E9.inp", "/home/ana/Jos\xE9.inp"},
      {"/srv/Dossier \u00E9t\u00E9/\u20AC.inp", "/srv/Dossier \xE9t\xE9/\x80.inp"},
      // No byte in the code page: the mark and the UTF-8 bytes.
      {"/srv/\u0141\u00F3d\u017A/\u4E2D.inp", "/srv/\x81\u0141\xF3" "d\x81\u017A/\x81\u4E2D.inp"},
      {"/srv/Ren\xE9" "e.inp", "/srv/Ren\xE9" "e.inp"},                    // not UTF-8: program text already
      {"/srv/a\xC0\x80.inp", "/srv/a\xC0\x80.inp"},                       // an over-long form is no UTF-8
      {"/srv/cut\xC3", "/srv/cut\xC3"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(platform::path_text(c.path), c.shown) << c.path;
  // Shown, every path reads as the file system names it.
  for (const char* path : {"/home/ana/Jos\u00E9.inp", "/srv/\u0141\u00F3d\u017A/\u4E2D.inp", "/srv/\U0001F600.inp"})
    EXPECT_EQ(platform::cp1252_to_utf8(platform::path_text(path)), path);
  // The mark alone, or before what is no character, stays the code page's gap.
  EXPECT_EQ(platform::cp1252_to_utf8("a\x81"
                                     "b \x81\xC5 \x81"),
            "a\uFFFD"
            "b \uFFFD\u00C5 \uFFFD");
}

TEST(InstanceMark, OnlyOneHolderUntilReleased) {
  auto runtime = std::filesystem::temp_directory_path() / ("vlm-mark-" + std::to_string(::getpid()));
  std::filesystem::create_directories(runtime);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    platform::InstanceMark a("mark one"), b("mark one"), other("mark two");
    EXPECT_TRUE(a.acquire());
    EXPECT_FALSE(b.acquire());
    EXPECT_TRUE(other.acquire());
    a.release();
    EXPECT_TRUE(b.acquire());
    EXPECT_EQ(a.lock_path().rfind(runtime.string(), 0), 0u);
  }
  std::filesystem::remove_all(runtime);
}

// Without a display there are no windows and no input; every window call is
// safe and answers "none", and the accelerator table still reads keys.
TEST(HeadlessBackend, HasNoWindowsAndAnEmptyQueue) {
  platform::Backend headless;
  using namespace platform;
  EXPECT_EQ(headless.create_child_window("VLMWinClass", "t", WS_CAPTION, 0, 0, 10, 10, 1), 0u);
  EXPECT_FALSE(headless.is_window(1));
  Message m;
  EXPECT_FALSE(headless.get_message(m));
  EXPECT_EQ(m.message, WM_NULL);
  PaintInfo info;
  EXPECT_EQ(headless.begin_paint(1, info), 0u);
  EXPECT_FALSE(headless.open_file_dialog({}).has_value());
  Message key;
  key.message = WM_KEYDOWN;
  key.wparam = 'S';
  key.modifiers = MOD_CONTROL;
  std::vector<Accelerator> table = {{'S', MOD_CONTROL, 100}};
  EXPECT_TRUE(headless.translate_accelerator(7, table, key));
  key.modifiers = MOD_CONTROL | MOD_SHIFT;
  EXPECT_FALSE(headless.translate_accelerator(7, table, key));
}

}  // namespace

namespace {

// The headless backend keeps the menus the program builds, so their states
// can be read without a screen.
TEST(HeadlessBackend, KeepsMenusAndFindsItemsInTheirPopups) {
  platform::Backend b;
  EXPECT_EQ(b.menu_bar(7), 0u);
  platform::MenuHandle bar = b.create_menu_bar(7);
  EXPECT_EQ(b.create_menu_bar(7), bar);  // one bar a window
  platform::MenuHandle file = b.append_popup_menu(bar, "&File");
  platform::MenuHandle programs = b.append_popup_menu(bar, "&Programs");
  b.append_menu_item(file, 146, "&New\tCtrl+N");
  b.append_menu_separator(file);
  b.append_menu_item(file, 118, "E&xit");
  b.append_menu_item(programs, 0, "(1) &First");
  EXPECT_EQ(b.menu_item_count(bar), 2);
  EXPECT_EQ(b.sub_menu(bar, 1), programs);
  EXPECT_EQ(b.menu_item_id(bar, 0), -1);   // a pop-up has no identifier
  EXPECT_EQ(b.menu_item_id(file, 1), -1);  // nor a separator
  EXPECT_EQ(b.menu_item_id(file, 2), 118);
  // Looked up by identifier through the pop-ups; -1 for one without an item.
  EXPECT_EQ(b.menu_item_state(bar, 0), platform::MF_ENABLED);
  b.enable_menu_item(bar, 118, platform::MF_GRAYED);
  EXPECT_EQ(b.menu_item_state(file, 118), platform::MF_GRAYED);
  EXPECT_EQ(b.menu_item_state(bar, 116), -1);
  b.set_menu_item_text(bar, 146, "&Fresh");
  EXPECT_EQ(b.menu_item_text(file, 146), "&Fresh");
  platform::Rect area;
  EXPECT_FALSE(b.work_area(area));
}

}  // namespace
