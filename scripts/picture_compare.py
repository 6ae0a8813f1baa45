#!/usr/bin/env python3
"""Screenshots of the Windows check compared, with nothing but Python's own library.

  picture_compare.py <a.png> <b.png> <side-by-side.png>
      prints the mean absolute difference of the two pictures (0 to 255 per
      colour channel, over every pixel of the common size) and writes them
      side by side, a white gap between them
"""
import struct
import sys
import zlib


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def unfilter(kind, row, above, bpp, path):
    """One scanline undone from its PNG filter (None, Sub, Up, Average, Paeth)."""
    n = len(row)
    if kind == 0:
        return row
    if kind == 1:
        for i in range(bpp, n):
            row[i] = (row[i] + row[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            row[i] = (row[i] + above[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = row[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + ((left + above[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = row[i - bpp] if i >= bpp else 0
            b = above[i]
            c = above[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    else:
        raise SystemExit(f"{path}: unknown PNG filter {kind}")
    return row


def read_png(path):
    """Reads 8-bit RGB or RGBA, non-interlaced PNGs (what the client's
    screenshots and write_png make); gives RGB rows."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, bit_depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            if bit_depth != 8 or colour_type not in (2, 6) or interlace != 0:
                raise SystemExit(f"{path}: not an 8-bit RGB or RGBA PNG without interlacing")
            channels = 3 if colour_type == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = channels * width
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        row = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels, path)
        previous = row
        if channels == 4:
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[0::4], row[1::4], row[2::4]
            row = rgb
        rows.append(bytes(row))
    return width, height, rows


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    wa, ha, a = read_png(argv[1])
    wb, hb, b = read_png(argv[2])
    w, h = min(wa, wb), min(ha, hb)
    total = 0
    for y in range(h):
        ra, rb = a[y], b[y]
        total += sum(abs(ra[i] - rb[i]) for i in range(3 * w))
    mean = total / float(3 * w * h) if w and h else 255.0
    gap = 8
    rows = []
    for y in range(max(ha, hb)):
        left = a[y] if y < ha else bytes(3 * wa)
        right = b[y] if y < hb else bytes(3 * wb)
        rows.append(left + b"\xff" * (3 * gap) + right)
    write_png(argv[3], wa + gap + wb, max(ha, hb), rows)
    print(f"{mean:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
