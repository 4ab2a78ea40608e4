// The benchmarks' main: the configuration folder is the shipped data, as an
// installed program's is its data folder, so that a case's defaults read the
// shipped gift annuity rates and settings instead of reporting them missing
// on every case.
#include <benchmark/benchmark.h>

#include "config/config.h"

int main(int argc, char** argv) {
  config_path = VLM_SOURCE_DATA_DIR "/";
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
