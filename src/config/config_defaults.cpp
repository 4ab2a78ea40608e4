// The configuration's built-in contents: record defaults, the narrative list,
// and the display and printer colour tables that a file may overwrite. Every
// value of the built-in tables is chosen here and nowhere else.
#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "config/config_text.h"

namespace {

struct builtin_narrative_row {
  const char* name;
  const char* file;
  const char* abbreviation;
  std::int16_t layout[5];
  std::int16_t position;
  std::int16_t enabled;
};

const builtin_narrative_row builtin_narratives[builtin_narrative_count] = {
    {"Proposal Letter", "giftlet.nar", "PL", {8, 10, 67, 40, 66}, 1, 1},
    {"Gift Annuity Disclosure Statement", "anndiscl.nar", "GAD", {4, 8, 64, 40, 66}, 6, 1},
    {"Gift Annuity Agreement", "annagree.nar", "GAA", {2, 8, 64, 40, 66}, 9, 1},
    {"Acknowledgment Letter/Gift Summary", "acksum.nar", "AL", {8, 10, 67, 40, 66}, 7, 1},
    {"IRS Discount Rate Election Statement", "irselect.nar", "IS", {8, 10, 67, 40, 66}, 8, 1},
    {"Description and/or Example", "giftdesc.nar", "DE", {0, 4, 72, 40, 66}, 3, 1},
    {"Long Description and/or Example", "longdesc.nar", "LDE", {0, 4, 72, 40, 66}, 4, 1},
    {"Comparative Description", "compdesc.nar", "CD", {0, 4, 72, 40, 57}, 5, 1},
    {"Proposal Cover Page", "coverpg.nar", "PCP", {8, 11, 60, 40, 66}, 2, 1},
    {"Envelope(s)", "envelope.nar", "ENV", {22, 45, 100, 40, 66}, 10, 0},
};

// The disclaimer of a new configuration.
const char* const builtin_disclaimer[] = {"These calculations are for illustration purposes ",
                                          "only and should not be considered legal, ",
                                          "accounting, or other professional advice.  ",
                                          "Your actual benefits may vary depending on ",
                                          "several factors, including the timing of your gift."};

// Names of the 18 graphics device records: devices 0 to 8, then the second
// record of each.
const char* const graphics_device_names[9] = {"Screen",      "Windows printer", "PCX file",
                                              "HP LaserJet", "HP DeskJet",      "Epson printer",
                                              "HP plotter",  "PostScript",      "Metafile"};

// The 16 colours of the plotter driver's RGB table.
const std::uint8_t plotter_colors[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                            {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                            {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                            {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// The screen colour sets before any configuration is read: per slot the
// light, dark and black-and-white colours. The slots' meanings (general text,
// graph lines, house fillers, diagram boxes ...) belong to the colour schemes
// of the drawing layer.
// clang-format off
const std::uint8_t builtin_colors[color_entries][3][3] = {
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},         {{128, 0, 193}, {255, 255, 4}, {0, 0, 0}},
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},         {{234, 0, 0}, {255, 85, 53}, {0, 0, 0}},
    {{128, 0, 193}, {255, 250, 250}, {0, 0, 0}},     {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},         {{112, 255, 255}, {137, 27, 190}, {255, 255, 255}},
    {{116, 255, 115}, {8, 190, 11}, {255, 255, 255}}, {{255, 255, 82}, {33, 169, 184}, {255, 255, 255}},
    {{255, 0, 0}, {255, 0, 0}, {255, 255, 255}},     {{10, 109, 255}, {13, 255, 176}, {255, 255, 255}},
    {{5, 205, 3}, {240, 238, 8}, {255, 255, 255}},   {{255, 255, 255}, {4, 16, 159}, {255, 255, 255}},
    {{1, 214, 255}, {157, 27, 220}, {0, 0, 0}},      {{1, 214, 255}, {157, 27, 220}, {0, 0, 0}},
    {{255, 255, 0}, {168, 13, 3}, {0, 0, 0}},        {{255, 255, 0}, {168, 13, 3}, {0, 0, 0}},
    {{63, 255, 64}, {5, 215, 0}, {0, 0, 0}},         {{63, 255, 64}, {5, 215, 0}, {0, 0, 0}},
    {{240, 24, 64}, {255, 0, 128}, {153, 153, 153}}, {{167, 168, 194}, {190, 168, 194}, {153, 153, 153}},
    {{167, 168, 194}, {190, 168, 194}, {153, 153, 153}}, {{128, 128, 192}, {150, 150, 203}, {153, 153, 153}},
    {{167, 168, 194}, {190, 168, 194}, {153, 153, 153}}, {{167, 168, 194}, {190, 168, 194}, {153, 153, 153}},
    {{128, 255, 128}, {118, 186, 186}, {153, 153, 153}}, {{0, 137, 238}, {0, 128, 255}, {153, 153, 153}},
    {{0, 128, 255}, {0, 128, 255}, {153, 153, 153}}, {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}},
    {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}}, {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}},
    {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}}, {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}},
    {{70, 185, 102}, {0, 255, 128}, {153, 153, 153}}, {{213, 104, 32}, {255, 255, 128}, {153, 153, 153}},
    {{213, 104, 32}, {255, 255, 128}, {153, 153, 153}}, {{0, 0, 0}, {255, 255, 183}, {0, 0, 0}},
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},         {{0, 0, 0}, {128, 128, 128}, {0, 0, 0}},
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
};
// clang-format on

// Fill switches (the RGB index table) hold the slot's own number, -1 where
// the slot is switched off: 15, 17 and 19 everywhere, the background (13) in
// the light and black-and-white sets, the savings account box (36) in black
// and white.
color_set_t builtin_color_set(color_set_id id) {
  color_set_t set;
  int column = id == COLORS_LIGHT ? 0 : id == COLORS_DARK ? 1 : 2;
  for (std::size_t i = 0; i < color_entries; ++i) {
    set.color_table[i] = static_cast<std::int16_t>(i);
    bool off = i == 15 || i == 17 || i == 19 || (i == 13 && id != COLORS_DARK) || (i == 36 && id == COLORS_BW);
    set.rgb_index[i] = static_cast<std::int16_t>(off ? -1 : static_cast<int>(i));
    std::memcpy(set.rgb[i], builtin_colors[i][column], 3);
  }
  return set;
}

printer_palette_t builtin_printer_palette(bool colour, bool mono) {
  printer_palette_t p;
  for (int i = 0; i < 32; ++i) {
    p.shades[i] = static_cast<std::uint8_t>(mono ? (i ? 255 : 0) : i * 8);
    p.epson[i] = static_cast<std::uint8_t>(colour ? i % 8 : 0);
    p.deskjet[i] = static_cast<std::uint8_t>(colour ? i % 8 : 0);
  }
  return p;
}

}  // namespace

configuration_t configuration = [] {
  configuration_t c;
  set_builtin_tables(c);
  return c;
}();
version_record_t* const version_record = &configuration.version_record;
config_header_t* const config_header = &configuration.config_header;
new_header_t* const new_header = &configuration.new_header;
graphics_config_t* const graphics_config = &configuration.graphics_config;
windows_config_t* const windows_config = &configuration.windows_config;
config_42_t* const config_42 = &configuration.config_42;
config_43_t* const config_43 = &configuration.config_43;
config_44_t* const config_44 = &configuration.config_44;
config_50_t* const config_50 = &configuration.config_50;
config_51_t* const config_51 = &configuration.config_51;
data_folder_t* const data_folder = &configuration.data_folder;
config_66_t* const config_66 = &configuration.config_66;
std::vector<charity_rec_t>& charity_rec = configuration.charity_rec;
std::vector<pifentry_t>& pifentry = configuration.pifentry;
std::vector<narr_entry_t>& narr_entry = configuration.narr_entry;
std::vector<text_list>& disclaimers = configuration.disclaimers;
std::vector<org_info_t>& org_info = configuration.org_info;
std::vector<org_info_53_t>& org_info_53 = configuration.org_info_53;
std::vector<org_info_60_t>& org_info_60 = configuration.org_info_60;
std::vector<org_info_61_t>& org_info_61 = configuration.org_info_61;
std::vector<org_info_62_t>& org_info_62 = configuration.org_info_62;
std::vector<org_info_66_t>& org_info_66 = configuration.org_info_66;
std::vector<org_info_70_t>& org_info_70 = configuration.org_info_70;
std::vector<org_info_72_t>& org_info_72 = configuration.org_info_72;

bool partial_payment_policy_flag = false;
bool tax_law_notice_flag = false;
bool gift_minimums_flag = false;
bool new_rate_table_flag = false;
bool initial_configuration_flag = false;

std::string config_path;
double* irs_rate_table = nullptr;
std::int16_t& irs_rate_count() { return configuration.config_header.irs_rate_count; }
char* configured_gar_name() { return configuration.new_header.gar_file; }
std::string downloader_options() { return field_text(configuration.config_66.download_args); }

graphics_config_t builtin_graphics_config() {
  graphics_config_t g;
  g.grid_lines = 1;
  for (int i = 0; i < 18; ++i) {
    std::string name = graphics_device_names[i % 9];
    if (i >= 9) name += " (second)";
    set_text(g.records[i], name);
  }
  return g;
}

new_header_t builtin_new_header() {
  new_header_t h;
  set_text(h.gar_file, "acga97.gar");
  h.reserved_42 = 1;
  const std::int16_t words[6] = {1, 1, 1, 1, 1, 0};
  std::copy(words, words + 6, h.output_words);
  h.principal_fee_to_income = 1.0;
  h.income_fee_to_income = 1.0;
  h.flat_fee_to_income = 1.0;
  return h;
}

void set_builtin_tables(configuration_t& c) {
  c.new_header = builtin_new_header();
  c.printer_palettes[0] = builtin_printer_palette(true, false);
  c.printer_palettes[1] = builtin_printer_palette(false, false);
  c.printer_palettes[2] = builtin_printer_palette(false, true);
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < 138; ++i) c.plotter_pen_palettes[p][i] = static_cast<std::uint8_t>(p == 2 ? 1 : 1 + i % 8);
  for (int i = 0; i < 16; ++i) {
    c.plotter_rgb_change[i] = static_cast<std::uint8_t>(i);
    std::memcpy(c.plotter_rgb_colors + 3 * i, plotter_colors[i], 3);
  }
  for (int s = 0; s < 3; ++s) c.color_sets[s] = builtin_color_set(static_cast<color_set_id>(s));
}

narr_entry_t builtin_narrative(std::size_t entry) {
  const auto& row = builtin_narratives[entry];
  narr_entry_t n;
  set_text(n.name, row.name);
  set_text(n.file_name, row.file);
  set_text(n.abbreviation, row.abbreviation);
  std::copy(row.layout, row.layout + 5, n.layout);
  n.menu_position = row.position;
  n.enabled = row.enabled;
  return n;
}

void copy_builtin_narrative(narr_entry_104_t& to, std::size_t entry) {
  const auto& row = builtin_narratives[entry];
  set_text(to.name, row.name);
  set_text(to.file_name, row.file);
  set_text(to.abbreviation, row.abbreviation);
  std::copy(row.layout, row.layout + 5, to.layout);
}

void copy_narrative_entry(narr_entry_104_t& to, const narr_entry_104_t& from) { to = from; }

windows_config_t default_windows_config() {
  windows_config_t w;
  set_text(w.font_face, "Arial");
  w.font_size_chosen = 110;
  w.base_font_size = 110;
  w.font_size_2 = 140;
  w.auto_text_spacing = 1;
  w.auto_graphic_size = 1;
  w.screen_colors = 1;
  w.printer_colors = 1;
  w.column_width = 0.1;
  w.line_spacing = 11.0;
  w.landscape_left = 1.0;
  w.landscape_top = 1.0;
  w.landscape_width = 10.0;
  w.landscape_height = 7.0;
  w.portrait_width = 7.0;
  w.portrait_height = 6.0;
  w.portrait_small_scale = 0.9;
  w.portrait_large_scale = 2.0;
  w.landscape_small_scale = 0.9;
  w.landscape_large_scale = 2.0;
  w.font_weight = 400;
  return w;
}

config_42_t default_config_42() {
  config_42_t c;
  c.diagram_style = 1;
  c.charts_portrait = c.graphs_portrait = c.diagrams_portrait = c.narratives_portrait = 1;
  c.charts_landscape_scale = 1.0;
  c.graphs_landscape_scale = 1.2727;
  c.diagrams_landscape_scale = 1.2727;
  c.narratives_landscape_scale = 1.0;
  return c;
}

config_66_t default_config_66() {
  config_66_t c;
  c.copy_help_local = 1;
  c.save_birth_date = 1;
  c.re_version = 1;
  c.show_gar_name = 1;
  c.reserved_8 = 1;
  // A presentation opens with its cover page, letter and descriptions; the
  // charts follow. The user may put them after the charts instead.
  c.narratives_first = 1;
  set_text(c.fiscal_year_start, "1/1");
  return c;
}

void default_config_header(configuration_t& c) {
  auto& h = c.config_header;
  h.top_margin_offset = 0;
  h.num_narratives = 0;
  h.error_bell = 1;
  h.print_program_name = 1;
  h.print_chart_title = 1;
  h.single_life_calcs = 1;
  h.ben_income_display = 3;
  h.subtract_gain_tax = 0;
  h.calendar_years = 1;
  h.print_assumption_pages = 0;
  h.reserved_630 = 0;
  h.reserved_632[0] = h.reserved_632[1] = 0;
  h.fees_on_detail_only = 0;
  h.suppress_cost_of_gift = 0;
  h.flat_fee_base = 1;
  h.show_lead_estate_tax = 1;
  h.suppress_rate_warning = 1;
  h.reserved_646 = 1;
  std::memset(h.reserved_656, 0, sizeof h.reserved_656);
  std::memset(h.reserved_texts_270, 0, sizeof h.reserved_texts_270);
}

org_info_t default_org_info_record(const charity_rec_t& charity) {
  org_info_t o;
  o.include_partial_payment = 1;
  o.donor_signature_line = 1;
  set_text(o.legal_name, field_text(charity.narrative_name));
  set_text(o.officer_name, "<Name of Signing Officer>");
  set_text(o.officer_title, "<Title>");
  set_text(o.reference_name, field_text(charity.short_name));
  set_text(o.pa_contact_phone, "<Contact Phone Number>");
  set_text(o.pa_incorporation_date, "<Date Charity Incorporated>");
  // No state until one is chosen: an agreement names no state it was not
  // given (it leaves a line to fill in).
  set_text(o.state, "");
  o.address = {"<Charity Address>"};
  o.financial_address = {"<Address for Financial Information>"};
  return o;
}

org_info_53_t default_org_info_53_record() {
  org_info_53_t o;
  set_text(o.valuation_date, "<Valuation Date>");
  set_text(o.investment_types, "<Types of Investments>");
  set_text(o.investment_manager, "<Investment Manager>");
  set_text(o.year_established, "<Year Charity Established>");
  set_text(o.board_size, "<Number on Board>");
  set_text(o.governing_body, "<Board of Directors>");
  set_text(o.board_selection, "<Board Selection Method>");
  o.annuity_contact = {"<Name and Address for Gift Annuity Program Contact>"};
  return o;
}

org_info_61_t default_org_info_61_record() {
  org_info_61_t o;
  set_text(o.officer2_name, "<Name of 2nd Signing Officer>");
  set_text(o.officer2_title, "<Title>");
  return o;
}

org_info_66_t default_org_info_66_record(const org_info_t& info, const org_info_61_t& info_61) {
  static const char* const marker = "<BEQUESTORGNAME>.";
  org_info_66_t o;
  set_text(o.legacy_society, "Legacy Society");
  std::string name = field_text(info.legal_name);
  std::string more = field_text(info_61.legal_name_2);
  if (!is_blank_text(more)) name += " " + more;
  set_text(o.bequest_name, name);
  set_text(o.bequest_specific_amount, std::string("I give the sum of ________ dollars ($_________) to ") + marker);
  set_text(o.bequest_specific_property,
           std::string("I give [100 shares of XYZ Corp. stock / my guitar collection / the real estate legally "
                       "described as follows] to ") +
               marker);
  set_text(o.bequest_contingent,
           std::string("If my spouse does not survive me, then I give [the sum of ________ dollars "
                       "($_________) / 100 shares of XYZ Corp. stock / my guitar collection] to ") +
               marker);
  set_text(o.bequest_residuary,
           std::string("I give [all -or- ___  percent (___%)] of the residue of my estate to ") + marker);
  set_text(o.bequest_general,
           std::string("I give [the sum of ________ dollars ($_________) -or- 100 shares of XYZ Corp. stock "
                       "-or-___  percent (___%) of the residue of my estate] to ") +
               marker);
  return o;
}

void default_org_info(configuration_t& c) {
  for (std::size_t i = 0; i < c.org_info.size(); ++i) c.org_info[i] = default_org_info_record(c.charity_rec[i]);
}
void default_org_info_53(configuration_t& c) {
  for (auto& record : c.org_info_53) record = default_org_info_53_record();
}
void default_org_info_61(configuration_t& c) {
  for (auto& record : c.org_info_61) record = default_org_info_61_record();
}
void default_org_info_66(configuration_t& c) {
  for (std::size_t i = 0; i < c.org_info_66.size(); ++i)
    c.org_info_66[i] = default_org_info_66_record(c.org_info[i], c.org_info_61[i]);
}

org_info_60_t default_org_info_60_record() {
  org_info_60_t o;
  o.revoke_during_life = o.donor_name_under_signature = o.reference_name_in_agreements =
      o.reference_name_in_disclosures = o.show_headings = 1;
  return o;
}

org_info_72_t default_org_info_72_record() {
  org_info_72_t o;
  o.min_annuity = 10000;
  o.min_annuity_addition = 10000;
  o.min_pif_initial = 10000;
  o.min_pif_addition = 1000;
  o.min_crt = 100000;
  o.min_clt = 250000;
  return o;
}

void configuration_t::resize_organizations(std::size_t n) {
  std::size_t old = org_info.size();
  charity_rec.resize(n);
  org_info.resize(n);
  org_info_53.resize(n);
  org_info_60.resize(n, default_org_info_60_record());
  org_info_61.resize(n);
  org_info_62.resize(n);
  org_info_66.resize(n);
  org_info_70.resize(n);
  org_info_72.resize(n, default_org_info_72_record());
  for (std::size_t i = old; i < n; ++i) {
    org_info[i] = default_org_info_record(charity_rec[i]);
    org_info_53[i] = default_org_info_53_record();
    org_info_61[i] = default_org_info_61_record();
    org_info_66[i] = default_org_info_66_record(org_info[i], org_info_61[i]);
  }
}

configuration_t builtin_configuration() {
  configuration_t c;
  set_builtin_tables(c);
  set_text(c.version_record.version, current_config_version);
  default_config_header(c);
  // Where the upgrades give a field its own default, a new configuration takes
  // it; except the lead trusts' estate tax: a taxable gift into a lead trust
  // uses the donor's exclusion, and leaving out the tax that costs at death
  // would show a plan as free of tax that is not, beside a "no trust" plan
  // whose estate tax is counted.
  c.config_header.show_lead_estate_tax = 1;
  c.config_header.suppress_rate_warning = 0;
  c.charity_rec.resize(1);
  set_text(c.charity_rec[0].short_name, "Charity");
  set_text(c.charity_rec[0].narrative_name, "Charity");
  c.charity_rec[0].heading = {"SAMPLE HEADING"};
  c.resize_organizations(1);
  for (std::size_t i = 0; i < builtin_narrative_count; ++i) c.narr_entry.push_back(builtin_narrative(i));
  c.graphics_config = builtin_graphics_config();
  c.disclaimers.push_back(text_list(std::begin(builtin_disclaimer), std::end(builtin_disclaimer)));
  c.windows_config = default_windows_config();
  c.config_42 = default_config_42();
  c.config_43.deferred_end_of_period = 1;
  c.config_44.reserved_0 = 2;
  c.config_50 = {2, 1, 1, 1};
  c.config_51.view_zoom = 6;
  c.config_51.tax_rate_option = c.config_51.show_opening_window = c.config_51.prorate_first_payment =
      c.config_51.ask_combine_partial = 1;
  c.config_66 = default_config_66();
  // A new installation uses the rate table in effect on each gift's date.
  set_text(c.new_header.gar_file, "acgacurrent.gar");
  c.config_header.num_orgs = 1;
  c.config_header.num_narratives = static_cast<std::int16_t>(builtin_narrative_count);
  c.config_header.num_builtin_narratives = static_cast<std::int16_t>(builtin_narrative_count);
  c.config_header.num_disclaimers = 1;
  return c;
}
