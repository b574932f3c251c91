#!/usr/bin/env python3
"""Draws the program's own icons (the commands no system theme has) as SVG.

Every icon is drawn once on a 16 by 16 pixel grid: coordinates are pixel
indices (0..15), a line runs through the pixel centres. The same drawing is
written for 16 and for 24 pixels, each time snapped to that size's pixel
grid, so one-pixel lines stay sharp at both sizes (and at twice either).

Writes framework/icons/kalvo/<size>/<name>.svg, the theme's index.theme and
framework/icons/icons.qrc. Run from the source tree's root:
    python3 tools/icons/make-icons.py
"""

import math
import os
import sys

DARK = "#232629"
GRAY = "#7f8c8d"
LIGHT = "#bdc3c7"
BLUE = "#1d99f3"
PALE = "#a6d8f7"
GREEN = "#27ae60"
ORANGE = "#f67400"
PURPLE = "#9b59b6"
RED = "#da4453"
WHITE = "#fcfcfc"

SIZES = (16, 24)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.scale = (size - 1) / 15.0
        # the larger program icons draw their lines thicker
        self.weight = 1 if size <= 24 else size // 16
        self.items = []

    # A pixel index to the centre of that pixel at this size; whole indices
    # are snapped to whole pixels.
    def x(self, v):
        if float(v).is_integer():
            return round(v * self.scale) + 0.5
        return v * self.scale + 0.5

    def r(self, v):
        return v * self.scale

    def f(self, v):
        return ("%.2f" % v).rstrip("0").rstrip(".")

    def pts(self, points):
        return " ".join("%s,%s" % (self.f(self.x(a)), self.f(self.x(b))) for a, b in points)

    def line(self, points, color=DARK, closed=False, fill="none", cap="square", join="miter", width=1, dash=None):
        tag = "polygon" if closed else "polyline"
        extra = ' stroke-dasharray="%s"' % dash if dash else ""
        self.items.append(
            '<%s points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="%s"%s/>'
            % (tag, self.pts(points), fill, color, self.f(width * self.weight), cap, join, extra))

    def curve(self, points, color=DARK, width=1):
        self.line(points, color, cap="round", join="round", width=width)

    def fill(self, points, color):
        self.items.append('<polygon points="%s" fill="%s"/>' % (self.pts(points), color))

    def box(self, x0, y0, x1, y1, color):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        a, b = self.x(x0) - 0.5, self.x(y0) - 0.5
        c, d = self.x(x1) + 0.5, self.x(y1) + 0.5
        self.items.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
                          % (self.f(a), self.f(b), self.f(c - a), self.f(d - b), color))

    def frame(self, x0, y0, x1, y1, color=DARK, fill="none"):
        self.line([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color, closed=True, fill=fill)

    def circle(self, cx, cy, r, color=DARK, fill="none", width=1):
        stroke = 'stroke="%s" stroke-width="%s"' % (color, self.f(width * self.weight)) if color else 'stroke="none"'
        self.items.append('<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>'
                          % (self.f(self.x(cx)), self.f(self.x(cy)), self.f(self.r(r)), fill, stroke))

    def arc(self, cx, cy, r, a0, a1, color=DARK, width=1):
        """An arc from angle a0 to a1 (degrees, 0 right, 90 up), anticlockwise on screen."""
        X, Y, R = self.x(cx), self.x(cy), self.r(r)
        p0 = (X + R * math.cos(math.radians(a0)), Y - R * math.sin(math.radians(a0)))
        p1 = (X + R * math.cos(math.radians(a1)), Y - R * math.sin(math.radians(a1)))
        large = 1 if (a1 - a0) % 360 > 180 else 0
        self.items.append('<path d="M%s %sA%s %s 0 %d 0 %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                          % (self.f(p0[0]), self.f(p0[1]), self.f(R), self.f(R), large, self.f(p1[0]), self.f(p1[1]),
                             color, self.f(width * self.weight)))

    def wave(self, x0, x1, mid, amp, period, color=BLUE, phase=0.0, width=1):
        n = max(8, int((x1 - x0) * 3))
        points = []
        for i in range(n + 1):
            t = x0 + (x1 - x0) * i / n
            points.append((t, mid - amp * math.sin(2 * math.pi * (t - x0) / period + phase)))
        self.curve(points, color, width)

    def glyph(self, text, x, y, color=DARK):
        for ch in text:
            for stroke in FONT[ch]:
                self.line([(x + a, y + b) for a, b in stroke], color)
            x += 4

    def svg(self):
        s = self.size
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n  %s\n</svg>\n'
                % (s, s, s, s, "\n  ".join(self.items)))


# Letters and digits of three by five pixels.
FONT = {
    "E": [[(2, 0), (0, 0), (0, 4), (2, 4)], [(0, 2), (1, 2)]],
    "N": [[(0, 4), (0, 0), (2, 4), (2, 0)]],
    "U": [[(0, 0), (0, 4), (2, 4), (2, 0)]],
    "X": [[(0, 0), (2, 4)], [(2, 0), (0, 4)]],
    "Y": [[(0, 0), (1, 2), (2, 0)], [(1, 2), (1, 4)]],
    "Z": [[(0, 0), (2, 0), (0, 4), (2, 4)]],
    "P": [[(0, 4), (0, 0), (2, 0), (2, 2), (0, 2)]],
    "S": [[(2, 0), (0, 0), (0, 2), (2, 2), (2, 4), (0, 4)]],
    "V": [[(0, 0), (1, 4), (2, 0)]],
    "T": [[(0, 0), (2, 0)], [(1, 0), (1, 4)]],
    "1": [[(0, 1), (1, 0), (1, 4)], [(0, 4), (2, 4)]],
    "2": [[(0, 0), (2, 0), (2, 2), (0, 2), (0, 4), (2, 4)]],
    "3": [[(0, 0), (2, 0), (2, 4), (0, 4)], [(0, 2), (2, 2)]],
    "4": [[(0, 0), (0, 2), (2, 2)], [(2, 0), (2, 4)]],
}

ICONS = {}


def icon(name):
    def register(fn):
        ICONS[name] = fn
        return fn
    return register


def arrow_head(c, tip, back, color, spread=3):
    """A solid head at `tip` pointing away from `back`."""
    dx, dy = tip[0] - back[0], tip[1] - back[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    bx, by = tip[0] - ux * spread, tip[1] - uy * spread
    half = spread * 0.75
    c.fill([(tip[0] + ux * 0.6, tip[1] + uy * 0.6), (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)], color)


def arrow(c, a, b, color=BLUE, spread=3):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    c.line([a, (b[0] - dx / length * spread * 0.7, b[1] - dy / length * spread * 0.7)], color, cap="butt")
    arrow_head(c, b, a, color, spread)


# ------------------------------------------------------------ the quantities

@icon("kalvo-speed")
def speed(c):
    c.arc(7.5, 11, 7, 0, 180, DARK)
    for a in (150, 120, 90, 60, 30):
        r0, r1 = 5.2, 6.6
        c.curve([(7.5 + r0 * math.cos(math.radians(a)), 11 - r0 * math.sin(math.radians(a))),
                 (7.5 + r1 * math.cos(math.radians(a)), 11 - r1 * math.sin(math.radians(a)))], GRAY)
    c.line([(7.5, 11), (11.5, 5.5)], BLUE, cap="round", width=1.5)
    c.circle(7.5, 11, 1.6, None, BLUE)
    c.line([(1, 14), (14, 14)], DARK)


def compass_needle(c, cx, cy, length, angle, front=BLUE, back=GRAY):
    a = math.radians(angle)
    ux, uy = math.cos(a), -math.sin(a)
    tip = (cx + ux * length, cy + uy * length)
    tail = (cx - ux * length, cy - uy * length)
    s1 = (cx - uy * 1.6, cy + ux * 1.6)
    s2 = (cx + uy * 1.6, cy - ux * 1.6)
    c.fill([tip, s1, s2], front)
    c.fill([tail, s1, s2], back)


@icon("kalvo-direction")
def direction(c):
    c.circle(7.5, 7.5, 7, DARK)
    for (a, b), (p, q) in (((7.5, 0.5), (7.5, 2)), ((7.5, 13), (7.5, 14.5)), ((0.5, 7.5), (2, 7.5)), ((13, 7.5), (14.5, 7.5))):
        c.curve([(a, b), (p, q)], DARK)
    compass_needle(c, 7.5, 7.5, 5.2, 50)


@icon("kalvo-velocity-east")
def velocity_east(c):
    arrow(c, (0, 7), (12, 7), BLUE, 4)
    c.glyph("E", 13, 11)


@icon("kalvo-velocity-north")
def velocity_north(c):
    arrow(c, (6, 15), (6, 1), BLUE, 4)
    c.glyph("N", 13, 11)


@icon("kalvo-velocity-up")
def velocity_up(c):
    arrow(c, (6, 12), (6, 1), BLUE, 4)
    c.line([(0, 14), (11, 14)], DARK)
    for x in (1, 4, 7, 10):
        c.line([(x, 15), (x + 1, 15)], GRAY)
    c.glyph("U", 13, 11)


def triad(c, hot):
    o = (2, 12)
    ends = {"X": (12, 12), "Y": (9, 6), "Z": (2, 1)}
    for axis in "XYZ":
        if axis != hot:
            arrow(c, o, ends[axis], GRAY, 2.5)
    arrow(c, o, ends[hot], BLUE, 4)
    c.glyph(hot, 13, 0)


@icon("kalvo-velocity-x")
def velocity_x(c):
    triad(c, "X")


@icon("kalvo-velocity-y")
def velocity_y(c):
    triad(c, "Y")


@icon("kalvo-velocity-z")
def velocity_z(c):
    triad(c, "Z")


BEAMS = [((6, 12), (1, 1)), ((7, 12), (5, 1)), ((8, 12), (10, 1)), ((9, 12), (14, 1))]


def instrument(c, hot, color=BLUE):
    for i, (a, b) in enumerate(BEAMS, 1):
        if i not in hot:
            c.line([a, b], LIGHT, cap="butt")
    for i, (a, b) in enumerate(BEAMS, 1):
        if i in hot:
            c.line([a, b], color, cap="butt", width=1.5 if len(hot) == 1 else 1)
    c.box(5, 13, 10, 15, DARK)


for _n in range(1, 5):
    def _beam(c, n=_n):
        instrument(c, {n})
        c.glyph(str(n), 13, 11)
    ICONS["kalvo-velocity-beam-%d" % _n] = _beam


@icon("kalvo-velocity-beams")
def velocity_beams(c):
    instrument(c, {1, 2, 3, 4})


def bars(c, color):
    for i, top in enumerate((10, 7, 4, 1)):
        c.box(1 + 3 * i, top, 2 + 3 * i, 14, color)


for _n in range(1, 5):
    def _snr(c, n=_n):
        bars(c, GREEN)
        c.glyph(str(n), 13, 11)
    ICONS["kalvo-snr-beam-%d" % _n] = _snr


def mean_line(c):
    c.line([(0, 6), (12, 6)], DARK)
    c.line([(0, 5), (0, 7)], DARK)
    c.line([(12, 5), (12, 7)], DARK)


@icon("kalvo-snr-average")
def snr_average(c):
    bars(c, "#7fcf9f")
    mean_line(c)


def mini_fan(c, color=BLUE):
    # four beams of a small instrument at the lower right
    c.box(11, 11, 15, 15, WHITE)
    for top in (11, 12.6, 14.2, 15.8):
        c.line([(13.4, 15), (top - 0.4, 11)], color, cap="butt")
    c.box(12, 15, 14, 15, DARK)


@icon("kalvo-snr-beams")
def snr_beams(c):
    bars(c, GREEN)
    mini_fan(c, GREEN)


def correlation(c, color=ORANGE):
    c.wave(0, 12, 5, 3, 8, DARK)
    c.wave(0, 12, 9, 3, 8, color)


for _n in range(1, 5):
    def _corr(c, n=_n):
        correlation(c)
        c.glyph(str(n), 13, 11)
    ICONS["kalvo-correlation-beam-%d" % _n] = _corr


@icon("kalvo-correlation-average")
def correlation_average(c):
    c.wave(0, 12, 4, 2.5, 8, GRAY)
    c.wave(0, 12, 8, 2.5, 8, "#f9b46f")
    c.line([(0, 13), (12, 13)], DARK)
    c.line([(0, 12), (0, 14)], DARK)
    c.line([(12, 12), (12, 14)], DARK)


@icon("kalvo-correlation-beams")
def correlation_beams(c):
    correlation(c)
    mini_fan(c, ORANGE)


def amplitude(c, color=PURPLE):
    c.wave(0, 14, 8, 5, 10, color, width=1.2)
    arrow(c, (2.5, 8), (2.5, 3), DARK, 2)
    arrow(c, (2.5, 8), (2.5, 13), DARK, 2)


@icon("kalvo-amplitude-beams")
def amplitude_beams(c):
    c.wave(0, 12, 7, 4, 8, PURPLE, width=1.2)
    arrow(c, (2, 7), (2, 3), DARK, 2)
    arrow(c, (2, 7), (2, 11), DARK, 2)
    mini_fan(c, PURPLE)


@icon("kalvo-status")
def status(c):
    for y, color in ((2, GREEN), (7, GREEN), (12, RED)):
        c.circle(2, y, 1.8, None, color)
        c.line([(6, y), (14, y)], DARK)


@icon("kalvo-system")
def system(c):
    c.frame(3, 3, 12, 12, DARK)
    c.box(6, 6, 9, 9, BLUE)
    for p in (5, 7.5, 10):
        c.line([(p, 0), (p, 2)], DARK, cap="butt")
        c.line([(p, 13), (p, 15)], DARK, cap="butt")
        c.line([(0, p), (2, p)], DARK, cap="butt")
        c.line([(13, p), (15, p)], DARK, cap="butt")


@icon("kalvo-ensemble-counter")
def ensemble_counter(c):
    c.frame(0, 3, 15, 11, DARK)
    c.glyph("123", 2, 5, BLUE)


@icon("kalvo-speed-direction")
def speed_direction(c):
    c.circle(7.5, 7.5, 7, GRAY)
    c.line([(7.5, 0.5), (7.5, 2)], GRAY)
    arrow(c, (7.5, 7.5), (12.5, 2.5), BLUE, 4)
    c.circle(7.5, 7.5, 1.3, None, DARK)


@icon("kalvo-velocity-enu")
def velocity_enu(c):
    # the horizontal plane of east and north under the three axes
    c.fill([(2, 12), (12, 12), (15, 6), (5, 6)], "#e3f2fc")
    o = (2, 12)
    arrow(c, o, (12, 12), BLUE, 3)
    arrow(c, o, (9, 6), BLUE, 3)
    arrow(c, o, (2, 1), BLUE, 3)
    c.glyph("N", 11, 0, DARK)


@icon("kalvo-velocity-xyz")
def velocity_xyz(c):
    o = (3, 11)
    arrow(c, o, (13, 11), BLUE, 3)
    arrow(c, o, (10, 5), BLUE, 3)
    arrow(c, o, (3, 1), BLUE, 3)
    c.box(1, 10, 4, 14, DARK)
    c.glyph("X", 12, 0, DARK)


@icon("kalvo-sensors")
def sensors(c):
    c.line([(5, 10), (5, 1), (7, 1), (7, 10)], DARK, cap="butt")
    c.circle(6, 12.3, 2.7, DARK, RED)
    c.line([(6, 4), (6, 11)], RED, cap="butt")
    for y in (2, 5, 8):
        c.line([(9, y), (12, y)], GRAY, cap="butt")


@icon("kalvo-attitude")
def attitude(c):
    # the horizon of a tilted instrument: the sea below a line through the
    # centre, a fixed mark for the instrument over it
    tilt = 20
    sea = []
    for i in range(0, 19):
        a = math.radians(180 + tilt + i * 10)
        sea.append((7.5 + 6.6 * math.cos(a), 7.5 - 6.6 * math.sin(a)))
    c.fill(sea, PALE)
    c.line([sea[0], sea[-1]], BLUE, cap="butt")
    c.circle(7.5, 7.5, 7, DARK)
    c.line([(3, 7.5), (6, 7.5)], DARK, cap="butt")
    c.line([(9, 7.5), (12, 7.5)], DARK, cap="butt")
    c.circle(7.5, 7.5, 1, None, DARK)


@icon("kalvo-analog-inputs")
def analog_inputs(c):
    c.wave(0, 6, 8, 3, 6, BLUE)
    c.frame(7, 4, 11, 12, DARK, fill=LIGHT)
    c.line([(12, 6), (15, 6)], DARK, cap="butt")
    c.line([(12, 10), (15, 10)], DARK, cap="butt")


# ------------------------------------------------------------ wave windows

def gauge(c, cx, cy, r, needle_to, color=RED):
    c.circle(cx, cy, r, DARK)
    c.line([(cx, cy), needle_to], color, cap="round", width=1.3)
    c.circle(cx, cy, 1.1, None, DARK)


@icon("kalvo-pressure")
def pressure(c):
    gauge(c, 7.5, 6.5, 6, (4, 3.5))
    for a in (210, 150, 90, 30, -30):
        c.curve([(7.5 + 4.6 * math.cos(math.radians(a)), 6.5 - 4.6 * math.sin(math.radians(a))),
                 (7.5 + 5.6 * math.cos(math.radians(a)), 6.5 - 5.6 * math.sin(math.radians(a)))], GRAY)
    c.box(6, 13, 9, 15, DARK)


@icon("kalvo-position")
def position(c):
    c.arc(7.5, 6, 5, -35, 215, DARK)
    c.line([(3.4, 8.9), (7.5, 15), (11.6, 8.9)], DARK, cap="round", join="round")
    c.circle(7.5, 6, 2, None, BLUE)


@icon("kalvo-beam-noise")
def beam_noise(c):
    c.line([(0, 9), (1, 6), (2, 11), (3, 5), (5, 12), (6, 7), (7, 10), (8, 3), (9, 12), (11, 6), (12, 10), (13, 4),
            (14, 11), (15, 8)], GRAY, cap="round", join="round")
    c.line([(0, 8), (15, 8)], BLUE, dash="2 1")


@icon("kalvo-wave-count")
def wave_count(c):
    c.wave(0, 15, 4, 2.5, 7.5, BLUE)
    for x in (3, 6, 9, 12):
        c.line([(x, 9), (x, 14)], DARK, cap="butt")
    c.line([(1, 14), (14, 9)], DARK, cap="round")


@icon("kalvo-wave-status")
def wave_status(c):
    c.wave(0, 15, 4, 2.5, 7.5, BLUE)
    c.circle(3, 12, 1.8, None, GREEN)
    c.line([(7, 12), (14, 12)], DARK)


@icon("kalvo-wave-height")
def wave_height(c):
    c.wave(0, 11, 8, 5, 11, BLUE, phase=0)
    arrow(c, (13.5, 8), (13.5, 2), DARK, 2.5)
    arrow(c, (13.5, 8), (13.5, 14), DARK, 2.5)


@icon("kalvo-wave-period-timeseries")
def wave_period_timeseries(c):
    c.wave(0, 15, 10, 3.5, 8, BLUE, phase=-math.pi / 2 + 2 * math.pi * 2 / 8)
    arrow(c, (6, 2), (2, 2), DARK, 2.5)
    arrow(c, (6, 2), (10, 2), DARK, 2.5)
    c.line([(2, 0), (2, 4)], GRAY, cap="butt")
    c.line([(10, 0), (10, 4)], GRAY, cap="butt")


def spectrum_curve(c, peak=5, top=3, base=14, x1=15):
    points = []
    for i in range(0, 46):
        t = i / 3.0
        if t > x1:
            break
        y = base - (base - top) * math.exp(-((t - peak) / (2.0 if t < peak else 3.2)) ** 2)
        points.append((t, y))
    return points


@icon("kalvo-wave-period-spectrum")
def wave_period_spectrum(c):
    c.line([(0, 0), (0, 15), (15, 15)], DARK)
    c.curve(spectrum_curve(c, 6, 4, 14), BLUE)
    c.line([(6, 4), (6, 14)], GRAY, dash="1 1", cap="butt")
    c.glyph("T", 12, 0, DARK)


@icon("kalvo-wave-direction")
def wave_direction(c):
    c.wave(0, 15, 11, 1.5, 5, BLUE)
    c.wave(0, 15, 14, 1.5, 5, PALE)
    arrow(c, (2, 9), (13, 1), DARK, 4)


@icon("kalvo-wave-pressure")
def wave_pressure(c):
    c.wave(0, 15, 3, 2, 7.5, BLUE)
    gauge(c, 7.5, 10.5, 4.5, (5, 8.5))


def cells(c, colors):
    for j, row in enumerate(colors):
        for i, color in enumerate(row):
            c.box(4 * i, 4 * j, 4 * i + 3, 4 * j + 3, color)


@icon("kalvo-energy-spectrogram")
def energy_spectrogram(c):
    s = ["#e3f2fc", "#a6d8f7", "#5cb8f5", "#1d6fb5"]
    cells(c, [[s[0], s[1], s[0], s[0]], [s[1], s[3], s[2], s[0]], [s[1], s[2], s[3], s[1]], [s[0], s[1], s[2], s[1]]])


@icon("kalvo-direction-spectrogram")
def direction_spectrogram(c):
    h = [BLUE, GREEN, ORANGE, PURPLE]
    cells(c, [[h[0], h[0], h[1], h[1]], [h[0], h[1], h[1], h[2]], [h[1], h[1], h[2], h[2]], [h[3], h[2], h[2], h[3]]])


@icon("kalvo-frequency-diagram")
def frequency_diagram(c):
    c.line([(0, 0), (0, 15), (15, 15)], DARK)
    for x, top in ((2, 12), (4, 8), (6, 4), (8, 6), (10, 9), (12, 11), (14, 13)):
        c.line([(x, top), (x, 14)], BLUE, cap="butt")


@icon("kalvo-energy-density")
def energy_density(c):
    c.line([(0, 0), (0, 15), (15, 15)], DARK)
    curve = spectrum_curve(c, 5, 3, 14)
    c.fill([(1, 14)] + curve[3:] + [(15, 14)], PALE)
    c.curve(curve[3:], BLUE)


def wedge(c, cx, cy, r, a0, a1, color, edge):
    points = [(cx, cy)]
    for i in range(0, 13):
        a = math.radians(a0 + (a1 - a0) * i / 12)
        points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    c.fill(points, color)
    c.line([points[1], (cx, cy), points[-1]], edge, cap="round", join="round")


@icon("kalvo-directional-spread")
def directional_spread(c):
    wedge(c, 7.5, 14, 13, 55, 125, PALE, BLUE)
    c.arc(7.5, 14, 10, 55, 125, BLUE)
    arrow(c, (7.5, 14), (7.5, 2), DARK, 3)


@icon("kalvo-direction-spread")
def direction_spread(c):
    wedge(c, 2, 13, 13, 20, 70, PALE, BLUE)
    arrow(c, (2, 13), (11.5, 3.5), DARK, 4)


def rose(c, lobe, letter):
    c.circle(7.5, 7.5, 7, GRAY)
    c.circle(7.5, 7.5, 3.5, LIGHT)
    points = []
    for i in range(0, 25):
        a = math.radians(i * 15)
        r = 1.0 + 5.5 * math.exp(-((a - math.radians(55)) / 0.6) ** 2)
        points.append((7.5 + r * math.cos(a), 7.5 - r * math.sin(a)))
    c.fill(points, lobe)
    c.box(11, 10, 15, 15, WHITE)
    c.glyph(letter, 12, 11, DARK)


@icon("kalvo-dirspectrum-surface")
def dirspec_surface(c):
    rose(c, BLUE, "S")


@icon("kalvo-dirspectrum-velocity")
def dirspec_velocity(c):
    rose(c, GREEN, "V")


@icon("kalvo-dirspectrum-pressure")
def dirspec_pressure(c):
    rose(c, ORANGE, "P")


# ------------------------------------------------------------ graph commands

def pointer(c, x, y):
    c.line([(x, y), (x, y + 8), (x + 2, y + 6), (x + 3.5, y + 9), (x + 5, y + 8.3), (x + 3.5, y + 5.5), (x + 6, y + 5.5)],
           DARK, closed=True, fill=WHITE, join="round")


@icon("kalvo-select-profile")
def select_profile(c):
    c.line([(5, 0), (5, 15)], BLUE, cap="butt")
    c.wave(0, 15, 4, 1.5, 9, GRAY)
    pointer(c, 8, 6)


@icon("kalvo-select-timeseries")
def select_timeseries(c):
    c.line([(0, 4), (15, 4)], BLUE, cap="butt")
    c.line([(3, 0), (3, 15)], GRAY, cap="butt")
    pointer(c, 8, 6)


def cross(c):
    c.line([(10, 10), (15, 15)], RED, cap="round", width=1.5)
    c.line([(15, 10), (10, 15)], RED, cap="round", width=1.5)


@icon("kalvo-clear-profile-graphs")
def clear_profile_graphs(c):
    c.line([(4, 0), (4, 15)], BLUE, cap="butt")
    c.line([(8, 0), (8, 8)], BLUE, cap="butt")
    cross(c)


@icon("kalvo-clear-timeseries-graphs")
def clear_timeseries_graphs(c):
    c.line([(0, 3), (15, 3)], BLUE, cap="butt")
    c.line([(0, 7), (8, 7)], BLUE, cap="butt")
    cross(c)


@icon("kalvo-data-gaps")
def data_gaps(c):
    c.line([(0, 10), (2, 7), (4, 9), (5, 7)], BLUE, cap="round", join="round")
    c.line([(10, 6), (12, 9), (13, 7), (15, 8)], BLUE, cap="round", join="round")
    c.line([(7, 2), (7, 14)], RED, cap="butt", dash="2 1")
    c.line([(8, 2), (8, 14)], RED, cap="butt", dash="2 1")
    c.line([(0, 15), (15, 15)], GRAY)


@icon("kalvo-raw-pings")
def raw_pings(c):
    for x, y in ((1, 9), (2, 5), (3, 11), (4, 7), (5, 3), (6, 9), (7, 12), (8, 6), (9, 8), (10, 4), (11, 10),
                 (12, 6), (13, 9), (14, 3), (14, 12), (3, 2), (9, 13)):
        c.box(x, y, x, y, BLUE if (x + y) % 3 else DARK)
    c.curve([(0, 8), (15, 7)], GRAY)


# ------------------------------------------------------------ files, windows

def page(c, fill=WHITE):
    c.line([(2, 0), (10, 0), (13, 3), (13, 15), (2, 15)], DARK, closed=True, fill=fill)
    c.line([(10, 0), (10, 3), (13, 3)], DARK)


@icon("kalvo-data-file-open")
def data_file_open(c):
    page(c)
    c.wave(4, 11, 7, 2, 5, BLUE)
    for x in (5, 7, 9):
        c.line([(x, 11), (x, 13)], GRAY, cap="butt")


@icon("kalvo-measurement-plan")
def measurement_plan(c):
    c.circle(7.5, 5, 4.5, DARK)
    c.line([(7.5, 2.5), (7.5, 5), (9.5, 6)], DARK, cap="round", join="round")
    c.line([(0, 13), (15, 13)], DARK)
    c.box(4, 12, 11, 14, BLUE)
    for x in (4, 11):
        c.line([(x, 11), (x, 15)], DARK, cap="butt")


@icon("kalvo-data-validation")
def data_validation(c):
    c.line([(7.5, 1), (15, 14), (0, 14)], ORANGE, closed=True, fill="#fde7cf", join="round")
    c.line([(7.5, 5), (7.5, 9)], DARK, cap="butt", width=1.5)
    c.box(7, 11, 8, 12, DARK)


@icon("kalvo-view-settings")
def view_settings(c):
    c.line([(0, 0), (0, 15), (15, 15)], DARK)
    c.curve([(2, 12), (5, 8), (8, 10), (11, 5), (14, 7)], BLUE)
    c.box(9, 0, 15, 3, WHITE)
    for x, y in ((10, 1), (13, 1)):
        c.line([(x, 0), (x, 3)], GRAY, cap="butt")
    c.box(9, 1, 11, 2, DARK)
    c.box(12, 1, 14, 2, ORANGE)


@icon("kalvo-processing-settings")
def processing_settings(c):
    gear(c, 5.5, 5.5, 3.2)
    for y, knob in ((10, 12), (14, 9)):
        c.line([(7, y), (15, y)], GRAY, cap="butt")
        c.box(knob - 1, y - 1, knob + 1, y + 1, BLUE)


def gear(c, cx, cy, r, color=DARK):
    c.circle(cx, cy, r, color, width=1.5)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        c.line([(cx + r * math.cos(a), cy - r * math.sin(a)), (cx + (r + 1.8) * math.cos(a), cy - (r + 1.8) * math.sin(a))],
               color, cap="butt", width=1.8)
    c.circle(cx, cy, 1.2, color)


@icon("kalvo-processing-start")
def processing_start(c):
    gear(c, 5.5, 5.5, 3.2)
    c.fill([(8.5, 7.5), (15.5, 11.5), (8.5, 15.5)], GREEN)


@icon("kalvo-window-tabs")
def window_tabs(c):
    c.frame(0, 4, 15, 15, DARK)
    c.box(1, 1, 5, 4, BLUE)
    c.frame(6, 1, 10, 4, GRAY)


@icon("kalvo-window-list")
def window_list(c):
    c.frame(0, 1, 15, 14, DARK, fill=WHITE)
    c.box(0, 1, 15, 3, DARK)
    for y in (6, 9, 12):
        c.box(2, y, 3, y, BLUE)
        c.line([(5, y), (13, y)], GRAY, cap="butt")


@icon("kalvo-cascade")
def cascade(c):
    for o in (0, 3, 6):
        c.frame(o, o, o + 9, o + 8, DARK, fill=WHITE)
        c.box(o, o, o + 9, o + 1, DARK if o == 6 else GRAY)


@icon("kalvo-pane")
def pane(c):
    c.frame(0, 1, 15, 14, DARK, fill=WHITE)
    c.box(1, 2, 5, 13, PALE)
    c.line([(5, 1), (5, 14)], DARK)


# ------------------------------------------------------------ the program

@icon("kalvo-program")
def program(c):
    c.box(0, 0, 15, 15, "#e3f2fc")
    c.wave(0, 15, 2.5, 1.3, 7.5, BLUE, width=1.2)
    instrument(c, {1, 2, 3, 4}, BLUE)
    c.line([(0, 15), (15, 15)], "#8b6d4a")


PROGRAM_SIZES = (16, 24, 32, 48)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "framework", "icons")
    theme = os.path.join(root, "kalvo")
    files = []
    for size in sorted(set(SIZES + PROGRAM_SIZES)):
        folder = os.path.join(theme, str(size))
        os.makedirs(folder, exist_ok=True)
        for name, draw in sorted(ICONS.items()):
            if size not in SIZES and name != "kalvo-program":
                continue
            c = Canvas(size)
            draw(c)
            with open(os.path.join(folder, name + ".svg"), "w") as out:
                out.write(c.svg())
            files.append("kalvo/%d/%s.svg" % (size, name))
    dirs = []
    for size in sorted(set(SIZES + PROGRAM_SIZES)):
        dirs += ["%d" % size, "%d@2x" % size]
    with open(os.path.join(theme, "index.theme"), "w") as out:
        out.write("[Icon Theme]\nName=Kalvo\nComment=The program's own icons; the standard actions come from Breeze\n"
                  "Inherits=breeze,hicolor\nDirectories=%s\n" % ",".join(dirs))
        for size in sorted(set(SIZES + PROGRAM_SIZES)):
            out.write("\n[%d]\nSize=%d\nType=Fixed\n" % (size, size))
            # The same drawing at twice the pixels: its lines two pixels wide.
            out.write("\n[%d@2x]\nSize=%d\nScale=2\nType=Fixed\n" % (size, size))
    with open(os.path.join(root, "icons.qrc"), "w") as out:
        out.write("<!DOCTYPE RCC>\n<!-- Written by tools/icons/make-icons.py -->\n<RCC version=\"1.0\">\n"
                  "<qresource prefix=\"/icons\">\n")
        out.write("  <file>kalvo/index.theme</file>\n")
        for f in files:
            out.write("  <file>%s</file>\n" % f)
            size = f.split("/")[1]
            out.write("  <file alias=\"%s\">%s</file>\n" % (f.replace("/%s/" % size, "/%s@2x/" % size), f))
        out.write("</qresource>\n</RCC>\n")
    print("%d icons, %d files" % (len(ICONS), len(files)), file=sys.stderr)


if __name__ == "__main__":
    main()
