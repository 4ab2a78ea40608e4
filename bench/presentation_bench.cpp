#include "presentation_bench.h"

#include <filesystem>
#include <string>

#include "calc/engine_inputs.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/output_state.h"
#include "output/pagination.h"
#include "shell/output_device.h"

void three_option_projection_case(const char (&letters)[3]) {
  set_configuration(builtin_configuration());
  reset_engine_inputs();
  clear_option_inputs();
  set_one_life_case(1e6, 3);
  totlist->prog_num = 2;
  totlist->donor_bracket = 0.37;
  totlist->dcap_bracket = 0.2;
  totlist->ben_bracket = 0.37;
  bldlist->endyr = 2064;
  optlist->num_options = 3;
  for (int i = 0; i < 3; ++i) {
    optlist->optchar[i] = letters[i];
    new60list->basis_ratio[i] = 0.4;
    bldlist->princ_fees[i] = 0.01;
  }
}

void makeup_annuity_gift_projection_case() {
  three_option_projection_case({'u', 'a', 'g'});
  bldlist->pv_rate = 0.04;
  const char* names[3][2] = {{"Makeup", "Unitrust"}, {"Charitable", "Annuity Trust"}, {"Charitable", "Gift Annuity"}};
  for (int i = 0; i < 3; ++i) {
    optlist->short_name1[i] = names[i][0];
    optlist->short_name2[i] = names[i][1];
    for (int k = 0; k < MAX_YEARS; ++k) {
      bldlist->yield[i][k] = k < 10 ? 0.03 : 0.045;
      bldlist->appreciation[i][k] = 0.04;
    }
  }
  optlist->unit_type[0] = 2;
}

void write_chart_file_repeatedly(benchmark::State& state, const char* file_name, bool count_pages_after) {
  const std::string path = (std::filesystem::temp_directory_path() / file_name).string();
  int written = 0;
  for (auto _ : state) {
    open_chart_file(path);
    output_device = OUTPUT_TEXT;
    written += write_presentation_file(0);
  }
  if (count_pages_after) {
    output_device = OUTPUT_TEXT;
    count_pages(0);
    state.counters["pages"] = total_pages;
  }
  state.counters["written"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
  output_device = OUTPUT_SCREEN;
  std::filesystem::remove(path);
}
