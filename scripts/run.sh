#!/usr/bin/env bash
# Installs what building and running the program need and is missing (not the
# tests' tools: scripts/test.sh installs those), builds the program, installs it
# into build/install and starts it. Arguments are passed on as given, from the
# caller's folder: `scripts/run.sh Smith.inp` opens Smith.inp of the current folder.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are not set); VLM needs a desktop session." >&2
  exit 1
fi
"$repo/scripts/install-deps.sh" program
# The compiler the test command builds with (a build folder made before keeps its own).
CC=clang CXX=clang++ cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program and what its installation holds; the tests and benchmarks
# are built by scripts/test.sh.
cmake --build "$repo/build" --target vlm vlm_seed_configuration
cmake --install "$repo/build" --prefix "$repo/build/install" >/dev/null
exec "$repo/build/install/bin/vlm" "$@"
