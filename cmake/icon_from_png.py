#!/usr/bin/env python3
"""Wraps a PNG picture of at most 256 x 256 pixels into a Windows .ico file, as its only
picture. Windows reads PNG pictures inside .ico files (since Vista) and scales the one
picture for Explorer's smaller views.

Usage: icon_from_png.py <picture.png> <icon.ico>
"""
import struct
import sys


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        sys.exit(f"{source}: not a PNG file")
    width, height = struct.unpack(">II", png[16:24])
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit(f"{source}: {width} x {height} pixels; an icon holds at most 256 x 256")
    # The directory (reserved, type 1 = icon, one picture), then the picture's entry:
    # width and height (0 stands for 256), no palette, reserved, one plane, 32 bits per
    # pixel, the picture's length and where it starts (after the 6 + 16 bytes before it).
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(target, "wb") as f:
        f.write(directory + entry + png)


if __name__ == "__main__":
    main()
