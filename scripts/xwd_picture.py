#!/usr/bin/env python3
"""Window pictures of the Windows check, with nothing but Python's own library.

  xwd_picture.py png <in.xwd> <out.png>          an xwd window dump as PNG
  xwd_picture.py compare <a.png> <b.png> <side-by-side.png>
      prints the mean absolute difference of the two pictures (0 to 255 per
      channel, over every pixel of the common size) and writes them side by side
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel != 32:
        raise SystemExit(f"{path}: not a 32-bit ZPixmap xwd dump (version {version}, format {pixmap_format},"
                         f" {bits_per_pixel} bits per pixel)")
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + 4 * width]
        values = struct.unpack(f"{order}{width}I", line)
        row = bytearray(3 * width)
        for x, v in enumerate(values):
            row[3 * x] = (v & red_mask) >> rs
            row[3 * x + 1] = (v & green_mask) >> gs
            row[3 * x + 2] = (v & blue_mask) >> bs
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def read_png(path):
    """Reads the 8-bit RGB, non-interlaced PNGs that write_png makes."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, bit_depth, colour_type = struct.unpack(">IIBB", body[:10])
            if bit_depth != 8 or colour_type != 2:
                raise SystemExit(f"{path}: not an 8-bit RGB PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 3 * width
    rows = []
    for y in range(height):
        if raw[y * (stride + 1)] != 0:
            raise SystemExit(f"{path}: filtered rows are not read here")
        rows.append(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    return width, height, rows


def main(argv):
    if len(argv) == 4 and argv[1] == "png":
        write_png(argv[3], *read_xwd(argv[2]))
        return 0
    if len(argv) == 5 and argv[1] == "compare":
        wa, ha, a = read_png(argv[2])
        wb, hb, b = read_png(argv[3])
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
        write_png(argv[4], wa + gap + wb, max(ha, hb), rows)
        print(f"{mean:.2f}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
