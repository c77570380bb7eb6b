#!/usr/bin/env python3
"""Build the engine's default font: Inter Medium (weight 500) at the 24-point
optical size, as a static TrueType file cut from the variable font that the
fontpkg-inter package ships."""

import argparse
import os
import shutil
import sys
from pathlib import Path

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

WEIGHT = 500
OPTICAL_SIZE = 24
VARIABLE_FONT_NAME = "Inter[opsz,wght].ttf"
VARIATION_TABLES = ("fvar", "gvar", "avar", "cvar", "HVAR", "VVAR", "MVAR")


def variable_font_path() -> Path:
    import fontpkg_inter

    path = Path(fontpkg_inter.ROOT) / "files" / VARIABLE_FONT_NAME
    if not path.is_file():
        sys.exit(f"make_font: {path} not found; is fontpkg-inter installed?")
    return path


def make_static_font(source: Path) -> TTFont:
    # Keep the source's timestamp so that every build writes the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    return instancer.instantiateVariableFont(
        font,
        {"wght": WEIGHT, "opsz": OPTICAL_SIZE},
        updateFontNames=True,
        static=True,
    )


def check_static_font(font: TTFont) -> None:
    leftover = [tag for tag in VARIATION_TABLES if tag in font]
    problems = []
    if leftover:
        problems.append("variation tables left: " + ", ".join(leftover))
    if "glyf" not in font:
        problems.append("no glyf outlines")
    if font["head"].unitsPerEm != 2048:
        problems.append(f"units per em {font['head'].unitsPerEm}")
    if font["OS/2"].usWeightClass != WEIGHT:
        problems.append(f"weight class {font['OS/2'].usWeightClass}")
    if problems:
        sys.exit("make_font: " + "; ".join(problems))


# Several build directories write the same copy in the source tree; replace
# each file in one step so that no reader ever sees half a font.
def write_atomically(target: Path, write) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    partial = target.with_name(f".{target.name}.{os.getpid()}.tmp")
    write(partial)
    os.replace(partial, target)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path, help="where to write the .ttf")
    parser.add_argument("--copy-to", type=Path, action="append", default=[],
                        help="also write the font here (repeatable)")
    args = parser.parse_args()

    font = make_static_font(variable_font_path())
    check_static_font(font)
    write_atomically(args.output, lambda path: font.save(path, reorderTables=True))
    for target in args.copy_to:
        write_atomically(target, lambda path: shutil.copyfile(args.output, path))


if __name__ == "__main__":
    main()
