// The estate diagram pages of the life income program, drawn by the diagram
// probe from the estate cases under cases/ (a married couple with and
// without a credit shelter trust, a single donor with an heir, a survivor,
// testamentary gifts of a retirement plan and of property beside a bequest
// to grandchildren): their call records on the fixed-metric fake against
// golden texts; the amounts in their boxes against the engine's estate
// results (printed by the probe) and against the same case's estate pages;
// which page a row draws; a page of a printed range drawn alone against the
// same page drawn after the pages before it; and PNGs of every row in each
// colour style under build/screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/sanitizer_build.h"
#include "support/drawn_text.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

fs::path work_dir() { return process_scratch_dir("vlm_estate_diagrams_"); }

std::string case_path(const std::string& name) { return std::string(VLM_PAGE_CASES) + "/" + name + ".txt"; }

// The engine's figures the probe printed: before the first `option=` the
// case's, then one block per option.
struct figures {
  std::map<std::string, double> global;
  std::vector<std::map<std::string, double>> options;
  int pages = -1;
  double at(const std::string& name) const {
    auto it = global.find(name);
    return it == global.end() ? 0 : it->second;
  }
  double of(std::size_t option, const std::string& name) const {
    if (option >= options.size()) return 0;
    auto it = options[option].find(name);
    return it == options[option].end() ? 0 : it->second;
  }
};

figures parse(const std::string& text) {
  figures f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const double value = std::atof(line.c_str() + eq + 1);
    if (name == "option") {
      f.options.emplace_back();
    } else if (name == "diagram_pages") {
      f.pages = static_cast<int>(value);
    } else if (f.options.empty()) {
      f.global[name] = value;
    } else {
      f.options.back()[name] = value;
    }
  }
  return f;
}

struct drawn_page {
  figures engine;
  std::string record;
  std::vector<std::string> texts;
  bool has(const std::string& text) const {
    for (const auto& t : texts)
      if (t == text) return true;
    return false;
  }
};

// The diagram probe run on one page of a row; the surface follows the
// file's ending (.txt the fake's call record, .png a Qt image, .cht a chart
// file with its picture beside it). Returns what the probe printed.
std::string run_diagram_probe(const std::string& name, int row, int page, char orientation, const fs::path& out,
                              const std::string& scheme) {
  const std::string env = scheme.empty() ? "" : "VLM_PROBE_SCHEME=" + scheme + " ";
  const std::string output =
      test_support::run(env + "QT_QPA_PLATFORM=offscreen '" + VLM_DIAGRAM_PROBE + "' --diagram " + std::to_string(row) +
                        ":" + std::to_string(page) + ":" + orientation + ":" + out.string() + " '" + case_path(name) +
                        "' 2>/dev/null; echo probe_status=$?");
  EXPECT_NE(output.find("probe_status=0"), std::string::npos) << name << "\n" << output.substr(0, 2000);
  EXPECT_NE(output.find("compute_ok=1"), std::string::npos) << name;
  return output;
}

// One page of a row drawn by the diagram probe with its call record.
drawn_page draw(const std::string& name, int row, int page, char orientation, const std::string& ending = ".txt",
                const std::string& scheme = "") {
  drawn_page d;
  const fs::path out =
      work_dir() / (name + "_" + std::to_string(row) + "_" + std::to_string(page) + orientation + scheme + ending);
  const std::string output = run_diagram_probe(name, row, page, orientation, out, scheme);
  d.engine = parse(output);
  if (ending != ".txt") return d;
  d.record = read_text(out);
  d.texts = drawn_text_lines(d.record);
  return d;
}

double discounted(double amount, double rate, int years) { return amount / std::pow(1 + rate, years); }

// The case's estate pages (Estate without and with Charitable Plan) written
// by the pages probe to a plain-text chart file.
std::string estate_pages_of(const std::string& name) {
  const fs::path input = work_dir() / (name + "_pages.case"), chart = work_dir() / (name + "_pages.cht");
  std::ofstream(input) << read_text(case_path(name)) << "totlist.num_charts[2]=2\ntotlist.chart_format[40]=19\n"
                       << "totlist.chart_format[41]=20\n";
  fs::remove(chart);
  const std::string output = test_support::run(std::string("'") + VLM_PAGES_PROBE + "' --chart '" + chart.string() +
                                               "' '" + input.string() + "' 2>&1");
  EXPECT_NE(output.find("chart_written=1"), std::string::npos) << output.substr(0, 2000);
  return read_text(chart);
}

// ---- the pages and their golden call records

struct golden_case {
  const char* name;  // the golden text's name after "estate_diagram_"
  const char* case_name;
  int row, page;
  char orientation;
};

const golden_case golden_cases[] = {
    // Box-and-arrow, Estate with Charitable Plan: each estate kind, a kept
    // option, a couple without a credit shelter trust (the projection ending
    // before the first death), the testamentary plans.
    {"with_married", "estate_married", 33, 0, 'l'},
    {"with_married_kept", "estate_married", 33, 1, 'l'},
    {"with_married_spent_and_reinvested", "estate_married_reinvested", 33, 0, 'l'},
    {"with_survivor_insured_reinvested", "estate_survivor_replaced", 33, 0, 'p'},
    {"with_married_no_credit", "estate_married_no_credit", 33, 0, 'l'},
    {"with_single_insured", "estate_single", 33, 0, 'p'},
    {"with_survivor", "estate_survivor", 33, 0, 'l'},
    {"with_bequest_retirement_plan", "estate_bequest_ird", 33, 0, 'l'},
    {"with_bequest_gst", "estate_bequest_gst", 33, 0, 'p'},
    // Box-and-arrow, Estate without Charitable Plan: the simple will and the
    // trusts of each estate kind, the bequests to the family.
    {"without_married_will", "estate_married", 32, 0, 'l'},
    {"without_married_trusts", "estate_married", 32, 1, 'l'},
    {"without_married_marital_trust", "estate_married_no_credit", 32, 1, 'p'},
    {"without_single_will", "estate_single", 32, 0, 'l'},
    {"without_single_trust", "estate_single", 32, 1, 'l'},
    {"without_survivor_will", "estate_survivor", 32, 0, 'l'},
    {"without_bequest_retirement_plan", "estate_bequest_ird", 32, 0, 'l'},
    {"without_bequest_grandchildren", "estate_bequest_gst", 32, 0, 'p'},
    // Picture style, Estate without Charitable Plan: Numbers and How It Works.
    {"numbers_couple_will", "estate_married", 48, 0, 'p'},
    {"numbers_couple_trusts", "estate_married", 48, 1, 'p'},
    {"how_couple_will", "estate_married", 49, 0, 'p'},
    {"how_couple_trusts_landscape", "estate_married", 49, 1, 'l'},
    {"numbers_marital_trust_landscape", "estate_married_no_credit", 48, 1, 'l'},
    {"numbers_heir_trust", "estate_single", 48, 1, 'p'},
    {"how_heir_trust", "estate_single", 49, 1, 'p'},
    {"numbers_survivor_will", "estate_survivor", 48, 0, 'p'},
    {"how_survivor_will_landscape", "estate_survivor", 49, 0, 'l'},
    {"numbers_bequest_retirement_plan", "estate_bequest_ird", 48, 0, 'p'},
    {"how_bequest_retirement_plan", "estate_bequest_ird", 49, 0, 'p'},
    {"numbers_bequest_property", "estate_bequest_gst", 48, 0, 'p'},
    {"how_bequest_property", "estate_bequest_gst", 49, 0, 'p'},
};
}  // namespace

TEST(EstateDiagrams, CallRecordsOfEachEstateKind) {
  for (const golden_case& c : golden_cases) {
    SCOPED_TRACE(c.name);
    const drawn_page d = draw(c.case_name, c.row, c.page, c.orientation);
    EXPECT_GT(d.texts.size(), 5u);
    expect_golden(std::string("estate_diagram_") + c.name + ".txt", d.record);
  }
}

// The amounts in the boxes are the engine's estate results discounted to
// the deaths, and the same figures stand on the case's estate pages.
TEST(EstateDiagrams, AmountsAreTheEstatePagesFigures) {
  using figure = std::function<double(const figures&)>;
  const auto e = [](int k) {
    return [k](const figures& f) { return f.at("estate_figures[" + std::to_string(k) + "]"); };
  };
  const auto fd = [](int n) {
    return [n](const figures& f) { return f.of(0, "plan_estate[" + std::to_string(n) + "]"); };
  };
  const auto d = [](int k) { return [k](const figures& f) { return f.at("estate_plan[" + std::to_string(k) + "]"); }; };
  const auto sum = [](std::vector<figure> parts) {
    return [parts](const figures& f) {
      double s = 0;
      for (const auto& p : parts) s += p(f);
      return s;
    };
  };
  const auto over = [](figure x, double rate, int years) {
    return [x, rate, years](const figures& f) { return discounted(x(f), rate, years); };
  };
  // clang-format off
  const struct {
    const char* case_name;
    int row, page;
    std::vector<std::pair<const char*, figure>> amounts;
  } cases[] = {
      // A married couple, no present values: the simple will and the trusts
      // without a plan, and the estate with the unitrust.
      {"estate_married", 32, 0, {{"simple will to family", e(4)}, {"second death tax", e(7)}}},
      {"estate_married", 32, 1,
       {{"credit shelter trust", e(8)}, {"marital trust", e(9)}, {"trusts to family", e(14)}, {"second tax", e(13)}}},
      {"estate_married", 33, 0,
       {{"to family with the plan", fd(23)},
        {"credit trust", fd(19)},
        {"marital trust", sum({fd(20), fd(32), fd(33), fd(46)})},
        {"surviving spouse", fd(6)},
        {"second death tax with the plan", fd(22)}}},
      // The picture diagram of the same option shows the same estate.
      {"estate_married", 50, 0, {{"to family with the plan", fd(23)}, {"credit trust", fd(19)}}},
      // A single donor at 4%: every later amount discounted to its death.
      {"estate_single", 32, 0, {{"will to the nephews", over(e(4), 0.04, 15)}, {"first tax", over(e(3), 0.04, 10)}}},
      {"estate_single", 32, 1, {{"trust plan to the nephews", over(e(14), 0.04, 15)}}},
      {"estate_single", 33, 0,
       {{"to the nephews with the plan", over(fd(23), 0.04, 15)},
        // The trust holds the net estate and the case's $400,000 of insurance.
        {"trust with the insurance", over(sum({fd(11), [](const figures&) { return 400000.0; }}), 0.04, 10)},
        {"second tax with the plan", over(fd(22), 0.04, 15)}}},
      // A survivor: one death.
      {"estate_survivor", 32, 0, {{"to family", e(4)}, {"estate tax", e(3)}}},
      {"estate_survivor", 33, 0, {{"to family with the plan", fd(23)}, {"estate tax with the plan", fd(10)}}},
      // The testamentary plans: the bequest to the family and the plan.
      {"estate_bequest_ird", 32, 0,
       {{"net bequest", d(74)}, {"remaining estate", d(70)}, {"taxes on the bequest", d(68)}, {"income tax", d(67)}}},
      {"estate_bequest_ird", 33, 0,
       {{"total estate", d(39)}, {"net remaining estate", d(21)}, {"taxes on the principal", d(15)}}},
      {"estate_bequest_gst", 32, 0, {{"net bequest", d(74)}, {"remaining estate", d(70)}}},
  };
  // clang-format on
  std::map<std::string, std::string> pages;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.case_name) + " row " + std::to_string(c.row) + " page " + std::to_string(c.page));
    const drawn_page drawn = draw(c.case_name, c.row, c.page, 'l');
    if (pages.count(c.case_name) == 0) pages[c.case_name] = estate_pages_of(c.case_name);
    const std::string& estate_pages = pages[c.case_name];
    for (const auto& [what, value] : c.amounts) {
      const std::string amount = whole_dollars(value(drawn.engine));
      // A subtracted line writes its amount as "-622,000".
      EXPECT_TRUE(drawn.has(amount) || drawn.has("-" + amount.substr(1))) << what << " " << amount;
      EXPECT_NE(estate_pages.find(amount), std::string::npos) << what << " " << amount << " not on the estate pages";
    }
  }
}

// Which diagram each page of a row draws: a survivor has no trusts page; a
// landscape row with assumptions pages halves its page for the box-and-arrow
// diagram (the even page the assumptions, the odd the drawing) but the
// picture rows take the page number as it is.
TEST(EstateDiagrams, EachPageDrawsItsDiagram) {
  const struct {
    const char* case_name;
    int row, page;
    char orientation;
    int pages;          // the row's page count
    const char* shows;  // a text the page draws; empty: nothing drawn
  } cases[] = {
      {"estate_survivor", 32, 0, 'l', 1, "Simple Will"},
      {"estate_survivor", 32, 1, 'l', 1, ""},
      {"estate_survivor", 48, 1, 'p', 1, ""},
      {"estate_married", 32, 1, 'l', 2, "Credit Trust / Marital Trust"},
      {"estate_married", 32, 2, 'L', 4, "ASSUMPTIONS FOR MARRIED COUPLE ESTATE PLAN:"},
      {"estate_married", 32, 3, 'L', 4, "Credit Trust / Marital Trust"},
      {"estate_married", 48, 1, 'p', 2, "Credit Shelter and Marital Trusts"},
      {"estate_married", 33, 1, 'L', 4, "Trusts / Gift"},
      {"estate_married", 33, 3, 'L', 4, "Trusts / Hold Asset"},
      {"estate_married_no_credit", 32, 1, 'l', 2, "Marital Trust"},
      {"estate_single", 32, 1, 'l', 2, "Trust for Sister"},
      {"estate_bequest_gst", 32, 0, 'l', 1, "Bequest to Grandchildren"},
      {"estate_bequest_gst", 32, 1, 'L', 2, "Bequest to Grandchildren"},
      {"estate_bequest_ird", 49, 0, 'p', 1, "Bequest to Family"},
      // With a plan, the picture rows draw the estate flow diagram of the
      // page's option: with wealth replacement the twin with the policy.
      {"estate_married", 50, 0, 'p', 2, "Total payments"},
      {"estate_married", 51, 1, 'p', 2, "Estate with Non-Charitable Plan"},
      {"estate_single", 50, 0, 'p', 1, "Policy"},
      {"estate_survivor_replaced", 51, 0, 'p', 1, "Donor"},
      {"estate_bequest_gst", 51, 0, 'p', 1, "Bequest to Charitable Plan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.case_name) + " row " + std::to_string(c.row) + " page " + std::to_string(c.page) +
                 c.orientation);
    const drawn_page d = draw(c.case_name, c.row, c.page, c.orientation);
    EXPECT_EQ(d.engine.pages, c.pages);
    if (*c.shows == '\0')
      EXPECT_TRUE(d.texts.empty()) << d.record.substr(0, 400);
    else
      EXPECT_TRUE(d.has(c.shows)) << d.record.substr(0, 4000);
  }
}

// The wording that depends on the case: no "Increased Benefit" lines when
// the plan leaves the family no more than the simple will; the credit
// shelter trust named only where there is one; the testamentary plan's
// funding lines and income tax.
TEST(EstateDiagrams, WordingFollowsTheCase) {
  const drawn_page trusts = draw("estate_married", 32, 1, 'l');
  EXPECT_TRUE(trusts.has("Increased Benefit"));
  EXPECT_TRUE(trusts.has("Credit Shelter Trust &"));
  const drawn_page marital = draw("estate_married_no_credit", 32, 1, 'l');
  EXPECT_FALSE(marital.has("Credit Shelter Trust &"));
  EXPECT_FALSE(marital.has("Credit"));
  EXPECT_TRUE(marital.has("Marital Trust (QTIP) Can"));
  // The same in the picture style: one marital trust, which alone provides the income.
  const drawn_page marital_picture = draw("estate_married_no_credit", 48, 1, 'p');
  EXPECT_TRUE(marital_picture.has("Marital Trusts"));
  EXPECT_TRUE(marital_picture.has("Trust can"));
  EXPECT_FALSE(marital_picture.has("Trusts can"));
  EXPECT_FALSE(marital_picture.has("Credit"));
  EXPECT_TRUE(draw("estate_married", 48, 1, 'p').has("Trusts can"));
  const drawn_page plan = draw("estate_married_no_credit", 33, 0, 'l');
  EXPECT_TRUE(plan.has("Trust / Gift"));
  // Wealth replacement: the lines under the present estate, the income
  // spent as value arrows and the reinvested income as block arrows.
  const drawn_page spent = draw("estate_married_reinvested", 33, 0, 'l');
  for (const char* text : {"Reinvest Life Income", "Less Income Spent", "Income:  Reinvested", "Spent"})
    EXPECT_TRUE(spent.has(text)) << text;
  EXPECT_FALSE(spent.has("to Spend"));  // some income is reinvested: no caption
  const drawn_page replaced = draw("estate_survivor_replaced", 33, 0, 'l');
  for (const char* text : {"Establish Irrevocable", "Life Insurance Trust", "Reinvest Tax Savings", "and Life Income",
                           "Insurance", "Estate - 10 Years"})
    EXPECT_TRUE(replaced.has(text)) << text;
  const drawn_page ird = draw("estate_bequest_ird", 33, 0, 'l');
  for (const char* text :
       {"Funded with Retirement Plan", "Income Tax", "Retirement", "Plan Funds", "Effect on Retirement Plan"})
    EXPECT_TRUE(ird.has(text)) << text;
  const drawn_page gst = draw("estate_bequest_gst", 32, 0, 'l');
  for (const char* text : {"Bequest to Grandchildren", "GST Tax", "Grandchildren", "Effect on Principal"})
    EXPECT_TRUE(gst.has(text)) << text;
  EXPECT_FALSE(gst.has("Income Tax"));
  // A survivor without a family trust, a year from her death: no trust box
  // or sentence, the singular year, the present value rate in the headings.
  const drawn_page alone = draw("estate_survivor_alone", 48, 0, 'p');
  EXPECT_TRUE(alone.has("1 Year"));
  EXPECT_TRUE(alone.has("1 Year (present value @ 5%)"));
  EXPECT_FALSE(alone.has("Trust"));
  const drawn_page alone_how = draw("estate_survivor_alone", 49, 0, 'p');
  EXPECT_EQ(alone_how.record.find("family trust"), std::string::npos);
  EXPECT_TRUE(draw("estate_survivor", 49, 0, 'p').record.find("family trust") != std::string::npos);
  const drawn_page alone_flow = draw("estate_survivor_alone", 32, 0, 'l');
  EXPECT_TRUE(alone_flow.has("Estate - 1 Year"));
  // Present values: the headings of the Results panel carry the rate.
  const drawn_page heir = draw("estate_single", 48, 1, 'p');
  EXPECT_TRUE(heir.has("10 Years (present value @ 4%)")) << heir.record.substr(0, 3000);
  const drawn_page couple = draw("estate_married", 48, 1, 'p');
  EXPECT_TRUE(couple.has("10 Years"));
  EXPECT_FALSE(couple.has("10 Years (present value @ 0%)"));
}

namespace {
// The pages drawn in a row by the page sequence probe.
void draw_sequence(const std::string& name, int row, const std::string& pages, char orientation, const fs::path& out) {
  const std::string output = test_support::run(
      std::string("QT_QPA_PLATFORM=offscreen '") + VLM_PAGE_SEQUENCE_PROBE + "' --pages " + std::to_string(row) + ":" +
      pages + ":" + orientation + ":" + out.string() + " '" + case_path(name) + "' 2>/dev/null; echo probe_status=$?");
  EXPECT_NE(output.find("probe_status=0"), std::string::npos) << output.substr(0, 2000);
}

// Page `page` of a PDF as pixels (a PPM at 50 dots an inch).
std::string pdf_page_pixels(const fs::path& pdf, int page) {
  const fs::path base = pdf.string() + "_" + std::to_string(page);
  test_support::run("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) + " -r 50 -singlefile '" +
                    pdf.string() + "' '" + base.string() + "' 2>/dev/null");
  return read_text(base.string() + ".ppm");
}
}  // namespace

// A page range printed from the second page of a two-page chart (or one
// page exported) draws that page alone: it is the same page as when the
// pages before it were drawn first in the same run.
TEST(EstateDiagrams, APageDrawnAloneIsThePageDrawnAfterTheOthers) {
  // clang-format off
  const struct {
    const char* case_name;
    int row;
    char orientation;
  } cases[] = {{"estate_married", 32, 'l'}, {"estate_married", 32, 'p'}, {"estate_single", 32, 'l'},
               {"estate_married", 33, 'l'}, {"estate_married", 48, 'p'}};
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.case_name) + " row " + std::to_string(c.row) + c.orientation);
    const std::string stem = std::string(c.case_name) + "_" + std::to_string(c.row) + c.orientation;
    const fs::path alone = work_dir() / (stem + "_alone.txt"), after = work_dir() / (stem + "_after.txt");
    draw_sequence(c.case_name, c.row, "1", c.orientation, alone);
    draw_sequence(c.case_name, c.row, "0,1", c.orientation, after);
    const std::string record = read_text(alone);
    EXPECT_GT(record.size(), 1000u);
    EXPECT_EQ(record, read_text(after));
  }
  if (test_support::run("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
  const fs::path alone = work_dir() / "trusts_alone.pdf", both = work_dir() / "trusts_both.pdf";
  draw_sequence("estate_married", 32, "1", 'l', alone);
  draw_sequence("estate_married", 32, "0,1", 'l', both);
  const std::string printed = pdf_page_pixels(alone, 1);
  ASSERT_GT(printed.size(), 10000u);
  EXPECT_TRUE(printed == pdf_page_pixels(both, 2)) << "the trusts page printed alone differs";
  EXPECT_FALSE(printed == pdf_page_pixels(both, 1));  // the simple will is another page
}

// A portrait page writes the assumptions, then the diagram above the footer:
// under a long assumptions block (a married couple, a single donor, the lead
// trust's Summary of Benefits with its eight lines) the diagram is drawn
// smaller, so that no point or text of it reaches the footer's first line.
TEST(EstateDiagrams, PortraitDiagramEndsAboveTheFooter) {
  const struct {
    const char* case_name;
    int row, page;
  } cases[] = {{"estate_married", 33, 0}, {"estate_single", 33, 0},      {"estate_survivor_replaced", 33, 0},
               {"estate_married", 32, 1}, {"estate_bequest_gst", 33, 0}, {"diagram_lead_step", 42, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.case_name) + " row " + std::to_string(c.row));
    const drawn_page d = draw(c.case_name, c.row, c.page, 'p');
    std::istringstream in(d.record);
    std::vector<std::pair<std::string, int>> lowest;  // each call's lowest y
    int footer = -1;
    for (std::string line; std::getline(in, line);) {
      const auto space = line.find(' ');
      const std::string call = line.substr(0, space);
      // The footer's first line: the discount rate or the table (an empty
      // label before it is the footer's too).
      if (call == "text" && line.find(" IRS ") != std::string::npos) {
        footer = std::atoi(line.c_str() + line.find(',') + 1);
        break;
      }
      if (call == "text" && line.back() == ' ') continue;
      if (call != "text" && call != "polygon" && call != "line_to" && call != "move_to" && call != "pixel") continue;
      std::istringstream points(line.substr(space + 1));
      int y = -1;
      for (std::string pair; points >> pair && pair.find(',') != std::string::npos;) {
        y = std::max(y, std::atoi(pair.c_str() + pair.find(',') + 1));
        if (call == "text") break;
      }
      lowest.emplace_back(line, y);
    }
    ASSERT_GT(footer, 0) << "no footer";
    ASSERT_GT(lowest.size(), 50u);
    for (const auto& [line, y] : lowest) EXPECT_LT(y, footer) << line;
  }
}

// In the dark colour style the estate pages draw their diagrams on the
// style's dark background (their texts are light); the assumptions of a
// box-and-arrow page above it stay dark on the white page.
TEST(EstateDiagrams, DarkStyleDrawsOnItsBackground) {
  for (const int row : {32, 33, 48, 49, 50, 51}) {
    SCOPED_TRACE(row);
    const fs::path out = work_dir() / ("dark_" + std::to_string(row) + ".txt");
    run_diagram_probe("estate_married", row, 0, 'p', out, "ClrDark");
    const std::string record = read_text(out);
    const auto fill = record.find("\nfill ");
    ASSERT_NE(fill, std::string::npos) << "no background";
    const std::string fill_call = record.substr(fill + 1, record.find('\n', fill + 1) - fill - 1);
    EXPECT_EQ(fill_call.find("#FFFFFF"), std::string::npos) << fill_call;
    if (row > 33) continue;
    const auto assumptions = record.find(" ASSUMPTIONS FOR ");
    ASSERT_NE(assumptions, std::string::npos);
    EXPECT_LT(assumptions, fill);
    const auto colour = record.rfind("text_colour ", assumptions);
    EXPECT_EQ(record.substr(colour, 19), "text_colour #000000");
  }
}

// Every row in each colour style, for looking at: build/screens/estate_*.png
// as drawn on the screen's surface and, with its background (the dark
// style's is dark), as the picture a chart file holds.
TEST(EstateDiagrams, ScreenshotsOfEachRowInEachColourStyle) {
  fs::create_directories(VLM_SCREENS_DIR);
  const bool wmf2gd = !test_support::run("command -v wmf2gd").empty();
  const struct {
    const char* case_name;
    int row, page;
    char orientation;
  } pages[] = {{"estate_married", 32, 1, 'l'}, {"estate_married", 33, 0, 'l'}, {"estate_married", 48, 0, 'p'},
               {"estate_married", 49, 1, 'p'}, {"estate_married", 50, 0, 'p'}, {"estate_married", 51, 0, 'p'}};
  const char* const schemes[] = {"Mono", "ClrLight", "ClrDark"};
  for (std::size_t s = 0; s < std::size(schemes); ++s) {
    const char* scheme = schemes[s];
    for (std::size_t i = 0; i < std::size(pages); ++i) {
      // The sanitizer build, several times slower, draws each row in one
      // style, the styles taking turns: every row and every style is still
      // drawn on both surfaces.
      if (test_support::sanitizer_build && i % std::size(schemes) != s) continue;
      const auto& p = pages[i];
      SCOPED_TRACE(std::string(scheme) + " row " + std::to_string(p.row));
      const std::string stem = std::string(p.case_name) + "_" + std::to_string(p.row) + "_" + std::to_string(p.page) +
                               p.orientation + scheme;
      const std::string shot = std::string(VLM_SCREENS_DIR) + "/estate_" + std::to_string(p.row) + "_" + scheme;
      draw(p.case_name, p.row, p.page, p.orientation, ".png", scheme);
      const fs::path png = work_dir() / (stem + ".png");
      ASSERT_TRUE(fs::exists(png));
      // The rows drawn here; the Estate with Charitable Plan picture rows
      // (50, 51) draw the estate flow diagrams.
      if (p.row < 50) {
        EXPECT_GT(fs::file_size(png), 5000u);
      }
      fs::copy_file(png, shot + ".png", fs::copy_options::overwrite_existing);
      if (!wmf2gd) continue;
      const fs::path folder = work_dir() / stem;
      fs::create_directories(folder);
      run_diagram_probe(p.case_name, p.row, p.page, p.orientation, folder / "page.cht", scheme);
      const fs::path picture = folder / "page1.wmf";
      if (p.row >= 50 && !fs::exists(picture)) continue;
      ASSERT_TRUE(fs::exists(picture));
      test_support::run("wmf2gd -t png -o '" + shot + "_picture.png' '" + picture.string() + "' >/dev/null 2>&1");
      EXPECT_TRUE(fs::exists(shot + "_picture.png"));
    }
  }
}
