/*
 * Turns the case held in the global case records into one "case" XML element for the web edition.
 * write_case_xml first fills a shared list of note lines and raises the conversion counters for
 * whatever the web edition lacks, then writes the sections in a fixed order, from presentations to
 * case info. The notes go out with the personalization section, so a remark added after that point
 * does not reach the file. Notes, counters and log sink are globals without a lock, so two cases
 * must not be written at the same time. write_case_xml_file wraps a single case in a document of
 * its own.
 */
#include "interchange/web_case_xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "calc/option_setup.h"
#include "calc/tax.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "interchange/interchange_file.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/texts.h"

// Running totals over the cases written. write_case_xml adds to them and does not clear them, so a
// caller that wants figures for one run has to start from a fresh value.
web_conversion_counts conversion_counts;
// May be left empty, in which case log_conversion_line drops its text.
std::function<void(std::string_view, unsigned)> conversion_log_sink;

namespace {
// Note lines of the case being written, the conversion line first. Filled before and during the
// XML write and emptied at its end.
std::vector<std::string> notes;

// Stands for "no date" in elements that are written even when the case has no value for them.
constexpr const char* unset_date = "0001-01-01T00:00:00";
// Values of totlist->prog_num that this code tells apart; they decide which record (leadin or
// bldlist) holds the settings of the case.
constexpr int program_lead = 3;
constexpr int program_life = 2;

// The record fields are fixed-size arrays. strnlen stops at the array's end, so a field filled to
// its last byte without a terminator is still read within bounds.
std::string fixed_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
template <std::size_t N>
std::string fixed_text(const char (&field)[N]) {
  // Takes the size from the array type, so it works for arrays and not for plain pointers, where
  // the length would be unknown.
  return fixed_text(field, N);
}

// Compares without regard to case. The sizes are tested first because std::equal gets no end for b
// and would read past a shorter one; the casts are needed because tolower is undefined for
// negative char values.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The version of the case file just read ("7.5"), from its tag; the file is
// opened only when it is a regular file.
std::string case_file_version_text() {
  const std::string path = fixed_text(vlm42_icons->case_path);
  // O_NONBLOCK keeps the open from waiting when the path names a pipe without a writer. An empty
  // path skips the open and ends as "unknown", like a failed one.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "unknown";
  char tag[case_file_tag_size] = {};
  struct stat info {};
  // The type is checked on the open descriptor, so the file that is tested is the same one that is
  // read. The read below is skipped when this is false.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read_whole = regular && ::read(fd, tag, sizeof tag) == static_cast<ssize_t>(sizeof tag);
  ::close(fd);
  // A file shorter than the tag, or a tag that case_version_number rejects with a negative result,
  // gives "unknown" rather than a partial version.
  if (!read_whole || case_version_number(tag, sizeof tag) < 0) return "unknown";
  std::string version = fixed_text(tag, sizeof tag);
  // Drops one trailing letter, so a tag text of "7.5a" becomes "7.5" while "7.5" stays as it is.
  if (!version.empty() && std::isalpha(static_cast<unsigned char>(version.back()))) version.pop_back();
  return version;
}

// Builds the first case note. The date comes from get_today, the time of day from the system clock
// in local time.
std::string conversion_line() {
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Twelve-hour clock, with hours 0 and 12 both shown as 12: 0:05 gives "12:05am", 12:05 gives
  // "12:05pm" and 15:07 gives "3:07pm".
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[200];
  std::snprintf(text, sizeof text,
                "Converted on %d/%d/%d at %d:%02d%s from .inp version %s using VLM desktop version %s.", month, day,
                year, hour, local.tm_min, local.tm_hour < 12 ? "am" : "pm", case_file_version_text().c_str(),
                program_version);
  return text;
}

// A note on what the web edition does not have: a log line and a case note.
void lacking(const std::string& text, std::int32_t& count) {
  // The log line and the counter do not depend on the note list: when that is full the note is
  // lost, but the feature is still logged and counted.
  log_conversion_line(text, MSG_NOTE);
  add_case_note(text);
  ++count;
}

std::string not_implemented(const char* what) {
  return std::string(what) + " is not implemented in " + web_edition_name;
}

// Explains how a gift of several property kinds was divided or merged. The note is added whatever
// short_term_part is, so both halves of a split case carry it, but a split is logged and counted
// only when short_term_part is 0. Writing the two halves therefore counts one split.
void report_property_split(std::int16_t short_term_part) {
  // Applies to property type 5 in the first slot, and not to lead trusts; other cases leave
  // without a note.
  if (totlist->prog_num == program_lead || new62list->property_type[0] != 5) return;
  const double cash = new63list->cash_amount, lt = new63list->ltg_value, st = new63list->stg_value;
  const std::string c = dollars_and_cents_text(cash), ltv = dollars_and_cents_text(lt),
                    ltb = dollars_and_cents_text(new63list->ltg_basis), stv = dollars_and_cents_text(st),
                    stb = dollars_and_cents_text(new63list->stg_basis);
  // Shared ending of the two split notes; the merged cases further down do not use it.
  const std::string st_part = " and putting the STG property value of " + stv + " and the STG property cost basis of " +
                              stb + " in another case.";
  web_conversion_counts& counts = conversion_counts;
  // The test for three kinds has to come first, since a gift with LTG, STG and cash would also
  // satisfy each of the two-kind tests below.
  if (lt > 0 && st > 0 && cash > 0) {
    add_case_note("Multiple property type LTG + STG + cash was converted into two cases by adding the " + c +
                  " cash to the LTG property value of " + ltv + " and to the LTG property cost basis of " + ltb +
                  " in one case" + st_part);
    if (short_term_part == 0) {
      log_conversion_line("Multiple property type LTG + STG + cash converted into separate LTG+cash and STG cases.",
                          MSG_NOTE);
      ++counts.ltg_stg_cash;
    }
  } else if (lt > 0 && st > 0) {
    add_case_note(
        "Multiple property type LTG + STG was converted into two cases by putting the LTG property value of " + ltv +
        " and the LTG property cost basis of " + ltb + " in one case" + st_part);
    if (short_term_part == 0) {
      log_conversion_line("Multiple property type LTG + STG converted into separate LTG and STG cases.", MSG_NOTE);
      ++counts.ltg_stg;
    }
  } else if (lt > 0 && cash > 0) {
    // A merged gift stays one case, so its log line and counter do not depend on short_term_part,
    // unlike the splits above.
    log_conversion_line("Multiple property type LTG + cash combined into single LTG case.", MSG_NOTE);
    add_case_note("Multiple property type LTG + cash was combined into single case by adding the " + c +
                  " cash to the LTG property value of " + ltv + " and to the LTG property cost basis of " + ltb + ".");
    ++counts.ltg_cash;
  } else if (st > 0 && cash > 0) {
    log_conversion_line("Multiple property type STG + cash combined into single STG case.", MSG_NOTE);
    add_case_note("Multiple property type STG + cash was combined into single case by adding the " + c +
                  " cash to the STG property value of " + stv + " and to the STG property cost basis of " + stb + ".");
    ++counts.stg_cash;
  }
}

// Adds a log line, a note and a count for each feature in use that the web edition lacks. The
// checks are independent, so one case can raise several counters. Within a life income case,
// though, an estate plan hides the plan type: only one of the two switches runs.
void report_lacking_features() {
  web_conversion_counts& counts = conversion_counts;
  const int program = totlist->prog_num;
  if (any_insure_or_reinvest() != 0) lacking(not_implemented("wealth replacement"), counts.wealth_replacement);
  if (program == program_life) {
    if (totlist->estate_flag != 0) {
      switch (bldlist->estate_type) {
        case ESTATE_SURVIVOR: lacking(not_implemented("estate plan for survivor"), counts.estate_survivor); break;
        case ESTATE_SINGLE_PERSON:
          lacking(not_implemented("estate plan for single person"), counts.estate_single);
          break;
        // Estate types other than survivor and single person are counted as a married couple, so a
        // new type would land here unless it gets its own label.
        default: lacking(not_implemented("estate plan for married couple"), counts.estate_married); break;
      }
    } else {
      switch (bldlist->plan_type) {
        case PLAN_GIFT_TAX:
          lacking(not_implemented("gift tax on life income plan"), counts.gift_tax_life_income);
          break;
        case PLAN_TESTAMENTARY:
          lacking(not_implemented("testamentary life income plan"), counts.testamentary_life_income);
          break;
        case PLAN_SELL_AND_GIVE: lacking(not_implemented("sell part and give part"), counts.sell_part_give_part); break;
        case PLAN_TESTAMENTARY_IRD:
          lacking(not_implemented("testamentary gift of retirement plan or IRD"), counts.testamentary_ird);
          break;
        default: break;
      }
    }
  }
  if (program == program_lead) {
    switch (leadin->lead_type) {
      // Lead types 0 to 3 each give a remark, so a lead trust of a known type is reported even
      // when nothing else is lacking.
      case 0: lacking("LTP estate information for nongrantor lead trust type", counts.lead_nongrantor); break;
      case 1: lacking("LTP estate information for testamentary lead trust type", counts.lead_testamentary); break;
      case 2: lacking("LTP grantor lead trust type", counts.lead_grantor); break;
      case 3: lacking("LTP estate information for super grantor lead trust type", counts.lead_super_grantor); break;
      default: break;
    }
  }
  // The present value setting sits in a different record for each program, so the program has to
  // be tested together with the flag.
  if ((program == program_life && totlist->pv_flag != 0) || (program == program_lead && leadin->pv_flag != 0))
    lacking(not_implemented("display present values"), counts.present_values);
  if (program == program_life && bldlist->complex_ben_tb != 0)
    lacking(not_implemented("vary beneficiary tax rates over time"), counts.vary_tax_rates);
}

// The selected pages of the current program, as page identifiers.
std::vector<int> selected_pages() {
  std::vector<int> pages;
  // The program number indexes num_charts and chart_format, so it is forced into range first; the
  // chart count is held to 20 for the same reason. A stored count of 25 reads 20 entries, a
  // negative one reads none.
  const int program = std::clamp<int>(totlist->prog_num, 0, NUM_PROGRAMS - 1);
  const int count = std::clamp<int>(totlist->num_charts[program], 0, 20);
  for (int i = 0; i < count; ++i) {
    const int id = totlist->chart_format[program][i];
    // Identifiers outside the page table are dropped; the remaining pages keep their selected
    // order, duplicates included.
    if (id >= 0 && id < PAGE_TABLE_ROWS) pages.push_back(id);
  }
  return pages;
}

void count_unimplemented_presentations() {
  // Page identifiers that are not to be counted as unimplemented. A page from 1 to 51 that gains a
  // case in write_presentations belongs here too, or it would be written and counted as lacking.
  // Page 0 and pages from 52 up are not counted at all. Page 5, for instance, adds one for each
  // time it is selected.
  static const int taken[] = {3, 4, 6, 8, 11, 12, 18, 22, 23, 24, 29, 30, 34, 35, 37, 41, 42, 43, 44, 45, 46, 47};
  for (int id : selected_pages())
    if (id >= 1 && id <= 51 && std::find(std::begin(taken), std::end(taken), id) == std::end(taken))
      ++conversion_counts.unimplemented_presentations;
}

// One entry of the web edition's presentation list, with the web edition's own identifier rather
// than the desktop page number. A null name means that the caller passes the name separately.
struct presentation {
  int id;
  const char* name;
  const char* short_name;
  int type;
};

// Numbers the presentations of one case and remembers which once-only ones are out. It must be
// created anew for each case, or numbering and flags would carry over.
class presentation_list {
 public:
  void write(const presentation& p, const std::string& own_name = {}) {
    const std::string name = p.name != nullptr ? p.name : own_name;
    xml_open_element("presentation");
    // Incremented before use, so the first entry gets 1. Pages that write nothing take no number,
    // which leaves the sequence without gaps.
    xml_write_int("SeqNum", static_cast<std::int16_t>(++sequence_));
    xml_write_int("PresentationId", static_cast<std::int16_t>(p.id));
    xml_write_element("PresentationName", name);
    xml_write_element("PresentationDisplayText", name);
    xml_write_element("PresentationShortName", p.short_name);
    xml_write_int("PresentationType", static_cast<std::int16_t>(p.type));
    xml_write_empty("NarrativeDataDetailsList");
    xml_close_element("presentation");
  }
  // The projection summary and the how-it-works diagram appear once a case.
  bool first_projection() { return !std::exchange(projection_written_, true); }
  // Asking uses up the answer: std::exchange sets the flag and returns its old value, so the first
  // call gives true and later ones false. Call it only when the entry is then written.
  // first_projection works the same way.
  bool first_how_it_works() { return !std::exchange(how_it_works_written_, true); }

 private:
  int sequence_ = 0;
  bool projection_written_ = false;
  bool how_it_works_written_ = false;
};

// Turns the selected narratives into presentation entries. Known ones are recognized by their text
// and get a fixed identifier, others keep their own name with identifier 0 and type 6.
void write_narratives(presentation_list& list) {
  const int count = std::clamp<int>(totlist->num_text, 0, 20);
  for (int i = 0; i < count; ++i) {
    const int entry = totlist->text_format[i];
    // text_format holds indexes into narr_entry; an index that fits no entry is skipped instead of
    // read.
    if (entry < 0 || static_cast<std::size_t>(entry) >= narr_entry.size()) continue;
    const std::string name = fixed_text(narr_entry[entry].name);
    const std::string abbreviation = fixed_text(narr_entry[entry].abbreviation);
    // A match on either the name or the abbreviation is enough. If the two point to different
    // narratives, the branch tested first wins, so the order of the chain matters.
    auto is = [&](const char* full, const char* short_name) {
      return same_text(name, full) || same_text(abbreviation, short_name);
    };
    if (is("Proposal Letter", "PL")) {
      list.write({10, "Proposal Letter", "PL", 5});
    } else if (is("Proposal Cover Page", "PCP")) {
      // The description narrative that follows is matched by the first two letters of its
      // abbreviation, so "DE" and "DE2" both count. "LDE" does not begin that way and reaches its
      // own branch.
      list.write({11, "Proposal Cover Page", "PCP", 5});
    } else if (same_text(name, "Description and/or Example") ||
               (abbreviation.size() >= 2 && same_text(abbreviation.substr(0, 2), "DE"))) {
      list.write({12, "Description and/or Example", "DE", 5});
    } else if (is("Long Description and/or Example", "LDE")) {
      list.write({13, "Long Description and/or Example", "LDE", 5});
    } else if (is("Comparative Description", "CD")) {
      list.write({14, "Comparative Description", "CD", 5});
    } else if (is("Gift Annuity Disclosure Statement", "GAD")) {
      list.write({15, "Gift Annuity Disclosure Statement", "GAD", 5});
    } else if (is("Acknowledgment Letter/Gift Summary", "AL")) {
      // The combined narrative is split by two separate answers, so it can yield the letter, the
      // summary, both or neither.
      if (new45list->answers[29] != 0) list.write({16, "Acknowledgment Letter", "AL", 5});
      if (new45list->answers[30] != 0) list.write({17, "Gift Information Summary", "GIS", 5});
    } else if (is("Acknowledgment Letter", "AL")) {
      list.write({16, "Acknowledgment Letter", "AL", 5});
    } else if (is("Gift Information Summary", "GIS")) {
      list.write({17, "Gift Information Summary", "GIS", 5});
    } else if (is("IRS Discount Rate Election Statement", "IS")) {
      list.write({18, "IRS Discount Rate Election Statement", "IS", 5});
    } else if (is("Gift Annuity Agreement", "GAA")) {
      list.write({19, "Gift Annuity Agreement", "GAA", 5});
    } else {
      // The presentation holds a bare pointer to this text, so the string has to live until write
      // returns. The null name makes the list use the narrative's own name.
      const std::string own_short = abbreviation;
      list.write({0, nullptr, own_short.c_str(), 6}, name);
    }
  }
}

// Maps the selected desktop pages to web presentations, in the order of selection. Pages without a
// case label are passed over.
void write_presentations() {
  xml_open_element("presentationslist");
  presentation_list list;
  for (int id : selected_pages()) {
    switch (id) {
      case 0: list.write({1, "Summary of Benefits", "SOB", 1}); break;
      case 52: list.write({2, "Comparison of Benefits ", "COB", 1}); break;
      case 12: list.write({52, "Return Based on Cost of Plan ", "RC", 1}); break;
      case 4: list.write({8, "Taxation of Gift Annuity Payments ", "TOGAP", 1}); break;
      case 3: list.write({24, "Actuarial Calculations ", "AC", 1}); break;
      case 6: list.write({25, "Non-Charitable Interest Actuarials ", "NIA", 1}); break;
      case 18:
      case 34:
      case 35:
        // Pages 18, 34 and 35 share one web presentation. Selecting 34 and then 18 writes it once,
        // at the place of page 34. Groups without such a guard, such as 22 and 37, write one entry
        // per selected page.
        if (list.first_projection()) list.write({9, "Summary of Benefits Projection ", "SOBPC", 1});
        break;
      case 22:
      case 37: list.write({7, "Detailed Cash Flow Analysis ", "DCFA", 1}); break;
      case 23:
      case 55: list.write({53, "Taxation Schedule ", "TS", 1}); break;
      case 54:
      case 56: list.write({54, "Investment Assumptions ", "IA", 1}); break;
      case 24: list.write({34, "Unitrust Makeup Analysis ", "UMA", 1}); break;
      case 46:
      case 47:
      case 53:
        if (list.first_how_it_works()) list.write({3, "Summary of Benefits - How It Works ", "SOBHW", 3});
        break;
      case 57: list.write({4, "Summary of Benefits - Numbers ", "SOBN", 3}); break;
      case 30:
      case 42:
      case 43:
      case 45: list.write({61, "Summary of Benefits Projection - Numbers ", "SOBPN", 3}); break;
      case 8: list.write({5, "Dollar Deductions Bar Graph ", "DDBG", 4}); break;
      case 29:
      case 41: list.write({6, "Income Projection Line Graph ", "IPLG", 4}); break;
      // A single desktop page stands for the whole set of selected narratives, so it can add
      // several entries or none.
      case 11: write_narratives(list); break;
      default: break;
    }
  }
  xml_close_element("presentationslist");
}

// Writes the chosen rate with the month it belongs to. The month is not stored: it is worked out
// from an offset into the rate table and from which of the rates the user picked.
void write_discount_rate() {
  static const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  const bool lead = totlist->prog_num == program_lead;
  int m = lead ? totlist->lead_off : totlist->life_off;
  const int choice = lead ? totlist->lead_dorate : totlist->life_dorate;
  // Leaves room for the two later months that a choice of 0 or 1 can reach: the highest offset,
  // count - 3, plus 2 is count - 1, the last rate. The lower bound is applied after the upper one,
  // so a table with fewer than three rates still gives 0.
  const int last = irs_rate_count() - 3;
  if (m > last) m = last;
  if (m < 0) m = 0;
  // Choice 2 keeps the offset, 1 moves one month later and 0 two months later. With an offset of
  // 400 these give 400, 401 and 402. Choice 3 is a rate of the user's own and leaves the offset
  // alone.
  if (choice != 3) m = std::max(m - choice + 2, 0);
  // Offset 0 is February 1989: 109 % 12 + 1 is 2 and 109 / 12 + 1980 is 1989. Offset 400 gives
  // 509, hence month 6 of 2022.
  const int month = (m + 109) % 12 + 1;
  const int year = (m + 109) / 12 + 1980;
  // The record holds a fraction and the file takes a percentage, so 0.036 is written as 3.6.
  const double rate = totlist->irs_rate * 100;
  char text[200];
  xml_open_element("IRSDiscountRate");
  xml_write_int("IRSDiscountRateId", 0);
  std::snprintf(text, sizeof text, "%.1f%% for %s %d", rate, month_names[month - 1], year);
  xml_write_element("IRSDiscountRateDisplayText", text);
  xml_write_int("IRSDiscountRateMonth", static_cast<std::int16_t>(month));
  xml_write_element("RecordInsertDate", unset_date);
  xml_write_element("RecordModDate", unset_date);
  xml_write_decimal("IRSDiscountRateValue", rate);
  xml_write_int("IRSDiscountRateYear", static_cast<std::int16_t>(year));
  xml_close_element("IRSDiscountRate");
  // For a rate of the user's own the selection reads "Other", although the display text above
  // still names a month.
  if (choice == 3) {
    xml_write_element("SelectedIRSDiscountRate", "Other");
  } else {
    // Unlike the display text above, this one has no percent sign: "3.6 for June 2022" against
    // "3.6% for June 2022".
    std::snprintf(text, sizeof text, "%.1f for %s %d", rate, month_names[month - 1], year);
    xml_write_element("SelectedIRSDiscountRate", text);
  }
  xml_write_decimal("DiscountRate", rate);
}

// With known clear the stored birthday is not read, so callers may pass a life that the case does
// not have.
void write_birth_date(const char* name, int life, bool known) {
  if (known)
    xml_write_iso_date(name, fixed_text(agelist->bdays[life]), 1);
  else
    xml_write_element(name, unset_date);
}

// Writes ages, birth dates and the fixed term. A case without lives takes the first branch and
// returns early; its elements must stay in step with those of the second branch, which follow the
// same order.
void write_lives_and_term() {
  const int fixed = agelist->fixed_term;
  // An end date counts only together with a fixed term; a date flag left set without one is
  // ignored.
  const bool by_date = fixed != TERM_NONE && agelist->fixdate != 0;
  // Shared by both branches because these three elements come at the same point in each. Without a
  // fixed term the length is written as 0.
  auto term_elements = [&] {
    xml_write_decimal("TermLength", fixed != TERM_NONE ? agelist->term_length : 0);
    xml_write_element("SelectedFixedTermAs", by_date ? "DatetermEnds" : "NumberofYears");
    if (by_date)
      xml_write_iso_date("TermEndDate", fixed_text(agelist->end_date), 1);
    else
      xml_write_element("TermEndDate", unset_date);
  };
  if (agelist->num_lives < 1) {
    xml_write_element("SelectedGiftTerm", "FixedTermofYear");
    xml_write_element("SelectedAgeOrBirthDate", "Ages");
    // The lists are filled with two placeholders, -1 for an age and the unset date for a birth
    // date, so they are not empty when there are no lives.
    xml_open_element("Ages");
    xml_write_int("int", -1);
    xml_write_int("int", -1);
    xml_close_element("Ages");
    xml_open_element("BirthDates");
    xml_write_element("dateTime", unset_date);
    xml_write_element("dateTime", unset_date);
    xml_close_element("BirthDates");
    term_elements();
    xml_write_int("FixedTermFirstApplies", 0);
    xml_write_element("TermType", "Fixed term or lives, whichever is shorter");
    xml_write_int("Age1", -1);
    xml_write_int("Age2", -1);
    xml_write_element("BirthDate1", unset_date);
    xml_write_element("BirthDate2", unset_date);
    xml_write_int("ActurialAge1", -1);
    xml_write_int("ActurialAge2", -1);
    xml_write_decimal("YearsInTerm", agelist->term_length);
    return;
  }
  // Caps the count at the size of the life arrays, so the loops below stay inside them.
  const int lives = std::min<int>(agelist->num_lives, MAX_LIVES);
  const bool births = agelist->isbirth != 0;
  xml_write_element("SelectedGiftTerm", fixed != TERM_NONE ? "LivesAndFixedTerm" : "Lives");
  xml_write_element("SelectedAgeOrBirthDate", births ? "BirthDates" : "Ages");
  xml_open_element("Ages");
  for (int i = 0; i < lives; ++i) xml_write_int("int", agelist->ages[i]);
  xml_close_element("Ages");
  xml_open_element("BirthDates");
  for (int i = 0; i < lives; ++i) write_birth_date("dateTime", i, births);
  xml_close_element("BirthDates");
  term_elements();
  // Shifted by one so that 0 can mean that the setting does not apply: a term_life of 0 is written
  // as 1, and any other kind of term as 0.
  xml_write_int("FixedTermFirstApplies",
                static_cast<std::int16_t>(fixed == TERM_LIVES_THEN_SHORTER ? agelist->term_life + 1 : 0));
  // The "shorter" wording is also the fallback, so it appears for a case with no fixed term as
  // well.
  xml_write_element("TermType", fixed == TERM_LONGER               ? "Fixed term or lives, whichever is longer"
                                : fixed == TERM_LIVES_THEN_SHORTER ? "Lives, then shorter of fixed term or lives"
                                                                   : "Fixed term or lives, whichever is shorter");
  // Gives -1 for a life the case lacks: with one life, Age2 and ActurialAge2 are both -1.
  auto age = [&](int i) { return static_cast<std::int16_t>(i < lives ? agelist->ages[i] : -1); };
  xml_write_int("Age1", age(0));
  xml_write_int("Age2", age(1));
  write_birth_date("BirthDate1", 0, births);
  write_birth_date("BirthDate2", 1, births && lives > 1);
  xml_write_int("ActurialAge1", age(0));
  xml_write_int("ActurialAge2", age(1));
  xml_write_decimal("YearsInTerm", fixed != TERM_NONE ? agelist->term_length : 0);
}

// Works out the last year of the projection. A lead trust runs for its own number of years; other
// programs use life expectancy, adjusted by the fixed term.
void write_projection_end() {
  if (totlist->prog_num == program_lead) {
    const auto end = static_cast<std::int16_t>(leadin->yr + leadin->years);
    xml_write_int("YearProjectionEnds", end);
    xml_write_int("YearProjectionEndsManual", end);
    return;
  }
  // The cast drops a part year, so a term of 12.5 counts as 12.
  const int y = bldlist->yr, lives = agelist->life_exp, term = static_cast<int>(agelist->term_length);
  int years = lives;
  // With start year 2021, a life expectancy of 18 and a term of 10, "shorter" ends in 2031 and
  // "longer" in 2039. Other kinds of term ignore the length and also end in 2039.
  if (agelist->fixed_term == TERM_SHORTER) years = std::min(lives, term);
  if (agelist->fixed_term == TERM_LONGER) years = std::max(lives, term);
  // The projection covers at least one year: a life expectancy of 0 from 2021 still ends in 2022.
  // The manual year below is the stored one and is not adjusted.
  xml_write_int("YearProjectionEnds", static_cast<std::int16_t>(std::max(y + years, y + 1)));
  xml_write_int("YearProjectionEndsManual", bldlist->endyr);
}

void write_gift_date_and_term() {
  xml_open_element("giftdateandterm");
  // A lead trust keeps its gift date in totlist, the other programs in agelist.
  xml_write_iso_date("GiftDate",
                     totlist->prog_num == program_lead ? fixed_text(totlist->lead_date)
                                                       : fixed_text(agelist->gift_date),
                     1);
  write_discount_rate();
  write_lives_and_term();
  write_projection_end();
  xml_close_element("giftdateandterm");
}

void narrative_text(const std::string& key, const std::string& text) {
  xml_write_narrative_value(key.c_str(), text.c_str());
}

// Writes the narrative follow-up answers as key and value pairs, with the narrative number
// appended to the key. After the numbered ones come pairs that do not depend on the case: empty
// texts and fixed defaults.
void write_narrative_answers() {
  xml_open_element("NarrativesDetailsList");
  xml_open_element("narrativekeyvalue");
  xml_write_empty("Key");
  xml_write_empty("Value");
  xml_close_element("narrativekeyvalue");
  for (int n = 0; n < NUM_NARRATIVES; ++n) {
    const std::string number = std::to_string(n);
    narrative_text("STATE" + number, fixed_text(narrlist->text_state[n]));
    // List choices are stored from 0, in the answers from index 100 on, and written from 1. Choice
    // 0 of narrative 4 comes from answers[104] and goes out as LIST4 with value 1.
    xml_write_narrative_int(("LIST" + number).c_str(), static_cast<std::int16_t>(new45list->answers[100 + n] + 1));
    xml_open_element("narrativekeyvalue");
    xml_write_element("Key", "BLOCK" + number);
    char** const lines = narrlist->text_add[n];
    xml_write_lines("Value", lines);
    xml_close_element("narrativekeyvalue");
    // A yes is written as 1 and a no as 2, not as 1 and 0.
    narrative_text("YESNO" + number, new45list->answers[n] != 0 ? "1" : "2");
    narrative_text("STRING" + number, fixed_text(narrlist->text_string[n]));
    // Keys from STRING100 up are written empty. This numbering, like the answers array, relies on
    // fewer than 101 narratives: number 100 would repeat a STRING key.
    narrative_text("STRING" + std::to_string(n + 100), "");
  }
  for (const char* key : {"GIFTTYPE", "GIFTINDEX"}) narrative_text(key, "");
  xml_write_narrative_int("ORGID", 0);
  for (const char* key :
       {"PRESENTATIONNAME", "PRESENTATIONSHORTNAME", "GAINNOTTAXED", "0GAINNOTTAXED", "2GAINNOTTAXED"})
    narrative_text(key, "");
  narrative_text("DONORICONLABEL", "Donor");
  narrative_text("CONTACTNAME", "Default Gift Planner");
  narrative_text("CONTACTPHONE", "");
  narrative_text("CONTACTEMAIL", "");
  narrative_text("FONT", "Century");
  xml_close_element("NarrativesDetailsList");
}

// Takes nothing from the case: pictures, paragraphs and colors are fixed defaults. The square
// brackets in the paragraphs are written out literally. Picture 3 becomes
// "/Images/OrgPicture3/0_0_DefaultOrgPicture3.png".
void write_designer_proposal() {
  xml_open_element("DesignerProposalList");
  for (int i = 1; i <= 8; ++i) {
    const std::string digit = std::to_string(i);
    xml_write_brochure_value(("PICTURE" + digit).c_str(),
                             ("/Images/OrgPicture" + digit + "/0_0_DefaultOrgPicture" + digit + ".png").c_str());
  }
  xml_write_brochure_value("MISSIONPARAGRAPH",
                           "Donors like you make it possible for [charity name] to [describe organization's "
                           "charitable purpose].");
  xml_write_brochure_value("PURPOSEPARAGRAPH",
                           "If you would like your gift to support something specific, we would be pleased to work "
                           "with you to make sure we can honor your wishes. We would also welcome a gift that we can "
                           "use wherever our needs are greatest.");
  xml_write_brochure_value("THANKYOUPARAGRAPH",
                           "Thank you for considering a gift to support [charity name]. Our success depends on the "
                           "generosity of donors like you.");
  xml_write_brochure_value("OTHERPARAGRAPH", "");
  xml_write_brochure_value("HIGHLIGHTCOLOR", "#666666");
  xml_write_brochure_value("BACKGROUNDCOLOR", "#666666");
  xml_close_element("DesignerProposalList");
}

void write_text_or_empty(const char* name, const std::string& text) { xml_write_text_or_empty(name, text.c_str()); }

// Writes a stand-alone sample organization with zero identifiers and false flags. No value is read
// from the case, so each converted case gets the same block.
void write_organization() {
  xml_open_element("SelectedOrganization");
  xml_write_int("OrgID", 0);
  xml_write_int("ClientId", 0);
  xml_write_int("TenantId", 0);
  xml_open_element("organization");
  xml_write_element("heading", "Sample Organization");
  xml_close_element("organization");
  auto no = [](const char* name) { xml_write_element(name, "false"); };
  no("DisplayHeading");
  no("IsActive");
  xml_write_element("RecordInsertDate", unset_date);
  xml_write_element("RecordModDate", unset_date);
  for (const char* name :
       {"UseOrgRefNameAgreements", "UseOrgRefNameDisclosures", "AcceptRealEstateGA", "IncludeGiftMinimums"})
    no(name);
  xml_write_int("HasAttestIDLookup", 0);
  for (const char* name : {"HasNYAttest", "HasDonorName", "HasDonorSign", "HasDonorSSN"}) no(name);
  xml_write_int("RevokeDuringLifeIDLookup", 0);
  for (const char* name : {"IncludeCorrectionParagraph", "HasPartialAmount", "HasSerialNumber", "HasFormNumber"})
    no(name);
  xml_write_int("GoverningLawIDLookup", 0);
  no("IsFLPubColUniv");
  no("IncludeWIDisclosure");
  xml_write_int("OrgTypeIDLookup", 0);
  no("HasGAReserve");
  no("HasGAManagedOutside");
  xml_write_int("ReinsurePolicyIDLookup", 0);
  xml_close_element("SelectedOrganization");
}

// Writes the names, the collected notes and the default disclaimer. It adds the last note itself,
// so it has to run after the reports that fill the list and before the list is cleared.
void write_personalization(const std::string& subfolder) {
  xml_open_element("personalizationdetails");
  write_text_or_empty("PreparedFor", fixed_text(totlist->name));
  write_text_or_empty("PreparedBy", fixed_text(totlist->initials));
  if (!is_all_white(subfolder)) {
    std::string folder = subfolder;
    // The note shows the folder in desktop style: "Clients/2021" becomes "Clients\2021".
    std::replace(folder.begin(), folder.end(), '/', '\\');
    add_case_note("Desktop subfolder: " + folder);
  }
  std::vector<const char*> lines;
  // The pointers refer to the strings inside notes. A note added between here and xml_write_lines
  // could move those strings and leave the pointers dangling. The null pointer that follows marks
  // the end of the list.
  for (const std::string& line : notes) lines.push_back(line.c_str());
  lines.push_back(nullptr);
  xml_write_lines("CaseNotes", lines.data());
  xml_write_element("DateInHeading", "2021-10-23T00:00:00");
  write_organization();
  xml_open_element("SelectedDisclaimer");
  xml_write_int("DisclaimerId", 0);
  xml_write_element("DisclaimerText",
                    "These calculations are for illustration purposes only and should not be considered legal, "
                    "accounting, or other professional advice. Your actual benefits may vary depending on several "
                    "factors, including the timing of your gift.");
  xml_write_int("ClientId", 0);
  xml_write_int("TenantId", 0);
  xml_write_element("IsActive", "true");
  xml_write_element("RecordInsertDate", unset_date);
  xml_write_element("RecordModDate", unset_date);
  xml_write_element("DisclaimerName", "Disclaimer 1");
  xml_close_element("SelectedDisclaimer");
  write_text_or_empty("OptionalText", fixed_text(vlm42_icons->optional_header));
  xml_write_element("IconDiagram", "/Images/singleUser.png");
  write_text_or_empty("IconLabel", fixed_text(new62list->label_donor));
  xml_write_empty("PreparedByPhone");
  xml_write_empty("PreparedByEmail");
  xml_close_element("personalizationdetails");
}

const char* yes_no(int flag) { return flag != 0 ? "Yes" : "No"; }

// Writes the donor's and the beneficiary's rates as percentages. A nonzero optimized_sale makes
// the donor count as beneficiary too, so the beneficiary elements repeat the donor's figures and
// the stored beneficiary rates are ignored.
void write_tax_rates(std::int16_t optimized_sale) {
  const bool donors = optimized_sale != 0;
  // The rates are compared exactly, so the smallest difference gives "different". The state
  // charitable deduction flag is left out because it exists here for the donor alone. A new
  // beneficiary rate would have to join this comparison.
  const bool same =
      donors || (totlist->ben_bracket == totlist->donor_bracket && totlist->bcap_bracket == totlist->dcap_bracket &&
                 new67list->ben_state_rate == new67list->donor_state_rate &&
                 new67list->ben_state_gain_rate == new67list->donor_state_gain_rate &&
                 new67list->ben_niit == new67list->donor_niit &&
                 new75list->ben_state_deductible == new75list->donor_state_deductible);
  xml_open_element("taxrates");
  xml_write_element("DonorAndBeneficiaryTaxRates", same ? "same" : "different");
  xml_write_decimal("DonorFederalOrdinaryIncomeTaxRate", totlist->donor_bracket * 100);
  xml_write_decimal("DonorFederalCapitalGainTaxRate", totlist->dcap_bracket * 100);
  xml_write_element("NetInvestmentIncomeTaxAppliesToDonor", yes_no(new67list->donor_niit));
  xml_write_decimal("DonorStateOrdinaryIncomeTaxRate", new67list->donor_state_rate * 100);
  xml_write_decimal("DonorStateCapitalGainTaxRate", new67list->donor_state_gain_rate * 100);
  xml_write_element("DonorStateAllowsCharitableDeduction", yes_no(new67list->state_deduction));
  xml_write_element("DonorStateTaxDeductibility", yes_no(new75list->donor_state_deductible));
  xml_write_decimal("BeneficiaryFederalOrdinaryIncomeTaxRate",
                    (donors ? totlist->donor_bracket : totlist->ben_bracket) * 100);
  xml_write_decimal("BeneficiaryFederalCapitalGainTaxRate",
                    (donors ? totlist->dcap_bracket : totlist->bcap_bracket) * 100);
  xml_write_element("NetInvestmentIncomeTaxAppliesToBeneficiary",
                    yes_no(donors ? new67list->donor_niit : new67list->ben_niit));
  xml_write_decimal("BeneficiaryStateOrdinaryIncomeTaxRate",
                    (donors ? new67list->donor_state_rate : new67list->ben_state_rate) * 100);
  xml_write_decimal("BeneficiaryStateCapitalGainTaxRate",
                    (donors ? new67list->donor_state_gain_rate : new67list->ben_state_gain_rate) * 100);
  xml_write_element("BeneficiaryStateTaxDeductibility",
                    yes_no(donors ? new75list->donor_state_deductible : new75list->ben_state_deductible));
  // The elements above hold the rates as entered; this group holds the ones computed by the tax
  // functions. Qualified dividends take the capital gain rate for donor and beneficiary alike.
  xml_open_element("DonorAndBeneficiary");
  xml_write_decimal("DonorCharitableDeductionTaxRate", donor_deduction_tax_rate() * 100);
  xml_write_decimal("DonorOrdinaryIncomeTaxRate", donor_income_tax_rate() * 100);
  xml_write_decimal("DonorCapitalGainTaxRate", donor_gain_tax_rate() * 100);
  xml_write_decimal("DonorQualifiedDividendTaxRate", donor_gain_tax_rate() * 100);
  xml_write_decimal("BeneficiaryOrdinaryIncomeTaxRate",
                    (donors ? donor_income_tax_rate() : ben_income_tax_rate()) * 100);
  const double ben_gain = (donors ? donor_gain_tax_rate() : ben_gain_tax_rate()) * 100;
  xml_write_decimal("BeneficiaryCapitalGainTaxRate", ben_gain);
  xml_write_decimal("BeneficiaryQualifiedDividendTaxRate", ben_gain);
  xml_close_element("DonorAndBeneficiary");
  // The rate itself comes from the tax settings and is written even if the tax applies to neither
  // person.
  xml_write_decimal("NetInvestmentIncomeTaxRate", tax_params.niit_rate * 100);
  xml_close_element("taxrates");
}
}  // namespace

// Drops leftovers of an earlier case and puts the conversion line first. That line reads the case
// file's tag, so vlm42_icons->case_path must already name the current case.
void reset_case_notes() {
  notes.clear();
  notes.push_back(conversion_line());
}

// Keeps the list below case_notes_limit. With a limit of 10, eight lines are accepted, counting
// the conversion line; the ninth is replaced by the overflow message, and later ones are dropped
// silently. The null pointer added by write_personalization then brings the array to 10 at most.
void add_case_note(std::string_view text) {
  if (notes.size() < case_notes_limit - 2)
    notes.emplace_back(text);
  else if (notes.size() == case_notes_limit - 2)
    notes.emplace_back("Maximum length of case notes field exceeded.");
}

void free_case_notes() { notes.clear(); }
// Refers to the live list, which write_case_xml empties before it returns; copy the lines if they
// are needed for longer.
const std::vector<std::string>& case_notes() { return notes; }

void log_conversion_line(std::string_view text, unsigned flags) {
  if (conversion_log_sink) conversion_log_sink(text, flags);
}

// Writes one case into the XML document that the caller has already begun. short_term_part selects
// which half of a split gift is reported and written, and is 0 for a case that is not split.
void write_case_xml(const std::string& case_name, const std::string& subfolder, std::int16_t first_slot,
                    std::int16_t short_term_part, std::int16_t optimized_sale, const std::string& case_note) {
  // The reset has to come before the first note, since it would erase whatever was added earlier.
  // The caller's own note follows directly after the conversion line, so the length limit is least
  // likely to cost it.
  reset_case_notes();
  if (!is_all_white(case_note)) add_case_note(case_note);
  // The three reports run before any XML is written, because the notes they add are put out by
  // write_personalization. They also raise the counters, so writing the same case twice counts it
  // twice.
  report_property_split(short_term_part);
  report_lacking_features();
  count_unimplemented_presentations();

  xml_open_element_attrs("case", "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"");
  write_presentations();
  write_gift_date_and_term();
  write_gift_list(first_slot, short_term_part);
  write_narrative_answers();
  write_designer_proposal();
  xml_write_empty("BrochureVariableList");
  write_personalization(subfolder);
  write_tax_rates(optimized_sale);
  xml_open_element("caseinfo");
  xml_write_element("CaseName", case_name);
  xml_write_element("DonorName", fixed_text(totlist->name));
  xml_write_element("RecordModDate", "7/6/2018 2:21:19 AM");
  xml_close_element("caseinfo");
  xml_close_element("case");

  free_case_notes();
  // Counted for each call, so a gift split into two cases adds two here but one to its split
  // counter.
  ++conversion_counts.cases_converted;
}

// Birthdays count only when the case was entered by birth date and has at least one life; a case
// given by ages returns false.
bool case_holds_birth_dates() { return agelist->isbirth != 0 && agelist->num_lives > 0; }

// Writes a document with a single case under the "cases" root. The case is written as unsplit,
// without a subfolder or extra note, and it still raises the conversion counters. The case records
// must be loaded beforehand, as the callback reads them while writing.
int write_case_xml_file(const std::string& path, const std::string& case_name) {
  return write_interchange_file(path, case_holds_birth_dates(), [&] {
    xml_begin_document("  ");
    xml_open_element("cases");
    write_case_xml(case_name, "", 0, 0, 0, "");
    xml_close_element("cases");
    return true;
  });
}
