"""Writing generated files, or checking that they are what would be written.

The generators that make binary files (make-icon.py, make-pictures.py) share
this: with --check nothing is written and the files present must be byte for
byte what the generator makes.
"""
import os


def write_or_check(out, files, check):
    """Writes each (relative path, bytes) of `files` under the folder `out`,
    or with `check` compares instead; returns the relative paths that differ
    from (or are missing in) `out`, always empty when writing."""
    differing = []
    for relative, data in files:
        path = os.path.join(out, relative)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        differing.append(relative)
            except OSError:
                differing.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return differing
