#!/usr/bin/env bash
# Measures CI as a two-core machine would run it: clones this repository's
# current commit fresh into a scratch folder (no build folders, no compiler
# cache used), runs .ci/run there pinned to two cores, and prints the wall and
# CPU time (user + sys) of each stage and of the whole run. On a shared machine
# the wall times grow with the others' load; the CPU times much less so.
#
#   scripts/measure-ci.sh [scratch-folder]     (CORES=0,1 by default)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$(mktemp -d /tmp/vlm-measure-ci.XXXXXX)}
cores=${CORES:-0,1}
commit=$(git -C "$repo" rev-parse HEAD)

rm -rf "$scratch/vlm"
mkdir -p "$scratch"
git clone --quiet --no-local "$repo" "$scratch/vlm"
git -C "$scratch/vlm" checkout --quiet "$commit"
log="$scratch/ci.log"
echo "measuring .ci/run of $commit on cores $cores in $scratch/vlm (log: $log)"

TIMEFORMAT="%R %U %S"
status=0
{ time (cd "$scratch/vlm" && CI=true CCACHE_DISABLE=1 taskset -c "$cores" bash .ci/run </dev/null >"$log" 2>&1); } \
  2>"$scratch/total.time" || status=$?
read -r wall user sys <"$scratch/total.time"

# scripts/test.sh prints "== <stage>" before a stage and "-- W s wall, U s
# user, S s sys" after it.
awk '
  /^== / { stage = substr($0, 4); next }
  /^-- [0-9.]+ s wall, [0-9.]+ s user, [0-9.]+ s sys$/ {
    printf "%-45s %8.0f s wall %8.0f s cpu\n", stage, $2, $5 + $8
  }' "$log"
awk -v w="$wall" -v u="$user" -v s="$sys" \
  'BEGIN { printf "%-45s %8.0f s wall %8.0f s cpu (%.1f min wall)\n", "whole run", w, u + s, w / 60 }'
grep -E "tests passed|tests failed out of" "$log" || true
[ $status -eq 0 ] || { echo ".ci/run failed (exit $status): see $log"; tail -30 "$log"; }
exit $status
