/*
 * Runs the question lines of a template: each .QUERY line is either control (IF, ELSE, ENDIF,
 * WINDOW) or a command that puts a question to the followup_questions object the caller supplies.
 * read_narrative_followups rewinds the template and starts read_level, which calls itself through
 * read_conditional for every nested IF. The levels share one reader, whose skip flag silences the
 * branch not taken, and the global narrative line counter that the messages quote. A stop by the
 * user travels up through all levels as QUERY_STOP. The rest keeps the answer blocks, null-ended
 * arrays of allocated lines, and normalizes typed asset amounts and dates.
 */
#include "narratives/narrative_queries.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "case/case_records.h"
#include "narratives/narrative_conditions.h"
#include "narratives/narrative_interpreter.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/texts.h"

namespace {
constexpr unsigned query_error = MSG_ERROR | 0x20;
// Counted separately for each call of read_level: a nested IF adds one to its parent's count, and
// its IF part and ELSE part each start again from zero.
constexpr int level_line_limit = 50;
constexpr int list_item_limit = 100;

// Holds references only, so the template, entry and questions must outlive it. One reader is
// passed down through all nested levels.
struct reader {
  template_text& file;
  narr_entry_t& entry;
  followup_questions& questions;
  // While set, commands are passed over, but IF, ELSE, ENDIF and WINDOW are still followed, so the
  // nesting stays matched.
  bool skip = false;
};

// Gives the counter's value at the moment of the call. Whoever needs the number of an earlier line
// must copy it before reading on.
std::string line_number() { return std::to_string(narrative.narrative_line_number); }

// A template line as the question reader takes it: prepared, without the
// blanks that preparation appends. False at the end of the file or after a
// line too long (reported).
bool read_query_line(reader& r, std::string& line) {
  // Counted before the read, so messages name the line being read, the first being 1. Meeting the
  // end of the file also counts one.
  ++narrative.narrative_line_number;
  const line_read read = read_template_line(r.file, line);
  if (read == line_read::end) return false;
  if (read == line_read::too_long) {
    report_message("line " + line_number() +
                       " too long in narrative source file, lines containing 132 or more characters can't be "
                       "processed.",
                   MSG_FATAL_PROGRAM);
    return false;
  }
  // For "ab  " the last kept position is 1 and the erase starts at 2; a line of blanks only is
  // erased from 0 and becomes empty.
  const std::size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return true;
}

// The position after ".QUERY " and the blanks before it; npos for a line
// that is no question line.
std::size_t query_word(const std::string& line) {
  // For "  .QUERY TAB" first is 2, the word after the seven characters of ".QUERY " starts at 9,
  // and 9 is returned. A bare ".QUERY" has lost its trailing blank in read_query_line, is shorter
  // than seven and so is no question line.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line.size() - first < 7) return std::string::npos;
  if (compare_text_n(line.c_str() + first, ".QUERY ", 7, 1) != 0) return std::string::npos;
  // With only tabs or blanks after the word the result is the line's length, so the caller sees an
  // empty word rather than npos.
  return line.find_first_not_of(" \t", first + 7) == std::string::npos ? line.size()
                                                                       : line.find_first_not_of(" \t", first + 7);
}

// Tests a prefix only and does not ask for a word end after it. Tables searched with it must
// therefore list a longer word before any shorter one it begins with, such as "term lives" before
// "term". The length check keeps a text shorter than the word from matching.
bool starts(const char* text, const char* word) {
  const std::size_t n = std::strlen(word);
  return strnlen(text, n) == n && compare_text_n(text, word, static_cast<std::int16_t>(n), 1) == 0;
}

// ---- conditions: the words a question line may test, in the order tried;
// the first `answer_words` of them end a page of questions first.
const char* const query_conditions[] = {"string",
                                        "yesno",
                                        "state",
                                        "list",
                                        "orglegalnamecontinued",
                                        "orglegalname",
                                        "orgsignname1",
                                        "orgsigntitle1",
                                        "orgsignname2",
                                        "orgsigntitle2",
                                        "orgsignname",
                                        "orgsigntitle",
                                        "orgstate",
                                        "orgtype",
                                        "governinglaw",
                                        "formprefix",
                                        "formsuffix",
                                        "bequestsocietyname",
                                        "bequestorgname",
                                        "bequestlanguagespecificamount",
                                        "bequestlanguagespecificproperty",
                                        "bequestlanguagecontingent",
                                        "bequestlanguageresiduary",
                                        "bequestlanguagegeneral",
                                        "AcceptRealEstateGA",
                                        "IncludeGiftMinimums",
                                        "IncludeCorrectionParagraph",
                                        "MinimumGiftAdditionGA < MinimumGiftGA",
                                        "MinimumGiftAdditionPIF < MinimumGiftPIF",
                                        "reinsure",
                                        "block",
                                        "length string",
                                        "length block",
                                        "length charhead",
                                        "disclaimer",
                                        "birthdays",
                                        "giftdate",
                                        "termdate",
                                        "name",
                                        "by",
                                        "date",
                                        "gain",
                                        "any cash",
                                        "any gain long term",
                                        "any gain short term",
                                        "any gain",
                                        "any property type long term + short term + cash",
                                        "any property type long term + short term",
                                        "any property type long term + cash",
                                        "any property type short term + cash",
                                        "any property type multiple",
                                        "any property type cash",
                                        "any property type long term",
                                        "any property type short term",
                                        "any property type ordinary income",
                                        "any property type loss",
                                        "monthdate",
                                        "discratepriorelection",
                                        "discrateother",
                                        "shorter lives/term",
                                        "longer lives/term",
                                        "lives & shorter lives/term",
                                        "lives",
                                        "term lives",
                                        "non-term lives",
                                        "term",
                                        "any grantor",
                                        "any non-grantor",
                                        "any giftu",
                                        "any giftx",
                                        "any gift",
                                        "any freq",
                                        "any narrative",
                                        "compare principal",
                                        "any optimize",
                                        "end method",
                                        "mac",
                                        "dos",
                                        "windows",
                                        "webapp",
                                        "any askfirstpayment",
                                        "haspartialamount",
                                        "orgrefname agreements",
                                        "orgrefname disclosures",
                                        "hasdonorsign",
                                        "hasdonorname",
                                        "hasdonorssn",
                                        "one signing officer with attest",
                                        "one signing officer with or without attest",
                                        "one signing officer",
                                        "two signing officers",
                                        "two signatures for charity",
                                        "hasattest",
                                        "hasserialnumber",
                                        "hasformnumber",
                                        "formrevisedor",
                                        "isflpubcoluniv",
                                        "includewidisclosure",
                                        "includecadisclosure",
                                        "hasgareserve",
                                        "hasgamanagedoutside",
                                        "revoke during life",
                                        "displayheadinglines",
                                        "haschardiagramlogo",
                                        "hascharheadinglogo",
                                        "carcvcalculate",
                                        "carcvwarndate",
                                        "any gender blank"};
// Indexes 0 to 30 of the table above. A word added or moved across "block" needs this number
// changed as well, or a condition on an answer would be tested while its page is still open.
constexpr std::size_t answer_words = 31;  // "string" to "block"

// The condition after "IF ": its value; *stop when the user ended the
// questions on the page it closed.
bool query_condition(reader& r, const char* text, const std::string& line, bool* stop) {
  *stop = false;
  // The first prefix that matches decides, so the table order matters: "any gain long term" is
  // tried before "any gain". A word that has no entry in condition_words() does not end the
  // search; later, shorter words still get their turn.
  for (std::size_t k = 0; k < std::size(query_conditions); ++k) {
    const char* word = query_conditions[k];
    if (!starts(text, word)) continue;
    // These conditions may depend on what the user is just being asked, so the open page has to be
    // finished before the test. This happens in a skipped branch too, as r.skip is not looked at
    // here.
    if (k < answer_words && r.questions.end_page() != 0) {
      *stop = true;
      return false;
    }
    for (const condition_word& c : condition_words()) {
      if (std::strcmp(c.text, word) != 0) continue;
      narrative_args args;
      args.entry = &r.entry;
      // The whole condition is kept: the "length" tests read back from the
      // rest to the words before it.
      std::string whole = text;
      // "any narrative" looks for " ABBR " in the rest with a blank after it.
      if (std::strcmp(word, "any narrative") == 0) whole += ' ';
      // The context points into whole, just behind the matched word, so whole must live until the
      // test returns. For "lives 2" the rest is " 2".
      condition_context context{args, 0, whole.c_str() + std::strlen(word)};
      return c.test(context);
    }
  }
  // An unknown condition counts as false, so reading goes on with the ELSE part, if there is one.
  report_message("unrecognized condition at line " + line_number() + ": " + line, query_error);
  return false;
}

// Declared ahead because read_level and read_conditional call each other.
int read_level(reader& r);

// Reads the IF part and, after an ELSE, the second part, each as a level of its own, and puts the
// skip flag back as it was. Missing or doubled words are reported here; the calling level acts
// only on QUERY_STOP.
int read_conditional(reader& r, const std::string& line, bool result) {
  // Copied now, since the counter will have moved on by the time a message needs the number of the
  // IF line.
  const std::string if_line = line_number();
  const bool skip_before = r.skip;
  if (!result) r.skip = true;
  // A non-blank character is certain to be found, because query_word has already recognized this
  // line.
  const std::string shown = line.substr(line.find_first_not_of(" \t"));
  const auto no_endif = [&] {
    report_message("no matching .QUERY ENDIF at line " + line_number() + " for " + shown + " at line " + if_line + ".",
                   query_error);
  };
  int code = read_level(r);
  // With a false condition in a branch that is read, the first part ran with skip set and the ELSE
  // part clears it. If the enclosing branch is itself skipped, skip_before is true and both parts
  // stay silent.
  if (code == QUERY_ELSE) {
    if (result)
      r.skip = true;
    else if (!skip_before)
      r.skip = false;
    code = read_level(r);
    if (code == QUERY_ELSE)
      report_message(".QUERY ELSE at line " + line_number() + " does not match for " + shown + " at line " + if_line +
                         ".",
                     query_error);
    else if (code == QUERY_END)
      no_endif();
  } else if (code == QUERY_END) {
    no_endif();
  }
  // Restored whatever the outcome, so the lines after the ENDIF are treated like those before the
  // IF.
  r.skip = skip_before;
  return code;
}

// The ITEM lines of a LIST, up to its ENDLIST. The list messages go to the
// narrative error reporter, which is silent while questions are read.
std::vector<std::string> read_list_items(reader& r) {
  // Takes its lines straight from the template, so read_level carries on after the last line
  // consumed here and does not meet the items itself.
  std::vector<std::string> items;
  std::string line;
  for (;;) {
    if (items.size() >= static_cast<std::size_t>(list_item_limit)) {
      report_narrative_error(".QUERY ITEM at line " + line_number() + " exceeds maximum of " +
                             std::to_string(list_item_limit) + " lines.");
      break;
    }
    if (!read_query_line(r, line)) {
      report_narrative_error(".QUERY LIST is missing .QUERY ENDLIST at line " + line_number() + ".");
      // Items already collected are dropped, so a list cut off by the end of the file asks no
      // question.
      return {};
    }
    const std::size_t word = query_word(line);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (word != std::string::npos && starts(line.c_str() + word, "ENDLIST")) break;
    if (word != std::string::npos && starts(line.c_str() + word, "ITEM")) {
      // Skips the four letters of ITEM and the blanks after them: ".QUERY ITEM  Cash gift" gives
      // "Cash gift".
      items.emplace_back(skip_white(line.c_str() + word + 4));
      continue;
    }
    // Any other line ends the list and is not handled.
    if (!items.empty()) report_narrative_error(".QUERY LIST is missing .QUERY ENDLIST at line " + line_number() + ".");
    break;
  }
  // An empty result makes run_command return -1, so no question is put and the line is not
  // counted.
  if (items.empty()) report_narrative_error("no items specified for .QUERY LIST at line " + line_number() + ".");
  return items;
}

// Covers both a missing /help, which leaves -1, and a /help without digits, which gives 0; either
// way the command's own help number is used.
int option_or_default(int value, int fallback) { return value > 0 ? value : fallback; }

struct command_word {
  const char* name;
  // Several names may share a kind. Where the spelling still matters, as with the STATE words,
  // run_command looks at the name again.
  int kind;
};
enum command_kind { MARGIN, TAB, AUTOPAGE, ADDRESS, ASSETBLOCK, STRING, YESNO, STATE, LIST, ITEM, ENDLIST, WARN };
// STATEPROV, STATEPOSSPROV and STATEPOSS before STATE; ADDRESS and BLOCK
// build the same question.
// clang-format off
const command_word commands[] = {
    {"MARGIN", MARGIN},   {"TAB", TAB},       {"AUTOPAGE", AUTOPAGE}, {"ADDRESS", ADDRESS},   {"BLOCK", ADDRESS},
    {"ASSETBLOCK", ASSETBLOCK}, {"STRING", STRING}, {"YESNO", YESNO},  {"STATEPROV", STATE}, {"STATEPOSSPROV", STATE},
    {"STATEPOSS", STATE}, {"STATE", STATE},   {"LIST", LIST},         {"ITEM", ITEM},         {"ENDLIST", ENDLIST},
    {"WARN", WARN},
};
// clang-format on

// One command line; its result (1 when the user ended the questions), or -1
// when the line built nothing and is not counted.
int run_command(reader& r, const std::string& line, const char* text) {
  // Both stay -1 unless an option sets them. Options stand before the command word in any order:
  // "/help350 /len5 STRING 3 Name:" sets help to 350, takes rows from the "5" and leaves "STRING 3
  // Name:" as the command.
  int help = -1, rows = -1;
  for (;;) {
    if (starts(text, "/help")) {
      // The number stands right after the option; "/help 350" leaves 350
      // to be read as the command word.
      help = text[5] >= '0' && text[5] <= '9' ? std::atoi(text + 5) : 0;
    } else if (starts(text, "/len")) {
      rows = word_number(text + 4, nullptr);
    } else {
      break;
    }
    text = skip_white(next_word(text));
  }
  const command_word* command = nullptr;
  for (const command_word& c : commands)
    if (starts(text, c.name)) {
      command = &c;
      break;
    }
  // Reported but not fatal: the result 0 counts the line towards the level's limit and reading
  // continues.
  if (command == nullptr) {
    report_message("unrecognized command at line " + line_number() + ": " + line, query_error);
    return 0;
  }
  const char* after = text + std::strlen(command->name);
  int used = 0;
  const bool numbered = command->kind == ADDRESS || command->kind == ASSETBLOCK || command->kind == STRING ||
                        command->kind == YESNO || command->kind == STATE || command->kind == LIST;
  // The other commands take no number; used then stays 0 and everything after the word is prompt,
  // so "TAB Column:" gives "Column:".
  const int n = numbered ? word_number(after, &used) : 0;
  const std::string prompt = skip_white(after + used);
  followup_questions& q = r.questions;
  switch (command->kind) {
    case MARGIN: return q.margins(r.entry);
    case TAB:
      // The highest tab setting accepted is one below layout[2], but not under 0: a value of 65
      // allows 0 to 64, and a value of 0 allows only 0.
      return q.integer(&r.entry.layout[3], prompt.empty() ? "Tab Setting:" : prompt, 0,
                       std::max<int>(r.entry.layout[2] - 1, 0), option_or_default(help, 335));
    case AUTOPAGE: return q.integer(&r.entry.layout[4], "Automatic Page Length:", 0, 100, option_or_default(help, 336));
    case ADDRESS: return q.block(n, prompt, rows, false, option_or_default(help, 191));
    // An asset block has a fixed 4 rows, so a /len before it has no effect.
    case ASSETBLOCK: return q.block(n, prompt, 4, true, option_or_default(help, 191));
    case STRING: return q.text(narrlist->text_string[n], prompt, 80, option_or_default(help, 192));
    // Yes/no answers and list choices share one array: YESNO 3 uses answers[3], while LIST 3 below
    // uses answers[103]. The offset keeps equal numbers of the two kinds apart.
    case YESNO: return q.yes_no(&new45list->answers[n], prompt, option_or_default(help, 193));
    case STATE: {
      // The two flags come from the spelling: STATEPOSSPROV sets both, STATEPROV only the second,
      // STATE neither.
      const std::string name = command->name;
      return q.state(n, prompt, name.find("POSS") != std::string::npos, name.find("PROV") != std::string::npos, rows,
                     option_or_default(help, 547));
    }
    case LIST: {
      const std::vector<std::string> items = read_list_items(r);
      if (items.empty()) return -1;
      return q.list(&new45list->answers[100 + n], prompt, items, rows, option_or_default(help, 548));
    }
    // Reached only for an ITEM outside a list, since read_list_items consumes those that follow a
    // LIST.
    case ITEM:
      report_narrative_error(".QUERY ITEM at line " + line_number() + " doesn't follow .QUERY LIST.");
      return 0;
    case ENDLIST:
      report_narrative_error(".QUERY ENDLIST at line " + line_number() + " doesn't follow .QUERY LIST.");
      return 0;
    // A warning cannot end the questions; whatever it does, the line counts as built.
    case WARN: q.warn(prompt); return 0;
  }
  return 0;
}

// Reads lines until something closes the level and returns what did: QUERY_ENDIF, QUERY_ELSE,
// QUERY_STOP, or QUERY_END for the end of the file, an overlong line or the line limit. The caller
// decides whether that ending fits.
int read_level(reader& r) {
  int counted = 0;
  std::string line;
  while (read_query_line(r, line)) {
    const std::size_t at = query_word(line);
    // Ordinary template text is passed over; only question lines matter here.
    if (at == std::string::npos) continue;
    const char* word = line.c_str() + at;
    // Tested before the skip flag, because a skipped branch must still find its own end.
    if (starts(word, "ENDIF")) return QUERY_ENDIF;
    if (starts(word, "WINDOW")) {
      // A page is ended here even inside a branch that is skipped.
      if (r.questions.end_page() != 0) return QUERY_STOP;
      ++counted;
      continue;
    }
    if (starts(word, "ELSE")) return QUERY_ELSE;
    // The condition is evaluated even in a skipped branch; read_conditional then keeps both of its
    // parts silent.
    if (starts(word, "IF ")) {
      bool stop = false;
      const bool result = query_condition(r, skip_white(word + 3), line, &stop);
      if (stop) return QUERY_STOP;
      if (read_conditional(r, line, result) == QUERY_STOP) return QUERY_STOP;
      ++counted;
      continue;
    }
    // A LIST in a skipped branch is not gathered as a list; its ITEM and ENDLIST lines arrive here
    // one at a time and are dropped, so they raise no message.
    if (r.skip) continue;
    // A level reads at most 50 lines; at or past it the rest of the level is
    // not read.
    if (counted >= level_line_limit) return QUERY_END;
    // Above 0 the user has stopped, 0 is a handled line that counts, and -1 is a list without
    // items, which does not.
    const int result = run_command(r, line, word);
    if (result > 0) return QUERY_STOP;
    if (result == 0) ++counted;
  }
  return QUERY_END;
}
}  // namespace

// Puts all questions of one template to the user. The result is QUERY_STOP when the user ended
// them and QUERY_END otherwise, also after a reported error.
int read_narrative_followups(template_text& file, narr_entry_t& entry, followup_questions& questions) {
  // The position and the line counter are reset together; otherwise the numbers in the messages
  // would not fit the lines read.
  file.at = 0;
  narrative.narrative_line_number = 0;
  reader r{file, entry, questions};
  const int code = read_level(r);
  // Either message ends the reading at its line.
  if (code == QUERY_ENDIF)
    report_message(".QUERY ENDIF at line " + line_number() + " has no matching .QUERY IF", query_error);
  else if (code == QUERY_ELSE)
    report_message(".QUERY ELSE at line " + line_number() + " has no matching .QUERY IF", query_error);
  // An unmatched ENDIF or ELSE has been reported by now, so the caller needs to tell apart only
  // two results.
  return code == QUERY_STOP ? QUERY_STOP : QUERY_END;
}

// ---- answer blocks
namespace {
// Cuts the text at block_text_limit characters and returns a newly allocated copy with its own end
// mark; the block that stores it frees it later.
char* copy_line(const char* text) {
  const std::size_t n = strnlen(text, block_text_limit);
  auto* copy = static_cast<char*>(get_memory(n + 1, 1));
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}
// Null, empty and white-only texts all count as blank, which store_block_row takes as a request to
// remove the row or add nothing.
bool blank_text(const char* text) { return text == nullptr || *skip_white(text) == '\0'; }
}  // namespace

// Counts up to the null pointer that ends the array; there is no stored count, so each change to a
// block must keep that end mark. An index outside 0 to 99 or an empty block gives 0.
int answer_block_lines(int n) {
  if (n < 0 || n > 99 || narrlist == nullptr) return 0;
  char** list = narrlist->text_add[n];
  int count = 0;
  if (list != nullptr)
    while (list[count] != nullptr) ++count;
  return count;
}

// Replaces, removes or appends one row and returns the resulting number of lines. A row equal to
// the count appends; a row beyond it is refused, so a block has no gaps.
int store_block_row(int n, int row, const char* text) {
  const int count = answer_block_lines(n);
  if (n < 0 || n > 99 || row < 0 || row > count || row >= block_line_limit) return count;
  char** list = narrlist->text_add[n];
  if (row < count) {
    if (blank_text(text)) {
      free_and_null(&list[row]);
      // The last step copies the null end mark down too: removing row 1 from A, B, C leaves A, C,
      // null. The rows after it move up, so their row numbers change.
      for (int k = row; k < count; ++k) list[k] = list[k + 1];
      // An emptied block is stored as a null pointer rather than an empty array. The slot is
      // cleared explicitly, since freeing through list resets only the local pointer.
      if (count == 1) {
        free_and_null(&list);
        narrlist->text_add[n] = nullptr;
      }
      return count - 1;
    }
    // The new copy is made before the old row is freed, because text may point into that very row.
    char* old = list[row];
    list[row] = copy_line(text);
    free_and_null(&old);
    return count;
  }
  if (blank_text(text)) return count;
  // Room for the old lines, the new one and the null end mark: 3 lines need 5 pointers. The line
  // pointers move to the new array, so only the old array is freed, not the lines.
  auto** grown = static_cast<char**>(get_memory(count + 2, sizeof(char*)));
  for (int k = 0; k < count; ++k) grown[k] = list[k];
  grown[count] = copy_line(text);
  grown[count + 1] = nullptr;
  free_and_null(&list);
  narrlist->text_add[n] = grown;
  return count + 1;
}

std::string asset_amount_text(const char* text) {
  const char* p = skip_white(text);
  // Only a text that begins with a dollar sign or a digit is treated as an amount; a word such as
  // "unknown" comes back exactly as typed.
  if (!(*p == '$' || (*p >= '0' && *p <= '9'))) return text;
  double value = 0;
  parse_number(&value, p, 0);
  char buffer[64];
  format_number(value, buffer, 0, -2, 1);
  return buffer;
}

std::string asset_date_text(const char* text, bool* invalid) {
  // The flag is optional and is cleared first, so it ends true only when a text beginning with a
  // digit cannot be read as a date.
  if (invalid) *invalid = false;
  const char* p = skip_white(text);
  // Blank input and an unreadable date both give "-"; the flag tells them apart. A text that
  // starts with no digit, such as "various", is kept as typed.
  if (*p == '\0') return "-";
  if (!(*p >= '0' && *p <= '9')) return text;
  std::int16_t y = 0, m = 0, d = 0;
  if (!parse_date(&y, &m, &d, p, 0, 0, 2000)) {
    if (invalid) *invalid = true;
    return "-";
  }
  // A year typed with two digits that would put the date after today is of
  // the last century: an acquisition date never lies in the future.
  const char* slash = std::strrchr(p, '/');
  // Counts the digits after the last slash: 2 for "3/4/68", 4 for "3/4/2068". A year typed in full
  // there is left alone even if it lies ahead.
  const std::size_t year_digits = slash != nullptr ? std::strspn(slash + 1, "0123456789") : 0;
  std::int16_t ty = 0, tm = 0, td = 0;
  get_today(&ty, &tm, &td);
  // Dates are compared as year-month-day numbers, so 4 March 2068 is 20680304. If "3/4/68" was
  // read as 2068 and that is after today, it becomes 1968 and the result is "3/4/1968".
  if (year_digits <= 2 && y >= 2000 && (y * 10000 + m * 100 + d) > (ty * 10000 + tm * 100 + td)) y -= 100;
  return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
}
