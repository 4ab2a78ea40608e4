// The main list after File > Open: each program's case is typed into its
// screens, saved, replaced by File > New, and opened again from another
// program's list; the list shows the case's summaries at once, as they were
// before it was saved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/case_commands.h"
#include "app/main_list.h"
#include "app/save_case.h"
#include "case/case_records.h"
#include "program_windows.h"
#include "screens/lives_term.h"
#include "screens/projection_lines.h"

namespace {

void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

class CaseSummaryRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_main_list_hooks();
  }
  void show_program(std::int16_t program) {
    totlist->prog_num = program;
    presentation_menu(program, 1);
    build_main_list(main_window, 0);
    current_form = main_window;
  }
  // The rows of the main list as the window shows them, after its title; a
  // trailing blank is not seen.
  std::vector<std::string> shown_rows() const {
    auto& ui = program_backend();
    std::vector<std::string> rows{ui.window_text(window_at(main_list_window)->hwnd)};
    field_record* f = field_at(main_list_window, main_list_field_slot());
    if (f == nullptr) return rows;
    for (int i = 0; i < ui.list_count(f->control); ++i) {
      rows.push_back(ui.list_text(f->control, i));
      while (!rows.back().empty() && rows.back().back() == ' ') rows.back().pop_back();
    }
    return rows;
  }
};

// Lives of 70 and a 10-year term typed into the lives screen (in the
// projection, the end year follows them after a note).
std::string said;
void type_lives_and_term(ProgramBackend& ui, bool projection) {
  type_ten_years_and_a_life_of_70(ui);
  ui.then([&] { said += texts_of_current_form() + "|"; });
  ui.press(Qt::Key_Return);
  if (projection) ui.press(Qt::Key_Return);
  gift_term_screen();
}

TEST_F(CaseSummaryRoad, AnOpenedCaseShowsItsSummariesAtOnceInEveryProgram) {
  auto& ui = program_backend();
  const std::function<void()> typed_inputs[4] = {
      [&] { type_lives_and_term(ui, false); },
      [&] { type_lives_and_term(ui, false); },
      [&] {
        type_lives_and_term(ui, true);
        retype(ui, "2041");
        ui.press(Qt::Key_Tab);
        ui.press(Qt::Key_Escape);
        projection_end_screen();
      },
      [&] {
        retype(ui, "12");
        ui.press(Qt::Key_Tab);
        ui.press(Qt::Key_Escape);
        trust_term_screen();
        retype(ui, "250000");
        ui.press(Qt::Key_Tab);
        ui.press(Qt::Key_Escape);
        lead_principal_screen();
        retype(ui, "3000000");
        ui.press(Qt::Key_Tab);
        ui.press(Qt::Key_Escape);
        lead_estate_screen();
      },
  };
  const char* const files[4] = {"benefits.inp", "returns.inp", "projection.inp", "lead.inp"};
  std::vector<std::string> entered[4];
  for (std::int16_t program = 0; program < 4; ++program) {
    SCOPED_TRACE(program);
    show_program(program);
    new_case();
    ui.boxes.clear();
    ui.scripted = true;
    typed_inputs[program]();
    EXPECT_TRUE(ui.script.empty()) << said;
    said.clear();
    ui.script.clear();
    ui.scripted = false;
    back_to_main_list();
    entered[program] = shown_rows();
    ui.file_answers = {path(files[program])};
    ASSERT_EQ(save_case_file(0), 1);
    new_case();
    EXPECT_NE(shown_rows(), entered[program]) << "the typed inputs change no summary";
  }
  // Each case opened from the list of the one before it.
  for (std::int16_t program : {0, 1, 2, 3, 0}) {
    SCOPED_TRACE(program);
    ui.file_answers = {path(files[program])};
    ASSERT_EQ(open_case_file(0), program);
    EXPECT_EQ(shown_rows(), entered[program]);
  }
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxes);
}

}  // namespace
