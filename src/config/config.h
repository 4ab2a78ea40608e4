#pragma once
// The configuration: what the organization sets up once and keeps between
// runs, read at start-up from "vlmw32.dat" (or an older file of any version)
// and written back whole by write_configuration_file.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "config/block_io.h"
#include "config/config_hooks.h"
#include "config/config_records.h"

inline constexpr const char* current_config_version = "7.2I";
inline constexpr std::size_t builtin_narrative_count = 10;
inline constexpr std::size_t color_entries = 43;
inline constexpr std::size_t old_color_entries = 20;
// The landscape font scaling factors a configuration holds, as their fields
// take them; the sizes, margins and type scaling factors of text and graphics
// run from 0 to the most their fields take.
inline constexpr double least_landscape_scale = 0.1;
inline constexpr double most_landscape_scale = 5.0;
inline constexpr double most_graphics_setting = 100;

// A printer palette: shades, Epson colours, DeskJet colours.
struct printer_palette_t {
  std::uint8_t shades[32]{};
  std::uint8_t epson[32]{};
  std::uint8_t deskjet[32]{};
};

// One of the three screen colour sets (light, dark, black and white); the
// black-and-white set has no colour table of its own in the file.
struct color_set_t {
  std::int16_t color_table[color_entries]{};
  std::int16_t rgb_index[color_entries]{};
  std::uint8_t rgb[color_entries][3]{};
};
enum color_set_id { COLORS_LIGHT = 0, COLORS_DARK = 1, COLORS_BW = 2 };

struct configuration_t {
  version_record_t version_record;
  config_header_t config_header;
  new_header_t new_header;
  // Entry i of every organization array belongs to organization i.
  std::vector<charity_rec_t> charity_rec;
  std::vector<pifentry_t> pifentry;
  // The IRS discount rates while a configuration is read or written; in
  // memory they live in irs_rate_table.
  std::vector<double> irs_rates;
  std::vector<narr_entry_t> narr_entry;
  graphics_config_t graphics_config;
  printer_palette_t printer_palettes[3];        // "color", "b/w", "b/w mono"
  std::uint8_t plotter_pen_palettes[3][138]{};  // pen, colour pen, b/w pen
  std::uint8_t plotter_rgb_change[16]{};
  std::uint8_t plotter_rgb_colors[48]{};
  color_set_t color_sets[3];
  std::vector<text_list> disclaimers;
  windows_config_t windows_config;
  config_42_t config_42;
  config_43_t config_43;
  config_44_t config_44;
  config_50_t config_50;
  config_51_t config_51;
  data_folder_t data_folder;
  config_66_t config_66;
  std::vector<org_info_t> org_info;
  std::vector<org_info_53_t> org_info_53;
  std::vector<org_info_60_t> org_info_60;
  std::vector<org_info_61_t> org_info_61;
  std::vector<org_info_62_t> org_info_62;
  std::vector<org_info_66_t> org_info_66;
  std::vector<org_info_70_t> org_info_70;
  std::vector<org_info_72_t> org_info_72;

  std::size_t organization_count() const { return charity_rec.size(); }
  // Makes every organization array hold n entries; new ones get the defaults.
  void resize_organizations(std::size_t n);
};

// The configuration in memory, and each of its records by its own name.
extern configuration_t configuration;
extern version_record_t* const version_record;
extern config_header_t* const config_header;
extern new_header_t* const new_header;
extern graphics_config_t* const graphics_config;
extern windows_config_t* const windows_config;
extern config_42_t* const config_42;
extern config_43_t* const config_43;
extern config_44_t* const config_44;
extern config_50_t* const config_50;
extern config_51_t* const config_51;
extern data_folder_t* const data_folder;
extern config_66_t* const config_66;
extern std::vector<charity_rec_t>& charity_rec;
extern std::vector<pifentry_t>& pifentry;
extern std::vector<narr_entry_t>& narr_entry;
extern std::vector<text_list>& disclaimers;
extern std::vector<org_info_t>& org_info;
extern std::vector<org_info_53_t>& org_info_53;
extern std::vector<org_info_60_t>& org_info_60;
extern std::vector<org_info_61_t>& org_info_61;
extern std::vector<org_info_62_t>& org_info_62;
extern std::vector<org_info_66_t>& org_info_66;
extern std::vector<org_info_70_t>& org_info_70;
extern std::vector<org_info_72_t>& org_info_72;

// The configuration folder, ending with '/', set by read_configuration.
extern std::string config_path;
// The IRS discount rates, one double per month (a fraction), entry 0 is
// February 1989; allocated with get_memory. The month count is the header's.
extern double* irs_rate_table;
std::int16_t& irs_rate_count();
// The configured gift annuity rate file name (the header's 42-byte text).
char* configured_gar_name();
inline constexpr std::size_t configured_gar_name_size = 42;
// Extra command-line options of the rate downloader.
std::string downloader_options();

// Flags of the one-time start-up screens, raised by read_configuration.
extern bool partial_payment_policy_flag;
extern bool tax_law_notice_flag;
extern bool gift_minimums_flag;
extern bool new_rate_table_flag;
extern bool initial_configuration_flag;

// ---- the built-in contents ----
// A whole configuration of built-in defaults, as a fresh installation has it.
configuration_t builtin_configuration();
// The static tables that the file overwrites, at their built-in values.
void set_builtin_tables(configuration_t& config);
graphics_config_t builtin_graphics_config();
new_header_t builtin_new_header();
narr_entry_t builtin_narrative(std::size_t entry);
windows_config_t default_windows_config();
config_42_t default_config_42();
config_66_t default_config_66();
void default_config_header(configuration_t& config);
void default_org_info(configuration_t& config);
void default_org_info_53(configuration_t& config);
void default_org_info_61(configuration_t& config);
void default_org_info_66(configuration_t& config);
org_info_t default_org_info_record(const charity_rec_t& charity);
org_info_53_t default_org_info_53_record();
org_info_60_t default_org_info_60_record();
org_info_61_t default_org_info_61_record();
org_info_66_t default_org_info_66_record(const org_info_t& info, const org_info_61_t& info_61);
org_info_72_t default_org_info_72_record();

// The names of org_info_t::pa_institution_type's values, in order: the setup page lists
// them, the configuration report and the narratives' ORGTYPE word print them.
inline constexpr std::array<const char*, 9> pa_institution_types = {"Educational institution",
                                                                    "Foundation for educational institution",
                                                                    "Hospital regulated by Pennsylvania",
                                                                    "Foundation for hospital regulated by Pennsylvania",
                                                                    "Charity registered to solicit in Pennsylvania",
                                                                    "Senior citizen center or nursing home",
                                                                    "Religious institution",
                                                                    "Corporation under Congressional and DOD oversight",
                                                                    "None of the above"};
void copy_builtin_narrative(narr_entry_104_t& to, std::size_t entry);
void copy_narrative_entry(narr_entry_104_t& to, const narr_entry_104_t& from);

// ---- reading ----
// The folder of the configuration and of every file the user changes:
// VLMLIB, else the user's own ($XDG_CONFIG_HOME/vlm, else ~/.config/vlm),
// made and seeded with the installed configuration on first start (the
// installed data folder is then read for the files it lacks), else the
// installed program's data folder.
std::string config_folder();
// The installed program's data folder (share/vlm beside its bin folder),
// else the program's folder. Read-only.
std::string installed_data_folder();
// The default folder of cases, "charts.inp" and chart files: VLMLIB, else
// $XDG_DATA_HOME/vlm, else ~/.local/share/vlm (made when missing), else the
// program's folder.
std::string user_data_folder();

// Which name the file was found under.
enum class config_source { vlmw32, vlmw, fallback, options };

// What a read leaves for after the records are in place.
struct config_read_notes {
  int version = 0;                         // the file's version number (210 to 720)
  std::vector<std::string> repair_notice;  // the organization repair notice, when given
  bool load_current_gar = false;           // the rate file became "acgacurrent.gar"
  bool copy_icons = false;                 // a file before 7.0I
  bool partial_payment_policy = false, tax_law_notice = false, gift_minimums = false, initial_configuration = false;
};

// Reads a configuration file image into `out` with every upgrade; nothing
// else is touched. False with the message in `error` for a damaged, short or
// foreign file.
bool parse_configuration(std::span<const std::uint8_t> bytes, config_source source, const std::string& path,
                         configuration_t& out, config_read_notes& notes, std::string& error);

// Reads the configuration from the folder at start-up (fallback name "vlm.dat").
// A missing, foreign or damaged file is fatal: the configuration in memory is
// left as it was and the program ends.
void read_configuration(const std::string& folder, const std::string& fallback_name);

// Makes c the configuration in memory, its IRS rates moved into irs_rate_table.
void set_configuration(configuration_t&& c);

// Copies the settings other parts of the program keep at run time.
void apply_configuration_header();
void config_loaded_hook();

// ---- writing ----
// Writes the configuration in memory to "vlmw32.dat" in the folder, always in
// the current layout, through a temporary file. Nonzero when saved; 0 after a
// reported failure, the old file then left whole.
int write_configuration_file(const std::string& folder, const std::string& unused_fallback = "");
// For tests: the next writes fail after this many bytes, as on a full disk
// (negative: never).
void set_config_write_fault(long long bytes);
// The file image the writer makes, for a configuration (tests, the seed).
bool write_configuration_blocks(block_output& file, const configuration_t& config);

// ---- start-up services ----
bool opening_window_at_startup();
// The flags of the one-time screens in start-up order: partial payment
// policy, tax law notice, gift minimums, new rate table.
bool one_time_flag(int which);
