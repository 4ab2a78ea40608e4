#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the
# address/undefined sanitizer build, a short run of the benchmarks and of the
# fuzz targets. Headless: Qt draws offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== layers"
python3 scripts/check-layers.py

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"
build/bench/vlm_bench --benchmark_min_time=0.01 >/dev/null

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLM_SANITIZE=ON -DVLM_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLM_FUZZ=ON \
      -DVLM_BUILD_BENCH=OFF -DBUILD_TESTING=OFF
  cmake --build build-fuzz -j "$jobs" --target vlm_fuzz_all
  scripts/run-fuzz.sh build-fuzz 20
fi
echo "== all tests passed"
