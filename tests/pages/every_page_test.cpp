// Every page of every program, upright and turned, as printed (PDF pages at
// the printer's resolution with the real fonts) for a few rich cases:
// nothing drawn outside the printable part of the paper or above its top
// margin, no text over the footer block or over another text, a footer on every page, no table heads
// ending a page; every line kept with what it belongs to (no page of notes
// alone, no heading, block title or label stranded at a page's foot, no
// year-table page of a few rows), every framed page under its letterhead
// and no rule through a text; and the words: no placeholder ("<...>", "SAMPLE", "[...]")
// and every narrative paragraph ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "pages/narrative_word_rules.h"
#include "support/libreoffice.h"
#include "support/run_command.h"
#include "support/run_shared.h"
#include "support/sanitizer_build.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool overlaps(const box& o, int slack) const {
    return std::min(right, o.right) - std::max(left, o.left) > slack &&
           std::min(bottom, o.bottom) - std::max(top, o.top) > slack;
  }
  bool inside(const box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
  std::string text() const {
    return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right) + "," +
           std::to_string(bottom);
  }
};

// Two texts print over each other: lines set at their ascent may share the
// room of the descenders.
bool overprint(const box& a, const box& b) {
  const int descent = std::min(a.bottom - a.top, b.bottom - b.top) / 4;
  return std::min(a.right, b.right) - std::max(a.left, b.left) > 1 &&
         std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > descent;
}

// Two texts of one line run together ("$2,208,040$1,890,582"): the one on
// the right starts less than a blank after the other ends, or a pixel into
// it, where the overprint check lets it pass.
bool run_together(const box& a, const box& b) {
  const int high = std::min(a.bottom - a.top, b.bottom - b.top);
  if (std::min(a.bottom, b.bottom) - std::max(a.top, b.top) <= high / 4) return false;
  const box& left = a.left <= b.left ? a : b;
  const box& right = a.left <= b.left ? b : a;
  const int gap = right.left - left.right;
  return gap >= -1 && gap < high / 4;
}

// The layout's pixels: 96 an inch.
constexpr int quarter_inch = 24;

struct drawn {
  char kind;  // T text, L line, S shape, F fill, B bitmap
  bool footer, bold;
  box at;
  std::string text;
  bool head = false;  // a payout rate in a table's column heads
};

struct page {
  char orientation;
  int number, row, index, kind;
  bool stopped;
  std::string title;
  box area;
  // Where the layout's pen stood when the footer began (at a page break:
  // under the page's last line and the blank lines and rules the layout set
  // down after it), and how far down the layout let the body's lines reach;
  // -1 without a footer.
  int body_end = -1, body_limit = -1;
  // The page's place in its part as counted (1 the part's first page, -1 a
  // page kind that does not tell), and the page of the part the drawing
  // stood on when it ended.
  int wanted = -1, drawn_pages = -1;
  // The charts' additional top margin the layout ran with (lines), what one
  // of its lines measures on the page's orientation, and whether diagrams
  // were drawn as pictures.
  int top_margin = 0;
  double line = 0;
  bool pictures = false;
  std::vector<drawn> items;
  std::string name() const {
    return std::string(orientation == 'p' ? "portrait" : "landscape") + " page " + std::to_string(number) + " (" +
           title + " #" + std::to_string(index + 1) + ")";
  }
};

// A rate, "5%" or "6.5%".
bool rate_text(const std::string& t) {
  std::size_t at = 0, digits = 0;
  while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])) != 0) ++at, ++digits;
  if (at < t.size() && t[at] == '.') {
    ++at;
    while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])) != 0) ++at;
  }
  return digits > 0 && at + 1 == t.size() && t[at] == '%';
}

// Marks the payout rates of a page's column heads: a rate in bold centred
// on a name in bold of the line over or under it ("Gift Annuity" or
// "Deferred to 78 75" over "6.5%", "12.9505%" over "Grantor Lead"), however
// many decimals it shows.
// A result in bold ("(f) Rate of Return 7.8%") stands under plain captions
// or under other figures.
void mark_head_rates(page& p) {
  for (drawn& d : p.items) {
    if (d.kind != 'T' || d.footer || !d.bold || !rate_text(d.text)) continue;
    const int height = d.at.bottom - d.at.top;
    d.head = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& name) {
      // (A deferred option's name carries its ages: "Deferred to 78 75".)
      const bool words = !name.text.empty() && std::isalpha(static_cast<unsigned char>(name.text[0])) != 0;
      const int gap = std::max(name.at.top - d.at.bottom, d.at.top - name.at.bottom);
      const int centres = (name.at.left + name.at.right) - (d.at.left + d.at.right);
      return name.kind == 'T' && !name.footer && name.bold && words && gap >= -2 && gap < height &&
             std::abs(centres) <= 12;
    });
  }
}

std::vector<page> read_layout(const std::string& text) {
  std::vector<page> pages;
  std::istringstream in(text);
  int top_margin = 0;
  std::string diagrams;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "top_margin") {
      words >> top_margin;
    } else if (head == "diagrams") {
      words >> diagrams;
    } else if (head == "page") {
      page p;
      p.top_margin = top_margin;
      p.pictures = diagrams == "picture";
      std::string state;
      words >> p.orientation >> p.number >> p.row >> p.index >> p.kind >> state;
      p.stopped = state == "stopped";
      std::getline(words >> std::ws, p.title);
      pages.push_back(p);
    } else if (head == "area" && !pages.empty()) {
      box& a = pages.back().area;
      words >> a.left >> a.top >> a.right >> a.bottom;
    } else if (head == "part" && !pages.empty()) {
      words >> pages.back().wanted >> pages.back().drawn_pages;
    } else if (head == "line" && !pages.empty()) {
      words >> pages.back().line;
    } else if (head == "body" && !pages.empty()) {
      words >> pages.back().body_end >> pages.back().body_limit;
    } else if (head.size() == 1 && !pages.empty()) {
      drawn d;
      d.kind = head[0];
      std::string marks;
      words >> marks >> d.at.left >> d.at.top >> d.at.right >> d.at.bottom;
      d.footer = marks.size() > 0 && marks[0] == 'f';
      d.bold = marks.size() > 1 && marks[1] == 'b';
      if (words.peek() == ' ') words.get();
      std::getline(words, d.text);
      pages.back().items.push_back(d);
    }
  }
  for (page& p : pages) mark_head_rates(p);
  return pages;
}

struct layout_case {
  const char* name;
  const char* file;      // in the page cases folder
  const char* diagrams;  // "box" or "picture"
  const char* scheme;    // colour scheme
  // Words the pages of each orientation with this title must show on some
  // line (they once went lost at a page break), or null.
  const char* holding_title = nullptr;
  const char* holds = nullptr;
  // A graph size set by hand ("WIDTH,HEIGHT" in inches, the automatic size
  // off), or null for the automatic size.
  const char* graph_size = nullptr;
  // A calculator whose report is laid out instead of the program ("loan",
  // "estate"), or null.
  const char* calculator = nullptr;
  // The organization's legal name in place of the configured one, or null.
  const char* org_name = nullptr;
  // Settings a user may change, as the probe's "NAME=VALUE" words (the
  // presentation font's size, the letterhead's lines...), or null.
  const char* settings = nullptr;
  // Checks only the chart and graph pages whose title starts with this, or with one
  // of several starts between "|" (the case's other pages are checked by
  // other tests of the same layout), or null.
  const char* charts = nullptr;
};

// A legal name of 79 letters, as long as the organization's record holds.
constexpr const char* long_org_name = "The Northern Lakes and Prairie Regional Community Foundation for Education Inc.";

// Nine options in a 14-point presentation font, laid out once for the
// checks of every page and those of large fonts.
const layout_case nine_options_largest_font{.name = "NineOptionsPicturesLargestFont",
                                            .file = "every_page_nine_options",
                                            .diagrams = "picture",
                                            .scheme = "ClrLight",
                                            .settings = "VLM_PROBE_FONT_SIZE=140"};

// An installment bargain sale of eight quarterly payments at 14 points: its
// schedule of payments, on the Summary of Benefits and the actuarial
// sheets, runs onto a further page, laid out once for the checks of every
// page and those of large fonts.
const layout_case installment_sale_largest_font{.name = "InstallmentSaleLargestFont",
                                                .file = "sheet_installment_sale",
                                                .diagrams = "picture",
                                                .scheme = "Mono",
                                                .settings = "VLM_PROBE_FONT_SIZE=140"};

// A commuted payment gift annuity at 14 points, laid out once for the
// checks of every page and those of large fonts.
const layout_case commuted_annuity_largest_font{.name = "CommutedAnnuityLargestFont",
                                                .file = "every_page_commuted_annuity",
                                                .diagrams = "picture",
                                                .scheme = "ClrLight",
                                                .settings = "VLM_PROBE_FONT_SIZE=140"};

// Lead trusts in box-and-arrow diagrams at 14 points, laid out once for the
// checks of diagrams and of year tables in large fonts.
const layout_case lead_trusts_boxes_largest_font{.name = "LeadTrustsBoxesLargestFont",
                                                 .file = "diagram_lead_0",
                                                 .diagrams = "box",
                                                 .scheme = "Mono",
                                                 .settings = "VLM_PROBE_FONT_SIZE=140"};

// A married couple's estate and a named donor's estate with her sister's
// in a 12- and a 14-point font, laid out once for the checks of every page and those
// of large fonts: a turned estate chart's first block of figures once
// started at the footer and ran off the paper, and a block taller than a
// continued page ran into its footer.
const layout_case estate_couple_largest_font{.name = "EstateCoupleLargestFont",
                                             .file = "every_page_estate_couple",
                                             .diagrams = "box",
                                             .scheme = "Mono",
                                             .settings = "VLM_PROBE_FONT_SIZE=140"};
const layout_case estate_couple_large_font{.name = "EstateCoupleLargeFont",
                                           .file = "every_page_estate_couple",
                                           .diagrams = "box",
                                           .scheme = "Mono",
                                           .settings = "VLM_PROBE_FONT_SIZE=120"};
const layout_case donor_named_boxes_large_font{.name = "DonorNamedBoxesLargeFont",
                                               .file = "every_page_donor_name",
                                               .diagrams = "box",
                                               .scheme = "Mono",
                                               .settings = "VLM_PROBE_FONT_SIZE=120"};
const layout_case donor_named_boxes_largest_font{.name = "DonorNamedBoxesLargestFont",
                                                 .file = "every_page_donor_name",
                                                 .diagrams = "box",
                                                 .scheme = "Mono",
                                                 .settings = "VLM_PROBE_FONT_SIZE=140"};

// The estate chart pages of a case (its other pages are checked elsewhere).
constexpr layout_case estate_charts(layout_case c) {
  c.charts = "Estate with";
  return c;
}

// The Costs and Returns tables and graphs of a case.
constexpr layout_case return_charts(layout_case c) {
  c.charts = "Return Based on|Cost Reduced by";
  return c;
}

// A case's Costs and Returns tables and graphs in boxes and black, with
// `settings` for the probe.
constexpr layout_case return_charts_at(const char* name, const char* file, const char* settings) {
  return return_charts({.name = name, .file = file, .diagrams = "box", .scheme = "Mono", .settings = settings});
}

// Costs and Returns as the program lays it out after its font window chose
// 14 points (14.3), with its name in the footer and the date.
constexpr const char* returns_as_program_largest =
    "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' VLM_PROBE_DATE='December 16, 2026'";

// The deduction tables of a case: the charitable deductions in dollars and
// percent, the non-charitable interests and the AMT preference.
constexpr layout_case deduction_charts(layout_case c) {
  c.charts = "Dollar Deductions|Percentage Deductions|Non-Charitable Interest Dollars|AMT Preference";
  return c;
}

// Deductions and Benefits as the program prints it after its font window
// chose its largest size, 20 points.
constexpr const char* at_twenty_points =
    "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 17, 2026'";

const layout_case layout_cases[] = {
    {"NineOptions", "every_page_nine_options", "box", "Mono"},
    {"NineOptionsPictures", "every_page_nine_options", "picture", "ClrLight"},
    {"ReturnsWithGains", "returns_trusts", "box", "Mono"},
    {"ReturnsGiftAnnuities", "returns_gift_annuities", "box", "Mono"},
    {"EstateCouple", "every_page_estate_couple", "box", "ClrLight"},
    {"EstateCouplePictures", "every_page_estate_couple", "picture", "ClrDark"},
    {"LeadTrusts", "diagram_lead_0", "box", "Mono"},
    {"LeadTrustsPictures", "diagram_lead_0", "picture", "ClrDark"},
    {"EstateMarried", "estate_married", "box", "Mono"},
    {"LeadTrustBalloon", "diagram_lead_balloon", "box", "Mono"},
    {"PriorMonthsRate", "every_page_prior_rate", "box", "Mono", "Actuarial Calculations",
     "The charitable deduction displayed above is based on an IRS discount rate"},
    // Two lives and three options: the deduction graph's list of bar names
    // stands at the height of its upper grid line.
    {"ListOverGridLine", "graph_two_lives_three_options", "box", "Mono"},
    // Graphs set taller or wider than the page leaves them: each graph
    // program's graph pages with notes under the graphs.
    {"NineOptionsTallGraphs", "every_page_nine_options", "box", "Mono", nullptr, nullptr, "7,9"},
    {"ReturnsWideGraphs", "returns_trusts", "box", "Mono", nullptr, nullptr, "9.5,7"},
    // The deduction and Costs and Returns graphs at 14 points, their notes
    // under them down to where the body's lines end.
    {.name = "NineOptionsLargeFontGraphs",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Dollar Deductions|Percentage Deductions"},
    return_charts_at("ReturnsLargeFontGraphs", "returns_trusts", "VLM_PROBE_FONT_SIZE=140"),
    {"EstateCoupleTallGraphs", "every_page_estate_couple", "box", "ClrLight", nullptr, nullptr, "7,8"},
    {"LeadTrustsTallGraphs", "diagram_lead_0", "box", "Mono", nullptr, nullptr, "8,10"},
    // A large gift with gains: every Costs and Returns chart with its column
    // notes and the "**" explanation.
    {"ReturnsLargeGains", "every_page_returns_gains", "box", "Mono"},
    // A donor of 68 and the nine options in Costs and Returns: three columns
    // a table, whose rows, results and notes fill a turned page.
    {"ReturnsNineOptions", "every_page_returns_nine_options", "box", "Mono"},
    // The same in a 12- and a 14-point font: each table runs onto further
    // pages, upright and turned.
    {"ReturnsNineOptionsLargeFont", "every_page_returns_nine_options", "box", "Mono", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=120"},
    {"ReturnsNineOptionsLargestFont", "every_page_returns_nine_options", "box", "Mono", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=140"},
    // A flexible gift annuity: its table of start dates under the Summary of
    // Benefits runs past a turned page.
    {"FlexibleAnnuity", "annuity_flexible", "box", "Mono"},
    // An annuity trust of 1988 under the tables and the rate of its time.
    {"AnnuityTrust1988", "every_page_1988_annuity_trust", "box", "Mono"},
    {"AnnuityTrust1988Pictures", "every_page_1988_annuity_trust", "picture", "ClrLight"},
    // A commuted payment gift annuity: its "How it works" picture and the
    // taxation of its deferred payments.
    {"CommutedAnnuityPictures", "every_page_commuted_annuity", "picture", "ClrLight"},
    // A 25-year projection (a year table just longer than an upright page),
    // by an organization of a 79-letter legal name.
    {"TwentyFiveYears", "every_page_25_years", "box", "Mono", nullptr, nullptr, nullptr, nullptr, long_org_name},
    {"TwentyFiveYearsPictures", "every_page_25_years", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     long_org_name},
    // Wealth replacement: two unitrusts, each insured, premiums from the
    // payments, over 30 years.
    {"WealthReplacement", "every_page_wealth_replacement", "box", "Mono"},
    {"WealthReplacementPictures", "every_page_wealth_replacement", "picture", "ClrLight"},
    // An insured unitrust's box-and-arrow Summary (its list of benefits runs
    // long), and a single person's estate with its graphs.
    {"DiagramInsured", "diagram_insured", "box", "Mono"},
    {"EstateSingle", "estate_single", "box", "Mono"},
    // A survivor's and a couple's turned estate charts at 20 points: their
    // assumptions ran over the second page's footer, the last page they
    // had; they go on to a third.
    {.name = "EstateSurvivorChartAtTwentyPoints",
     .file = "estate_survivor",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Life Income Projections'",
     .charts = "Estate with Charitable Plan"},
    {.name = "EstateCoupleNamedChartAtTwentyPoints",
     .file = "estate_couple_named",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Life Income Projections'",
     .charts = "Estate with Charitable Plan"},
    // Lead trusts at 20 points: upright, three plans' figures ran into each
    // other in their cells ("$3,437,319$2,292,912$1,485,947") on Benefits
    // and Tax Consequences and on Summary of Benefits.
    {.name = "LeadTrustChartsAtTwentyPoints",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Lead Trust Projections'",
     .charts = "Benefits and Tax Consequences|Summary of Benefits"},
    {.name = "LeadTrustsNoTrustLastChartsAtTwentyPoints",
     .file = "every_page_lead_no_trust_last",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Lead Trust Projections'",
     .charts = "Benefits and Tax Consequences|Summary of Benefits"},
    // A donor named in the letterhead of every page, present values shown.
    {"DonorNamed", "every_page_donor_name", "box", "Mono"},
    // The calculators' reports: a 360-payment loan schedule and an estate tax.
    // A grantor lead annuity trust zeroed out over 10 years (its payout solved
    // for a deduction equal to the principal): the Benefits panel of its
    // picture diagrams, by an organization of a 79-letter legal name.
    {"LeadTrustZeroedOut", "every_page_lead_zeroed_out", "box", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     long_org_name},
    {"LeadTrustZeroedOutPictures", "every_page_lead_zeroed_out", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, long_org_name},
    // The same in a 12-point presentation font under a letterhead of five
    // lines: the Benefits panel's Future paragraph ran over the footer, and
    // the diagram's title over the fifth line.
    {"LeadTrustZeroedOutLargeFont", "every_page_lead_zeroed_out", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_HEADING='Northern Lakes|Suite 1500|Minneapolis|555-0100|northernlakes.org'"},
    // An insured unitrust's Life Income pictures in the dark scheme as the
    // program prints them at 14 points, its name in the footer and the date
    // under the letterhead: the turned diagram pages' date started 3 px right
    // of the other turned pages' date, and the caption over the gift arrow
    // ran off the top of the dark background.
    {"InsuredPicturesDarkAsProgramAt14Points", "diagram_insured", "picture", "ClrDark", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 16, 2026'"},
    // Lead trusts with no trust compared last: the payout survey's last plans
    // go on to a page of their own, each plan's rows under its name.
    {"LeadTrustsNoTrustLast", "every_page_lead_no_trust_last", "box", "Mono"},
    // Nine options in the largest presentation font, 14 points: the sheets'
    // steps and tables take more lines and go on to further pages.
    nine_options_largest_font,
    // The same as the program lays it out after its font window chose 14
    // points on a 96-dpi screen (19 pixels, 14.3 points), with the program's
    // name in the footer and the date under the letterhead: the count sends
    // the last option's benefits and warning on to a second Summary of
    // Benefits page, where the printed program drew them on the first and
    // left that second page blank.
    {"NineOptionsAsProgramLargestFont", "every_page_nine_options", "picture", "Mono", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 16, 2026'"},
    estate_charts(estate_couple_large_font),
    estate_charts(estate_couple_largest_font),
    estate_charts(donor_named_boxes_large_font),
    estate_charts(donor_named_boxes_largest_font),
    // A testamentary unitrust beside a bequest to grandchildren: its taxes
    // once ran over the footer in a 12- and a 14-point font.
    estate_charts({.name = "BequestToGrandchildrenLargestFont",
                   .file = "estate_bequest_gst",
                   .diagrams = "box",
                   .scheme = "Mono",
                   .settings = "VLM_PROBE_FONT_SIZE=140"}),
    // A widow's estate with a spousal exclusion: the exclusion's line of the
    // assumptions once ran off an upright page in a 12-point font.
    estate_charts({.name = "SurvivorSpousalExclusionLargeFont",
                   .file = "estate_survivor",
                   .diagrams = "box",
                   .scheme = "Mono",
                   .settings = "VLM_PROBE_FONT_SIZE=120"}),
    // Lead trusts at 14 points: the long labels of Benefits and Tax
    // Consequences, and the turned year tables' pages.
    lead_trusts_boxes_largest_font,
    // Program 1's tables in large fonts, turned: a Comparison of Benefits
    // whose notes went on alone under its blank lines (two trusts for one
    // life at 14 points), or whose page ended on the rule under the
    // assumptions (a unitrust for two lives at 12).
    {"TrustsLargestFont", "sheet_trusts", "picture", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
    {"UnitrustTwoLivesLargeFont", "cru_two_lives", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=120"},
    // Turned sheets at 14 points five lines lower, on pages of a dozen
    // lines: a page of a sheet's steps once went on with two of them after
    // a page of four or five, where the page before could give it one.
    {.name = "TrustsSheetsFiveLinesLower",
     .file = "sheet_trusts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits|Actuarial Calculations|Non-Charitable Interest Actuarials"},
    {.name = "SeveralPropertyTypesSheetsFiveLinesLower",
     .file = "sheet_several_property_types",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits|Actuarial Calculations|Non-Charitable Interest Actuarials"},
    // Gift annuities at 14 points: the Taxation of Gift Annuity Payments of
    // two lives paid half-yearly, of a deferred annuity paid quarterly, of a
    // flexible annuity's start dates and of a commuted payment annuity
    // (whose turned assumptions fill a page), each running onto a further
    // page; and an installment sale's schedule.
    installment_sale_largest_font,
    {"AnnuityTwoLivesLargestFont", "annuity_two_lives", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
    {"AnnuityDeferredLargestFont", "annuity_deferred", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=140"},
    {"FlexibleAnnuityLargestFont", "annuity_flexible", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
    commuted_annuity_largest_font,
    {"CalculatorLoan", "every_page_nine_options", "box", "Mono", nullptr, nullptr, nullptr, "loan"},
    {"CalculatorEstateTax", "every_page_nine_options", "box", "Mono", nullptr, nullptr, nullptr, "estate"},
    // Options failing their tests in the largest font (three for one life at
    // 14 points, six for two at 14.3, as the program sets 14): a group of
    // three with its notes is taller than a turned page, so its notes go on
    // to the next. The AMT notes of the three once went on whole to a page
    // of their own, leaving room under the rows; the second group of the six,
    // which fits a page of its own, once parted its notes there.
    deduction_charts({.name = "FailingOptionsLargestFont",
                      .file = "every_page_failing_options",
                      .diagrams = "picture",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=140"}),
    deduction_charts({.name = "SixFailingOptionsAsProgramLargestFont",
                      .file = "every_page_failing_six",
                      .diagrams = "picture",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=143"}),
    // Costs and Returns tables that run onto further pages in large fonts,
    // upright and turned: a couple's nine options of every kind (a sale's
    // and the gains' rows, notes under the results) at 12 and 14 points,
    // and the one life's nine options as the program lays them out after
    // its font window chose 14 points (14.3). Counted on the screen, the
    // couple's turned narratives at 14.3 points wrapped into more lines than
    // the printer drew and left a blank page between two of them.
    {"ReturnsTwoLivesLargeFont", "every_page_returns_two_lives", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=120"},
    {"ReturnsTwoLivesLargestFont", "every_page_returns_two_lives", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=140"},
    {"ReturnsNineOptionsAsProgramLargestFont", "every_page_returns_nine_options", "box", "Mono", nullptr, nullptr,
     nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' VLM_PROBE_DATE='December 16, 2026'"},
    {"ReturnsTwoLivesAsProgramLargestFont", "every_page_returns_two_lives", "box", "Mono", nullptr, nullptr, nullptr,
     nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' VLM_PROBE_DATE='December 16, 2026'"},
    // Unitrusts for two lives at 14 points as the program prints them: a
    // failing one's turned Actuarial Calculations once went on with
    // "CALCULATIONS:" alone on a page ended early so that the last held
    // more; and gift annuities for two lives, whose Taxation runs on.
    {"FailingUnitrustAsProgramLargestFont", "sheet_failing_unitrust", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr,
     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 16, 2026'"},
    {"AnnuityTwoLivesAsProgramLargestFont", "annuity_two_lives", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 16, 2026'"},
    // The nine options at the font window's 14 points as the program prints
    // the case's selection (counted once, upright then turned, and drawn
    // page by page), graphs and diagrams turned, then the other kinds: the
    // count's second Summary of Benefits page of the last option came out of
    // the printer blank, and continued pages with a line or two.
    {"NineOptionsPrintedLargestFont", "every_page_nine_options", "picture", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr,
     "VLM_PROBE_AS_PRINTED=graphs,diagrams VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
     "VLM_PROBE_DATE='December 16, 2026'"},
    // A unitrust for two lives entered by birth date at 14 points and as the
    // program sets 14 (14.3), one for four lives at 12 and three trusts for
    // two lives at 14: each turned AMT group, the lives' dates and the gift
    // date under its rows, is taller than a page with its notes; the page it
    // went on to once held the dates, the gift date and the notes, no row.
    deduction_charts({.name = "UnitrustTwoLivesLargestFont",
                      .file = "cru_two_lives",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=140"}),
    // Four kinds of gift in the largest font: the bargain sale, an option
    // with no lives, starts the deduction tables' second page under its own
    // heads, its figure with no label beside it.
    {.name = "FourKindsDeductionsLargestFont",
     .file = "four_kinds",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143",
     .charts = "Dollar Deductions|Percentage Deductions"},
    // The same three lines lower, where the count ends the first page early
    // to give the second more: the first group's column note once opened
    // the second page, parted from the row it speaks of.
    {.name = "FourKindsDeductionsLowerTopLargestFont",
     .file = "four_kinds",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=3",
     .charts = "Dollar Deductions|Percentage Deductions|Non-Charitable Interest Dollars"},
    // An installment sale in the largest font: its numbered assumptions end
    // the actuarial sheet's first page, the calculations opening the next.
    {.name = "InstallmentSaleActuarialsLargestFont",
     .file = "sheet_installment_sale",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143",
     .charts = "Actuarial Calculations"},
    // The same sale a line lower: its schedule of payments once went on to
    // a page with its last row and the total alone after eleven rows.
    {.name = "InstallmentSaleLowTopActuarialsLargestFont",
     .file = "sheet_installment_sale",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=1",
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    // Turned four and five lines lower: the schedule's formula notes once
    // went on to a page of their own. They now stand under the total with
    // the last two rows (closed up five lines lower), the page before
    // holding three rows at least.
    {.name = "InstallmentSaleLowerTopActuarialsLargestFont",
     .file = "sheet_installment_sale",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    {.name = "InstallmentSaleLowestTopActuarialsLargestFont",
     .file = "sheet_installment_sale",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    // A pooled fund's turned non-charitable interests at 12 points two lines
    // lower: "CALCULATIONS:" once ended the assumptions' page alone, its
    // first step going on with the values under it.
    {.name = "PooledFundInterestsLowerTopLargeFont",
     .file = "sheet_pooled_fund",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Non-Charitable Interest Actuarials"},
    deduction_charts({.name = "UnitrustTwoLivesAsProgramLargestFont",
                      .file = "cru_two_lives",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                                  "VLM_PROBE_DATE='December 16, 2026'"}),
    deduction_charts({.name = "UnitrustFourLivesLargeFont",
                      .file = "every_page_four_lives",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=120"}),
    // A couple's gift annuity, unitrust and annuity trust at 14 points and
    // at the font window's 14, printed with the program's name and the date:
    // each Summary of Benefits and the Comparison of Benefits run onto further
    // pages, upright and turned. Turned at the font window's 14 the gift
    // annuity's BENEFITS: block stands whole on its second page (it ended
    // that page with the annuity, its parts and note filling a third).
    {.name = "CoupleThreeGiftsSummaryLargestFont",
     .file = "every_page_couple_three_gifts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings =
         "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Summary of Benefits|Comparison of Benefits"},
    {.name = "CoupleThreeGiftsSummaryAsProgramLargestFont",
     .file = "every_page_couple_three_gifts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings =
         "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Summary of Benefits|Comparison of Benefits"},
    // The couple's gift annuity turned at 12 points, and a gift annuity's
    // assumptions going on to a second turned page at the font window's 14
    // under a lowered top: the annuity row ends a page only with its
    // tax-free, gain and ordinary parts under it.
    {.name = "CoupleThreeGiftsSummary",
     .file = "every_page_couple_three_gifts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings =
         "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Summary of Benefits"},
    {.name = "GiftAnnuitySummaryAsProgramLargestFontLowered",
     .file = "gift_annuity",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=3 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Summary of Benefits"},
    // A gift annuity's Taxation of Gift Annuity Payments upright at 12
    // points under a lowered top: the breakdown with its note fits under
    // the payments with a few pixels to spare (it once asked a whole line
    // for the note's part of one and went on to a page of its own).
    {.name = "GiftAnnuityTaxationLowTop",
     .file = "gift_annuity",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=2 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Taxation of Gift Annuity Payments"},
    // An annuity trust failing the probability test, turned at the font
    // window's 14 under the lowest top: pages of about ten lines, the last
    // holding the last two steps and the warning under them to its foot (a
    // third step from the page before would add a page).
    {.name = "AnnuityTrustActuarialLowestTopAsProgramLargestFont",
     .file = "crat_2020",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Actuarial Calculations"},
    // Another such trust (a 2016 gift) at the same size and top: its last
    // page held the two corpus exhaustion steps and the warning with room
    // for the deduction over them, which the page before kept; the
    // deduction now heads them there, the payment and the interest staying
    // together on the page before.
    {.name = "AnnuityTrust2016ActuarialLowestTopAsProgramLargestFont",
     .file = "crat_july_2016",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 17, 2026'",
     .charts = "Actuarial Calculations"},
    deduction_charts({.name = "ThreeTrustsTwoLivesLargestFont",
                      .file = "every_page_two_lives_three_trusts",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=140"}),
    // The couple's Costs and Returns tables with the tax savings earning
    // nothing, at 12, 14 and the font window's 14 points: the rule over the
    // equivalent rows, with no row of its own, once ended a turned page.
    return_charts({.name = "ReturnsTwoLivesNoIncomeLargeFont",
                   .file = "every_page_returns_two_lives_no_income",
                   .diagrams = "box",
                   .scheme = "Mono",
                   .settings = "VLM_PROBE_FONT_SIZE=120"}),
    return_charts({.name = "ReturnsTwoLivesNoIncomeLargestFont",
                   .file = "every_page_returns_two_lives_no_income",
                   .diagrams = "box",
                   .scheme = "Mono",
                   .settings = "VLM_PROBE_FONT_SIZE=140"}),
    return_charts({.name = "ReturnsTwoLivesNoIncomeAsProgramLargestFont",
                   .file = "every_page_returns_two_lives_no_income",
                   .diagrams = "box",
                   .scheme = "Mono",
                   .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' "
                               "VLM_PROBE_DATE='December 16, 2026'"}),
    // A gift annuity's turned Comparison of Benefits at 14 points under a
    // letterhead of four lines: its last page ends with the footnote, whose
    // words the count wraps on one line and the printer on two.
    {.name = "AnnuityQuarterlyLetterheadLargestFont",
     .file = "annuity_quarterly",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_HEADING='Lakeshore Community Foundation|1200 Harbor "
                 "Street|Duluth, MN 55802|(218) 555-0142'",
     .charts = "Comparison of Benefits"},
    // A gift and sale in pictures at 14 points: the list under the upright
    // Numbers picture (the cash from the sale after the payments) ran through
    // its frame's foot. (Its diagrams only.)
    {.name = "SalePicturesLargestFont",
     .file = "diagram_sale",
     .diagrams = "picture",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Summary of Benefits"},
    // Every option and a sale's rows in Costs and Returns at the font
    // window's 14 points, and a cost of $0 (no figure for the cost, "n/a"
    // for its rate) at 12, 14 and 14.3: a turned table once went on to a
    // page with one row of the gains tax savings, or the cost and the rate.
    return_charts_at("ReturnsEveryOptionAsProgramLargestFont", "returns_every_option", returns_as_program_largest),
    return_charts_at("ReturnsSaleAsProgramLargestFont", "returns_sale", returns_as_program_largest),
    return_charts_at("ReturnsNoCostLargeFont", "returns_no_cost", "VLM_PROBE_FONT_SIZE=120"),
    return_charts_at("ReturnsNoCostLargestFont", "returns_no_cost", "VLM_PROBE_FONT_SIZE=140"),
    return_charts_at("ReturnsNoCostAsProgramLargestFont", "returns_no_cost", returns_as_program_largest),
    // A couple's turned tables at 14.3 points two lines lower (the charts'
    // additional top margin): the first page too short for the principal's
    // and the payments' rows, a table went on with (d) alone after four rows,
    // or ended a page with the equivalent rate and its notes alone after it.
    return_charts_at("ReturnsTwoLivesLowerTopLargestFont", "every_page_returns_two_lives",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2"),
    // Turned tables at 14 points, and a sale's three lines lower: the rows
    // and results went on to a further page under the heads though the page
    // before, which ended with rows, had room for them.
    return_charts_at("ReturnsWithGainsLargestFont", "returns_trusts", "VLM_PROBE_FONT_SIZE=140"),
    return_charts_at("ReturnsSaleLowerTopLargestFont", "returns_sale",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=3"),
    // A large gift's tables at 12 points, and a cost of $0 at 14 two lines
    // lower: a further page went on with rows that would have stood in the
    // last part of a line the page before left, or with the results alone.
    return_charts_at("ReturnsLargeGainsLargeFont", "every_page_returns_gains", "VLM_PROBE_FONT_SIZE=120"),
    return_charts_at("ReturnsNoCostLowerTopLargestFont", "returns_no_cost",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=2"),
    // A sale at the font window's 14 points five lines lower, whose table
    // starts the next page: its results and note stand in the last part of
    // that page's last line, where the table once broke where full and went
    // on with (d) alone and a note alone.
    return_charts_at("ReturnsSaleLowestTopAsProgramLargestFont", "returns_sale",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' "
                     "VLM_PROBE_DATE='December 16, 2026' VLM_PROBE_TOP_MARGIN=5"),
    // Every option at 14 points two lines lower: a turned table's column
    // notes went on alone after a page with room for the first of them but
    // for the blank line over it; closed up, they stand under the rows.
    return_charts_at("ReturnsEveryOptionLowerTopLargestFont", "returns_every_option",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=2"),
    // Trusts at the font window's 14 points three lines lower: a turned
    // table went on with the gains tax savings alone, the equivalent rate's
    // caption ending the next page; the savings now stand over the cost and
    // the rate, closer together, and the equivalent rate heads its notes.
    return_charts_at("ReturnsWithGainsLowerTopAsProgramLargestFont", "returns_trusts",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' "
                     "VLM_PROBE_DATE='December 16, 2026' VLM_PROBE_TOP_MARGIN=3"),
    // A large gift's tables at 14.3 points four lines lower: the rule over
    // the rate asked a whole line of room for each of its part lines and
    // for the blank a tight table leaves out, so the gains tax savings went
    // on with the cost alone; they now stand over the cost and the rate.
    return_charts_at("ReturnsLargeGainsLowerTopLargestFont", "every_page_returns_gains",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4"),
    // A sale at 14 points four lines lower and a cost of $0 at the font
    // window's 14 points two lines lower: on pages of eight lines a turned
    // table went on with a row or two, or its notes alone; it is set a step
    // smaller and keeps whole pages.
    return_charts_at("ReturnsSaleLowerTopSmallerTable", "returns_sale",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4"),
    return_charts_at("ReturnsNoCostLowerTopSmallerTable", "returns_no_cost",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' "
                     "VLM_PROBE_DATE='December 16, 2026' VLM_PROBE_TOP_MARGIN=2"),
    // Trusts at 14 points a line lower and gift annuities at 14 points: a
    // turned table's first page held the principal alone though the
    // payments had room under it, where every plan at the page's font
    // parted the notes from their rows; the table is set a step smaller.
    return_charts_at("ReturnsWithGainsLowTopPrincipalKept", "returns_trusts",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1"),
    return_charts_at("ReturnsGiftAnnuitiesPrincipalKept", "returns_gift_annuities", "VLM_PROBE_FONT_SIZE=140"),
    // A couple's tables and every option at 14 points a line lower: a turned
    // table's page held the deduction and the tax savings over room for the
    // results, which went on to a page of their own, the equivalent rows to
    // one more. The results stay with their rows; the equivalent rows go on
    // with the notes that explain them.
    return_charts_at("ReturnsTwoLivesLowTopLargestFont", "every_page_returns_two_lives",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1"),
    return_charts_at("ReturnsEveryOptionLowTopLargestFont", "returns_every_option",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1"),
    // Every option at 14 points five lines lower and gift annuities at the
    // font window's 14 points as low: on pages of eight lines no turned
    // table a step or three smaller found a plan, and a table broke where
    // full, going on with a row or two and the results apart from the rows
    // they come of; it is set smaller still.
    return_charts_at("ReturnsEveryOptionLowestTopSmallerTable", "returns_every_option",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5"),
    return_charts_at("ReturnsGiftAnnuitiesLowestTopSmallerTable", "returns_gift_annuities",
                     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Costs and Returns' "
                     "VLM_PROBE_DATE='December 16, 2026' VLM_PROBE_TOP_MARGIN=5"),
    // Three options paid quarterly at 14 points: a turned table's first page
    // held the principal alone, a third of it empty, the payments going on.
    {.name = "ReturnsQuarterlyThreeLargestFont",
     .file = "returns_quarterly_three",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Return Based on"},
    // The charts' additional top margin leaves a sheet less room: a block's
    // title ended a page; a payment schedule's timing, the words under the
    // payments, a warning or the sheet's last value opened the next page
    // without the rows they belong to.
    {.name = "FailingSixLowerTopLargeFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Summary of Benefits"},
    {.name = "FailingSixLowestTopAsProgramLargestFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits|Actuarial Calculations|Non-Charitable Interest Actuarials"},
    {.name = "NineOptionsLowerTopLargeFont",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    // A later group of options that starts at a page's foot: the count
    // ended its page under the heads, and its last note opened a page alone.
    {.name = "FailingSixDeductionsLowerTopAsProgramLargestFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Dollar Deductions|Percentage Deductions"},
    // Under the charts' additional top margin every letterhead stands lower
    // by so many lines (a negative margin raises none above the top of the
    // paper's printable part). A turned Comparison of Benefits at 14.3
    // points once drew its table with the breaks a count had planned for it
    // lower on the page, and ran its notes on to a page never counted.
    {.name = "FailingSixLowerTopAsProgramLargestFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Comparison of Benefits"},
    // Five lines lower its table and notes need more than two further
    // pages: the total ended a page's rows with the notes alone after it.
    {.name = "FailingSixLowestTopAsProgramLargestFontComparison",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Comparison of Benefits"},
    // Four lines lower the turned AMT group of options failing their tests
    // fills its page but for a line: its notes once went on whole to a page
    // of their own, though the first stood under the rows closed up.
    {.name = "FailingOptionsAmtLowTopLargestFont",
     .file = "every_page_failing_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4",
     .charts = "AMT Preference"},
    // Four lives entered by birth date, four lines lower: the upright AMT
    // group, which stands whole on a page with no blank lines over its heads,
    // once went on to the second page, leaving the first with its heading
    // alone. Turned, the group (the lives, three rows, the lives again, the
    // gift date and a note) is taller than two pages: its note once went on
    // alone to a third; it closes up to stand under the last row on the
    // second.
    {.name = "FourLivesAmtLowTopLargestFont",
     .file = "every_page_four_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4",
     .charts = "AMT Preference"},
    // A line lower still the third page held the gift date and the note.
    {.name = "FourLivesAmtLowestTopLargestFont",
     .file = "every_page_four_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "AMT Preference"},
    // Options failing their tests at 14 points five lines lower: the turned
    // AMT group's rows and the rule under them filled the page, and all its
    // notes went on alone; the rule gives way to the first of them.
    {.name = "FailingOptionsAmtLowestTopLargeFont",
     .file = "every_page_failing_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5",
     .charts = "AMT Preference"},
    // Six such options' turned Comparison of Benefits at 14 points two lines
    // lower: the second group's notes went on in part to a page of their own
    // after a page with room for some of them (its last rows' plan counted
    // the blank line over the row opening their page, which a page's top
    // takes away); they now stand whole under those rows. Three lines lower
    // at 14.3 points the table starts a page of its own, and its last notes
    // went on alone in the same way.
    {.name = "FailingSixComparisonLowerTopLargeFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Comparison of Benefits"},
    {.name = "FailingSixComparisonLowTopAsProgramLargestFont",
     .file = "every_page_failing_six",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=3",
     .charts = "Comparison of Benefits"},
    // Its Summaries of Benefits under the lowest top: a gift annuity's last
    // note, or a lead trust's basic exclusion and gift tax, once went on to
    // a page alone.
    {.name = "NineOptionsLowestTopAsProgramLargestFont",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Comparison of Benefits|Summary of Benefits"},
    // Under a top two lines lower: a failing annuity trust's chance of
    // exhaustion and its warning, which the page of its payments had room
    // for, once went on to a page of their own.
    {.name = "NineOptionsSummaryLowerTopAsProgramLargestFont",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 16, 2026'",
     .charts = "Summary of Benefits"},
    // Three trusts' turned Comparison four lines lower: the table, its double
    // rule over it, goes on whole from a page its assumptions end.
    {.name = "ThreeTrustsComparisonLowerTopAsProgramLargestFont",
     .file = "every_page_two_lives_three_trusts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits' "
                 "VLM_PROBE_DATE='December 16, 2026'",
     .charts = "Comparison of Benefits"},
    {.name = "UnitrustTwoLivesLowerTop",
     .file = "cru_two_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_TOP_MARGIN=2"},
    {.name = "FailingSixPicturesLowestTop",
     .file = "every_page_failing_six",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_TOP_MARGIN=5"},
    // Lead trusts in pictures at 14 points: the trust's name, a word a
    // line in its box, once ran past the box's foot.
    {.name = "LeadTrustsPicturesLargestFont",
     .file = "diagram_lead_0",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Summary of Benefits"},
    {.name = "LeadTrustsPicturesLowestTopLargeFont",
     .file = "diagram_lead_0",
     .diagrams = "picture",
     .scheme = "ClrDark",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=5"},
    {.name = "ReturnsTwoLivesLowerTopLargeFont",
     .file = "every_page_returns_two_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=2"},
    {.name = "AnnuityQuarterlyRaisedTopLargeFont",
     .file = "annuity_quarterly",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=-2"},
    {.name = "NineOptionsPicturesRaisedTopLargeFont",
     .file = "every_page_nine_options",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=-2"},
    // Comparisons of Benefits turned at the font window's 14 points under
    // the charts' extra top margin: a unitrust for two lives (2 lines), whose
    // first page, ended early to share the table out, once found its heading
    // past that end in the drawing alone (the count had measured it against
    // the body) and drew a page more than counted; nine options and a
    // quarterly gift annuity (5 lines), and a flexible gift annuity (4
    // lines), whose tables no share fitted under the assumptions: a page
    // once ended with the table's rule, or went on with the notes alone, or
    // with one note.
    {.name = "UnitrustTwoLivesLowerTopAsProgramLargestFont",
     .file = "cru_two_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Comparison of Benefits"},
    {.name = "NineOptionsTableUnderLowestTopAsProgramLargestFont",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Comparison of Benefits"},
    {.name = "AnnuityQuarterlyLowestTopAsProgramLargestFont",
     .file = "annuity_quarterly",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Comparison of Benefits"},
    {.name = "FlexibleAnnuityLowerTopAsProgramLargestFont",
     .file = "annuity_flexible",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Comparison of Benefits"},
    // A flexible gift annuity's Summary of Benefits at the font window's 14
    // points: the note under its schedule of start dates once went on alone
    // to a page of its own.
    {.name = "FlexibleAnnuitySummaryAsProgramLargestFont",
     .file = "annuity_flexible",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143",
     .charts = "Summary of Benefits"},
    // A unitrust for four lives turned at 14 points under a top margin of 3
    // lines: the non-charitable interests' last two values once went on to a
    // page of their own.
    {.name = "FourLivesLowTopLargestFont",
     .file = "every_page_four_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=3",
     .charts = "Non-Charitable Interest Actuarials"},
    // Graphs and box-and-arrow diagrams at the font window's 14 points under
    // the charts' top margin of 5 lines, which leaves a turned graph a short
    // plot: its value axis kept its five or six intervals and their labels
    // printed over each other (the deduction graphs' too), and an upright
    // Summary's legend, fitted above the footer, ended 3 px over it; and the
    // couple's turned plots, hardly taller than their lists of three bar
    // names or plans, went under them at every scale; its upright bar graph,
    // too short for its lists over the plot and too narrow for them beside
    // it with the totals over the bars, hid the bars' tops under them. (The AMT Preference
    // Dollars pages are the framed charts the checks of the letterhead and
    // the turned width look for; the benefit diagrams come with every
    // filter.)
    {.name = "CruGraphsLowestTopAsProgramLargestFont",
     .file = "cru_two_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Dollar Deductions|Percentage Deductions"},
    {.name = "EstateLineGraphLowestTopAsProgramLargestFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits Bar Graph|Principal Projection Line Graph|Income Projection Line Graph|"
               "AMT Preference Dollars"},
    // A balloon lead trust's bar graph at 14 points: its long bar name ran
    // under the legend beside it.
    {.name = "LeadTrustBalloonGraphLargestFont",
     .file = "diagram_lead_balloon",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Summary of Benefits Bar Graph|AMT Preference Dollars"},
    // Lead trusts' graphs under a letterhead of five lines as well: the
    // turned bar graph's plot, too short for its lists of long plan names
    // and too narrow beside them for its totals over the bars, kept them
    // over its bars.
    {.name = "LeadGraphsTallLetterheadLowestTopAsProgramLargestFont",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5 "
                 "VLM_PROBE_HEADING='Northern Lakes|Suite 1500|Minneapolis|555-0100|northernlakes.org'",
     .charts = "Summary of Benefits Bar Graph|AMT Preference Dollars"},
    {.name = "LeadDiagramsLowestTopAsProgramLargestFont",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "AMT Preference Dollars"},
    // The same couple's graphs under a top margin of 2 lines: the list of bar
    // names and the legend over the plot hid the tallest bar's top and the
    // income lines' first years.
    {.name = "EstateGraphsLowerTopAsProgramLargestFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Summary of Benefits Bar Graph|Income Projection Line Graph|AMT Preference Dollars"},
    // A couple's turned estate plan at 12 points under the charts' extra top
    // margin: its continued pages once counted that margin twice and went on
    // with a row or two of a block the page before had room for.
    {.name = "EstateCoupleLowerTopLargeFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Estate with Charitable Plan"},
    // A reinvesting couple's turned estate plan at the font window's 14
    // points: the survivor's block, too long for two pages, once went on to
    // a page with two of its rows before its last page.
    {.name = "EstateReinvestedAsProgramLargestFont",
     .file = "estate_married_reinvested",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143",
     .charts = "Estate with"},
    // Estate plans in 14 points under the charts' lowered tops, where a
    // continued page holds four to eight lines: a couple's, a survivor's and
    // a reinvesting couple's blocks once went on with a row or two (the
    // couple's to a page of the heads and one row, the reinvesting couple's
    // last two rows with the totals and the notes), and a testamentary gift
    // of a retirement plan went on with two rows of the estate's taxes.
    {.name = "EstateCoupleLowestTopAsProgramLargestFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Estate with"},
    {.name = "EstateSurvivorLowestTopLargestFont",
     .file = "estate_survivor",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Estate with"},
    {.name = "EstateReinvestedLowTopLargestFont",
     .file = "estate_married_reinvested",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Estate with"},
    {.name = "BequestIrdLowerTopAsProgramLargestFont",
     .file = "estate_bequest_ird",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Estate with"},
    // A turned Cash Flow Comparison at the font window's 14 points under a
    // lowered top: its last page once held a year row and the total alone.
    {.name = "TwentyFiveYearsLowerTopAsProgramLargestFont",
     .file = "every_page_25_years",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Cash Flow Comparison"},
    // A couple's life income Summary of Benefits under a lowered top: a page
    // once ended with the rate rows' heads and went on with the benefit
    // rows, or with two rows and the notes, or with the notes alone.
    {.name = "EstateCoupleSummaryLowestTop",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits"},
    {.name = "EstateCoupleSummaryLowestTopLargeFont",
     .file = "every_page_estate_couple",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits"},
    // A turned Wealth Replacement Analysis at the font window's 14 points
    // under the lowest top: an option's caption once ended the assumptions'
    // page alone and its table went on under the next page's heading without
    // it. Its turned Summary of Benefits, seven lines under the heads a page,
    // once went on to a last page with one row under the heads.
    {.name = "WealthReplacementLowestTopAsProgramLargestFont",
     .file = "every_page_wealth_replacement",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Wealth Replacement Analysis|Summary of Benefits"},
    // Its income projection at 14 points, upright and turned: the label of
    // the year before the last once ran into the last year's.
    {.name = "WealthReplacementProjectionLargestFont",
     .file = "every_page_wealth_replacement",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Income Projection|Summary of Benefits"},
    // A couple's turned Estate without Charitable Plan at the font window's
    // 14 points under a lowered top: the surviving spouse's pair of rows
    // once parted across a break, and the totals went on to a page alone.
    {.name = "EstateWithoutPlanLowerTopAsProgramLargestFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Estate without Charitable Plan"},
    // One donor's estate turned at the same size under the lowest top: the
    // first pages of the Estate without Charitable Plan and of the Summary of
    // Benefits once ended with the table's heads, and the Estate with
    // Charitable Plan, four lines a continued page, went on with the total
    // and the payments it leaves out after a page of four rows.
    {.name = "EstateSingleLowestTopAsProgramLargestFont",
     .file = "estate_single",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Estate with|Summary of Benefits"},
    // The same case turned at 12 points under a top margin of 4 lines: the
    // year tables' first page once ended with the option's caption, the
    // table's start gone on to the next page without it.
    {.name = "TwentyFiveYearsLowTopLargeFont",
     .file = "every_page_25_years",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Detailed Cash Flow Analysis|Taxation Schedule"},
    // Lead trusts' turned survey at 12 points under a top margin of 3 lines:
    // its first page once ended with the heads.
    {.name = "LeadNoTrustLastLowTopLargeFont",
     .file = "every_page_lead_no_trust_last",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_TOP_MARGIN=3",
     .charts = "Payout Comparison Survey"},
    // Lead trusts' turned tables at 14 points under a top margin of 4 lines:
    // the plan heads of Benefits and Tax Consequences and Summary of Benefits
    // and the Investment Assumptions' heads once ended a page, their last two
    // rows went on alone, the survey's rule between plans ran through the
    // footer and its last plan of one row went on to a page alone.
    {.name = "LeadNoTrustLastLowerTopLargestFont",
     .file = "every_page_lead_no_trust_last",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Benefits and Tax|Summary of Benefits|Payout Comparison Survey|Investment Assumptions"},
    // A reinvesting couple's turned life income Summary of Benefits at 14
    // points: the savings account's label and row, the benefit and the
    // total, left after the rate rows' page, once went on split (the total
    // alone with the notes) or stood under the rows before them to keep the
    // label from opening a page, which no page held. Likewise the donor's
    // savings account after a survivor's life insurance premiums.
    {.name = "EstateReinvestedSummaryLargestFont",
     .file = "estate_married_reinvested",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Summary of Benefits"},
    {.name = "EstateReinvestedSummaryLowerTopAsProgramLargestFont",
     .file = "estate_married_reinvested",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Summary of Benefits"},
    // (With its Wealth Replacement Analysis, whose amounts of nine columns
    // once ran into each other.)
    {.name = "EstateReplacedSummaryLowestTopAsProgramLargestFont",
     .file = "estate_survivor_replaced",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits|Wealth Replacement Analysis"},
    // Lead trusts' turned survey at the font window's 14 points under the
    // lowest top: its last plan of one row once went on to a page alone, the
    // repeated heads a blank line lower than on the first page going on.
    {.name = "LeadNoTrustLastLowestTopAsProgramLargestFont",
     .file = "every_page_lead_no_trust_last",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Payout Comparison Survey"},
    // One donor's turned Cash Flow Comparison in present values at 14
    // points: its "PRESENT VALUE AT" line once ended the assumptions' page,
    // the table starting on the next. Upright, the heads of the Investment
    // Assumptions and of the Taxation Schedule ran into each other.
    {.name = "EstateSingleCashFlowLargestFont",
     .file = "estate_single",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Cash Flow Comparison|Investment Assumptions|Taxation Schedule"},
    // Detailed Cash Flow Analysis at 14 points: a couple's estate taxes
    // under a year's row once opened the next page under no heads; turned
    // under the lowest top, one donor's present values under the total
    // once went on to a page alone.
    {.name = "EstateMarriedCashFlowLowTopLargestFont",
     .file = "estate_married",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1",
     .charts = "Detailed Cash Flow Analysis"},
    {.name = "EstateSingleCashFlowLowestTopAsProgramLargestFont",
     .file = "estate_single",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Detailed Cash Flow Analysis"},
    // Actuarial Calculations turned at 14 points under the charts' extra top
    // margin: assumptions that filled a page of four lives' sheet (1 line)
    // ended it with their double rule on the footer's first line, and the
    // calculations' title with its first step (5 lines, three trusts for two
    // lives at 14.3 points) went on to the next page though they would have
    // stood under them.
    {.name = "FourLivesLowTopActuarialsLargestFont",
     .file = "every_page_four_lives",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1",
     .charts = "Actuarial Calculations|Summary of Benefits"},
    {.name = "ThreeTrustsLowestTopActuarialsAsProgramLargestFont",
     .file = "every_page_two_lives_three_trusts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Actuarial Calculations"},
    // An annuity trust's sheet there: the last assumption, the calculations'
    // title and the value of $1 went on to a page of their own (a row and a
    // step after four), its next step asking room for the blank line under it.
    {.name = "PriorRateLowestTopActuarialsAsProgramLargestFont",
     .file = "every_page_prior_rate",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Actuarial Calculations"},
    // Lead trusts' AMT page for a $2,000,000 gift at the font window's 14
    // points: its title ran past the right margin of the upright page.
    {.name = "LeadSheetAmtTitleAsProgramLargestFont",
     .file = "sheet_lead_trusts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143",
     .charts = "AMT Preference"},
    // Summaries of Benefits turned at the font window's 14 points under a low
    // top: "BENEFITS:" and the deduction once went on alone to a page of
    // their own, a flexible annuity's schedule of start dates on the page
    // after them, and an outright gift's block that stood under its
    // assumptions.
    {.name = "FlexibleAnnuitySummaryLowTopAsProgramLargestFont",
     .file = "annuity_flexible",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=4",
     .charts = "Summary of Benefits"},
    {.name = "OutrightGiftSummaryLowestTopAsProgramLargestFont",
     .file = "sheet_sale_gift_bequest",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5",
     .charts = "Summary of Benefits"},
    // An organization called by a name of two words, at 14 points four lines
    // lower: "Benefit to" its name ran into the Summary of Benefits' first
    // figure, the Cash Flow Comparison's totals into each other, and the bar
    // graph's last payment note fell off its page.
    {.name = "EstateCoupleLongNameLowerLargestFont",
     .file = "every_page_estate_couple",
     .diagrams = "box",
     .scheme = "Mono",
     .org_name = "Riverside Community Foundation",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4 VLM_PROBE_SHORT_NAME='Riverside Community'",
     .charts = "Summary of Benefits|Cash Flow Comparison"},
    // The same name over a payout survey: its heads' last column was pushed
    // past the table's right end. On the box-and-arrow Summary of Benefits
    // the name reached over the payments' arrows.
    {.name = "LeadTrustZeroedOutLongNameLargestFont",
     .file = "every_page_lead_zeroed_out",
     .diagrams = "box",
     .scheme = "Mono",
     .org_name = "Riverside Community Foundation",
     .settings = "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_SHORT_NAME='Riverside Community'",
     .charts = "Payout Comparison Survey"},
    // A grantor's lead trusts by that name as the program lays them out at
    // 14 points: the Summary of Benefits diagram's "Income tax savings" ran
    // into its amount.
    {.name = "LeadTrustsGrantorLongNameAsProgramLargestFont",
     .file = "diagram_lead_2",
     .diagrams = "box",
     .scheme = "Mono",
     .org_name = "Riverside Community Foundation",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_SHORT_NAME='Riverside Community'",
     .charts = "Summary of Benefits"},
    // Lead trusts' bar graph at 12 points whose key names an organization by
    // a short name of 24 letters: the key, moved left to stay on the page,
    // ran over the plot's frame.
    {.name = "LeadTrustsLongShortNameLargeFont",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_SHORT_NAME='Northern Lakes Community'",
     .charts = "Summary of Benefits"},
    // Trusts' turned rate of return graphs at 14 points four lines lower:
    // a bar's total stood at the end of the bar name beside it, run into it.
    return_charts_at("ReturnsWithGainsLowTopLargestFont", "returns_trusts",
                     "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4"),
    // A couple who gave their names for the estate pictures, at 14 points:
    // the survivor's name ran into the label "Trust can provide income to
    // spouse" beside it, and turned, the spouses' names reached the bent
    // arrows beside them.
    {.name = "EstateCoupleNamedPicturesLargestFont",
     .file = "estate_couple_named",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=140"},
    // The largest additional top margin a user may set (100 lines) once
    // pushed the heading past the page's foot: each page it turned to began
    // with the same heading, until the program ran out of stack.
    {.name = "CoupleThreeGiftsLargestTopMargin",
     .file = "every_page_couple_three_gifts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_TOP_MARGIN=100",
     .charts = "Summary of Benefits"},
    // Lead trusts' turned survey of three plans of one row each at the font
    // window's 14 points two lines lower: its last plan once went on to a
    // page alone, the plan before it too short to share rows with it.
    {.name = "LeadTrustsLowerTopAsProgramLargestFont",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=2",
     .charts = "Payout Comparison Survey"},
    // A turned full-page picture at the font window's 14 points: the words
    // under the arrow to the organization ("Remainder to") ran into the
    // number marker on the arrow. (Its diagrams only.)
    {.name = "ReinvestedFullPagePicturesAsProgramLargestFont",
     .file = "diagram_reinvested",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' "
                 "VLM_PROBE_DATE='December 16, 2026'",
     .charts = "Summary of Benefits"},
    // Turned full-page pictures at the font window's 14 points: a
    // testamentary unitrust's "Variable payments" stood on the arrow's bar
    // where it turns towards the beneficiary, and an insured plan's "and tax
    // savings" under the policy ended a pixel or three above the footer.
    // (Their diagrams only.)
    {.name = "TestamentaryFullPagePicturesAsProgramLargestFont",
     .file = "diagram_testamentary",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' "
                 "VLM_PROBE_DATE='December 16, 2026'",
     .charts = "Summary of Benefits"},
    {.name = "InsuredFullPagePicturesAsProgramLargestFont",
     .file = "diagram_insured",
     .diagrams = "picture",
     .scheme = "ClrLight",
     .settings = "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' "
                 "VLM_PROBE_DATE='December 16, 2026'",
     .charts = "Summary of Benefits"},
    // Deductions and Benefits at the font window's largest size, 20 points:
    // a sheet's long labels ran into their figures and its step numbers
    // into their labels, a comparison's row labels into the first option's
    // figure and the options' names into each other.
    {.name = "PriorRateSheetsAtTwentyPoints",
     .file = "every_page_prior_rate",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    {.name = "CommutedAnnuitySheetsAtTwentyPoints",
     .file = "every_page_commuted_annuity",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Non-Charitable Interest Actuarials|Gift Administration Information"},
    {.name = "FailingOptionsComparisonAtTwentyPoints",
     .file = "every_page_failing_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Comparison of Benefits"},
    {.name = "FourKindsAmtPreferenceAtTwentyPoints",
     .file = "four_kinds",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "AMT Preference Dollars"},
    // A flexible gift annuity's turned elective schedule: the heads "Ratio"
    // and "Exp. Return" ran together.
    {.name = "FlexibleAnnuitySheetsAtTwentyPoints",
     .file = "annuity_flexible",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Actuarial Calculations"},
    // Trusts' turned sheets at 20 points, whose pages hold a few rows: a
    // trust's payment schedule opened a page alone, parted from its payout
    // rate; a unitrust's deduction went on alone, its two steps asking more
    // room than any page holds; the last lines of an annuity trust's
    // warning went on alone.
    {.name = "TrustSheetsAtTwentyPoints",
     .file = "sheet_trusts",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Summary of Benefits|Actuarial Calculations"},
    // Sheets at 20 points whose last turned page held one step alone: a gift
    // annuity's years to report gain (the page before gave up no step, as
    // it would leave two), an annuity trust's probability of corpus
    // exhaustion (the payment, the interest and the deduction went on
    // together, and the probability no page held with them) and the
    // adjusted value of $1 of an annuity trust valued to the year its
    // corpus runs out (the step and its citation alone on a middle page,
    // whose page before had lines to give it).
    {.name = "GiftAnnuitySheetsAtTwentyPoints",
     .file = "gift_annuity",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"},
    {.name = "AnnuityTrustOf1988SheetsAtTwentyPoints",
     .file = "every_page_1988_annuity_trust",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Actuarial Calculations"},
    {.name = "ExhaustedAnnuityTrustSheetsAtTwentyPoints",
     .file = "crat_2020",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Non-Charitable Interest Actuarials"},
};

// Whether the sanitizer build leaves a case's layout to the normal build: it
// lays out the first case of the tables given (in their order) for each
// fixture file with its diagram style, colour scheme and other settings, and
// leaves the cases that differ from it only in the presentation font's size,
// the charts' top margin or the footer's program name and date. Those run
// the same drawing and breaking code with other numbers, several times
// slower under the sanitizers for no code they would not already watch;
// their faults are in the layout, which the normal build checks for every
// case.
bool laid_out_alike_before(const layout_case& c, std::initializer_list<std::span<const layout_case>> tables) {
  const auto same_code = [](const layout_case& c) {
    const auto text = [](const char* s) { return std::string(s != nullptr ? s : "-"); };
    // The other settings, as words in their order.
    std::string settings = c.settings != nullptr ? c.settings : "";
    for (const std::string key :
         {"VLM_PROBE_FONT_SIZE=", "VLM_PROBE_TOP_MARGIN=", "VLM_PROBE_PROGRAM_NAME=", "VLM_PROBE_DATE="})
      if (const std::size_t at = settings.find(key); at != std::string::npos) {
        // A value in quotes may hold blanks.
        const std::size_t value = at + key.size();
        const std::size_t end = value < settings.size() && settings[value] == '\''
                                    ? settings.find(' ', settings.find('\'', value + 1))
                                    : settings.find(' ', at);
        settings.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
      }
    while (!settings.empty() && settings.back() == ' ') settings.pop_back();
    return text(c.file) + "|" + text(c.diagrams) + "|" + text(c.scheme) + "|" + text(c.graph_size) + "|" +
           text(c.calculator) + "|" + text(c.org_name) + "|" + settings;
  };
  const std::string mine = same_code(c);
  for (const std::span<const layout_case> table : tables)
    for (const layout_case& earlier : table) {
      if (std::string(earlier.name) == c.name) return false;
      if (same_code(earlier) == mine) return true;
    }
  return false;
}

// The case the running test checks.
std::string checked_case;

// Lays out the case once per test program and keeps its pages.
const std::vector<page>& pages_of(const layout_case& c) {
  checked_case = c.name;
  static std::map<std::string, std::vector<page>> laid_out;
  if (c.charts != nullptr) {
    const std::string key = std::string(c.name) + " charts";
    auto kept = laid_out.find(key);
    if (kept != laid_out.end()) return kept->second;
    layout_case whole = c;
    whole.charts = nullptr;
    std::vector<page> charts;
    // With them the box-and-arrow Summary and Comparison of Benefits, whose
    // boxes once printed their lines over each other in a large font.
    const auto benefit_diagram = [](const page& p) {
      return p.kind == 4 &&
             (p.title.rfind("Summary of Benefits", 0) == 0 || p.title.rfind("Comparison of Benefits", 0) == 0);
    };
    // The title starts with one of the starts the filter lists, "|" between.
    const auto listed = [&](const std::string& title) {
      std::stringstream starts(c.charts);
      std::string start;
      while (std::getline(starts, start, '|'))
        if (title.rfind(start, 0) == 0) return true;
      return false;
    };
    for (const page& p : pages_of(whole))
      if (((p.kind == 1 || p.kind == 3) && listed(p.title)) || benefit_diagram(p)) charts.push_back(p);
    return laid_out[key] = charts;
  }
  auto found = laid_out.find(c.name);
  if (found != laid_out.end()) return found->second;
  std::string settings = c.graph_size != nullptr ? std::string(" VLM_PROBE_GRAPH_SIZE=") + c.graph_size : "";
  if (c.calculator != nullptr) settings += std::string(" VLM_PROBE_CALCULATOR=") + c.calculator;
  if (c.org_name != nullptr) settings += std::string(" VLM_PROBE_ORG_NAME='") + c.org_name + "'";
  if (c.settings != nullptr) settings += std::string(" ") + c.settings;
  const std::string probe =
      std::string("VLM_PROBE_DIAGRAMS=") + c.diagrams + " VLM_PROBE_SCHEME=" + c.scheme + settings + " " +
      (c.calculator != nullptr ? VLM_EVERY_PAGE_CALCULATOR_PROBE : VLM_EVERY_PAGE_PROBE) + " --every-page ";
  const std::string case_file = std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt";
  // Every test of the case lays it out alike: the processes of a run (a
  // process a test, or a shard) share one layout. Named by the process too
  // where not shared: the shards of a test program run at once.
  const std::string alone = ::testing::TempDir() + "every_page_" + c.name + "_" + std::to_string(::getpid()) + ".txt";
  const std::string layout =
      run_shared_file(std::string("every_page_") + c.name + ".txt", alone, [&](const std::string& path) {
        const std::string out = path.substr(0, path.size() - 4);
        std::remove((out + ".txt").c_str());
        const std::string command = probe + out + " " + case_file + " > " + out + ".log 2>&1";
        const bool ran = std::system(command.c_str()) == 0;
        const std::string log = read_text(out + ".log");
        EXPECT_TRUE(ran) << log;
        EXPECT_NE(log.find("laid_out=1"), std::string::npos) << log;
        return ran && log.find("laid_out=1") != std::string::npos;
      });
  return laid_out[c.name] = read_layout(read_text(layout));
}

// A case of a test's own table, laid out in boxes and Mono; `name` keeps its
// name while the case lives.
layout_case boxed_case(const std::string& name, const char* file, const char* settings, const char* charts) {
  return {
      .name = name.c_str(), .file = file, .diagrams = "box", .scheme = "Mono", .settings = settings, .charts = charts};
}

// A case of a test's own table: its fixture, the probe's settings, the
// charts laid out.
struct table_case {
  const char* file;
  const char* settings;
  const char* charts;
};

// Lays out each case of a test's own table in boxes and Mono, named after
// the test, its fixture and its row.
template <std::size_t N, typename Each>
void for_each_table_case(const char* test, const table_case (&cases)[N], Each each) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string name = std::string(test) + "_" + cases[i].file + "_" + std::to_string(i);
    each(name, boxed_case(name, cases[i].file, cases[i].settings, cases[i].charts));
  }
}

// The footer block of a page: the box around what the footer drew.
bool footer_block(const page& p, box& block) {
  bool any = false;
  for (const drawn& d : p.items) {
    if (!d.footer) continue;
    block = any ? box{std::min(block.left, d.at.left), std::min(block.top, d.at.top), std::max(block.right, d.at.right),
                      std::max(block.bottom, d.at.bottom)}
                : d.at;
    any = true;
  }
  return any;
}

// A page's highest long rule outside the footer.
const drawn* highest_rule(const page& p) {
  const drawn* highest = nullptr;
  for (const drawn& d : p.items)
    if (d.kind == 'L' && !d.footer && d.at.top == d.at.bottom && d.at.right - d.at.left > 96 &&
        (highest == nullptr || d.at.top < highest->at.top))
      highest = &d;
  return highest;
}

// Where a page's letterhead starts. The margin lowers it by at most a third
// of the lines the page holds (the paper's length less an inch, a line
// kept), so that a margin of many lines leaves the page room.
int letterhead_top(const page& p) {
  const int paper = p.area.top + p.area.bottom;
  const int lines = p.line > 0 ? static_cast<int>((paper - 96) / p.line) - 1 : 0;
  const int lowered = p.kind == 4 && p.pictures ? 0 : std::clamp(p.top_margin, 0, std::max(0, lines / 3));
  return p.area.top + static_cast<int>(lowered * p.line);
}

// The heading rule of a page's letterhead: the page's highest long rule
// outside the footer, standing in the quarter inch where the letterhead
// starts, the top of the printable part lowered by the charts' additional
// top margin. (A negative margin raises nothing: the letterhead never
// stands above the top of the printable part; nor does a picture diagram's
// heading, a band of its own height, move with the margin.) Null when the
// page has none there, as a page drawn without its letterhead, or with its
// letterhead where no top margin or another top margin would put it.
const drawn* heading_rule(const page& p) {
  const drawn* highest = highest_rule(p);
  const int top = letterhead_top(p);
  if (highest == nullptr) return nullptr;
  if (highest->at.top >= top && highest->at.top < top + quarter_inch) return highest;
  // A turned graph's page gives up what its graph needs of the margin: its
  // letterhead stands higher by whole lines of it, up to the page's top.
  if (p.orientation != 'l' || p.kind != 3 || p.line <= 0) return nullptr;
  for (int given = 1; top - given * p.line > p.area.top - p.line / 2; ++given) {
    const int raised = top - static_cast<int>(given * p.line);
    if (highest->at.top >= raised && highest->at.top < raised + quarter_inch) return highest;
  }
  return nullptr;
}

// What a page without its heading rule in place shows instead.
std::string missing_letterhead(const page& p) {
  const drawn* highest = highest_rule(p);
  if (p.top_margin <= 0 || highest == nullptr) return "has no letterhead (no heading rule at the top of the page)";
  char line[16];
  std::snprintf(line, sizeof line, "%.2f", p.line);
  return "has no letterhead where a top margin of " + std::to_string(p.top_margin) + " lines of " + line +
         " px puts it (a quarter inch from " + std::to_string(letterhead_top(p)) + "); its highest rule stands at " +
         std::to_string(highest->at.top);
}

// Layout faults not mended yet, each with what it is: a page fault listed
// here is skipped with that message. Empty it as the fixes come in.
struct known_layout_fault {
  const char* case_name;  // the case's name in the table above, "" for any
  char orientation;       // 'p', 'l', or 0 for both
  int kind;               // page kind: 1 text, 2 narrative, 3 graph, 4 diagram; 0 any
  const char* title;      // found in the page's title, "" for any
  // "footer", "over footer", "overprint", "run together", "outside", "top margin", "spill", "heads", "notes alone",
  // "stranded", "short rows", "letterhead", "rule over text", "margin", "footer room", "crowded",
  // "right margin", "narrative alone", "part pages", "empty", "hidden", "box margin", "shape over text", "past its
  // box", "on a box", "on an arrow", "grid", "dark foot", "off the ground", "result alone", "squeezed graph",
  // "graph alone", "legend over frame"
  const char* check;
  const char* fault;
};
const std::vector<known_layout_fault> known_layout_faults = {};

// A figure of a table row. A payout rate of the column heads is none
// (mark_head_rates finds them, whatever their decimals); a rate in bold
// elsewhere is a result's, a whole one ("8%", an equivalent rate) as much
// as one with decimals. Another whole number in bold heads its column.
bool row_figure(const drawn& d) {
  if (d.head) return false;
  // A result no figure gives (a rate of return on a cost of $0) is still
  // the row's value in its column.
  if (d.text == "n/a") return true;
  const std::size_t at = d.text.find_first_not_of("$-( ");
  if (at == std::string::npos || std::isdigit(static_cast<unsigned char>(d.text[at])) == 0) return false;
  return !d.bold || d.text.find_first_of("$,.") != std::string::npos || rate_text(d.text);
}

// A page that goes on with the notes of the page before: a group of options
// whose notes no page holds with its rows (options failing their tests, or
// a couple's Costs and Returns table, in a large font, turned) fills the
// page before with its rows and first notes, the rest following under this
// page's "Page n". It holds notes and no row, and nothing of it would have
// fitted on the page before.
bool goes_on_with_notes(const page& before, const page& p) {
  if (p.kind != 1 || before.row != p.row || before.orientation != p.orientation || p.index != before.index + 1)
    return false;
  struct line {
    int texts = 0, height = 0;
    bool figure = false;
  };
  const auto lines_of = [](const page& q) {
    std::map<int, line> lines;  // by top
    for (const drawn& d : q.items)
      if (d.kind == 'T' && !d.footer && !d.text.empty()) {
        line& l = lines[d.at.top];
        // A note's mark ("*", "**", "#") is no text of a row.
        if (d.text.find_first_not_of("*#") != std::string::npos) ++l.texts;
        l.height = std::max(l.height, d.at.bottom - d.at.top);
        // A note's line may start with an amount ("$21,000 annuity ..."):
        // a figure of a row stands alone.
        l.figure = l.figure || (row_figure(d) && d.text.find(' ') == std::string::npos);
      }
    return lines;
  };
  const std::map<int, line> mine = lines_of(p), earlier = lines_of(before);
  const auto page_line = std::find_if(mine.begin(), mine.end(), [&](const auto& l) {
    return std::any_of(p.items.begin(), p.items.end(), [&](const drawn& d) {
      return d.at.top == l.first && !d.footer && d.text.rfind("Page ", 0) == 0;
    });
  });
  if (page_line == mine.end() || std::next(page_line) == mine.end() || earlier.empty()) return false;
  const bool notes_only = std::all_of(std::next(page_line), mine.end(),
                                      [](const auto& l) { return l.second.texts == 1 && !l.second.figure; });
  const line& last = earlier.rbegin()->second;
  const bool rows_before =
      std::any_of(earlier.begin(), earlier.end(), [](const auto& l) { return l.second.texts >= 2 && l.second.figure; });
  // A note goes on whole: the page before was full when the first note
  // going on (its mark's line and the lines under it, which start further
  // right, up to the next note) would not have stood in its room.
  std::map<int, std::pair<int, int>> spans;  // by top: leftmost text, lowest bottom
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer && !d.text.empty() && d.at.top > page_line->first) {
      auto [at, fresh] = spans.try_emplace(d.at.top, d.at.left, d.at.bottom);
      if (!fresh) at->second = {std::min(at->second.first, d.at.left), std::max(at->second.second, d.at.bottom)};
    }
  int note_bottom = spans.begin()->second.second;
  for (auto at = std::next(spans.begin()); at != spans.end() && at->second.first > spans.begin()->second.first; ++at)
    note_bottom = std::max(note_bottom, at->second.second);
  const bool full = before.body_limit - before.body_end < note_bottom - spans.begin()->first;
  // (Or the page before ends with the parts of a row, set in under it, as
  // an annuity's: the row and its parts fill it, and its notes go on whole.)
  int row_left = std::numeric_limits<int>::max(), last_left = std::numeric_limits<int>::max();
  const int last_top = earlier.rbegin()->first;
  for (const drawn& d : before.items)
    if (d.kind == 'T' && !d.footer && !d.text.empty() && earlier.at(d.at.top).figure) {
      row_left = std::min(row_left, d.at.left);
      if (d.at.top == last_top) last_left = std::min(last_left, d.at.left);
    }
  const bool ends_with_parts = last.texts >= 2 && last.figure && last_left > row_left + 2;
  return notes_only && rows_before && ((last.texts == 1 && !last.figure) || ends_with_parts) && full;
}

// A further page of a chart whose assumptions run past its first page's
// footer (a large font under a lowered top): it goes on with more of them,
// and the chart's rows, which no room under them holds, start on a page
// after. Neither page holds a row (a line of two texts or more with a
// figure).
bool goes_on_with_assumptions(const page& before, const page& p) {
  if (p.kind != 1 || before.row != p.row || before.orientation != p.orientation || p.index != before.index + 1)
    return false;
  const auto holds_row = [](const page& q) {
    std::map<int, std::pair<int, bool>> lines;  // by top: texts, a figure among them
    for (const drawn& d : q.items)
      if (d.kind == 'T' && !d.footer && !d.text.empty()) {
        auto& line = lines[d.at.top];
        ++line.first;
        line.second = line.second || row_figure(d);
      }
    return std::any_of(lines.begin(), lines.end(),
                       [](const auto& l) { return l.second.first >= 2 && l.second.second; });
  };
  return !holds_row(before) && !holds_row(p);
}

// Page `at` goes on with the assumptions of every page of its chart before
// it, from the first: none of them holds a row.
bool goes_on_with_assumptions(const std::vector<page>& pages, std::size_t at) {
  if (at == 0 || !goes_on_with_assumptions(pages[at - 1], pages[at])) return false;
  return pages[at - 1].index == 0 || goes_on_with_assumptions(pages, at - 1);
}

// A group of options with no lives has no label column: its row is its
// figures alone, under column heads of its own (bold lines). A page such a
// group starts holds a row of its chart all the same.
bool heads_over_figures(const page& p, int page_line) {
  std::map<int, std::pair<bool, bool>> lines;  // by top: all its texts bold, a plain figure among them
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer && !d.text.empty() && d.at.top > page_line) {
      auto& line = lines.try_emplace(d.at.top, true, false).first->second;
      line.first = line.first && d.bold;
      line.second = line.second || (!d.bold && row_figure(d));
    }
  bool heads = false;
  for (const auto& [top, line] : lines) {
    if (heads && line.second) return true;
    heads = heads || line.first;
  }
  return false;
}

// Fails the test with the page's fault unless it is a known one, whose
// message is kept in `skipped` instead.
void report_layout_fault(const page& p, const char* check, const std::string& what, std::vector<std::string>& skipped) {
  for (const known_layout_fault& k : known_layout_faults)
    if ((*k.case_name == 0 || checked_case == k.case_name) && (k.orientation == 0 || k.orientation == p.orientation) &&
        (k.kind == 0 || k.kind == p.kind) && p.title.find(k.title) != std::string::npos &&
        std::string(k.check) == check) {
      if (std::find(skipped.begin(), skipped.end(), k.fault) == skipped.end()) skipped.push_back(k.fault);
      return;
    }
  ADD_FAILURE() << p.name() << ": " << what;
}

std::string known_faults_message(const std::vector<std::string>& skipped) {
  std::string message = "known faults:";
  for (const std::string& s : skipped) message += " " + s + ";";
  return message;
}

// What a graph page's lists hide: the list of bar names and the legend are
// boxes filled over what the plot drew before them (a box holding a text
// with room on every side), and a bar's fill, a line's slope or a marker
// under one is lost. (Grid and frame lines run level or upright; a text's
// own fill comes just before it; a background holds the list.) The first three.
std::vector<std::string> data_under_lists(const page& p) {
  std::vector<std::string> found;
  if (p.kind != 3) return found;
  const auto within = [](const box& inner, const box& outer) {
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right && inner.bottom < outer.bottom;
  };
  for (std::size_t at = 0; at < p.items.size(); ++at) {
    const drawn& list = p.items[at];
    const bool holds_text = std::any_of(p.items.begin() + at, p.items.end(), [&](const drawn& t) {
      return t.kind == 'T' && !t.footer && within(t.at, list.at);
    });
    if (list.kind != 'F' || list.footer || !holds_text) continue;
    for (std::size_t k = 0; k < at && found.size() < 3; ++k) {
      const drawn& d = p.items[k];
      const box grown{d.at.left - 1, d.at.top - 1, d.at.right + 1, d.at.bottom + 1};
      const bool text_fill = k + 1 < p.items.size() && p.items[k + 1].kind == 'T' && within(p.items[k + 1].at, grown);
      const bool sloped = d.kind == 'L' && d.at.left != d.at.right && d.at.top != d.at.bottom;
      // A fill round the whole list is the background it stands on (the
      // dark scheme's, under the graph's whole area).
      const bool ground = d.kind == 'F' && within(list.at, grown);
      if ((d.kind == 'S' || sloped || (d.kind == 'F' && !text_fill && !ground)) && d.at.overlaps(list.at, 1)) {
        found.push_back(std::string(1, d.kind) + " at " + d.at.text() + " is hidden under the list at " +
                        list.at.text());
        break;
      }
    }
  }
  return found;
}

// Where a graph's grid lines meet its texts: the legend and the list of bar
// names stand over the plot, and a grid line stopped at their box's edge
// (a few pixels from the words) or run on through it reads as a rule
// through the row. A level line at the height of a text's letters, or an
// upright one within its width, ending less than a quarter of the text's
// height from it or crossing it. (A star marker's arms, a level and an
// upright line crossing at their middles, stand beside a legend's text by
// design.) The first three.
std::vector<std::string> grid_lines_meeting_texts(const page& p) {
  std::vector<std::string> found;
  if (p.kind != 3) return found;
  const auto star_arm = [&](const drawn& r) {
    const int x = (r.at.left + r.at.right) / 2, y = (r.at.top + r.at.bottom) / 2;
    return std::any_of(p.items.begin(), p.items.end(), [&](const drawn& o) {
      return o.kind == 'L' && (o.at.left == o.at.right) != (r.at.left == r.at.right) &&
             std::abs((o.at.left + o.at.right) / 2 - x) <= 1 && std::abs((o.at.top + o.at.bottom) / 2 - y) <= 1;
    });
  };
  // The hatching of a key's small swatch (in the black-and-white scheme) is
  // the swatch's own, beside its words by design.
  const auto hatching = [&](const drawn& r) {
    return std::any_of(p.items.begin(), p.items.end(), [&](const drawn& f) {
      return f.kind == 'F' && f.at.right - f.at.left <= 48 && f.at.bottom - f.at.top <= 48 && r.at.inside(f.at);
    });
  };
  for (const drawn& t : p.items) {
    if (t.kind != 'T' || t.footer || t.text.empty()) continue;
    const int height = t.at.bottom - t.at.top, near = height / 4;
    for (const drawn& r : p.items) {
      if (r.kind != 'L' || r.footer || found.size() >= 3 || star_arm(r) || hatching(r)) continue;
      const bool level = r.at.top == r.at.bottom, upright = r.at.left == r.at.right;
      const bool meets = (level && r.at.top > t.at.top + height / 5 && r.at.top < t.at.bottom - height / 4 &&
                          r.at.right > t.at.left - near && r.at.left < t.at.right + near) ||
                         (upright && r.at.left > t.at.left + 1 && r.at.left < t.at.right - 1 &&
                          r.at.bottom > t.at.top - near && r.at.top < t.at.bottom + near);
      if (meets) found.push_back("a line at " + r.at.text() + " meets '" + t.text + "' at " + t.at.text());
    }
  }
  return found;
}

class EveryPage : public ::testing::TestWithParam<layout_case> {};

// Pages without the chart footer: the data for the gift administration
// program, and the narratives (letters, descriptions and agreements, which
// carry no disclaimer block).
bool unframed_page(const page& p) { return p.title == "Gift Administration Information" || p.kind == 2; }

// Where a page's drawing belongs: on the paper inside the printable part,
// out of the footer's way, each text clear of the others; and every page
// has its footer.
// The sanitizer build lays the cases out here (the other checks of the
// layout only read its texts), one of those alike (laid_out_alike_before).
TEST_P(EveryPage, StaysInsideThePaperAndClearOfTheFooterAndOtherTexts) {
  if (test_support::sanitizer_build && laid_out_alike_before(GetParam(), {layout_cases})) {
    LEAVE_TO_THE_NORMAL_BUILD(
        "lays this case out: an earlier case runs the same code in another font size or top margin");
  }
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  const auto fault = [&](const page& p, const char* check, const std::string& what) {
    report_layout_fault(p, check, what, skipped);
  };
  bool portrait = false, landscape = false;
  for (const page& p : pages) {
    portrait = portrait || p.orientation == 'p';
    landscape = landscape || p.orientation == 'l';
    EXPECT_FALSE(p.stopped) << p.name() << " stopped with an error";
    int outside = 0;
    for (const drawn& d : p.items)
      if (!d.at.inside(p.area) && ++outside <= 3)
        fault(p, "outside",
              std::string(1, d.kind) + " at " + d.at.text() + " '" + d.text + "' is outside the printable area " +
                  p.area.text());
    // The first quarter inch of the printable part holds a framed page's
    // heading rule and no text: a page whose words start there looks cut off
    // beside the others (the narratives once did).
    int high = 0;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && d.at.top < p.area.top + quarter_inch && ++high <= 3)
        fault(p, "top margin", "'" + d.text + "' at " + d.at.text() + " stands above the top margin");
    // A page counted but left blank: a narrative's pages carry no footer,
    // so only what the page drew tells (a title alone is a drawing). The
    // gift administration data goes to its file, not on the paper.
    const bool drew =
        std::any_of(p.items.begin(), p.items.end(), [](const drawn& d) { return d.kind != 'T' || !d.text.empty(); });
    if (!drew && p.title != "Gift Administration Information") fault(p, "empty", "nothing is drawn on it");
    box footer;
    if (!footer_block(p, footer)) {
      if (!unframed_page(p)) fault(p, "footer", "no footer");
    } else {
      for (const drawn& d : p.items)
        if (!d.footer && (d.kind == 'T' || d.kind == 'B') && d.at.overlaps(footer, 0))
          fault(p, "over footer",
                "'" + d.text + "' at " + d.at.text() + " lies over the footer block " + footer.text());
    }
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T') texts.push_back(&d);
    int overprints = 0, run_ins = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const box& a = texts[i]->at;
        const box& b = texts[j]->at;
        if (overprint(a, b) && ++overprints <= 3)
          fault(p, "overprint",
                "'" + texts[i]->text + "' at " + a.text() + " and '" + texts[j]->text + "' at " + b.text() +
                    " overprint");
        else if (!texts[i]->footer && !texts[j]->footer && !overprint(a, b) && run_together(a, b) && ++run_ins <= 3)
          fault(p, "run together",
                "'" + texts[i]->text + "' at " + a.text() + " and '" + texts[j]->text + "' at " + b.text() +
                    " run together");
      }
    for (const std::string& hidden : data_under_lists(p)) fault(p, "hidden", hidden);
  }
  // Where a continued page's "Page n" line stands; -1 on a page without one.
  const auto continued_page_line = [](const page& p) {
    int top = -1;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && d.text.rfind("Page ", 0) == 0) top = d.at.top;
    return top;
  };
  const auto figure = row_figure;
  // A page a chart continues on carries more than its heading and a line
  // or two: the lines of text under its "Page n". One of them is a row of
  // the chart (a line of two texts or more that hold words or figures, as a
  // label and its figure; a footnote's mark, "*" or "#", is none): a note or
  // warning alone is parted from the figures it speaks of.
  // The body lines of a page (under "Page n" on a continued page), each its
  // texts joined, by top.
  const auto body_lines = [](const page& p, int below) {
    std::map<int, std::string> lines;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && d.at.top > below) lines[d.at.top] += d.text + " ";
    return lines;
  };
  for (std::size_t at = 0; at < pages.size(); ++at) {
    const page& p = pages[at];
    if (p.kind != 1 || p.index == 0) continue;
    const int page_line = continued_page_line(p);
    if (page_line < 0) continue;
    struct line_counts {
      int texts = 0, figures = 0;  // texts with words or figures; figures
    };
    std::map<int, line_counts> lines;  // by top
    std::string body;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && d.at.top > page_line) {
        line_counts& l = lines[d.at.top];
        if (std::any_of(d.text.begin(), d.text.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
          ++l.texts;
        if (figure(d)) ++l.figures;
        body += " " + d.text;
      }
    const bool row = std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.second.texts >= 2; }) ||
                     heads_over_figures(p, page_line);
    // A table's column heads repeated from the page before over the rest of
    // its rows are no rows of it (a new table under heads of its own is).
    std::size_t heads = 0;
    if (at > 0 && pages[at - 1].row == p.row) {
      const std::map<int, std::string> mine = body_lines(p, page_line), before = body_lines(pages[at - 1], -1);
      for (const auto& [top, l] : lines) {
        if (l.texts < 2 || l.figures > 0) break;
        const std::string& text = mine.at(top);
        if (std::none_of(before.begin(), before.end(), [&](const auto& line) { return line.second == text; })) {
          heads = 0;
          break;
        }
        ++heads;
      }
    }
    if (heads > 0 && heads < lines.size() && lines.size() - heads < 3)
      fault(p, "spill",
            "continues with only " + std::to_string(lines.size() - heads) + " line(s) under its heads:" + body);
    else if (lines.size() < 3)
      fault(p, "spill", "continues with only " + std::to_string(lines.size()) + " line(s):" + body);
    else if (!row && !(at > 0 && (goes_on_with_notes(pages[at - 1], p) || goes_on_with_assumptions(pages, at))))
      fault(p, "spill", "continues with notes and no row of its chart:" + body);
  }
  // A table that runs onto a further page starts it with its column heads: a
  // line of two or more figures under "Page n" comes after a line of heads
  // (two or more texts, no figure; a payout rate in bold, "5%", heads a
  // column).
  for (const page& p : pages) {
    if (p.kind != 1 || p.index == 0) continue;
    const int page_line = continued_page_line(p);
    if (page_line < 0) continue;
    struct line_counts {
      int texts = 0, figures = 0;
    };
    std::map<int, line_counts> lines;  // by top
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && d.at.top > page_line && !d.text.empty()) {
        line_counts& l = lines[d.at.top];
        ++l.texts;
        if (figure(d)) ++l.figures;
      }
    for (const auto& [top, l] : lines) {
      if (l.texts >= 2 && l.figures == 0) break;
      if (l.figures >= 2) {
        fault(p, "heads", "continues its table without the column heads");
        break;
      }
    }
  }
  // A table's heads never end a page: the last line of a chart page above
  // its footer is no line of heads (two or more texts, no figure), whose
  // rows would all stand on the next page.
  for (const page& p : pages) {
    if (p.kind != 1 || unframed_page(p)) continue;
    struct line_counts {
      int texts = 0, figures = 0;
      bool bold = false;
      std::string words;
    };
    std::map<int, line_counts> lines;  // by top
    std::map<int, int> lefts;          // by top, the line's leftmost text
    std::map<int, std::string> firsts;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && !d.text.empty()) {
        line_counts& l = lines[d.at.top];
        ++l.texts;
        l.bold = l.bold || d.bold;
        if (figure(d)) ++l.figures;
        l.words += " " + d.text;
        if (!lefts.count(d.at.top) || d.at.left < lefts[d.at.top])
          lefts[d.at.top] = d.at.left, firsts[d.at.top] = d.text;
      }
    if (lines.empty()) continue;
    const line_counts& last = lines.rbegin()->second;
    // A note under the rows (its mark, then its words) is no line of heads.
    const std::string& mark = firsts.rbegin()->second;
    const bool note = mark.find_first_not_of("*#+") == std::string::npos;
    // Nor is a formula under a numbered schedule ("[14] Remaining Balance =
    // [14] for previous period - ...").
    const bool formula = last.words.find(" = ") != std::string::npos;
    // Nor is the last row of a list of labels and their words, plain and
    // starting where the row above does ("Payment Schedule  annual" under
    // the assumptions, or "[5] Payment Schedule  quarterly" under numbered
    // ones, the block under them opening the next page).
    const bool numbered = mark.size() >= 3 && mark.front() == '[' && mark.back() == ']';
    const bool listed = lines.size() >= 2 && last.texts == (numbered ? 3 : 2) && !last.bold &&
                        lefts.rbegin()->second == std::next(lefts.rbegin())->second;
    // Nor are the words in brackets under a row's figures ("(fixed)
    // (variable)" under the payments), which end their row.
    bool bracketed = true;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && d.at.top == lines.rbegin()->first && !d.text.empty())
        bracketed = bracketed && d.text.front() == '(' && d.text.back() == ')';
    if (last.texts >= 2 && last.figures == 0 && !note && !formula && !listed && !bracketed)
      fault(p, "heads", "ends with a table's heads:" + last.words);
  }
  EXPECT_TRUE(portrait && landscape) << "both orientations laid out";
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- pages whole

// A page's body lines: its texts (not the footer's) by their top, each line
// left to right.
std::map<int, std::vector<const drawn*>> text_lines(const page& p) {
  std::map<int, std::vector<const drawn*>> lines;
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer && !d.text.empty()) lines[d.at.top].push_back(&d);
  for (auto& [top, items] : lines)
    std::sort(items.begin(), items.end(), [](const drawn* a, const drawn* b) { return a->at.left < b->at.left; });
  return lines;
}

std::string joined(const std::vector<const drawn*>& line) {
  std::string words;
  for (const drawn* d : line) words += (words.empty() ? "" : " ") + d->text;
  return words;
}

bool holds_figure(const std::vector<const drawn*>& line) {
  return std::any_of(line.begin(), line.end(), [](const drawn* d) { return row_figure(*d); });
}

// Where a page's "Page n" line stands (a page a chart continues on); -1 on
// a first page.
int page_number_line(const page& p) {
  // By hand, not by a regex: this runs for every text of every page.
  const auto page_number = [](const std::string& t) {
    return t.size() > 5 && t.compare(0, 5, "Page ") == 0 &&
           std::all_of(t.begin() + 5, t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer && page_number(d.text)) return d.at.top;
  return -1;
}

bool year_row(const std::vector<const drawn*>& line) {
  static const std::regex year(R"(^\s*(19|20)[0-9][0-9]\s*$)");
  return line.size() >= 2 && std::regex_match(line.front()->text, year);
}

// The rows and notes a continued page goes on with (past its "Page n" and
// the lines it repeats from the page before) would have stood in the room the
// page before left: from where its pen stood at the break (under the blank
// lines and rules set down after its last line) to as far as the layout lets
// a line reach. Then the break parted them from the rows they belong to for
// nothing; says so, else empty.
std::string lines_that_fitted_before(const page& before, const page& p) {
  const int page_line = page_number_line(p);
  if (page_line < 0 || before.body_end < 0) return {};
  const auto lines = text_lines(p);
  const auto above = text_lines(before);
  int first = -1, last = -1;
  for (const auto& [top, line] : lines) {
    if (top <= page_line) continue;
    const std::string words = joined(line);
    const bool repeated =
        std::any_of(above.begin(), above.end(), [&](const auto& other) { return joined(other.second) == words; });
    if (first < 0 && repeated) continue;
    if (first < 0) first = top;
    for (const drawn* d : line) last = std::max(last, d->at.bottom);
  }
  if (first < 0) return {};
  // Blank lines set down above the moved lines before the break are in the
  // page before's pen already. What is not: a table whose column heads open
  // this page (the page before shows none of them) puts its first caption
  // right under them, where under other lines it sets the caption off from
  // its heads by a blank line and a rule. With the heads on the page before,
  // the lines would have taken that line more.
  int apart = 0;
  auto at = lines.find(first);
  while (at != lines.end() && at->second.size() >= 2 && !holds_figure(at->second)) ++at;
  if (at != lines.end() && at != lines.find(first) && at->second.size() == 1 && at->second.front()->bold &&
      !holds_figure(at->second)) {
    const int heads_end = std::prev(at)->second.front()->at.bottom;
    const bool ruled = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& d) {
      return d.kind == 'L' && !d.footer && d.at.top >= heads_end && d.at.top <= at->first;
    });
    if (!ruled) apart = static_cast<int>(std::lround(p.line));
  }
  // A rule over the lines (the double rule a table opens with) goes with
  // them, unless the page before set one down under its last line already.
  // Its room starts where the pen stood over it: whole lines under the line
  // above it, the rule drawn a little lower.
  const auto level_rule = [](const drawn& d, double from, double to) {
    return d.kind == 'L' && !d.footer && d.at.top == d.at.bottom && d.at.top > from && d.at.top < to;
  };
  const bool rule_ends_before = std::any_of(before.items.begin(), before.items.end(), [&](const drawn& d) {
    return level_rule(d, above.empty() ? -1 : above.rbegin()->first, before.body_limit);
  });
  const int kept = std::prev(lines.find(first))->first;
  double top = first;
  for (const drawn& d : p.items)
    if (!rule_ends_before && p.line > 0 && level_rule(d, kept, first))
      top = std::min(top, kept + std::floor((d.at.top - kept) / p.line) * p.line);
  const int moved = static_cast<int>(std::lround(last - top)) + apart;
  const int room = before.body_limit - before.body_end;
  // A pixel of rounding between the layout's units and the page's.
  if (moved + 1 > room) return {};
  return "holds " + std::to_string(moved) + " px of lines that fit in the " + std::to_string(room) +
         " px the page before left free:";
}

// A year table's present values (the "PV" row under its total, and their
// rate "(4%)" under them) that a page break parted from what they belong
// to: the row on a page it goes on to without the total row or a year row
// (a table with no total, as the Cash Flow Comparison, sets it under its
// years), or the rate opening a page (a Taxation Schedule once set either
// alone on its last page); else empty.
std::vector<std::string> present_values_parted(const page& p) {
  static const std::regex rate(R"(^\([0-9]+(\.[0-9]+)?%\)$)");
  std::vector<std::string> found;
  if (p.kind != 1) return found;
  const auto lines = text_lines(p);
  const auto labelled = [&](const char* label) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.second.front()->text == label; });
  };
  const int page_line = page_number_line(p);
  const bool years = std::any_of(lines.begin(), lines.end(), [](const auto& l) { return year_row(l.second); });
  if (page_line >= 0 && labelled("PV") && !labelled("TOT") && !years)
    found.push_back("holds the present values (PV) without their total row");
  const auto first = page_line >= 0 ? lines.upper_bound(page_line) : lines.end();
  if (first != lines.end() && first->second.size() == 1 && std::regex_match(first->second.front()->text, rate))
    found.push_back("opens with the present values' rate '" + first->second.front()->text + "' without their row");
  return found;
}

// The plot of a graph page: the height of its value axis, the tallest
// upright line it draws outside the footer; 0 on a page without one (the
// assumptions an upright graph went on from).
int plot_height(const page& p) {
  int high = 0;
  for (const drawn& d : p.items)
    if (d.kind == 'L' && !d.footer && d.at.right - d.at.left <= 3) high = std::max(high, d.at.bottom - d.at.top);
  return high;
}

// The frame of a graph page's plot: the box of its tallest upright lines
// (the frame's sides); none (all 0) on a page without a plot.
box plot_frame(const page& p) {
  const int high = plot_height(p);
  box frame;
  bool any = false;
  for (const drawn& d : p.items)
    if (high > 0 && d.kind == 'L' && !d.footer && d.at.right - d.at.left <= 3 && d.at.bottom - d.at.top >= high - 2) {
      frame = any ? box{std::min(frame.left, d.at.left), std::min(frame.top, d.at.top),
                        std::max(frame.right, d.at.right), std::max(frame.bottom, d.at.bottom)}
                  : d.at;
      any = true;
    }
  return frame;
}

// A legend across the plot's frame: the filled box of a list holding texts
// (with room on every side) other than the bar names ("(1) ..."), which
// meets a side of the frame, so that the side's rule is lost under it or
// its words stand across it. (The graph's own background holds the whole
// frame.) The first three.
std::vector<std::string> legends_over_frame(const page& p) {
  std::vector<std::string> found;
  const box frame = plot_frame(p);
  if (p.kind != 3 || frame.bottom <= frame.top) return found;
  const auto within = [](const box& inner, const box& outer) {
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right && inner.bottom < outer.bottom;
  };
  // Whether a box reaches across a level or an upright side of the frame.
  const auto across = [&](const box& b) {
    const bool rows = b.top < frame.bottom && b.bottom > frame.top,
               columns = b.left < frame.right && b.right > frame.left;
    return (rows &&
            ((b.left < frame.left && b.right > frame.left) || (b.left < frame.right && b.right > frame.right))) ||
           (columns &&
            ((b.top < frame.top && b.bottom > frame.top) || (b.top < frame.bottom && b.bottom > frame.bottom)));
  };
  for (std::size_t at = 0; at < p.items.size() && found.size() < 3; ++at) {
    const drawn& list = p.items[at];
    if (list.kind != 'F' || list.footer || frame.inside(list.at)) continue;
    std::vector<const drawn*> words;
    for (std::size_t k = at + 1; k < p.items.size(); ++k)
      if (p.items[k].kind == 'T' && !p.items[k].footer && !p.items[k].text.empty() && within(p.items[k].at, list.at))
        words.push_back(&p.items[k]);
    const bool names = std::all_of(words.begin(), words.end(), [](const drawn* d) { return d->text[0] == '('; });
    if (words.empty() || names || !across(list.at)) continue;
    std::string what = "the legend at " + list.at.text() + " (";
    for (const drawn* d : words) what += (d == words.front() ? "'" : ", '") + d->text + "'";
    found.push_back(what + ") reaches across the plot's frame at " + frame.text());
  }
  return found;
}

// The lowest top and highest bottom of what a graph page draws of its
// graph: its title over the plot down to the bar numbers and totals under
// it (the texts and lines within three of the page's lines of its frame).
box graph_extent(const page& p) {
  const box frame = plot_frame(p);
  const int reach = static_cast<int>(3 * p.line);
  box extent = frame;
  for (const drawn& d : p.items)
    if (!d.footer && d.at.top >= frame.top - reach && d.at.bottom <= frame.bottom + reach) {
      extent.top = std::min(extent.top, d.at.top);
      extent.bottom = std::max(extent.bottom, d.at.bottom);
    }
  return extent;
}

// An upright graph page without its plot, whose graph went on to the next
// page though the room left on this one held it as drawn there: what it
// says of it, or "" for none.
std::string graph_left_alone(const std::vector<page>& pages, std::size_t at) {
  if (at + 1 >= pages.size()) return "";
  const page &p = pages[at], &next = pages[at + 1];
  if (p.kind != 3 || p.orientation != 'p' || plot_height(p) > 0 || next.row != p.row ||
      next.orientation != p.orientation || next.index != p.index + 1 || plot_height(next) == 0 || p.body_end < 0)
    return "";
  const box graph = graph_extent(next);
  if (p.body_limit - p.body_end < graph.bottom - graph.top + p.line) return "";
  return "holds no graph where " + std::to_string(p.body_limit - p.body_end) + " px were left for the " +
         std::to_string(graph.bottom - graph.top) + " px it takes on the next page";
}

// Rules through texts: a rule drawn across a text's letters (above its
// descenders), as a sum rule run into the next line, a graph's grid line
// behind a legend or its frame over the first bar name; the first three.
std::vector<std::string> rules_through_texts(const page& p) {
  std::vector<std::string> found;
  for (const drawn& r : p.items) {
    if (r.kind != 'L' || r.at.top != r.at.bottom || r.at.right - r.at.left < 4) continue;
    for (const drawn& t : p.items) {
      if (t.kind != 'T') continue;
      const int height = t.at.bottom - t.at.top;
      const bool across = std::min(r.at.right, t.at.right) - std::max(r.at.left, t.at.left) > 2;
      const bool through = r.at.top > t.at.top + height / 5 && r.at.top < t.at.bottom - height / 4;
      if (across && through && found.size() < 3)
        found.push_back("a rule at " + r.at.text() + " runs through '" + t.text + "' at " + t.at.text());
    }
  }
  return found;
}

// What a page holds and where its lines belong: no chart page of notes
// alone; no heading, block title ("...:"), label without its figures or row
// without its parts at the foot of a page a chart goes on from; no page of a year table with a
// few rows when the table's other pages hold many; every framed page under
// its letterhead; no rule through a text; no present values parted from
// their total; no upright graph squeezed under its assumptions, nor gone
// on to a page of its own from a page that had room for it; no legend
// across a plot's frame.
TEST_P(EveryPage, KeepsEachLineWithWhatItBelongsTo) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  const auto fault = [&](const page& p, const char* check, const std::string& what) {
    report_layout_fault(p, check, what, skipped);
  };
  for (std::size_t at = 0; at < pages.size(); ++at) {
    const page& p = pages[at];
    const auto lines = text_lines(p);
    const int page_line = page_number_line(p);
    // Notes alone: a chart's page that goes on from another holds a row of
    // the chart (a label with its figure), not only the notes under it.
    if (p.kind == 1 && !unframed_page(p) && page_line >= 0) {
      bool row = false;
      std::string body;
      for (const auto& [top, line] : lines)
        if (top > page_line) {
          row = row || (line.size() >= 2 && holds_figure(line));
          body += " " + joined(line);
        }
      row = row || heads_over_figures(p, page_line);
      if (!row && (at == 0 || !(goes_on_with_notes(pages[at - 1], p) || goes_on_with_assumptions(pages, at))))
        fault(p, "notes alone", "holds no row of its chart, only:" + body);
      if (at > 0 && pages[at - 1].row == p.row && pages[at - 1].orientation == p.orientation) {
        const std::string fitted = lines_that_fitted_before(pages[at - 1], p);
        if (!fitted.empty()) fault(p, "notes alone", fitted + body);
      }
    }
    // Stranded: the last line of a page its chart goes on from.
    const bool goes_on = at + 1 < pages.size() && pages[at + 1].row == p.row && pages[at + 1].index == p.index + 1 &&
                         pages[at + 1].orientation == p.orientation;
    if (p.kind == 1 && goes_on && !lines.empty()) {
      const std::vector<const drawn*>& last = lines.rbegin()->second;
      const std::string words = joined(last);
      const bool bold = std::all_of(last.begin(), last.end(), [](const drawn* d) { return d->bold; });
      // The next page's first row, past its "Page n" and the heads it repeats.
      const page& next = pages[at + 1];
      const int next_line = page_number_line(next);
      const auto next_lines = text_lines(next);
      const std::vector<const drawn*>* first_row = nullptr;
      // A block that opens the next page under its own title ("PAYMENTS AND
      // TAXATION:", or a heading in bold this page does not show, as a
      // table's repeated heads are) owns the figures under it.
      const auto shown_here = [&](const std::string& text) {
        return std::any_of(p.items.begin(), p.items.end(), [&](const drawn& d) { return d.text == text; });
      };
      bool titled = false;
      int lines_over_row = 0;
      for (const auto& [top, line] : next_lines) {
        if (top <= next_line) continue;
        if (holds_figure(line)) {
          first_row = &line;
          break;
        }
        ++lines_over_row;
        const std::string opening = joined(line);
        titled = titled || (!opening.empty() && opening.back() == ':') ||
                 (line.size() == 1 && line.front()->bold && !shown_here(opening));
      }
      const bool figures_only = first_row != nullptr && !titled && row_figure(*first_row->front());
      if (!holds_figure(last) && words.back() == ':')
        fault(p, "stranded", "ends with the block title '" + words + "'");
      else if (!holds_figure(last) && last.size() == 1 && bold && words.find('.') == std::string::npos)
        fault(p, "stranded", "ends with the heading '" + words + "'");
      // (A sentence, as the assumptions' last, asks for no figures: a table
      // may start on the next page under them; nor does a note in brackets
      // under a row's figure, "(fixed)", which ends its row.)
      else if (!holds_figure(last) && figures_only && words.back() != '.' && words.front() != '(')
        fault(p, "stranded", "ends with '" + words + "', whose figures open the next page");
      // A rule under every line of the body, when the next page opens with
      // a bold row (a result the rule sets off from the rows above), stood
      // over that row and was parted from it. (A table's border closing each
      // of its pages stands over rows of its body.)
      const drawn* lowest = nullptr;
      for (const drawn& d : p.items)
        if (!d.footer && (lowest == nullptr || d.at.bottom > lowest->at.bottom)) lowest = &d;
      int text_bottom = 0;
      for (const drawn* d : last) text_bottom = std::max(text_bottom, d->at.bottom);
      const bool result_opens = first_row != nullptr && std::all_of(first_row->begin(), first_row->end(),
                                                                    [](const drawn* d) { return d->bold; });
      if (lowest != nullptr && lowest->kind == 'L' && lowest->at.top == lowest->at.bottom && result_opens &&
          lowest->at.top > text_bottom)
        fault(p, "stranded", "ends with a rule at " + lowest->at.text() + " under '" + words + "'");
      // A row whose parts open the next page, set in under its label (an
      // annuity's tax-free, gain and ordinary parts), went on without them.
      // (A label's bracketed source, a numbered step's line or a label's
      // second line is none.)
      const auto worded = [](const drawn* d) { return std::isalpha(static_cast<unsigned char>(d->text[0])) != 0; };
      if (holds_figure(last) && worded(last.front()) && first_row != nullptr && lines_over_row == 0 &&
          worded(first_row->front()) && first_row->front()->at.left > last.front()->at.left + 2)
        fault(p, "stranded", "ends with '" + words + "', whose parts open the next page");
    }
  }
  // Short rows: the pages of one year table hold a fair share of its rows
  // each; the last never only a year or two and the total.
  for (std::size_t at = 0; at < pages.size();) {
    std::size_t end = at + 1;
    while (end < pages.size() && pages[end].row == pages[at].row && pages[end].orientation == pages[at].orientation &&
           pages[end].title == pages[at].title && pages[end].index == pages[end - 1].index + 1)
      ++end;
    std::vector<int> years;
    for (std::size_t k = at; k < end; ++k) {
      int n = 0;
      for (const auto& [top, line] : text_lines(pages[k])) n += year_row(line) ? 1 : 0;
      years.push_back(n);
    }
    const int most = years.empty() ? 0 : *std::max_element(years.begin(), years.end());
    for (std::size_t k = 0; k < years.size() && most >= 9; ++k)
      if (years[k] > 0 && years[k] * 3 < most)
        fault(pages[at + k], "short rows",
              "holds " + std::to_string(years[k]) + " year row(s) of a table whose pages hold up to " +
                  std::to_string(most));
    at = end;
  }
  // The letterhead: every framed page, diagrams and reports included, starts
  // under its heading rule with the letterhead's lines.
  for (const page& p : pages) {
    if (unframed_page(p)) continue;
    if (heading_rule(p) == nullptr) fault(p, "letterhead", missing_letterhead(p));
  }
  for (const page& p : pages)
    for (const std::string& through : rules_through_texts(p)) fault(p, "rule over text", through);
  for (const page& p : pages)
    for (const std::string& parted : present_values_parted(p)) fault(p, "result alone", parted);
  // A graph keeps a plot half an inch high or more: upright under long
  // assumptions it goes on to the next page, turned under a lowered top its
  // letterhead stands higher.
  for (const page& p : pages)
    if (const int high = plot_height(p); p.kind == 3 && high > 0 && high < 48)
      fault(p, "squeezed graph", "draws its plot " + std::to_string(high) + " px high");
  // An upright graph goes on to a page of its own only where the page
  // before has no room for it: that page held only the lives or the
  // assumptions over the room the graph, as drawn on its own page, needed.
  for (std::size_t at = 0; at < pages.size(); ++at)
    if (const std::string alone = graph_left_alone(pages, at); !alone.empty()) fault(pages[at], "graph alone", alone);
  for (const page& p : pages)
    for (const std::string& over : legends_over_frame(p)) fault(p, "legend over frame", over);
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- a table's rows across a page break

// A row of a table: a label with its figures, or a lettered row ("(e)
// Out-of-pocket") whose figure is blank (a cost of $0 prints none).
bool table_row(const std::vector<const drawn*>& line) {
  const std::string& tag = line.front()->text;
  const bool lettered =
      tag.size() == 3 && tag[0] == '(' && std::islower(static_cast<unsigned char>(tag[1])) != 0 && tag[2] == ')';
  return line.size() >= 2 && (holds_figure(line) || lettered);
}

// Whether a continued page's first line `first` (with `second` under it, or
// null) reads as the caption of the row `last` that ends the page before: a
// plain line of one text and no figure standing under that row's label. A
// label whose own row goes on under it, indented ("Savings Account
// Accumulated" over "from Beneficiary Income" and its figure), heads that
// row instead.
bool opens_with_caption_of(const std::vector<const drawn*>& last, const std::vector<const drawn*>& first,
                           const std::vector<const drawn*>* second) {
  if (first.size() != 1 || holds_figure(first) || first.front()->bold || first.front()->text.back() == ':' ||
      !holds_figure(last))
    return false;
  const int left = first.front()->at.left;
  const bool heads_its_row = second != nullptr && holds_figure(*second) &&
                             std::all_of(second->begin(), second->end(),
                                         [&](const drawn* d) { return row_figure(*d) || d->at.left > left + 2; });
  return !heads_its_row && std::any_of(last.begin(), last.end(), [&](const drawn* d) {
    return !row_figure(*d) && std::abs(d->at.left - left) <= 2;
  });
}

// Whether a continued page goes on with the equivalent rows of a Costs and
// Returns table (its last rows) and every note under them, after a page that
// ends with the rate they adjust and had no room left for them. So the
// results stay with the rows they come of, and the equivalent rows with the
// notes that explain them: the page reads whole. `body`: the page's lines
// under its repeated heads; `heads_before`: where those stand on the page
// before.
bool equivalent_rows_go_on_whole(const page& before, const std::vector<const std::vector<const drawn*>*>& body,
                                 int heads_before) {
  if (body.size() < 2 || body.front()->front()->text != "Equivalent" || before.body_end < 0) return false;
  const auto lettered = [](const std::vector<const drawn*>& line) {
    const std::string& tag = line.front()->text;
    return tag.size() == 3 && tag[0] == '(' && std::islower(static_cast<unsigned char>(tag[1])) != 0 && tag[2] == ')';
  };
  std::string last_lettered;
  for (const auto& [top, line] : text_lines(before))
    if (top > heads_before && lettered(line)) last_lettered = line.front()->text;
  // The rows: the label's line and the line under it.
  int height = 0;
  for (std::size_t k = 0; k < 2; ++k)
    for (const drawn* d : *body[k]) height = std::max(height, d->at.bottom - body.front()->front()->at.top);
  // (A pixel of rounding between the layout's units and the page's.)
  return last_lettered == "(f)" && height + 1 > before.body_limit - before.body_end &&
         std::none_of(body.begin() + 2, body.end(), [](const auto* line) { return table_row(*line); });
}

// Where a table goes on to a further page, the break parts neither a row
// from the caption lines under it nor the table's end from its body: a
// continued page does not open with a caption line standing under the label
// of the row that ends the page before (the Costs and Returns "(b)/(e)" under
// "(f) Rate of Return", "Cost of Plan" under "(e) Out-of-pocket"), nor carry
// on under the table's repeated heads with a single row of a table that
// filled the page before (the "Equivalent Rate of Return" row alone with the
// notes) where it had room for more, nor leave the table's first row alone on its first page where the
// next had room (the Costs and Returns "(a) Principal").
TEST_P(EveryPage, KeepsATablesRowsWithTheirCaptionsAcrossABreak) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  std::vector<std::string> skipped;
  for (std::size_t at = 1; at < pages.size(); ++at) {
    const page &before = pages[at - 1], &p = pages[at];
    if (p.kind != 1 || unframed_page(p) || before.row != p.row || before.orientation != p.orientation ||
        p.index != before.index + 1)
      continue;
    const int page_line = page_number_line(p);
    if (page_line < 0) continue;
    const auto lines = text_lines(p), earlier = text_lines(before);
    if (earlier.empty()) continue;
    // The body under "Page n", past the heads repeated from the page before.
    std::vector<const std::vector<const drawn*>*> body;
    bool heads_repeated = false;
    // Where the repeated heads stand on the page before: the table's rows
    // there are the ones under them (not the assumptions above the table).
    int heads_before = -1;
    for (const auto& [top, line] : lines) {
      if (top <= page_line) continue;
      const std::string words = joined(line);
      const auto repeated = std::find_if(earlier.begin(), earlier.end(),
                                         [&](const auto& other) { return joined(other.second) == words; });
      if (body.empty() && repeated != earlier.end() && !holds_figure(line)) {
        heads_repeated = true;
        heads_before = std::max(heads_before, repeated->first);
        continue;
      }
      body.push_back(&line);
    }
    if (body.empty()) continue;
    const std::vector<const drawn*>& last = earlier.rbegin()->second;
    const std::vector<const drawn*>& first = *body.front();
    const std::vector<const drawn*>* second = body.size() > 1 ? body[1] : nullptr;
    if (opens_with_caption_of(last, first, second))
      report_layout_fault(p, "stranded",
                          "opens with '" + first.front()->text + "', the caption of '" + joined(last) +
                              "' that ends the page before",
                          skipped);
    // A numbered step whose figure stands on the line under its label ("[7]
    // Adjusted unitrust payout rate", then its citation and 5.0000%) ends a
    // page without it.
    const auto step_reference = [](const drawn* d) {
      return d->text.size() >= 3 && d->text.front() == '[' && d->text.back() == ']';
    };
    if (last.size() >= 2 && step_reference(last.front()) && !holds_figure(last) && holds_figure(first) &&
        !step_reference(first.front()))
      report_layout_fault(p, "parted",
                          "opens with '" + joined(first) + "', the figure of '" + joined(last) +
                              "' that ends the page before",
                          skipped);
    int rows = 0, rows_before = 0;
    for (const auto* line : body) rows += table_row(*line) ? 1 : 0;
    for (const auto& [top, line] : earlier) rows_before += top > heads_before && table_row(line) ? 1 : 0;
    // A table going on (under its repeated heads, or straight on with its
    // rows) carries enough of it to read: more than the last row or two of a
    // table that filled the page before, as the Costs and Returns results
    // (e) and (f) alone with the notes, a year row and the total, or two
    // start dates of a flexible annuity under a note. (A block of its own
    // under its title, as a breakdown of the payments, may hold one row.)
    const bool table_goes_on = heads_repeated || (first.size() >= 2 && holds_figure(first));
    // Nor does the table's first page hold its first row alone where the
    // next row (its label's line and the lines under it down to the next
    // label) had room: the table reads as cut short at its start.
    const auto lettered = [](const std::vector<const drawn*>& line) {
      const std::string& tag = line.front()->text;
      return tag.size() == 3 && tag[0] == '(' && std::islower(static_cast<unsigned char>(tag[1])) != 0 && tag[2] == ')';
    };
    const bool first_row_alone =
        rows_before == 1 && std::any_of(earlier.begin(), earlier.end(), [&](const auto& line) {
          return line.first > heads_before && table_row(line.second) && line.second.front()->text == "(a)";
        });
    if (heads_repeated && first_row_alone && lettered(first) && before.body_end >= 0) {
      int top = first.front()->at.top, bottom = top;
      for (std::size_t k = 0; k < body.size() && (k == 0 || !lettered(*body[k])); ++k)
        for (const drawn* d : *body[k]) {
          top = std::min(top, d->at.top);
          bottom = std::max(bottom, d->at.bottom);
        }
      const int room = before.body_limit - before.body_end;
      if (bottom - top + 1 <= room)
        report_layout_fault(p, "lone row",
                            "goes on with '" + joined(first) + "', which fits in the " + std::to_string(room) +
                                " px the page before left under its one row",
                            skipped);
    }
    // A page that holds its last rows with the lines they carry (a
    // warning under the steps) down to its foot could take no row more from
    // the page before without the part growing a page: its rows are no
    // remnant. (The page before's last row runs from its label's line down
    // to that page's last text.)
    int last_row_top = -1, before_bottom = 0;
    for (const auto& [top, line] : earlier) {
      if (top > heads_before && table_row(line)) last_row_top = top;
      for (const drawn* d : line) before_bottom = std::max(before_bottom, d->at.bottom);
    }
    const bool full = p.body_end >= 0 && last_row_top >= 0 && before_bottom - last_row_top > p.body_limit - p.body_end;
    if (table_goes_on && rows <= 2 && rows_before >= 4 && !full &&
        !equivalent_rows_go_on_whole(before, body, heads_before))
      report_layout_fault(p, "spill",
                          "goes on with " + std::to_string(rows) + " row(s) of its table (" +
                              std::to_string(rows_before) + " on the page before) and " +
                              std::to_string(body.size() - static_cast<std::size_t>(rows)) + " other line(s)",
                          skipped);
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// The checks' reading of a rate in bold: a payout rate of a table's column
// heads heads its column whatever its decimals (as "5%" does), so that a
// page ending with the heads, or going on with them and no row, is seen;
// the rate of a result row in bold stays one of the row's figures, a whole
// one ("8%" of an equivalent rate) as much as one with decimals, as its
// "n/a" does where no figure gives it (the note it points to is words).
TEST(EveryPageReading, TakesTheHeadsRatesAsHeadsAndAResultsRatesAsFigures) {
  struct example {
    const char* what;
    const char* items;  // the texts of a page, as the probe writes them
    int top;            // the line read
    bool figures;
  };
  // clang-format off
  const example examples[] = {
      {"rates under the options' names",
       "T -b 473 267 564 288 Charitable\nT -b 466 289 571 310 Gift Annuity\nT -b 642 289 720 310 Unitrust\n"
       "T -b 43 311 150 332 Payout Rate\nT -b 497 311 540 332 5.9%\nT -b 659 311 702 332 6.5%\n", 311, false},
      {"a rate over the option's name",
       "T -b 663 321 728 338 12.9505%\nT -b 640 339 751 356 Grantor Lead\n", 321, false},
      {"a result's rates under plain captions",
       "T -- 91 625 131 641 (a)-(d)\nT -b 53 671 67 687 (f)\nT -b 91 671 190 687 Rate of Return\n"
       "T -b 394 671 427 687 6.1%\nT -b 644 671 677 687 6.2%\n", 671, true},
      {"a result's rate under another rate",
       "T -b 91 671 190 687 Rate of Return\nT -b 636 671 677 687 6.2%\nT -b 91 690 164 706 Equivalent\n"
       "T -b 636 690 677 706 10.4%\n", 690, true},
      {"a result's whole rate, marked, under another rate",
       "T -b 91 671 190 687 Rate of Return\nT -b 636 671 677 687 6.2%\nT -b 91 690 164 706 Equivalent\n"
       "T -b 644 690 669 706 8%\nT -- 669 690 680 706  *\n", 690, true},
      {"a whole rate under a deferred option's name and ages",
       "T -b 576 289 726 310 Deferred to 78 75\nT -b 61 311 168 332 Payout Rate\nT -b 638 311 665 332 7%\n", 311,
       false},
      {"a plain rate under a name in bold",
       "T -b 466 289 571 310 Gift Annuity\nT -- 43 311 150 332 Payout Rate\nT -- 497 311 540 332 5.9%\n", 311, true},
      {"a rate of return no cost gives",
       "T -b 61 458 80 479 (f)\nT -b 111 458 241 479 Rate of Return\nT -b 679 458 707 479 n/a\n", 458, true},
      {"the note of that rate",
       "T -- 111 528 946 547 n/a: the tax savings equal the whole principal, so the cost of the plan is $0.\n", 528,
       false},
  };
  // clang-format on
  for (const example& e : examples) {
    const std::vector<page> pages =
        read_layout(std::string("page p 1 1 0 1 drawn Comparison\narea 24 24 792 1032\n") + e.items + "end\n");
    ASSERT_EQ(pages.size(), 1u) << e.what;
    const auto lines = text_lines(pages[0]);
    ASSERT_TRUE(lines.count(e.top) != 0) << e.what;
    EXPECT_EQ(holds_figure(lines.at(e.top)), e.figures) << e.what;
  }
}

// A continued page's first line read as the caption of the row ending the
// page before, or as the label of its own row under it.
TEST(EveryPageReading, TakesALineOpeningAPageAsACaptionOnlyWithoutARowOfItsOwn) {
  struct example {
    const char* what;
    const char* last;     // the row ending the page before
    const char* opening;  // the continued page's first lines
    bool caption;
  };
  // clang-format off
  const example examples[] = {
      {"a caption under a result's label",
       "T -b 53 671 67 687 (f)\nT -b 91 671 190 687 Rate of Return\nT -b 394 671 427 687 6.1%\n",
       "T -- 91 325 131 341 (b)/(e)\nT -b 91 344 164 360 Equivalent\nT -b 394 344 427 360 10.4%\n", true},
      {"a label over its own indented row",
       "T -- 49 464 200 486 Total Income to Spend\nT -- 654 464 720 486 $435,874\n",
       "T -- 49 406 260 428 Savings Account Accumulated\nT -- 74 428 250 450 from Beneficiary Income\n"
       "T -- 654 428 720 450 $424,964\n", false},
      {"a label over notes",
       "T -- 49 464 200 486 Total Income to Spend\nT -- 654 464 720 486 $435,874\n",
       "T -- 49 406 260 428 Savings Account Accumulated\nT -- 74 428 500 450 Column 1: payment schedule.\n", true},
  };
  // clang-format on
  for (const example& e : examples) {
    const std::vector<page> pages =
        read_layout(std::string("page l 1 1 0 1 drawn Summary\narea 24 24 1032 792\n") + e.last + "end\n" +
                    "page l 2 1 1 1 drawn Summary\narea 24 24 1032 792\n" + e.opening + "end\n");
    ASSERT_EQ(pages.size(), 2u) << e.what;
    const auto before = text_lines(pages[0]), lines = text_lines(pages[1]);
    ASSERT_EQ(lines.size(), 2u) << e.what;
    EXPECT_EQ(opens_with_caption_of(before.rbegin()->second, lines.begin()->second, &std::next(lines.begin())->second),
              e.caption)
        << e.what;
  }
}

// The equivalent rows going on alone with the notes read whole only where
// the page before ends with the rate they adjust and had no room for them
// (two lines, 42 px): with room for them, or after a page that ends with
// row (d), the results or the rows were parted for nothing.
TEST(EveryPageReading, TakesTheEquivalentRowsOnAloneOnlyWhenThePageBeforeWasFull) {
  struct equivalent_case {
    int room;          // px the page before left under its last line
    const char* last;  // the lettered row that ends the page before
    bool whole;
  };
  const equivalent_case cases[] = {{30, "(f)", true}, {60, "(f)", false}, {30, "(d)", false}};
  for (const equivalent_case& c : cases) {
    const std::string layout =
        "page l 1 14 1 1 drawn Returns\narea 24 24 1032 792\nbody 471 " + std::to_string(471 + c.room) +
        "\nT -b 61 333 168 354 Payout Rate\nT -b 419 333 461 354 5.5%\n"
        "T -- 61 370 84 390 (e)\nT -- 111 370 214 390 Income from\nT -- 416 370 483 390 $2,552\n"
        "T -b 61 449 80 470 " +
        c.last + "\nT -b 111 449 246 470 Total Payments\nT -b 416 449 483 470 $17,552\nend\n" +
        "page l 2 14 2 1 drawn Returns\narea 24 24 1032 792\nbody 520 641\n"
        "T -- 61 246 120 267 Page 2\nT -b 111 370 214 390 Equivalent\nT -b 416 370 483 390 $22,086\n"
        "T -b 111 392 214 412 Payments\nT -b 416 392 483 412 7.4%\n"
        "T -- 61 430 80 448 *\nT -- 111 430 900 448 Adjusted upward because tax-free portion of $9,273 makes\n"
        "T -- 61 470 500 488 Column 1: payment schedule is annual at end.\nend\n";
    const std::vector<page> pages = read_layout(layout);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<const std::vector<const drawn*>*> body;
    const auto lines = text_lines(pages[1]);
    for (const auto& [top, line] : lines)
      if (top > 246) body.push_back(&line);
    EXPECT_EQ(equivalent_rows_go_on_whole(pages[0], body, 333), c.whole) << "room " << c.room << " px after " << c.last;
  }
}

// ---- the words on the pages

// A placeholder left for a person to fill: "<Name>", "[Name]", "SAMPLE"
// (an item's letter, "[a]", is none).
bool holds_placeholder(const std::string& text) {
  static const std::regex placeholder(R"(<[A-Za-z][^>]*>|\[[A-Za-z][A-Za-z .]+\]|SAMPLE)");
  return std::regex_search(text, placeholder);
}

// The paragraphs of a narrative page: its body lines in order, a paragraph
// ending where the next line stands more than a line and a half below.
std::vector<std::string> narrative_paragraphs(const page& p) {
  std::vector<const drawn*> lines;
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer) lines.push_back(&d);
  std::vector<std::string> paragraphs;
  std::string current;
  int last_top = -1, last_height = 0;
  for (const drawn* d : lines) {
    const bool same_line = last_top >= 0 && d->at.top == last_top;
    if (last_top >= 0 && !same_line && d->at.top - last_top > last_height * 3 / 2 + 6) {
      paragraphs.push_back(current);
      current.clear();
    }
    current += (current.empty() ? "" : " ") + d->text;
    last_top = d->at.top;
    last_height = d->at.bottom - d->at.top;
  }
  if (!current.empty()) paragraphs.push_back(current);
  return paragraphs;
}

// A paragraph of prose: eight words or more, not a line to sign on.
bool prose(const std::string& paragraph) {
  std::istringstream words(paragraph);
  int n = 0;
  for (std::string w; words >> w;) ++n;
  return n >= 8 && paragraph.find("__") == std::string::npos;
}

bool ends_a_sentence(const std::string& paragraph) {
  std::string t = paragraph;
  while (!t.empty() && (t.back() == ' ' || t.back() == '"' || t.back() == ')' || t.back() == '\x94')) t.pop_back();
  return !t.empty() && (t.back() == '.' || t.back() == '?' || t.back() == '!' || t.back() == ':');
}

// Faults of the words that other work is fixing, each with what it is: a
// page fault listed here is skipped with that message. Empty it as the
// fixes come in.
struct known_fault {
  const char* case_name;  // the case's name in the table above, "" for any
  const char* check;      // "placeholder" or "sentence"
  const char* text;       // found in the offending text
  const char* fault;
};
const known_fault known_word_faults[] = {};

const known_fault* known(const char* case_name, const char* check, const std::string& text) {
  for (const known_fault& k : known_word_faults)
    if ((*k.case_name == 0 || std::string(k.case_name) == case_name) && std::string(k.check) == check &&
        text.find(k.text) != std::string::npos)
      return &k;
  return nullptr;
}

bool is_narrative_page(const page& p) { return p.kind == 2; }

TEST_P(EveryPage, HoldsNoPlaceholderAndEndsEveryNarrativeSentence) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  const auto fault = [&](const char* check, const page& p, const std::string& text) {
    if (const known_fault* k = known(GetParam().name, check, text)) {
      const std::string note = k->fault;
      if (std::find(skipped.begin(), skipped.end(), note) == skipped.end()) skipped.push_back(note);
      return;
    }
    ADD_FAILURE() << p.name() << ": " << check << " in '" << text << "'";
  };
  if (const char* holds = GetParam().holds) {
    for (const char orientation : {'p', 'l'}) {
      int found = 0;
      for (const page& p : pages)
        for (const drawn& d : p.items)
          if (p.orientation == orientation && p.title == GetParam().holding_title && d.kind == 'T' &&
              d.text.find(holds) != std::string::npos)
            ++found;
      EXPECT_GT(found, 0) << "no " << (orientation == 'p' ? "portrait" : "landscape") << " " << GetParam().holding_title
                          << " page shows '" << holds << "'";
    }
  }
  int narrative_paragraph_count = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const page& p = pages[i];
    for (const drawn& d : p.items)
      if (d.kind == 'T' && holds_placeholder(d.text)) fault("placeholder", p, d.text);
    if (!is_narrative_page(p)) continue;
    std::vector<std::string> paragraphs = narrative_paragraphs(p);
    // A paragraph the page ends in goes on at the top of the narrative's
    // next page: it is read whole.
    if (i + 1 < pages.size() && is_narrative_page(pages[i + 1]) && pages[i + 1].row == p.row && !paragraphs.empty() &&
        prose(paragraphs.back()) && !ends_a_sentence(paragraphs.back())) {
      const std::vector<std::string> next = narrative_paragraphs(pages[i + 1]);
      if (!next.empty()) paragraphs.back() += " " + next.front();
    }
    for (const std::string& paragraph : paragraphs) {
      ++narrative_paragraph_count;
      if (prose(paragraph) && !ends_a_sentence(paragraph)) fault("sentence", p, paragraph);
    }
  }
  if (!skipped.empty()) {
    std::string message = "known faults:";
    for (const std::string& s : skipped) message += " " + s + ";";
    GTEST_SKIP() << message;
  }
}

// A narrative page carries more than a stranded line or two: the last line
// of a paragraph, or a closing and signature parted from the letter, once
// stood alone on a page of their own. A page of one centred line is a title
// page.
TEST_P(EveryPage, LeavesNoNarrativeLinesStrandedOnAPageOfTheirOwn) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  for (const page& p : pages) {
    if (!is_narrative_page(p)) continue;
    std::vector<const drawn*> lines;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer && (lines.empty() || d.at.top != lines.back()->at.top)) lines.push_back(&d);
    if (lines.empty() || lines.size() > 2) continue;
    const int middle = (p.area.left + p.area.right) / 2;
    // A cover page's title, or its title over the date, stands centred.
    const bool title = std::all_of(lines.begin(), lines.end(), [&](const drawn* d) {
      return std::abs((d->at.left + d->at.right) / 2 - middle) < quarter_inch;
    });
    if (!title)
      report_layout_fault(p, "narrative alone",
                          "holds only '" + lines.front()->text + "'" +
                              (lines.size() > 1 ? " and '" + lines.back()->text + "'" : std::string()),
                          skipped);
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- room above the footer and between lines

// A quarter of a line of the pages' text (16 px): the least room between
// the body and the footer below it.
constexpr int footer_clearance = 4;

// The body keeps clear of the footer: no text or rule of the page ends
// within a quarter line above the footer's first line (its rate line or its
// rule), wherever it stands across the page. The turned box-and-arrow
// Summary once ended its list of future benefits on the rate line's top.
// And two lines across each other stand no closer than their height lets
// them: a line's box may share no more than its leading above the capitals
// (an eighth of its height) with the line above.
TEST_P(EveryPage, KeepsRoomAboveTheFooterAndBetweenLines) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  const auto fault = [&](const page& p, const char* check, const std::string& what) {
    report_layout_fault(p, check, what, skipped);
  };
  for (const page& p : pages) {
    box footer;
    if (footer_block(p, footer)) {
      int close = 0;
      for (const drawn& d : p.items) {
        const bool rule = d.kind == 'L' && d.at.top == d.at.bottom;
        if (d.footer || (d.kind != 'T' && !rule) || d.at.top >= footer.top) continue;
        if (d.at.bottom > footer.top - footer_clearance && ++close <= 3)
          fault(p, "footer room",
                std::string(rule ? "a rule" : "'" + d.text + "'") + " at " + d.at.text() + " ends " +
                    std::to_string(footer.top - d.at.bottom) + " px above the footer at " + std::to_string(footer.top));
      }
    }
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T') texts.push_back(&d);
    int crowded = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const box& a = texts[i]->at;
        const box& b = texts[j]->at;
        const int leading = std::min(a.bottom - a.top, b.bottom - b.top) / 8;
        const bool across = std::min(a.right, b.right) - std::max(a.left, b.left) > 1;
        const int shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        if (across && shared > leading && ++crowded <= 3)
          fault(p, "crowded",
                "'" + texts[i]->text + "' at " + a.text() + " and '" + texts[j]->text + "' at " + b.text() + " share " +
                    std::to_string(shared) + " px");
      }
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- the right margin

// The texts of a framed page that run past where its heading rules and its
// footer end (a note under a table in a large presentation font once did).
std::vector<std::string> texts_past_the_right_margin(const page& p) {
  std::vector<std::string> past;
  box footer;
  if (unframed_page(p) || !footer_block(p, footer)) return past;
  for (const drawn& d : p.items)
    if (d.kind == 'T' && !d.footer && d.at.right > footer.right + 1)
      past.push_back("'" + d.text + "' at " + d.at.text() + " runs past the right margin at " +
                     std::to_string(footer.right));
  return past;
}

TEST_P(EveryPage, KeepsItsTextsInsideTheRightMargin) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  for (const page& p : pages) {
    const std::vector<std::string> past = texts_past_the_right_margin(p);
    for (std::size_t k = 0; k < past.size() && k < 3; ++k) report_layout_fault(p, "right margin", past[k], skipped);
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- the width of a turned page

// A turned chart page spreads over the turned paper as an upright one does
// over the upright paper: its heading rule and its footer rule run across
// the printable width, not over the upright page's 7 inches of it (about
// three quarters of the turned page's width).
TEST_P(EveryPage, TurnedChartPagesUseTheTurnedWidth) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  int turned = 0;
  for (const page& p : pages) {
    if (p.orientation != 'l' || p.kind != 1 || unframed_page(p)) continue;
    ++turned;
    const int width = p.area.right - p.area.left;
    int heading_rule = p.area.left, footer_rule = p.area.left;
    for (const drawn& d : p.items)
      if (d.kind == 'L' && d.at.top == d.at.bottom)
        (d.footer ? footer_rule : heading_rule) = std::max(d.footer ? footer_rule : heading_rule, d.at.right);
    const auto share = [&](int right) { return 100 * (right - p.area.left) / width; };
    EXPECT_GT(share(heading_rule), 85) << p.name() << ": the heading rule ends at " << share(heading_rule)
                                       << "% of the printable width";
    EXPECT_GT(share(footer_rule), 85) << p.name() << ": the footer rule ends at " << share(footer_rule)
                                      << "% of the printable width";
  }
  EXPECT_GT(turned, 0) << "turned chart pages laid out";
}

// ---- totals that foot

// An amount as a year table prints it ("$1,234", "-5", "(12)"), or false.
bool printed_amount(const std::string& text, double& value) {
  static const std::regex amount(R"(^\s*(\(?)(-?)\$?([0-9][0-9,]*)(\.[0-9]+)?\)?\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, amount)) return false;
  std::string digits;
  for (char c : m[3].str())
    if (c != ',') digits += c;
  value = std::stod(digits + m[4].str());
  if (!m[1].str().empty() || !m[2].str().empty()) value = -value;
  return true;
}

// Every total row (TOT) of a year table foots with the year rows printed
// above it, over all the pages the table runs on: a reader adding a column
// by hand gets the total (a column of balances shows its last row instead).
// The life income case's unitrust once printed after-tax payments whose 40
// rows add up to $1,890,585 under a total of $1,890,582, and the lead annuity
// trust's trust income tax rows 71 + 276 + ... + 12,586 = $62,499 under
// $62,500: each row was rounded alone, the total from the exact sum.
TEST_P(EveryPage, TotalRowsFootWithTheirYearRows) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  static const std::regex year(R"(^\s*(19|20)[0-9][0-9]\s*$)");
  struct cell {
    int right;
    double value;
  };
  std::vector<std::vector<cell>> rows;
  std::string table;
  int totals = 0;
  for (const page& p : pages) {
    if (p.kind != 1) continue;
    if (p.title != table) rows.clear();
    table = p.title;
    // The page's lines: its texts by their top, left to right.
    std::map<int, std::vector<const drawn*>> lines;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) lines[d.at.top].push_back(&d);
    for (auto& [top, items] : lines) {
      std::sort(items.begin(), items.end(), [](const drawn* a, const drawn* b) { return a->at.left < b->at.left; });
      const std::string label = items.front()->text;
      std::vector<cell> cells;
      for (std::size_t k = 1; k < items.size(); ++k) {
        double value = 0;
        if (printed_amount(items[k]->text, value)) cells.push_back({items[k]->at.right, value});
      }
      if (std::regex_match(label, year)) {
        rows.push_back(cells);
        continue;
      }
      if (label.find("TOT") == std::string::npos) continue;
      for (const cell& total : cells) {
        double sum = 0, last = 0;
        int found = 0;
        for (const std::vector<cell>& row : rows)
          for (const cell& c : row)
            if (std::abs(c.right - total.right) <= 3) {
              sum += c.value;
              last = c.value;
              ++found;
            }
        if (found == 0) continue;
        ++totals;
        EXPECT_TRUE(std::abs(sum - total.value) < 0.005 || std::abs(last - total.value) < 0.005)
            << p.name() << ": a total of " << total.value << " over " << found << " rows that add up to " << sum
            << " (last row " << last << ")";
      }
      rows.clear();
    }
  }
  const std::string name = GetParam().name;
  const bool year_tables =
      name.rfind("Estate", 0) == 0 || name.rfind("Lead", 0) == 0 || name.rfind("WealthReplacement", 0) == 0;
  if (year_tables && GetParam().charts == nullptr) EXPECT_GT(totals, 0) << "total rows checked";
}

// The pages of one chart carry one footer: the couple's Taxation Schedule
// once printed "IRS Table 2010CM" on its first page and "IRS Discount Rate is
// 5%, Table 2010CM" on its second.
TEST_P(EveryPage, PagesOfOneChartCarryOneFooter) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  const auto footer_texts = [](const page& p) {
    std::vector<std::string> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && d.footer) texts.push_back(d.text);
    return texts;
  };
  for (std::size_t i = 1; i < pages.size(); ++i) {
    const page &a = pages[i - 1], &b = pages[i];
    if (a.kind != 1 || b.kind != 1 || a.row != b.row || a.orientation != b.orientation || b.index == 0) continue;
    // Only a page that goes on from the one before ("Page n" under its heading).
    bool continued = false;
    for (const drawn& d : b.items)
      continued = continued || (d.kind == 'T' && !d.footer && d.text.rfind("Page ", 0) == 0);
    if (a.title != b.title || !continued) continue;
    const std::vector<std::string> first = footer_texts(a), next = footer_texts(b);
    if (first.empty() || next.empty()) continue;
    EXPECT_EQ(first, next) << a.name() << " and " << b.name();
  }
}

// The Total Benefit of a benefits table is the sum of its parts as printed:
// the benefit to the family, the donor or the payment recipients and to the
// organization, and the principal a donor keeps. The life income case's gift annuity once printed $1,619,949
// + $6,181,130 = $7,801,079 as $7,801,080, and the lead unitrust $1,485,947
// + $1,457,842 = $2,943,789 as $2,943,790.
TEST_P(EveryPage, TotalBenefitIsTheSumOfItsPrintedParts) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  int checked = 0;
  // By the right edge of the figure; of the before-tax and the after-tax
  // benefit to the payment recipients the total counts the last. A table
  // broken over pages keeps the parts of its first page for the total on
  // the next (an insured unitrust's income to spend is above the break).
  std::map<int, double> parts, recipients;
  const page* previous = nullptr;
  for (const page& p : pages) {
    if (p.kind != 1) continue;
    if (previous == nullptr || previous->orientation != p.orientation || previous->row != p.row ||
        previous->index != p.index - 1)
      parts.clear(), recipients.clear();
    previous = &p;
    std::map<int, std::vector<const drawn*>> lines;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) lines[d.at.top].push_back(&d);
    // A label's first words on a line of their own over its row ("Benefit
    // to Riverside" over "Community" and the figures).
    std::string alone;
    for (auto& [top, items] : lines) {
      std::sort(items.begin(), items.end(), [](const drawn* a, const drawn* b) { return a->at.left < b->at.left; });
      std::string label = items.front()->text;
      label.erase(0, label.find_first_not_of(' '));
      const std::string above = alone;
      alone = items.size() == 1 ? label : "";
      const auto starts = [&](const char* start) { return label.rfind(start, 0) == 0 || above.rfind(start, 0) == 0; };
      // With wealth replacement: the income spent, the accounts and the
      // policy's death benefit.
      const bool part = starts("Benefit to ") || starts("Total Distributed to") || starts("To Payment Recipient") ||
                        starts("Donor Principal") || starts("Total Income to Spend") ||
                        starts("Life Insurance Benefit") || starts("from Beneficiary Income") ||
                        starts("from Donor Tax Savings") || starts("from Tax Savings & Inc.");
      const bool total = label.rfind("Total Benefit", 0) == 0 && label.find("Before") == std::string::npos &&
                         label.find("After") == std::string::npos;
      if (!part && !total) continue;
      for (std::size_t k = 1; k < items.size(); ++k) {
        double value = 0;
        if (!printed_amount(items[k]->text, value)) continue;
        if (part) {
          if (label.rfind("To Payment Recipient", 0) == 0)
            recipients[items[k]->at.right] = value;
          else
            parts[items[k]->at.right] += value;
          continue;
        }
        ++checked;
        double sum = 0;
        for (const auto* figures : {&parts, &recipients})
          for (const auto& [right, v] : *figures)
            if (std::abs(right - items[k]->at.right) <= 3) sum += v;
        EXPECT_NEAR(sum, value, 0.005) << p.name() << ": Total Benefit " << items[k]->text;
      }
      if (total) parts.clear(), recipients.clear();
    }
  }
  const std::string name = GetParam().name;
  if ((name.rfind("Estate", 0) == 0 || name.rfind("Lead", 0) == 0) && GetParam().charts == nullptr)
    EXPECT_GT(checked, 0) << "Total Benefit rows checked";
}

// ---- letterheads and footers in line

// From page to page of one orientation the letterhead (its top rule and its
// first text) and the footer (its rule) stand at the same place, whatever
// the width of the page's table, graph or diagram, and the letterhead as
// low under the charts' additional top margin whatever the page's font and
// line spacing (a picture diagram's heading, a band of its own, apart).
TEST_P(EveryPage, LetterheadsAndFootersLineUp) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  struct frame {
    box top_rule, footer_rule;
    int first_text = -1;
    std::string page;
  };
  std::map<char, frame> first;                              // by orientation
  std::map<char, std::pair<int, std::string>> first_texts;  // by orientation: the left of the first text, the page
  std::map<std::pair<char, bool>, std::pair<int, std::string>> heights;  // by orientation and band: the rule's top
  int framed = 0;
  for (const page& p : pages) {
    if (unframed_page(p)) continue;
    const drawn* top_rule = nullptr;
    const drawn* footer_rule = nullptr;
    const drawn* first_text = nullptr;
    const drawn* lower_rule = nullptr;  // the letterhead's thin rule
    const drawn* heading = heading_rule(p);
    for (const drawn& d : p.items) {
      const bool rule = d.kind == 'L' && d.at.top == d.at.bottom && d.at.right - d.at.left > 96;
      if (&d == heading)
        top_rule = &d;
      else if (rule && !d.footer && top_rule != nullptr && lower_rule == nullptr)
        lower_rule = &d;
      if (rule && d.footer && footer_rule == nullptr) footer_rule = &d;
      if (top_rule != nullptr && lower_rule == nullptr && first_text == nullptr && d.kind == 'T' && !d.footer)
        first_text = &d;
    }
    // A page drawn without a letterhead has nothing to line up.
    if (top_rule == nullptr || footer_rule == nullptr) continue;
    ++framed;
    frame here{top_rule->at, footer_rule->at, first_text != nullptr ? first_text->at.left : -1, p.name()};
    // A letterhead without texts (no organisation lines, no donor, and a
    // drawing that carries its own title) has none to line up.
    if (first_text != nullptr) {
      auto [text, new_text] = first_texts.emplace(p.orientation, std::make_pair(here.first_text, p.name()));
      EXPECT_TRUE(new_text || here.first_text == text->second.first)
          << p.name() << ": the letterhead's first text starts at " << here.first_text << ", on " << text->second.second
          << " at " << text->second.first;
    }
    const bool band = p.kind == 4 && p.pictures;
    auto [height, new_height] =
        heights.emplace(std::make_pair(p.orientation, band), std::make_pair(here.top_rule.top, p.name()));
    EXPECT_TRUE(new_height || here.top_rule.top == height->second.first)
        << p.name() << ": the heading rule stands at " << here.top_rule.top << ", on " << height->second.second
        << " at " << height->second.first;
    auto [kept, added] = first.emplace(p.orientation, here);
    if (added) continue;
    const frame& f = kept->second;
    EXPECT_TRUE(here.top_rule.left == f.top_rule.left && here.top_rule.right == f.top_rule.right)
        << p.name() << ": heading rule " << here.top_rule.text() << ", on " << f.page << " " << f.top_rule.text();
    EXPECT_TRUE(here.footer_rule.left == f.footer_rule.left && here.footer_rule.right == f.footer_rule.right)
        << p.name() << ": footer rule " << here.footer_rule.text() << ", on " << f.page << " " << f.footer_rule.text();
  }
  EXPECT_GT(framed, 0) << "framed pages laid out";
}

// The letterhead's heading rule is looked for where the charts' additional
// top margin puts it (lines of 15.6 px here, the printable part from 24;
// a picture diagram's heading stays at the top): a page whose letterhead
// stands where another margin would put it, or that has none, has no
// letterhead for the checks above.
TEST(EveryPageLetterhead, StandsWhereTheChartsTopMarginPutsIt) {
  // clang-format off
  const struct {
    int top_margin;
    const char* rules;  // the page's rules, as the probe writes them
    int found;          // the heading rule's top, -1 none
    const char* page = "1 drawn Chart";  // kind, state, title
    const char* diagrams = "box";
  } rows[] = {
      {0, "L - 48 28 700 28", 28},
      {0, "", -1},
      {2, "L - 48 59 700 59\nL - 48 105 700 105", 59},
      {2, "L - 48 28 700 28", -1},                       // where no margin puts it
      {2, "L - 48 28 700 28\nL - 48 60 700 60", -1},    // its thin rule in the lowered place
      {2, "L f 48 59 700 59", -1},                       // a footer's rule
      {2, "L - 48 59 100 59", -1},                       // too short for a heading rule
      {5, "L - 48 106 700 106", 106},
      {5, "L - 48 59 700 59", -1},                       // where a margin of 2 puts it
      {5, "L - 48 130 700 130", -1},                     // lower than five lines
      {-2, "L - 48 28 700 28", 28},                      // a negative margin raises nothing
      {2, "L - 48 59 700 59", 59, "4 drawn Diagram"},    // a box-and-arrow diagram's letterhead
      {2, "L - 48 28 700 28", 28, "4 drawn Diagram", "picture"},  // a picture's heading stays
      {2, "L - 48 59 700 59", -1, "4 drawn Diagram", "picture"},
      {2, "L - 48 59 700 59", 59, "3 drawn Graph", "picture"},
  };
  // clang-format on
  for (const auto& r : rows) {
    const std::string layout = "top_margin " + std::to_string(r.top_margin) + "\ndiagrams " + r.diagrams +
                               "\npage p 1 0 0 " + r.page + "\narea 24 24 792 1032\npart 1 1\nline 15.60\n" + r.rules +
                               "\nT - 48 900 300 915 Footer\nend\n";
    const std::vector<page> pages = read_layout(layout);
    ASSERT_EQ(pages.size(), 1u);
    const drawn* rule = heading_rule(pages[0]);
    EXPECT_EQ(rule != nullptr ? rule->at.top : -1, r.found) << r.top_margin << " " << r.page << ": " << r.rules;
  }
}

// ---- count and drawing agree

// The drawing of a page reaches the place its count gave it in its part (an
// option's sheet, a chart): a drawing that ended on an earlier page, its
// text all there, leaves the counted page blank; a chart whose drawing goes
// on past the last page counted loses its last lines, which no page prints,
// as a graph's last note (a calculator's report, whose drawing runs the
// whole report, is left out).
// The count measured otherwise than the drawing.
void expect_every_counted_page_drawn(const layout_case& c) {
  const std::vector<page>& pages = pages_of(c);
  std::vector<std::string> skipped;
  for (std::size_t at = 0; at < pages.size(); ++at) {
    const page& p = pages[at];
    if (p.wanted >= 1 && p.drawn_pages >= 0 && p.drawn_pages < p.wanted)
      report_layout_fault(p, "part pages",
                          "counted as page " + std::to_string(p.wanted) + " of its part, whose drawing ended on page " +
                              std::to_string(p.drawn_pages),
                          skipped);
    const bool last_counted = at + 1 == pages.size() || pages[at + 1].row != p.row ||
                              pages[at + 1].orientation != p.orientation || pages[at + 1].wanted != p.wanted + 1;
    if ((p.kind == 1 || p.kind == 3) && p.row >= 0 && p.wanted >= 1 && last_counted && p.drawn_pages > p.wanted)
      report_layout_fault(p, "part pages",
                          "the last of " + std::to_string(p.wanted) +
                              " pages counted in its part, whose drawing went on to page " +
                              std::to_string(p.drawn_pages),
                          skipped);
  }
  if (!skipped.empty() && !::testing::Test::HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

TEST_P(EveryPage, DrawsEveryCountedPage) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  expect_every_counted_page_drawn(GetParam());
}

// ---- the room a break leaves

// An Estate with Charitable Plan whose assumptions run past its first
// page's footer in a large font: a couple's turned chart at the font
// window's 14.3 points under the lowest top ran over the first page's
// footer; at 20 points (and at 16 under a lowered top) the rest of them ran
// over the second page's, which was the last the chart gave them. They go
// on to as many pages as they need, every line once and clear of each
// footer, and the chart's rows follow them. Couples and a single donor's
// and a survivor's estates, turned and upright.
TEST(EveryPageEstatePlan, AssumptionsGoOnToAsManyPagesAsTheyNeed) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct assumptions_case {
    const char *name, *file, *settings;
    char orientation;
    std::size_t pages;  // of assumptions, before the page the rows start on
    int titles = 2;     // the estate's and the plan's, or a testamentary plan's
  };
  const assumptions_case cases[] = {
      {"EstateCoupleAssumptionsLowestTopAsProgramLargestFont", "every_page_estate_couple",
       "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5", 'l', 2},
      {"EstateMarriedAssumptionsAtTwentyPoints", "estate_married", "VLM_PROBE_FONT_SIZE=200", 'l', 3},
      {"EstateSingleAssumptionsAtTwentyPoints", "estate_single", "VLM_PROBE_FONT_SIZE=200", 'l', 4},
      {"EstateSingleAssumptionsAtTwentyPointsLowTop", "estate_single", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4",
       'p', 3},
      {"EstateSurvivorAssumptionsAtSixteenPointsLowTop", "estate_survivor_alone",
       "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=4", 'l', 3},
      // Turned at 20 points under a lowered top a group of them (the
      // estate's, the projection's, the brackets') is longer than a page's
      // room: it goes on sentence by sentence. A testamentary plan's too.
      {"EstateSingleAssumptionsTurnedAtTwentyPointsLoweredTop", "estate_single",
       "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2", 'l', 6},
      {"EstateSurvivorAssumptionsTurnedAtTwentyPointsLoweredTop", "estate_survivor_alone",
       "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2", 'l', 6},
      {"BequestAssumptionsTurnedAtTwentyPointsLowTop", "estate_bequest_ird",
       "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3", 'l', 2, 1},
  };
  for (const assumptions_case& t : cases) {
    const layout_case c{.name = t.name,
                        .file = t.file,
                        .diagrams = "box",
                        .scheme = "Mono",
                        .settings = t.settings,
                        .charts = "Estate with Charitable Plan"};
    std::vector<const page*> chart;
    for (const page& p : pages_of(c))
      if (p.orientation == t.orientation) chart.push_back(&p);
    // The rows start on the first page with an amount standing alone (not
    // an assumption's wrapped end, "$4,000,000.").
    std::size_t rows_from = chart.size();
    for (std::size_t at = 0; at < chart.size() && rows_from == chart.size(); ++at)
      for (const drawn& d : chart[at]->items)
        if (d.kind == 'T' && !d.footer && d.text.size() > 1 && d.text[0] == '$' &&
            d.text.find_first_not_of("0123456789,", 1) == std::string::npos)
          rows_from = at;
    ASSERT_LT(rows_from, chart.size()) << t.name << ": no page holds a row";
    EXPECT_GE(rows_from, t.pages) << t.name;
    std::map<std::string, int> seen;
    for (std::size_t at = 0; at < rows_from; ++at) {
      const page& p = *chart[at];
      int footer_top = p.area.bottom;
      for (const drawn& d : p.items)
        if (d.footer) footer_top = std::min(footer_top, d.at.top);
      for (const drawn& d : p.items)
        if (d.kind == 'T' && !d.footer) {
          EXPECT_LE(d.at.bottom, footer_top) << t.name << ": " << p.name() << ": " << d.text;
          ++seen[d.text];
        }
    }
    int titles = 0, investments = 0;
    for (const auto& [text, times] : seen) {
      titles += text.rfind("ASSUMPTIONS FOR ", 0) == 0 ? times : 0;
      investments += text.find("apprec. is") != std::string::npos ? times : 0;
      if (text.rfind("Page ", 0) != 0 && text != "Estate with Charitable Plan" && text != "(Present Value)")
        EXPECT_EQ(times, 1) << t.name << ": " << text;
    }
    EXPECT_EQ(titles, t.titles) << t.name << ": the estate's and the plan's assumptions";
    if (t.titles == 2) EXPECT_GT(investments, 0) << t.name << ": the investments' lines";
  }
}

// An option's year tables (the Taxation Schedule, the Unitrust Makeup
// Analysis) at the font window's largest size, 20 points: the option's
// caption once stood alone on a page, its table's heads going on to the
// next page without it, or the heads stood alone at a page's foot; a turned
// page held the heads over a year or none. Each page of a table now holds
// its heads with two years or more, and none ends with the caption or the
// heads.
TEST(EveryPageYearTables, HoldTheirHeadsWithSeveralYearsAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  for (const char* file : {"estate_single", "makeup_rate_changes"}) {
    const std::string name = std::string("YearTablesAtTwentyPoints_") + file;
    const layout_case c =
        boxed_case(name, file, "VLM_PROBE_FONT_SIZE=200", "Taxation Schedule|Unitrust Makeup Analysis");
    int tables = 0;
    for (const page& p : pages_of(c)) {
      if (p.kind != 1) continue;
      const auto lines = text_lines(p);
      int years = 0;
      bool heads = false;
      for (const auto& [top, line] : lines) {
        years += year_row(line) ? 1 : 0;
        heads = heads || (!line.empty() && line.front()->text == "YR");
      }
      if (heads) {
        ++tables;
        EXPECT_GE(years, 2) << file << ": " << p.name() << " holds the table's heads over " << years << " year(s)";
      }
      // The assumptions may end a page; the caption (a line of bold alone)
      // or the heads never do.
      if (lines.empty()) continue;
      const std::vector<const drawn*>& last = lines.rbegin()->second;
      const bool caption = last.size() == 1 && last.front()->bold;
      EXPECT_TRUE(holds_figure(last) || (!heads && !caption))
          << file << ": " << p.name() << " ends with '" << joined(last) << "'";
    }
    EXPECT_GT(tables, 0) << file;
  }
}

// A calculation sheet's rule over its CALCULATIONS: block stands on the
// block's page: at 20 points a turned annuity trust's sheet ended a page
// with the rule alone under its assumptions, the block's title opening the
// next page.
TEST(EveryPageSheets, EndNoPageWithARuleAlone) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const layout_case c{.name = "SheetRulesAtTwentyPoints",
                      .file = "crat_2020",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=200",
                      .charts = "Actuarial Calculations|Non-Charitable Interest Actuarials"};
  int sheets = 0;
  for (const page& p : pages_of(c)) {
    if (p.kind != 1) continue;
    ++sheets;
    int last_text = -1;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) last_text = std::max(last_text, d.at.bottom);
    for (const drawn& d : p.items)
      if (d.kind == 'L' && !d.footer && d.at.bottom - d.at.top <= 2 && d.at.right - d.at.left > 100)
        EXPECT_LT(d.at.top, last_text) << p.name() << " ends with a rule at " << d.at.text();
  }
  EXPECT_GT(sheets, 2);
}

// A gift annuity's Summary of Benefits turned at 20 points, a page of about
// eight lines: the annuity, its parts and the gain reporting note take about
// nine. The balancing once ended the annuity's page early and sent its last
// part, "Ordinary Income", on with the note, and a deferred annuity's note
// broke with "ordinary income." opening a page alone. The annuity stands
// with every part on one page, and the note goes on whole: no page opens
// with the rest of a sentence. Immediate and deferred, one life and two.
TEST(EveryPageSheets, KeepAnAnnuityWithItsPartsAndItsNoteWholeAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct annuity_case {
    const char *name, *file, *settings;
  };
  const annuity_case cases[] = {
      {"AnnuityTwoLivesTurnedAtTwentyPoints", "annuity_two_lives", "VLM_PROBE_FONT_SIZE=200"},
      {"GiftAnnuityTurnedAtTwentyPointsLowered", "gift_annuity", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=1"},
      {"DeferredAnnuityTurnedAtTwentyPoints", "annuity_deferred", "VLM_PROBE_FONT_SIZE=200"},
  };
  for (const annuity_case& a : cases) {
    const layout_case c{.name = a.name,
                        .file = a.file,
                        .diagrams = "box",
                        .scheme = "Mono",
                        .settings = a.settings,
                        .charts = "Summary of Benefits"};
    int annuities = 0;
    for (const page& p : pages_of(c)) {
      if (p.kind != 1 || p.orientation != 'l') continue;
      const auto shows = [&](const std::string& text) {
        return std::any_of(p.items.begin(), p.items.end(), [&](const drawn& d) { return !d.footer && d.text == text; });
      };
      if (shows("Annuity")) {
        ++annuities;
        EXPECT_TRUE(shows("Ordinary Income")) << a.file << " " << p.name() << " parts the annuity from its parts";
      }
      const auto lines = text_lines(p);
      const int page_line = page_number_line(p);
      const auto first = page_line >= 0 ? lines.upper_bound(page_line) : lines.end();
      if (first != lines.end() && !first->second.empty()) {
        const std::string opening = joined(first->second);
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(opening[0])))
            << a.file << " " << p.name() << " opens with the rest of a sentence: " << opening;
      }
    }
    EXPECT_EQ(annuities, 1) << a.file;
  }
}

// A flexible gift annuity's schedule of elective start dates turned at 20
// points, on pages of a few lines: the last two rows went on with the note
// under them where no page held them all, so the pages before ended early
// with one row each under the heads repeated (seven pages for five rows);
// under a lowered top the heads ended a page alone and the rows went on
// without them. Every page of start dates shows the heads over them, the
// heads end no page, and a page the schedule goes on to holds two rows
// under them, or the last row. (The Summary and the actuarial sheets
// share the schedule.)
TEST(EveryPageSheets, KeepAFlexibleAnnuitysStartDatesUnderTheirHeadsAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  static const std::regex start_date(R"(^[0-9]+/[0-9]+/20[0-9][0-9]$)");
  for (const auto& [name, settings] :
       {std::pair<std::string, const char*>{"FlexibleScheduleTurnedAtTwentyPoints", "VLM_PROBE_FONT_SIZE=200"},
        {"FlexibleScheduleTurnedAtTwentyPointsLowered", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3"}}) {
    const layout_case c = boxed_case(name, "annuity_flexible", settings,
                                     "Summary of Benefits|Actuarial Calculations|Non-Charitable Interest Actuarials");
    int rows_seen = 0;
    for (const page& p : pages_of(c)) {
      if (p.kind != 1 || p.orientation != 'l') continue;
      bool heads = false;
      int rows = 0;
      std::string last_row, last_line;
      for (const auto& [top, line] : text_lines(p)) {
        last_line = joined(line);
        if (line.front()->text == "Elective") heads = true;
        if (line.size() < 2 || !std::regex_match(line.front()->text, start_date)) continue;
        EXPECT_TRUE(heads) << settings << " " << p.name() << " holds '" << last_line << "' under no heads";
        ++rows;
        last_row = line.front()->text;
      }
      EXPECT_EQ(last_line.rfind("Start Date", 0), std::string::npos)
          << settings << " " << p.name() << " ends with the heads: " << last_line;
      const bool titled = std::any_of(p.items.begin(), p.items.end(), [](const drawn& d) {
        return d.text == "Schedule for Elective Payment Start Dates";
      });
      if (page_number_line(p) >= 0 && heads && !titled)
        EXPECT_TRUE(rows >= 2 || (rows == 1 && last_row == "7/1/2035"))
            << settings << " " << p.name() << " goes on with " << rows << " start date(s) under the heads";
      rows_seen += rows;
    }
    EXPECT_EQ(rows_seen, 15) << settings;
  }
}

// A gift annuity's "BREAKDOWN OF ANNUITY" on the Taxation of Gift Annuity
// Payments page, turned at 14.3 and 16 points under a lowered top: the
// table asked a page for itself and the notes under it, so it went on to the
// next page although it fitted here, and where no page held it all it ran
// on past a break without its heads (and at 16 points left a page of one
// line before it). Every page with a year row of the table shows the heads
// over it, no page ends with the title or the heads, and a table that fits
// under the rows above it starts there, its notes going on.
TEST(EveryPageSheets, KeepAnAnnuitysBreakdownUnderItsHeadsInLargeFonts) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  static const std::regex tier_years(R"(^(20[0-9][0-9] to 20[0-9][0-9]|20[0-9][0-9] onward)$)");
  struct breakdown_case {
    const char *name, *file, *settings;
    int pages;  // of the option's taxation, turned
  };
  const breakdown_case cases[] = {
      {"QuarterlyBreakdownTurnedAtSixteenPointsLowered", "annuity_quarterly",
       "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=3", 4},
      {"TwoLivesBreakdownTurnedAtSixteenPointsLowered", "annuity_two_lives",
       "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=3", 4},
      {"QuarterlyBreakdownTurnedAtFourteenPointsLowest", "annuity_quarterly",
       "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5", 4},
  };
  for (const breakdown_case& b : cases) {
    int pages = 0, years = 0;
    for (const page& p : pages_of(boxed_case(b.name, b.file, b.settings, "Taxation of Gift Annuity Payments"))) {
      if (p.kind != 1 || p.orientation != 'l') continue;
      ++pages;
      bool heads = false;
      std::string last;
      for (const auto& [top, line] : text_lines(p)) {
        last = joined(line);
        if (last.find("Portion") != std::string::npos) heads = true;
        if (!std::regex_match(line.front()->text, tier_years)) continue;
        ++years;
        EXPECT_TRUE(heads) << b.name << " " << p.name() << " holds '" << last << "' under no heads";
      }
      EXPECT_EQ(last.rfind("BREAKDOWN OF ANNUITY", 0), std::string::npos) << b.name << " " << p.name();
      EXPECT_EQ(last.find("Portion"), std::string::npos) << b.name << " " << p.name() << " ends with the heads";
    }
    EXPECT_EQ(years, 4) << b.name;
    EXPECT_EQ(pages, b.pages) << b.name;
  }
}

// A pooled income fund's non-charitable interests turned at 20 points: its
// "CALCULATIONS:" asked a page for itself and all three values under it,
// which no page holds, and ended the page alone. The title stands with the
// remainder factor, and the remainder and the life interest, which add up
// to the gift, stand on one page.
TEST(EveryPageSheets, KeepAPooledFundsCalculationsWithTheirFirstStepAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  for (const auto& [name, settings] :
       {std::pair<std::string, const char*>{"PooledFundInterestsTurnedAtTwentyPoints", "VLM_PROBE_FONT_SIZE=200"},
        {"PooledFundInterestsTurnedAtTwentyPointsLowered", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2"}}) {
    const layout_case c = boxed_case(name, "sheet_pooled_fund", settings, "Non-Charitable Interest Actuarials");
    bool titled = false;
    for (const page& p : pages_of(c)) {
      if (p.kind != 1 || p.orientation != 'l') continue;
      const auto lines = text_lines(p);
      ASSERT_FALSE(lines.empty()) << p.name();
      const std::string last = joined(lines.rbegin()->second);
      EXPECT_NE(last, "CALCULATIONS:") << settings << " " << p.name() << " ends with the block title";
      const auto starts = [&](const char* label) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
          return l.second.size() >= 2 && l.second[1]->text.rfind(label, 0) == 0;
        });
      };
      titled = titled || last == "CALCULATIONS:" || std::any_of(lines.begin(), lines.end(), [](const auto& l) {
                 return joined(l.second) == "CALCULATIONS:";
               });
      EXPECT_EQ(starts("Value of Remainder Interest"), starts("Value of Life Interest"))
          << settings << " " << p.name() << " parts the remainder from the life interest";
    }
    EXPECT_TRUE(titled) << settings;
  }
}

// Each option's pages of a Summary of Benefits are counted as they are
// drawn: at 20 points, turned under a lowered top, a gift annuity's note in
// its smaller font left the next option's count in that font's lines, so
// its count planned fewer pages than its drawing took and the last lines of
// a unitrust's and a lead trust's sheets printed on no page.
TEST(EveryPageSheets, CountEachOptionsPagesAsTheyAreDrawnAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  expect_every_counted_page_drawn({.name = "ThreeOptionsSummaryTurnedAtTwentyPointsLowered",
                                   .file = "graph_two_lives_three_options",
                                   .diagrams = "box",
                                   .scheme = "Mono",
                                   .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2",
                                   .charts = "Summary of Benefits"});
}

// A Costs and Returns table's column heads (the options' names over their
// payout rates) are one block with the table's first rows: at 16 and 20
// points the names once ended a page whose foot had no room for the rest,
// "Payout Rate" opening the next page, or the whole heads ended it. No page
// ends with a line of the heads, and where the table starts they stand over
// its first row. (Turned at 16 points, upright at 20.)
TEST(EveryPageReturns, KeepTheirHeadsWithTheFirstRows) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct heads_case {
    const char* name;
    const char* file;
    const char* settings;
    char orientation;
  };
  const heads_case cases[] = {
      {"ReturnsHeadsTwoLives", "every_page_returns_two_lives", "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=4", 'l'},
      {"ReturnsHeadsSale", "returns_sale", "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=5", 'l'},
      {"ReturnsHeadsGains", "every_page_returns_gains", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4", 'p'}};
  // A line of the heads: two texts or more, all bold, no figure of a row.
  const auto heads_line = [](const std::vector<const drawn*>& line) {
    return line.size() >= 2 &&
           std::all_of(line.begin(), line.end(), [](const drawn* d) { return d->bold && !row_figure(*d); });
  };
  for (const heads_case& h : cases) {
    int tables = 0;
    bool table_started = false;
    for (const page& p : pages_of(return_charts_at(h.name, h.file, h.settings))) {
      if (p.kind != 1 || p.orientation != h.orientation) continue;
      const auto lines = text_lines(p);
      if (lines.empty()) continue;
      EXPECT_FALSE(heads_line(lines.rbegin()->second))
          << h.name << ": " << p.name() << " ends with '" << joined(lines.rbegin()->second) << "'";
      bool heads = false, row = false;
      for (const auto& [top, line] : lines) {
        // A group of options starts under its assumptions.
        if (joined(line) == "ASSUMPTIONS:") table_started = false;
        if (heads_line(line))
          heads = true;
        else if (heads)
          row = row || table_row(line);
      }
      // The page the table starts on: the assumptions' page, or the next
      // where that one holds them alone.
      if (!heads || table_started) continue;
      table_started = true;
      ++tables;
      EXPECT_TRUE(row) << h.name << ": " << p.name() << " starts its table with the heads and no row";
    }
    EXPECT_GT(tables, 0) << h.name;
  }
}

// Costs and Returns assumption lines at 20 points ("Donor's marginal income
// tax bracket is 40.8%, 37% for tax savings.", the gains tax if sold) once
// ran past the right margin, and upright off the paper: they go on in a
// further line, every word kept.
TEST(EveryPageReturns, WrapTheirAssumptionsInsideTheRightMargin) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  int wrapped = 0;
  for (const page& p : pages_of(return_charts_at("ReturnsHeadsGains", "every_page_returns_gains",
                                                 "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4"))) {
    if (p.kind != 1) continue;
    for (const std::string& past : texts_past_the_right_margin(p)) ADD_FAILURE() << p.name() << ": " << past;
    std::string words;
    int lines = 0;
    bool block = false;
    for (const auto& [top, line] : text_lines(p)) {
      const std::string text = joined(line);
      if (text == "ASSUMPTIONS:")
        block = true;
      else if (block && (line.front()->bold || holds_figure(line)))
        break;
      else if (block) {
        words += " " + text;
        ++lines;
      }
    }
    if (words.empty()) continue;
    EXPECT_NE(words.find("Donor's marginal income tax bracket is 40.8%, 37% for tax savings."), std::string::npos)
        << p.name() << ":" << words;
    wrapped += lines > 4 ? 1 : 0;
  }
  EXPECT_GT(wrapped, 0);
}

// Costs and Returns at 20 points, upright and turned: a row's tag and label
// stand in their columns' width however wide the font sets them.
// "Income Tax Savings" and "Gross Principal" once printed into their first
// figures and "(a)" ran into "Principal". They step down until a blank parts
// each from the next text of its row; the figures keep the row's font.
TEST(EveryPageReturns, KeepTheirLabelsClearOfTheFiguresInTheLargestFonts) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct rows_case {
    const char *name, *file, *settings;
  };
  const rows_case cases[] = {{"ReturnsLabelsEveryOption", "returns_every_option",
                              "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=1"},
                             {"ReturnsLabelsGiftAnnuities", "returns_gift_annuities", "VLM_PROBE_FONT_SIZE=200"}};
  const auto mark = [](const drawn* d) { return d->text.find_first_not_of("*#") == std::string::npos; };
  for (const rows_case& r : cases) {
    std::map<char, int> rows;  // by orientation
    for (const page& p : pages_of(return_charts_at(r.name, r.file, r.settings))) {
      if (p.kind != 1) continue;
      for (const auto& [top, line] : text_lines(p)) {
        if (!holds_figure(line)) continue;
        ++rows[p.orientation];
        // Each text of the row before its figures, and the next text.
        for (std::size_t i = 0; i + 1 < line.size() && !row_figure(*line[i]); ++i)
          if (!mark(line[i]) && (overprint(line[i]->at, line[i + 1]->at) || run_together(line[i]->at, line[i + 1]->at)))
            ADD_FAILURE() << r.name << ": " << p.name() << ": '" << line[i]->text << "' at " << line[i]->at.text()
                          << " runs into '" << line[i + 1]->text << "' at " << line[i + 1]->at.text();
      }
    }
    EXPECT_GT(rows['p'], 0) << r.name;
    EXPECT_GT(rows['l'], 0) << r.name;
  }
}

// A preparer's name puts the program's name on a line of its own over the
// footer's rate line: at 20 points that footer no longer fits its usual
// room and stands higher on paper. Costs and Returns rows printed over it
// upright, the page's last lines measured against the usual footer. Every
// line of the page ends above the footer's first line.
TEST(EveryPageReturns, KeepTheirRowsAboveAFooterMadeTallerByAPreparersName) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const layout_case c = return_charts_at("ReturnsPreparerNamedAtTwentyPoints", "every_page_returns_preparer_named",
                                         "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Costs and Returns'");
  int named = 0;
  for (const page& p : pages_of(c)) {
    box footer;
    if (p.kind != 1 || !footer_block(p, footer)) continue;
    const bool taller = std::any_of(p.items.begin(), p.items.end(), [](const drawn& d) {
      return d.footer && d.text.rfind("Prepared by: Margaret", 0) == 0;
    });
    named += taller ? 1 : 0;
    for (const drawn& d : p.items)
      if (!d.footer && (d.kind == 'T' || d.kind == 'B') && d.at.overlaps(footer, 0))
        ADD_FAILURE() << p.name() << ": '" << d.text << "' at " << d.at.text() << " lies over the footer block "
                      << footer.text();
  }
  EXPECT_GT(named, 4);
}

// The estate chart of a case prepared by a person of a long name, at 20
// points: the footer, a line taller, stands higher on paper, and the
// chart's row planner measured its pages' rooms against the usual footer
// (the footer was not yet remembered while the pages were counted): the
// last rows and assumption lines of an upright page printed over it. No
// line of the chart's pages lies over its footer, turned or upright, and
// upright under a lowered top.
TEST(EveryPageEstatePlan, KeepsItsLinesAboveAFooterMadeTallerByAPreparersName) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct named_case {
    const char *name, *settings, *orientations;
  };
  const named_case cases[] = {
      {"EstatePreparerNamedAtTwentyPoints", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='Life Income Projections'",
       "pl"},
      {"EstatePreparerNamedAtTwentyPointsLoweredTop",
       "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2 VLM_PROBE_PROGRAM_NAME='Life Income Projections'", "p"},
  };
  for (const named_case& t : cases) {
    int named = 0;
    for (const page& p : pages_of(boxed_case(t.name, "estate_single_preparer_named", t.settings, "Estate with"))) {
      box footer;
      if (p.kind != 1 || std::strchr(t.orientations, p.orientation) == nullptr || !footer_block(p, footer)) continue;
      named += std::any_of(p.items.begin(), p.items.end(),
                           [](const drawn& d) { return d.footer && d.text.rfind("Prepared by: Margaret", 0) == 0; });
      for (const drawn& d : p.items)
        if (!d.footer && (d.kind == 'T' || d.kind == 'B') && d.at.overlaps(footer, 0))
          ADD_FAILURE() << t.name << ": " << p.name() << ": '" << d.text << "' at " << d.at.text()
                        << " lies over the footer block " << footer.text();
    }
    EXPECT_GT(named, 4) << t.name;
  }
}

// The estate charts upright at 20 points: "Surviving Spouse's Total
// Assets", "Exclusion with Portability Election" and "Deceased Spouse's
// Estate" printed into their first figures, and three plans' figures into
// each other ("$27,138,461$27,092,152"). A label steps down until a blank
// parts it from the figure, and a row's figures until each fits its
// column; they stay whole and right-aligned under those above them.
TEST(EveryPageEstatePlan, KeepsItsLabelsClearOfTheFiguresAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  for (const char* file : {"estate_married", "every_page_estate_couple"}) {
    const std::string name = std::string("EstateLabelsAtTwentyPoints_") + file;
    int rows = 0;
    for (const page& p : pages_of(boxed_case(name, file, "VLM_PROBE_FONT_SIZE=200", "Estate with"))) {
      if (p.kind != 1 || p.orientation != 'p') continue;
      for (const auto& [top, line] : text_lines(p)) {
        if (!holds_figure(line)) continue;
        ++rows;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
          if (overprint(line[i]->at, line[i + 1]->at) || run_together(line[i]->at, line[i + 1]->at))
            ADD_FAILURE() << name << ": " << p.name() << ": '" << line[i]->text << "' at " << line[i]->at.text()
                          << " runs into '" << line[i + 1]->text << "' at " << line[i + 1]->at.text();
        // The figures of a row end at their columns' right edges.
        for (const drawn* d : line)
          if (row_figure(*d)) EXPECT_LE(d->at.right, p.area.right) << name << ": " << p.name() << ": " << d->text;
      }
    }
    EXPECT_GT(rows, 20) << name;
  }
}

// A turned chart at 20 points sets its heads and rows in the 12-point font
// and line: each page of the estate with the plan and of a lead trust's
// benefits and taxes holds three rows at least under its heads (it held one,
// or the heads alone, or a note), or a row or two after a page of three
// rows at most, ends with no block title and keeps its lines above the
// footer. A page of assumptions alone holds no row.
TEST(EveryPageTurnedCharts, HoldSeveralRowsUnderTheirHeadsAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct chart {
    const char *file, *program, *title;
  };
  for (const chart& t : {chart{"estate_bequest_gst", "Life Income Projections", "Estate with Charitable Plan"},
                         chart{"diagram_lead_0", "Lead Trust Projections", "Benefits and Tax Consequences"}}) {
    const std::string name = std::string("TurnedChartAtTwentyPoints_") + t.file;
    const std::string settings = std::string("VLM_PROBE_FONT_SIZE=200 VLM_PROBE_PROGRAM_NAME='") + t.program + "'";
    const layout_case c = boxed_case(name, t.file, settings.c_str(), t.title);
    int pages = 0, rows_before = 0;
    for (const page& p : pages_of(c)) {
      if (p.kind != 1 || p.orientation != 'l' || p.title != t.title) continue;
      ++pages;
      const int page_line = page_number_line(p);
      int rows = 0;
      bool assumptions = false;
      std::string last;
      for (const auto& [top, line] : text_lines(p)) {
        if (top <= page_line) continue;
        rows += line.size() >= 2 && holds_figure(line) ? 1 : 0;
        assumptions = assumptions || joined(line).find("ASSUMPTIONS") != std::string::npos;
        last = joined(line);
      }
      if (!assumptions)
        EXPECT_TRUE(rows >= 3 || (rows > 0 && rows_before <= 3))
            << t.file << ": " << p.name() << " holds " << rows << " row(s) after a page of " << rows_before;
      rows_before = rows;
      EXPECT_FALSE(!last.empty() && last.back() == ':') << t.file << ": " << p.name() << " ends with '" << last << "'";
      box block;
      if (!footer_block(p, block)) continue;
      for (const drawn& d : p.items)
        EXPECT_TRUE(d.footer || d.kind != 'T' || d.at.bottom <= block.top)
            << t.file << ": " << p.name() << ": '" << d.text << "' runs into the footer";
    }
    EXPECT_GT(pages, 1) << t.file;
  }
}

// Three lines lower at 20 points, a turned page holds the estate chart's
// heads with no room left for its rows: its pages went on with the heads
// over a block's title, or over nothing, and the chart took more pages
// than it has rows. Every page from the first row on holds a row at least
// under its heads, and none ends with a block's title. (The options' notes
// close the chart on a page of their own, without heads, where a page has
// no room for them under a row: not over the footer.)
TEST(EveryPageTurnedCharts, HoldARowUnderTheirHeadsWhereThePageHasNoRoomForRows) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const layout_case c{.name = "EstateMarriedChartAtTwentyPointsLowerTop",
                      .file = "estate_married",
                      .diagrams = "box",
                      .scheme = "Mono",
                      .settings = "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3",
                      .charts = "Estate with Charitable Plan"};
  int pages = 0, all_rows = 0;
  for (const page& p : pages_of(c)) {
    if (p.kind != 1 || p.orientation != 'l' || p.title != "Estate with Charitable Plan") continue;
    int rows = 0;
    bool notes_only = true;
    std::string last;
    for (const auto& [top, line] : text_lines(p)) {
      rows += line.size() >= 2 && holds_figure(line) ? 1 : 0;
      last = joined(line);
      if (top > page_number_line(p)) notes_only = notes_only && last.rfind("Column ", 0) == 0;
    }
    if (rows == 0 && (all_rows == 0 || notes_only)) continue;
    ++pages;
    all_rows += rows;
    EXPECT_GT(rows, 0) << p.name() << " holds no row under its heads";
    EXPECT_FALSE(!last.empty() && last.back() == ':') << p.name() << " ends with '" << last << "'";
  }
  EXPECT_GT(all_rows, 0);
  EXPECT_LE(pages, all_rows) << "more pages than rows";
}

// A chart's further page goes on with its assumptions only where every page
// before it, from the first, held no row either; a page of notes after
// rows is no such page.
TEST(EveryPageEstatePlan, TakesFurtherPagesOfAssumptionsOnlyAfterPagesWithoutRows) {
  const auto pages_with = [](const std::vector<std::string>& bodies) {
    std::string layout;
    for (std::size_t at = 0; at < bodies.size(); ++at) {
      const std::string number = std::to_string(at + 1);
      layout += "page l " + number + " 20 " + std::to_string(at) +
                " 1 drawn Estate\narea 24 24 1032 792\nline 22.31\n" +
                (at > 0 ? "T -- 49 362 108 383 Page " + number + "\n" : "") + bodies[at] +
                "T f- 49 706 964 723 Footer\nend\n";
    }
    return read_layout(layout);
  };
  const std::string assumptions = "T -- 49 540 732 561 Projection begins in 2026.\n";
  const std::string rest = "T -- 49 451 576 472 Column 1: income is 4%.\n";
  const std::string row = "T -- 49 585 225 606 Charitable Deduction\nT -- 467 585 545 606 $356,880\n";
  std::vector<page> pages = pages_with({assumptions, rest});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(goes_on_with_assumptions(pages[0], pages[1]));
  EXPECT_TRUE(goes_on_with_assumptions(pages, 1));
  pages = pages_with({assumptions + row, rest});
  EXPECT_FALSE(goes_on_with_assumptions(pages[0], pages[1]));
  pages = pages_with({assumptions, rest + row});
  EXPECT_FALSE(goes_on_with_assumptions(pages[0], pages[1]));
  // A third page of them, and a page of notes after a page of rows.
  pages = pages_with({assumptions, rest, rest});
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(goes_on_with_assumptions(pages, 2));
  pages = pages_with({assumptions + row, rest, rest});
  EXPECT_FALSE(goes_on_with_assumptions(pages, 2));
  pages = pages_with({assumptions, rest + row, rest});
  EXPECT_FALSE(goes_on_with_assumptions(pages, 2));
}

// The room check on two pages of one chart: the page before ends with its
// pen at `pen` (under a blank line and a rule after its last row, which ends
// at 508) and lets lines reach `limit`; the continued page repeats the
// table's heads and goes on with a plan's caption and `rows` rows, 18.7 px
// apart. A break is early only when those lines would have stood in that
// room, counted from the pen, not from the last text.
TEST(EveryPageRoom, CallsABreakEarlyOnlyWhenTheLinesWouldHaveFitted) {
  struct room_case {
    int pen, limit, rows;
    bool early;
    bool heads_before = true;  // the page before shows the heads
  };
  // clang-format off
  const room_case cases[] = {
      // The large-font payout survey: a caption and six rows (148 px) after
      // a blank line and a rule, 97 px left. The footer's top stood 173 px
      // under the last row: room overstated would call this early.
      {539, 636, 6, false},
      // The caption and two rows (73 px) would have stood there.
      {539, 636, 2, true},
      // Exactly as much room as the lines take, and a pixel short of it.
      {539, 613, 2, true},
      {539, 612, 2, false},
      // A pen past the limit (the line that found the page full moved it).
      {650, 636, 1, false},
      // The heads open the page, the caption right under them (168 px to
      // the last row): on the page before a line with a rule would have
      // parted them, 19 px more.
      {441, 628, 6, true, false},
      {441, 627, 6, false, false},
  };
  // clang-format on
  for (const room_case& c : cases) {
    std::string layout = "page l 1 38 0 1 drawn Survey\narea 24 24 1032 792\nbody " + std::to_string(c.pen) + " " +
                         std::to_string(c.limit) + "\n" +
                         (c.heads_before ? "T -- 98 404 148 421 Payout Deduction\n" : "") +
                         "T -- 900 390 980 408 $1,533,464\nL -- 49 435 980 435\nend\n" +
                         "page l 2 38 1 1 drawn Survey\narea 24 24 1032 792\nbody 497 636\nline 18.72\n" +
                         "T -- 49 235 99 253 Page 2\nT -- 98 329 148 347 Payout\nT -- 229 329 301 347 Deduction\n" +
                         "T -b 49 348 257 366 Grantor Lead Annuity Trust\n";
    for (int r = 0; r < c.rows; ++r) {
      const int top = 385 + static_cast<int>(r * 18.7);
      layout += "T -- 900 " + std::to_string(top) + " 980 " + std::to_string(top + 18) + " $1,575,737\n";
    }
    layout += "end\n";
    const std::vector<page> pages = read_layout(layout);
    ASSERT_EQ(pages.size(), 2u);
    const std::string said = lines_that_fitted_before(pages[0], pages[1]);
    EXPECT_EQ(!said.empty(), c.early) << "pen " << c.pen << ", limit " << c.limit << ", " << c.rows
                                      << " row(s): " << said;
  }
}

// A turned Comparison of Benefits at 14.3 points whose table opens the
// continued page: its double rule (15 px of the line after "Page 2") goes
// on with the title, heads and first row (110 px). The page before, ending
// with its assumptions, left 121 px: too little for both. Where the page
// before had set its own rule down, the lines alone would have fitted.
TEST(EveryPageRoom, CountsTheRuleATableOpensWithAmongItsLines) {
  struct rule_case {
    int limit;
    bool rule_before;  // the page before ends with a rule under its last line
    bool early;
  };
  const rule_case cases[] = {{639, false, false}, {644, false, true}, {639, true, true}};
  for (const rule_case& c : cases) {
    const std::string layout =
        "page l 1 52 0 1 drawn Comparison\narea 24 24 1032 792\nbody 518 " + std::to_string(c.limit) +
        "\nT -- 49 473 169 494 Cash Donated\nT -- 875 473 980 494 $250,000.00\n" +
        (c.rule_before ? "L -- 49 505 980 505\n" : "") +
        "end\npage l 2 52 1 1 drawn Comparison\narea 24 24 1032 792\nbody 511 639\nline 22.31\n"
        "T -- 49 317 108 338 Page 2\nL -- 49 368 980 368\nL -- 49 372 980 372\nT -b 49 377 148 398 BENEFITS:\n"
        "T -b 406 399 499 420 Charitable\nT -b 416 421 489 443 Unitrust\nT -b 438 444 466 465 5%\n"
        "T -b 49 466 238 487 Charitable Deduction\nT -b 427 466 495 487 $98,923\nend\n";
    const std::vector<page> pages = read_layout(layout);
    ASSERT_EQ(pages.size(), 2u);
    const std::string said = lines_that_fitted_before(pages[0], pages[1]);
    EXPECT_EQ(!said.empty(), c.early) << "limit " << c.limit << (c.rule_before ? ", ruled before: " : ": ") << said;
  }
}

// A table whose notes go on alone under "Page n": the page before was full
// when its first note going on, a mark's line and the lines under it, would
// not have stood in the room it left. A note is not parted.
TEST(EveryPageRoom, TakesNotesOnAloneOnlyWhenTheFirstWouldNotHaveFitted) {
  struct notes_case {
    int limit;
    bool several_lines;  // the first note going on takes three lines (57 px)
    bool goes_on;
  };
  const notes_case cases[] = {{641, true, true}, {660, true, false}, {641, false, false}};
  for (const notes_case& c : cases) {
    std::string layout = "page l 1 12 0 1 drawn Returns\narea 24 24 1032 792\nbody 602 " + std::to_string(c.limit) +
                         "\nT -- 111 449 200 467 Rate of Return\nT -- 441 449 480 467 5.3%\n" +
                         "T -- 111 580 500 598 for a beneficiary in the 40.8% income tax bracket.\nend\n" +
                         "page l 2 12 1 1 drawn Returns\narea 24 24 1032 792\nbody 418 641\n" +
                         "T -- 61 224 120 245 Page 2\n";
    if (c.several_lines)
      layout += "T -- 61 278 80 296 **\nT -- 111 278 900 296 Adjusted upward because tax-free portion of $1,533\n"
                "T -- 111 298 900 316 expectancy) makes the $21,000 annuity equivalent\n"
                "T -- 111 317 500 335 tax bracket and the 23.8% capital gains bracket.\n";
    layout += "T -- 61 358 500 376 Column 1: payment schedule is annual at end.\nend\n";
    const std::vector<page> pages = read_layout(layout);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(goes_on_with_notes(pages[0], pages[1]), c.goes_on)
        << "limit " << c.limit << (c.several_lines ? ", a note of three lines first" : ", a line's note first");
  }
}

// ---- the narratives printed and saved

// The Narratives pages of a presentation printed and saved as documents break
// at the same places: the RTF, Word and WordPerfect writers give the
// narratives as many pages as the printer (a nine-option presentation once
// printed a page more than its documents held: a narrative's last paragraph
// went alone onto a printed page while the documents' pages took more lines
// than the printed page holds), and, read by LibreOffice, each document page
// starts with the line its printed page starts with.
TEST(NarrativePages, PrintAndDocumentsBreakAtTheSamePlaces) {
  const layout_case& nine = layout_cases[0];
  ASSERT_STREQ(nine.name, "NineOptions");
  const std::vector<page>& pages = pages_of(nine);
  // The printed narrative pages (upright, as the documents are written), each
  // its first line.
  std::vector<std::string> printed;
  for (const page& p : pages) {
    if (p.orientation != 'p' || p.kind != 2) continue;
    const auto lines = text_lines(p);
    printed.push_back(lines.empty() ? "" : joined(lines.begin()->second));
  }
  ASSERT_GE(printed.size(), 9u);
  // The same case with the Narratives alone selected, every narrative of the
  // list in its order, as the every-page probe selects them.
  const std::string dir = ::testing::TempDir() + "narrative_documents_" + std::to_string(::getpid()) + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream c(dir + "case.txt");
    c << read_text(std::string(VLM_PAGE_CASES) + "/every_page_nine_options.txt")
      << "totlist.num_charts[0]=1\ntotlist.chart_format[0]=11\ntotlist.num_text=10\n";
    for (int i = 0; i < 10; ++i) c << "totlist.text_format[" << i << "]=" << i << "\n";
  }
  const std::vector<std::string> names = {"narratives_rtf.rtf", "narratives_doc.doc", "narratives_wpd.wpd"};
  for (const std::string& name : names) {
    const std::string log = dir + name + ".log";
    EXPECT_EQ(std::system(
                  (std::string(VLM_PAGES_PROBE) + " --chart " + dir + name + " " + dir + "case.txt > " + log + " 2>&1")
                      .c_str()),
              0)
        << read_text(log);
    std::smatch m;
    const std::string text = read_text(log);
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(chart_pages=(\d+))"))) << text;
    EXPECT_EQ(std::stoul(m[1]), printed.size())
        << name << ": the document's narrative pages, printed " << printed.size();
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  if (!test_support::have("soffice") || !test_support::have("pdftotext")) {
    if (std::getenv("CI") != nullptr) FAIL() << "LibreOffice and poppler are needed (scripts/install-deps.sh)";
    GTEST_SKIP() << "LibreOffice or poppler is not installed";
  }
  ASSERT_EQ(std::system(("cd '" + dir + "' && " + test_support::soffice() +
                         " --headless --convert-to pdf narratives_rtf.rtf narratives_doc.doc > convert.log 2>&1")
                            .c_str()),
            0)
      << read_text(dir + "convert.log");
  // A line's first words, blanks run together (the word processor wraps a
  // line at its own place).
  const auto opening = [](const std::string& line) {
    std::istringstream in(line);
    std::string words, word;
    for (int n = 0; n < 4 && in >> word; ++n) words += (n == 0 ? "" : " ") + word;
    return words;
  };
  for (const std::string base : {"narratives_rtf", "narratives_doc"}) {
    const std::string pdf = dir + base + ".pdf";
    std::smatch m;
    const std::string info = test_support::run("pdfinfo '" + pdf + "' 2>/dev/null");
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) << pdf;
    EXPECT_EQ(std::stoul(m[1]), printed.size()) << pdf;
    for (std::size_t k = 0; k < printed.size(); ++k) {
      std::istringstream text(test_support::run("pdftotext -layout -f " + std::to_string(k + 1) + " -l " +
                                                std::to_string(k + 1) + " '" + pdf + "' - 2>/dev/null"));
      std::string first;
      for (std::string line; first.empty() && std::getline(text, line);) first = opening(line);
      EXPECT_EQ(first, opening(printed[k])) << pdf << " page " << k + 1;
    }
  }
}

// The narratives' word rules (narrative_word_rules.h) over the cases above
// and one whose trusts fail the qualification tests.
class NarrativeWords : public ::testing::TestWithParam<layout_case> {};
std::vector<layout_case> word_rule_cases() {
  std::vector<layout_case> cases(std::begin(layout_cases), std::end(layout_cases));
  cases.push_back({"FailingOptions", "every_page_failing_options", "box", "Mono"});
  return cases;
}

TEST_P(NarrativeWords, FollowTheWordRulesOfWhatADonorSigns) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  bool figures_fail = false;
  std::string narratives;
  for (const page& p : pages) {
    if (!is_narrative_page(p)) {
      std::string text;
      for (const drawn& d : p.items)
        if (d.kind == 'T') text += d.text + " ";
      figures_fail = figures_fail || figures_say_an_option_fails(text);
      continue;
    }
    for (const std::string& paragraph : narrative_paragraphs(p)) {
      narratives += paragraph + " ";
      for (const std::string& fault : narrative_paragraph_faults(paragraph))
        ADD_FAILURE() << p.name() << ": " << fault << " in '" << paragraph << "'";
    }
  }
  if (figures_fail && !narratives.empty())
    EXPECT_TRUE(narratives_say_an_option_fails(narratives))
        << "the figures pages say an option fails; the narratives do not";
}

// The plain-text chart file (Save Chart File) of a page case with every table
// of its program selected, and the pages every program shares; `extra` case
// lines go last.
std::string chart_file_of_tables(const std::string& file, const std::string& extra = "") {
  // The tables of each program (the graphs and diagrams are pictures in the
  // chart file), with the pages every program shares.
  static const std::map<int, std::vector<int>> tables = {{0, {0, 1, 2, 3, 4, 5, 6, 52, 7, 10}},
                                                         {1, {12, 13, 14, 7, 10}},
                                                         {2, {18, 19, 20, 21, 22, 23, 24, 25, 26, 54, 7, 10}},
                                                         {3, {34, 35, 36, 37, 38, 55, 56, 7, 10}}};
  std::string text = read_text(std::string(VLM_PAGE_CASES) + "/" + file + ".txt");
  text = std::regex_replace(text, std::regex(R"(totlist\.(num_charts|chart_format)(\[\d+\])?=.*\n)"), "");
  std::smatch m;
  const int program = std::regex_search(text, m, std::regex(R"(totlist\.prog_num=(\d))")) ? std::stoi(m[1]) : 0;
  const std::vector<int>& rows = tables.at(program);
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += "totlist.chart_format[" + std::to_string(program * 20 + static_cast<int>(i)) +
            "]=" + std::to_string(rows[i]) + "\n";
  text += "totlist.num_charts[" + std::to_string(program) + "]=" + std::to_string(rows.size()) + "\n" + extra;
  const std::string out = ::testing::TempDir() + "chart_tables_" + file + "_" + std::to_string(::getpid());
  std::ofstream(out + ".case") << text;
  const char* probe = program == 3 ? VLM_LEAD_PROBE : VLM_PAGES_PROBE;
  const std::string command = std::string(probe) + " --chart " + out + ".txt " + out + ".case > " + out + ".log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(out + ".log");
  EXPECT_NE(read_text(out + ".log").find("chart_written=1"), std::string::npos) << read_text(out + ".log");
  return read_text(out + ".txt");
}

// Every line of the plain-text chart file of each case keeps a blank between
// two figures, whatever the width of their columns: a figure as wide as its
// column once ran into the one before it (the makeup unitrust's Taxation
// Schedule total row "TOT $230,105$230,105 ... $0$136,222").
TEST(EveryPageChartFile, KeepsABlankBetweenTwoFigures) {
  std::vector<std::string> files;
  for (const layout_case& c : layout_cases)
    if (c.calculator == nullptr && std::find(files.begin(), files.end(), c.file) == files.end())
      files.push_back(c.file);
  files.push_back("makeup_rate_changes");
  // A figure's last digit or percent sign against the next one's dollar
  // sign or first digit, a minus sign between them or not. Scanned by hand:
  // a regular expression over every line was slow in an unoptimised test.
  const auto joined = [](const std::string& line) {
    const auto digit = [&line](std::size_t i) {
      return i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (!digit(i) && line[i] != '%') continue;
      const std::size_t next = i + 1 < line.size() && line[i + 1] == '-' ? i + 2 : i + 1;
      if (next < line.size() && line[next] == '$' && digit(next + 1)) return true;
      if (line[i] == '%' && digit(next)) return true;
    }
    return false;
  };
  int lines = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::istringstream chart(chart_file_of_tables(file));
    for (std::string line; std::getline(chart, line);) {
      ++lines;
      if (joined(line)) ADD_FAILURE() << "figures run together: " << line;
    }
  }
  EXPECT_GT(lines, 2000);
}

// The chart file's year tables break as the printed pages do: each page of a
// table holds a fair share of its years, the total with the last of them. A
// 25-year projection's chart file once put 24 years on page 1 and one year
// and the total alone on page 2 of the Cash Flow Comparison, the Detailed
// Cash Flow Analysis and the Taxation Schedule, while print shared them out
// 13 and 12.
TEST(EveryPageChartFile, SharesAYearTablesRowsOutAmongItsPages) {
  struct chart_case {
    const char* file;
    const char* extra;
  };
  const chart_case cases[] = {
      {"every_page_25_years", ""},
      {"every_page_25_years", "agelist.num_lives=1\nbldlist.endyr=2075\n"},
      {"diagram_lead_0", "leadin.years=25\n"},
      {"diagram_lead_0", "leadin.years=49\nagelist.num_lives=2\n"},
  };
  static const std::regex year(R"(^\s*(19|20)[0-9][0-9]\s\s)");
  static const std::regex title(R"(^\s+([A-Z][A-Za-z ]+[a-z])\s*$)");
  static const std::regex page_line(R"(^\s+Page [0-9]+\s*$)");
  for (const chart_case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.extra);
    const std::string text = chart_file_of_tables(c.file, c.extra);
    // Each page's title (its first line of words alone) and year rows.
    struct chart_page {
      std::string title;
      int years = 0;
      bool continued = false;
    };
    std::vector<chart_page> pages(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.front() == '\f') {
        pages.emplace_back();
        continue;
      }
      std::smatch m;
      chart_page& p = pages.back();
      if (p.title.empty() && std::regex_match(line, m, title) && m[1] != "Present Value") p.title = m[1];
      p.continued = p.continued || std::regex_match(line, page_line);
      p.years += std::regex_search(line, year) ? 1 : 0;
    }
    int tables = 0;
    for (std::size_t k = 1; k < pages.size(); ++k) {
      const chart_page &before = pages[k - 1], &p = pages[k];
      if (!p.continued || p.title != before.title || p.years == 0) continue;
      ++tables;
      EXPECT_GE(p.years * 3, before.years)
          << p.title << " goes on with " << p.years << " year row(s) after " << before.years;
    }
    EXPECT_GT(tables, 0) << "year tables continued";
  }
}

// ---- Deductions and Benefits in large fonts

// The presentation font at 12 and 14 points: the Deductions and Benefits
// pages of nine options (a bar graph's totals under its list of bar names, a
// Comparison of Benefits continued on a further page), and the long notes
// under the tables of a flexible and a commuted payment gift annuity and of
// an installment bargain sale. (Their other pages' breaks are not checked
// here.)
const layout_case large_font_cases[] = {
    {"NineOptionsLargeFont", "every_page_nine_options", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=120"},
    nine_options_largest_font,
    {"FlexibleAnnuityLargeFont", "annuity_flexible", "picture", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=120"},
    commuted_annuity_largest_font,
    installment_sale_largest_font,
    // A married couple's estate: its Comparison of Benefits, three plans'
    // boxes and arrows side by side under the assumptions.
    estate_couple_large_font,
    estate_couple_largest_font,
    // Six options failing their tests, for two lives, at 14 points: the
    // upright bar graphs, whose caption pushes the plot down onto the list
    // of bar names, and the turned Comparison of Benefits of six rows.
    {.name = "SixFailingOptionsLargestFont",
     .file = "every_page_failing_six",
     .diagrams = "picture",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=140",
     .charts = "Comparison of Benefits|Dollar Deductions Bar Graph|Percentage Deductions Bar Graph"},
    // Bar graphs at 20 points: the plot was a sliver under the caption and
    // the labels, the bars and their totals under the list of bar names,
    // which a grid line ran through, and the totals under the bars'
    // numbers; the chart's words step down until the plot and its lists
    // have room, and side by side the totals keep apart.
    {.name = "NineOptionsGraphsAtTwentyPoints",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Dollar Deductions Bar Graph|Percentage Deductions Bar Graph"},
    {.name = "TwoLivesGraphsAtTwentyPoints",
     .file = "graph_two_lives_three_options",
     .diagrams = "box",
     .scheme = "ClrLight",
     .settings = at_twenty_points,
     .charts = "Dollar Deductions Bar Graph|Percentage Deductions Bar Graph"},
    // Nine options' Summary of Benefits at 20 points: a bequest's line on
    // keeping access to the gift ran past the paper's edge.
    {.name = "NineOptionsSummaryAtTwentyPoints",
     .file = "every_page_nine_options",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = at_twenty_points,
     .charts = "Summary of Benefits"},
    // The projection programs' assumptions at 20 points, over their tables
    // and graphs and over the box-and-arrow benefits: a tax bracket line,
    // an option's income and appreciation, ran past the right margin and off
    // the upright paper.
    {.name = "LifeIncomeAssumptionsAtTwentyPoints",
     .file = "every_page_25_years",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200",
     .charts = "Investment Assumptions|Taxation Schedule|Cash Flow Comparison"},
    {.name = "LeadTrustAssumptionsAtTwentyPoints",
     .file = "diagram_lead_0",
     .diagrams = "box",
     .scheme = "Mono",
     .settings = "VLM_PROBE_FONT_SIZE=200",
     .charts = "Investment Assumptions|Detailed Cash Flow Analysis|Taxation Schedule|Payout Comparison Survey|"
               "Principal Projection|Charitable Payout Projection"},
};

class DeductionsInLargeFonts : public ::testing::TestWithParam<layout_case> {};

TEST_P(DeductionsInLargeFonts, KeepTheirTextsInsideTheRightMargin) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  for (const page& p : pages)
    for (const std::string& past : texts_past_the_right_margin(p)) ADD_FAILURE() << p.name() << ": " << past;
}

// Fails for each two texts of a graph page that overprint, and for a rule
// through a text.
void expect_graph_texts_apart(const page& p) {
  for (const std::string& through : rules_through_texts(p)) ADD_FAILURE() << p.name() << ": " << through;
  for (std::size_t i = 0; i < p.items.size(); ++i)
    for (std::size_t j = i + 1; j < p.items.size(); ++j) {
      const drawn& a = p.items[i];
      const drawn& b = p.items[j];
      if (a.kind == 'T' && b.kind == 'T' && a.at.overlaps(b.at, 1))
        ADD_FAILURE() << p.name() << ": '" << a.text << "' at " << a.at.text() << " and '" << b.text << "' at "
                      << b.at.text() << " overprint";
    }
}

// A bar's total stands clear of the list of bar names and of the legend
// drawn over the top of the plot, and no rule runs through them: they grow
// with the font.
TEST_P(DeductionsInLargeFonts, ShowEveryBarsTotalClearOfTheLists) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  for (const page& p : pages)
    if (p.kind == 3) expect_graph_texts_apart(p);
}

// A married couple's estate at 14 points: the upright Summary of Benefits
// Bar Graph, under eight lines of assumptions, once raised its axis until
// its labels ran into each other and the totals still stood under the
// lists; its axis rises no further than its labels allow, and the totals
// then stand under the bars' numbers.
TEST(ProjectionBarGraphsInLargeFonts, KeepAxisLabelsAndTotalsApart) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  bool seen = false;
  for (const page& p : pages_of(estate_couple_largest_font))
    if (p.kind == 3 && p.title.find("Bar Graph") != std::string::npos) {
      seen = true;
      expect_graph_texts_apart(p);
    }
  EXPECT_TRUE(seen);
}

// A Comparison of Benefits that runs onto a further page goes on under its
// column heads, and no page of it ends with them; a page of it between two
// others holds three rows at least (six rows once went on one to a page
// between two and three). (An estate's Comparison of Benefits is a
// box-and-arrow diagram of one page, ending on its legend.)
TEST_P(DeductionsInLargeFonts, ContinueAComparisonUnderItsHeads) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  for (std::size_t at = 0; at < pages.size(); ++at) {
    const page& p = pages[at];
    if (p.title != "Comparison of Benefits" || p.kind == 4) continue;
    const std::map<int, std::vector<const drawn*>> lines = text_lines(p);
    // The heads are in bold; a row's texts in brackets under its figures,
    // "(variable)" or "(fixed)", are not.
    const auto heads = [](const std::vector<const drawn*>& line) {
      return line.size() >= 2 && std::all_of(line.begin(), line.end(), [](const drawn* d) { return d->bold; }) &&
             std::none_of(line.begin(), line.end(), [](const drawn* d) { return row_figure(*d); });
    };
    const auto rows_of = [](const page& q) {
      int rows = 0;
      for (const auto& [top, line] : text_lines(q))
        rows += std::any_of(line.begin(), line.end(), [](const drawn* d) { return row_figure(*d); }) ? 1 : 0;
      return rows;
    };
    // Page k's table goes on to the next page, under its "Page n".
    const auto goes_on_to = [&](std::size_t k) {
      return k + 1 < pages.size() && pages[k + 1].title == pages[k].title && pages[k + 1].row == pages[k].row &&
             pages[k + 1].index == pages[k].index + 1 && pages[k + 1].orientation == pages[k].orientation &&
             page_number_line(pages[k + 1]) >= 0;
    };
    if (at > 0 && goes_on_to(at - 1) && goes_on_to(at) && rows_of(pages[at + 1]) > 0 && rows_of(p) < 3)
      report_layout_fault(p, "few rows",
                          "holds " + std::to_string(rows_of(p)) + " row(s) between two pages of its table", skipped);
    const auto figures = [](const std::vector<const drawn*>& line) {
      return std::count_if(line.begin(), line.end(), [](const drawn* d) { return row_figure(*d); }) >= 2;
    };
    bool under_page_line = false, headed = false;
    for (const auto& [top, line] : lines) {
      if (line.front()->text.rfind("Page ", 0) == 0) {
        under_page_line = true;
        continue;
      }
      if (!under_page_line) continue;
      if (heads(line)) headed = true;
      if (figures(line)) {
        EXPECT_TRUE(headed) << p.name() << " goes on with '" << joined(line) << "' under no heads";
        break;
      }
    }
    if (!lines.empty()) {
      const std::vector<const drawn*>& last = lines.rbegin()->second;
      const bool note = last.front()->text.find_first_not_of("*#+") == std::string::npos;
      EXPECT_FALSE(heads(last) && !note) << p.name() << " ends with its heads: " << joined(last);
    }
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeductionsInLargeFonts, ::testing::ValuesIn(large_font_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- diagrams in the largest font

// The presentation font at its largest, 14 points: the picture diagrams of
// the life income, estate and lead trust programs, upright and turned; and
// the box-and-arrow diagrams at 12 and 14 points, whose lists of benefits
// and estate panels once ran over the footer, a donor's name in the
// letterhead pushing them lower. (The other pages of these cases are not
// checked here.)
const layout_case largest_font_cases[] = {
    nine_options_largest_font,
    {"EstateCouplePicturesLargestFont", "every_page_estate_couple", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=140"},
    // (Named apart from the light lead trust pictures at 14 points, whose
    // layout a run would otherwise check in its place.)
    {"LeadTrustsPicturesDarkLargestFont", "diagram_lead_0", "picture", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=140"},
    // The deduction program's pictures printed in the dark scheme at 14
    // points: the last step of "How it works" stood on the panel's foot.
    {"DeductionsPicturesDarkLargestFont", "graph_two_lives_three_options", "picture", "ClrDark", nullptr, nullptr,
     nullptr, nullptr, nullptr, "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_PROGRAM_NAME='Deductions and Benefits'"},
    {"InsuredBoxesLargestFont", "diagram_insured", "box", "ClrDark", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
    {"EstateCoupleBoxesLargestFont", "every_page_estate_couple", "box", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=140"},
    {"EstateSingleBoxesLargeFont", "estate_single", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=120"},
    donor_named_boxes_large_font,
    donor_named_boxes_largest_font,
    lead_trusts_boxes_largest_font,
    {"LeadTrustZeroedOutBoxesLargeFont", "every_page_lead_zeroed_out", "box", "ClrDark", nullptr, nullptr, nullptr,
     nullptr, long_org_name, "VLM_PROBE_FONT_SIZE=120"},
    // A couple who gave their names for the estate pictures, whose two
    // first pictures stand side by side, at 12 points.
    {"EstateCoupleNamedPicturesLargeFont", "estate_couple_named", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=120"},
    // Box-and-arrow Comparisons of Benefits whose labels between the boxes,
    // the options' captions over them and the savings account's words over
    // its box once touched or ran into the boxes: three options for one
    // life as the program sets 14 points, a couple's reinvested income at
    // 12 and 14 points; and a single person's estate, whose plan's caption
    // stood on its box.
    {"ThreeOptionsBoxesAsProgramLargestFont", "diagram_three", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 16, 2026'"},
    {"SurvivorReplacedBoxesLargeFont", "estate_survivor_replaced", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=120"},
    {"MarriedReinvestedBoxesAsProgramLargestFont", "estate_married_reinvested", "box", "ClrLight", nullptr, nullptr,
     nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 16, 2026'"},
    {"EstateSingleBoxesAsProgramLargestFont", "estate_single", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 16, 2026'"},
    // A widow's estate at the font window's 14 points a line lower: the
    // estate panel's "Total Assets" printed over its amount.
    {"SurvivorBoxesLowTopAsProgramLargestFont", "estate_survivor", "box", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=1"},
    // Estate pictures at 12 points: a couple's unitrust ending before the
    // first death, whose payments text stood under the arrow from the plan
    // to the organization close under it; and a widow's plan with life
    // insurance and savings, whose organization's amount ran into the
    // footer under the turned drawing.
    {"MarriedNoCreditPicturesLargeFont", "estate_married_no_credit", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=120"},
    {"SurvivorReplacedPicturesLargeFont", "estate_survivor_replaced", "picture", "ClrLight", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=120"},
    // Past 14 points (the font window goes up to 20): the upright pictures'
    // "How it works" and "Benefits" panels under the nine options at 16
    // points and the lead trusts at 17 once ran their last paragraph, and
    // its step marker, into the footer.
    {"NineOptionsPicturesAt16Points", "every_page_nine_options", "picture", "ClrDark", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=160"},
    {"LeadTrustsPicturesAt17Points", "diagram_lead_0", "picture", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=170"},
    // A couple's estate in the dark scheme at 12 points, the organization
    // called by a long name: the list of benefits ran its name off the
    // background's right edge, and the estate's totals stood on its foot.
    {"EstateCoupleBoxesDarkLargeFont", "every_page_estate_couple", "box", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=120 VLM_PROBE_SHORT_NAME='Riverside Community'"},
    // A widow's estate with insurance and savings in the dark scheme at 16
    // points: the turned drawings' captions over the gift arrow ran off the
    // top of the dark background, and the words centred under the last
    // column (the organization's amount, the part of the payments spent)
    // off its right edge.
    {"SurvivorReplacedPicturesDarkAt16Points", "estate_survivor_replaced", "picture", "ClrDark", nullptr, nullptr,
     nullptr, nullptr, nullptr, "VLM_PROBE_FONT_SIZE=160"},
    // A balloon lead trust's pictures at 16 points: the five lines of its
    // payments ran over the term cell's heading and the arrow's shaft.
    {"LeadBalloonPicturesAt16Points", "diagram_lead_balloon", "picture", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=160"},
    // Insured unitrusts compared in boxes at the font window's 14 points:
    // the total income to spend under the second option, wider than its
    // room, ran across the dotted line before its column.
    {"WealthReplacementBoxesAsProgramLargestFont", "every_page_wealth_replacement", "box", "Mono", nullptr, nullptr,
     nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 16, 2026'"},
    // Deductions and Benefits pictures at the font window's largest size,
    // 20 points: the upright "How it works" and "Benefits" panels under a
    // drawing of its usual height ran their last paragraph over the footer,
    // and the turned list under the flow ended on it.
    {"CruTwoLivesPicturesAtTwentyPoints", "cru_two_lives", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, at_twenty_points},
    // A remainder annuity trust's pictures at 20 points: the plan's title ran
    // past the right margin (off the turned paper), and the plan's box
    // stopped setting its words smaller at half their size, "Annuity" running
    // past its sides.
    {"AnnuityTrustPicturesAtTwentyPoints", "crat_2020", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, at_twenty_points},
    // A couple's estate plan in boxes at the font window's 14 points five
    // lines lower, the drawing fitted small above the footer: a trust's
    // amount ran a pixel past the foot of its box.
    {"EstateCoupleBoxesLowestTopAsProgramLargestFont", "every_page_estate_couple", "box", "Mono", nullptr, nullptr,
     nullptr, nullptr, nullptr, "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=5"},
    // A couple's estate pictures at 20 points: the gift's value over the
    // arrow to the plan ("Property $1,000,000", and the Summary's value and
    // "Property" side by side) stood across the top of the frame under them.
    {"EstateCouplePicturesAtTwentyPoints", "every_page_estate_couple", "picture", "Mono", nullptr, nullptr, nullptr,
     nullptr, nullptr, "VLM_PROBE_FONT_SIZE=200"},
    // An insured unitrust's pictures at 16 points: "Insurance" ran past the
    // sides of the policy's square box on the turned full page, where even
    // the smallest size of its words was wider than the square.
    {"InsuredPicturesAt16Points", "diagram_insured", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=160"},
    // A single person's estate with life insurance at 16 points: the arrow
    // down to the organization had its head on the last line of the payments
    // spent ("$345,959") over it.
    {"EstateSinglePicturesAt16Points", "estate_single", "picture", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=160"},
    // Lead trusts at the font window's largest size, 20 points, whose words
    // stood on their arrows: "Establish Lead Trust" across the shaft between
    // the boxes and on its head, and the legend's "Principal" under its
    // arrow's head in the drawing fitted small; in the pictures, the words
    // outgrown the drawing, the donor's name on the gift's arrow.
    {"LeadTrustsBoxesAtTwentyPoints", "diagram_lead_0", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=200"},
    {"LeadTrustsPicturesAtTwentyPoints", "diagram_lead_0", "picture", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=200"},
    // A testamentary lead trust's pictures at 16 points: "Donor Estate"
    // stands left of its arrow, whose part picture draws a shaft from under
    // the words that the arrow's box cuts off (the paper shows none of it).
    {"LeadTestamentaryPicturesAt16Points", "diagram_lead_1", "picture", "ClrLight", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=160"},
    // Reinvested income compared in boxes at 20 points, dark: on the turned
    // Comparison of Benefits the lives under the title ("Beneficiary Age
    // 70") printed over the options' names.
    {"ReinvestedBoxesDarkAtTwentyPoints", "diagram_reinvested", "box", "ClrDark", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=200"},
};

class DiagramsInTheLargestFont : public ::testing::TestWithParam<layout_case> {};

// A box-and-arrow Comparison of Benefits parts its columns by upright dotted
// lines: no word of a column runs across one (a gift annuity's "Transfer to"
// and a long organization name once crossed the line before its column).
TEST_P(DiagramsInTheLargestFont, KeepTheirWordsOffTheLinesBetweenColumns) {
  if (test_support::sanitizer_build && laid_out_alike_before(GetParam(), {layout_cases, largest_font_cases})) {
    LEAVE_TO_THE_NORMAL_BUILD("lays this case out: an earlier case runs the same code in another font size");
  }
  for (const page& p : pages_of(GetParam())) {
    if (p.kind != 4 || p.title.find("Comparison of Benefits") == std::string::npos) continue;
    for (const drawn& line : p.items) {
      // A line between columns runs from over the captions to under the
      // organization's box: longer than any shaft of one column.
      if (line.kind != 'L' || line.footer || line.at.left != line.at.right ||
          line.at.bottom - line.at.top < (p.area.bottom - p.area.top) / 4)
        continue;
      const bool shaft = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& s) {
        return s.kind == 'S' && std::abs((s.at.left + s.at.right) / 2 - line.at.left) <= 2 &&
               std::abs(s.at.top - line.at.bottom) <= 4;
      });
      if (shaft) continue;
      for (const drawn& t : p.items)
        if (t.kind == 'T' && !t.footer && !t.text.empty() && t.at.left + 1 < line.at.left &&
            t.at.right - 1 > line.at.left && t.at.bottom > line.at.top && t.at.top < line.at.bottom)
          ADD_FAILURE() << p.name() << ": '" << t.text << "' at " << t.at.text() << " runs across the line at x "
                        << line.at.left;
    }
  }
}

// A diagram page's panels and captions end above its footer and inside the
// paper: the footer is written in the page's font, whose lines are taller
// than the diagram's own (the turned panels once ran a line or two into it).
// The title and the footer stay inside the paper too: at 20 points a long
// plan's title ran off the turned paper, and the turned footer's disclaimer,
// wrapped into one more line, ended a pixel under the printable part.
TEST_P(DiagramsInTheLargestFont, EndAboveTheFooterInsideThePaper) {
  if (test_support::sanitizer_build && laid_out_alike_before(GetParam(), {layout_cases, largest_font_cases})) {
    LEAVE_TO_THE_NORMAL_BUILD("lays this case out: an earlier case runs the same code in another font size");
  }
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::map<char, int> diagrams;
  for (const page& p : pages) {
    if (p.kind != 4) continue;
    ++diagrams[p.orientation];
    box footer;
    ASSERT_TRUE(footer_block(p, footer)) << p.name() << " has no footer";
    for (const drawn& d : p.items) {
      if (d.footer && d.kind == 'T')
        EXPECT_TRUE(d.at.inside(p.area)) << p.name() << ": the footer's '" << d.text << "' at " << d.at.text()
                                         << " is outside the printable area " << p.area.text();
      if (d.footer || (d.kind != 'T' && d.kind != 'B')) continue;
      EXPECT_FALSE(d.at.overlaps(footer, 0))
          << p.name() << ": '" << d.text << "' at " << d.at.text() << " lies over the footer block " << footer.text();
      EXPECT_TRUE(d.at.inside(p.area)) << p.name() << ": '" << d.text << "' at " << d.at.text()
                                       << " is outside the printable area " << p.area.text();
    }
  }
  EXPECT_GT(diagrams['p'], 0) << "upright diagram pages laid out";
  EXPECT_GT(diagrams['l'], 0) << "turned diagram pages laid out";
}

// In the dark scheme, whose background the reader sees, a diagram's words
// keep a margin over the foot of that background (a fill at least three
// inches wide and one tall): the last step of "How it works" and the
// box-and-arrow legend once stood on its edge. (On white the edge shows not.)
TEST_P(DiagramsInTheLargestFont, KeepTheirWordsOffADarkBackgroundsFoot) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  if (std::string(GetParam().scheme) != "ClrDark") GTEST_SKIP() << "the background is white";
  constexpr int margin = 8;  // a twelfth of an inch
  std::vector<std::string> skipped;
  for (const page& p : pages_of(GetParam())) {
    if (p.kind != 4) continue;
    for (const drawn& f : p.items) {
      if (f.kind != 'F' || f.footer || f.at.right - f.at.left < 288 || f.at.bottom - f.at.top < 96) continue;
      for (const drawn& t : p.items) {
        if (t.kind != 'T' || t.footer || t.text.empty()) continue;
        const int x = (t.at.left + t.at.right) / 2, y = (t.at.top + t.at.bottom) / 2;
        if (x <= f.at.left || x >= f.at.right || y <= f.at.top || y >= f.at.bottom) continue;
        if (f.at.bottom - t.at.bottom < margin)
          report_layout_fault(p, "dark foot",
                              "'" + t.text + "' at " + t.at.text() + " stands on the foot of the panel at " +
                                  f.at.text(),
                              skipped);
      }
    }
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// In the dark scheme a picture diagram's background goes down to the
// footer, where the room of its drawing and panels ends: the panels once
// ended half a line over it, a white strip between them.
TEST_P(DiagramsInTheLargestFont, TakeTheirDarkBackgroundDownToTheFooter) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  if (std::string(GetParam().scheme) != "ClrDark" || std::string(GetParam().diagrams) != "picture")
    GTEST_SKIP() << "no picture on a dark background";
  for (const page& p : pages_of(GetParam())) {
    if (p.kind != 4) continue;
    box footer;
    ASSERT_TRUE(footer_block(p, footer)) << p.name() << " has no footer";
    int foot = -1;
    for (const drawn& f : p.items)
      if (f.kind == 'F' && !f.footer && f.at.right - f.at.left >= 288 && f.at.bottom - f.at.top >= 96)
        foot = std::max(foot, f.at.bottom);
    ASSERT_GE(foot, 0) << p.name() << " has no dark background";
    EXPECT_GE(foot, footer.top - 1) << p.name() << ": the dark background ends at " << foot
                                    << ", over the footer block " << footer.text();
  }
}

// The texts of a diagram page stand clear of each other (lines set at their
// ascent may share the room of the descenders): a box's shape holds its lines
// at a fixed step, and a 14-point font once stood taller than that step, each
// line over the next.
TEST_P(DiagramsInTheLargestFont, KeepTheirTextsClearOfEachOther) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> skipped;
  for (const page& p : pages) {
    if (p.kind != 4) continue;
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) texts.push_back(&d);
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const box& a = texts[i]->at;
        const box& b = texts[j]->at;
        if (overprint(a, b))
          report_layout_fault(p, "overprint",
                              "'" + texts[i]->text + "' at " + a.text() + " and '" + texts[j]->text + "' at " +
                                  b.text() + " overprint",
                              skipped);
      }
  }
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// The labels a box-and-arrow diagram sets between its boxes ("Transfer to
// Trust" over the principal, the income and its total over the remainder)
// keep a margin from the box over them and the box under them: in a
// large font the lines once filled the gap, their letters touching the
// outlines. A text's ink starts under its cell's top (the font's leading
// and the room over the capitals) and may reach its cell's foot (a comma,
// a descender). Boxes are the page's shapes at least half an inch wide
// (filled and outlined, each drawn twice); a text stands over, in or under
// a box when its middle stands between the box's sides (one beside it may
// reach past the corner a stepped box cuts off).
std::vector<std::string> labels_touching_boxes(const page& p) {
  constexpr int margin = 2;
  std::vector<std::string> found;
  const drawn* before = nullptr;
  for (const drawn& b : p.items) {
    if (b.kind != 'S' || b.footer || b.at.right - b.at.left < 48 || b.at.bottom - b.at.top < 16) continue;
    const bool again = before != nullptr && before->at.text() == b.at.text();
    before = &b;
    if (again) continue;
    for (const drawn& t : p.items) {
      if (t.kind != 'T' || t.footer || t.text.empty()) continue;
      const int middle_x = (t.at.left + t.at.right) / 2, middle_y = (t.at.top + t.at.bottom) / 2;
      const bool inside = middle_y > b.at.top && middle_y < b.at.bottom;
      if (inside || middle_x <= b.at.left || middle_x >= b.at.right) continue;
      const int ink_top = t.at.top + (t.at.bottom - t.at.top) / 6;
      const int clear = middle_y < (b.at.top + b.at.bottom) / 2 ? b.at.top - t.at.bottom : ink_top - b.at.bottom;
      if (clear < margin && found.size() < 3)
        found.push_back("'" + t.text + "' at " + t.at.text() + " comes within " + std::to_string(clear) +
                        " px of the box at " + b.at.text());
    }
  }
  return found;
}

// The small shapes of a diagram (an arrow's head, the dashes of a dotted
// arrow) keep clear of its texts: in a large font a centred text once
// reached past its room into the head of the arrow pointing at it. A text
// inside a shape is the shape's own.
std::vector<std::string> shapes_over_texts(const page& p) {
  std::vector<std::string> found;
  for (const drawn& cell : p.items) {
    if (cell.kind != 'T' || cell.footer || cell.text.empty()) continue;
    // The text's ink: its cell less the font's leading over the capitals.
    drawn t = cell;
    t.at.top += (t.at.bottom - t.at.top) / 6;
    for (const drawn& s : p.items) {
      const bool small = s.at.right - s.at.left < 48 && s.at.bottom - s.at.top < 48;
      if (s.kind != 'S' || s.footer || !small || !s.at.overlaps(t.at, 0) || t.at.inside(s.at)) continue;
      // A piece inside the box that holds the text is the box's (a part
      // picture clipped to its own box leaves pieces the paper never shows);
      // a panel round a row of the diagram holds no text of its own.
      const bool boxed = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& b) {
        const int width = b.at.right - b.at.left;
        return (b.kind == 'S' || b.kind == 'F') && &b != &s && s.at.inside(b.at) && t.at.overlaps(b.at, 0) &&
               width >= 48 && width < 3 * (t.at.right - t.at.left);
      });
      if (boxed) continue;
      found.push_back("'" + t.text + "' at " + t.at.text() + " meets the shape at " + s.at.text());
      break;
    }
    if (found.size() >= 3) break;
  }
  return found;
}

// A diagram's words stay inside the coloured box that holds them: in a
// large font the four lines of a lead trust's name once ran past the foot
// of its box, white letters on the white page. A box holds a text when the
// text's middle stands in a fill drawn before it; the text's ink (its cell
// less the leading over the capitals and the descent under the baseline)
// must stand within the fill.
std::vector<std::string> texts_past_their_boxes(const page& p) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < p.items.size() && found.size() < 3; ++at) {
    const drawn& t = p.items[at];
    if (t.kind != 'T' || t.footer || t.text.empty()) continue;
    const int x = (t.at.left + t.at.right) / 2, y = (t.at.top + t.at.bottom) / 2, height = t.at.bottom - t.at.top;
    const box ink{t.at.left, t.at.top + height / 6, t.at.right, t.at.bottom - height / 6};
    for (std::size_t k = at; k-- > 0;) {
      const drawn& f = p.items[k];
      if (f.kind != 'F' || f.footer || x <= f.at.left || x >= f.at.right || y <= f.at.top || y >= f.at.bottom) continue;
      // A page's background or panel (three inches wide and one tall at the
      // least) is no box of the text's own.
      if (f.at.right - f.at.left >= 288 && f.at.bottom - f.at.top >= 96) continue;
      if (ink.left < f.at.left || ink.right > f.at.right || ink.top < f.at.top || ink.bottom > f.at.bottom)
        found.push_back("'" + t.text + "' at " + t.at.text() + " runs past its box at " + f.at.text());
      break;
    }
  }
  return found;
}

// A diagram's words keep off the coloured boxes they do not stand in: in a
// large font a band's heading ("10 Years") once reached into the trust's box
// under it. A text stands in the fill its middle stands in; the ink (its cell
// less the leading over the capitals and the descent under the baseline) of
// any other text keeps out of a box, the page's background and panels (three
// inches wide and one tall at the least) aside. The first three.
std::vector<std::string> texts_over_boxes(const page& p) {
  std::vector<std::string> found;
  for (const drawn& t : p.items) {
    if (t.kind != 'T' || t.footer || t.text.empty() || found.size() >= 3) continue;
    const int x = (t.at.left + t.at.right) / 2, y = (t.at.top + t.at.bottom) / 2, height = t.at.bottom - t.at.top;
    const box ink{t.at.left, t.at.top + height / 6, t.at.right, t.at.bottom - height / 6};
    for (const drawn& f : p.items) {
      if (f.kind != 'F' || f.footer || (f.at.right - f.at.left >= 288 && f.at.bottom - f.at.top >= 96)) continue;
      if (x > f.at.left && x < f.at.right && y > f.at.top && y < f.at.bottom) continue;
      if (!ink.overlaps(f.at, 0)) continue;
      found.push_back("'" + t.text + "' at " + t.at.text() + " stands on the box at " + f.at.text());
      break;
    }
  }
  return found;
}

// A diagram's words keep off its arrows' shafts: in a large font a label
// beside a shaft ("Establish Lead Trust", the donor's name by the gift's
// arrow) once reached across it. A box-and-arrow shaft is a line with a
// head (a small shape) at one of its ends; a picture's shaft is a bar (a
// shape a sixth of an inch thin at the most and a quarter of an inch long
// at the least). A text standing in a box of its own (a fill its middle
// stands in), over which the picture's shafts are clipped, or inside the
// bar, is the box's. The ink of a text is its cell less the leading over
// the capitals and the descent (an underline stands there). The first three.
std::vector<std::string> texts_on_arrows(const page& p) {
  std::vector<std::string> found;
  const auto small = [](const box& b) { return b.right - b.left < 48 && b.bottom - b.top < 48; };
  std::vector<const drawn*> shafts;
  for (const drawn& d : p.items) {
    if (d.footer) continue;
    const int width = d.at.right - d.at.left, height = d.at.bottom - d.at.top;
    if (d.kind == 'L' && (width == 0 || height == 0)) {
      const bool headed = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& s) {
        if (s.kind != 'S' || s.footer || !small(s.at)) return false;
        const auto near = [&](int x, int y) {
          return x >= s.at.left - 2 && x <= s.at.right + 2 && y >= s.at.top - 2 && y <= s.at.bottom + 2;
        };
        return near(d.at.left, d.at.top) || near(d.at.right, d.at.bottom);
      });
      if (headed) shafts.push_back(&d);
    } else if (d.kind == 'S' && p.pictures && std::min(width, height) <= 16 && std::max(width, height) >= 24) {
      shafts.push_back(&d);
    }
  }
  for (const drawn& t : p.items) {
    if (t.kind != 'T' || t.footer || t.text.empty() || found.size() >= 3) continue;
    const int x = (t.at.left + t.at.right) / 2, y = (t.at.top + t.at.bottom) / 2, height = t.at.bottom - t.at.top;
    const box ink{t.at.left, t.at.top + height / 6, t.at.right, t.at.bottom - height / 4};
    const bool boxed = std::any_of(p.items.begin(), p.items.end(), [&](const drawn& f) {
      return f.kind == 'F' && !f.footer && f.at.right - f.at.left < 288 && x > f.at.left && x < f.at.right &&
             y > f.at.top && y < f.at.bottom;
    });
    if (boxed) continue;
    for (const drawn* s : shafts) {
      const box& b = s->at;
      const bool across = s->kind == 'L'
                              ? (b.top == b.bottom ? b.top > ink.top && b.top < ink.bottom &&
                                                         std::min(b.right, ink.right) - std::max(b.left, ink.left) > 1
                                                   : b.left > ink.left && b.left < ink.right &&
                                                         std::min(b.bottom, ink.bottom) - std::max(b.top, ink.top) > 1)
                              : ink.overlaps(b, 1) && !t.at.inside(b);
      if (!across) continue;
      found.push_back("'" + t.text + "' at " + t.at.text() + " stands on the arrow at " + b.text());
      break;
    }
  }
  return found;
}

// In the dark scheme a diagram's words stand on its dark background: light
// letters that run past its edge go lost on the white paper (a label centred
// on the drawing's last column, a long name in a list of benefits, once ran
// off its right edge). The background is the page's fills three inches wide
// and one tall at the least, drawn before the text; a text whose ink meets
// one of them keeps its ink's corners on them. The first three.
std::vector<std::string> texts_off_the_dark_ground(const page& p) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < p.items.size() && found.size() < 3; ++at) {
    const drawn& t = p.items[at];
    if (t.kind != 'T' || t.footer || t.text.empty()) continue;
    const int height = t.at.bottom - t.at.top;
    const box ink{t.at.left, t.at.top + height / 6, t.at.right, t.at.bottom - height / 6};
    std::vector<box> ground;
    for (std::size_t k = 0; k < at; ++k) {
      const drawn& f = p.items[k];
      if (f.kind == 'F' && !f.footer && f.at.right - f.at.left >= 288 && f.at.bottom - f.at.top >= 96)
        ground.push_back(f.at);
    }
    if (std::none_of(ground.begin(), ground.end(), [&](const box& g) { return ink.overlaps(g, 0); })) continue;
    const auto on_ground = [&](int x, int y) {
      return std::any_of(ground.begin(), ground.end(),
                         [&](const box& g) { return x >= g.left && x <= g.right && y >= g.top && y <= g.bottom; });
    };
    if (!on_ground(ink.left, ink.top) || !on_ground(ink.right, ink.top) || !on_ground(ink.left, ink.bottom) ||
        !on_ground(ink.right, ink.bottom))
      found.push_back("'" + t.text + "' at " + t.at.text() + " runs off the dark background");
  }
  return found;
}

void expect_labels_clear_of_boxes(const std::vector<page>& pages, bool dark) {
  std::vector<std::string> skipped;
  for (const page& p : pages)
    if (p.kind == 4)
      for (const std::string& touch : labels_touching_boxes(p)) report_layout_fault(p, "box margin", touch, skipped);
  for (const page& p : pages)
    if (p.kind == 4)
      for (const std::string& touch : shapes_over_texts(p)) report_layout_fault(p, "shape over text", touch, skipped);
  for (const page& p : pages)
    if (p.kind == 4)
      for (const std::string& past : texts_past_their_boxes(p)) report_layout_fault(p, "past its box", past, skipped);
  for (const page& p : pages)
    if (p.kind == 4)
      for (const std::string& on : texts_over_boxes(p)) report_layout_fault(p, "on a box", on, skipped);
  for (const page& p : pages)
    if (p.kind == 4)
      for (const std::string& on : texts_on_arrows(p)) report_layout_fault(p, "on an arrow", on, skipped);
  for (const page& p : pages)
    if (dark && p.kind == 4)
      for (const std::string& off : texts_off_the_dark_ground(p))
        report_layout_fault(p, "off the ground", off, skipped);
  if (!skipped.empty() && !::testing::Test::HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

TEST_P(DiagramsInTheLargestFont, KeepTheirLabelsClearOfTheBoxes) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  expect_labels_clear_of_boxes(pages_of(GetParam()), std::string(GetParam().scheme) == "ClrDark");
}

TEST_P(EveryPage, KeepsDiagramLabelsClearOfTheBoxes) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  expect_labels_clear_of_boxes(pages_of(GetParam()), std::string(GetParam().scheme) == "ClrDark");
}

TEST_P(EveryPage, KeepsGraphGridLinesClearOfTheirTexts) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  std::vector<std::string> skipped;
  for (const page& p : pages_of(GetParam()))
    for (const std::string& meeting : grid_lines_meeting_texts(p)) report_layout_fault(p, "grid", meeting, skipped);
  if (!skipped.empty() && !HasFailure()) GTEST_SKIP() << known_faults_message(skipped);
}

// ---- year tables in a large font

// The year tables of the projection programs (Cash Flow Comparison, Detailed
// Cash Flow Analysis, Taxation Schedule, Payout Comparison Survey, Investment
// Assumptions...) in a 12- and 14-point presentation font, one life and two,
// upright and turned. (The other pages of these cases are not checked here.)
const layout_case large_font_table_cases[] = {
    {"TwentyFiveYearsLargestFont", "every_page_25_years", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
    estate_couple_largest_font,
    estate_couple_large_font,
    lead_trusts_boxes_largest_font,
    {"LeadTrustsLargeFont", "diagram_lead_0", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=120"},
    // A testamentary lead trust: its income tax row has the longest label.
    {"LeadTestamentaryLargestFont", "diagram_lead_1", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=140"},
};

class YearTablesInALargeFont : public ::testing::TestWithParam<layout_case> {};

// Each text of a year table ends inside the page's right margin (where the
// footer's rule ends), and no two texts of a row run into each other: the
// columns are laid out in character columns of the paper's width, so a
// larger font once carried the last column's head past the margin and the
// bold totals into their neighbours.
TEST_P(YearTablesInALargeFont, KeepTheirTextsInsideTheMarginAndApart) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  static const char* const year_tables[] = {
      "Cash Flow Comparison",         "Detailed Cash Flow Analysis", "Taxation Schedule",
      "Payout Comparison Survey",     "Investment Assumptions",      "Unitrust Makeup Analysis",
      "Build-Up Principal Additions", "Wealth Replacement Analysis"};
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  std::map<char, int> tables;
  for (const page& p : pages) {
    if (std::none_of(std::begin(year_tables), std::end(year_tables),
                     [&](const char* title) { return p.title == title; }))
      continue;
    int margin = -1;
    for (const drawn& d : p.items)
      if (d.footer && d.kind == 'L' && d.at.top == d.at.bottom) margin = std::max(margin, d.at.right);
    ASSERT_GE(margin, 0) << p.name() << " has no footer rule";
    ++tables[p.orientation];
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) texts.push_back(&d);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_LE(texts[i]->at.right, margin) << p.name() << ": '" << texts[i]->text << "' at " << texts[i]->at.text()
                                            << " passes the margin at " << margin;
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const box& a = texts[i]->at;
        const box& b = texts[j]->at;
        if (a.top == b.top && std::min(a.right, b.right) > std::max(a.left, b.left))
          ADD_FAILURE() << p.name() << ": '" << texts[i]->text << "' at " << a.text() << " runs into '"
                        << texts[j]->text << "' at " << b.text();
      }
    }
  }
  EXPECT_GT(tables['p'], 0) << "upright year tables laid out";
  EXPECT_GT(tables['l'], 0) << "turned year tables laid out";
}

// A year table starts under its heads with a fair part of its years: never
// its heads alone at a page's foot, never a year or three under them there
// (a large font under a long block of assumptions once left room for so
// few), and every page's years stand under the heads.
TEST_P(YearTablesInALargeFont, StartUnderTheirHeadsWithAFairPartOfTheirYears) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  const auto heads = [](const std::vector<const drawn*>& line) {
    return std::any_of(line.begin(), line.end(), [](const drawn* d) { return d->text == "YR"; });
  };
  int tables = 0;
  for (std::size_t at = 0; at < pages.size(); ++at) {
    const page& p = pages[at];
    if (p.kind != 1 || !(p.title == "Cash Flow Comparison" || p.title == "Detailed Cash Flow Analysis" ||
                         p.title == "Taxation Schedule"))
      continue;
    bool headed = false;
    int years = 0;
    for (const auto& [top, line] : text_lines(p)) {
      headed = headed || heads(line);
      if (!year_row(line)) continue;
      ++years;
      EXPECT_TRUE(headed) << p.name() << " goes on with '" << joined(line) << "' under no heads";
    }
    const auto lines = text_lines(p);
    EXPECT_FALSE(!lines.empty() && heads(lines.rbegin()->second)) << p.name() << " ends with its heads";
    // The first page of a table (no "Page n" over it), when more of its
    // years follow.
    const bool first = page_number_line(p) < 0;
    const bool goes_on = at + 1 < pages.size() && pages[at + 1].title == p.title &&
                         pages[at + 1].orientation == p.orientation && pages[at + 1].index == p.index + 1;
    if (first && goes_on && years > 0) {
      ++tables;
      EXPECT_GE(years, 4) << p.name() << " starts its table with " << years << " year row(s)";
    }
  }
  EXPECT_GT(tables, 0) << "year tables laid out";
}

// The other tables of these programs in the same fonts: no label runs into
// a figure of its row. The year tables' check above sees only year tables,
// and the every-page check lays these programs out only at 10 points, so a
// lead trust's long label once printed into its row's figure at 14 points.
TEST_P(YearTablesInALargeFont, KeepEveryLabelClearOfItsRowsFigures) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  int rows = 0;
  for (const page& p : pages) {
    if (p.kind != 1) continue;
    for (const auto& [top, line] : text_lines(p)) {
      rows += line.size() > 1;
      for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t j = i + 1; j < line.size(); ++j)
          if (std::min(line[i]->at.right, line[j]->at.right) > std::max(line[i]->at.left, line[j]->at.left))
            ADD_FAILURE() << p.name() << ": '" << line[i]->text << "' at " << line[i]->at.text() << " runs into '"
                          << line[j]->text << "' at " << line[j]->at.text();
    }
  }
  EXPECT_GT(rows, 0) << "table rows laid out";
}

// Turned year tables in a font above 14.3 points, set in the 12 points'
// line: a page holds a few year rows under its heads, and the last two years
// with the total asked a line more room than they take, so that the last
// years went on to pages of one row each (4, 4, 1, 1 and the total), or the
// total alone. Every page of such a table that holds years holds two or
// more, and the total stands under year rows: the projection's year tables
// of both programs, at 20 points and at 16 under a lowered top.
TEST(TurnedYearTablesInLargeFonts, CarryAFairPartOfTheirYearsOnEveryPage) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const char* const life = "VLM_PROBE_PROGRAM_NAME='Life Income Projections' VLM_PROBE_DATE='December 17, 2026'";
  const char* const lead = "VLM_PROBE_PROGRAM_NAME='Lead Trust Projections' VLM_PROBE_DATE='December 17, 2026'";
  const std::string twenty = std::string("VLM_PROBE_FONT_SIZE=200 ") + life;
  const std::string twenty_lower = std::string("VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=1 ") + life;
  const std::string sixteen_lowest = std::string("VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=5 ") + lead;
  const table_case cases[] = {
      {"diagram_one", twenty.c_str(), "Cash Flow Comparison|Detailed Cash Flow Analysis"},
      {"estate_single", twenty.c_str(), "Cash Flow Comparison|Detailed Cash Flow Analysis"},
      // A Taxation Schedule ended 1, 1, 1 and the total.
      {"diagram_one", twenty_lower.c_str(), "Taxation Schedule"},
      // The lead trust tables ended 1, 1 and the total, or 1 and the total.
      {"diagram_lead_0", sixteen_lowest.c_str(), "Detailed Cash Flow Analysis|Taxation Schedule"},
  };
  for_each_table_case("TurnedYearTablesInLargeFonts", cases, [&](const std::string& name, const layout_case& c) {
    int tables = 0;
    for (const page& p : pages_of(c)) {
      if (p.orientation != 'l' || p.kind != 1) continue;
      int years = 0;
      bool total = false;
      for (const auto& [top, line] : text_lines(p)) {
        years += year_row(line) ? 1 : 0;
        total = total || (!line.empty() && line.front()->text == "TOT");
      }
      if (years > 0 && page_number_line(p) >= 0) ++tables;
      EXPECT_FALSE(years == 1) << name << ": " << p.name() << " holds one year row";
      EXPECT_FALSE(total && years == 0) << name << ": " << p.name() << " holds the total without a year row";
    }
    EXPECT_GT(tables, 0) << name << ": turned year tables laid out";
  });
}

// Turned year tables in a large font under a lowered top. A break a row's
// text took (not the table's own) drew the footer and the next heading in
// the table's smaller line: the footer stood lower, and the heading,
// measured past the page's foot, turned the page again at every text (a
// lead trust's tables at 20 points four lines lower: 1,178 pages, a cell
// a page). And where a continued page holds two rows, the last years went
// on one a page, the total alone after them: the blank line over the total
// gives way.
TEST(TurnedYearTablesUnderALoweredTop, KeepTheirFootersAndEndWithTheirLastRows) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const table_case cases[] = {
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4",
       "Detailed Cash Flow Analysis|Taxation Schedule"},
      {"diagram_one", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=1", "Cash Flow Comparison"},
      {"diagram_one", "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=5", "Cash Flow Comparison"},
  };
  for_each_table_case("TurnedYearTablesUnderALoweredTop", cases, [&](const std::string& name, const layout_case& c) {
    // Per table (its title; a new one at each first page): its pages, its
    // year rows, its footer's top on its first page.
    struct table {
      int pages = 0, years = 0, footer_top = -1, ones_running = 0;
    };
    std::map<std::string, table> tables;
    std::string title;
    for (const page& p : pages_of(c)) {
      if (p.orientation != 'l' || p.kind != 1) continue;
      if (p.index == 0) title = p.title + " #" + std::to_string(tables.size());
      table& tb = tables[title];
      int years = 0;
      bool total = false;
      for (const auto& [top, line] : text_lines(p)) {
        years += year_row(line) ? 1 : 0;
        total = total || (!line.empty() && line.front()->text == "TOT");
      }
      int footer_top = -1;
      for (const drawn& d : p.items)
        if (d.kind == 'T' && d.footer && (footer_top < 0 || d.at.top < footer_top)) footer_top = d.at.top;
      if (tb.pages++ == 0) tb.footer_top = footer_top;
      tb.years += years;
      EXPECT_EQ(footer_top, tb.footer_top)
          << name << ": " << p.name() << "'s footer stands apart from its first page's";
      EXPECT_FALSE(total && years == 0) << name << ": " << p.name() << " holds the total without a year row";
      tb.ones_running = years == 1 ? tb.ones_running + 1 : 0;
      EXPECT_LT(tb.ones_running, 2) << name << ": " << p.name() << " holds one year row after a page of one";
    }
    EXPECT_FALSE(tables.empty()) << name << ": turned year tables laid out";
    for (const auto& [table_title, tb] : tables)
      EXPECT_LE(tb.pages, tb.years) << name << ": " << table_title << " takes " << tb.pages << " pages for " << tb.years
                                    << " year rows";
  });
}

// Turned tables in the largest font under a top lowered four or five
// lines: a page holds four or five lines of the tables' 12 points under
// "Page n", and the heads with their blank lines took them all. Pages of
// heads alone (or of heads over a death's title) followed pages of rows
// under no heads, heads parted from their caption, and the comparison's
// assumptions ran on to pages without a footer. Where a page is that short
// the heads' blank lines give way (and the blank under "Page n" gives a line
// where still no row fits): every page that holds a table's heads holds a
// row under them, and every page has its footer.
TEST(TurnedTablesUnderALowestTop, HoldARowUnderTheirHeadsOnEveryPage) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const table_case cases[] = {
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4",
       "Cash Flow Comparison|Detailed Cash Flow Analysis|Taxation Schedule"},
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=5", "Detailed Cash Flow Analysis"},
      {"estate_single", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=5", "Estate without Charitable Plan"},
  };
  for_each_table_case("TurnedTablesUnderALowestTop", cases, [&](const std::string& name, const layout_case& c) {
    int headed = 0;
    for (const page& p : pages_of(c)) {
      if (p.orientation != 'l' || p.kind != 1) continue;
      EXPECT_TRUE(std::any_of(p.items.begin(), p.items.end(), [](const drawn& d) { return d.footer; }))
          << name << ": " << p.name() << " has no footer";
      const auto lines = text_lines(p);
      const auto heads = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
        return std::any_of(l.second.begin(), l.second.end(),
                           [](const drawn* d) { return d->text == "YR" || d->text == "Simple Will"; });
      });
      // No row stands over the heads, or on a page without them.
      int unheaded = 0;
      for (auto l = lines.begin(); l != heads; ++l) unheaded += holds_figure(l->second) ? 1 : 0;
      EXPECT_EQ(unheaded, 0) << name << ": " << p.name() << " sets rows under no heads";
      if (heads == lines.end()) continue;
      ++headed;
      EXPECT_TRUE(std::any_of(std::next(heads), lines.end(), [](const auto& l) { return holds_figure(l.second); }))
          << name << ": " << p.name() << " holds its heads and no row under them";
    }
    EXPECT_GT(headed, 0) << name << ": turned tables laid out";
  });
}

// Turned tables set in the page's own line at 20 points: the heading,
// "Page n", the heads and the footer took so many lines of 20 points that a
// Lead Trust Summary of Benefits or a Costs and Returns table held one row
// a page (six pages of a row each for a summary of five), and a Costs and
// Returns table set smaller had the double rule under its heads through its
// first row and the lines of a footer its rows broke to over each other.
// Four lines lower, a turned Cash Flow Comparison's continued page held one
// year under its option's caption and heads, the total alone on the last.
// Set in the 12 points' line, rules and breaks in that line, and the blank
// under a caption giving way with the heads' others on a short page, no
// page of a table holds one row after a page of one, its total never alone,
// no rule runs through a text and every footer's lines stand apart.
TEST(TurnedTablesInTheLargestFont, HoldSeveralRowsAPageWithTheirRulesInTheirLine) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const table_case cases[] = {
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200", "Summary of Benefits"},
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3", "Summary of Benefits"},
      {"returns_trusts", "VLM_PROBE_FONT_SIZE=200", "Return Based on|Cost Reduced by"},
      {"returns_every_option", "VLM_PROBE_FONT_SIZE=200", "Return Based on|Cost Reduced by"},
      {"diagram_one", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=4", "Cash Flow Comparison"},
  };
  for_each_table_case("TurnedTablesInTheLargestFont", cases, [&](const std::string& name, const layout_case& c) {
    // The pages of one row running, the last page's title.
    int ones_running = 0, tables = 0;
    std::string title;
    for (const page& p : pages_of(c)) {
      if (p.orientation != 'l' || p.kind != 1) continue;
      if (p.title != title || p.index == 0) ones_running = 0, ++tables;
      title = p.title;
      int rows = 0;
      bool total = false;
      for (const auto& [top, line] : text_lines(p)) {
        if (!holds_figure(line) || line.size() < 2) continue;
        ++rows;
        total = total || line.front()->text == "Total Benefit" || line.front()->text == "TOT";
      }
      ones_running = rows == 1 ? ones_running + 1 : 0;
      EXPECT_LT(ones_running, 2) << name << ": " << p.name() << " holds one row after a page of one";
      EXPECT_FALSE(total && rows == 1) << name << ": " << p.name() << " holds the total alone";
      for (const std::string& rule : rules_through_texts(p)) ADD_FAILURE() << name << ": " << p.name() << ": " << rule;
      std::vector<const drawn*> footer;
      for (const drawn& d : p.items)
        if (d.kind == 'T' && d.footer) footer.push_back(&d);
      for (std::size_t i = 0; i < footer.size(); ++i)
        for (std::size_t j = i + 1; j < footer.size(); ++j)
          EXPECT_FALSE(overprint(footer[i]->at, footer[j]->at))
              << name << ": " << p.name() << ": footer lines '" << footer[i]->text << "' and '" << footer[j]->text
              << "' over each other";
    }
    EXPECT_GT(tables, 0) << name << ": turned tables laid out";
  });
}

// A Taxation Schedule's present values stay with its total row, and their
// rate with them: a table that filled its last page to the foot once set the
// "PV" row, or its "(4%)" alone, on a page of its own, turned in a 14-point
// font as in a 20-point one.
// Upright at 20 points the insurance tables of unitrusts insured from
// their payments ran their years, heads and totals into each other
// ("2025$15,650", "TOT" under "$1,126,586"): a table steps down until they
// stand apart.
TEST(EveryPageYearTables, KeepAnInsuranceTablesTextsApartAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::string name = "WealthReplacementTablesAtTwentyPoints";
  int pages = 0;
  for (const page& p : pages_of(boxed_case(name, "every_page_wealth_replacement", "VLM_PROBE_FONT_SIZE=200",
                                           "Wealth Replacement Analysis"))) {
    if (p.kind != 1 || p.orientation != 'p') continue;
    ++pages;
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T' && !d.footer) texts.push_back(&d);
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        if (overprint(texts[i]->at, texts[j]->at) || run_together(texts[i]->at, texts[j]->at))
          ADD_FAILURE() << p.name() << ": '" << texts[i]->text << "' at " << texts[i]->at.text() << " and '"
                        << texts[j]->text << "' at " << texts[j]->at.text() << " run together";
  }
  EXPECT_GT(pages, 3);
}

TEST(EveryPageYearTables, KeepThePresentValuesWithTheTotal) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct table_case {
    const char* file;
    const char* settings;
  };
  const table_case cases[] = {
      // Five years: "(4%)" alone at 14.3 points, it or the "PV" row alone
      // under a lowered top.
      {"every_page_present_values", "VLM_PROBE_FONT_SIZE=143"},
      {"every_page_present_values", "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=1"},
      {"every_page_present_values", "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=1"},
      // Twelve years: the "PV" row alone at 20 points.
      {"estate_single", "VLM_PROBE_FONT_SIZE=200"},
  };
  for (const table_case& t : cases) {
    const std::string name =
        std::string("PresentValuesWithTheTotal_") + t.file + "_" + std::to_string(static_cast<int>(&t - cases));
    const layout_case c = boxed_case(name, t.file, t.settings, "Taxation Schedule");
    std::map<char, int> present_values;
    for (const page& p : pages_of(c)) {
      for (const std::string& parted : present_values_parted(p))
        ADD_FAILURE() << name << ": " << p.name() << " " << parted;
      for (const auto& [top, line] : text_lines(p)) present_values[p.orientation] += line.front()->text == "PV";
    }
    EXPECT_GT(present_values['p'], 0) << name << ": upright present values laid out";
    EXPECT_GT(present_values['l'], 0) << name << ": turned present values laid out";
  }
}

// Upright graphs under long assumptions in a large font kept an inch of
// room, most of it their words', and drew their plot a few pixels high (Life
// Income's Summary of Benefits, Principal and Income Projection graphs at 20
// points, its Summary of Benefits at 16 under a lowered top; the Deductions
// and Benefits and Costs and Returns graphs at 20 points). Such a graph goes
// on to the next page under its title, and notes that leave it too little
// room there go on to the page after it: every upright graph drawn has a
// plot half an inch high or more, and a page of assumptions alone is
// followed by its graph's page, a page of notes alone follows it.
TEST(EveryPageGraphs, KeepAReadableHeightUnderLongAssumptionsInLargeFonts) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  struct graph_case {
    const char* file;
    const char* settings;
  };
  const graph_case cases[] = {
      {"estate_single", "VLM_PROBE_FONT_SIZE=200"},
      {"diagram_lead_0", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=2"},
      {"estate_married", "VLM_PROBE_FONT_SIZE=160 VLM_PROBE_TOP_MARGIN=3"},
      // The deductions of a gift annuity, and Costs and Returns of two
      // trusts under four lines of assumptions.
      {"annuity_california", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=1"},
      {"returns_trusts", "VLM_PROBE_FONT_SIZE=200"},
      // Options failing their tests: eight lines of notes under the graph
      // left it a few pixels even on a page of its own; they go on to the
      // page after it.
      {"every_page_failing_six", "VLM_PROBE_FONT_SIZE=200"},
  };
  int moved_anywhere = 0;
  for (const graph_case& t : cases) {
    const std::string name =
        std::string("GraphsUnderLongAssumptions_") + t.file + "_" + std::to_string(static_cast<int>(&t - cases));
    const layout_case c = boxed_case(name, t.file, t.settings,
                                     "Summary of Benefits Bar Graph|Principal Projection|Income Projection|Charitable "
                                     "Payout|Dollar Deductions|Percentage Deductions|Return Based|Cost Reduced");
    const std::vector<page>& pages = pages_of(c);
    int graphs = 0, moved = 0;
    for (std::size_t at = 0; at < pages.size(); ++at) {
      const page& p = pages[at];
      if (p.orientation != 'p' || p.kind != 3) continue;
      const int high = plot_height(p);
      if (high == 0) {
        ++moved;
        // The page its graph went on to, or the page of the notes that
        // went on after it.
        const auto graph_page = [&](std::size_t k, int index) {
          return k < pages.size() && pages[k].title == p.title && pages[k].orientation == 'p' &&
                 pages[k].index == index && plot_height(pages[k]) > 0;
        };
        const bool beside = graph_page(at + 1, p.index + 1) || (at > 0 && graph_page(at - 1, p.index - 1));
        EXPECT_TRUE(beside) << name << ": " << p.name() << " holds no graph, nor does a page beside it";
        continue;
      }
      ++graphs;
      EXPECT_GE(high, 48) << name << ": " << p.name() << " draws its plot " << high << " px high";
    }
    EXPECT_GT(graphs, 0) << name << ": upright graphs laid out";
    // (A graph with room under the lives stays there, its notes going on.)
    moved_anywhere += moved;
  }
  EXPECT_GT(moved_anywhere, 0) << "graphs gone on to a page of their own";
}

// Graphs at 20 points: an upright graph with room under the lives or the
// assumptions stays there (its notes going on where they leave it too
// little), and a legend stands clear of its plot's frame.
TEST(EveryPageGraphs, StayUnderTheirLivesAndKeepTheirLegendsOffTheFrameAtTwentyPoints) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const table_case cases[] = {
      // Deduction bar graphs under a top margin of 3 lines: two blank lines
      // over notes the graph had none of sent it on to a page of its own,
      // the first holding one life alone.
      {"annuity_california", "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3",
       "Dollar Deductions Bar Graph|Percentage Deductions Bar Graph"},
      // Projection line graphs: the value axis's wide labels pushed the
      // frame right of the legend's place, whose box hid the frame's side.
      {"diagram_insured", "VLM_PROBE_FONT_SIZE=200", "Principal Projection|Income Projection"},
  };
  for_each_table_case("GraphsAtTwentyPoints", cases, [](const std::string& name, const layout_case& c) {
    const std::vector<page>& pages = pages_of(c);
    ASSERT_FALSE(pages.empty()) << name;
    int graphs = 0;
    for (std::size_t at = 0; at < pages.size(); ++at) {
      const page& p = pages[at];
      if (p.kind != 3) continue;
      graphs += plot_height(p) > 0 ? 1 : 0;
      if (const std::string alone = graph_left_alone(pages, at); !alone.empty())
        ADD_FAILURE() << name << ": " << p.name() << " " << alone;
      for (const std::string& over : legends_over_frame(p)) ADD_FAILURE() << name << ": " << p.name() << ": " << over;
    }
    EXPECT_GT(graphs, 0) << name;
  });
}

// Turned graphs at 20 points stand alone on their page under the letterhead
// and over the footer, which leave them a little over two inches: a top
// lowered by a few lines took most of it, and the plot was drawn 10 to 40
// px high. The turned graph's page gives up the margin its graph needs:
// every graph of each program keeps a plot half an inch high, under its
// letterhead, standing higher by the lines given up.
TEST(EveryPageGraphs, TurnedKeepAReadableHeightUnderALoweredTop) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const char* const files[] = {"annuity_california", "returns_trusts", "estate_single", "diagram_lead_0"};
  for (const char* file : files) {
    const std::string name = std::string("TurnedGraphsUnderALoweredTop_") + file;
    const layout_case c = boxed_case(name, file, "VLM_PROBE_FONT_SIZE=200 VLM_PROBE_TOP_MARGIN=3",
                                     "Summary of Benefits Bar Graph|Principal Projection|Income Projection|Charitable "
                                     "Payout|Dollar Deductions|Percentage Deductions|Return Based|Cost Reduced");
    int graphs = 0;
    for (const page& p : pages_of(c)) {
      if (p.orientation != 'l' || p.kind != 3) continue;
      ++graphs;
      EXPECT_GE(plot_height(p), 48) << name << ": " << p.name() << " draws its plot " << plot_height(p) << " px high";
      EXPECT_NE(heading_rule(p), nullptr) << name << ": " << p.name() << " " << missing_letterhead(p);
    }
    EXPECT_GE(graphs, 2) << name << ": turned graphs laid out";
  }
}

// ---- 16 and 20 points

// Cases in the two largest presentation fonts whose heads, graphs and
// drawings' words once left the paper or printed over each other: the
// upright year tables' heads and totals (Detailed Cash Flow Analysis, a
// lead trust's Cash Flow Comparison, Unitrust Makeup Analysis), the option
// and plan heads (a lead trust's Summary of Benefits, the estate
// comparison's "Credit Shelter &"), a line graph's value labels on a short
// plot, and an estate drawing's words at its right edge ("portion of
// payments", turned; "Payments to you or others", upright).
const layout_case twenty_point_cases[] = {
    {"EstateMarriedTwentyPoints", "estate_married", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=200"},
    {"LeadTrustsTwentyPoints", "diagram_lead_0", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=200"},
    {"MakeupRateChangesTwentyPoints", "makeup_rate_changes", "box", "Mono", nullptr, nullptr, nullptr, nullptr, nullptr,
     "VLM_PROBE_FONT_SIZE=200"},
    {"EstateReinvestedPicturesSixteenPoints", "estate_married_reinvested", "picture", "ClrLight", nullptr, nullptr,
     nullptr, nullptr, nullptr, "VLM_PROBE_FONT_SIZE=160"},
    // The upright estate pictures of a couple and of a widow: the words
    // centred under the plan ("Payments to you or others") ran past the
    // right margin.
    {"EstateMarriedPicturesTwentyPoints", "estate_married", "picture", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=200"},
    {"EstateSurvivorPicturesTwentyPoints", "estate_survivor", "picture", "Mono", nullptr, nullptr, nullptr, nullptr,
     nullptr, "VLM_PROBE_FONT_SIZE=200"},
};

class TextsInTheLargestFonts : public ::testing::TestWithParam<layout_case> {};

// Every text of every page stands inside the printable area and ends inside
// the right margin, and no two texts print over each other. The estate
// charts' rows and the diagrams' boxes are left to their own checks.
TEST_P(TextsInTheLargestFonts, StayInsideTheMarginsAndClearOfEachOther) {
  LEAVE_TO_THE_NORMAL_BUILD("reads the layout for this");
  const std::vector<page>& pages = pages_of(GetParam());
  ASSERT_FALSE(pages.empty());
  for (const page& p : pages) {
    for (const std::string& past : texts_past_the_right_margin(p)) ADD_FAILURE() << p.name() << ": " << past;
    std::vector<const drawn*> texts;
    for (const drawn& d : p.items)
      if (d.kind == 'T') {
        EXPECT_TRUE(d.at.inside(p.area)) << p.name() << ": '" << d.text << "' at " << d.at.text()
                                         << " is outside the printable area " << p.area.text();
        texts.push_back(&d);
      }
    if (p.kind == 4 || p.title == "Estate with Charitable Plan" || p.title == "Estate without Charitable Plan")
      continue;
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        if (overprint(texts[i]->at, texts[j]->at))
          ADD_FAILURE() << p.name() << ": '" << texts[i]->text << "' at " << texts[i]->at.text() << " and '"
                        << texts[j]->text << "' at " << texts[j]->at.text() << " overprint";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextsInTheLargestFonts, ::testing::ValuesIn(twenty_point_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, DiagramsInTheLargestFont, ::testing::ValuesIn(largest_font_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, YearTablesInALargeFont, ::testing::ValuesIn(large_font_table_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, EveryPage, ::testing::ValuesIn(layout_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, NarrativeWords, ::testing::ValuesIn(word_rule_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
