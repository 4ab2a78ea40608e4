// The advanced graphics printer colours on the real Qt backend, driven with
// keys: the scheme the window starts on, a colour chosen for a slot whose
// area is not filled, and a cancelled or unchanged colour.
#include <string>

#include "setup/printer_colors.h"
#include "setup_fixture.h"

namespace {

class PrinterColors : public SetupWindowTest {};

TEST_F(PrinterColors, TheWindowStartsOnTheSchemeBeingUsed) {
  struct Case {
    std::int16_t screen, printer, first;
  };
  for (const Case& k : {Case{2, 1, 1}, Case{0, 2, 2}, Case{2, 0, 2}, Case{1, 1, 1}, Case{2, 2, 2}})
    EXPECT_EQ(first_scheme_to_edit(k.screen, k.printer), k.first) << k.screen << " " << k.printer;
}

TEST_F(PrinterColors, AColourForAnUnfilledAreaIsStoredWithAWarning) {
  windows_config->screen_colors = 1;
  windows_config->printer_colors = 1;
  color_set_t& light = configuration.color_sets[COLORS_LIGHT];
  light.rgb_index[7] = -1;  // the top house is not filled
  ui().colours = {platform::rgb(10, 20, 30), std::nullopt, platform::rgb(10, 20, 30)};
  then([] {
    EXPECT_EQ(title(), "Advanced Graphics Printer Colors");
    shot("printer_colors.png");
    focus(1);
  });
  for (int i = 0; i < 10; ++i) press(Qt::Key_Down);  // "Top house filler color"
  press(Qt::Key_Return);
  then([] {
    EXPECT_EQ(changed_options[CHANGED_SETUP], 1);
    changed_options[CHANGED_SETUP] = 0;
  });
  press(Qt::Key_Return);  // cancelled
  press(Qt::Key_Return);  // the same colour
  then([] { EXPECT_EQ(changed_options[CHANGED_SETUP], 0); });
  click("&Done");
  advanced_colors_window();
  EXPECT_EQ(light.rgb[7][0], 10);
  EXPECT_EQ(light.rgb[7][1], 20);
  EXPECT_EQ(light.rgb[7][2], 30);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_NE(ui().messages[0].find("your color selection will not take effect unless you also choose the option to "
                                  "fill this color item."),
            std::string::npos);
  EXPECT_NE(format_color_item_row(10).find("10,20,30"), std::string::npos) << format_color_item_row(10);
}

TEST_F(PrinterColors, AFillOptionTurnedOffStoresMinusOne) {
  windows_config->screen_colors = 1;
  windows_config->printer_colors = 1;
  color_set_t& light = configuration.color_sets[COLORS_LIGHT];
  light.rgb_index[7] = 7;
  then([] { focus(1); });
  for (int i = 0; i < 9; ++i) press(Qt::Key_Down);  // "Fill top house in color"
  press(Qt::Key_Return);
  then([] {
    EXPECT_EQ(title(), "Color Options");
    EXPECT_NE(prompts().find("Fill top house in color:"), std::string::npos) << prompts();
  });
  ui().click([] { return at(entry(0))->part.choice.no_control; });
  click("&Done");
  click("&Done");
  advanced_colors_window();
  EXPECT_EQ(light.rgb_index[7], -1);
  EXPECT_EQ(changed_options[CHANGED_SETUP], 1);
}

}  // namespace
