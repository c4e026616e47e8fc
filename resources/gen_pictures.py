#!/usr/bin/env python3
"""Draws the splash picture (500 x 350) and the two pictures of the About box
(330 x 57 and 137 x 29): a shaded sphere, a wire-frame cube and the program's
name in a block font of our own, written as 24-bit BMP files with the
resource list that rcc compiles in.

usage: gen_pictures.py OUT_DIR"""
import math
import os
import struct
import sys

# 5 x 7 block letters of the name.
FONT = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    " ": ["....."] * 7,
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.px[y] = [c] * self.w

    def line(self, x1, y1, x2, y2, c, width=1):
        n = int(max(abs(x2 - x1), abs(y2 - y1))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
            for dx in range(width):
                for dy in range(width):
                    self.put(x + dx - width // 2, y + dy - width // 2, c)

    def sphere(self, cx, cy, r, colour):
        light = (-0.5, -0.6, 0.62)
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                dx, dy = (x - cx) / r, (y - cy) / r
                d = dx * dx + dy * dy
                if d > 1:
                    continue
                dz = math.sqrt(1 - d)
                lum = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
                spec = lum ** 24
                c = tuple(min(255, int(colour[i] * (0.25 + 0.75 * lum) + 255 * spec)) for i in range(3))
                self.put(x, y, c)

    def text(self, s, x, y, scale, c, shadow=None):
        for k, ch in enumerate(s):
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit != "#":
                        continue
                    for a in range(scale):
                        for b in range(scale):
                            px, py = x + (k * 6 + i) * scale + a, y + j * scale + b
                            if shadow:
                                self.put(px + max(1, scale // 3), py + max(1, scale // 3), shadow)
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        for a in range(scale):
                            for b in range(scale):
                                self.put(x + (k * 6 + i) * scale + a, y + j * scale + b, c)

    def text_width(self, s, scale):
        return (len(s) * 6 - 1) * scale

    def save(self, path):
        row = (self.w * 3 + 3) // 4 * 4
        size = row * self.h
        with open(path, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54))
            f.write(struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, size, 0, 0, 0, 0))
            for y in range(self.h - 1, -1, -1):
                line = bytearray()
                for (r, g, b) in self.px[y]:
                    line += bytes((b, g, r))
                line += b"\0" * (row - len(line))
                f.write(line)


def cube(cv, cx, cy, s, colour, angle=0.6, tilt=0.45):
    pts = []
    for x in (-1, 1):
        for y in (-1, 1):
            for z in (-1, 1):
                xr = x * math.cos(angle) - y * math.sin(angle)
                yr = x * math.sin(angle) + y * math.cos(angle)
                sy = yr * math.sin(tilt) - z * math.cos(tilt)
                pts.append((cx + xr * s, cy + sy * s))
    for a in range(8):
        for b in range(a + 1, 8):
            if bin(a ^ b).count("1") == 1:
                cv.line(pts[a][0], pts[a][1], pts[b][0], pts[b][1], colour, 2)
    for (x, y) in pts:
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                if dx * dx + dy * dy <= 9:
                    cv.put(x + dx, y + dy, (220, 40, 40))


def splash(path):
    cv = Canvas(500, 350, (0, 0, 0))
    cv.gradient((18, 40, 96), (150, 190, 235))
    # The work plane as a grid seen in perspective.
    for i in range(-8, 9):
        cv.line(250 + i * 14, 250, 250 + i * 45, 349, (120, 160, 210))
    for j in range(6):
        y = 250 + j * j * 3.6
        cv.line(0, y, 499, y, (120, 160, 210))
    cv.sphere(360, 190, 70, (60, 170, 90))
    cube(cv, 150, 185, 55, (250, 230, 120))
    name = "ZEFT 3D"
    scale = 8
    cv.text(name, (500 - cv.text_width(name, scale)) // 2, 26, scale, (255, 255, 255), (10, 20, 50))
    cv.save(path)


def about_title(path):
    cv = Canvas(330, 57, (0, 0, 0))
    cv.gradient((18, 40, 96), (90, 130, 200))
    cv.sphere(300, 28, 20, (60, 170, 90))
    cv.text("ZEFT 3D", 12, 9, 5, (255, 255, 255), (10, 20, 50))
    cv.save(path)


def about_small(path):
    cv = Canvas(137, 29, (240, 240, 240))
    cube(cv, 16, 15, 8, (30, 60, 160))
    cv.text("ZEFT 3D", 34, 8, 2, (30, 60, 160))
    cv.save(path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    splash(os.path.join(out, "splash.bmp"))
    about_title(os.path.join(out, "about_title.bmp"))
    about_small(os.path.join(out, "about_small.bmp"))
    with open(os.path.join(out, "pictures.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/pictures">\n')
        for name in ("splash.bmp", "about_title.bmp", "about_small.bmp"):
            f.write("    <file>%s</file>\n" % name)
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
