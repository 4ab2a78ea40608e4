// The texts under the charts and the citations of worksheets, written to
// the plain-text device on the fixed-metric surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/page_hooks.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/common/chart_notes.h"
#include "pages/deductions/summary_sheet.h"
#include "pages/common/lives_texts.h"

namespace {
class ChartTexts : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    alloc_case_lists();
    set_case_defaults(0);
    std::strcpy(table_2010cm_revision, "proposed 5-2022");
  }
  void TearDown() override {
    std::strcpy(table_2010cm_revision, "proposed 5-2022");
    OutputFixture::TearDown();
  }
  // What `write` puts on the plain-text device, with every run of blanks
  // and line ends as one blank: wrapped text reads as one line.
  template <class Write>
  std::string text_of(Write write) {
    const std::string text = file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      write();
      advance_lines(1);
    });
    std::string flat;
    for (char c : text) {
      const char d = c == '\n' || c == '\r' ? ' ' : c;
      if (!(d == ' ' && !flat.empty() && flat.back() == ' ')) flat += d;
    }
    return flat;
  }
  void set_gift_date(int month, int day, int year) {
    totlist->giftmonth = static_cast<std::int16_t>(month);
    totlist->giftday = static_cast<std::int16_t>(day);
    totlist->giftyear = static_cast<std::int16_t>(year);
  }
};

TEST_F(ChartTexts, ProbabilityWarningCarriesTheEarlyTerminationClauseOnlyAfterAugust2016) {
  totlist->irs_rate = 0.02;
  totlist->life_dorate = 0;
  struct {
    int month, day, year, remainder_fails;
    bool clause;
  } cases[] = {{1, 15, 2020, 0, true}, {7, 15, 2016, 0, false}, {8, 8, 2016, 0, true}, {1, 15, 2020, 1, false}};
  for (const auto& c : cases) {
    set_gift_date(c.month, c.day, c.year);
    const std::string text =
        text_of([&] { write_crt_qualification_warning(2, 70, 1, c.remainder_fails, 1, 0, 0.2818); });
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day) + "/" + std::to_string(c.year));
    EXPECT_NE(text.find("*** WARNING ***"), std::string::npos);
    EXPECT_NE(text.find("28.18% chance"), std::string::npos) << text;
    EXPECT_EQ(text.find("2% interest (Rev. Proc. 2016-42)") != std::string::npos, c.clause) << text;
    EXPECT_EQ(text.find("would also not") != std::string::npos, c.remainder_fails == 1) << text;
    EXPECT_NE(text.find("at least 5%"), std::string::npos);
  }
  // Nothing to warn about writes nothing.
  EXPECT_EQ(text_of([] { write_crt_qualification_warning(2, 70, 0, 0, 0, 0, 0); }).find("WARNING"), std::string::npos);
}

TEST_F(ChartTexts, NotesAreNumberedFromTheGroupAndLeaveOutTheUsualSchedule) {
  optlist->num_options = 5;
  for (int i = 0; i < 5; ++i) {
    optlist->optchar[i] = 'u';
    optlist->interest[i] = 5;
    optlist->delay[i] = 3;
    optlist->charity_frac[i] = 0.4;
    optlist->freq_name[i] = "Quarterly";
  }
  optlist->optchar[3] = 'q';
  optlist->freq_name[4] = "Monthly";
  deduction_note_flags bars;
  bars.bar_words = 1;
  const std::string text = text_of([&] { write_deduction_notes(optlist, 3, 4, 3, bars, 2, 51); });
  EXPECT_NE(text.find("Bar 1: deduction applies to estate tax, but not income tax."), std::string::npos) << text;
  EXPECT_NE(text.find("Bar 2: payment schedule is monthly, 3 months delay."), std::string::npos) << text;
  const std::string table = text_of([&] { write_deduction_notes(optlist, 0, 2, 0, {}, 2, 51); });
  EXPECT_EQ(table.find("Column"), std::string::npos) << table;  // quarterly with a 3-month delay: no note

  deduction_note_flags non_charitable;
  non_charitable.non_charitable = 1;
  EXPECT_EQ(text_of([&] { write_deduction_notes(optlist, 3, 3, 0, non_charitable, 2, 51); }).find("estate tax"),
            std::string::npos);
}

TEST_F(ChartTexts, GiftAnnuityNoteNamesTheRateTableItCameFrom) {
  optlist->num_options = 1;
  optlist->interest[0] = 6.5;
  optlist->freq_name[0] = "Quarterly";
  optlist->isend[0] = 0;  // paid at the beginning: the schedule gets its note
  struct {
    char letter;
    int source, recalc, show;
    const char* table;
    const char* note;  // nullptr: no rate note
  } rows[] = {
      {'g', 1, 0, 1, "ACGA 2024", "at beginning, annuity rate is from ACGA 2024 table."},
      {'c', 1, 1, 1, "ACGA 2024", "annuity rate is from ACGA 2024 table"},  // rate recomputed at the start
      {'c', 1, 0, 1, "ACGA 2024", nullptr},
      {'g', 1, 0, 0, "ACGA 2024", nullptr},  // switched off in the configuration
      {'g', 1, 0, 1, "", nullptr},
      {'g', 0, 0, 1, "ACGA 2024", nullptr},
      {'h', 2, 0, 1, "ACGA 2024", "annuity rate adjusted to achieve 10% deduction"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(1, row.letter) + " source " + std::to_string(row.source));
    optlist->optchar[0] = row.letter;
    optlist->recalc[0] = static_cast<std::int16_t>(row.recalc);
    new70list->rate_reduced[0] = static_cast<std::int16_t>(row.source);
    std::strcpy(new70list->rate_text[0], row.table);
    configuration.config_66.show_gar_name = static_cast<std::int16_t>(row.show);
    const std::string text = text_of([&] { write_deduction_notes(optlist, 0, 0, 0, {}, 2, 70); });
    if (row.note) {
      EXPECT_NE(text.find(row.note), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("annuity rate is from"), std::string::npos) << text;
    }
  }
}

// A commuted annuity paid for a fixed term of years rather than over lives
// is no qualified charitable gift annuity (IRC 514(c)(5)(B)); one paid for
// the shorter of the term and the lives is. The note does not take its
// deduction away: only the organization's side changes.
TEST_F(ChartTexts, AFixedTermCommutedAnnuityIsSaidNotToQualify) {
  optlist->num_options = 1;
  optlist->optchar[0] = 'c';
  optlist->term_pay[0] = 10;
  optlist->commute_amt[0] = 0.2;
  optlist->freq_name[0] = "Quarterly";
  for (const std::int16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    new62list->commuted_term_type[0] = type;
    const std::string text = text_of([&] { write_deduction_notes(optlist, 0, 0, 0, {}, 2, 70); });
    EXPECT_EQ(text.find("does not qualify as a charitable gift annuity under IRC Section 514(c)(5).") !=
                  std::string::npos,
              type == 0)
        << text;
    EXPECT_EQ(text.find("no deduction"), std::string::npos) << text;
  }
}

// A trust that fails the 10% remainder test (section 664(d)(2)(D)) or the 5%
// probability test (Rev. Rul. 77-374) is no charitable remainder trust: the
// deduction tables' figure is what its remainder is worth, and the notes say
// that no deduction is allowed. A payout outside 5% to 50% already says all
// charitable tax benefits are lost; the non-charitable pages say nothing.
TEST_F(ChartTexts, AFailingTrustsNoteSaysNoDeductionIsAllowed) {
  set_gift_date(2, 14, 2024);
  optlist->num_options = 1;
  optlist->freq_name[0] = "Quarterly";
  optlist->delay[0] = 3;
  struct Row {
    char letter;
    double rate, factor, probability;
    bool non_charitable, says;
  } rows[] = {
      {'u', 8, 0.04, 0, false, true},  {'u', 5, 0.40, 0, false, false}, {'a', 6, 0.30, 0.28, false, true},
      {'a', 4, 0.30, 0, false, false}, {'u', 8, 0.04, 0, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(1, r.letter) + " " + std::to_string(r.rate));
    optlist->optchar[0] = r.letter;
    optlist->interest[0] = r.rate;
    optlist->charity_frac[0] = r.factor;
    optlist->aux_factor[0] = r.probability;
    deduction_note_flags flags;
    flags.non_charitable = r.non_charitable ? 1 : 0;
    const std::string text = text_of([&] { write_deduction_notes(optlist, 0, 0, 0, flags, 2, 70); });
    EXPECT_EQ(text.find("no deduction allowed; the figure is the remainder's value.") != std::string::npos, r.says)
        << text;
  }
}

TEST_F(ChartTexts, CitationsFollowTheMortalityTableGeneration) {
  agelist->num_lives = 1;
  agelist->fixed_term = 0;
  // clang-format off
  struct {
    int generation;
    const char* annuity;
    const char* unitrust;
    const char* table_f;
  } rows[] = {
      {0, "(Reg. 20.2031-7A(d))", "(Reg. 1.664-4A(d))", "(Table F(1) in Reg. 1.664-4A(d)(6))"},
      {1, "(Table S - IRS Publication 1457 (8-89))", "(Table U(1) - IRS Publication 1458 (8-89))",
       "(Table F - IRS Publication 1458 (8-89))"},
      {3, "(Table S - IRS Publication 1457 (5-2009))", "(Table U(1) - IRS Publication 1458 (5-2009))",
       "(Table F - IRS Publication 1458 (5-2009))"},
      {4, "(Table S - IRS Publication 1457 (proposed 5-2022))",
       "(Table U(1) - IRS Publication 1458 (proposed 5-2022))",
       "(Table F - IRS Publication 1458 (proposed 5-2022))"},
  };
  // clang-format on
  for (const auto& row : rows) {
    totlist->ask_mort_table = static_cast<std::int16_t>(row.generation);
    EXPECT_EQ(factor_table_citation(agelist, 'a', 0), row.annuity);
    EXPECT_EQ(factor_table_citation(agelist, 'u', 0), row.unitrust);
    EXPECT_EQ(table_f_citation(), row.table_f);
  }
  // The lives and term choose the table; more lives cite the regulation.
  agelist->num_lives = 2;
  EXPECT_EQ(factor_table_citation(agelist, 'u', 0), "(Table U(2) - IRS Publication 1458 (proposed 5-2022))");
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  EXPECT_EQ(factor_table_citation(agelist, 'a', 0), "(Table B - IRS Publication 1457 (proposed 5-2022))");
  agelist->num_lives = 1;
  EXPECT_EQ(factor_table_citation(agelist, 'a', 0), "(Reg. 1.7520-1)");
  EXPECT_EQ(factor_table_citation(agelist, 'a', 1), "(Reg. 25.7520-3(b)(2)(v) Example 5)");

  // The revision "tax.ini" gives stands in every 2010CM citation; on RTF
  // the Table F citation keeps its TAB.
  std::strcpy(table_2010cm_revision, "2-2025");
  optlist->optchar[0] = 'a';
  optlist->isend[0] = 1;
  EXPECT_EQ(schedule_adjustment_citation(0), "(Table K - IRS Publication 1457 (2-2025))");
  output_device = OUTPUT_RTF;
  EXPECT_EQ(table_f_citation(), "\t(Table F - IRS Publication 1458 (2-2025))");
}

TEST_F(ChartTexts, LivesAndTermRows) {
  agelist->num_lives = 3;
  agelist->ages[0] = 80;
  agelist->ages[1] = 78;
  agelist->ages[2] = 55;
  agelist->fixed_term = 3;
  agelist->term_life = 1;
  agelist->term_length = 1.5;
  agelist->isbirth = 0;
  agelist->fixdate = 0;
  const std::string rows = text_of([&] { describe_lives_term(agelist, nullptr, 'g', 1, 0, 2, 60); });
  EXPECT_NE(rows.find("[1] Annuitant Age"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Then the Shorter of"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Fixed Term"), std::string::npos) << rows;
  EXPECT_NE(rows.find("1.5 years"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Or Annuitant Ages"), std::string::npos) << rows;

  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  agelist->term_length = 1;
  EXPECT_NE(text_of([&] { print_term_assumption(agelist, 2, 0); }).find("Fixed term of 1 year."), std::string::npos);
}
// The reference rows: on plain text each reference takes 5 columns at the
// block's column; on RTF the references and the text are joined by TABs
// from the paragraph's edge, and a citation behind rtf_tab_prefix starts
// with as many TABs.
TEST_F(ChartTexts, ReferenceRowsKeepTheirColumns) {
  const auto raw = [&](std::int16_t device, auto write) {
    return file_text([&](std::FILE* file) {
      begin_test_output(device, file, surface);
      write();
      advance_lines(1);
    });
  };
  EXPECT_NE(raw(OUTPUT_TEXT, [] { print_numbered_ref_row(3, "Label", 2, 1); }).find("  [3]  Label"), std::string::npos);
  EXPECT_NE(raw(OUTPUT_TEXT, [] { print_subref_text_row("", "[a]", "Sub", 2, 1); }).find("       [a]  Sub"),
            std::string::npos);
  EXPECT_NE(raw(OUTPUT_TEXT, [] { print_subref_text_row("", "", "Plain", 2, 1); }).find("            Plain"),
            std::string::npos);
  const std::string row =
      raw(OUTPUT_TEXT, [] { print_subref_number_row("[4]", "[b]", "Value", 2.5, -2, 1, 2, 40, 1); });
  EXPECT_NE(row.find("  [4]  [b]  Value"), std::string::npos) << row;
  EXPECT_NE(row.find("$2.50"), std::string::npos) << row;
  const std::string rtf = raw(OUTPUT_RTF, [] {
    print_subref_text_row("", "[a]", "Sub", 2, 1);
    print_text_line(rtf_tab_prefix(std::string("(Reg. 1.7520-1)"), 1).c_str(), 7, 1);
  });
  EXPECT_NE(rtf.find("\\tab [a]\\tab Sub"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\tab (Reg. 1.7520-1)"), std::string::npos) << rtf;
  char buffer[8] = "x";
  output_device = OUTPUT_TEXT;
  EXPECT_EQ(rtf_tab_prefix(buffer, 2), buffer);
  output_device = OUTPUT_RTF;
  EXPECT_EQ(rtf_tab_prefix(buffer, 2), buffer + 2);
  EXPECT_STREQ(buffer, "\t\t");
}

// A sheet stops at whichever of its break points the page-part hook answers
// at, and returns that answer without going on to its footer.
int hook_calls = 0, hook_stop_at = -1;
TEST_F(ChartTexts, SheetsStopWhereThePagePartHookAnswers) {
  alloc_result_records();
  agelist->num_lives = 6;
  agelist->fixed_term = 0;
  for (int k = 0; k < 6; ++k) agelist->ages[k] = static_cast<std::int16_t>(60 + k);
  totlist->irs_rate = 0.05;
  optlist->num_options = 1;
  optlist->interest[0] = 5;
  optlist->payments[0] = 1;
  optlist->isend[0] = 1;
  optlist->charity_frac[0] = optlist->deduct_frac[0] = 0.4;
  optlist->freq_adjust[0] = 1;
  optlist->freq_name[0] = "Annual";
  new60list->principal[0] = new60list->cost_basis[0] = 100000;
  page_part_hook_answer = [] { return ++hook_calls == hook_stop_at ? 7 : 0; };
  // clang-format off
  struct {
    char letter;
    std::int16_t (*sheet)(int, std::int16_t);
    std::int16_t page_id;
  } sheets[] = {{'a', actuarial_calculation_sheet, 3}, {'u', actuarial_calculation_sheet, 3},
                {'t', actuarial_calculation_sheet, 6}, {'p', actuarial_calculation_sheet, 3},
                {'u', format_calc_sheet, 0}};
  // clang-format on
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(std::string(1, sheet.letter) + " page " + std::to_string(sheet.page_id));
    optlist->optchar[0] = sheet.letter;
    hook_calls = 0;
    hook_stop_at = -1;
    text_of([&] { sheet.sheet(0, sheet.page_id); });
    const int points = hook_calls;
    EXPECT_GE(points, 2);
    for (int k = 1; k <= points; ++k) {
      hook_calls = 0;
      hook_stop_at = k;
      std::int16_t answer = 0;
      text_of([&] { answer = sheet.sheet(0, sheet.page_id); });
      EXPECT_EQ(answer, 7) << "break point " << k;
      EXPECT_EQ(hook_calls, k) << "break point " << k;
    }
  }
  page_part_hook_answer = nullptr;
}

}  // namespace
