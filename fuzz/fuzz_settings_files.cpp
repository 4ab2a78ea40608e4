// Fuzz target of the settings files and rate tables. The first byte picks the
// file ("tax.ini", "vlm.ini", "afr.ini", "display.ini" or a gift annuity rate
// table); the rest is written as that file in a scratch configuration folder,
// read by the program's readers, and the lookups run on what was read. A
// reader may refuse the file and say so (a fatal message of a damaged tax
// table ends the program: the fake backend's exit is caught); it may not
// crash, hang or compute outside what it read.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/tax.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_list.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / ("vlm-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return path;
}

void lookups_of(int which) {
  switch (which) {
    case 0:
      read_tax_ini();
      for (std::int16_t year : {2004, 2012, 2018, 2024, 2026, 2031, 2040}) {
        for (double amount : {0.0, 1000.0, 15000.0, 1e7}) {
          schedule_tax(amount, trust_tax_brackets, year);
          trust_income_tax(amount, amount / 2, trust_tax_brackets, year);
          gift_tax(amount, 0, 0, year);
          estate_tax(amount, amount, 0, year);
        }
        top_bracket_start(trust_tax_brackets, year);
      }
      break;
    case 1:
      read_ini_version(1);
      read_notice_year();
      read_afr_download_url();
      read_gar_file_list(1, 1, 1);
      free_gar_file_list();
      break;
    case 2: {
      free_and_null(&irs_rate_table);
      irs_rate_count() = 0;
      install_builtin_irs_rates();
      int status = 0;
      merge_discount_rates(1, status);
      check_afr_ini_version();
      for (int i = 0; i < irs_rate_count(); i += 97) (void)irs_rate_table[i];
      break;
    }
    case 3: {
      std::int16_t w = 0, h = 0;
      read_display_ini(w, h, 1);
      break;
    }
    default:
      if (read_gar_file(folder().string() + "/", "fuzz.gar")) {
        for (std::int16_t age : {0, 5, 60, 90, 110, 200}) {
          std::int16_t ages[2] = {age, static_cast<std::int16_t>(age + 3)};
          gar_rate_for_ages(1, ages);
          gar_rate_for_ages(2, ages);
          gar_deferral_factor(1, 0.05, 7.5, 1);
        }
      }
      free_gar_table();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const names[] = {"tax.ini", "vlm.ini", "afr.ini", "display.ini", "fuzz.gar"};
  const int which = data[0] % 5;
  {
    std::ofstream out(folder() / names[which], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  static const bool case_ready = (alloc_case_lists(), set_case_defaults(0), true);
  (void)case_ready;
  FakeBackend fake;
  config_path = folder().string() + "/";
  reset_settings_defaults();
  try {
    lookups_of(which);
  } catch (const ProcessExit&) {
    // A fatal message of a damaged file: the program ends at start-up.
  }
  std::filesystem::remove(folder() / names[which]);
  return 0;
}
