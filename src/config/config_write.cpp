// Writing the configuration: always the current layout, every block but the
// version record scrambled, arrays with positions restarting per record.
#include <cerrno>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_text.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {

const char* const palette_names[3] = {"color", "b/w", "b/w mono"};

bool write_words(block_output& out, const char* name, const std::int16_t* words, std::size_t count) {
  std::vector<std::uint8_t> image(2 * count);
  for (std::size_t i = 0; i < count; ++i) put_i16(image.data() + 2 * i, words[i]);
  return write_block(out, name, image.data(), static_cast<long>(image.size()), true);
}

bool write_palette(const printer_palette_t& palette, const std::string& name, block_output& out) {
  return write_block(out, ("shades for " + name + " palette").c_str(), palette.shades, 32, true) &&
         write_block(out, ("Epson colors for " + name + " palette").c_str(), palette.epson, 32, true) &&
         write_block(out, ("DeskJet colors for " + name + " palette").c_str(), palette.deskjet, 32, true);
}

bool write_color_set(block_output& out, const color_set_t& set, bool with_color_table) {
  return (!with_color_table || write_words(out, "Windows color table", set.color_table, color_entries)) &&
         write_words(out, "Windows RGB index table", set.rgb_index, color_entries) &&
         write_block(out, "Windows RGB color table", &set.rgb[0][0], 3 * color_entries, true);
}

bool organizations_parallel(const configuration_t& c) {
  std::size_t n = c.charity_rec.size();
  return n > 0 && c.org_info.size() == n && c.org_info_53.size() == n && c.org_info_60.size() == n &&
         c.org_info_61.size() == n && c.org_info_62.size() == n && c.org_info_66.size() == n &&
         c.org_info_70.size() == n && c.org_info_72.size() == n;
}

bool write_parallel(block_output& out, const configuration_t& c) {
  const bool s = true;
  // The counts in the header are those of the arrays written after it.
  config_header_t header = c.config_header;
  header.num_menus = 0;
  header.num_orgs = static_cast<std::int16_t>(c.charity_rec.size());
  header.num_pooled_funds = static_cast<std::int16_t>(c.pifentry.size());
  header.num_narratives = static_cast<std::int16_t>(c.narr_entry.size());
  header.num_disclaimers = static_cast<std::int16_t>(c.disclaimers.size());
  header.irs_rate_count = static_cast<std::int16_t>(c.irs_rates.size());

  if (!write_record(out, "configuration version", c.version_record, false)) return false;
  if (!write_record(out, "configuration", header, s)) return false;
  if (!write_record(out, "new configuration", c.new_header, s)) return false;
  if (!write_record_array(out, "headings", c.charity_rec, s)) return false;
  if (!write_record_array(out, "pooled income funds", c.pifentry, s)) return false;
  if (!write_record_array(out, "IRS rates", c.irs_rates, s)) return false;
  if (!write_record_array(out, "narrative list", c.narr_entry, s)) return false;
  if (!write_record(out, "graphics configuration", c.graphics_config, s)) return false;
  for (int p = 0; p < 3; ++p)
    if (!write_palette(c.printer_palettes[p], palette_names[p], out)) return false;
  if (!write_block(out, "HP plotter pen palette", c.plotter_pen_palettes[0], 138, s) ||
      !write_block(out, "HP plotter color pen palette", c.plotter_pen_palettes[1], 138, s) ||
      !write_block(out, "HP plotter b/w pen palette", c.plotter_pen_palettes[2], 138, s) ||
      !write_block(out, "plotter driver RGB change table", c.plotter_rgb_change, 16, s) ||
      !write_block(out, "Plotter driver RGB color table", c.plotter_rgb_colors, 48, s))
    return false;
  for (const auto& charity : c.charity_rec)
    if (!write_text_list(out, charity.heading, s)) return false;
  for (const auto& list : c.disclaimers)
    if (!write_text_list(out, list, s)) return false;
  if (!write_record(out, "Windows specific configuration", c.windows_config, s)) return false;
  if (!write_color_set(out, c.color_sets[COLORS_LIGHT], true) ||
      !write_color_set(out, c.color_sets[COLORS_DARK], true) || !write_color_set(out, c.color_sets[COLORS_BW], false))
    return false;
  if (!write_record(out, "VLM 4.2 configuration", c.config_42, s) ||
      !write_record(out, "VLM 4.3 configuration", c.config_43, s) ||
      !write_record(out, "VLM 4.4 configuration", c.config_44, s) ||
      !write_record(out, "VLM 5.0 configuration", c.config_50, s))
    return false;
  if (!write_record_array(out, "organization information", c.org_info, s)) return false;
  for (const auto& info : c.org_info)
    if (!write_text_list(out, info.address, s)) return false;
  for (const auto& info : c.org_info)
    if (!write_text_list(out, info.financial_address, s)) return false;
  if (!write_record(out, "VLM 5.1 configuration", c.config_51, s)) return false;
  if (!write_record_array(out, "VLM 5.3 organization information", c.org_info_53, s)) return false;
  for (const auto& info : c.org_info_53)
    if (!write_text_list(out, info.annuity_contact, s)) return false;
  return write_record_array(out, "VLM 6.0 organization information", c.org_info_60, s) &&
         write_record_array(out, "VLM 6.1 organization information", c.org_info_61, s) &&
         write_record_array(out, "VLM 6.2 organization information", c.org_info_62, s) &&
         write_record(out, "VLM 6.2 configuration", c.data_folder, s) &&
         write_record_array(out, "VLM 6.6 organization information", c.org_info_66, s) &&
         write_record(out, "VLM 6.6 configuration", c.config_66, s) &&
         write_record_array(out, "VLM 7.0 organization information", c.org_info_70, s) &&
         write_record_array(out, "VLM 7.2 organization information", c.org_info_72, s);
}

}  // namespace

bool write_configuration_blocks(block_output& out, const configuration_t& c) {
  if (organizations_parallel(c)) return write_parallel(out, c);
  // Every organization array must hold an entry for each organization, and
  // there is always at least one; entries missing get their defaults.
  configuration_t whole = c;
  if (whole.charity_rec.empty()) {
    whole.charity_rec.resize(1);
    set_text(whole.charity_rec[0].short_name, "Charity");
    set_text(whole.charity_rec[0].narrative_name, "Charity");
    whole.charity_rec[0].heading = {"SAMPLE HEADING"};
  }
  std::size_t n = whole.charity_rec.size();
  configuration_t filled;
  filled.charity_rec = whole.charity_rec;
  filled.resize_organizations(n);
  auto take = [n](auto& to, auto& from) {
    for (std::size_t i = 0; i < n && i < from.size(); ++i) to[i] = from[i];
    from = std::move(to);
  };
  take(filled.org_info, whole.org_info);
  take(filled.org_info_53, whole.org_info_53);
  take(filled.org_info_60, whole.org_info_60);
  take(filled.org_info_61, whole.org_info_61);
  take(filled.org_info_62, whole.org_info_62);
  take(filled.org_info_66, whole.org_info_66);
  take(filled.org_info_70, whole.org_info_70);
  take(filled.org_info_72, whole.org_info_72);
  return write_parallel(out, whole);
}

namespace {
long long write_fault_after = -1;
}

void set_config_write_fault(long long bytes) { write_fault_after = bytes; }

int write_configuration_file(const std::string& folder, const std::string&) {
  std::string path = find_file_ignoring_case(folder, "vlmw32.dat").value_or(join_path(folder, "vlmw32.dat"));
  bool body_failed = false;
  int error = 0;
  save_result result = save_file_safely(
      path,
      [&](block_output& out) {
        // The rates live in their own table; the writer takes them from there.
        configuration.irs_rates.assign(irs_rate_table, irs_rate_table + (irs_rate_table ? irs_rate_count() : 0));
        body_failed = !write_configuration_blocks(out, configuration);
        configuration.irs_rates.clear();
        return !body_failed;
      },
      write_fault_after, "configuration", &error);
  switch (result) {
    case save_result::saved: return 1;
    case save_result::cannot_open:
      if (error == 0 || error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR) {
        show_message_window({"Write Error: can't open " + platform::path_text(path) + "!",
                             "  Cannot save changes to configuration file.", "  Problem could be one of following:",
                             "  (1) Read only attribute property has been set for file.",
                             "  (2) User does not have write privileges for file."},
                            MSG_ERROR);
        return 0;
      }
      report_write_error("configuration", path, error);
      return 0;
    case save_result::write_failed:
      // A failed block has been reported where it failed; the rest is the
      // file that could not be finished on disk. The old file is whole, so
      // the program goes on.
      if (!body_failed) report_write_error("configuration", path, error);
      return 0;
  }
  return 0;
}
