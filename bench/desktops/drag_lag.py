#!/usr/bin/env python3
"""One drag by the real pointer, driven by xdotool, and the program's frames as
the X server shows them (its root window, polled by XGetImage until it stops
changing).

Finds the magenta free point of the grid-chain construction on the screen,
presses on it, makes MOVES moves over SPAN seconds, and prints one JSON line:
the seconds from the first and from the last move to the last change of the
picture, and the program's CPU seconds from the press to then (and of that,
in the gap between the press and the first move) and in all
(from its start, which opened the file and drew it).

Usage: drag_lag.py PID [MOVES=100] [SPAN=1.3] [GAP=0.15, press to first move]   (DISPLAY names the X server;
DRAG_SHOT=PATH also writes the settled picture there, as a PPM)
"""
import ctypes
import ctypes.util
import json
import os
import re
import subprocess
import sys
import time

QUIET = 3.0      # no change for this long: the picture has settled
CAP = 60.0       # longest wait for it after the last move
POLL_GAP = 0.004  # between two grabs, so that the poller leaves the program room
# Blue and red above 200, green below 90 (pixels are B, G, R, pad).
MAGENTA = re.compile(rb"(?=[\xc9-\xff][\x00-\x59][\xc9-\xff])")


class XImage(ctypes.Structure):
    pass


class _Funcs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


XImage._fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                   ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                   ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                   ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                   ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                   ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                   ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                   ("obdata", ctypes.c_void_p), ("f", _Funcs)]


class Screen:
    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x = x
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("drag_lag.py: no X server at DISPLAY")
        self.root = x.XDefaultRootWindow(self.dpy)
        self.w, self.h = x.XDisplayWidth(self.dpy, 0), x.XDisplayHeight(self.dpy, 0)

    def grab(self):
        """The root's pixels, 4 bytes each (B, G, R, pad)."""
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, self.w, self.h, 0xFFFFFFFF, 2)
        if not img:
            sys.exit("drag_lag.py: XGetImage failed")
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        stride = im.bytes_per_line
        im.f.destroy_image(img)
        return data, stride

    def magenta(self):
        """The middle of the magenta pixels and their number; None, 0 when none."""
        data, stride = self.grab()
        xs, ys = [], []
        for m in MAGENTA.finditer(data):
            i = m.start()
            if i % 4 == 0 and i % stride < self.w * 4:
                xs.append(i % stride // 4)
                ys.append(i // stride)
        if not xs:
            return None, 0
        xs.sort()
        ys.sort()
        return (xs[len(xs) // 2], ys[len(ys) // 2]), len(xs)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def main():
    pid = int(sys.argv[1])
    moves = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    span = float(sys.argv[3]) if len(sys.argv) > 3 else 1.3
    gap = float(sys.argv[4]) if len(sys.argv) > 4 else 0.15
    screen = Screen()
    # The free point where it stays (the window may still be placed or
    # resized when it first shows).
    at, seen, since = None, 0, time.monotonic()
    while time.monotonic() - since < 60:
        now_at, count = screen.magenta()
        if now_at is not None and now_at == at:
            seen += 1
            if seen == 4:
                break
        else:
            at, seen = now_at, 0
        time.sleep(0.25)
    else:
        sys.exit("drag_lag.py: the free point is not still on the screen")
    x0, y0 = at
    # The pointer over it until the program shows it hovered: its label,
    # in its colour, comes up next to it.
    for nudge in (1, -1, 1, -1):
        xdotool("mousemove", x0 + nudge, y0)
        xdotool("mousemove", x0, y0)
        waited = time.monotonic()
        while time.monotonic() - waited < 5 and screen.magenta()[1] < count + 10:
            time.sleep(0.1)
        if screen.magenta()[1] >= count + 10:
            break
    else:
        sys.exit("drag_lag.py: the free point does not show hovered")
    time.sleep(0.5)
    # Moves of 2 px right and 1 px down, one every span/moves seconds.
    chain = []
    for i in range(1, moves + 1):
        chain += ["mousemove", x0 + 2 * i, y0 + i]
        if i < moves:
            chain += ["sleep", f"{span / moves:.4f}"]
    cpu0 = cpu_seconds(pid)
    xdotool("mousedown", "1")
    time.sleep(gap)
    cpu1 = cpu_seconds(pid)
    first_move = time.monotonic()
    xdotool(*chain)
    last_move = time.monotonic()
    # The picture at each grab; the last change is the first grab that shows
    # the settled picture.
    previous, _ = screen.grab()
    changed = last_move
    while True:
        now = time.monotonic()
        pixels, _ = screen.grab()
        if pixels != previous:
            changed = now
            previous = pixels
        elif now - changed > QUIET or now - last_move > CAP:
            break
        time.sleep(POLL_GAP)
    total = cpu_seconds(pid)
    cpu = total - cpu0
    press_cpu = cpu1 - cpu0
    if os.environ.get("DRAG_SHOT"):
        # The settled picture, as a PPM.
        data, stride = screen.grab()
        with open(os.environ["DRAG_SHOT"], "wb") as f:
            f.write(b"P6 %d %d 255\n" % (screen.w, screen.h))
            for y in range(screen.h):
                row = data[y * stride:y * stride + screen.w * 4]
                f.write(bytes(c for x in range(screen.w) for c in (row[4 * x + 2], row[4 * x + 1], row[4 * x])))
    xdotool("mouseup", "1")
    print(json.dumps({"press_at": [x0, y0], "moves": moves,
                      "moves_span_s": round(last_move - first_move, 3),
                      "first_move_to_last_frame_s": round(changed - first_move, 3),
                      "last_move_to_last_frame_s": round(changed - last_move, 3),
                      "cpu_s": round(cpu, 2), "press_cpu_s": round(press_cpu, 2), "cpu_total_s": round(total, 2)}))


if __name__ == "__main__":
    main()
