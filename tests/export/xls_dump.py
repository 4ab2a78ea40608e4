#!/usr/bin/env python3
"""Prints what xlrd, an independent reader of Excel workbooks, finds in one:
every worksheet by name and every cell with its type, its value and the
number format its cell format refers to; formulas as xlrd decompiles them.

    xls_dump.py WORKBOOK

The workbook names code page 1252; the encoding is given anyway so that a
workbook of an older build reads the same.

Output, one line each:
    sheet NAME
    R C label TEXT | bold italic underline | left/centred/right
    R C number VALUE | FORMAT
    R C formula TEXT | FORMAT
"""
import struct
import sys

import xlrd
from xlrd import compdoc, formula

ALIGN = {1: "left", 2: "centred", 3: "right", 6: "centred"}


def formulas(book, data):
    """(sheet index, row, column) -> formula text, from the raw FORMULA records."""
    doc = compdoc.CompDoc(data)
    stream = doc.get_named_stream("Book")
    found = {}
    sheet = -1
    pos = 0
    while pos + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, pos)
        body = stream[pos + 4:pos + 4 + length]
        pos += 4 + length
        if kind == 0x0809 and struct.unpack_from("<H", body, 2)[0] == 0x10:
            sheet += 1
        elif kind == 0x0406:
            row, col, _ = struct.unpack_from("<HHH", body, 0)
            size = struct.unpack_from("<H", body, 20)[0]
            found[(sheet, row, col)] = formula.decompile_formula(
                book, body[22:22 + size], size, formula.FMLA_TYPE_CELL, row, col)
    return found


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    book = xlrd.open_workbook(file_contents=data, formatting_info=True, encoding_override="cp1252",
                              logfile=sys.stderr)
    sheet_formulas = formulas(book, data)
    for index in range(book.nsheets):
        sheet = book.sheet_by_index(index)
        print("sheet " + sheet.name)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                if (index, r, c) in sheet_formulas:
                    print("%d %d formula %s | %s" % (r, c, sheet_formulas[(index, r, c)], fmt))
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    print("%d %d number %r | %s" % (r, c, cell.value, fmt))
                else:
                    font = book.font_list[xf.font_index]
                    style = " ".join(n for n, on in (("bold", font.bold), ("italic", font.italic),
                                                      ("underline", font.underline_type)) if on) or "plain"
                    print("%d %d label %s | %s | %s" % (r, c, cell.value, style,
                                                        ALIGN.get(xf.alignment.hor_align, "?")))


if __name__ == "__main__":
    main()
