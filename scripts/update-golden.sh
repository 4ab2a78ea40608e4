#!/usr/bin/env bash
# Rewrites the golden texts of the tests from what the current build makes;
# review the change with `git diff` before committing it.
# Usage: scripts/update-golden.sh [build folder] [ctest name pattern]
set -euo pipefail
build=${1:-build}
pattern=${2:-.}
cmake --build "$build" -j4
VLM_UPDATE_GOLDEN=1 ctest --test-dir "$build" -R "$pattern" -j4 --output-on-failure
git status --short -- 'tests/*/golden'
