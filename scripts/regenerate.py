#!/usr/bin/env python3
"""Runs every source generator on its inputs in scripts/inputs.

    scripts/regenerate.py           rewrites the generated files in src
    scripts/regenerate.py --check   writes them to a scratch folder and fails,
                                    naming each file and its first differing
                                    lines, where a committed file differs
    scripts/regenerate.py --list    prints the generated files' paths, one a
                                    line (scripts/format.sh leaves them as
                                    their generators write them)

The generated files are committed and the build never runs the generators; the
check (a test of the build) keeps the committed files what their inputs make,
so a change goes into the inputs or the generator, never into the output.
"""
import difflib
import pathlib
import shutil
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent
INPUTS = TOP / "scripts" / "inputs"

# (generator, input, source folder, files it writes); a generator given one
# file writes it to its standard output, else it takes an output folder.
GENERATORS = [
    ("gen_case_records.py", INPUTS / "case-records.md", "src/case",
     ["records_generated.h", "layouts_generated.cpp"]),
    ("gen_config_records.py", INPUTS / "config-records.md", "src/config",
     ["config_records.h", "config_images.cpp"]),
    ("gen_mortality_data.py", INPUTS / "mortality", "src/calc", ["mortality_data.cpp"]),
    ("gen_annuity_tables.py", INPUTS / "annuity", "src/calc", ["annuity_tables_data.cpp"]),
]


def generate(out):
    """Writes every generated file under out/<source folder>; False on a failure."""
    ok = True
    for script, source, folder, files in GENERATORS:
        target = out / folder
        target.mkdir(parents=True, exist_ok=True)
        command = [sys.executable, str(TOP / "scripts" / script), str(source)]
        if len(files) == 1:
            with open(target / files[0], "wb") as f:
                done = subprocess.run(command, stdout=f, stderr=subprocess.PIPE, text=False)
        else:
            done = subprocess.run(command + [str(target)], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        if done.returncode != 0:
            sys.stderr.write(f"{script} failed: {done.stderr.decode(errors='replace')}\n")
            ok = False
    return ok


def compare(out):
    same = True
    for script, _, folder, files in GENERATORS:
        for name in files:
            made = (out / folder / name).read_bytes() if (out / folder / name).exists() else b""
            committed = (TOP / folder / name).read_bytes()
            if made == committed:
                continue
            same = False
            print(f"{folder}/{name} is not what scripts/{script} makes:")
            diff = difflib.unified_diff(committed.decode(errors="replace").splitlines(),
                                        made.decode(errors="replace").splitlines(),
                                        "committed", "generated", lineterm="", n=0)
            for line in list(diff)[:20]:
                print("  " + line)
    return same


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] == ["--list"]:
        for _, _, folder, files in GENERATORS:
            for name in files:
                print(f"{folder}/{name}")
        return
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch)
        if not generate(out):
            sys.exit(1)
        if check:
            sys.exit(0 if compare(out) else 1)
        for _, _, folder, files in GENERATORS:
            for name in files:
                shutil.copyfile(out / folder / name, TOP / folder / name)
                print(f"wrote {folder}/{name}")


if __name__ == "__main__":
    main()
