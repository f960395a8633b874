#!/usr/bin/env python3
"""Checks the pictures the Windows program leaves behind, from Linux (no libraries needed).

  check_png.py same <file> <width> <height> <tolerance> [<Linux picture>]
      The size, and the pixels against the Linux build's picture of the same command:
      no byte may differ by more than <tolerance>.
  check_png.py shot <file> <width> <height> <panel width>
      An editor capture: its size, every pixel opaque, the control panel on the right
      (its edge, its margin, text on it) and the effect in the preview on the left.
Prints what is wrong and exits 1, or prints nothing.
"""
import struct
import sys
import zlib


def read(path):
    """The size and the filtered rows of an 8-bit RGBA PNG."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    at, size, idat = 8, None, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            size = struct.unpack('>II', body[:8])
            assert body[8:10] == b'\x08\x06', path + ': not 8-bit RGBA'
        if kind == b'IDAT':
            idat += body
        at += 12 + length
    return size, zlib.decompress(idat)


def pixels(size, filtered):
    """Undoes the five PNG row filters: 4 bytes a pixel, top row first."""
    stride, out, prev = size[0] * 4, bytearray(), bytearray(size[0] * 4)
    for y in range(size[1]):
        kind = filtered[y * (stride + 1)]
        row = bytearray(filtered[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return out


def expect_size(path, size, width, height):
    assert size == (width, height), '%s: %s x %s, not %s x %s' % (path, *size, width, height)


def same(path, width, height, tolerance, linux=None):
    size, rows = read(path)
    expect_size(path, size, int(width), int(height))
    if linux is None:
        return
    linux_size, linux_rows = read(linux)
    # Both builds run the same encoder, so equal filtered rows mean equal pixels.
    if linux_rows != rows:
        ours, theirs = pixels(size, rows), pixels(linux_size, linux_rows)
        differences = [abs(x - y) for x, y in zip(ours, theirs)]
        worst = max(differences)
        at = differences.index(worst) // 4
        beyond = sum(1 for d in differences if d > int(tolerance))
        assert worst <= int(tolerance), '%s: a byte differs by %d from the Linux build, at x %d y %d ' \
            '(%d bytes differ by more than %s)' % (path, worst, at % size[0], at // size[0], beyond, tolerance)


def shot(path, width, height, panel_width):
    size, rows = read(path)
    width, height, panel_width = int(width), int(height), int(panel_width)
    expect_size(path, size, width, height)
    rgba = pixels(size, rows)
    assert all(a == 255 for a in rgba[3::4]), path + ': not opaque'

    def colour(x, y):
        at = (y * width + x) * 4
        return tuple(rgba[at:at + 3])

    def share(x, wanted):  # the share of column x in the wanted colour
        return sum(colour(x, y) == wanted for y in range(height)) / height

    # The panel starts at a hairline down the whole window, with a flat margin of the
    # window's ground (as left of it) before its controls.
    edge = width - panel_width
    ground = colour(edge - 1, height // 2)
    line = colour(edge, height // 2)
    assert line != ground and share(edge, line) > 0.9, '%s: no panel edge %d pixels from the right' % (
        path, panel_width)
    assert all(share(x, ground) > 0.9 for x in range(edge + 1, edge + 6)), path + ': no margin inside the panel'
    text = effect = 0
    for y in range(height):
        for x in range(width):
            r, g, b = colour(x, y)
            if x > edge:
                text += min(r, g, b) >= 180  # the light text of the panel's labels
            else:
                effect += r >= 200 and r - b >= 40  # fire and light over the dark checker
    assert text > 1000, '%s: hardly any text in the control panel (%d light pixels)' % (path, text)
    assert effect > 20000, '%s: no effect in the preview (%d bright warm pixels)' % (path, effect)


if __name__ == '__main__':
    try:
        {'same': same, 'shot': shot}[sys.argv[1]](*sys.argv[2:])
    except AssertionError as failure:
        print(failure)
        sys.exit(1)
