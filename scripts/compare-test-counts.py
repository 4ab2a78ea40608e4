#!/usr/bin/env python3
"""Checks that the sanitizer build ran every test of every test program.

A build that runs each program in shards (VLM_TEST_SHARDS) has GoogleTest
write their results to <build>/test-results/<program>.<shard>.xml. For each
test program this compares the number of tests the normal build's program
lists with the number the sanitizer build's shards report, and with the number
the normal build's own shards report where it ran in shards too, and fails on
any difference, so a shard that ran nothing or a program left out cannot pass
unseen.

The sanitizer build runs the tests whose documents LibreOffice reads up to
the reading, which only the normal build asks for (tests/support/libreoffice.h):
they end there as skipped, and are counted apart.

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


READER_LEFT_TO_NORMAL_BUILD = "LibreOffice reads the documents in the normal build"


def reported_tests(results: Path, name: str) -> tuple[int, int, int]:
    """Tests run, of them those that stopped before LibreOffice read, and those skipped otherwise."""
    total = before_reader = skipped = 0
    for report in sorted(results.glob(f"{name}.*.xml")):
        root = ET.parse(report).getroot()
        total += int(root.get("tests", "0")) - int(root.get("disabled", "0"))
        for case in root.iter("testcase"):
            skip = case.find("skipped")
            if skip is None:
                continue
            if READER_LEFT_TO_NORMAL_BUILD in (skip.get("message", "") + (skip.text or "")):
                before_reader += 1
            else:
                skipped += 1
    return total, before_reader, skipped


def main() -> int:
    normal, sanitizer = Path(sys.argv[1]), Path(sys.argv[2])
    results = sanitizer / "test-results"
    programs = sorted(p for p in (normal / "tests").glob("*/*_tests") if p.is_file() and os.access(p, os.X_OK))
    if not programs:
        print(f"no test programs under {normal}/tests")
        return 1
    failed = False
    total_normal = total_sanitizer = total_before_reader = total_skipped = 0
    for program in programs:
        want = listed_tests(program)
        got, before_reader, skipped = reported_tests(results, program.name)
        total_normal += want
        total_sanitizer += got
        total_before_reader += before_reader
        total_skipped += skipped
        if want != got:
            print(f"{program.name}: {want} tests in the normal build, {got} run in the sanitizer build")
            failed = True
        if (normal / "test-results").is_dir():
            ran = reported_tests(normal / "test-results", program.name)[0]
            if want != ran:
                print(f"{program.name}: {want} tests in the normal build, {ran} run in its own shards")
                failed = True
    print(f"GoogleTest tests: {total_normal} in the normal build, {total_sanitizer} run in the sanitizer build "
          f"({len(programs)} programs); {total_before_reader} of them stopped where LibreOffice would read, "
          f"{total_skipped} skipped for other reasons")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
