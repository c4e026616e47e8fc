#!/usr/bin/env python3
"""Draws the toolbar strips: one glyph per command from points, segments,
circles, polygons and arrows, on the magenta mask colour, written as 24-bit
BMP strips; the 32 x 32 cursors of the tool modes with their hot spots; the
program's icon as PNG files of every size a desktop asks for; plus the
resource list that rcc compiles in."""
import math
import os
import struct
import sys
import zlib

MASK = (255, 0, 255)
BLUE, RED, GREEN, BLACK = (20, 60, 200), (200, 30, 30), (20, 140, 40), (0, 0, 0)
GREY, ORANGE, CYAN, YELLOW = (110, 110, 110), (230, 130, 0), (0, 150, 170), (220, 190, 0)
PURPLE, BROWN, WHITE = (130, 40, 160), (120, 70, 20), (250, 250, 250)

TOOLBARS = {
    132: [57600, 57601, 57603, 57607, 0, 32778, 0, 57643, 57644, 0, 57635, 57634, 57637, 0, 32774, 32818,
          32799, 5103, 32801, 0, 5100, 5101, 5102, 0, 5095, 0, 5945, 5940, 0, 5950, 5955, 0, 5960, 0, 32785],
    133: [5000, 32800, 5300, 5400, 5010, 5011, 5015, 5020, 5025, 5050, 5060, 5210, 5200, 5900, 5960],
    204: [5900, 32800, 5000, 0, 5300, 5400, 5025, 0, 5005, 5070, 5010, 5011, 5012, 5013, 0, 5056, 5016, 5015,
          5019, 5018, 5017, 5022, 5057, 5075, 5024, 5058, 5059, 5023, 5021, 5020, 0, 5220, 5205, 5200, 5225,
          5215, 5210, 0, 5054, 5050, 5051, 5055, 5052, 5053, 0, 5060, 5061, 5062, 5065, 5064, 5063],
    197: [5000, 57643, 57644, 32800, 5103, 5100, 5101, 5102, 5095, 32818, 32799, 32861],
    185: [5010, 5070, 5005],
    162: [5011, 5012, 5013],
    126: [5015, 5016, 5017, 5018, 5019, 5056, 5057, 5075],
    174: [5020, 5021, 5023, 5022, 5058, 5059, 5024],
    129: [5050, 5054, 5051, 5052, 5053, 5055],
    184: [5060, 5061, 5062, 5063, 5064, 5065],
    175: [5210, 5215, 5220, 5225],
    163: [5200, 5205],
    159: [5960, 5945, 5940, 5950, 5955],
    128: [57600, 57601, 57603, 57643, 57644, 57635, 57634, 57637, 32778, 57607, 57602, 57650, 57652, 32774,
          32785, 32800, 32818, 32799, 5103, 32801, 5100, 5101, 5102, 5095],
}


# Primitives in a 30 x 30 box: ("pt", x, y, colour), ("seg", x1, y1, x2, y2, colour),
# ("circ", cx, cy, r, colour), ("disc", cx, cy, r, colour), ("poly", [(x, y)...], colour),
# ("arrow", x1, y1, x2, y2, colour), ("rect", x1, y1, x2, y2, colour) outlined.
def P(x, y, c=RED):
    return ("pt", x, y, c)


GLYPHS = {
    # File, edit, window, help
    57600: [("poly", [(7, 3), (19, 3), (24, 8), (24, 27), (7, 27)], WHITE), ("rect", 7, 3, 24, 27, BLACK),
            ("seg", 19, 3, 19, 8, BLACK), ("seg", 19, 8, 24, 8, BLACK)],
    57601: [("poly", [(3, 10), (12, 10), (14, 13), (26, 13), (26, 25), (3, 25)], YELLOW),
            ("rect", 3, 10, 26, 25, BROWN), ("arrow", 18, 9, 25, 3, GREEN)],
    57602: [("rect", 5, 5, 25, 25, BLACK), ("seg", 9, 9, 21, 21, RED), ("seg", 21, 9, 9, 21, RED)],
    57603: [("poly", [(4, 4), (26, 4), (26, 26), (4, 26)], BLUE), ("poly", [(9, 5), (21, 5), (21, 12), (9, 12)], WHITE),
            ("poly", [(8, 17), (22, 17), (22, 25), (8, 25)], GREY)],
    57607: [("poly", [(4, 13), (26, 13), (26, 22), (4, 22)], GREY), ("poly", [(8, 4), (22, 4), (22, 13), (8, 13)], WHITE),
            ("rect", 8, 4, 22, 13, BLACK), ("poly", [(8, 20), (22, 20), (22, 27), (8, 27)], WHITE)],
    57643: [("arrow", 22, 20, 6, 12, BLUE), ("seg", 22, 20, 24, 8, BLUE)],
    57644: [("arrow", 8, 20, 24, 12, BLUE), ("seg", 8, 20, 6, 8, BLUE)],
    57635: [("circ", 9, 22, 4, BLACK), ("circ", 21, 22, 4, BLACK), ("seg", 11, 19, 20, 4, GREY), ("seg", 19, 19, 10, 4, GREY)],
    57634: [("rect", 4, 4, 17, 19, BLACK), ("poly", [(12, 11), (25, 11), (25, 26), (12, 26)], WHITE), ("rect", 12, 11, 25, 26, BLUE)],
    57637: [("poly", [(5, 6), (21, 6), (21, 26), (5, 26)], BROWN), ("poly", [(12, 12), (25, 12), (25, 27), (12, 27)], WHITE),
            ("rect", 12, 12, 25, 27, BLACK)],
    57650: [("rect", 3, 3, 18, 15, BLUE), ("rect", 7, 8, 22, 20, BLUE), ("rect", 11, 13, 26, 25, BLUE)],
    57652: [("rect", 3, 4, 14, 26, BLUE), ("rect", 16, 4, 27, 26, BLUE)],
    32778: [("rect", 4, 6, 26, 24, BLACK), ("seg", 8, 11, 22, 11, GREY), ("seg", 8, 15, 22, 15, GREY), ("seg", 8, 19, 18, 19, GREY)],
    32774: [("rect", 3, 5, 26, 24, BLACK), ("arrow", 14, 14, 5, 7, BLUE), ("arrow", 15, 15, 24, 22, BLUE)],
    32785: [("circ", 15, 15, 11, BLUE), ("seg", 11, 11, 15, 8, BLUE), ("seg", 15, 8, 19, 11, BLUE), ("seg", 19, 11, 15, 16, BLUE),
            ("seg", 15, 16, 15, 18, BLUE), P(15, 22, BLUE)],
    32799: [("rect", 4, 4, 26, 26, BLACK), ("seg", 8, 9, 22, 9, BLUE), ("seg", 8, 14, 22, 14, BLUE), ("seg", 8, 19, 22, 19, BLUE)],
    32800: [("circ", 15, 15, 10, GREY), ("disc", 15, 15, 4, BLACK), ("seg", 4, 26, 26, 4, RED)],
    32801: [("rect", 5, 5, 25, 25, GREEN), ("seg", 5, 15, 25, 15, GREEN), ("seg", 15, 5, 15, 25, GREEN)],
    32818: [("circ", 15, 15, 11, GREEN), ("seg", 15, 4, 15, 26, GREEN), ("seg", 4, 15, 26, 15, GREEN)],
    32861: [("rect", 4, 6, 26, 24, BLACK), ("arrow", 6, 22, 23, 9, RED)],
    # View
    5100: [("arrow", 15, 15, 15, 3, BLACK), ("arrow", 15, 15, 15, 27, BLACK), ("arrow", 15, 15, 3, 15, BLACK), ("arrow", 15, 15, 27, 15, BLACK)],
    5101: [("circ", 12, 12, 8, BLACK), ("seg", 18, 18, 26, 26, BROWN), ("seg", 8, 12, 16, 12, BLACK), ("seg", 12, 8, 12, 16, BLACK)],
    5102: [("circ", 15, 15, 10, BLUE), ("arrow", 24, 13, 25, 19, BLUE), ("disc", 15, 15, 2, BLACK)],
    5103: [("circ", 15, 15, 10, ORANGE), ("arrow", 24, 13, 25, 19, ORANGE), ("arrow", 6, 17, 5, 11, ORANGE)],
    5095: [("poly", [(8, 5), (24, 15), (8, 25)], GREEN)],
    # Tools
    5000: [("poly", [(7, 3), (7, 24), (12, 19), (16, 27), (19, 26), (15, 18), (22, 18)], WHITE),
           ("seg", 7, 3, 7, 24, BLACK), ("seg", 7, 3, 22, 18, BLACK), ("seg", 7, 24, 12, 19, BLACK),
           ("seg", 12, 19, 16, 27, BLACK), ("seg", 15, 18, 22, 18, BLACK), ("seg", 16, 27, 19, 26, BLACK), ("seg", 19, 26, 15, 18, BLACK)],
    5005: [P(9, 20), ("arrow", 11, 18, 22, 8, GREEN), P(23, 7, BLUE)],
    5010: [P(15, 15), ("seg", 9, 15, 21, 15, GREY)],
    5070: [("seg", 4, 6, 26, 24, BLUE), ("seg", 4, 24, 26, 6, BLUE), P(15, 15)],
    5011: [P(8, 8), P(20, 10), P(12, 20), P(23, 23)],
    5012: [("seg", 4, 26, 26, 26, BLACK), ("seg", 4, 26, 4, 4, BLACK), ("seg", 4, 12, 18, 12, GREY), ("seg", 18, 26, 18, 12, GREY), P(18, 12)],
    5013: [("seg", 4, 26, 26, 26, BLACK), ("seg", 4, 26, 4, 4, BLACK), P(16, 10), ("arrow", 16, 12, 16, 24, GREEN)],
    5015: [("seg", 6, 23, 24, 7, BLUE), P(6, 23), P(24, 7)],
    5016: [("arrow", 6, 23, 25, 6, BLUE), P(6, 23)],
    5017: [("seg", 2, 26, 28, 4, BLUE), P(11, 18), P(20, 11)],
    5018: [("seg", 6, 23, 28, 5, BLUE), P(6, 23), P(16, 15)],
    5019: [("circ", 15, 15, 10, BLUE), P(15, 15)],
    5056: [("arc", 15, 17, 10, 0, 180, BLUE), P(5, 17), P(25, 17), P(15, 7)],
    5057: [("ellipse", 15, 15, 12, 7, BLUE), P(15, 15, GREEN)],
    5075: [("poly", [(3, 8), (18, 8), (12, 20), (3, 20)], (150, 180, 240)), ("poly", [(12, 6), (27, 10), (27, 24), (12, 20)], (240, 180, 150)),
           ("seg", 18, 8, 12, 20, RED)],
    5020: [("poly", [(3, 20), (12, 8), (27, 10), (18, 22)], (150, 180, 240)), ("seg", 3, 20, 12, 8, BLUE), ("seg", 12, 8, 27, 10, BLUE),
           ("seg", 27, 10, 18, 22, BLUE), ("seg", 18, 22, 3, 20, BLUE)],
    5021: [("poly", [(5, 22), (8, 8), (20, 5), (26, 17), (16, 26)], (150, 180, 240)), P(5, 22), P(8, 8), P(20, 5), P(26, 17), P(16, 26)],
    5023: [("poly", [(15, 4), (25, 11), (21, 24), (9, 24), (5, 11)], (150, 220, 150)), ("seg", 15, 4, 25, 11, GREEN),
           ("seg", 25, 11, 21, 24, GREEN), ("seg", 21, 24, 9, 24, GREEN), ("seg", 9, 24, 5, 11, GREEN), ("seg", 5, 11, 15, 4, GREEN)],
    5022: [("disc", 15, 15, 11, (120, 160, 230)), ("ellipse", 15, 15, 11, 4, BLUE), ("disc", 11, 11, 2, WHITE)],
    5058: [("ellipse", 15, 7, 9, 3, BLUE), ("ellipse", 15, 23, 9, 3, BLUE), ("seg", 6, 7, 6, 23, BLUE), ("seg", 24, 7, 24, 23, BLUE)],
    5059: [("ellipse", 15, 23, 10, 3, BLUE), ("seg", 15, 3, 5, 23, BLUE), ("seg", 15, 3, 25, 23, BLUE)],
    5024: [("seg", 5, 22, 15, 26, PURPLE), ("seg", 15, 26, 25, 20, PURPLE), ("seg", 5, 22, 14, 4, PURPLE),
           ("seg", 15, 26, 14, 4, PURPLE), ("seg", 25, 20, 14, 4, PURPLE), ("seg", 5, 22, 25, 20, GREY)],
    5025: [("seg", 4, 26, 26, 26, BLACK), ("seg", 4, 26, 4, 4, BLACK), ("seg", 4, 26, 16, 16, BLACK), ("disc", 20, 10, 3, ORANGE)],
    5050: [("seg", 4, 20, 26, 10, BLUE), P(4, 20), P(26, 10), P(15, 15, GREEN)],
    5054: [("circ", 15, 15, 10, GREY), ("disc", 15, 15, 3, GREEN), ("seg", 12, 12, 18, 18, BLACK)],
    5051: [("seg", 5, 20, 25, 10, GREY), P(5, 20), P(25, 10), ("seg", 11, 4, 19, 26, BLUE)],
    5052: [("seg", 3, 12, 27, 4, BLUE), ("seg", 3, 26, 27, 18, BLUE), P(14, 22)],
    5053: [("seg", 3, 24, 27, 24, BLUE), ("seg", 15, 24, 15, 3, BLUE), ("rect", 15, 19, 20, 24, BLACK)],
    5055: [("arrow", 4, 24, 14, 8, BLUE), ("arrow", 14, 8, 26, 16, BLUE), ("arrow", 4, 24, 26, 16, RED)],
    5060: [P(6, 22), P(24, 8), ("seg", 6, 22, 24, 8, GREY), ("disc", 15, 15, 2, BLACK)],
    5061: [("seg", 15, 2, 15, 28, GREY), ("poly", [(4, 10), (11, 6), (11, 20)], BLUE), ("poly", [(26, 10), (19, 6), (19, 20)], (150, 180, 240))],
    5062: [("poly", [(10, 4), (20, 8), (20, 26), (10, 22)], (200, 200, 200)), P(5, 14), P(25, 16, BLUE)],
    5063: [("poly", [(3, 20), (8, 14), (12, 22)], BLUE), ("arrow", 10, 18, 20, 10, GREEN), ("poly", [(17, 10), (22, 4), (26, 12)], (150, 180, 240))],
    5064: [("disc", 15, 15, 2, BLACK), ("arc", 15, 15, 10, 20, 160, GREEN), ("arrow", 7, 10, 5, 14, GREEN), P(25, 12), P(5, 14, BLUE)],
    5065: [P(6, 20), ("arrow", 8, 19, 22, 12, GREEN), P(24, 11, BLUE), ("seg", 6, 26, 24, 26, BLACK)],
    5210: [("seg", 4, 18, 26, 18, BLUE), ("seg", 4, 14, 4, 22, BLACK), ("seg", 26, 14, 26, 22, BLACK), ("arrow", 15, 10, 5, 10, GREY), ("arrow", 15, 10, 25, 10, GREY)],
    5215: [("seg", 4, 25, 27, 25, BLUE), ("seg", 4, 25, 22, 6, BLUE), ("arc", 4, 25, 12, 0, 46, RED)],
    5220: [("poly", [(5, 24), (12, 6), (25, 24)], (240, 180, 120)), ("seg", 5, 24, 12, 6, BROWN), ("seg", 12, 6, 25, 24, BROWN), ("seg", 25, 24, 5, 24, BROWN)],
    5225: [("rect", 5, 10, 19, 24, BROWN), ("seg", 5, 10, 11, 5, BROWN), ("seg", 19, 10, 25, 5, BROWN), ("seg", 11, 5, 25, 5, BROWN),
           ("seg", 25, 5, 25, 19, BROWN), ("seg", 19, 24, 25, 19, BROWN)],
    5200: [("rect", 6, 3, 24, 27, BLACK), ("poly", [(9, 6), (21, 6), (21, 11), (9, 11)], (150, 220, 150)), P(10, 16, BLACK), P(15, 16, BLACK),
           P(20, 16, BLACK), P(10, 22, BLACK), P(15, 22, BLACK), P(20, 22, BLACK)],
    5205: [("seg", 4, 15, 26, 15, BLACK), ("poly", [(12, 8), (18, 8), (18, 22), (12, 22)], ORANGE)],
    5300: [("rect", 3, 3, 13, 13, PURPLE), ("arrow", 14, 14, 24, 24, PURPLE), ("circ", 22, 9, 5, PURPLE)],
    5400: [("circ", 15, 15, 10, CYAN), ("arrow", 8, 7, 14, 5, CYAN), P(15, 15, BLUE), P(24, 15, BLUE)],
    5900: [("rect", 4, 4, 26, 26, CYAN), ("seg", 4, 12, 26, 12, CYAN), P(15, 19, CYAN)],
    5945: [("circ", 15, 15, 9, GREY), ("disc", 15, 15, 4, BLUE), ("seg", 3, 15, 27, 15, GREY)],
    5940: [("seg", 6, 6, 24, 24, RED), ("seg", 24, 6, 6, 24, RED), ("seg", 7, 6, 25, 24, RED), ("seg", 25, 6, 7, 24, RED)],
    5950: [("rect", 4, 9, 26, 21, BLACK), ("circ", 15, 15, 3, GREY)],
    5955: [("rect", 4, 9, 26, 21, BLACK), ("arrow", 8, 15, 22, 15, GREEN)],
    5960: [("seg", 6, 24, 22, 8, ORANGE), ("seg", 7, 25, 23, 9, ORANGE), ("poly", [(4, 27), (6, 22), (9, 25)], BLACK), ("disc", 23, 7, 2, RED)],
}


class Canvas:
    def __init__(self, size, units=30.0, stroke=1.1):
        self.size = size
        self.s = size / units
        self.w = stroke  # half width of a stroke in drawing units
        self.px = [[MASK] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def cells(self):
        for y in range(self.size):
            for x in range(self.size):
                yield x, y, (x + 0.5) / self.s, (y + 0.5) / self.s

    def draw(self, prim):
        kind = prim[0]
        w = self.w
        if kind == "pt":
            _, x, y, c = prim
            self.fill(lambda u, v: (u - x) ** 2 + (v - y) ** 2 <= 2.6 ** 2, c)
        elif kind == "disc":
            _, x, y, r, c = prim
            self.fill(lambda u, v: (u - x) ** 2 + (v - y) ** 2 <= r * r, c)
        elif kind == "circ":
            _, x, y, r, c = prim
            self.fill(lambda u, v: abs(math.hypot(u - x, v - y) - r) <= w, c)
        elif kind == "ellipse":
            _, x, y, a, b, c = prim
            self.fill(lambda u, v: abs(math.hypot((u - x) / a, (v - y) / b) - 1) * min(a, b) <= w, c)
        elif kind == "arc":
            x, y, r, a0, a1, c = prim[1:7]
            w = prim[7] if len(prim) > 7 else w

            def on_arc(u, v):
                ang = math.degrees(math.atan2(y - v, u - x)) % 360
                return abs(math.hypot(u - x, v - y) - r) <= w and a0 <= ang <= a1
            self.fill(on_arc, c)
        elif kind == "seg":
            _, x1, y1, x2, y2, c = prim
            self.fill(lambda u, v: seg_dist(u, v, x1, y1, x2, y2) <= w, c)
        elif kind == "wide":  # a stroke of its own half width
            _, x1, y1, x2, y2, hw, c = prim
            self.fill(lambda u, v: seg_dist(u, v, x1, y1, x2, y2) <= hw, c)
        elif kind == "rect":
            _, x1, y1, x2, y2, c = prim
            for a, b, p, q in ((x1, y1, x2, y1), (x2, y1, x2, y2), (x2, y2, x1, y2), (x1, y2, x1, y1)):
                self.draw(("seg", a, b, p, q, c))
        elif kind == "poly":
            _, pts, c = prim
            self.fill(lambda u, v: inside(u, v, pts), c)
        elif kind == "arrow":
            _, x1, y1, x2, y2, c = prim
            dx, dy = x2 - x1, y2 - y1
            n = math.hypot(dx, dy) or 1
            ux, uy = dx / n, dy / n
            bx, by = x2 - ux * 6, y2 - uy * 6
            self.draw(("seg", x1, y1, bx, by, c))
            self.draw(("poly", [(x2, y2), (bx - uy * 4, by + ux * 4), (bx + uy * 4, by - ux * 4)], c))

    def fill(self, test, c):
        for x, y, u, v in self.cells():
            if test(u, v):
                self.px[y][x] = c


def seg_dist(u, v, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0, min(1, ((u - x1) * dx + (v - y1) * dy) / l2))
    return math.hypot(u - (x1 + t * dx), v - (y1 + t * dy))


def inside(u, v, pts):
    res = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
            res = not res
        j = i
    return res


def glyph(command, size):
    cv = Canvas(size)
    for prim in GLYPHS[command]:
        cv.draw(prim)
    return cv.px


def write_bmp(path, rows):
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# Cursors: 32 x 32 in pixel units, black strokes with a white rim so they show
# on any background; (hot spot x, y, primitives) by cursor resource number.
def outlined(*segs):
    """Segments drawn white and wide first, then black and thin on top."""
    out = [("wide", x1, y1, x2, y2, 1.9, WHITE) for x1, y1, x2, y2 in segs]
    return out + [("wide", x1, y1, x2, y2, 0.6, BLACK) for x1, y1, x2, y2 in segs]


ARROW_PTS = [(1, 1), (1, 22), (6, 17), (10, 26), (13, 25), (9, 16), (16, 16)]


def arrow_cursor():
    edges = [ARROW_PTS[i] + ARROW_PTS[(i + 1) % len(ARROW_PTS)] for i in range(len(ARROW_PTS))]
    return [("poly", ARROW_PTS, WHITE)] + [("wide", a, b, c, d, 0.55, BLACK) for a, b, c, d in edges]


def cross_cursor():
    return outlined((15.5, 2, 15.5, 12), (15.5, 19, 15.5, 29), (2, 15.5, 12, 15.5), (19, 15.5, 29, 15.5))


def four_arrows(cx, cy, r):
    out = outlined((cx - r, cy, cx + r, cy), (cx, cy - r, cx, cy + r))
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tip = (cx + dx * r, cy + dy * r)
        base = (cx + dx * (r - 4), cy + dy * (r - 4))
        out.append(("poly", [tip, (base[0] - dy * 3.5, base[1] + dx * 3.5), (base[0] + dy * 3.5, base[1] - dx * 3.5)], BLACK))
    return out


CURSORS = {
    135: (1, 1, arrow_cursor()),
    142: (15, 15, cross_cursor() + [("disc", 15.5, 15.5, 1.2, RED)]),
    164: (1, 1, arrow_cursor() + four_arrows(23, 23, 7)),
    215: (1, 1, arrow_cursor() + [("poly", [(17, 20), (30, 20), (30, 29), (17, 29)], (200, 200, 200)),
                                  ("rect", 17, 20, 30, 29, BLACK)]),
    198: (1, 1, arrow_cursor() + [("disc", 24, 24, 5, GREEN), ("circ", 24, 24, 5, BLACK)]),
    199: (1, 1, arrow_cursor() + [("disc", 24, 24, 5, RED), ("circ", 24, 24, 5, BLACK)]),
    188: (15, 15, cross_cursor() + [("disc", 15.5, 15.5, 2.5, RED), ("arrow", 19, 12, 29, 3, GREEN)]),
    148: (15, 15, outlined((15.5, 5, 15.5, 26), (11, 4, 20, 4), (11, 27, 20, 27))),
    138: (15, 15, four_arrows(15.5, 15.5, 13)),
    139: (12, 12, [("disc", 12, 12, 8, WHITE)] + outlined((18, 18, 28, 28)) + [("circ", 12, 12, 8, BLACK),
                                                                               ("wide", 19, 19, 28, 28, 1.5, BROWN)]),
    140: (15, 15, [("arc", 15.5, 15.5, 11, 20, 340, WHITE, 1.9), ("arc", 15.5, 15.5, 11, 20, 340, BLACK),
                   ("poly", [(27, 12), (21, 17), (30, 19)], BLACK), ("disc", 15.5, 15.5, 1.5, BLACK)]),
    189: (1, 1, arrow_cursor() + [("poly", [(19, 18), (30, 24), (19, 30)], GREEN)]),
    136: (1, 30, [("wide", 5, 26, 26, 5, 3.2, BLACK), ("wide", 5, 26, 26, 5, 2.2, ORANGE),
                  ("poly", [(1, 30), (3, 23), (8, 28)], BLACK)]),
    160: (1, 1, arrow_cursor() + [("wide", 18, 18, 29, 29, 1.3, RED), ("wide", 29, 18, 18, 29, 1.3, RED)]),
    161: (1, 1, arrow_cursor() + [("ellipse", 23, 24, 7, 4, BLACK), ("disc", 23, 24, 2.2, BLUE)]),
    214: (15, 15, cross_cursor() + [("poly", [(20, 22), (31, 22), (31, 30), (20, 30)], (200, 200, 200)),
                                    ("rect", 20, 22, 31, 30, BLACK)]),
}


def cursor(number):
    cv = Canvas(32, 32.0, 0.6)
    for prim in CURSORS[number][2]:
        cv.draw(prim)
    return cv.px


# The program's icon: a shaded cube and a ball in a 32 x 32 box, drawn over a
# transparent ground with smooth edges, one PNG file per size.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


class IconCanvas:
    def __init__(self, size):
        self.size = size
        self.s = size / 32.0
        self.n = 4 if size < 64 else 3  # samples per pixel and axis
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def fill(self, shade, box):
        """Paints over what is there; shade(u, v) gives a colour where the
        shape is and None elsewhere; box bounds the shape."""
        n, s = self.n, self.s
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0 * s) - 1), min(self.size, int(y1 * s) + 2)):
            for x in range(max(0, int(x0 * s) - 1), min(self.size, int(x1 * s) + 2)):
                acc = [0.0, 0.0, 0.0]
                hits = 0
                for j in range(n):
                    for i in range(n):
                        c = shade((x + (i + 0.5) / n) / s, (y + (j + 0.5) / n) / s)
                        if c is not None:
                            hits += 1
                            for k in range(3):
                                acc[k] += c[k]
                if hits == 0:
                    continue
                a = hits / (n * n)
                under = self.px[y][x]
                out_a = a + under[3] * (1 - a)
                rgb = [(acc[k] / hits * a + under[k] * under[3] * (1 - a)) / out_a for k in range(3)]
                self.px[y][x] = (rgb[0], rgb[1], rgb[2], out_a)

    def polygon(self, pts, colour):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.fill(lambda u, v: colour if inside(u, v, pts) else None, (min(xs), min(ys), max(xs), max(ys)))

    def stroke(self, p, q, half, colour):
        self.fill(lambda u, v: colour if seg_dist(u, v, p[0], p[1], q[0], q[1]) <= half else None,
                  (min(p[0], q[0]) - half, min(p[1], q[1]) - half, max(p[0], q[0]) + half, max(p[1], q[1]) + half))

    def ball(self, cx, cy, r, colour, rim, half):
        light = (-0.5, -0.6, 0.62)

        def shade(u, v):
            d = math.hypot(u - cx, v - cy)
            if d > r:
                return None
            if d > r - 1.6 * half:
                return rim
            dx, dy = (u - cx) / r, (v - cy) / r
            dz = math.sqrt(max(0.0, 1 - dx * dx - dy * dy))
            lum = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
            return tuple(min(255.0, colour[k] * (0.3 + 0.7 * lum) + 255 * lum ** 20) for k in range(3))
        self.fill(shade, (cx - r, cy - r, cx + r, cy + r))

    def write_png(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)  # no filter
            for r, g, b, a in row:
                raw += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                    chunk(b"IEND", b""))


def program_icon(size):
    cv = IconCanvas(size)
    half = max(0.55 / cv.s, 0.5)  # outlines at least a pixel wide
    ink = (40, 30, 10)
    # The cube's vertical edges fall on pixel centres at 16 x 16.
    cx, cy, a = 13.0, 13.0, 10.0 / math.cos(math.radians(30))
    dx = a * math.cos(math.radians(30))
    top, ur, lr = (cx, cy - a), (cx + dx, cy - a / 2), (cx + dx, cy + a / 2)
    bottom, ll, ul, c = (cx, cy + a), (cx - dx, cy + a / 2), (cx - dx, cy - a / 2), (cx, cy)
    cv.polygon([top, ur, c, ul], (255, 236, 140))
    cv.polygon([ul, c, bottom, ll], (235, 185, 50))
    cv.polygon([c, ur, lr, bottom], (185, 130, 25))
    for p, q in ((top, ur), (ur, lr), (lr, bottom), (bottom, ll), (ll, ul), (ul, top), (c, ul), (c, ur), (c, bottom)):
        cv.stroke(p, q, half, ink)
    cv.ball(24.0, 24.0, 7.2, (60, 200, 90), (15, 75, 30), half)
    return cv


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = []
    for tid, buttons in TOOLBARS.items():
        size = 16 if tid == 128 else 30
        images = [glyph(c, size) for c in buttons if c != 0]
        rows = [sum((img[y] for img in images), []) for y in range(size)]
        name = "%d.bmp" % tid
        write_bmp(os.path.join(out, name), rows)
        names.append(name)
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    cursor_names = []
    for number in sorted(CURSORS):
        name = "cursors/%d.bmp" % number
        write_bmp(os.path.join(out, name), cursor(number))
        cursor_names.append(name)
    # One line per cursor: number, hot spot x, hot spot y.
    with open(os.path.join(out, "cursors", "hotspots.txt"), "w") as f:
        for number in sorted(CURSORS):
            f.write("%d %d %d\n" % (number, CURSORS[number][0], CURSORS[number][1]))
    cursor_names.append("cursors/hotspots.txt")
    os.makedirs(os.path.join(out, "icon"), exist_ok=True)
    for size in ICON_SIZES:
        name = "icon/%d.png" % size
        program_icon(size).write_png(os.path.join(out, name))
        cursor_names.append(name)
    with open(os.path.join(out, "toolbars.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/toolbars">\n')
        for n in names:
            f.write("    <file>%s</file>\n" % n)
        f.write('  </qresource>\n  <qresource prefix="/">\n')
        for n in cursor_names:
            f.write("    <file>%s</file>\n" % n)
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
