#include "setup/configuration_reports.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "config/config_text.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "draw/graph/scaling.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/pagination.h"
#include "platform/platform.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "shell/output_device.h"
#include "shell/texts.h"

namespace {

std::string format(const char* f, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, f);
  std::vsnprintf(buffer, sizeof buffer, f, args);
  va_end(args);
  return buffer;
}

std::string or_none(const std::string& text) { return is_all_white(text) ? "none" : text; }

// The fewest decimals (at least `least`, at most 6) that show x exactly.
int decimals_needed(double x, int least) {
  int d = least < 0 ? 0 : least;
  while (d < 6 && std::fabs(std::round(x * std::pow(10.0, d)) - x * std::pow(10.0, d)) > 1e-6) ++d;
  return d;
}

// Builds lines of cells.
class lines_builder {
 public:
  std::vector<report_line> lines;
  report_line current;
  int at = 0;  // the column after the last cell

  lines_builder& cell(int column, const std::string& text, int width, char mode) {
    current.cells.push_back({column, text, width, mode});
    at = column + width;
    return *this;
  }
  lines_builder& left(const std::string& text, int width) { return cell(at, text, width, 'L'); }
  lines_builder& right(const std::string& text, int width) { return cell(at, text, width, 'R'); }
  lines_builder& gap(int n) {
    at += n;
    return *this;
  }
  lines_builder& go(int column) {
    at = column;
    return *this;
  }
  void advance(int n = 1) {
    if (!current.cells.empty() || lines.empty() || n > 0) {
      current.advance = n;
      lines.push_back(std::move(current));
    }
    current = report_line{};
    at = 0;
  }
  void text_line(const std::string& text, int column) {
    cell(column, text, static_cast<int>(text.size()), 'T');
    advance();
  }
  // print_text_pair_line: the two texts and a full stop.
  void pair_line(const std::string& a, const std::string& b, int column) { text_line(a + b + ".", column); }
  void blank_lines(int n) {
    if (!lines.empty() && current.cells.empty()) {
      lines.back().advance += n;
    } else {
      advance(n);
    }
  }
  // A paragraph word-wrapped to `width` columns at `column`, the label (when
  // given) hanging at `label_column` on its first line.
  void paragraph(const std::string& label, int label_column, const std::string& text, int column, int width) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.push_back(word);
    std::string line;
    bool first = true;
    auto flush = [&] {
      if (first && !label.empty()) cell(label_column, label, column - label_column, 'L');
      cell(column, line, static_cast<int>(line.size()), 'T');
      advance();
      first = false;
      line.clear();
    };
    for (const std::string& w : words) {
      if (!line.empty() && static_cast<int>(line.size() + 1 + w.size()) > width) flush();
      line += (line.empty() ? "" : " ") + w;
    }
    if (!line.empty() || first) flush();
  }
};

// ---- the sections of the configuration summary

int report_left() { return left_margin_with_offset(10); }

std::vector<report_line> section_configuration(int L) {
  lines_builder b;
  b.text_line("Configuration:", L);
  b.text_line("Options version " + field_text(version_record->version) + "; last modified on " +
                  field_text(config_42->last_modified) + ".",
              L);
  const int count = irs_rate_count();
  if (count > 0 && irs_rate_table != nullptr) {
    const int entry = count - 1;
    const int month = entry + 109;
    b.text_line(format("Last IRS discount rate stored is %.*f%% for %d/%d.", 1, irs_rate_table[entry] * 100,
                       month % 12 + 1, month / 12 + 1980),
                L);
  }
  const std::string file = field_text(new_header->gar_file);
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "acgacurrent.gar") {
    b.text_line("Annuity rate file is " + file + ": ACGA rates effective on date of gift.", L);
  } else if (!current_gar.loaded) {
    b.text_line("No gift annuity rate table loaded.", L);
  } else {
    const std::string title = gar_title_name(field_text(current_gar.header.title));
    b.text_line("Annuity rate file is " + file + (is_all_white(title) ? "" : ": " + title) + ".", L);
  }
  b.blank_lines(1);
  return b.lines;
}

std::vector<report_line> section_orientation(int L) {
  lines_builder b;
  b.text_line("Portrait/Landscape Options:", L);
  const struct {
    const char* kind;
    std::int16_t portrait;
    double scale;
  } kinds[] = {{"Diagrams", config_42->diagrams_portrait, config_42->diagrams_landscape_scale},
               {"Graphs", config_42->graphs_portrait, config_42->graphs_landscape_scale},
               {"Narratives", config_42->narratives_portrait, config_42->narratives_landscape_scale},
               {"Charts", config_42->charts_portrait, config_42->charts_landscape_scale}};
  for (const auto& k : kinds)
    b.text_line(format("%s: %s orientation, %.6f landscape scaling factor.", k.kind,
                       k.portrait ? "portrait" : "landscape", k.scale),
                L);
  b.blank_lines(1);
  return b.lines;
}

const char* palette_text(int palette, bool stop) {
  switch (palette) {
    case 0: return stop ? "black and white." : "black and white";
    case 1: return stop ? "color (light back)." : "color (light back)";
    default: return stop ? "color (dark back)." : "color (dark back)";
  }
}

std::vector<report_line> section_preview(int L) {
  lines_builder b;
  b.text_line("PowerPoint Preview Options:", L);
  b.text_line(std::string("Display slide graphics in ") + palette_text(config_50->ppt_palette, true), L);
  b.text_line(config_50->ppt_landscape ? "Always use landscape orientation."
                                       : "Don't override orientation for PowerPoint Preview.",
              L);
  b.pair_line(config_50->ppt_strip ? "Strip " : "Do not strip ", "out charts and narratives", L);
  b.pair_line(config_50->ppt_info_window ? "Show " : "Do not show ", "PowerPoint Preview information window", L);
  b.blank_lines(1);
  return b.lines;
}

std::vector<report_line> section_chart_format(int L) {
  lines_builder b;
  b.text_line("Chart Format Options:", L);
  b.text_line(format("Additional left margin for charts is %d.", config_header->left_margin_offset), L);
  b.text_line(format("Additional top margin for charts is %d.", config_header->top_margin_offset), L);
  b.pair_line(config_66->narratives_first ? "View/print narratives before " : "View/print narratives after ",
              "charts, diagrams, and graphs", L);
  b.pair_line(config_42->diagram_style ? "Picture " : "Box-and-arrow ", "diagram style", L);
  b.pair_line(config_header->print_assumption_pages ? "Print " : "Do not print ",
              "assumptions pages for landscape graphs and diagrams", L);
  b.pair_line(graph_grid_lines_on() ? "Use " : "Do not use ", "grid lines on graphs", L);
  const bool name = config_header->print_program_name != 0, title = config_header->print_chart_title != 0;
  b.text_line(!name && !title ? "Suppress program name and chart title on charts."
              : !name         ? "Print chart title on charts; suppress program name."
              : !title        ? "Print program name on charts; suppress chart title."
                              : "Print program name and chart title on charts.",
              L);
  b.text_line(config_header->irs_rate_line == 1   ? "Display date with IRS discount rate on all charts."
              : config_header->irs_rate_line == 2 ? "Suppress IRS discount rate on bottom of charts."
                                                  : "Display IRS discount rate on bottom of charts.",
              L);
  b.text_line(config_header->calendar_years == 0 ? "Print numbered years (0, 1, 2, etc.) on detailed charts."
                                                 : "Print calendar years on detailed charts.",
              L);
  b.blank_lines(1);
  return b.lines;
}

std::string number2(double x) {
  std::string text;
  append_number(text, x, -2, 0);
  return text;
}

std::vector<report_line> section_setup(int L) {
  lines_builder b;
  b.text_line("Setup:", L);
  std::string program = platform::current().program_path();
  program = std::filesystem::path(program).parent_path().string();
  b.text_line(format("VLM application folder: %s", program.c_str()), L);
  if (const char* lib = std::getenv("VLMLIB"); lib != nullptr)
    b.text_line(format("VLMLIB configuration folder is %s", lib), L);
  const std::string location = field_text(data_folder->folder);
  b.text_line(location.empty() ? "Save files in VLM application folder."
                               : "File open/save location is: " + location + ".",
              L);
  b.text_line(std::string(config_header->error_bell ? "Sound " : "Do not sound ") + "error bell during error messages.",
              L);
  b.pair_line(config_51->show_opening_window ? "Show " : "Do not show ", "menu of choices when starting VLM", L);
  b.pair_line(config_42->prompt_save_inputs ? "Prompt " : "Do not prompt ",
              "to save inputs before discarding current inputs or exiting", L);
  b.pair_line(config_66->copy_help_local ? "Copy " : "Do not copy ",
              "VLM help file to local temp folder for network installations", L);
  b.text_line(
      format("Millisecond delay to allow automatic IRS discount rate download to complete: %d.", afr_download_wait), L);
  const std::string args = field_text(config_66->download_args);
  if (!is_all_white(args)) {
    b.text_line("Additional wget command line arguments for automatic IRS discount rate download:", L);
    b.text_line(args, L + 2);
  }
  b.pair_line("Word processor is ", config_42->word_processor == 1 ? "Corel WordPerfect" : "Microsoft Word", L);
  b.pair_line(config_66->save_birth_date ? "Save " : "Do not save ",
              "date of birth in gift administration 4.x gift information file", L);
  b.pair_line(config_66->save_ssn ? "Save " : "Do not save ",
              "social security number in gift administration 4.x gift information file", L);
  b.pair_line(config_66->old_gift_files ? "Create " : "Do not create ",
              "gift information .gft and .tax files for gift administration version 3.6 or earlier", L);
  b.pair_line(config_66->re_version ? "RE 7 " : "eCRM ",
              "version compatibility for The Raiser's Edge gift information file", L);
  std::int16_t width = 0, height = 0;
  if (read_display_ini(width, height, 0) && width > 0 && height > 0)
    b.text_line(format("Display resolution set to %dx%d.", width, height), L);
  else
    b.text_line("Display resolution set to auto-detect.", L);
  static const char* const zooms[] = {"200%", "150%", "100%", "75%", "50%", "25%", "Page Width", "Whole Page"};
  const int zoom_code = config_51->view_zoom;
  b.text_line(format("View zoom set to %s.", zooms[zoom_code >= 0 && zoom_code <= 7 ? zoom_code : 6]), L);
  b.text_line(std::string("Screen graphics in ") + palette_text(windows_config->screen_colors, false) +
                  "; printer graphics in " + palette_text(windows_config->printer_colors, true),
              L);
  std::string spacing = windows_config->auto_text_spacing ? "Automatic" : "Manual";
  spacing += " vertical line spacing for text";
  if (!windows_config->auto_text_spacing)
    spacing += " is " + number2(windows_config->line_spacing) + "; manual column width is " +
               number2(windows_config->column_width);
  b.text_line(spacing + ".", L);
  b.text_line("Portrait graphics: height " + number2(windows_config->portrait_height) + ", width " +
                  number2(windows_config->portrait_width) + ", small type scaling factor " +
                  number2(windows_config->portrait_small_scale) + ".",
              L);
  b.text_line("Landscape graphics: top " + number2(windows_config->landscape_top) + ", left " +
                  number2(windows_config->landscape_left) + ", height " + number2(windows_config->landscape_height) +
                  ", width " + number2(windows_config->landscape_width) + ",",
              L);
  b.text_line("small type scaling factor " + number2(windows_config->landscape_small_scale) +
                  ", large type scaling factor " + number2(windows_config->landscape_large_scale) + ".",
              L + 2);
  b.blank_lines(1);
  return b.lines;
}

int setup_estimate() {
  int n = 20;
  if (std::getenv("VLMLIB") != nullptr) ++n;
  if (!is_all_white(field_text(config_66->download_args))) n += 2;
  if (new_header->output_words[0] == 0) ++n;
  if (!is_all_white(field_text(config_header->output_device_2)) ||
      !is_all_white(field_text(config_header->output_device_3)))
    ++n;
  const int t = graphics_config->device;
  if (t >= 0 && t < 9 && (graphics_config->records[t][0] != 0 || graphics_config->records[t + 9][0] != 0)) ++n;
  if (config_header->output_option_3 != 0) ++n;
  return n;
}

std::vector<report_line> section_calculation(int L) {
  lines_builder b;
  b.text_line("Calculation Options:", L);
  b.text_line(config_header->payment_rounding == 1   ? "Round gift annuity to nearest cent for pay period."
              : config_header->payment_rounding == 2 ? "Round gift annuity up to next cent for pay period."
                                                     : "Round gift annuity to nearest cent for annual period.",
              L);
  b.pair_line("Credit gift annuity partial payment on day ",
              config_header->credit_day_after_gift ? "after gift date" : "of gift", L);
  switch (config_header->payment_period_start) {
    case 0: b.pair_line("Start gift annuity payment period ", "on first day of calendar period", L); break;
    case 1: b.pair_line("Start gift annuity payment period ", "with gift date", L); break;
    case 2: b.pair_line("Start gift annuity payment period ", "on second day of calendar period", L); break;
    case 3: b.pair_line("Start gift annuity payment period on ", field_text(config_66->fiscal_year_start), L); break;
    default: break;
  }
  b.pair_line("Compute gift annuity partial payment based on ",
              config_51->partial_payment_basis == 1 ? "365.25 days in year" : "days in current payment period", L);
  b.pair_line("Prorate first payment to reflect partial period? ", config_51->prorate_first_payment ? "Yes" : "No", L);
  if (config_51->prorate_first_payment)
    b.pair_line("Ask to combine the partial payment into the first full annuity payment? ",
                config_51->ask_combine_partial ? "Yes" : "No", L);
  b.text_line(std::string(config_header->suppress_rate_warning ? "Suppress " : "Display ") +
                  "annuity rate warning when opening input files.",
              L);
  b.text_line(format("Use %s of period method to compute deferred annuity deductions.",
                     config_43->deferred_end_of_period ? "end" : "beginning"),
              L);
  b.pair_line(config_header->single_life_calcs ? "Show " : "Suppress ",
              "calculations for single lives on multi-life Deductions and Benefits charts", L);
  static const char* const income[] = {"Before-tax", "After-tax", "Before-tax, but both on Summary chart",
                                       "After-tax, but both on Summary chart"};
  const int shown = config_header->ben_income_display;
  b.pair_line("Benef. income on Life Income Projections charts: ", income[shown >= 0 && shown <= 3 ? shown : 0], L);
  b.text_line(std::string(config_header->suppress_cost_of_gift ? "Suppress " : "Display ") +
                  "cost of gift line on Life Income Projections Summary of Benefits chart.",
              L);
  b.text_line(std::string(config_header->subtract_gain_tax ? "Subtract " : "Do not subtract ") +
                  "capital gains tax on principal appreciation from",
              L);
  b.text_line("net benefit to family in Lead Trust Projections charts.", L + 2);
  b.text_line(std::string(config_header->show_lead_estate_tax ? "Show " : "Do not show ") +
                  "estate tax consequences in Lead Trust Projections for non-grantor and super grantor trusts.",
              L);
  const double p = new_header->principal_fee_to_income, i = new_header->income_fee_to_income,
               f = new_header->flat_fee_to_income;
  b.text_line(p == 1.0 && i == 1.0 && f == 1.0   ? "Charge management fees against income."
              : p == 0.0 && i == 0.0 && f == 0.0 ? "Charge management fees against principal."
                                                 : "Split management fees between income and principal.",
              L);
  b.text_line(std::string("Use flat fee amount as ") + (config_header->flat_fee_base ? "base fee." : "minimum fee."),
              L);
  b.text_line(std::string("Show total management fees ") +
                  (config_header->fees_on_detail_only ? "only on detail " : "on S, BTC, WR, and DCF ") + "charts.",
              L);
  b.blank_lines(1);
  return b.lines;
}

}  // namespace

// ---- the list blocks

std::vector<report_line> pooled_funds_report_lines(int L) {
  lines_builder b;
  if (pifentry.empty()) return b.lines;
  int d1 = 2, d2 = 2;
  for (const pifentry_t& fund : pifentry) {
    d1 = std::max(d1, decimals_needed(fund.highest_return * 100, 0));
    d2 = std::max(d2, decimals_needed(fund.quote_rate * 100, 0));
  }
  b.text_line("Pooled Funds:", L);
  for (std::size_t k = 0; k < pifentry.size(); ++k) {
    const pifentry_t& fund = pifentry[k];
    b.go(L)
        .left(format("[%d]", static_cast<int>(k + 1)), 5)
        .left(format("%c", fund.letter != 0 ? fund.letter : ' '), 3)
        .left(field_text(fund.fund_key), 8)
        .right(format("%.*f", d1, fund.highest_return * 100), 10)
        .gap(1)
        .right(format("%.*f", d2, fund.quote_rate * 100), 10)
        .gap(2);
    const std::string names = format("%s %s", field_text(fund.name_1).c_str(), field_text(fund.name_2).c_str());
    b.cell(b.at, names, static_cast<int>(names.size()), 'T');
    b.advance();
  }
  b.blank_lines(1);
  return b.lines;
}

std::vector<report_line> disclaimers_report_lines(int L, int width) {
  lines_builder b;
  for (std::size_t n = 0; n < disclaimers.size(); ++n) {
    std::string text;
    for (const std::string& line : disclaimers[n]) text += (text.empty() ? "" : " ") + line;
    b.paragraph(format("[%d]", static_cast<int>(n + 1)), L, text, L + 5, width);
  }
  return b.lines;
}

std::vector<report_line> narratives_report_lines(int L) {
  lines_builder b;
  static const char* const top[] = {"Top", "Left", "Chart", "Tab", "Page"};
  static const char* const second[] = {"Margin", "Margin", "Width", "Set", "Length"};
  b.go(L).left("Narratives:", 30);
  for (const char* t : top) b.right(t, 7);
  b.advance();
  b.go(L).left("", 30);
  for (const char* t : second) b.right(t, 7);
  b.advance();
  // Menu order; the stored positions count from 1, so entries are numbered
  // as they come.
  int last = 0;
  for (const narr_entry_t& e : narr_entry) last = std::max(last, static_cast<int>(e.menu_position));
  int number = 0;
  for (int p = 0; p <= last; ++p) {
    const narr_entry_t* entry = nullptr;
    for (const narr_entry_t& e : narr_entry)
      if (e.menu_position == p) {
        entry = &e;
        break;
      }
    if (entry == nullptr) continue;
    ++number;
    const bool disabled = entry->enabled == 0;
    b.go(L).left(disabled ? std::string("[X]") : format("[%d]", number), 5);
    const std::string name =
        field_text(entry->name) + " (" + field_text(entry->abbreviation) + ")" + (disabled ? " (disabled)" : "");
    b.cell(b.at, name, static_cast<int>(name.size()), 'T');
    b.advance();
    const std::string file = field_text(entry->file_name);
    const char* revised = read_narrative_revised_date(file.c_str());
    const std::string t = format("%s %s", file.c_str(), revised != nullptr && *revised ? revised : "date n/a");
    if (t.size() < 25) {
      b.go(L + 5).left(t, 25);
    } else {
      b.cell(L + 5, t, static_cast<int>(t.size()), 'T');
      b.advance();
      b.go(L + 30);
    }
    for (int k = 0; k < 5; ++k) b.right(format("%d", entry->layout[k]), 7);
    b.advance();
  }
  return b.lines;
}

std::vector<report_line> organization_report_lines(int L, int k) {
  lines_builder b;
  if (k < 0 || k >= config_header->num_orgs || k >= static_cast<int>(charity_rec.size()) ||
      k >= static_cast<int>(org_info.size()))
    return b.lines;
  const std::size_t i = static_cast<std::size_t>(k);
  const charity_rec_t& charity = charity_rec[i];
  const org_info_t& info = org_info[i];
  const org_info_53_t o53 = i < org_info_53.size() ? org_info_53[i] : org_info_53_t{};
  const org_info_60_t o60 = i < org_info_60.size() ? org_info_60[i] : org_info_60_t{};
  const org_info_61_t o61 = i < org_info_61.size() ? org_info_61[i] : org_info_61_t{};
  const org_info_62_t o62 = i < org_info_62.size() ? org_info_62[i] : org_info_62_t{};
  const org_info_66_t* o66 = i < org_info_66.size() ? &org_info_66[i] : nullptr;
  const org_info_70_t o70 = i < org_info_70.size() ? org_info_70[i] : org_info_70_t{};
  const org_info_72_t o72 = i < org_info_72.size() ? org_info_72[i] : org_info_72_t{};
  const int C = L + 5;

  b.text_line("Organization Information:", L);
  b.go(L).left(format("[%d]", k + 1), 5).left(field_text(charity.narrative_name), 34).gap(1);
  b.left(field_text(info.organization_key), 8).gap(1);
  const std::string short_name = field_text(charity.short_name);
  b.cell(b.at, short_name, static_cast<int>(short_name.size()), 'T');
  b.advance();
  if (charity.heading.empty()) b.text_line("(Blank charity heading)", C);
  for (const std::string& line : charity.heading) b.text_line(line, C);
  if (o60.show_headings == 0) b.text_line("(Do not display heading lines on charts and graphs)", C);
  b.text_line("Charity image for headings: " + or_none(field_text(o70.image_file)), C);
  b.text_line("Charity icon for diagrams: " + or_none(field_text(o70.icon_file)), C);
  b.pair_line("Legal name for agreements: ", field_text(info.legal_name), C);
  b.pair_line("Legal name continuation: ", or_none(field_text(o61.legal_name_2)), C);
  b.pair_line("Reference name for documents: ", field_text(info.reference_name), C);
  const bool agreements = o60.reference_name_in_agreements != 0, disclosures = o60.reference_name_in_disclosures != 0;
  b.text_line(agreements && disclosures ? "Use reference name in agreements and disclosure statements."
              : agreements              ? "Use reference name in agreements but not disclosure statements."
              : disclosures             ? "Use reference name in disclosure statements but not agreements."
                                        : "Do not use reference name in agreements or disclosure statements.",
              C);
  for (const std::string& line : info.address) b.pair_line("Charity address: ", line, C);
  const bool two = info.signing_officers == 2 || (info.signing_officers == 1 && o60.ny_attest_line == 0);
  auto officer = [](const std::string& name, const std::string& title) {
    return name + (!is_all_white(name) && !is_all_white(title) ? ", " : "") + title;
  };
  b.text_line((two ? "Signing officer #1: " : "Signing officer: ") +
                  officer(field_text(info.officer_name), field_text(info.officer_title)),
              C);
  if (two)
    b.text_line(std::string(info.signing_officers == 1 && o60.ny_attest_line == 0 ? "Signing officer #2 for NY: "
                                                                                  : "Signing officer #2: ") +
                    officer(field_text(o61.officer2_name), field_text(o61.officer2_title)),
                C);
  b.text_line(format("%s charity signature attest line%s; %s donor signature line.",
                     info.signing_officers == 1 ? "Include" : "Do not include",
                     info.signing_officers == 1 && o60.ny_attest_line == 0 ? " except NY" : "",
                     info.donor_signature_line ? "include" : "do not include"),
              C);
  b.text_line(format("%s donor name under donor signature; %s donor ssn under donor signature.",
                     o60.donor_name_under_signature ? "Print" : "Do not print",
                     o60.ssn_under_signature ? "print" : "do not print"),
              C);
  b.pair_line(info.include_partial_payment ? "Include " : "Do not include ", "amount of partial payment", C);
  b.pair_line("Give donor power to revoke payments ",
              o60.revoke_during_life == 1 ? "during life and at death" : "only at death", C);
  b.pair_line("Include payment correction paragraph in agreements ",
              o72.correction_all_states ? "for all states" : "only for states that require it", C);
  b.text_line(format("Charity state: %s, use %s for governing law paragraph.",
                     is_all_white(field_text(info.state)) ? "not chosen" : field_text(info.state).c_str(),
                     info.law_of_donor_state == 1 ? "donor state of residence" : "charity state"),
              C);
  std::string numbers = format("%s serial number, %s form number", info.show_serial_number ? "Show" : "Don't show",
                               info.show_form_number ? "show" : "don't show");
  if (!is_all_white(field_text(info.serial_prefix))) numbers += "; prefix: " + field_text(info.serial_prefix);
  if (!is_all_white(field_text(info.serial_suffix))) numbers += "; suffix: " + field_text(info.serial_suffix);
  b.text_line(numbers + ".", C);
  b.text_line(format("Florida: charity %s a Florida public college or university.",
                     o53.fl_public_college ? "is" : "is not"),
              C);
  b.text_line(format("Wisconsin: %s disclosure language at the top of agreements (obsolete).",
                     o53.wi_disclosure ? "Include" : "Do not include"),
              C);
  if (o60.mt_payout_warning)
    b.text_line("Montana: Warn if DGA payout is less than minimum 5% required for state tax credit.", C);
  if (!is_all_white(field_text(info.nj_publication_date)))
    b.pair_line("New Jersey agreement publication date: ", field_text(info.nj_publication_date), C);
  if (!is_all_white(field_text(o61.wa_publication_date)))
    b.pair_line("Washington State agreement publication date: ", field_text(o61.wa_publication_date), C);
  for (const std::string& line : info.financial_address)
    b.pair_line("Pennsylvania address for financial information: ", line, C);
  b.pair_line("Pennsylvania contact phone number: ", field_text(info.pa_contact_phone), C);
  b.pair_line("Pennsylvania date charity incorporated: ", field_text(info.pa_incorporation_date), C);
  const int kind = info.pa_institution_type;
  b.pair_line("Pennsylvania type of institution: ", pa_institution_types[kind >= 0 && kind <= 8 ? kind : 8], C);
  b.pair_line("Date of valuation of total invested funds: ", field_text(o53.valuation_date), C);
  b.pair_line("Amount of charity's total invested funds: ", dollars_and_cents_text(o53.invested_funds), C);
  b.pair_line("Types of assets in which funds are invested: ", field_text(o53.investment_types), C);
  b.text_line(
      format("Charity %s a gift annuity reserve fund.", o53.has_reserve_fund ? "maintains" : "does not maintain"), C);
  if (o53.has_reserve_fund)
    b.pair_line("Total amount invested in gift annuity reserve fund: ", dollars_and_cents_text(o53.reserve_fund_amount),
                C);
  b.pair_line("Charity's gift annuity assets managed: ",
              o53.managed_externally ? field_text(o53.investment_manager) : std::string("internally"), C);
  static const char* const policies[] = {"Never reinsure (self-insure all annuities)",
                                         "May reinsure or partially reinsure some", "Always reinsure"};
  const int policy = o62.reinsurance_policy;
  b.pair_line("Charity's policy on reinsuring gift annuities: ", policies[policy >= 0 && policy <= 2 ? policy : 0], C);
  b.pair_line("Year charity established: ", field_text(o53.year_established), C);
  b.pair_line("Governing body of the charity: ", field_text(o53.governing_body), C);
  b.pair_line("Number of members of the governing body: ", field_text(o53.board_size), C);
  b.pair_line("Method of selecting members of the governing body: ", field_text(o53.board_selection), C);
  for (const std::string& line : o53.annuity_contact) b.pair_line("Gift annuity program contact: ", line, C);
  b.pair_line(o72.accepts_real_estate ? "Charity accepts " : "Charity does not accept ",
              "real estate for a gift annuity", C);
  b.pair_line(o72.minimums_in_narratives ? "Include " : "Do not include ",
              "gift minimums in the Long Description and/or Example narrative", C);
  if (o72.minimums_in_narratives) {
    b.pair_line("Minimum gift annuity funding amount: ", dollars_and_cents_text(o72.min_annuity), C);
    b.pair_line("Minimum additional gift annuity funding amount: ", dollars_and_cents_text(o72.min_annuity_addition),
                C);
    b.pair_line("Minimum charitable remainder trust gift: ", dollars_and_cents_text(o72.min_crt), C);
    b.pair_line("Minimum initial pooled income fund gift: ", dollars_and_cents_text(o72.min_pif_initial), C);
    b.pair_line("Minimum additional pooled income fund gift: ", dollars_and_cents_text(o72.min_pif_addition), C);
    b.pair_line("Minimum charitable lead trust gift: ", dollars_and_cents_text(o72.min_clt), C);
  }
  if (o66 != nullptr) {
    b.pair_line("Legacy society name: ", field_text(o66->legacy_society), C);
    b.paragraph("", C, "Bequest org name: " + field_text(o66->bequest_name), C, 65);
    const struct {
      const char* label;
      std::string text;
    } bequests[] = {{"Bequest language for specific amount: ", field_text(o66->bequest_specific_amount)},
                    {"Bequest language for specific property: ", field_text(o66->bequest_specific_property)},
                    {"Contingent bequest language: ", field_text(o66->bequest_contingent)},
                    {"Residuary bequest language: ", field_text(o66->bequest_residuary)},
                    {"General bequest language: ", field_text(o66->bequest_general)}};
    for (const auto& bequest : bequests)
      if (!is_all_white(bequest.text)) b.paragraph("", C, bequest.label + bequest.text, C, 65);
  }
  return b.lines;
}

namespace {

// Places lines on pages: a section starts a new page when its estimate does
// not fit after what the page holds (by estimate); a section longer than the
// room left continues on the next page instead of running off the page.
class page_placer {
 public:
  std::vector<report_page> pages{report_page{}};
  int used_estimate = 0;
  int used_lines = 0;  // lines written on the last page

  void section(const std::vector<report_line>& lines, int estimate) {
    if (used_estimate + estimate > room()) new_page();
    used_estimate += estimate;
    put(lines);
  }
  void put(const std::vector<report_line>& lines) {
    for (const report_line& line : lines) {
      if (used_lines > 0 && used_lines + 1 > room()) {
        new_page();
        used_estimate = 0;
      }
      pages.back().push_back(line);
      used_lines += line.advance;
      used_estimate = std::max(used_estimate, used_lines);
    }
  }
  void new_page() {
    pages.emplace_back();
    used_estimate = used_lines = 0;
  }
  static int room() { return std::max(1, lines_per_page - 1); }
};

int disclaimer_line_count() {
  int n = 0;
  for (const text_list& d : disclaimers) n += static_cast<int>(d.size());
  return n;
}

}  // namespace

std::vector<report_page> configuration_report_layout() {
  const int L = report_left();
  page_placer placer;
  {
    lines_builder b;
    b.blank_lines(2);
    b.cell(L, std::string("Program Version:  ") + get_ini_version(), 65, 'C');
    b.advance(2);
    placer.put(b.lines);
    placer.used_estimate = 5;
  }
  placer.section(section_configuration(L), 6);
  placer.section(section_orientation(L), 6);
  placer.section(section_preview(L), 6);
  placer.section(section_chart_format(L), 11);
  placer.section(section_setup(L), setup_estimate());
  placer.section({}, 6);  // reserved: nothing printed
  placer.section(section_calculation(L), 19 + (config_51->prorate_first_payment ? 1 : 0));
  if (!disclaimers.empty()) {
    lines_builder b;
    b.text_line("Disclaimers:", L);
    for (report_line& line : disclaimers_report_lines(L, 64)) b.lines.push_back(std::move(line));
    b.blank_lines(1);
    placer.section(b.lines, 2 + disclaimer_line_count());
  }
  if (!pifentry.empty()) placer.section(pooled_funds_report_lines(L), 2 + static_cast<int>(pifentry.size()));
  {
    std::vector<report_line> lines = narratives_report_lines(L);
    int estimate = 2;
    for (const narr_entry_t& e : narr_entry) estimate += field_text(e.file_name).size() > 24 ? 3 : 2;
    estimate += 2;
    lines_builder b;
    b.lines = std::move(lines);
    b.blank_lines(1);
    char date[16] = "", time[8] = "";
    format_date_time_now(date, time);
    b.text_line(std::string("Printed: ") + date, L);
    placer.section(b.lines, estimate);
  }
  for (int k = 0; k < config_header->num_orgs; ++k) {
    placer.new_page();
    placer.put(organization_report_lines(L, k));
  }
  return placer.pages;
}

// ---- the rate reports

namespace {
int report_rows(int reserved) { return std::max(1, lines_per_page - reserved); }

std::string age_text(int age, const cgahead& h) {
  std::string text = format("%d", age);
  if (age == h.oldest)
    text += "+";
  else if (age == h.youngest)
    text += "-";
  return text;
}
}  // namespace

std::vector<report_page> irs_rates_report_layout() {
  const int L = report_left();
  const int columns = output_device == OUTPUT_EXCEL ? 1 : 3;
  const int R = report_rows(8);
  const int count = irs_rate_count();
  std::vector<report_page> pages;
  for (int f = 1; f < count; f += R * columns) {
    lines_builder b;
    b.blank_lines(3);
    b.cell(L, "IRS Discount Rates", 65, 'C');
    b.advance(3);
    for (int r = 0; r < R && f + r < count; ++r) {
      b.go(L);
      for (int j = 0; j < columns; ++j) {
        const int e = f + r + j * R;
        if (e >= count) break;
        if (j > 0) b.gap(7);
        const int month = e + 109;
        b.left(format("%d/%d", month % 12 + 1, month / 12 + 1980), 8);
        b.right(format("%.*f", 1, irs_rate_table[e] * 100), 6);
      }
      b.advance();
    }
    b.blank_lines(2);
    pages.push_back(b.lines);
  }
  return pages;
}

namespace {
struct two_life_column {
  int first_age = 0;
  int last_age = 0;
};
std::vector<two_life_column> two_life_columns(int R) {
  std::vector<two_life_column> columns;
  const cgahead& h = current_gar.header;
  int used = 0;
  for (int y = h.youngest; y <= h.oldest; ++y) {
    const std::size_t row = static_cast<std::size_t>(y - h.youngest);
    const int lines = row < current_gar.rows.size() ? static_cast<int>(current_gar.rows[row].size()) - 1 : 0;
    if (lines <= 0) continue;
    if (columns.empty() || (used > 0 && used + lines > R)) {
      columns.push_back({y, y});
      used = 0;
    }
    columns.back().last_age = y;
    used += lines;
  }
  return columns;
}

// The bands of one younger age as (range text, rate text).
std::vector<std::pair<std::string, std::string>> two_life_bands(int y) {
  std::vector<std::pair<std::string, std::string>> bands;
  const cgahead& h = current_gar.header;
  const auto& steps = current_gar.rows[static_cast<std::size_t>(y - h.youngest)];
  const int n = static_cast<int>(steps.size());
  for (int s = 0; s <= n - 2; ++s) {
    const int lower = s == 0 ? y : steps[static_cast<std::size_t>(n - s)].threshold + 1;
    const int upper = steps[static_cast<std::size_t>(n - 1 - s)].threshold;
    std::string range = s == n - 2       ? format("%d+", lower)
                        : lower == upper ? format("%d", lower)
                                         : format("%d-%d", lower, upper);
    const std::int16_t ages[2] = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(upper)};
    bands.emplace_back(range, format("%.*f", h.decimals, gar_rate_for_ages(2, ages)));
  }
  return bands;
}
}  // namespace

namespace {
void rate_tables_title(lines_builder& b, int C4) {
  b.cell(C4, "Gift Annuity Rate Tables", 75, 'C');
  b.advance(1);
}

// The title, the table's name and the part of it the page shows.
void rate_tables_heading(lines_builder& b, int C4, const std::string& table, const char* part) {
  rate_tables_title(b, C4);
  b.cell(C4, table, 75, 'C');
  b.advance(1);
  b.cell(C4, part, 75, 'C');
  b.advance(3);
}

void one_life_rate_pages(std::vector<report_page>& pages, int C4, int L, const std::string& table, int R) {
  const cgahead& h = current_gar.header;
  for (int f = h.youngest; f <= h.oldest; f += 3 * R) {
    lines_builder b;
    rate_tables_heading(b, C4, table, "One Life");
    const int columns = std::min(3, (h.oldest - f) / R + 1);
    b.go(L);
    for (int j = 0; j < columns; ++j) {
      if (j > 0) b.gap(7);
      b.left("Age", 8).right("Rate", 6);
    }
    b.advance(2);
    for (int r = 0; r < R && f + r <= h.oldest; ++r) {
      b.go(L);
      for (int j = 0; j < 3; ++j) {
        const int a = f + r + j * R;
        if (a > h.oldest) break;
        if (j > 0) b.gap(7);
        const std::int16_t age = static_cast<std::int16_t>(a);
        b.left(age_text(a, h), 8).right(format("%.*f", h.decimals, gar_rate_for_ages(1, &age)), 6);
      }
      b.advance();
    }
    b.blank_lines(2);
    pages.push_back(b.lines);
  }
}

void two_life_rate_pages(std::vector<report_page>& pages, int C4, const std::string& table, int R) {
  const cgahead& h = current_gar.header;
  const int per_page = output_device == OUTPUT_EXCEL ? 1 : 3;
  const std::vector<two_life_column> columns = two_life_columns(R);
  for (std::size_t first = 0; first < columns.size(); first += static_cast<std::size_t>(per_page)) {
    lines_builder b;
    rate_tables_heading(b, C4, table, "Two Life");
    const std::size_t end = std::min(columns.size(), first + static_cast<std::size_t>(per_page));
    b.go(C4);
    for (std::size_t c = first; c < end; ++c) {
      if (c > first) b.gap(6);
      b.left("Yngr", 6).left("Older", 8).right("Rate", 6);
    }
    b.advance(2);
    // Each column's lines: the younger age on its first band only.
    std::vector<std::vector<std::array<std::string, 3>>> cells(end - first);
    for (std::size_t c = first; c < end; ++c)
      for (int y = columns[c].first_age; y <= columns[c].last_age; ++y) {
        bool first_band = true;
        for (auto& [range, rate] : two_life_bands(y)) {
          cells[c - first].push_back({first_band ? age_text(y, h) : "", range, rate});
          first_band = false;
        }
      }
    std::size_t rows = 0;
    for (const auto& column : cells) rows = std::max(rows, column.size());
    for (std::size_t r = 0; r < rows; ++r) {
      b.go(C4);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) b.gap(6);
        if (r < cells[c].size())
          b.left(cells[c][r][0], 6).left(cells[c][r][1], 8).right(cells[c][r][2], 6);
        else
          b.gap(20);
      }
      b.advance();
    }
    b.blank_lines(2);
    pages.push_back(b.lines);
  }
}

// The interest rate of each band of deferral years; none past ten bands.
void deferral_rate_lines(lines_builder& b, int L) {
  const cgahead& h = current_gar.header;
  const auto& years = current_gar.band_years;
  const auto& rates = current_gar.band_rates;
  const int n = static_cast<int>(std::min(years.size(), rates.size()));
  if (n >= 11) return;
  const bool partial = h.method == 2 || h.method == 3;
  b.go(L).left("Years of", 14).right("Interest", 6);
  b.advance();
  b.go(L).left("Deferral", 14).right("Rate", 6);
  b.advance(2);
  for (int k = 0; k < n; ++k) {
    std::string text;
    if (n == 1)
      text = partial ? "0+" : "1+";
    else if (k == 0)
      text = partial ? format("0+ - %d", years[0]) : format("1-%d", years[0]);
    else if (k == n - 1)
      text = partial ? format("%d+", years[k - 1]) : format("%d+", years[k - 1] + 1);
    else
      text = partial ? format("%d+ - %d", years[k - 1], years[k]) : format("%d-%d", years[k - 1] + 1, years[k]);
    const double percent = rates[static_cast<std::size_t>(k)] * 100;
    b.go(L).left(text, 14).right(format("%.*f", decimals_needed(percent, h.decimals), percent), 6);
    b.advance();
  }
  b.blank_lines(2);
}

// How the deferral factors are found, and the factor of each whole year.
void deferral_factor_lines(lines_builder& b) {
  const cgahead& h = current_gar.header;
  const int n = static_cast<int>(std::min(current_gar.band_years.size(), current_gar.band_rates.size()));
  const bool partial = h.method == 2 || h.method == 3;
  const int C = 4;
  const int at = left_margin_with_offset(C);
  b.text_line(h.method == 1 || h.method == 3
                  ? "Recalculation factors compounded at single interest rate in which period falls"
              : n == 1 ? "Recalculation factors compounded at interest rate shown above"
                       : "Recalculation factors compounded at interest rates applicable to each step in period",
              at);
  if (partial)
    b.text_line(h.at_start_date ? "for whole and partial years from gift date to annuity starting date"
                                : "for whole and partial years from gift date to six months before first payment",
                at);
  else
    b.text_line(h.at_start_date ? "for whole years from gift date to to annuity starting date"
                                : "for whole years from gift date to six months before first payment",
                at);
  b.text_line(h.at_start_date ? "to be applied to base rate for annuitant ages at annuity starting date:"
                              : "to be applied to base rate for annuitant ages at six months before first payment:",
              at);
  b.blank_lines(1);
  b.go(at);
  for (int j = 0; j < 4; ++j) {
    if (j > 0) b.gap(6);
    b.left("Years", 8).right("Factor", 6);
  }
  b.advance(2);
  for (int i = 0; i < 27; ++i) {
    b.go(at);
    for (int j = 0; j < 4; ++j) {
      const int y = i + 27 * j;
      if (j > 0) b.gap(6);
      b.left(format("%d", y), 8).right(format("%.6f", gar_deferral_factor(1, 1.0, y, 0)), 6);
    }
    b.advance();
  }
  b.blank_lines(2);
}
}  // namespace

std::vector<report_page> rate_tables_report_layout() {
  const int C4 = left_margin_with_offset(4);
  const int L = report_left();
  std::vector<report_page> pages;
  if (!current_gar.loaded) {
    lines_builder b;
    rate_tables_title(b, C4);
    b.blank_lines(3);
    b.text_line("No gift annuity rate table selected.", L);
    pages.push_back(b.lines);
    return pages;
  }
  const std::string table = gar_title_name(field_text(current_gar.header.title));
  const int R = report_rows(9);
  one_life_rate_pages(pages, C4, L, table, R);
  two_life_rate_pages(pages, C4, table, R);
  lines_builder b;
  rate_tables_heading(b, C4, table, "Deferral Factors");
  deferral_rate_lines(b, L);
  deferral_factor_lines(b);
  pages.push_back(b.lines);
  return pages;
}

// ---- the print jobs

namespace {
void render_lines(const report_page& page) {
  for (const report_line& line : page) {
    int at = 0;
    for (const report_cell& cell : line.cells) {
      if (&cell == &line.cells.front())
        move_to_column(cell.column);
      else
        advance_columns(cell.column - at);
      switch (cell.mode) {
        case 'L': write_left(cell.text.c_str(), cell.width); break;
        case 'R': write_right(cell.text.c_str(), cell.width); break;
        case 'C': write_centered_noadvance(cell.text.c_str(), cell.width); break;
        default: emit_text(cell.text.c_str()); break;
      }
      at = cell.column + cell.width;
    }
    advance_lines(line.advance);
  }
}

std::int16_t render_report_page(const std::vector<report_page>& pages, std::int16_t page) {
  new_page_hook();
  count_page();
  page_top_hook();
  if (page >= 0 && static_cast<std::size_t>(page) < pages.size()) render_lines(pages[static_cast<std::size_t>(page)]);
  return static_cast<std::int16_t>(page_select_counter());
}
std::int16_t clamp_pages(std::size_t n) { return static_cast<std::int16_t>(std::min<std::size_t>(n, 32767)); }
}  // namespace

std::int16_t configuration_report_pages() { return clamp_pages(configuration_report_layout().size()); }
std::int16_t configuration_report(std::int16_t page) { return render_report_page(configuration_report_layout(), page); }
std::int16_t irs_rates_report_pages() { return clamp_pages(irs_rates_report_layout().size()); }
std::int16_t irs_rates_report(std::int16_t page) { return render_report_page(irs_rates_report_layout(), page); }
std::int16_t rate_tables_report_pages() { return clamp_pages(rate_tables_report_layout().size()); }
std::int16_t annuity_rate_tables_report(std::int16_t page) {
  return render_report_page(rate_tables_report_layout(), page);
}

void register_configuration_reports() {
  register_job_pages(JOB_IRS_RATES, irs_rates_report_pages, irs_rates_report);
  register_job_pages(JOB_CONFIGURATION, configuration_report_pages, configuration_report);
  register_job_pages(JOB_RATE_TABLES, rate_tables_report_pages, annuity_rate_tables_report);
}
