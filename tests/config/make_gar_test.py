#!/usr/bin/env python3
"""The rate table authoring script says what is wrong with its input in one
line, never with a traceback, and still builds the installed table."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(SOURCE, "scripts", "make_gar.py")


def run(folder, text, *extra):
    rates = os.path.join(folder, "rates.csv")
    with open(rates, "w", encoding="utf-8") as f:
        f.write(text)
    return subprocess.run([sys.executable, SCRIPT, rates, os.path.join(folder, "out.gar"), "--title", "t", *extra],
                          capture_output=True, text=True)


class MakeGar(unittest.TestCase):
    def test_faults_are_named(self):
        cases = [
            ("age,rate\n60,nan\n", [], "line 2: rate 'nan' is not a number from 0 to 100"),
            ("age,rate\n60,inf\n", [], "line 2: rate 'inf' is not a number from 0 to 100"),
            ("", [], "holds no rates"),
            ("age,rate\n", [], "holds no rates"),
            ("age,rate\nsixty,5\n", [], "line 2: age 'sixty' is not a whole number"),
            ("age,rate\n60,5\n-3,5\n", [], "line 3: age -3 is not from 0 to 120"),
            ("age,rate\n60\n", [], "line 2: no rate"),
            ("age,rate\n60,5\n60,6\n", [], "line 3: age 60 is given twice"),
            ("age,rate\n60,5\n62,6\n", [], "ages missing: [61]"),
            ("age,rate\n60,5\n", ["--divisor", "0"], "the divisor must be a whole number above 0"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for text, extra, said in cases:
                done = run(folder, text, *extra)
                self.assertEqual(done.returncode, 1, text)
                self.assertNotIn("Traceback", done.stderr, text)
                self.assertIn(said, done.stderr, text)
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)

    def test_builds_the_installed_table(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "a.gar")
            done = subprocess.run([sys.executable, SCRIPT, os.path.join(SOURCE, "scripts/gar/acga2024_single_life.csv"),
                                   out, "--title", "ACGA rates effective 1/1/2024", "--label", "ACGA 2024"],
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(out, "rb") as a, open(os.path.join(SOURCE, "data/acga2024.gar"), "rb") as b:
                self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    unittest.main()
