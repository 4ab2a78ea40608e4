#!/usr/bin/env python3
"""Makes the diagram pictures: placeable Windows metafiles of filled polygons.

    scripts/make-pictures.py [--out DIR] [--check]

Writes DIR/Parts/<style>/<name>.wmf (the arrow connectors, the step numbers
and the bullet) and DIR/Icons/<style>/<name>.wmf (the people and the charity)
for the three colour styles Mono, ClrLight and ClrDark; DIR is data/ of the
repository unless told. With --check nothing is written: the files under DIR
must be byte for byte what this script makes (the tests run it so).

Every picture is drawn in its own window (x to the right, y downwards) whose
extent is set before its origin, with a null pen and solid brushes: no text,
no bitmaps, nothing but filled polygons. The files are the same on every run.

Arrow connector names: after "Arw", the first letter is the side the flow
comes in from (T top, B bottom, L left, R right), the other letters the sides
it leaves by (D is the bottom too; C, the centre, only marks a crossing). A
trailing H draws the same path without arrowheads; a trailing 2 or 3 is the
same connector for a cell two or three times as wide (TB2: as tall). The
estate diagrams' arrows (ArwLTB, ArwRTB2, ArwLTBR) are drawn for the places
they stand in (see "estate arrows" below).
"""
import argparse
import math
import os
import struct
import sys

from generated_files import write_or_check

STYLES = ("Mono", "ClrLight", "ClrDark")

# Colours by role and style: (red, green, blue).
PALETTE = {
    "Mono": {
        "arrow": (0, 0, 0), "disc": (0, 0, 0), "digit": (255, 255, 255),
        "man": (0, 0, 0), "man2": (0, 0, 0), "woman": (0, 0, 0), "woman2": (0, 0, 0),
        "child": (0, 0, 0), "building": (0, 0, 0), "heart": (255, 255, 255),
    },
    "ClrLight": {
        "arrow": (28, 56, 120), "disc": (28, 86, 168), "digit": (255, 255, 255),
        "man": (28, 86, 168), "man2": (0, 128, 140), "woman": (190, 40, 84), "woman2": (150, 60, 150),
        "child": (40, 140, 60), "building": (0, 110, 120), "heart": (220, 36, 60),
    },
    "ClrDark": {
        "arrow": (250, 214, 96), "disc": (250, 214, 96), "digit": (20, 28, 64),
        "man": (120, 184, 255), "man2": (110, 222, 222), "woman": (255, 140, 172), "woman2": (214, 160, 255),
        "child": (140, 230, 140), "building": (244, 204, 96), "heart": (200, 30, 56),
    },
}

# ---------------------------------------------------------------- shapes
# A shape is a list of (x, y) points; coordinates are rounded when written.


def rect(x1, y1, x2, y2):
    return [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]


def circle(cx, cy, r, n=48):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy - r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def rounded_rect(x1, y1, x2, y2, r, n=6):
    """A rectangle with quarter-circle corners of radius r."""
    r = min(r, (x2 - x1) / 2, (y2 - y1) / 2)
    corners = ((x2 - r, y1 + r, 0), (x1 + r, y1 + r, 90), (x1 + r, y2 - r, 180), (x2 - r, y2 - r, 270))
    points = []
    for cx, cy, start in corners:
        for i in range(n + 1):
            a = math.radians(start + 90 * i / n)
            points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return points


def arc(cx, cy, r, start, end, n=14):
    """Points of a circular arc from angle start to end (degrees, counter-clockwise positive)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / n)),
             cy - r * math.sin(math.radians(start + (end - start) * i / n))) for i in range(n + 1)]


def stroke(points, width):
    """A polyline of the width: one quadrilateral per segment, a disc at every point."""
    shapes = []
    h = width / 2
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        length = math.hypot(x2 - x1, y2 - y1)
        if length == 0:
            continue
        nx, ny = -(y2 - y1) / length * h, (x2 - x1) / length * h
        shapes.append([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)])
    shapes.extend(circle(x, y, h, 12) for x, y in points)
    return shapes


def heart(cx, cy, size):
    points = []
    for i in range(40):
        t = 2 * math.pi * i / 40
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x * size / 32, cy - y * size / 32))
    return points


# ---------------------------------------------------------------- pictures
# Each maker returns (width, height, [(colour role, shape), ...]).

SHAFT = 120       # arrow shaft width in a 1000-unit cell
HEAD_WIDTH = 380  # arrowhead base
HEAD_LENGTH = 280


def arrow(name):
    """A T-shaped connector: the flow comes in at one side and leaves by the others."""
    letters = name[3:]
    headless = "H" in letters
    factor = 1
    if letters[-1].isdigit():
        factor = int(letters[-1])
        letters = letters[:-1]
    letters = letters.replace("H", "").replace("C", "").replace("D", "B")
    entry, exits = letters[0], letters[1:]
    # A 2 or 3 widens the cell, or heightens it when the flow runs up and down only.
    vertical = all(side in "TB" for side in exits)
    width, height = (1000, 1000 * factor) if factor > 1 and vertical else (1000 * factor, 1000)
    cx, cy = width / 2, height / 2
    ends = {"T": (cx, 0), "B": (cx, height), "L": (0, cy), "R": (width, cy)}
    shapes = []
    h = SHAFT / 2
    # The shaft from the entry side to the centre, and from the centre to each exit,
    # stopping where an arrowhead begins.
    def shaft(side, head):
        x, y = ends[side]
        back = HEAD_LENGTH if head else 0
        if side in "TB":
            y_end = y + back if side == "T" else y - back
            shapes.append(rect(cx - h, min(cy, y_end), cx + h, max(cy, y_end)))
        else:
            x_end = x + back if side == "L" else x - back
            shapes.append(rect(min(cx, x_end), cy - h, max(cx, x_end), cy + h))
        if head:
            w = HEAD_WIDTH / 2
            if side == "T":
                shapes.append([(cx - w, back), (cx + w, back), (cx, 0)])
            elif side == "B":
                shapes.append([(cx - w, height - back), (cx + w, height - back), (cx, height)])
            elif side == "L":
                shapes.append([(back, cy - w), (back, cy + w), (0, cy)])
            else:
                shapes.append([(width - back, cy - w), (width - back, cy + w), (width, cy)])

    shaft(entry, False)
    for side in exits:
        shaft(side, not headless)
    shapes.append(rect(cx - h, cy - h, cx + h, cy + h))  # the joint
    return width, height, [("arrow", s) for s in shapes]


# ---------------------------------------------------------------- flow arrows
# The arrows of the picture-style flow pages run between pictures that stand
# at fixed places of the page's grid, so each is drawn as the path it takes in
# its box: a polyline of square-jointed shafts, an arrowhead at each end that
# points at a picture. Their shape follows how the pages fit them:
#   - kept to their aspect (the gift arrow over the top, full width at the
#     bottom of its box; the payment arrows, full width at the top): wide
#     pictures whose legs stand at the box's two ends, so that at any box
#     shape they reach down to the donor and the plan, or up from them;
#   - clipped (the straight arrows, full height at one end of their box): ten
#     times as long as high, the head at the end kept, the tail cut off where
#     the box ends;
#   - stretched to their box (the lead trust's main arrows, and the payment
#     arrow that runs down to a beneficiary): paths whose turns stand where
#     the pictures are, in a window of about the box's usual shape so that
#     the shafts keep about their width.


def flow_path(points, shaft, head_width=0, head_length=0, heads=(False, True)):
    """Shapes of an axis-parallel polyline with square joints and arrowheads at the ends asked for."""
    h = shaft / 2
    points = [tuple(p) for p in points]
    shapes = []
    ends = []
    for which, (tip, before) in ((0, (points[0], points[1])), (1, (points[-1], points[-2]))):
        if not heads[which]:
            ends.append(tip)
            continue
        dx, dy = tip[0] - before[0], tip[1] - before[1]
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        base = (tip[0] - ux * head_length, tip[1] - uy * head_length)
        w = head_width / 2
        shapes.append([(base[0] - uy * w, base[1] + ux * w), (base[0] + uy * w, base[1] - ux * w), tip])
        # The shaft runs a little into the head so that no seam shows.
        ends.append((base[0] + ux * 2, base[1] + uy * 2))
    points[0], points[-1] = ends
    for k, ((x1, y1), (x2, y2)) in enumerate(zip(points, points[1:])):
        # Inner joints are squared off by running each shaft half a width past them.
        before = h if k > 0 else 0
        after = h if k < len(points) - 2 else 0
        if y1 == y2:
            lo, hi = sorted((x1, x2))
            lo -= before if x1 < x2 else after
            hi += after if x1 < x2 else before
            shapes.append(rect(lo, y1 - h, hi, y1 + h))
        else:
            lo, hi = sorted((y1, y2))
            lo -= before if y1 < y2 else after
            hi += after if y1 < y2 else before
            shapes.append(rect(x1 - h, lo, x1 + h, hi))
    return shapes


# The wide arrows kept to their aspect: 2500 by 1000, shafts 160 wide.
WIDE = 2500
WIDE_SHAFT = 160
WIDE_HEAD = (420, 300)  # arrowhead base and length


def gift_arrow(wide, heads):
    """From the donor (bottom left) up, over and down into the plan (bottom right); the
    wide form goes on past the plan to the right, into the sale."""
    w, (hw, hl) = WIDE_SHAFT, WIDE_HEAD
    left, right, top = w / 2, WIDE - hw / 2, hw / 2
    if not wide:
        path = [(left, 1000), (left, top), (right, top), (right, 1000)]
        return WIDE, 1000, flow_path(path, w, hw, hl, (False, heads))
    width = WIDE + 375
    shapes = flow_path([(left, 1000), (left, top), (width, top)], w, hw, hl, (False, heads))
    shapes += flow_path([(right, top), (right, 1000)], w, hw, hl, (False, heads))
    return width, 1000, shapes


def payment_arrow(kind, heads):
    """From the plan (top right) down and back: up to the donor (top left), with a
    branch down to the funding boxes in the middle (kind 3); or, stretched to its
    box, down to a beneficiary under the box's left end (kind 2)."""
    if kind == 2:
        w, hw, hl = 70, 200, 130
        left, right, turn = hw / 2, 1000 - w / 2, 400
        return 1000, 1000, flow_path([(right, 0), (right, turn), (left, turn), (left, 960)], w, hw, hl,
                                     (False, heads))
    w, (hw, hl) = WIDE_SHAFT, WIDE_HEAD
    left, right = hw / 2, WIDE - w / 2
    bottom = 1000 - w / 2 if kind == 1 else 560
    shapes = flow_path([(right, 0), (right, bottom), (left, bottom), (left, 0)], w, hw, hl, (False, heads))
    if kind == 3:
        shapes += flow_path([(WIDE / 2, bottom), (WIDE / 2, 1000)], w, hw, hl, (False, heads))
    return WIDE, 1000, shapes


def straight_arrow(rightwards, heads, dashed=False):
    """A straight arrow the full height of its picture: 10000 by 1000 to be clipped at
    the tail; the dashed one (yearly payments) 3000 by 1000, kept whole."""
    length = 3000 if dashed else 10000
    shaft, head = 360, (1000, 650)
    y = 500
    if not dashed:
        path = [(0, y), (length, y)] if rightwards else [(length, y), (0, y)]
        return length, 1000, flow_path(path, shaft, head[0], head[1], (False, heads))
    shapes = flow_path([(length - 700, y), (length, y)], shaft, head[0], head[1], (False, True))
    for x in range(0, length - 800, 560):
        shapes.append(rect(x, y - shaft / 2, x + 380, y + shaft / 2))
    return length, 1000, shapes


def lead_main_arrow():
    """Stretched to its box: from the donor (top left) right, down through the trust
    and back left to the one who receives the remainder (bottom left)."""
    height = 2500
    w, hw, hl = 110, 260, 170
    x = 620
    return 1000, height, flow_path([(0, w / 2), (x, w / 2), (x, height - hw / 2), (0, height - hw / 2)], w, hw, hl)


def lead_estate_arrow():
    """Stretched to its box: from the trust (top) down to a split; right to the
    organization, and on down and left to the family (bottom left)."""
    w, hw, hl = 80, 220, 130
    x, split, height = 260, 640, 1600
    shapes = flow_path([(x, 0), (x, split), (1000, split)], w, hw, hl)
    shapes += flow_path([(x, split), (x, height - hw / 2), (0, height - hw / 2)], w, hw, hl)
    return 1000, height, shapes


def connector(name):
    letters = name[3:]
    heads = "H" not in letters
    base = letters.replace("H", "")
    makers = {
        "TLR": lambda: gift_arrow(False, heads),
        "TLR2": lambda: gift_arrow(True, heads),
        "BRL": lambda: payment_arrow(1, heads),
        "BRL2": lambda: payment_arrow(2, heads),
        "BRL3": lambda: payment_arrow(3, heads),
        "LR": lambda: straight_arrow(True, heads),
        "RL": lambda: straight_arrow(False, heads),
        "LRD": lambda: straight_arrow(True, heads, dashed=True),
        "RTB": lead_main_arrow,
        "TCRBL": lead_estate_arrow,
    }
    if base in makers:
        width, height, shapes = makers[base]()
        return width, height, [("arrow", s) for s in shapes]
    return arrow(name)


def digit_strokes(n):
    if n == 1:
        return [[(385, 335), (505, 220), (505, 785)], [(385, 790), (625, 790)]]
    if n == 2:
        return [arc(500, 375, 150, 160, -40) + [(345, 790), (665, 790)]]
    return [arc(495, 365, 135, 155, -90), arc(495, 640, 150, 90, -155)]


def number(n):
    shapes = [("disc", circle(500, 500, 480, 64))]
    for line in digit_strokes(n):
        shapes.extend(("digit", s) for s in stroke(line, 110))
    return 1000, 1000, shapes


def bullet():
    return 1000, 1000, [("disc", circle(500, 500, 440, 48))]


def person(cx, top, h, kind, role):
    """A standing figure h tall with its head's centre line at cx."""
    u = h / 1000
    shapes = [circle(cx, top + 125 * u, 105 * u, 40)]
    y0 = top + 260 * u
    if kind == "man":
        shapes.append(rounded_rect(cx - 150 * u, y0, cx + 150 * u, top + 610 * u, 70 * u))
        legs_top, leg_in, leg_out = top + 570 * u, 12 * u, 135 * u
    else:
        shapes.append(rounded_rect(cx - 125 * u, y0, cx + 125 * u, top + 470 * u, 60 * u))
        shapes.append([(cx - 120 * u, top + 430 * u), (cx + 120 * u, top + 430 * u),
                       (cx + 215 * u, top + 760 * u), (cx - 215 * u, top + 760 * u)])
        legs_top, leg_in, leg_out = top + 740 * u, 25 * u, 95 * u
    arm_out = 235 * u if kind == "man" else 215 * u
    arm_in = arm_out - 62 * u
    for sign in (-1, 1):
        x1, x2 = sorted((cx + sign * arm_in, cx + sign * arm_out))
        shapes.append(rounded_rect(x1, y0 + 25 * u, x2, top + 580 * u, 31 * u))
        x1, x2 = sorted((cx + sign * leg_in, cx + sign * leg_out))
        shapes.append(rounded_rect(x1, legs_top, x2, top + h, 40 * u))
    return [(role, s) for s in shapes]


def people(name):
    if name == "Man":
        return 600, 1000, person(300, 0, 1000, "man", "man")
    if name == "Woman":
        return 600, 1000, person(300, 0, 1000, "woman", "woman")
    if name == "ManWoman":
        return 1100, 1000, person(290, 0, 1000, "man", "man") + person(810, 0, 1000, "woman", "woman")
    if name == "ManMan":
        return 1100, 1000, person(290, 0, 1000, "man", "man") + person(810, 0, 1000, "man", "man2")
    if name == "WmnWmn":
        return 1100, 1000, person(290, 0, 1000, "woman", "woman") + person(810, 0, 1000, "woman", "woman2")
    # Family: the parents and a child between them.
    return (1400, 1000, person(250, 0, 1000, "man", "man") + person(700, 380, 620, "man", "child") +
            person(1150, 0, 1000, "woman", "woman"))


def charity():
    """A building with a pediment, four columns and steps; a heart in the pediment."""
    shapes = [("building", [(80, 330), (500, 70), (920, 330)]),
              ("building", rect(110, 350, 890, 420))]
    for x in (170, 350, 570, 750):
        shapes.append(("building", rect(x, 440, x + 80, 790)))
    shapes.append(("building", rect(100, 805, 900, 860)))
    shapes.append(("building", rect(50, 875, 950, 935)))
    shapes.append(("heart", heart(500, 240, 150)))
    return 1000, 1000, shapes


PARTS = ["ArwTLR", "ArwTLR2", "ArwBRL", "ArwBRL2", "ArwBRL3", "ArwLR", "ArwRL", "One", "Two", "Three",
         "ArwLB", "ArwLRD", "ArwRB", "ArwRTB", "ArwTCRBL", "ArwTL", "ArwTR", "Bullet", "ArwTBR", "ArwTBL",
         "ArwTB", "ArwTB2", "ArwLTB", "ArwRTB2", "ArwTLRH", "ArwTLRH2", "ArwBRLH", "ArwBRLH2", "ArwBRLH3",
         "ArwLRH", "ArwLTBR"]
ICONS = ["Man", "Woman", "ManWoman", "ManMan", "WmnWmn", "Family", "Charity"]


# ---------------------------------------------------------------- estate arrows
# The estate diagrams' arrows from a part of the estate down to the family
# beside it: down one side of their box, then along the bottom into the
# family's picture.
#   - ArwLTB, kept to its aspect: from the remaining estate (above, the family
#     to its right) down its left side and right;
#   - ArwRTB2, kept to its aspect: its mirror image, from the property
#     bequeathed (above, the family to its left) down its right side and left;
#   - ArwLTBR, stretched to its box: from the survivor's family trust (above
#     the box's left edge) down and right into the family (at the box's right
#     edge, at its foot), a window of about the box's usual shape (a little
#     taller than wide) and shafts as thin as the donor's arrow beside it.


def estate_arrow():
    """An L: from the top at the left down, then right, the head at the right."""
    h = SHAFT / 2
    x, y = 250, 1000 - HEAD_WIDTH / 2
    shapes = [rect(x - h, 0, x + h, y + h),                       # down the left side
              rect(x - h, y - h, 1000 - HEAD_LENGTH + 2, y + h),  # along the bottom
              [(1000 - HEAD_LENGTH, y - HEAD_WIDTH / 2), (1000 - HEAD_LENGTH, y + HEAD_WIDTH / 2), (1000, y)]]
    return 1000, 1000, [("arrow", s) for s in shapes]


def bequest_arrow():
    """The L of estate_arrow mirrored: from the top at the right down, then left."""
    width, height, shapes = estate_arrow()
    return width, height, [(role, [(width - x, y) for x, y in shape]) for role, shape in shapes]


def family_trust_arrow():
    """From the top at the left edge down to the foot, then right to the head at the right edge."""
    width, height = 1000, 1250
    w, hw, hl = 70, 220, 160
    x, y = 45, height - hw / 2
    return width, height, [("arrow", s) for s in flow_path([(x, 0), (x, y), (width, y)], w, hw, hl)]


ESTATE_ARROWS = {"ArwLTB": estate_arrow, "ArwRTB2": bequest_arrow, "ArwLTBR": family_trust_arrow}


def picture(name):
    if name in ESTATE_ARROWS:
        return ESTATE_ARROWS[name]()
    if name.startswith("Arw"):
        return connector(name)
    if name in ("One", "Two", "Three"):
        return number(("One", "Two", "Three").index(name) + 1)
    if name == "Bullet":
        return bullet()
    if name == "Charity":
        return charity()
    return people(name)


# ---------------------------------------------------------------- the file


def record(function, words):
    return struct.pack("<IH", 3 + len(words), function) + b"".join(struct.pack("<h", w) for w in words)


def colour_words(rgb):
    value = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)
    return [value & 0xFFFF if value & 0xFFFF < 0x8000 else (value & 0xFFFF) - 0x10000, value >> 16]


def metafile(width, height, shapes, colours):
    roles = []
    for role, _ in shapes:
        if role not in roles:
            roles.append(role)
    records = [record(0x020C, [height, width]),   # SETWINDOWEXT (extent before origin)
               record(0x020B, [0, 0]),            # SETWINDOWORG
               record(0x0106, [1]),               # SETPOLYFILLMODE alternate
               record(0x02FA, [5, 0, 0] + colour_words((0, 0, 0))),  # CREATEPENINDIRECT null pen: object 0
               record(0x012D, [0])]               # SELECTOBJECT
    for role in roles:                            # CREATEBRUSHINDIRECT solid: objects 1 ...
        records.append(record(0x02FC, [0] + colour_words(colours[role]) + [0]))
    current = None
    for role, points in shapes:
        if role != current:
            records.append(record(0x012D, [1 + roles.index(role)]))
            current = role
        words = [len(points)]
        for x, y in points:
            words += [int(math.floor(x + 0.5)), int(math.floor(y + 0.5))]
        records.append(record(0x0324, words))     # POLYGON
    records.append(record(0x01F0, [0]))           # DELETEOBJECT: the pen
    for i in range(len(roles)):
        records.append(record(0x01F0, [1 + i]))
    records.append(record(0x0000, []))            # end
    body = b"".join(records)
    largest = max(struct.unpack_from("<I", r)[0] for r in records)
    size_words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 1 + len(roles), largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, 1000, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", placeable):
        checksum ^= w
    return placeable + struct.pack("<H", checksum) + header + body


def all_files():
    for folder, names in (("Parts", PARTS), ("Icons", ICONS)):
        for style in STYLES:
            for name in names:
                width, height, shapes = picture(name)
                yield os.path.join(folder, style, name + ".wmf"), metafile(width, height, shapes, PALETTE[style])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Makes the diagram pictures.")
    parser.add_argument("--out", default=os.path.join(here, "..", "data"))
    parser.add_argument("--check", action="store_true", help="compare with the files present; write nothing")
    args = parser.parse_args()
    stale = write_or_check(args.out, all_files(), args.check)
    if stale:
        print("pictures differ from what scripts/make-pictures.py makes:", *stale, sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
