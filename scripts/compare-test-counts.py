#!/usr/bin/env python3
"""Checks that the sanitizer build ran every test of every test program.

The normal build runs each test in a process of its own; the sanitizer build
runs each program in shards (VLM_TEST_SHARDS), whose results GoogleTest writes
to <build>/test-results/<program>.<shard>.xml. For each test program this
compares the number of tests the normal build's program lists with the number
the sanitizer build's shards report, and fails on any difference, so a shard
that ran nothing or a program left out cannot pass unseen.

    scripts/compare-test-counts.py build-ci build-ci-asan
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def listed_tests(program: Path) -> int:
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([str(program), "--gtest_list_tests"], capture_output=True, text=True, env=env,
                         check=True, timeout=120).stdout
    # Suites start at the margin, their tests are indented; disabled tests never run.
    return sum(1 for line in out.splitlines()
               if line.startswith("  ") and not line.strip().startswith("DISABLED_"))


def reported_tests(results: Path, name: str) -> int:
    total = 0
    for report in sorted(results.glob(f"{name}.*.xml")):
        root = ET.parse(report).getroot()
        total += int(root.get("tests", "0")) - int(root.get("disabled", "0"))
    return total


def main() -> int:
    normal, sanitizer = Path(sys.argv[1]), Path(sys.argv[2])
    results = sanitizer / "test-results"
    programs = sorted(p for p in (normal / "tests").glob("*/*_tests") if p.is_file() and os.access(p, os.X_OK))
    if not programs:
        print(f"no test programs under {normal}/tests")
        return 1
    failed = False
    total_normal = total_sanitizer = 0
    for program in programs:
        want = listed_tests(program)
        got = reported_tests(results, program.name)
        total_normal += want
        total_sanitizer += got
        if want != got:
            print(f"{program.name}: {want} tests in the normal build, {got} run in the sanitizer build")
            failed = True
    print(f"GoogleTest tests: {total_normal} in the normal build, {total_sanitizer} run in the sanitizer build "
          f"({len(programs)} programs)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
