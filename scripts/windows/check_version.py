#!/usr/bin/env python3
"""Checks a Windows program's version resource (as wrestool extracts it), from Linux.

  check_version.py <version resource> <version, e.g. 0.2.0> <product name>
      The fixed file and product versions, and the StringFileInfo texts FileVersion,
      ProductVersion and ProductName.
Prints what is wrong and exits 1, or prints nothing.
"""
import re
import struct
import sys


def text(blob, key):
    """The value of a StringFileInfo entry: the key and the value are NUL-terminated
    UTF-16 strings, the value starting at the next 32-bit boundary."""
    found = re.search(re.escape((key + '\0').encode('utf-16-le')), blob)
    if not found:
        return None
    at = (found.end() + 3) & ~3
    end = at
    while end + 1 < len(blob) and blob[end:end + 2] != b'\0\0':
        end += 2
    return blob[at:end].decode('utf-16-le', 'replace')


def main():
    path, version, product = sys.argv[1:4]
    blob = open(path, 'rb').read()
    problems = []
    fixed = blob.find(struct.pack('<I', 0xFEEF04BD))
    parts = [int(p) for p in version.split('.')] + [0]
    want = struct.pack('<IIII', parts[0] << 16 | parts[1], parts[2] << 16 | parts[3],
                       parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
    if fixed < 0:
        problems.append('no fixed file information')
    elif blob[fixed + 8:fixed + 24] != want:
        problems.append('fixed file and product versions are not ' + version)
    for key, value in (('FileVersion', version), ('ProductVersion', version), ('ProductName', product)):
        got = text(blob, key)
        if got != value:
            problems.append(f'{key} is {got!r}, not {value!r}')
    if problems:
        print('version resource: ' + '; '.join(problems))
        sys.exit(1)


if __name__ == '__main__':
    main()
