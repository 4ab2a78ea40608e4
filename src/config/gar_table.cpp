#include "config/gar_table.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/block_io.h"
#include "config/gar_list.h"
#include "config/settings_files.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

gar_table current_gar;
std::string current_gar_file;

namespace {

// Limits a real schedule stays far inside; a header beyond them is not a
// rate table and is refused before anything is allocated.
constexpr int max_age = 200;
constexpr int max_bands = 100;
constexpr int max_steps_per_age = 1000;
constexpr int max_decimals = 10;

// Little-endian reading over the file's bytes; every read checks the end.
struct byte_reader {
  const std::string& bytes;
  std::size_t at = 0;
  bool take(void* out, std::size_t size) {
    if (size > bytes.size() - at) return false;
    std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  }
  bool int16(std::int16_t& out) {
    unsigned char b[2];
    if (!take(b, 2)) return false;
    out = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool uint32(std::uint32_t& out) {
    unsigned char b[4];
    if (!take(b, 4)) return false;
    out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }
  bool float64(double& out) {
    unsigned char b[8];
    if (!take(b, 8)) return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    std::memcpy(&out, &bits, 8);
    return true;
  }
};

void put16(std::string& out, std::int16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// A rate table is a few kilobytes; a larger file is no rate table.
bool read_whole_file(const std::string& path, std::string& bytes) {
  std::vector<std::uint8_t> data;
  std::string error;
  if (!load_file_bytes(path, data, error, 1u << 22)) return false;
  bytes.assign(data.begin(), data.end());
  return true;
}

bool version_known(const char* version) {
  return std::memcmp(version, "5.0GD", 6) == 0 || std::memcmp(version, "3.3GD", 6) == 0;
}

bool read_header(byte_reader& in, cgahead& h) {
  std::int16_t* words[] = {&h.youngest,      &h.oldest,         &h.bands,  &h.decimals,     &h.divisor,
                           &h.at_start_date, &h.report_setting, &h.method, &h.months_before};
  for (auto* word : words)
    if (!in.int16(*word)) return false;
  if (!in.take(h.title, sizeof h.title)) return false;
  h.title[sizeof h.title - 1] = 0;
  for (auto& ref : h.array_refs)
    if (!in.uint32(ref)) return false;
  return true;
}

bool header_sane(const cgahead& h) {
  return h.youngest >= 0 && h.oldest >= h.youngest && h.oldest <= max_age && h.bands >= 0 && h.bands <= max_bands &&
         h.divisor > 0 && h.decimals >= 0 && h.decimals <= max_decimals;
}

double round_places(double x, int decimals) {
  double b = std::pow(10.0, decimals);
  return x < 0 ? std::ceil(x * b - 0.5) / b : std::floor(x * b + 0.5) / b;
}

}  // namespace

void free_gar_table() { current_gar = gar_table{}; }

int read_gar_file(const std::string& folder, const std::string& name) {
  if (name.find_first_not_of(' ') == std::string::npos) {
    free_gar_table();
    current_gar_file.clear();
    return 0;
  }
  std::string file_name = name;
  if (strcasecmp(name.c_str(), "acgacurrent.gar") == 0) {
    file_name = gar_file_for_gift_date();
    note_uncovered_gift_date();
  }
  const std::string path = data_file_path(folder, file_name.c_str());
  const std::string shown = platform::path_text(path);  // the file system's name as program text
  std::string bytes;
  if (file_name.empty() || !read_whole_file(path, bytes)) {
    if (gar_list_is_builtin)
      // The name came from the list of older tables because vlm.ini named no
      // installed one: the file to mend is vlm.ini, not the table.
      report_message_list({"Can't open " + shown + " to read gift annuity rate table.",
                           "  " + platform::path_text(data_file_path(folder, "vlm.ini")) +
                               " lists no gift annuity rate table that is installed (it may be from another "
                               "version of VLM). Please reinstall VLM."},
                          MSG_ERROR);
    else
      report_message("Can't open " + shown + " to read gift annuity rate table.", MSG_ERROR);
    return 0;
  }
  // Everything is read into a new table first; the loaded one is replaced only
  // when the whole file has been read and checked.
  gar_table table;
  byte_reader in{bytes};
  char version[gar_version_size];
  if (!in.take(version, sizeof version)) {
    report_message("Read Error: can't read version from " + shown + "!", MSG_ERROR);
    return 0;
  }
  if (!version_known(version)) {
    report_message("cannot read " + shown + ", incompatible file format.", MSG_ERROR);
    return 0;
  }
  if (!read_header(in, table.header)) {
    report_message("Read Error: can't read cgahead from " + shown + "!", MSG_ERROR);
    return 0;
  }
  const cgahead& h = table.header;
  if (!header_sane(h)) {
    report_message("cannot read " + shown + ", incompatible file format.", MSG_ERROR);
    return 0;
  }
  int ages = h.oldest - h.youngest + 1;
  table.band_years.resize(h.bands);
  table.band_rates.resize(h.bands);
  table.steps_per_age.resize(ages);
  table.rows.resize(ages);
  for (auto& year : table.band_years) {
    if (!in.int16(year)) {
      report_message("Read Error: can't read defer year table from " + shown + "!", MSG_ERROR);
      return 0;
    }
  }
  for (auto& rate : table.band_rates) {
    if (!in.float64(rate) || !(rate > -1 && rate < 1)) {  // a yearly rate, not NaN
      report_message("Read Error: can't read defer interest table from  " + shown + "!", MSG_ERROR);
      return 0;
    }
  }
  for (auto& count : table.steps_per_age) {
    if (!in.int16(count) || count < 0 || count > max_steps_per_age) {
      report_message("Read Error: can't read rate size table from " + shown + "!", MSG_ERROR);
      return 0;
    }
  }
  for (int row = 0; row < ages; ++row) {
    table.rows[row].resize(table.steps_per_age[row]);
    for (auto& step : table.rows[row]) {
      if (!in.int16(step.threshold) || !in.int16(step.rate)) {
        report_message("Read Error: can't read age " + std::to_string(h.youngest + row) + " rates from " + shown + "!",
                       MSG_ERROR);
        return 0;
      }
    }
  }
  table.loaded = true;
  current_gar = std::move(table);
  current_gar_file = file_name;
  return 1;
}

int read_gar_title(const std::string& folder, const std::string& name, std::string& title) {
  title.clear();
  if (name.find_first_not_of(' ') == std::string::npos) return 0;
  std::string bytes;
  if (!read_whole_file(data_file_path(folder, name.c_str()), bytes)) return 0;
  byte_reader in{bytes};
  char version[gar_version_size];
  cgahead header{};
  if (!in.take(version, sizeof version) || !version_known(version) || !read_header(in, header)) return 0;
  title = header.title;
  return 1;
}

std::string gar_title_name(const std::string& title) {
  std::string name = title.substr(0, 39);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool gar_has_two_life_rates() {
  if (!current_gar.loaded) return false;
  for (const auto& row : current_gar.rows)
    for (const gar_step& step : row)
      if (step.threshold < 110) return true;
  return false;
}

double gar_rate_for_ages(int lives, const std::int16_t* ages) {
  if (!current_gar.loaded) return 0;
  // A schedule of one-life rates only has no rate for two lives: its
  // one-life rate of the younger would overstate what two lives may get.
  if (lives >= 2 && !gar_has_two_life_rates()) return 0;
  const cgahead& h = current_gar.header;
  auto held = [&](int age) { return age < h.youngest ? h.youngest : age > h.oldest ? h.oldest : age; };
  int row_age, threshold;
  if (lives >= 2) {
    int younger = ages[0] < ages[1] ? ages[0] : ages[1];
    int older = ages[0] < ages[1] ? ages[1] : ages[0];
    row_age = held(younger);
    threshold = older > h.oldest ? h.oldest : older;
  } else {
    row_age = held(ages[0]);
    threshold = 110;
  }
  double rate = 0;
  for (const gar_step& step : current_gar.rows[row_age - h.youngest]) {
    if (step.threshold < threshold) break;
    rate = static_cast<double>(step.rate) / h.divisor;
  }
  return rate;
}

double gar_deferral_factor(int flag, double rate, double years, int round_flag) {
  if (!current_gar.loaded || flag == 0 || years <= 0) return rate;
  const cgahead& h = current_gar.header;
  const auto& ends = current_gar.band_years;
  const auto& rates = current_gar.band_rates;
  std::size_t n = ends.size();
  if (h.method != 0 && h.method != 2) {
    if (n > 0) {
      std::size_t band = 0;
      while (band + 1 < n && ends[band] < years - 0.0001) ++band;
      rate *= round_places(std::pow(1 + rates[band], years), 6);
    }
  } else {
    double e0 = 0;
    for (std::size_t band = 0; band < n; ++band) {
      if (ends[band] < years) {
        rate *= round_places(std::pow(1 + rates[band], ends[band] - e0), 6);
        e0 = ends[band];
      } else {
        if (years > e0) rate *= round_places(std::pow(1 + rates[band], years - e0), 6);
        break;
      }
    }
  }
  if (round_flag) rate = round_places(rate, h.decimals);
  return rate;
}

std::string build_gar_image(const char* version, const cgahead& header, const std::vector<std::int16_t>& band_years,
                            const std::vector<double>& band_rates, const std::vector<std::vector<gar_step>>& rows) {
  std::string out(gar_version_size, '\0');
  std::memcpy(out.data(), version, std::min(std::strlen(version), gar_version_size));
  for (std::int16_t word : {header.youngest, header.oldest, header.bands, header.decimals, header.divisor,
                            header.at_start_date, header.report_setting, header.method, header.months_before})
    put16(out, word);
  out.append(header.title, sizeof header.title);
  out.append(16, '\0');
  for (auto year : band_years) put16(out, year);
  for (double rate : band_rates) {
    std::uint64_t bits;
    std::memcpy(&bits, &rate, 8);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  for (const auto& row : rows) put16(out, static_cast<std::int16_t>(row.size()));
  for (const auto& row : rows)
    for (const auto& step : row) {
      put16(out, step.threshold);
      put16(out, step.rate);
    }
  return out;
}
