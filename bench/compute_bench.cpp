// A whole case of Deductions and Benefits computed as "View" computes it:
// nine options of different kinds for two lives, every input check, the
// option set-up and the factor pass of each option. It should take well
// under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "platform/platform.h"
#include "nine_option_case.h"
#include "shell/memory.h"

namespace {

void BM_ComputeNineOptionsTwoLives(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  nine_option_case();
  int failed = 0;
  backend.messages = 0;
  for (auto _ : state)
    if (!compute_case()) ++failed;
  state.counters["failed"] = failed;
  state.counters["messages_per_case"] = benchmark::Counter(backend.messages, benchmark::Counter::kAvgIterations);
  state.counters["options"] = optlist->num_options;
  release_case();
  platform::install(nullptr);
}
BENCHMARK(BM_ComputeNineOptionsTwoLives)->Unit(benchmark::kMicrosecond);

}  // namespace
