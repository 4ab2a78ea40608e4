// What the picture-style diagram pages share: the column they are laid out
// in on a landscape page, and the lead plan's name in their titles.
#include "pages/common/picture_diagram_page.h"

#include <gtest/gtest.h>

#include "case/case_records.h"
#include "config/config.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"

namespace {

// A landscape letter page (paper values exchanged, 11 inches across) at 96
// dots an inch: with automatic spacing the upright rule gives a portrait
// page's column, 8.5 / 85 inch = 9.6 dots, and with manual spacing the page
// rule one 85th of the 11 inches; the old column comes back after.
TEST(PictureDiagramPage, LandscapeColumnByItsRule) {
  platform::FakeSurface fake;
  begin_test_output(OUTPUT_SCREEN, nullptr, fake);
  const std::uint32_t kept_width = paper_width, kept_length = paper_length;
  const double kept_zoom = zoom, kept_column = char_width;
  const std::int16_t kept_spacing = windows_config->auto_text_spacing;
  paper_width = 15840, paper_length = 12240, zoom = 1.0;
  constexpr auto upright = landscape_column::upright_when_automatic;
  constexpr auto page = landscape_column::page_when_manual;
  const struct {
    landscape_column rule;
    bool portrait, automatic;
    double inside;
  } cases[] = {{upright, false, true, 9.6},   {upright, false, false, 13.0}, {upright, true, true, 13.0},
               {page, false, false, 12.4235}, {page, false, true, 13.0},     {page, true, false, 13.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.rule) << c.portrait << c.automatic);
    set_portrait(c.portrait ? 1 : 0);
    windows_config->auto_text_spacing = c.automatic ? 1 : 0;
    char_width = 13.0;
    {
      const diagram_columns columns(c.rule);
      EXPECT_NEAR(char_width, c.inside, 1e-4);
    }
    EXPECT_EQ(char_width, 13.0);
  }
  set_portrait(1);
  paper_width = kept_width, paper_length = kept_length, zoom = kept_zoom, char_width = kept_column;
  windows_config->auto_text_spacing = kept_spacing;
  draw_dc = measure_dc = nullptr;
}

// The name comes from the plan's kind; a case read without kinds (as by a
// probe) finds it by the plan's letter.
TEST(PictureDiagramPage, LeadPlanNameByKindOrLetter) {
  alloc_case_lists();
  const auto kept = *leadin;
  leadin->char_opt[0] = 'a';
  leadin->plan_desc[0] = nullptr;
  const std::string by_letter = lead_plan_full_name(0);
  EXPECT_NE(by_letter.find("Lead Annuity Trust"), std::string::npos) << by_letter;
  leadin->char_opt[1] = 'u';
  leadin->plan_desc[1] = nullptr;
  EXPECT_NE(lead_plan_full_name(1).find("Lead Unitrust"), std::string::npos) << lead_plan_full_name(1);
  EXPECT_EQ(lead_plan_full_name(3), "");
  *leadin = kept;
}

}  // namespace
