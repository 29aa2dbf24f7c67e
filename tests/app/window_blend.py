#!/usr/bin/env python3
"""How a translucent window blends with the screen under it, from a screenshot of
the window over a background of 1-pixel stripes, black and white by turns.

Over black a pixel is the window's own colour times its opacity; over white, that
plus 255 times its transparency. Most of the window is flat panels, so across the
window the middle of the differences between neighbouring pixels is 255 times the
window's transparency, whatever colours the window has.

Usage: window_blend.py SCREENSHOT.png
Prints the window's left, top, width and height, and its opacity out of 255.
"""
import statistics
import struct
import sys
import zlib


def read_png(path):
    """The rows of an 8-bit RGB or RGBA PNG, each a list of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    offset, idat = 8, b""
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG kind"
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def main():
    rows = read_png(sys.argv[1])
    height, width = len(rows), len(rows[0])
    background = {(0, 0, 0), (255, 255, 255)}
    # The window's rows and columns are those with many pixels off the stripes: the
    # pointer has few.
    columns, lines = [0] * width, [0] * height
    for y in range(height):
        for x in range(width):
            if rows[y][x] not in background:
                columns[x] += 1
                lines[y] += 1
    inside_columns = [x for x in range(width) if columns[x] > 40]
    inside_lines = [y for y in range(height) if lines[y] > 40]
    if not inside_columns or not inside_lines:
        print("no window in the screenshot", file=sys.stderr)
        return 1
    left, right = inside_columns[0], inside_columns[-1]
    top, bottom = inside_lines[0], inside_lines[-1]
    # The stripes run from the screen's left edge: which of them is white is seen
    # beside the window.
    x, y = next((x, y) for y in range(height) for x in range(width) if rows[y][x] in background)
    white_parity = x % 2 if rows[y][x] == (255, 255, 255) else 1 - x % 2
    differences = []
    for y in range(top + 1, bottom):
        row = rows[y]
        for x in range(left + 1, right - 1):
            over_white, over_black = (row[x], row[x + 1]) if x % 2 == white_parity else (row[x + 1], row[x])
            differences.append(over_white[1] - over_black[1])
    print(left, top, right - left + 1, bottom - top + 1, 255 - statistics.median(differences))
    return 0


if __name__ == "__main__":
    sys.exit(main())
