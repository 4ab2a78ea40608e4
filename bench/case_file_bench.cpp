// Reading and writing a full case: nine options, a flexible annuity, an
// installment sale, the lead trust and every narrative list holding the
// benchmark's argument of added lines (3 as in a typical case of about 80 KB,
// 48 the most a list holds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/block_io.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "shell/memory.h"

namespace {

char* new_text(const std::string& text) {
  auto* out = static_cast<char*>(get_memory(1, static_cast<std::uint16_t>(text.size() + 1)));
  std::memcpy(out, text.data(), text.size());
  return out;
}

void full_case(int lines) {
  alloc_case_lists();
  set_case_defaults(0);
  set_lead_trust_defaults();
  totlist->lead_first = 0;
  totlist->ask_mort_table = 4;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2022");
  const char letters[] = "gfbcaduxo";
  optlist->num_options = 9;
  for (int i = 0; i < 9; ++i) optlist->optchar[i] = optlist->anschar[i] = letters[i];
  // A whole outright gift and a dated first installment, as the input screens
  // leave them: the reader has nothing to mend and says nothing.
  optlist->part_gift[8] = 1;
  new70list->num_installments[2] = 12;
  std::snprintf(new70list->first_installment_date[2], sizeof new70list->first_installment_date[2], "1/1/2027");
  auto* payments = static_cast<double*>(get_memory(12, sizeof(double)));
  auto** dates = static_cast<char**>(get_memory(13, sizeof(char*)));
  for (int k = 0; k < 12; ++k) {
    payments[k] = 1000.0 * (k + 1);
    dates[k] = static_cast<char*>(get_memory(1, 12));
    std::snprintf(dates[k], 12, "1/1/%d", 2027 + k);
  }
  ibs70list->installment_payments[2] = payments;
  ibs70list->installment_dates[2] = dates;
  for (int i = 0; i < NUM_NARRATIVES; ++i) {
    std::snprintf(narrlist->text_string[i], 80, "Narrative text number %d for the donor", i);
    char** old = narrlist->text_add[i];
    free_string_list(&old);
    auto** list = static_cast<char**>(get_memory(static_cast<std::uint16_t>(lines + 1), sizeof(char*)));
    for (int k = 0; k < lines; ++k) list[k] = new_text("Added line " + std::to_string(k) + " of a narrative list");
    narrlist->text_add[i] = list;
  }
}

std::vector<std::uint8_t> written() {
  std::FILE* file = std::tmpfile();
  block_output out(file, "bench.inp");
  write_case_blocks(out);
  std::fflush(file);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  std::fclose(file);
  return bytes;
}

}  // namespace

static void BM_CaseFileRead(benchmark::State& state) {
  // The gift month (2/2022) is in the built-in IRS rate table, as a saved
  // case's month is in the program's, so the reader has no missing rate to
  // warn of.
  if (irs_rate_count() == 0) install_builtin_irs_rates();
  full_case(static_cast<int>(state.range(0)));
  auto bytes = written();
  // A file the reader refuses would time its error path.
  if (read_input_image(bytes, "bench.inp", 1, 0) < 0) state.SkipWithError("the case file is not read");
  for (auto _ : state) benchmark::DoNotOptimize(read_input_image(bytes, "bench.inp", 1, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CaseFileRead)->Arg(3)->Arg(48);

static void BM_CaseFileWrite(benchmark::State& state) {
  full_case(static_cast<int>(state.range(0)));
  std::FILE* file = std::tmpfile();
  for (auto _ : state) {
    std::rewind(file);
    block_output out(file, "bench.inp");
    benchmark::DoNotOptimize(write_case_blocks(out));
  }
  std::fclose(file);
}
BENCHMARK(BM_CaseFileWrite)->Arg(3)->Arg(48);

// The whole save: temporary file, flush to disk, rename.
static void BM_CaseFileSaveToDisk(benchmark::State& state) {
  full_case(static_cast<int>(state.range(0)));
  std::string folder = std::filesystem::temp_directory_path().string();
  for (auto _ : state) benchmark::DoNotOptimize(save_input_file(folder, "vlm_bench_case.inp", 1));
  std::filesystem::remove(folder + "/vlm_bench_case.inp");
}
BENCHMARK(BM_CaseFileSaveToDisk)->Arg(3);
