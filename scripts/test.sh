#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal
# build (with a short run of the benchmarks) and in the sanitizer build, a
# clang build with the address and undefined-behaviour sanitizers that also
# links the fuzz targets and runs each of them briefly. Headless: Qt draws
# offscreen. Prints the wall and CPU time of each stage.
#
# Built from scratch (CI starts from a fresh clone), so the heavy headers are
# precompiled, both builds use clang (whose precompiled headers cost a file far
# less than gcc's) and lld, and the normal build is optimised (-O2, assertions
# off) but without debug information, which costs a third of the compile time
# and which no test reads; its test programs' own files are not optimised
# (VLM_UNOPTIMISED_TESTS: the code they test is); in both builds the test
# programs' files compile a few to a file (VLM_UNITY_TESTS), and so do the
# libraries' (VLM_UNITY_LIBS), which in the sanitizer build were the largest
# part of the run. The sanitizer build keeps only line tables, enough for its
# reports. Both builds run each test program
# in shards rather than a process a test (see cmake/VlmTest.cmake): starting a
# test program (its libraries loaded and relocated) costs more than most of its
# tests, in the normal build a fifth of a second for the programs that load Qt's
# widgets. Both use four shards, so a test shares its process with the same
# tests in both. A developer's build keeps a process a test, so that each test
# is still seen to pass alone. Then a check compares the tests each build's
# shards ran with those the normal build lists. It builds in folders of
# its own (build-ci, build-ci-asan) so that a developer's build/ keeps its
# settings and its compiler cache.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
TIMEFORMAT="-- %R s wall, %U s user, %S s sys"
stage() {
  echo "== $1"
  shift
  time "$@"
}
configure() {
  cmake -S . -G Ninja -DVLM_PCH=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld "$@" >/dev/null
}

stage "install" scripts/install-deps.sh tests
stage "layers" python3 scripts/check-layers.py
stage "format" scripts/check-format.sh

stage "build" eval 'CC=clang CXX=clang++ configure -B build-ci -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVLM_UNOPTIMISED_TESTS=ON -DVLM_UNITY_TESTS=ON -DVLM_UNITY_LIBS=ON \
  -DVLM_TEST_SHARDS=4 \
  && cmake --build build-ci -j "$jobs"'
rm -rf build-ci/test-results
stage "tests" ctest --test-dir build-ci --output-on-failure --timeout 300 -j "$jobs"
stage "benchmarks" eval 'build-ci/bench/vlm_bench --benchmark_min_time=0.01 >/dev/null'
# The flips and the start as the screen shows them (a virtual X screen of
# its own): figures printed, never a failure, skipped without the X tools.
stage "screen benchmark" eval 'if [ -x build-ci/bench/screen/vlm_screen_bench ]; then
  cmake --install build-ci --prefix build-ci/install >/dev/null &&
  timeout 60 build-ci/bench/screen/vlm_screen_bench --quick build-ci/install/bin/vlm \
    build-ci/bench/screen/vlm_minimal_window build-ci/tests/calc/vlm_probe bench/screen/life_income_75_years.txt \
    || echo "screen benchmark did not finish"
else echo "screen benchmark not built"; fi'

stage "sanitizer build (with the fuzz targets)" eval 'CC=clang CXX=clang++ configure -B build-ci-asan \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DVLM_FUZZ=ON -DVLM_BUILD_BENCH=OFF \
  -DVLM_TEST_SHARDS=4 -DVLM_UNITY_TESTS=ON -DVLM_UNITY_LIBS=ON && cmake --build build-ci-asan -j "$jobs"'
rm -rf build-ci-asan/test-results
stage "sanitizer tests" env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ctest --test-dir build-ci-asan --output-on-failure --timeout 600 -j "$jobs"
stage "test counts" python3 scripts/compare-test-counts.py build-ci build-ci-asan
stage "fuzz targets" scripts/run-fuzz.sh build-ci-asan 5
echo "== all tests passed"
