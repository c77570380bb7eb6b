#!/usr/bin/env python3
"""Write the engine's placeholder texture: a 500x500 two-by-two checkerboard,
magenta at top left and bottom right, black elsewhere, with a soft seam
where the squares meet. Indexed-colour PNG, standard library only."""

import argparse
import struct
import zlib
from pathlib import Path

SIZE = 500
MAGENTA = (253, 0, 253)
# Rows and columns 240..256 blend the squares. The two seams sit a quarter
# pixel apart, so the corner where they cross shades through about 200
# distinct colours instead of repeating the same few.
ROW_SEAM_START = 239.25
COLUMN_SEAM_START = 239.5
SEAM_WIDTH = 17.0


def first_square_share(i: int, seam_start: float) -> float:
    """How much of row (or column) i belongs to the top (left) square."""
    t = min(max((i - seam_start) / SEAM_WIDTH, 0.0), 1.0)
    return 1.0 - t * t * (3.0 - 2.0 * t)  # smoothstep keeps the seam soft


def pixel_colour(x: int, y: int) -> tuple:
    top = first_square_share(y, ROW_SEAM_START)
    left = first_square_share(x, COLUMN_SEAM_START)
    magenta_share = top * left + (1.0 - top) * (1.0 - left)
    return tuple(round(c * magenta_share) for c in MAGENTA)


def chunk(kind: bytes, payload: bytes) -> bytes:
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def encode_png(rows: list, palette: list) -> bytes:
    # width, height, bit depth 8, colour type 3 (indexed), deflate, filter 0, no interlace
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(colour) for colour in palette)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # filter type None per row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def make_placeholder() -> bytes:
    palette, index_of = [], {}
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            colour = pixel_colour(x, y)
            if colour not in index_of:
                index_of[colour] = len(palette)
                palette.append(colour)
            row.append(index_of[colour])
        rows.append(row)
    assert len(palette) <= 256, "palette overflow"
    return encode_png(rows, palette)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    args.output.write_bytes(make_placeholder())


if __name__ == "__main__":
    main()
