#!/usr/bin/python3
"""Draws the demonstration menu's entry pictures (80 x 80 RGBA PNG files) in the default skin's
style: the light rounded tile of the two-letter icons with a flat symbol in the skin's grey
and blue on it.

Usage: draw_menu_art.py MENU_DIR          writes every picture below MENU_DIR (e.g. Menu)
       draw_menu_art.py --check MENU_DIR  draws into memory and fails unless the files below
                                          MENU_DIR are byte-identical

The shapes, the canvas and the PNG writer are those of draw_art.py beside this file. A picture
lies beside its menu entry and is named after the entry's display name, so 10_Games/10_Snake.sh
gets 10_Games/Snake.png and the directory 10_Games/30_Classics gets 10_Games/Classics.png.
Entries left without a picture on purpose show the shell's generated two-letter icon.
"""

import math
import os
import sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import draw_art as art  # noqa: E402
from draw_art import (BLUE, INK, WHITE, Canvas, Shape, arc_band, circle, polygon,  # noqa: E402
                      rect, rrect, segment, union)

PALE_BLUE = (176, 218, 255, 255)  # light tone of the accent: screens, highlighted cells
DEEP_BLUE = (34, 132, 222, 255)  # the accent one step darker: parts behind a blue part
SOFT_INK = (83, 83, 83, 110)  # the ink, half see-through: marks that stay in the background
FACE = (242, 245, 248, 255)  # the tile's face, where a symbol leaves a gap
KEY = (236, 239, 243, 255)  # light keys and panes on a grey body
GLEAM = (255, 255, 255, 150)  # a white shine on a round or glassy part

COARSE = 4  # first-pass samples per pixel side; the fine pass runs only where shapes cross


class Picture(Canvas):
    """An 80 x 80 menu picture. Coverage is found in two passes (a coarse grid, then the fine
    one of draw_art.py only on pixels the coarse grid sees partly covered), which keeps the
    drawing quick; every stroke here is far wider than the coarse spacing. Clear pixels carry
    the colour of the nearest visible pixel, so that the shell's per-byte smooth scaling to
    74 x 74 in sub-menus does not pull dark fringes into the tile's edge."""

    def __init__(self):
        super().__init__(80, 80)

    def _cover_pixels(self, shape, samples):
        x0, y0, x1, y1 = shape.box
        i0, j0 = max(0, math.floor(x0)), max(0, math.floor(y0))
        i1, j1 = min(self.w, math.ceil(x1)), min(self.h, math.ceil(y1))
        coarse = [(k + 0.5) / COARSE for k in range(COARSE)]
        fine = [(k + 0.5) / samples for k in range(samples)]
        for j in range(j0, j1):
            for i in range(i0, i1):
                hits = sum(shape.inside(i + ox, j + oy) for oy in coarse for ox in coarse)
                if hits == COARSE * COARSE:
                    yield i, j, 1.0
                elif hits:
                    n = sum(shape.inside(i + ox, j + oy) for oy in fine for ox in fine)
                    yield i, j, n / (samples * samples)

    def rgba_rows(self):
        rows = [bytearray(r) for r in super().rgba_rows()]
        # spread the colour of visible pixels into the clear ones, ring by ring
        w, h = self.w, self.h
        front = [(i, j) for j in range(h) for i in range(w) if rows[j][4 * i + 3]]
        done = set(front)
        while front:
            nxt = []
            for i, j in front:
                for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    u, v = i + di, j + dj
                    if 0 <= u < w and 0 <= v < h and (u, v) not in done:
                        done.add((u, v))
                        rows[v][4 * u:4 * u + 3] = rows[j][4 * i:4 * i + 3]
                        nxt.append((u, v))
            front = nxt
        return [bytes(r) for r in rows]


def ellipse(cx, cy, rx, ry, deg=0.0):
    """An ellipse turned by deg (counter-clockwise on the screen)."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    big = max(rx, ry)

    def inside(x, y):
        dx, dy = x - cx, cy - y
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 < 1

    return Shape(inside, (cx - big, cy - big, cx + big, cy + big))



def path(points, width):
    """A stroke along the points with round ends and joins."""
    return union(*[segment(*points[k], *points[k + 1], width, round_caps=True)
                   for k in range(len(points) - 1)])


def glyphs(x0, y0, rows, scale):
    """Pixel art drawn with scale x scale pixels per "#"."""
    parts = [rect(x0 + i * scale, y0 + j * scale, x0 + (i + 1) * scale, y0 + (j + 1) * scale)
             for j, row in enumerate(rows) for i, ch in enumerate(row) if ch == "#"]
    return union(*parts)


def polar(cx, cy, r, deg):
    return cx + r * math.cos(math.radians(deg)), cy - r * math.sin(math.radians(deg))


# ---------------------------------------------------------------------------------------------
# The symbols. Each draws onto the tile's face (4..76); symbols keep within about 15..65.


def games(c):
    """A game pad: a rounded body, a cross of keys on the left, two buttons on the right."""
    c.fill(rrect(10, 27, 70, 55, 13), INK)
    c.fill(rect(20, 38.5, 34, 43.5) | rect(24.5, 34, 29.5, 48), KEY)
    c.fill(circle(51, 44.5, 4.2), BLUE)
    c.fill(circle(59, 36.5, 4.2), BLUE)
    c.fill(circle(49.8, 43.3, 1.3) | circle(57.8, 35.3, 1.3), GLEAM)


def apps(c):
    """Four tiles, two in the ink and two in the accent, as on a phone's home screen."""
    for i, (x, y) in enumerate(((16, 16), (42, 16), (16, 42), (42, 42))):
        c.fill(rrect(x, y, x + 22, y + 22, 5), BLUE if i in (1, 2) else INK)


def settings(c):
    """A gear: eight teeth round a wheel with a hole."""
    teeth = [segment(*polar(40, 40, 14, k * 45), *polar(40, 40, 23, k * 45), 8) for k in range(8)]
    c.fill(union(*teeth) | circle(40, 40, 17), INK)
    c.fill(circle(40, 40, 7.5), BLUE)


def tools(c):
    """A wrench lying across the tile."""
    c.fill(segment(24, 57, 47, 33, 8, round_caps=True), INK)
    c.fill(circle(52, 28, 13), INK)
    c.fill(polygon([(51, 29), (57, 8), (73, 24)]), FACE)  # the jaws' opening
    c.fill(circle(26, 55, 2.2), GLEAM)


def snake(c):
    body = [(22, 60), (46, 60), (46, 44), (30, 44), (30, 27), (48, 27)]
    c.fill(path(body, 9), BLUE)
    c.fill(circle(53, 27, 7.5), BLUE)  # the head
    c.fill(circle(55, 24.5, 2.2), WHITE)
    c.fill(circle(55.6, 24.3, 1.1), INK)
    c.fill(path([(60, 27), (64, 27)], 1.6) | path([(64, 27), (66, 25)], 1.4)
           | path([(64, 27), (66, 29)], 1.4), INK)  # the tongue
    c.fill(circle(59, 51, 4.5), INK)  # something to eat
    c.fill(circle(57.8, 49.6, 1.3), GLEAM)


def classics(c):
    """A joystick on its base."""
    c.fill(rrect(17, 47, 63, 62, 6), INK)
    c.fill(rrect(21, 49, 59, 52, 1.5), (255, 255, 255, 60))  # the base's top edge
    c.fill(rrect(46, 42, 56, 48, 2), BLUE)  # fire button
    c.fill(ellipse(36, 48.5, 9, 3.2), DEEP_BLUE)  # the stick's collar
    c.fill(segment(36, 48, 36, 27, 5), INK)
    c.fill(circle(36, 24, 9.5), BLUE)
    c.fill(circle(32.8, 20.8, 2.8), GLEAM)


def pong(c):
    for y in range(18, 63, 7):  # the net
        c.fill(rect(39, y, 41, y + 4), SOFT_INK)
    c.fill(rrect(18, 24, 23, 44, 2), INK)
    c.fill(rrect(57, 36, 62, 56, 2), INK)
    c.fill(circle(50, 40, 4.5), BLUE)


def breakout(c):
    rows = [(18, BLUE), (25, DEEP_BLUE), (32, PALE_BLUE)]
    missing = {(1, 2), (2, 2), (2, 1)}
    for r, (y, colour) in enumerate(rows):
        for k in range(4):
            if (k, r) in missing:
                continue
            x = 15 + k * 13
            c.fill(rrect(x, y, x + 11, y + 5, 1), colour)
    c.fill(circle(47, 46, 4), BLUE)
    c.fill(rrect(28, 57, 52, 62, 2.5), INK)


def puzzles(c):
    """A jigsaw piece: tabs up and right, blanks left and down."""
    body = rect(21, 31, 49, 59)
    tabs = circle(35, 26.5, 6) | rect(31.5, 29, 38.5, 32) | circle(53.5, 45, 6) | rect(47, 41.5, 51, 48.5)
    blanks = circle(21, 45, 5) | circle(35, 59, 5)
    piece = (body | tabs) - blanks
    c.fill(piece, BLUE)
    c.fill(circle(28, 38, 2), GLEAM)


DIGITS = {
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "5": ["###", "#..", "###", "..#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def sudoku(c):
    """A three by three block with a few numbers and the chosen cell lit."""
    x0, y0 = 18, 18
    cells = [20, 34, 48]  # left (and top) edge of each 13-pixel cell
    c.fill(rrect(x0, y0, 63, 63, 3), WHITE)
    c.fill(rect(34, 34, 47, 47), PALE_BLUE)  # the chosen cell
    for e in (33, 47):
        c.fill(rect(e, 20, e + 1, 61), SOFT_INK)
        c.fill(rect(20, e, 61, e + 1), SOFT_INK)
    c.fill(rrect(x0, y0, 63, 63, 3) - rect(20, 20, 61, 61), INK)
    marks = [("5", 0, 0, INK), ("3", 2, 0, INK), ("9", 1, 2, INK), ("1", 0, 1, BLUE),
             ("7", 2, 2, BLUE)]
    for digit, col, row, colour in marks:
        c.fill(glyphs(cells[col] + 4, cells[row] + 2, DIGITS[digit], 2), colour)
    c.fill(rect(38, 43, 43, 44.5), BLUE)  # the cursor in the chosen cell


def mines(c):
    """A mine with its spikes, and the flag that marks a found one."""
    cx, cy = 35, 45
    for deg in (0, 45, 90, 135):
        ax, ay = polar(cx, cy, 17.5, deg)
        bx, by = polar(cx, cy, 17.5, deg + 180)
        c.fill(segment(ax, ay, bx, by, 3.6, round_caps=True), INK)
    c.fill(circle(cx, cy, 12), INK)
    c.fill(circle(cx - 4, cy - 4, 3.2), GLEAM)
    c.fill(rect(57, 14, 59.5, 36), INK)  # the flag's pole
    c.fill(polygon([(57, 14), (57, 27), (44, 20.5)]), BLUE)
    c.fill(rrect(52, 34, 65, 37.5, 1.2), INK)


def terminal(c):
    c.fill(rrect(14, 19, 66, 61, 5), INK)
    c.fill(path([(23, 31), (30, 37), (23, 43)], 3.6), BLUE)  # the prompt
    c.fill(rect(34, 42, 45, 45), KEY)  # the cursor
    c.fill(rect(23, 51, 40, 53), (236, 239, 243, 110))  # an older line


def music(c):
    """Two beamed quavers."""
    c.fill(ellipse(29, 56, 7.2, 5.2, 20), BLUE)
    c.fill(ellipse(53, 51, 7.2, 5.2, 20), BLUE)
    c.fill(rect(33.5, 26, 36.5, 55), BLUE)
    c.fill(rect(57.5, 21, 60.5, 50), BLUE)
    c.fill(polygon([(33.5, 24), (60.5, 18.5), (60.5, 26), (33.5, 31.5)]), BLUE)


def files(c):
    """A folder with a sheet peeking out."""
    c.fill(rrect(15, 21, 37, 31, 3), DEEP_BLUE)  # tab
    c.fill(rrect(15, 25, 65, 60, 4), DEEP_BLUE)  # back
    c.fill(rrect(21, 28, 59, 45, 2), WHITE)  # sheet
    c.fill(rect(25, 32, 47, 34), SOFT_INK)
    c.fill(rect(25, 37, 53, 39), SOFT_INK)
    c.fill(polygon([(15, 38), (65, 38), (65, 56), (15, 56)]) | rrect(15, 38, 65, 60, 4), BLUE)
    c.fill(rect(15, 38, 65, 40), (255, 255, 255, 70))  # the front's upper edge


def calc(c):
    c.fill(rrect(22, 14, 58, 66, 6), INK)
    c.fill(rrect(27, 19, 53, 32, 2), PALE_BLUE)  # the display
    c.fill(glyphs(36, 21, DIGITS["1"], 2) | glyphs(44, 21, DIGITS["7"], 2), INK)
    for row in range(4):
        for col in range(3):
            x, y = 27 + col * 10, 36 + row * 7
            c.fill(rrect(x, y, x + 6, y + 5, 1), BLUE if col == 2 else KEY)


def sound(c):
    c.fill(rrect(15, 32, 28, 48, 2), INK)
    c.fill(polygon([(26, 32), (39, 21), (39, 59), (26, 48)]) | rrect(35, 21, 40, 59, 2), INK)
    for r0 in (8, 16, 24):
        c.fill(arc_band(40, 40, r0, r0 + 4, 0, 48), BLUE)


def about(c):
    c.fill(circle(40, 40, 23), BLUE)
    c.fill(circle(40, 28.5, 3.6), WHITE)
    c.fill(rrect(36.5, 35, 43.5, 54, 1.5), WHITE)


def backup(c):
    """Something stored into a tray."""
    c.fill(path([(18, 43), (18, 61), (62, 61), (62, 43)], 5), INK)
    c.fill(rrect(28, 52, 52, 55, 1.5), SOFT_INK)  # the stored part
    arrow = polygon([(37, 14), (43, 14), (43, 33), (51, 33), (40, 46), (29, 33), (37, 33)])
    c.fill(arrow, BLUE)


def arrow_head(cx, cy, r, deg, width, length, counter_clockwise=True):
    """A triangle across the circle of radius r at angle deg, pointing along the circle."""
    inner = polar(cx, cy, r - width / 2, deg)
    outer = polar(cx, cy, r + width / 2, deg)
    turn = math.degrees(length / r) * (1 if counter_clockwise else -1)
    tip = polar(cx, cy, r, deg + turn)
    return polygon([inner, outer, tip])


def update(c):
    """Two arrows chasing each other round a circle."""
    cx, cy, r, w = 40, 40, 18, 5.5
    for start in (-20, 160):
        c.fill(arc_band(cx, cy, r - w / 2, r + w / 2, start + 65, 65), BLUE)
        c.fill(arrow_head(cx, cy, r, start + 130, 15, 9), BLUE)


# ---------------------------------------------------------------------------------------------

PICTURES = {
    "10_Home/Games.png": games,
    "10_Home/Apps.png": apps,
    "10_Home/Settings.png": settings,
    "10_Home/Tools.png": tools,
    "10_Home/10_Games/Snake.png": snake,
    "10_Home/10_Games/Classics.png": classics,
    "10_Home/10_Games/30_Classics/Pong.png": pong,
    "10_Home/10_Games/30_Classics/Breakout.png": breakout,
    "10_Home/10_Games/30_Classics/Puzzles.png": puzzles,
    "10_Home/10_Games/30_Classics/30_Puzzles/Sudoku.png": sudoku,
    "10_Home/10_Games/30_Classics/30_Puzzles/Mines.png": mines,
    "10_Home/20_Apps/Terminal.png": terminal,
    "10_Home/20_Apps/Music.png": music,
    "10_Home/20_Apps/Files.png": files,
    "10_Home/20_Apps/Calc.png": calc,
    "10_Home/30_Settings/Louder.png": sound,
    "10_Home/30_Settings/About.png": about,
    "10_Home/40_Tools/Backup.png": backup,
    "10_Home/40_Tools/Update.png": update,
}


def draw(rel, tile):
    c = Picture()
    c.paste(tile, 0, 0)
    PICTURES[rel](c)
    return art.png_bytes(c)


def main(argv):
    check = len(argv) == 3 and argv[1] == "--check"
    if len(argv) != 2 and not check:
        sys.stderr.write(__doc__)
        return 2
    menu = argv[-1]
    names = list(PICTURES)
    tile = art.blank_tile()  # the two-letter icons' background, under every symbol
    with ProcessPoolExecutor() as pool:
        drawn = list(pool.map(draw, names, [tile] * len(names)))
    failures = []
    for rel, data in zip(names, drawn):
        path_ = os.path.join(menu, rel)
        if art.check_or_write(path_, data, check, failures):
            print(f"{path_} 80x80")
    for line in failures:
        print(line, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
