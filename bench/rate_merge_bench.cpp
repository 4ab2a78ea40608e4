// Merging downloaded IRS rates: "afr.ini" holding the benchmark's argument of
// months after the built-in ones, merged into the built-in table. The file is
// read once, so the time grows with the months, not with their square.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "config/discount_rates.h"
#include "config/settings_files.h"
#include "shell/memory.h"

namespace {

void BM_MergeDownloadedRates(benchmark::State& state) {
  const int months = static_cast<int>(state.range(0));
  auto folder = std::filesystem::temp_directory_path() / ("vlm-bench-rates-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "afr.ini", std::ios::binary);
    out << "[Applicable Federal Rates]\n";
    for (int entry = builtin_irs_months; entry < builtin_irs_months + months; ++entry) {
      int month = entry + 109;
      char line[32];
      std::snprintf(line, sizeof line, "AFR%d%02d=4.2\n", month / 12 + 1980, month % 12 + 1);
      out << line;
    }
    out << "[ENDFILE]\n";
  }
  const std::string kept_config_path = config_path;
  config_path = folder.string() + "/";
  for (auto _ : state) {
    free_and_null(&irs_rate_table);
    irs_rate_count() = 0;
    install_builtin_irs_rates();
    int status = 0;
    merge_discount_rates(0, status);
    if (irs_rate_count() != builtin_irs_months + months) state.SkipWithError("months not merged");
  }
  free_and_null(&irs_rate_table);
  irs_rate_count() = 0;
  // The benchmarks after this one read the configuration folder they had.
  config_path = kept_config_path;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MergeDownloadedRates)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
