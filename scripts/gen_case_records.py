#!/usr/bin/env python3
"""Generates the case record structs and their file-image field tables.

Usage: gen_case_records.py scripts/inputs/case-records.md src/case

case-records.md holds the case record layouts as markdown tables
(Offset | Type | Name | Meaning) under a bold `name` heading per record, and
one "Record sizes:" line. Change a layout there and run the script; the build
never runs it, and the generated-files test checks that the committed output
is what the script makes. It writes

  OUTPUT_DIR/records_generated.h    the in-memory records
  OUTPUT_DIR/layouts_generated.cpp  one field table per record

and refuses to write anything when a table has a gap, an overlap or a total
that differs from the record's stated size.
"""
import pathlib
import re
import sys

RECORD_ORDER = [
    "totlist", "paylist", "agelist", "optlist", "leadin", "bldlist", "newlist",
    "flexlist", "new44list", "new45list", "narrlist", "new53list", "new60list",
    "new62list", "new63list", "new64list", "new66list", "new67list", "new70list",
    "ibs70list", "new75list", "vlm42_icons",
]

# What each pointer slot points to at run time.
POINTER_TARGETS = {
    ("totlist", "chart_table"): "const page_row",
    ("totlist", "old_text_add"): "char*",
    ("optlist", "ret_adjust_table"): "const double",
    ("optlist", "short_name1"): "const char",
    ("optlist", "short_name2"): "const char",
    ("optlist", "code"): "const char",
    ("optlist", "long_name"): "const char",
    ("optlist", "rate_kind"): "const char",
    ("optlist", "freq_name"): "const char",
    ("leadin", "plan_desc"): "const lead_plan_descriptor",
    ("narrlist", "text_add"): "char*",
    ("ibs70list", "installment_payments"): "double",
    ("ibs70list", "installment_dates"): "char*",
}

ELEMENT = {
    # type: (file bytes, C++ type, field kind)
    "short": (2, "std::int16_t", "i16"),
    "double": (8, "double", "f64"),
    "char": (1, "char", "chars"),
    "byte": (1, "std::uint8_t", "bytes"),
    "pointer": (4, None, "pointer"),
    "sale_flags": (10, "sale_flags", "sale_flags"),
}

TYPE_RE = re.compile(r"^(short|double|char|byte|pointer|sale_flags)((?:\[\d+\])*)$")
ROW_RE = re.compile(r"^\|\s*(\d+)\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|\s*(.*?)\s*\|\s*$")
HEAD_RE = re.compile(r"^\*\*`(\w+)`\*\*")


def clean_meaning(text):
    # Code names in the tables are in backticks; the comments show them bare.
    return re.sub(r"\s+", " ", text.replace("`", "")).strip()


def parse(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    sizes = None
    records = {}
    current = None
    for line in lines:
        if line.startswith("Record sizes:") and sizes is None:
            sizes = {m.group(1): int(m.group(2)) for m in re.finditer(r"`(\w+)` (\d+)", line)}
            continue
        if sizes is None:
            continue
        head = HEAD_RE.match(line)
        if head:
            name = head.group(1)
            current = name if name in RECORD_ORDER and name not in records else None
            if current:
                records[current] = []
            continue
        row = ROW_RE.match(line)
        if current and row:
            offset, typ, name, meaning = row.groups()
            name = "reserved" if name.strip() == "(reserved)" else name.strip("` ")
            records[current].append((int(offset), typ.strip(), name, meaning))
    missing = [r for r in RECORD_ORDER if r not in records or not records[r]]
    if sizes is None or missing:
        raise SystemExit(f"layout tables not found: {missing}")
    return sizes, records


def field_info(record, field):
    offset, typ, name, meaning = field
    m = TYPE_RE.match(typ)
    if not m:
        raise SystemExit(f"{record}.{name}: unknown type {typ}")
    base, dims_text = m.groups()
    dims = [int(d) for d in re.findall(r"\d+", dims_text)]
    count = 1
    for d in dims:
        count *= d
    file_bytes, cpp, kind = ELEMENT[base]
    if base == "pointer":
        target = POINTER_TARGETS.get((record, name))
        if target is None:
            raise SystemExit(f"{record}.{name}: pointer target unknown")
        cpp = f"case_pointer<{target}>"
    return dict(offset=offset, name=name, cpp=cpp, kind=kind, dims=dims, count=count,
                element_bytes=file_bytes, size=file_bytes * count, type=typ,
                meaning=clean_meaning(meaning))


def check(sizes, records):
    infos = {}
    for record in RECORD_ORDER:
        fields = [field_info(record, f) for f in records[record]]
        at = 0
        seen = set()
        for f in fields:
            if f["offset"] != at:
                raise SystemExit(f"{record}.{f['name']}: offset {f['offset']}, expected {at}")
            if f["name"] in seen:
                raise SystemExit(f"{record}.{f['name']}: name used twice")
            seen.add(f["name"])
            at += f["size"]
        if at != sizes[record]:
            raise SystemExit(f"{record}: fields end at {at}, record size {sizes[record]}")
        infos[record] = fields
    named = {(r, f["name"]) for r, fs in infos.items() for f in fs}
    unused = set(POINTER_TARGETS) - named
    if unused:
        raise SystemExit(f"pointer targets of unknown fields: {sorted(unused)}")
    return infos


HEADER_TOP = """\
#pragma once
// Generated by scripts/gen_case_records.py from scripts/inputs/case-records.md;
// do not edit by hand: change the tables there and run scripts/regenerate.py.
// Each member is commented with its offset in the file image; the image itself
// is made and read by record_image.h.
#include <cstdint>

#include "case/case_pointer.h"

"""


def write_header(path, sizes, infos):
    out = [HEADER_TOP]
    for record in RECORD_ORDER:
        out.append(f"// {record}: {sizes[record]} bytes in the file.\n")
        out.append(f"struct {record}_record {{\n")
        for f in infos[record]:
            dims = "".join(f"[{d}]" for d in f["dims"])
            out.append(f"  {f['cpp']} {f['name']}{dims};  // {f['offset']} {f['type']}: {f['meaning']}\n")
        out.append("};\n\n")
    out.append(f"inline constexpr int case_record_count = {len(RECORD_ORDER)};\n")
    pathlib.Path(path).write_text("".join(out), encoding="utf-8")


def write_tables(path, sizes, infos):
    out = ["""\
// Generated by scripts/gen_case_records.py from scripts/inputs/case-records.md;
// do not edit by hand: change the tables there and run scripts/regenerate.py.
#include <cstddef>

#include "case/case_records.h"
#include "case/record_image.h"

namespace {
"""]
    for record in RECORD_ORDER:
        out.append(f"const field_layout {record}_fields[] = {{\n")
        for f in infos[record]:
            row = f", {f['dims'][-1]}" if len(f["dims"]) > 1 else ""
            out.append(f"    {{\"{f['name']}\", {f['offset']}, field_kind::{f['kind']}, {f['count']}, "
                       f"offsetof({record}_record, {f['name']}){row}}},\n")
        out.append("};\n")
    out.append("}  // namespace\n\n")
    for record in RECORD_ORDER:
        out.append(f"const record_layout {record}_layout = {{\"{record}\", {sizes[record]}, "
                   f"sizeof({record}_record), {record}_fields, std::size({record}_fields)}};\n")
    out.append("\nconst record_layout* const case_record_layouts[case_record_count] = {\n")
    for record in RECORD_ORDER:
        out.append(f"    &{record}_layout,\n")
    out.append("};\n")
    pathlib.Path(path).write_text("".join(out), encoding="utf-8")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sizes, records = parse(sys.argv[1])
    infos = check(sizes, records)
    outdir = pathlib.Path(sys.argv[2])
    write_header(outdir / "records_generated.h", sizes, infos)
    write_tables(outdir / "layouts_generated.cpp", sizes, infos)
    total = sum(len(v) for v in infos.values())
    print(f"{len(infos)} records, {total} fields")


if __name__ == "__main__":
    main()
