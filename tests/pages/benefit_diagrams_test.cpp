// The box-and-arrow diagrams of both projection programs, drawn by the
// diagram probe from the cases under cases/: their call records on the
// fixed-metric fake against golden texts, the figures in their boxes against
// what the engine left in its results (printed by the probe), which pages a
// row has and which option or plan each shows, the landscape assumptions
// pages, an RTF document whose picture LibreOffice reads, and PNGs of every
// kind of diagram under build/screens/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "pages/page_test_support.h"
#include "support/golden.h"
#include "support/libreoffice.h"
#include "support/run_command.h"
#include "support/drawn_text.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

fs::path work_dir() { return process_scratch_dir("vlm_benefit_diagrams_"); }

// What the probe printed: `plan=`/`option=` open a block of name=value lines.
struct probe_output {
  std::string stdout_text;
  std::vector<std::map<std::string, double>> blocks;
  int pages = -1;
  double at(std::size_t block, const std::string& name) const {
    if (block >= blocks.size()) return 0;
    auto it = blocks[block].find(name);
    return it == blocks[block].end() ? 0 : it->second;
  }
};

// Runs the probe on a case for one page; the surface follows the file's ending.
probe_output run_probe(const std::string& case_name, int row, int page, char orientation, const fs::path& out) {
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + VLM_DIAGRAM_PROBE + "' --diagram " +
                              std::to_string(row) + ":" + std::to_string(page) + ":" + orientation + ":" +
                              out.string() + " '" + VLM_PAGE_CASES + "/" + case_name + ".txt' 2>/dev/null" +
                              "; echo probe_status=$?";
  probe_output p;
  p.stdout_text = test_support::run(command);
  // A probe that failed, or that a sanitizer stopped, fails the test.
  EXPECT_NE(p.stdout_text.find("probe_status=0"), std::string::npos) << case_name << "\n" << p.stdout_text;
  std::istringstream in(p.stdout_text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "option" || name == "plan") {
      p.blocks.emplace_back();
      continue;
    }
    if (name == "diagram_pages") p.pages = std::atoi(value.c_str());
    if (!p.blocks.empty()) p.blocks.back()[name] = std::atof(value.c_str());
  }
  return p;
}

struct drawn_page {
  probe_output probe;
  std::string record;
  std::vector<std::string> texts;  // the texts drawn, in order
  bool has(const std::string& text) const {
    for (const auto& t : texts)
      if (t == text) return true;
    return false;
  }
  std::size_t count(const std::string& prefix) const {
    std::size_t n = 0;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0;
    return n;
  }
};

drawn_page draw(const std::string& case_name, int row, int page, char orientation = 'p') {
  drawn_page d;
  const fs::path out =
      work_dir() / (case_name + "_" + std::to_string(row) + "_" + std::to_string(page) + orientation + ".txt");
  d.probe = run_probe(case_name, row, page, orientation, out);
  d.record = read_text(out);
  d.texts = drawn_text_lines(d.record);
  return d;
}

double sum_of(const probe_output& p, std::size_t block, const std::string& slot, int from, int to) {
  double s = 0;
  for (int k = from; k <= to; ++k) s += p.at(block, slot + "[" + std::to_string(k) + "]");
  return s;
}
}  // namespace

TEST(BenefitDiagrams, ComparisonOfOneTwoAndThreeOptions) {
  const struct {
    const char* case_name;
    std::size_t options;
  } cases[] = {{"diagram_one", 1}, {"diagram_two", 2}, {"diagram_three", 3}};
  for (const auto& c : cases) {
    const drawn_page d = draw(c.case_name, 31, 0);
    SCOPED_TRACE(c.case_name);
    EXPECT_EQ(d.probe.pages, 1);
    expect_golden(std::string("comparison_") + c.case_name + ".txt", d.record);
    ASSERT_EQ(d.probe.blocks.size(), c.options);
    for (std::size_t i = 0; i < c.options; ++i) {
      // The asset, the principal, the remainder at year 10 (no discounting)
      // and the after-tax income paid over the ten years.
      EXPECT_TRUE(d.has(whole_dollars(d.probe.at(i, "totals[0]")))) << i;
      EXPECT_TRUE(d.has(whole_dollars(d.probe.at(i, "yr_value[10]")))) << i;
      EXPECT_TRUE(d.has(whole_dollars(sum_of(d.probe, i, "yr_after_tax", 0, 10)))) << i;
    }
    std::size_t remainders = 0;
    for (const auto& t : d.texts) remainders += t == "(10 years)";
    EXPECT_EQ(remainders, c.options);
  }
}

TEST(BenefitDiagrams, ComparisonWithWealthReplacementColumns) {
  // The insured first option takes two columns: the third option goes to a
  // second page, and a page beyond draws nothing.
  const drawn_page first = draw("diagram_insured", 31, 0);
  EXPECT_EQ(first.probe.pages, 2);
  expect_golden("comparison_insured.txt", first.record);
  EXPECT_TRUE(first.has("Irrevocable"));
  EXPECT_TRUE(first.has("$400,000"));  // the death benefit, not discounted
  EXPECT_TRUE(first.has("$88,000"));   // 11 premiums of $8,000
  EXPECT_FALSE(first.has("Gift Annuity"));
  const drawn_page second = draw("diagram_insured", 31, 1);
  EXPECT_TRUE(second.has("Gift Annuity"));
  EXPECT_FALSE(second.has("Unitrust"));
  const drawn_page beyond = draw("diagram_insured", 31, 2);
  EXPECT_TRUE(beyond.texts.empty());
  EXPECT_EQ(beyond.count("polygon"), 0u);
  // Reinvested income: a savings account of $0 at the start, the family's
  // account at the end.
  const drawn_page saved = draw("diagram_reinvested", 31, 0);
  EXPECT_EQ(saved.probe.pages, 1);
  expect_golden("comparison_reinvested.txt", saved.record);
  EXPECT_TRUE(saved.has("Savings"));
  EXPECT_TRUE(saved.has("$0"));
  EXPECT_TRUE(saved.has("Save"));
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(saved.has(whole_dollars(saved.probe.at(i, "yr_inc_acct_value[10]")))) << i;
}

TEST(BenefitDiagrams, SummaryDiagramOfEachKindOfPlan) {
  // The unitrust and the gift annuity of the three-option case.
  const drawn_page trust = draw("diagram_three", 30, 0);
  EXPECT_EQ(trust.probe.pages, 3);
  expect_golden("summary_unitrust.txt", trust.record);
  EXPECT_TRUE(trust.has("Deferred gift to Charity"));
  EXPECT_TRUE(trust.has(whole_dollars(trust.probe.at(0, "totals[7]"))));  // the deduction
  EXPECT_TRUE(trust.has(whole_dollars(sum_of(trust.probe, 0, "yr_after_tax", 0, 10))));
  const drawn_page annuity = draw("diagram_three", 30, 2, 'l');
  expect_golden("summary_gift_annuity_landscape.txt", annuity.record);
  EXPECT_TRUE(annuity.has("6% Gift Annuity"));
  EXPECT_TRUE(annuity.has("Gift to Charity"));
  EXPECT_TRUE(annuity.has(whole_dollars(annuity.probe.at(2, "yr_payout[1]"))));
  // A gift and sale: a quarter of $500,000 sold, the rest given.
  const drawn_page sale = draw("diagram_sale", 30, 0, 'l');
  expect_golden("summary_gift_and_sale.txt", sale.record);
  EXPECT_TRUE(sale.has("Cash"));
  EXPECT_TRUE(sale.has("Received"));
  EXPECT_TRUE(sale.has("$125,000"));
  EXPECT_TRUE(sale.has(whole_dollars(sale.probe.at(0, "totals[0]") + 125000)));
  EXPECT_TRUE(sale.has("Cash to Donor"));
  EXPECT_TRUE(sale.has("Net cash"));
  // A testamentary plan: the estate, no gains item.
  const drawn_page will = draw("diagram_testamentary", 30, 0);
  expect_golden("summary_testamentary.txt", will.record);
  EXPECT_TRUE(will.has("Estate Value"));
  EXPECT_TRUE(will.has("$900,000"));
  EXPECT_TRUE(will.has("Charitable estate"));
  // Kept intact and sold options have no page: page 0 is the unitrust.
  const drawn_page kept = draw("diagram_kept_sold", 30, 0);
  EXPECT_EQ(kept.probe.pages, 1);
  EXPECT_TRUE(kept.has("to Trust"));
  EXPECT_TRUE(kept.has(whole_dollars(kept.probe.at(1, "yr_value[10]"))));
  EXPECT_TRUE(draw("diagram_kept_sold", 30, 1).texts.empty());
}

TEST(BenefitDiagrams, LeadTrustSummaryOfEachTrustType) {
  const char* const types[] = {"non_grantor", "testamentary", "grantor", "super_grantor"};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(types[t]);
    const std::string name = "diagram_lead_" + std::to_string(t);
    // Page 0 is the annuity trust: the no-trust plan comes first but has no page.
    const drawn_page d = draw(name, 42, 0);
    EXPECT_EQ(d.probe.pages, 2);
    expect_golden(std::string("lead_summary_") + types[t] + ".txt", d.record);
    EXPECT_TRUE(d.has(whole_dollars(d.probe.at(1, "principal"))));
    EXPECT_TRUE(d.has(whole_dollars(d.probe.at(1, "deduction"))));
    EXPECT_TRUE(d.has(whole_dollars(d.probe.at(1, "yr_payout[1]"))));  // the level payment
    EXPECT_TRUE(d.has(whole_dollars(sum_of(d.probe, 1, "yr_payout", 0, 20))));
    EXPECT_TRUE(d.has("(20 years)"));
    EXPECT_EQ(d.has("Estate Value"), t == 1);
    EXPECT_EQ(d.has("back to donor"), t == 2);
    EXPECT_EQ(d.has("Reduce estate taxes and costs"), t == 0 || t == 3);
  }
  // The grantor's remainder comes back to the donor: the trust's final value,
  // the income tax savings, less the yearly income tax the donor pays.
  const drawn_page grantor = draw("diagram_lead_2", 42, 0);
  const double donor = grantor.probe.at(1, "final_value") + grantor.probe.at(1, "income_tax_saving") -
                       sum_of(grantor.probe, 1, "yr_tax", 0, 20);
  EXPECT_TRUE(grantor.has(whole_dollars(donor))) << whole_dollars(donor);
  // Page 1 is the unitrust, in landscape with its title; no page 2.
  const drawn_page unitrust = draw("diagram_lead_1", 42, 1, 'l');
  expect_golden("lead_summary_unitrust_landscape.txt", unitrust.record);
  EXPECT_TRUE(unitrust.has("6% Lead Unitrust"));
  EXPECT_TRUE(unitrust.has("20 Year Fixed Term"));
  EXPECT_TRUE(unitrust.has("Distribute"));
  EXPECT_TRUE(draw("diagram_lead_1", 42, 2).texts.empty());
  // A balloon schedule lists its regular and balloon years.
  const drawn_page balloon = draw("diagram_lead_balloon", 42, 0);
  EXPECT_TRUE(balloon.has("2026 to 2032 payments"));
  EXPECT_TRUE(balloon.has("2033 to 2035 payments"));
  EXPECT_TRUE(balloon.has("$150,000"));
  EXPECT_TRUE(balloon.has("(10 years)"));
  // A step schedule of uniform increases names the first payment and the increase.
  const drawn_page step = draw("diagram_lead_step", 42, 0);
  EXPECT_TRUE(step.has("2026 payment"));
  EXPECT_TRUE(step.has("$50,000"));
  EXPECT_TRUE(step.has("Annual increase"));
  EXPECT_TRUE(step.has("2%"));
  EXPECT_FALSE(step.has("Payment increases"));
}

TEST(BenefitDiagrams, LandscapeAssumptionPagesStandBeforeEachDiagram) {
  const drawn_page assumptions = draw("diagram_three", 31, 0, 'L');
  EXPECT_EQ(assumptions.probe.pages, 2);
  EXPECT_TRUE(assumptions.has("ASSUMPTIONS:"));
  EXPECT_EQ(assumptions.count("polygon"), 0u);
  const drawn_page diagram = draw("diagram_three", 31, 1, 'L');
  EXPECT_FALSE(diagram.has("ASSUMPTIONS:"));
  EXPECT_TRUE(diagram.has("Comparison of Benefits"));
  EXPECT_GT(diagram.count("polygon"), 20u);
  // Without the option a landscape diagram has neither assumptions nor footer.
  const drawn_page plain = draw("diagram_three", 31, 0, 'l');
  EXPECT_FALSE(plain.has("ASSUMPTIONS:"));
  EXPECT_EQ(draw("diagram_lead_0", 42, 0, 'L').probe.pages, 4);
}

TEST(BenefitDiagrams, RtfDocumentHoldsTheDiagramAsAPicture) {
  const fs::path rtf = work_dir() / "comparison.rtf";
  const probe_output p = run_probe("diagram_three", 31, 0, 'p', rtf);
  const std::string document = read_text(rtf);
  ASSERT_NE(document.find("{\\pict\\wmetafile8"), std::string::npos);
  EXPECT_NE(p.stdout_text.find("picture_depth=0"), std::string::npos);
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  const std::string command = "cd '" + work_dir().string() + "' && " + test_support::soffice() +
                              " --headless --convert-to pdf comparison.rtf >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(work_dir() / "soffice.log");
  const std::string text = test_support::run("pdftotext -layout '" + (work_dir() / "comparison.pdf").string() + "' -");
  // The assumptions come as text; the boxes' texts come from the picture.
  EXPECT_NE(text.find("ASSUMPTIONS:"), std::string::npos);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(text.find(whole_dollars(p.at(i, "yr_value[10]"))), std::string::npos) << text;
    EXPECT_NE(text.find(whole_dollars(sum_of(p, i, "yr_after_tax", 0, 10))), std::string::npos) << text;
  }
  EXPECT_NE(text.find("Principal"), std::string::npos);
  EXPECT_NE(text.find("Transfer to"), std::string::npos);
  // The printed page for looking at.
  fs::create_directories(VLM_SCREENS_DIR);
  test_support::run("pdftoppm -r 96 -png -f 1 -l 1 '" + (work_dir() / "comparison.pdf").string() + "' '" +
                    VLM_SCREENS_DIR + "/diagram_comparison_printed'");
}

TEST(BenefitDiagrams, ChartFileHoldsTheDiagramAsAPictureFile) {
  const fs::path folder = work_dir() / "chart";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const probe_output p = run_probe("diagram_lead_0", 42, 0, 'p', folder / "lead.cht");
  const std::string chart = read_text(folder / "lead.cht");
  const fs::path picture = folder / "lead1.wmf";
  EXPECT_NE(chart.find(".WMF  PORT " + picture.string()), std::string::npos) << chart;
  EXPECT_NE(chart.find("Summary of Benefits"), std::string::npos);  // the heading, as text
  ASSERT_TRUE(fs::exists(picture));
  if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
  const fs::path svg = folder / "lead.svg";
  ASSERT_EQ(std::system(("wmf2svg -o '" + svg.string() + "' '" + picture.string() + "' >/dev/null 2>&1").c_str()), 0);
  const std::string drawing = read_text(svg);
  for (const char* text : {"Establish", "Lead Trust", "Initial", "Family", "Current Benefits", "Principal"})
    EXPECT_NE(drawing.find(text), std::string::npos) << text;
  EXPECT_NE(drawing.find(whole_dollars(p.at(1, "principal"))), std::string::npos);
  EXPECT_NE(drawing.find(whole_dollars(sum_of(p, 1, "yr_payout", 0, 20))), std::string::npos);
}

TEST(BenefitDiagrams, ScreensOfEveryKind) {
  const struct {
    const char* case_name;
    int row, page;
    char orientation;
    const char* png;
  } screens[] = {
      {"diagram_three", 31, 0, 'p', "diagram_comparison_three"},
      {"diagram_three", 31, 0, 'l', "diagram_comparison_three_landscape"},
      {"diagram_insured", 31, 0, 'p', "diagram_comparison_insured"},
      {"diagram_reinvested", 31, 0, 'l', "diagram_comparison_reinvested_landscape"},
      {"diagram_three", 30, 0, 'p', "diagram_summary_unitrust"},
      {"diagram_three", 30, 2, 'l', "diagram_summary_gift_annuity_landscape"},
      {"diagram_sale", 30, 0, 'l', "diagram_summary_gift_and_sale_landscape"},
      {"diagram_testamentary", 30, 0, 'p', "diagram_summary_testamentary"},
      {"diagram_lead_0", 42, 0, 'p', "diagram_lead_non_grantor"},
      {"diagram_lead_1", 42, 1, 'l', "diagram_lead_testamentary_landscape"},
      {"diagram_lead_2", 42, 0, 'p', "diagram_lead_grantor"},
      {"diagram_lead_3", 42, 0, 'l', "diagram_lead_super_grantor_landscape"},
      {"diagram_lead_balloon", 42, 0, 'p', "diagram_lead_balloon"},
  };
  fs::create_directories(VLM_SCREENS_DIR);
  for (const auto& s : screens) {
    const fs::path png = fs::path(VLM_SCREENS_DIR) / (std::string(s.png) + ".png");
    fs::remove(png);
    run_probe(s.case_name, s.row, s.page, s.orientation, png);
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 20000u) << s.png;
  }
  // Printed at 300 dots an inch, then seen as a reader sees the paper.
  const struct {
    const char* case_name;
    int row, page;
    char orientation;
    const char* name;
  } printed[] = {
      {"diagram_insured", 31, 0, 'p', "diagram_comparison_insured_printed"},
      {"diagram_sale", 30, 0, 'l', "diagram_summary_gift_and_sale_printed"},
      {"diagram_lead_1", 42, 0, 'p', "diagram_lead_testamentary_printed"},
  };
  for (const auto& s : printed) {
    const fs::path pdf = work_dir() / (std::string(s.name) + ".pdf");
    const probe_output p = run_probe(s.case_name, s.row, s.page, s.orientation, pdf);
    ASSERT_TRUE(fs::exists(pdf)) << s.name;
    const std::string text = test_support::run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Principal"), std::string::npos) << s.name << text;
    EXPECT_NE(text.find(whole_dollars(p.at(s.row == 42 ? 1 : 0, s.row == 42 ? "principal" : "totals[0]"))),
              std::string::npos)
        << s.name << text;
    test_support::run("pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + VLM_SCREENS_DIR + "/" + s.name +
                      "' 2>/dev/null");
    EXPECT_TRUE(fs::exists(fs::path(VLM_SCREENS_DIR) / (std::string(s.name) + ".png"))) << s.name;
  }
}

// The picture-style pages of one option: rows 45 (Numbers), 46 (How It
// Works) and 47 (Full Page).
TEST(BenefitFlowPages, NumbersPanelsCarryTheEngineFigures) {
  // The unitrust, annuity trust and gift annuity of the three-option case.
  const struct {
    const char* case_name;
    int page;
    std::size_t block;
    char orientation;
    const char* golden;
    const char* payments;
  } cases[] = {
      {"diagram_three", 0, 0, 'p', "flow_numbers_unitrust.txt", "First year payments of "},
      {"diagram_three", 1, 1, 'l', "flow_numbers_annuity_trust_landscape.txt", "Annual payments of "},
      {"diagram_three", 2, 2, 'p', "flow_numbers_gift_annuity.txt", "Annual payments of "},
      {"diagram_sale", 0, 0, 'p', "flow_numbers_gift_and_sale.txt", "First year payments of "},
      {"diagram_testamentary", 0, 0, 'p', "flow_numbers_testamentary.txt", "First year payments of "},
      {"diagram_insured", 0, 0, 'p', "flow_numbers_insured.txt", "First year payments of "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const drawn_page d = draw(c.case_name, 45, c.page, c.orientation);
    expect_golden(c.golden, d.record);
    const probe_output& p = d.probe;
    // No present-value rate in these cases: the remainder is the year-10 value.
    const std::string remainder = whole_dollars(p.at(c.block, "yr_value[10]"));
    // The panel's lines joined again, blanks collapsed (landscape wraps them).
    std::string all;
    for (const auto& t : d.texts)
      for (char ch : " " + t)
        if (ch != ' ' || all.empty() || all.back() != ' ') all += ch;
    EXPECT_NE(all.find(" tax deduction of " + whole_dollars(p.at(c.block, "totals[7]"))), std::string::npos) << all;
    EXPECT_NE(all.find(std::string(c.payments) + whole_dollars(p.at(c.block, "yr_payout[1]"))), std::string::npos)
        << all;
    EXPECT_NE(all.find(" projected to " + std::string(c.block == 2 ? "have " : "receive ") + remainder),
              std::string::npos)
        << all;
  }
}

TEST(BenefitFlowPages, HowItWorksAndFullPageAndTheOptionsShown) {
  const drawn_page how = draw("diagram_three", 46, 2, 'l');
  expect_golden("flow_how_it_works_gift_annuity_landscape.txt", how.record);
  EXPECT_EQ(how.probe.pages, 3);
  EXPECT_TRUE(how.has("How it works"));
  EXPECT_TRUE(how.has("Gift of property"));
  const drawn_page full = draw("diagram_three", 47, 0, 'l');
  expect_golden("flow_full_page_unitrust_landscape.txt", full.record);
  EXPECT_FALSE(full.has("How it works"));
  EXPECT_FALSE(full.has("Benefits"));
  // Kept-intact and sold options have no page: the unitrust is page 0 and
  // there is no page 1.
  const drawn_page kept = draw("diagram_kept_sold", 46, 0);
  EXPECT_EQ(kept.probe.pages, 1);
  EXPECT_TRUE(kept.has("Unitrust"));
  const drawn_page none = draw("diagram_kept_sold", 46, 1);
  EXPECT_TRUE(none.texts.empty());
}

TEST(BenefitFlowPages, Screens) {
  const struct {
    const char* case_name;
    int row, page;
    char orientation;
    const char* png;
  } screens[] = {
      {"diagram_three", 45, 0, 'p', "flow_numbers_unitrust"},
      {"diagram_three", 45, 2, 'l', "flow_numbers_gift_annuity_landscape"},
      {"diagram_three", 46, 1, 'p', "flow_how_it_works_annuity_trust"},
      {"diagram_three", 47, 0, 'l', "flow_full_page_unitrust_landscape"},
      {"diagram_sale", 45, 0, 'l', "flow_numbers_gift_and_sale_landscape"},
      {"diagram_testamentary", 46, 0, 'p', "flow_how_it_works_testamentary"},
      {"diagram_insured", 45, 0, 'l', "flow_numbers_insured_landscape"},
  };
  fs::create_directories(VLM_SCREENS_DIR);
  for (const auto& s : screens) {
    const fs::path png = fs::path(VLM_SCREENS_DIR) / (std::string(s.png) + ".png");
    fs::remove(png);
    run_probe(s.case_name, s.row, s.page, s.orientation, png);
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 20000u) << s.png;
  }
  const fs::path pdf = work_dir() / "flow_printed.pdf";
  const probe_output p = run_probe("diagram_three", 45, 0, 'p', pdf);
  const std::string text = test_support::run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Benefits"), std::string::npos) << text;
  EXPECT_NE(text.find(whole_dollars(p.at(0, "totals[7]"))), std::string::npos) << text;
  test_support::run("pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + VLM_SCREENS_DIR +
                    "/flow_numbers_printed' 2>/dev/null");
}

// The picture-style lead trust pages: rows 43 (Numbers) and 44 (How It Works).
TEST(LeadPictureDiagrams, NumbersAndHowItWorksOfEachTrustType) {
  const char* const types[] = {"diagram_lead_0", "diagram_lead_1", "diagram_lead_2", "diagram_lead_3"};
  for (const char* type : types) {
    SCOPED_TRACE(type);
    // Plan 1 is not counted: page 0 shows plan 2 (block 1).
    const drawn_page numbers = draw(type, 43, 0, 'l');
    expect_golden(std::string("lead_picture_numbers_") + type + ".txt", numbers.record);
    EXPECT_EQ(numbers.probe.pages, 2);
    std::string all;
    for (const auto& t : numbers.texts) all += " " + t;
    EXPECT_NE(all.find(whole_dollars(numbers.probe.at(1, "yr_payout[1]"))), std::string::npos) << all;
    EXPECT_NE(all.find("Immediate"), std::string::npos);
    const drawn_page how = draw(type, 44, 1, 'p');
    expect_golden(std::string("lead_picture_how_it_works_") + type + ".txt", how.record);
    EXPECT_TRUE(how.has("How it Works"));
    for (const auto& t : how.texts) EXPECT_EQ(t.find('$'), std::string::npos) << t;
  }
  const drawn_page grantor = draw("diagram_lead_2", 43, 0);
  std::string all;
  for (const auto& t : grantor.texts) all += " " + t;
  EXPECT_NE(all.find("Remainder to donor"), std::string::npos) << all;
  EXPECT_EQ(all.find("Remove trust principal"), std::string::npos) << all;
}

// A payout rate of 9.765% reads the same on the Summary of Benefits' column
// head, the summary diagram's title and the comparison diagram's box
// caption: never rounded to "9.77%" on a diagram.
TEST(OneFigure, APayoutRateReadsTheSameInTablesAndDiagrams) {
  const fs::path chart = work_dir() / "odd_rate_pages.txt", log = work_dir() / "odd_rate_pages.log";
  run_probe_on(VLM_PAGES_PROBE, std::string(VLM_PAGE_CASES) + "/diagram_odd_rate.txt", chart.string(), log.string());
  const std::string pages = read_text(chart.string());
  EXPECT_NE(pages.find("9.765%"), std::string::npos) << pages;
  for (int row : {30, 31}) {
    SCOPED_TRACE(row);
    const drawn_page d = draw("diagram_odd_rate", row, 0);
    bool shown = false;
    for (const auto& t : d.texts) {
      EXPECT_EQ(t.find("9.77%"), std::string::npos) << t;
      shown = shown || t.find("9.765% ") != std::string::npos;
    }
    EXPECT_TRUE(shown) << d.record;
  }
}

// A unitrust whose remainder is under 10% of the gift ($2,922 figured) and an
// annuity trust with more than a 5% chance of exhaustion ($3,793 figured)
// do not qualify (IRC 664(d)(1)(D) and (d)(2)(D); Rev. Rul. 77-374): no
// diagram of either style gives them a deduction, while the outright gift
// beside them keeps its $100,000.
TEST(OneFigure, AnOptionThatFailsAQualificationTestHasNoDeductionOnItsDiagrams) {
  for (int row : {30, 45}) {
    for (int page : {0, 1}) {
      SCOPED_TRACE(std::to_string(row) + ":" + std::to_string(page));
      const drawn_page d = draw("every_page_failing_options", row, page);
      ASSERT_FALSE(d.texts.empty());
      for (const auto& t : d.texts) {
        EXPECT_EQ(t.find("$2,922"), std::string::npos) << t;
        EXPECT_EQ(t.find("$3,793"), std::string::npos) << t;
      }
      if (row == 45) {
        bool said = false;
        for (const auto& t : d.texts) said = said || t.find("No charitable deduction") != std::string::npos;
        EXPECT_TRUE(said) << d.record;
      }
    }
    const drawn_page outright = draw("every_page_failing_options", row, 2);
    EXPECT_TRUE(outright.has("$100,000") || outright.record.find("$100,000") != std::string::npos) << row;
  }
}
