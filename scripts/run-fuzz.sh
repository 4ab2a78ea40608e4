#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed number of seconds each,
# starting from its corpus under fuzz/corpus/<target>, as many at once as
# there are cores. Each target's last lines are printed in turn; a target that
# finds a crash fails the run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fuzz_one() {
  local target=$1 name corpus work status=0
  name=$(basename "$target")
  corpus="fuzz/corpus/$name"
  work="$logs/$name.corpus"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # A target's dictionary (fuzz/<target>.dict) gives it the words of its input.
  local dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  # Its options (fuzz/<target>.options: libFuzzer flags, one a line, # for a
  # comment), such as the longest input worth trying.
  local options=()
  [ -f "fuzz/$name.options" ] && mapfile -t options < <(grep -v '^[[:space:]]*\(#\|$\)' "fuzz/$name.options")
  "$target" -max_total_time="$seconds" -print_final_stats=0 "${dict[@]}" "${options[@]}" "$work" >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$work"
  echo $status >"$logs/$name.status"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
for target in "${targets[@]}"; do
  # Wait for a free core before starting the next target.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  status=$(cat "$logs/$name.status")
  echo "fuzzing $name for ${seconds}s"
  if [ "$status" -ne 0 ]; then
    cat "$logs/$name.log"
    echo "$name failed (exit $status)"
    failed=1
  else
    tail -2 "$logs/$name.log"
  fi
done
exit $failed
