#!/usr/bin/env python3
"""Builds a gift annuity rate table (.gar) from a CSV of one-life rates.

The CSV has a header line and rows "age,rate_percent[,...]". Every age from the
youngest to the oldest row must be present. The table holds one step per age
(threshold 110, the one-life rate); two-life steps and deferral bands can be
given as extra CSV files when the schedule publishes them:
  --two-life FILE   rows "younger_age,older_threshold,rate_percent"
  --bands FILE      rows "end_year,rate_percent"

Usage: make_gar.py rates.csv out.gar --title "ACGA rates effective 1/1/2024" --label "ACGA 2024"
"""
import argparse
import csv
import math
import struct
import sys


class Bad(Exception):
    """A fault of the input, said in one sentence."""


def read_rows(path):
    try:
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
    except OSError as e:
        raise Bad("cannot read %s: %s" % (path, e.strerror or e))
    except (UnicodeDecodeError, csv.Error) as e:
        raise Bad("%s is not a readable CSV file: %s" % (path, e))
    # (line number, row) of every data row after the header.
    return [(n, r) for n, r in enumerate(rows[1:], start=2) if r and r[0].strip()]


def cell(path, line, row, column, what):
    if len(row) <= column:
        raise Bad("%s line %d: no %s" % (path, line, what))
    return row[column].strip()


def age_of(path, line, row, column=0, what="age"):
    text = cell(path, line, row, column, what)
    try:
        age = int(text)
    except ValueError:
        raise Bad("%s line %d: %s %r is not a whole number" % (path, line, what, text))
    if not 0 <= age <= 120:
        raise Bad("%s line %d: %s %d is not from 0 to 120" % (path, line, what, age))
    return age


def rate_of(path, line, row, column, low=0.0, high=100.0):
    text = cell(path, line, row, column, "rate")
    try:
        rate = float(text)
    except ValueError:
        raise Bad("%s line %d: rate %r is not a number" % (path, line, text))
    if not math.isfinite(rate) or not low <= rate <= high:
        raise Bad("%s line %d: rate %r is not a number from %g to %g" % (path, line, text, low, high))
    return rate


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("rates")
    p.add_argument("output")
    p.add_argument("--title", required=True)
    p.add_argument("--label", default="", help="short name the annuity rate prompts show (at most 9 characters)")
    p.add_argument("--divisor", type=int, default=10)
    p.add_argument("--decimals", type=int, default=1)
    p.add_argument("--method", type=int, default=0)
    p.add_argument("--at-start-date", type=int, default=1)
    p.add_argument("--two-life")
    p.add_argument("--bands")
    a = p.parse_args()
    try:
        write_table(a)
    except Bad as e:
        sys.exit("make_gar.py: %s" % e)


def write_table(a):
    for name in ("divisor", "decimals", "method", "at_start_date"):
        if not -32768 <= getattr(a, name) <= 32767:
            raise Bad("--%s must be a whole number from -32768 to 32767" % name.replace("_", "-"))
    # The title's first 39 characters name the table in lists; from character 40 on
    # it carries the short label the annuity rate prompts show.
    try:
        title, label = a.title.encode("cp1252"), a.label.encode("cp1252")
    except UnicodeEncodeError:
        raise Bad("the title and the label may hold only characters of Windows code page 1252")
    if len(title) > 39:
        raise Bad("title longer than 39 characters")
    if len(label) > 9:
        raise Bad("label longer than 9 characters")
    if label:
        title = title.ljust(40) + label
    if a.divisor <= 0:
        raise Bad("the divisor must be a whole number above 0")
    one_life = {}
    for line, r in read_rows(a.rates):
        age = age_of(a.rates, line, r)
        if age in one_life:
            raise Bad("%s line %d: age %d is given twice" % (a.rates, line, age))
        one_life[age] = rate_of(a.rates, line, r, 1)
    if not one_life:
        raise Bad("%s holds no rates (a header line, then rows \"age,rate_percent\")" % a.rates)
    youngest, oldest = min(one_life), max(one_life)
    missing = [age for age in range(youngest, oldest + 1) if age not in one_life]
    if missing:
        raise Bad("ages missing: %s" % missing)

    def stored(percent):
        value = round(percent * a.divisor)
        if not -32768 <= value <= 32767:
            raise Bad("rate %s does not fit with divisor %d" % (percent, a.divisor))
        return value

    steps = {age: [(110, stored(one_life[age]))] for age in one_life}
    if a.two_life:
        for line, r in read_rows(a.two_life):
            younger = age_of(a.two_life, line, r, 0, "younger age")
            if younger not in steps:
                raise Bad("%s line %d: age %d has no one-life rate" % (a.two_life, line, younger))
            older = age_of(a.two_life, line, r, 1, "older age threshold")
            steps[younger].append((older, stored(rate_of(a.two_life, line, r, 2))))
    for age in steps:
        steps[age].sort(key=lambda s: -s[0])

    bands = []
    for line, r in read_rows(a.bands) if a.bands else []:
        text = cell(a.bands, line, r, 0, "end year")
        if not text.isdigit() or int(text) > 32767:
            raise Bad("%s line %d: end year %r is not a whole number from 0 to 32767" % (a.bands, line, text))
        bands.append((int(text), rate_of(a.bands, line, r, 1) / 100))
    bands.sort()

    out = bytearray(b"5.0GD".ljust(10, b"\0"))
    out += struct.pack("<9h", youngest, oldest, len(bands), a.decimals, a.divisor, a.at_start_date, 0, a.method, 0)
    out += title.ljust(50, b"\0")
    out += bytes(16)
    out += b"".join(struct.pack("<h", end) for end, _ in bands)
    out += b"".join(struct.pack("<d", rate) for _, rate in bands)
    out += b"".join(struct.pack("<h", len(steps[age])) for age in range(youngest, oldest + 1))
    for age in range(youngest, oldest + 1):
        out += b"".join(struct.pack("<hh", t, r) for t, r in steps[age])
    try:
        with open(a.output, "wb") as f:
            f.write(out)
    except OSError as e:
        raise Bad("cannot write %s: %s" % (a.output, e.strerror or e))


if __name__ == "__main__":
    main()
