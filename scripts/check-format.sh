#!/usr/bin/env bash
# Fails, naming each file, where a C++ source is not as scripts/format.sh
# writes it; scripts/format.sh FILE... mends the files named.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/format-files.sh
# A dry run reports where it would change a file; one report a file is enough.
status=0
report=$(format_files | xargs -0 -r -P "$(nproc)" -n 20 \
  "$clang_format" --style=file --dry-run --Werror --ferror-limit=1 2>&1) || status=$?
unformatted=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "Not formatted as scripts/format.sh writes them:" >&2
  printf '  %s\n' $unformatted >&2
  echo "Run scripts/format.sh FILE... on them (or scripts/format.sh for the tree)." >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report" >&2
  exit "$status"
fi
