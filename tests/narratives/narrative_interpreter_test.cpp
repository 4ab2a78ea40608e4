// The interpreter over small templates with a recorder in place of the text
// formatter: repetition per gift option, the DO directives, conditions and
// their errors, and the guards of an untrusted template.
#include "narratives/narrative_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "narratives/narrative_support.h"
#include "output/output_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class NarrativeRun : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    clear_narrative_case();
    entry.layout[2] = 60;
    entry.layout[4] = 60;
  }
  void TearDown() override {
    counting_pass = 0;
    narrative = narrative_state{};
    OutputFixture::TearDown();
  }
  void options(const std::string& letters) {
    optlist->num_options = static_cast<std::int16_t>(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) optlist->optchar[i] = letters[i];
  }
  Lines run(const std::string& text) {
    template_text file;
    file.bytes.assign(text.begin(), text.end());
    recorded_lines().clear();
    run_narrative_template(file, entry, 0);
    return recorded_lines();
  }
  narr_entry_t entry;
};

const char* const do_template = "Each option.\r\n"
                                ".DO ONCE\r\n"
                                "Once.\r\n"
                                ".DO FOR EACH\r\n"
                                ".IF first option\r\n"
                                "First.\r\n"
                                ".ELSE\r\n"
                                "Later.\r\n"
                                ".ENDIF\r\n"
                                ".ENDFILE\r\n";

TEST_F(NarrativeRun, LinesRepeatPerOptionAndTheDoDirectivesSwitch) {
  struct Row {
    std::string letters;
    Lines expected;
  } rows[] = {
      // With no gift option the template ends at once instead of looping.
      {"", {}},
      {"a", {"Each option.  ", "Once.  ", "First.  ", ".PAGE"}},
      {"aub",
       {"Each option.  ", "Each option.  ", "Each option.  ", "Once.  ", "First.  ", "Later.  ", "Later.  ", ".PAGE"}},
  };
  for (const Row& row : rows) {
    options(row.letters);
    EXPECT_EQ(run(do_template), row.expected) << row.letters.size() << " options";
  }
}

TEST_F(NarrativeRun, WithoutDirectivesEveryOptionRunsTheWholeTemplate) {
  options("ab");
  EXPECT_EQ(run("Text |comment\n.2QUERY STRING1 Name?\n.P\n.ENDFILE\nnever\n"),
            (Lines{"Text ", ".P ", "Text ", ".P ", ".PAGE"}));
  // Without an ENDFILE directive the page is still ended after the last lines.
  EXPECT_EQ(run("Text.\n"), (Lines{"Text.  ", "Text.  ", ".PAGE"}));
  // Starting in once mode: one run for the case, for slot 0.
  EXPECT_EQ(run(".DO ONCE\n.IF gift b\nb\n.ELSE\nnot b\n.ENDIF\n"), (Lines{"not b ", ".PAGE"}));
}

TEST_F(NarrativeRun, NestedConditionsAndTheirElseBranches) {
  const char* text = ".IF gift a\n"
                     ".IF gift x\n"
                     "no\n"
                     ".ELSE\n"
                     "inner else\n"
                     ".ENDIF\n"
                     ".ELSE\n"
                     ".IF gift a\n"
                     "never\n"
                     ".ELSE\n"
                     "b else\n"
                     ".ENDIF\n"
                     "outer else\n"
                     ".ENDIF\n"
                     "after\n"
                     ".ENDFILE\n";
  options("a");
  EXPECT_EQ(run(text), (Lines{"inner else ", "after ", ".PAGE"}));
  options("b");
  EXPECT_EQ(run(text), (Lines{"b else ", "outer else ", "after ", ".PAGE"}));
}

TEST_F(NarrativeRun, TemplateErrorsAreShownOnlyWhileCounting) {
  const char* text = ".ENDIF\n"
                     ".ELSE\n"
                     ".IF nonsense word\n"
                     "hidden\n"
                     ".ELSE\n"
                     "shown\n"
                     ".ENDIF\n"
                     ".IF lives\n"
                     "open\n"
                     ".ENDFILE\n"
                     "after the directive\n";
  // The open condition takes the ENDFILE directive: its page end is written
  // and the lines after it run at the outer level.
  const Lines expected{"shown ", "open ", ".PAGE", "after the directive ", ".PAGE"};
  options("a");
  EXPECT_EQ(run(text), expected);
  EXPECT_TRUE(fake.windows.empty());

  counting_pass = 1;
  EXPECT_EQ(run(text), expected);
  const std::vector<std::string> wanted{
      ".ENDIF at line 1 has no matching .IF.",
      ".ELSE at line 2 has no matching .IF.",
      "unrecognized condition at line 3: .IF nonsense word",
      "no matching .ENDIF at 10 for .IF lives at line 8.",
  };
  const std::vector<std::string> shown = shown_messages(fake);
  ASSERT_EQ(shown.size(), wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) EXPECT_NE(shown[i].find(wanted[i]), std::string::npos) << shown[i];
}

TEST_F(NarrativeRun, AnErrorInAPerOptionBlockIsShownOncePerOption) {
  counting_pass = 1;
  options("aaa");
  run(".IF lives\n.ELSE\n.ELSE\n.ENDIF\n.ENDFILE\n");
  // The second ELSE ends the condition; its ENDIF is then a stray one.
  int else_errors = 0, endif_errors = 0;
  for (const std::string& text : shown_messages(fake)) {
    else_errors += text.find(".ELSE at line 3 does not match for .IF lives at line 1.") != std::string::npos;
    endif_errors += text.find(".ENDIF at line 4 has no matching .IF.") != std::string::npos;
  }
  EXPECT_EQ(else_errors, 3);
  EXPECT_EQ(endif_errors, 3);
}

TEST_F(NarrativeRun, ALineTooLongEndsTheTemplate) {
  counting_pass = 1;
  options("a");
  EXPECT_EQ(run("ok\n" + std::string(130, 'x') + "\nnot reached\n"), (Lines{"ok ", ".PAGE"}));
  const std::vector<std::string> shown = shown_messages(fake);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("line 2 too long in narrative source file, lines containing 132 or more characters can't "
                          "be processed."),
            std::string::npos)
      << shown[0];
}

TEST_F(NarrativeRun, NestingIsBoundedAndEveryLineIsReadAtMostOncePerOption) {
  std::string text;
  for (int i = 0; i < 3 * narrative_max_depth; ++i) text += ".IF lives\n";
  text += "deep\n";
  options("aa");
  counting_pass = 1;
  const Lines lines = run(text);
  EXPECT_FALSE(lines.empty());
  EXPECT_LE(narrative.lines_read, 2L * (3 * narrative_max_depth + 1));
  bool told = false;
  for (const std::string& shown : shown_messages(fake))
    told = told || shown.find("conditions nested too deeply at line 101.") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
