#!/usr/bin/env bash
# Formats every C++ source under src, tests, bench and fuzz as .clang-format
# says, in place, except the files scripts/regenerate.py writes (their
# generators' output is compared byte for byte). scripts/check-format.sh fails
# where a file is not as this writes it.
#
#   scripts/format.sh             formats the tree
#   scripts/format.sh FILE...     formats the files named
#
# clang-format's output differs from one version to the next, so the check and
# the formatting use one version: 14 (CLANG_FORMAT names another program).
set -euo pipefail
files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
cd "$(dirname "$0")/.."
source scripts/format-files.sh
if [ ${#files[@]} -gt 0 ]; then
  printf '%s\0' "${files[@]}"
else
  format_files
fi | xargs -0 -r -P "$(nproc)" -n 20 "$clang_format" -i --style=file
