// Reading, preparing and classifying template lines, the dot-word matcher
// over its one keyword table, and the numbers written after a word.
#include "narratives/narrative_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "narratives/narrative_conditions.h"
#include "shell/texts.h"
#include "support/scratch_files.h"

namespace {

template_text text_of(const std::string& bytes) {
  template_text text;
  text.bytes.assign(bytes.begin(), bytes.end());
  return text;
}

TEST(TemplateLines, ReadingAndPreparation) {
  const std::string x129(129, 'x'), x130(130, 'x'), x131(131, 'x');
  struct Row {
    std::string bytes;
    line_read result;
    std::string line;
  } rows[] = {
      {x129 + "\r\n", line_read::line, x129 + " "},
      {x129 + "\n", line_read::line, x129 + " "},
      {x130 + "\r\n", line_read::too_long, ""},
      {x130 + "\n", line_read::too_long, ""},
      {x130, line_read::line, x130 + " "},  // the last line, without a line end
      {x131, line_read::too_long, ""},
      {"Sentence.|a comment\r\n", line_read::line, "Sentence.  "},
      {"a||b\n", line_read::line, "a| "},
      {"|Revised 1/2/2026\r\n", line_read::line, ""},
      {"\r\n", line_read::line, ""},
      {"ends in a blank \n", line_read::line, "ends in a blank "},
      {"cut\rat the CR\n", line_read::line, "cut "},
      {"tab\t\n", line_read::line, "tab\t "},
      {"nul\0after\n", line_read::line, "nul "},
      {"first\r|then a bar\n", line_read::line, "first "},  // whichever comes first cuts
      {"first|\rthen a CR\n", line_read::line, "first "},
      {"", line_read::end, ""},
  };
  for (const Row& row : rows) {
    template_text text = text_of(row.bytes);
    std::string line = "stale";
    const line_read result = read_template_line(text, line);
    EXPECT_EQ(result, row.result) << row.bytes.size() << " bytes: " << row.bytes.substr(0, 20);
    if (result == line_read::line) {
      EXPECT_EQ(line, row.line) << row.bytes.substr(0, 20);
    }
  }
}

// A template's text is kept between reads; a link that leads to another file,
// or to none, is read for what it leads to now. The installed templates are
// old files, the kind whose text is kept.
TEST(TemplateFiles, AKeptTextFollowsItsFile) {
  namespace fs = std::filesystem;
  const fs::path data = VLM_INSTALLED_DATA_DIR, dir = process_scratch_dir("vlm_template_files_");
  const fs::path link = dir / "linked.nar";
  const std::string cover = read_text(data / "coverpg.nar"), thanks = read_text(data / "acksum.nar");
  ASSERT_FALSE(cover.empty());
  ASSERT_NE(cover, thanks);
  auto loaded = [](const fs::path& path) {
    template_text text;
    std::string error;
    text.at = 5;
    if (!load_template_text(path.string(), text, error)) return "refused: " + error;
    EXPECT_EQ(text.at, 0u);
    return std::string(text.bytes.begin(), text.bytes.end());
  };
  fs::remove(link);
  fs::create_symlink(data / "coverpg.nar", link);
  EXPECT_EQ(loaded(link), cover);
  EXPECT_EQ(loaded(link), cover);
  fs::remove(link);
  fs::create_symlink(data / "acksum.nar", link);
  EXPECT_EQ(loaded(link), thanks);
  fs::remove(link);
  EXPECT_EQ(loaded(link).rfind("refused: ", 0), 0u);
  // The same name in another folder is that folder's file.
  { std::ofstream(dir / "coverpg.nar", std::ios::binary) << "Another folder's cover.\n"; }
  EXPECT_EQ(loaded(data / "coverpg.nar"), cover);
  EXPECT_EQ(loaded(dir / "coverpg.nar"), "Another folder's cover.\n");
  EXPECT_EQ(loaded(data / "coverpg.nar"), cover);
  fs::remove_all(dir);
}

TEST(TemplateLines, TheRestOfALineTooLongIsTheNextLine) {
  template_text text = text_of(std::string(131, 'x') + "tail\r\nnext\n");
  std::string line;
  EXPECT_EQ(read_template_line(text, line), line_read::too_long);
  EXPECT_EQ(read_template_line(text, line), line_read::line);
  EXPECT_EQ(line, "tail ");
  EXPECT_EQ(read_template_line(text, line), line_read::line);
  EXPECT_EQ(line, "next ");
  EXPECT_EQ(read_template_line(text, line), line_read::end);
}

TEST(TemplateLines, KindAndMatchedWord) {
  struct Row {
    const char* line;  // as prepared
    line_kind kind;
    narrative_word word;
    char modifier;
    const char* rest;
  } rows[] = {
      {".IF lives ", LINE_CONDITION, NW_NONE, 0, ""},
      {".if lives ", LINE_CONDITION, NW_NONE, 0, ""},
      {"  .IF lives ", LINE_CONDITION, NW_NONE, 0, ""},
      {".IFX ", LINE_DOT, NW_NONE, 0, "IFX "},
      {".ENDIF ", LINE_DOT, NW_ENDIF, 0, " "},
      {"  .endif ", LINE_DOT, NW_ENDIF, 0, " "},  // an indented word is still recognised
      {". ENDIF ", LINE_DOT, NW_NONE, 0, " ENDIF "},
      {".ELSEWHERE ", LINE_DOT, NW_ELSE, 0, "WHERE "},
      {".ENDFILE ", LINE_DOT, NW_ENDFILE, 0, " "},
      {".2ENDFILE ", LINE_DOT, NW_ENDFILE, '2', " "},
      {".0ENDFILE ", LINE_DOT, NW_ENDFILE, '0', " "},
      {".20ENDFILE ", LINE_DOT, NW_NONE, '2', "0ENDFILE "},
      {".DO ONCE ", LINE_DOT, NW_DO_ONCE, 0, " "},
      {".do for each ", LINE_DOT, NW_DO_FOR_EACH, 0, " "},
      {".DO  ONCE ", LINE_DOT, NW_NONE, 0, "DO  ONCE "},
      {".QUERY LIST 3 ", LINE_DOT, NW_QUERY, 0, " LIST 3 "},
      {".P ", LINE_DOT, NW_NONE, 0, "P "},
      {"Plain text. ", LINE_TEXT, NW_NONE, 0, ""},
      {"", LINE_TEXT, NW_NONE, 0, ""},
      {"\t", LINE_TEXT, NW_NONE, 0, ""},
  };
  for (const Row& row : rows) {
    std::size_t first = 0;
    const line_kind kind = classify_template_line(row.line, &first);
    EXPECT_EQ(kind, row.kind) << row.line;
    if (kind != LINE_DOT) continue;
    const dot_match match = match_dot_word(row.line, first);
    EXPECT_EQ(match.word, row.word) << row.line;
    EXPECT_EQ(match.modifier, row.modifier) << row.line;
    EXPECT_STREQ(row.line + match.rest, row.rest) << row.line;
  }
}

// A keyword that begins with an earlier one could never match.
template <class Table>
void expect_longer_words_first(const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const std::size_t n = std::strlen(table[i].text);
      EXPECT_FALSE(std::strlen(table[j].text) >= n &&
                   compare_text_n(table[j].text, table[i].text, static_cast<std::int16_t>(n), 1) == 0)
          << table[j].text << " stands after " << table[i].text;
    }
}

TEST(TemplateLines, EveryWordOfTheTablesCanMatch) {
  expect_longer_words_first(narrative_keywords());
  expect_longer_words_first(condition_words());
}

TEST(TemplateLines, NumberAfterAWord) {
  // clang-format off
  struct Row {
    const char* text;
    int value, used;
  } rows[] = {
      {"3,", 3, 1},  {"12.", 12, 2}, {",", 0, 1},   {"05", 5, 1}, {" 5", 5, 1},
      {"99", 99, 2}, {"-5", 0, 2},   {"7", 7, 1},   {"", 0, 0},   {"x", 0, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    int used = 0;
    EXPECT_EQ(word_number(row.text, &used), row.value) << row.text;
    EXPECT_EQ(used, row.used) << row.text;
  }
  EXPECT_EQ(digit_after("7x"), 7);
  EXPECT_EQ(digit_after("x"), 0);

  int used = 0, block = -1;
  bool ok = false;
  EXPECT_EQ(block_position("4,2 rest", &used, &block, &ok), 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(block, 4);
  EXPECT_EQ(used, 3);
  used = 0;
  EXPECT_EQ(block_position("12 rest", &used, &block, &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(block, 12);
}

}  // namespace
