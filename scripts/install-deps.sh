#!/usr/bin/env bash
# Installs with apt whatever a fresh Debian machine lacks.
#
#   scripts/install-deps.sh program   what building build/ and running the program need
#   scripts/install-deps.sh [tests]   that and what the tests, benchmarks and sanitizer
#                                     build need (the readers of the documents the
#                                     program writes, the X tools of the screen tests)
set -euo pipefail
# The compilers and libraries of the build (GoogleTest and Google Benchmark too:
# the build folder defines the test and benchmark programs beside the program),
# and what the program uses when it runs: the Liberation fonts for its pages
# and wget for the IRS discount rate download.
program=(cmake ninja-build g++ clang pkg-config qt6-base-dev libxcb1-dev libgsf-1-dev libgtest-dev libgmock-dev
         libbenchmark-dev fonts-liberation wget)
# The linker and sanitizer runtime of the test command's builds, the formatter
# scripts/check-format.sh compares the sources with (one version: another
# formats differently), the document readers the tests check the written files
# with, the desktop entry check, and the virtual X screen of the screen
# benchmark and scripts/xsession.sh.
tests=(lld libclang-rt-14-dev clang-format-14 python3 unrtf libwmf-bin poppler-utils python3-xlrd
       libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-draw-nogui antiword wv libwpd-tools libwpg-tools
       desktop-file-utils
       libxcb-damage0-dev libxcb-xtest0-dev xvfb openbox)
case "${1:-tests}" in
  program) packages=("${program[@]}") ;;
  tests) packages=("${program[@]}" "${tests[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [program|tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
