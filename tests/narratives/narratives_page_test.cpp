// The Narratives page through the page table: its pages counted over the
// selected templates, each page drawn in one-page mode, a missing template,
// and a page drawn on an image (build/screens/narratives_page.png).
#include "narratives/narrative_interpreter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

#include <string>

#include "narratives/narrative_services.h"
#include "narratives/narrative_support.h"
#include "output/output_fixture.h"
#include "output/fonts.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"

namespace {

narr_entry_t entry(const char* name, const char* file, const char* abbreviation) {
  narr_entry_t e;
  std::snprintf(e.name, sizeof e.name, "%s", name);
  std::snprintf(e.file_name, sizeof e.file_name, "%s", file);
  std::snprintf(e.abbreviation, sizeof e.abbreviation, "%s", abbreviation);
  const std::int16_t layout[5] = {4, 10, 60, 5, 60};
  std::copy(layout, layout + 5, e.layout);
  return e;
}

class NarrativesPage : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    clear_narrative_case();
    narrative.sink = nullptr;  // the real formatter
    config_path = VLM_TEST_DATA_DIR "/";
    narr_entry = {entry("Proposal Letter", "letter.nar", "PL"), entry("Missing", "missing.nar", "MI"),
                  entry("Short", "short.nar", "SH")};
    totlist->num_text = 3;
    for (std::int16_t i = 0; i < 3; ++i) totlist->text_format[i] = i;
    std::snprintf(totlist->name, sizeof totlist->name, "%s", "Ann Donor");
    optlist->num_options = 2;
    optlist->optchar[0] = 'u';
    optlist->optchar[1] = 'g';
    clear_page_producers();
    install_narrative_hooks();
  }
  void TearDown() override {
    clear_page_producers();
    config_path.clear();
    narrative = narrative_state{};
    OutputFixture::TearDown();
  }
  std::int16_t count() {
    counting_pass = 1;
    const std::int16_t pages = page_check_pages(11);
    counting_pass = 0;
    return pages;
  }
  std::string drawn_text(std::int16_t page) {
    surface.calls.clear();
    pos_x = pos_y = 0;
    page_table[11].producer(11, page);
    std::string text;
    for (const std::string& call : surface.calls_starting("text ")) text += call + "\n";
    return text;
  }
};

TEST_F(NarrativesPage, CountsAndDrawsEachPageOfTheSelectedTemplates) {
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(narrative.narrative_start_pages[0], 0);
  EXPECT_EQ(narrative.narrative_start_pages[1], 2);  // the missing template adds no page
  EXPECT_EQ(narrative.narrative_start_pages[2], 2);
  std::vector<std::string> shown = shown_messages(fake);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("can't open missing.nar to read narrative file!"), std::string::npos) << shown[0];

  const std::string first = drawn_text(0);
  EXPECT_NE(first.find("Gift Proposal"), std::string::npos) << first;
  EXPECT_NE(first.find("unitrust"), std::string::npos) << first;
  EXPECT_NE(first.find("annuity"), std::string::npos) << first;
  EXPECT_EQ(first.find("Thank you"), std::string::npos) << first;
  const std::string second = drawn_text(1);
  EXPECT_NE(second.find("Thank you for considering a gift."), std::string::npos) << second;
  EXPECT_EQ(second.find("Gift Proposal"), std::string::npos) << second;
  EXPECT_EQ(second.find("comment"), std::string::npos) << second;
  // A page beyond the last start is drawn from the last narrative.
  const std::string third = drawn_text(2);
  EXPECT_NE(third.find("A short narrative"), std::string::npos) << third;
  EXPECT_EQ(output_suppressed, 0);
  EXPECT_EQ(one_page_mode, 0);
  // Drawing repeats no template error.
  EXPECT_EQ(shown_messages(fake).size(), 1u);
}

// Each option's paragraph ends with its own last line: the words still
// waiting when one option's lines reach the end directive are written
// before the next option starts, not dropped.
TEST_F(NarrativesPage, EveryOptionsParagraphKeepsItsLastLine) {
  narr_entry = {entry("Options", "options.nar", "OP")};
  totlist->num_text = 1;
  ASSERT_EQ(count(), 1);
  const std::string text = drawn_text(0);
  EXPECT_NE(text.find("the unitrust paragraph ends here."), std::string::npos) << text;
  EXPECT_NE(text.find("the annuity paragraph ends here."), std::string::npos) << text;
}

// The lines of every option's paragraph count toward the page: with room for
// four lines the two paragraphs (three lines each) take two pages, the
// second option's end on the second, not one page running off the paper.
TEST_F(NarrativesPage, OptionsParagraphsFillThePageTogether) {
  narr_entry = {entry("Options", "options.nar", "OP")};
  narr_entry[0].layout[4] = 4;
  totlist->num_text = 1;
  ASSERT_EQ(count(), 2);
  const std::string first = drawn_text(0), second = drawn_text(1);
  EXPECT_NE(first.find("The unitrust pays"), std::string::npos) << first;
  EXPECT_EQ(first.find("the annuity paragraph ends here."), std::string::npos) << first;
  EXPECT_NE(second.find("the annuity paragraph ends here."), std::string::npos) << second;
}

TEST_F(NarrativesPage, NoPagesWithoutOptionsOrSelections) {
  optlist->num_options = 0;
  EXPECT_EQ(count(), 0);
  optlist->num_options = 2;
  totlist->num_text = 0;
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(drawn_text(0), "");
}

TEST_F(NarrativesPage, APageOnAnImage) {
  ensure_gui_application();
  QDir().mkpath(VLM_SCREENS_DIR);
  auto page = platform::make_image_surface(816, 1056);
  draw_dc = measure_dc = page.get();
  reset_font_state();
  select_base_font();
  compute_page_metrics();
  ASSERT_EQ(count(), 3);
  pos_x = pos_y = 0;
  page_table[11].producer(11, 0);
  EXPECT_TRUE(platform::save_image_png(*page, VLM_SCREENS_DIR "/narratives_page.png"));
  const platform::Pixmap pixels = platform::image_pixels(*page);
  int inked = 0;
  for (platform::Colour c : pixels.pixels) inked += c != platform::rgb(255, 255, 255);
  EXPECT_GT(inked, 1000);
  draw_dc = measure_dc = &surface;
}

}  // namespace
