#!/usr/bin/env python3
"""Write a tiny TrueType font whose glyphs are solid bars one unit tall, for
the atlas packing tests. With 64 units per em, rendering at 64 pixels makes
one font unit one pixel, so a bar of width w renders as a w x 1 bitmap.

  make_bar_font.py OUT.ttf A=1100 B=1023 ...

Characters not named map to an empty .notdef glyph."""

import argparse
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 64
FIXED_DATE = 3_600_000_000


def bar(width: int):
    pen = TTGlyphPen(None)
    if width > 0:
        pen.moveTo((0, 0))
        pen.lineTo((0, 1))
        pen.lineTo((width, 1))
        pen.lineTo((width, 0))
        pen.closePath()
    return pen.glyph()


def build(bars: dict) -> FontBuilder:
    names = [".notdef"] + [f"bar{ord(c)}" for c in bars]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(c): f"bar{ord(c)}" for c in bars})
    glyphs = {".notdef": bar(0)}
    metrics = {".notdef": (UNITS_PER_EM // 2, 0)}
    for c, width in bars.items():
        glyphs[f"bar{ord(c)}"] = bar(width)
        metrics[f"bar{ord(c)}"] = (width + 1, 0)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=UNITS_PER_EM, descent=0)
    builder.setupNameTable({"familyName": "Quorbel Bars", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=UNITS_PER_EM, usWinAscent=UNITS_PER_EM, usWinDescent=0)
    builder.setupPost()
    # Fixed dates (seconds since 1904), so that every build writes the same bytes.
    builder.updateHead(created=FIXED_DATE, modified=FIXED_DATE)
    return builder


def parse_bar(text: str):
    char, _, width = text.partition("=")
    if len(char) != 1 or not width.isdigit():
        raise argparse.ArgumentTypeError(f"expected CHAR=WIDTH, got {text!r}")
    return char, int(width)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("bars", nargs="+", type=parse_bar, metavar="CHAR=WIDTH")
    args = parser.parse_args()
    font = build(dict(args.bars)).font
    font.save(args.output, reorderTables=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
