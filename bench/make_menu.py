#!/usr/bin/python3
"""Writes a generated menu tree for start-up measurements of big menus.

  bench/make_menu.py [--flat-home] ENTRIES FOLDER

FOLDER/Menu gets ENTRIES entries: half of them on one flat top-level page, the rest as
sub-menus of 25 entries (a folder and its 24 scripts) spread over three more top-level pages,
every fourth sub-menu inside the one before it. The flat page is the last top-level page, or
with --flat-home the first, the home page the programs show first. Every second entry (script or sub-menu) has a
picture of its own: an 80 x 80 RGBA PNG whose colours differ from entry to entry. The same
arguments always give the same bytes. FOLDER also gets a link to the repository's skin, so it
is a runtime tree the programs can start in.
"""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def png(seed):
    """An 80 x 80 RGBA picture: a gradient in colours of the seed, opaque, round-cornered."""
    r0, g0, b0 = (seed * 67) % 256, (seed * 131) % 256, (seed * 29) % 256
    rows = []
    for y in range(80):
        row = bytearray([0])
        for x in range(80):
            corner = min(x, 79 - x) + min(y, 79 - y) < 6
            row += bytes([(r0 + x) % 256, (g0 + y) % 256, (b0 + x + y) % 256, 0 if corner else 255])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 80, 80, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


class Writer:
    def __init__(self):
        self.count = 0

    def picture(self, folder, shown):
        if self.count % 2 == 0:
            with open(os.path.join(folder, shown + ".png"), "wb") as f:
                f.write(png(self.count))

    def script(self, folder, order, shown):
        path = os.path.join(folder, "%04d_%s.sh" % (order, shown))
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho %s\n" % shown)
        os.chmod(path, 0o755)
        self.picture(folder, shown)
        self.count += 1

    def submenu(self, folder, order, shown):
        path = os.path.join(folder, "%04d_%s" % (order, shown))
        os.makedirs(path)
        self.picture(folder, shown)
        self.count += 1
        return path


def main():
    args = sys.argv[1:]
    flat_home = "--flat-home" in args
    args = [a for a in args if a != "--flat-home"]
    if len(args) != 2:
        sys.exit(__doc__)
    entries, out = int(args[0]), args[1]
    menu = os.path.join(out, "Menu")
    os.makedirs(menu)
    skin = os.path.join(out, "skin")
    if not os.path.exists(skin):
        os.symlink(os.path.join(ROOT, "skin"), skin)
    w = Writer()
    flat = os.path.join(menu, "05_Everything" if flat_home else "40_Everything")
    os.makedirs(flat)
    for i in range(entries // 2):
        w.script(flat, i, "Flat%d" % i)
    pages = [os.path.join(menu, name) for name in ("10_Games", "20_Apps", "30_Tools")]
    for p in pages:
        os.makedirs(p)
    left = entries - entries // 2
    group, last = 0, None
    while left > 0:
        parent = last if group % 4 == 3 and last else pages[group % 3]
        sub = w.submenu(parent, group, "Group%d" % group)
        left -= 1
        for j in range(min(24, left)):
            w.script(sub, j, "G%dE%d" % (group, j))
        left -= min(24, left)
        last, group = sub, group + 1
    print("%d entries in %s" % (w.count, menu))


if __name__ == "__main__":
    main()
