#!/usr/bin/env bash
# Fails, naming each file, where a C++ source is not as scripts/format.sh
# writes it; scripts/format.sh FILE... mends the files named.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/format-files.sh
export clang_format
unformatted=$(format_files | xargs -0 -r -P "$(nproc)" -n 1 sh -c \
  '"$clang_format" --style=file "$1" | cmp -s - "$1" || echo "$1"' check)
if [ -n "$unformatted" ]; then
  echo "Not formatted as scripts/format.sh writes them:" >&2
  printf '  %s\n' $unformatted | sort >&2
  echo "Run scripts/format.sh FILE... on them (or scripts/format.sh for the tree)." >&2
  exit 1
fi
