#!/usr/bin/env python3
"""make_ico: packs PNG icons into one Windows .ico file, each image stored as PNG.

Usage: make_ico.py OUTPUT.ico INPUT.png...   (square RGBA PNGs of at most 256 x 256)
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        sys.exit(f"make_ico: {name} is {width} x {height}, not square up to 256")
    return width


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__.strip())
    images = []
    for name in argv[2:]:
        with open(name, "rb") as file:
            data = file.read()
        images.append((png_size(data, name), data))
    images.sort(key=lambda image: image[0])

    # ICONDIR, then one 16-byte ICONDIRENTRY per image, then the images themselves.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = size % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(argv[1], "wb") as file:
        file.write(header + entries + b"".join(data for _, data in images))


if __name__ == "__main__":
    main(sys.argv)
