// Fuzz target of a case file computed: each input is read as a saved case
// and, when the reader takes it, computed by the engine with the hooks the
// program installs below the windows (the case's configuration hooks and the
// engine's own). Numbers a file may hold (not finite, negative, huge, ages
// past the tables) must be refused with a message or computed; nothing may
// crash or compute undefined behaviour. The installed gift annuity rate
// tables stand in for the configuration folder's, as in the program, so that
// a gift annuity's rates come from a real table.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "case_input_run.h"
#include "support/fake_backend.h"

namespace {

bool ready() {
  FakeBackend fake;
  set_configuration(builtin_configuration());
  install_builtin_irs_rates();
  install_case_config_hooks();
  install_calc_hooks();
  alloc_case_lists();
  installed_data_path = VLM_FUZZ_DATA_DIR;
  if (read_gar_file(config_path, "acga2024.gar") != 1) std::abort();  // the installed table must be there
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = ready();
  (void)once;
  run_case_input([&] {
    if (read_input_image(std::span(data, size), "fuzz.inp", 1, 0) >= 0) compute_case();
  });
  return 0;
}
