"""The two full-screen pictures: the playfield "w1" and the title "zepttl".

Both use the one palette, so every sprite reads the same on either.
Geometry the game relies on:
  playfield  y 0..9 head-up strip, 10..39 the bank of goal slots (centred
             on y 28), 40..103 river, 104..119 median (messages print at
             y 111 in colours 0 and 15), 120..183 road (four lanes),
             184..199 start row;
  title      buttons as a staircase from (74, 96) to (238, 184), the mode
             label in colour 0 at (174, 116), "Last Game:" in colours 15
             and 14 at (8, 176) on the dark strip (rows 172..199).
"""
import math
import random

import zepdraw as D
from zeppal import R, INK

WHITE = R["cream"][4]


def _speckle(img, x0, y0, x1, y1, colours, density, rnd):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if rnd.random() < density:
                D.put(img, x, y, rnd.choice(colours))


TIMER_BOX = (50, 2, 81, 9)   # where the game prints the timer, opaque


def hud_strip(img):
    n = R["navy"]
    D.rect(img, 0, 0, 319, 9, n[1])
    D.hline(img, 0, 319, 0, n[3])
    D.hline(img, 0, 319, 1, n[2])
    D.hline(img, 0, 319, 9, INK)
    # recessed wells behind the tally, the score and the reserve lives
    for (a, b) in ((2, 46), (100, 204), (258, 319)):
        D.rect(img, a, 1, b, 8, n[0])
        D.hline(img, a, b, 1, INK)
        D.rect(img, a, 1, a, 8, INK)
        D.hline(img, a + 1, b, 9, n[2])
    # rivets
    for x in (86, 96, 208, 252):
        D.put(img, x, 4, n[4])
        D.put(img, x, 5, n[2])
    # a gold rule under the strip keeps it apart from the hedge
    D.hline(img, 0, 319, 9, R["gold"][1])
    # The timer's box (x 50..81, y 2..9, printed by the game) sits in a
    # well of its own, one pixel larger: shadowed above and on the left,
    # lit on the right.
    a, b = TIMER_BOX[0] - 1, TIMER_BOX[2] + 1
    D.rect(img, a, 1, b, TIMER_BOX[3], n[0])
    D.hline(img, a, b, 1, INK)
    D.rect(img, a, 1, a, TIMER_BOX[3], INK)
    D.rect(img, b, 2, b, TIMER_BOX[3], n[2])


# A 3 x 5 face for the labels under the head-up strip (M and W 5 wide).
TINY = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "E": ["###", "#..", "##.", "#..", "###"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
}


def _tiny_width(text):
    return sum(len(TINY[ch][0]) + 1 for ch in text) - 1


def _tiny(img, text, x, y, c):
    for ch in text:
        g = TINY[ch]
        for j, row in enumerate(g):
            for i, v in enumerate(row):
                if v == "#":
                    D.put(img, x + i, y + j, c)
        x += len(g[0]) + 1


# What each number in the strip is, on tabs that hang from the strip into
# the hedge (y 10..16), under the place where the game draws it: the wave
# tally from x 5 on, the timer's box at x 50..81, the score's six digits
# right-aligned to x 196, the reserve lives right-aligned to x 319.  The
# game draws nothing between the strip and the goal slots (y 17 on), so
# no tab is ever drawn over; each tab is (label, left or right edge, side).
HUD_TABS = (("WAVE", 2, "left"), ("TIME", 66, "centre"), ("SCORE", 197, "right"),
            ("LIVES", 317, "right"))
TAB_TOP, TAB_BOTTOM = 10, 16


def hud_labels(img):
    n = R["navy"]
    gold = R["gold"][1]
    for text, at, side in HUD_TABS:
        w = _tiny_width(text) + 6             # text, 2 of padding, 1 of rim a side
        x0 = at if side == "left" else at - w + 1 if side == "right" else at - w // 2
        x1 = x0 + w - 1
        D.rect(img, x0, TAB_TOP - 1, x1, TAB_BOTTOM, n[1])
        D.rect(img, x0, TAB_TOP - 1, x0, TAB_BOTTOM - 1, gold)     # the strip's gold
        D.rect(img, x1, TAB_TOP - 1, x1, TAB_BOTTOM - 1, gold)     # rule runs round it
        D.hline(img, x0 + 1, x1 - 1, TAB_BOTTOM, gold)
        D.put(img, x0, TAB_BOTTOM, INK)
        D.put(img, x1, TAB_BOTTOM, INK)
        _tiny(img, text, x0 + 3, TAB_TOP, R["cream"][3])


def bank(img, rnd):
    g = R["grass"]
    lf = R["leaf"]
    D.rect(img, 0, 10, 319, 39, g[3])
    _speckle(img, 0, 16, 319, 37, [g[2], g[4], g[4], g[5]], 0.25, rnd)
    # hedge along the top: rounded bushes
    d = D.draw(img)
    x = -4
    while x < 324:
        w = rnd.randrange(10, 18)
        d.ellipse([x, 8, x + w, 20], fill=lf[1])
        d.ellipse([x + 1, 9, x + w - 2, 17], fill=lf[3])
        d.ellipse([x + 3, 9, x + w - 5, 13], fill=lf[4])
        x += w - 4
    D.rect(img, 0, 10, 319, 10, lf[0])
    # the hedge's shadow on the grass
    for x in range(320):
        for y in range(18, 22):
            if img.getpixel((x, y)) in g and (y < 20 or (x + y) % 2 == 0):
                D.put(img, x, y, g[1] if y < 20 else g[2])
    _speckle(img, 0, 11, 319, 17, [lf[5], lf[2]], 0.12, rnd)
    # flowers in the grass
    for _ in range(40):
        x, y = rnd.randrange(2, 318), rnd.randrange(21, 35)
        c = rnd.choice([R["pink"][3], R["yellow"][4], WHITE, R["purple"][4]])
        D.put(img, x, y, c)
        D.put(img, x, y + 1, g[1])
    # the stone edge where the bank meets the river
    st = R["stone"]
    for x in range(0, 320, 6):
        o = rnd.randrange(0, 2)
        D.rect(img, x, 36 + o, x + 5, 39, st[3])
        D.hline(img, x, x + 5, 36 + o, st[5])
        D.rect(img, x + 5, 36 + o, x + 5, 39, st[1])
    D.hline(img, 0, 319, 39, st[0])


def river(img, rnd):
    wt = R["water"]
    bayer = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))
    for y in range(40, 104):
        # deeper in the middle, shallower and lighter near the banks,
        # dithered so the depth changes without steps
        t = min(1.0, abs(y - 72) / 30.0)
        lvl = 1.6 + 1.3 * t * t          # 1.6 deep .. 2.9 shallow
        k = int(lvl)
        for x in range(320):
            c = wt[k + 1] if (lvl - k) * 16 > bayer[y % 4][x % 4] else wt[k]
            D.put(img, x, y, c)
    for y in range(40, 44):
        D.hline(img, 0, 319, y, wt[1])           # the bank's shadow
    # ripples: short pale dashes with a dark trough beneath
    for _ in range(260):
        x = rnd.randrange(-4, 320)
        y = rnd.randrange(44, 101)
        n = rnd.randrange(3, 9)
        D.hline(img, x, x + n, y, wt[4] if rnd.random() < 0.7 else wt[5])
        D.hline(img, x + 1, x + n - 1, y + 1, wt[1])
    for _ in range(40):
        D.put(img, rnd.randrange(320), rnd.randrange(44, 102), wt[6])
    for y in range(100, 104):
        D.hline(img, 0, 319, y, wt[1] if y > 101 else wt[2])


# The rows of the median where its messages print (at y 111, eight rows
# of black, white or red): one flat grass tone, on which black text reads
# at 2.7:1, red at 2.5:1 and white at 7.8:1 (on the speckled grass it had,
# black fell to 2.1:1 and red to 1.9:1 on the darker specks). The kerb
# keeps its stones above it.
MEDIAN_BAND = (108, 118)


def median(img, rnd):
    st = R["stone"]
    m = R["moss"]
    # The speckles and tufts the band has replaced still take their random
    # draws, so the road and the start row below keep their layout.
    scratch = D.new(320, 200)
    _speckle(scratch, 0, 106, 319, 117, [1, 2], 0.3, rnd)
    for _ in range(50):
        if 48 < rnd.randrange(2, 318) < 290 and rnd.random() < 0.7:
            continue
        rnd.randrange(109, 116)
    # kerbs: river wall above, road kerb below
    for x in range(0, 320, 8):
        D.rect(img, x, 104, x + 7, 106, st[3])
        D.hline(img, x, x + 7, 104, st[5])
        D.rect(img, x + 7, 104, x + 7, 106, st[1])
    D.hline(img, 0, 319, 107, m[1])
    D.rect(img, 0, MEDIAN_BAND[0], 319, MEDIAN_BAND[1], R["band"][0])
    D.hline(img, 0, 319, 119, INK)


def road(img, rnd):
    a = R["asph"]
    D.rect(img, 0, 120, 319, 183, a[2])
    _speckle(img, 0, 122, 319, 181, [a[1], a[3], a[1]], 0.22, rnd)
    # oil stains down the middle of each lane
    for lane in range(4):
        yc = 128 + 16 * lane
        for _ in range(6):
            x = rnd.randrange(0, 312)
            D.rect(img, x, yc - 1 + rnd.randrange(0, 2), x + rnd.randrange(3, 7), yc, a[1])
    # worn tyre tracks, darker where the wheels run
    for lane in range(4):
        yc = 128 + 16 * lane
        for y in (yc - 5, yc + 4):
            for x in range(320):
                if rnd.random() < 0.55:
                    D.put(img, x, y, a[1])
    # manhole covers and a drain grate
    d = D.draw(img)
    for (x, y) in ((70, 143), (236, 175)):
        d.ellipse([x - 4, y - 3, x + 4, y + 3], fill=a[0])
        d.ellipse([x - 3, y - 2, x + 3, y + 2], fill=a[3])
        for k in range(-2, 3, 2):
            D.hline(img, x - 2, x + 2, y + k // 2, a[1])
    for x in range(150, 162, 2):
        D.rect(img, x, 177, x, 180, INK)
    D.rect(img, 149, 176, 162, 176, a[4] if len(a) > 4 else a[3])
    # red and white kerb stones top and bottom
    for y0 in (120, 182):
        for x in range(0, 320, 8):
            c = R["red"][2] if (x // 8) % 2 else R["cream"][3]
            D.rect(img, x, y0, x + 7, y0 + 1, c)
            D.put(img, x, y0, R["cream"][4] if c != R["red"][2] else R["red"][3])
    D.hline(img, 0, 319, 122, a[0])
    # lane markings: dashes, a solid double line in the middle
    for y in (135, 167):
        for x in range(0, 320, 20):
            D.rect(img, x + 2, y, x + 13, y + 1, R["cream"][3])
            D.hline(img, x + 2, x + 13, y, R["cream"][4])
    D.hline(img, 0, 319, 150, R["yellow"][2])
    D.hline(img, 0, 319, 152, R["yellow"][2])
    D.hline(img, 0, 319, 151, a[1])


def start_row(img, rnd):
    s = R["sand"]
    D.rect(img, 0, 184, 319, 199, s[2])
    # paving slabs in two offset courses
    for row, y0 in enumerate((184, 192)):
        off = 8 if row else 0
        for x in range(-off, 320, 16):
            c = rnd.choice([s[2], s[3], s[2], s[1]])
            D.rect(img, x + 1, y0 + 1, x + 15, y0 + 7, c)
            D.hline(img, x + 1, x + 15, y0 + 1, s[4] if c != s[1] else s[2])
            D.rect(img, x, y0, x, y0 + 7, s[0])
            D.hline(img, x, x + 15, y0, s[0])
            if rnd.random() < 0.3:
                D.put(img, x + rnd.randrange(3, 13), y0 + rnd.randrange(3, 7), s[1])
    D.hline(img, 0, 319, 184, R["stone"][1])


def playfield():
    rnd = random.Random(1992)
    img = D.new(320, 200)
    hud_strip(img)
    bank(img, rnd)
    hud_labels(img)
    river(img, rnd)
    median(img, rnd)
    road(img, rnd)
    start_row(img, rnd)
    return img


# ------------------------------------------------------------------ title

def _logo_mask():
    """The word ZEP in thick strokes, 3 letters each 52 x 54."""
    m = D.new(190, 60)
    d = D.draw(m)
    s = 11
    # Z
    d.rectangle([0, 0, 52, s], fill=1)
    d.rectangle([0, 54 - s, 52, 54], fill=1)
    d.polygon([(52 - 16, s), (52, s), (16, 54 - s), (0, 54 - s)], fill=1)
    # E
    x = 64
    d.rectangle([x, 0, x + s + 1, 54], fill=1)
    d.rectangle([x, 0, x + 46, s], fill=1)
    d.rectangle([x, 22, x + 38, 22 + s - 1], fill=1)
    d.rectangle([x, 54 - s, x + 46, 54], fill=1)
    # P
    x = 122
    d.rectangle([x, 0, x + s + 1, 54], fill=1)
    d.rounded_rectangle([x, 0, x + 52, 34], radius=15, fill=1)
    d.rounded_rectangle([x + s + 2, s, x + 52 - s, 34 - s], radius=5, fill=0)
    return m


def logo(img, x0, y0):
    m = _logo_mask()
    px = m.load()
    # the extruded side, deepest first
    for k in range(6, 0, -1):
        c = R["maroon"][0] if k > 3 else R["maroon"][1]
        for y in range(m.height):
            for x in range(m.width):
                if px[x, y]:
                    D.put(img, x0 + x + k, y0 + y + k, c)
    g = R["gold"]
    band = [g[5], g[5], g[4], g[4], g[3], g[3], g[2], R["orange"][2], R["orange"][1], R["red"][1]]
    for y in range(m.height):
        for x in range(m.width):
            if px[x, y]:
                # ordered dither across each band edge: a smooth metal sheen
                t = y * len(band) / 55.0
                k = int(t)
                if t - k > (0.25, 0.75)[(x + y) % 2] and k + 1 < len(band):
                    k += 1
                c = band[min(len(band) - 1, k)]
                # a bright rim on every upper and left edge
                if not px[x, y - 1] if y else True:
                    c = WHITE
                elif x and not px[x - 1, y]:
                    c = g[5]
                D.put(img, x0 + x, y0 + y, c)
    # dark outline round the face
    tmp = D.new(m.width + 4, m.height + 4)
    D.paste(tmp, m, 2, 2)
    D.outline(tmp, colour=2)
    tp = tmp.load()
    for y in range(tmp.height):
        for x in range(tmp.width):
            if tp[x, y] == 2:
                D.put(img, x0 + x - 2, y0 + y - 2, INK)
    # a sparkle
    for (x, y) in ((x0 + 6, y0 + 2), (x0 + 128, y0 + 2)):
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1), (2, 0), (-2, 0), (0, -2), (0, 2)):
            D.put(img, x + dx, y + dy, WHITE)


def sphere(img, cx, cy, rx, ry, ramp, light=(-0.5, -0.6)):
    """A shaded ellipsoid: the rendered look of a 1992 title screen."""
    n = len(ramp)
    for y in range(int(cy - ry), int(cy + ry) + 1):
        for x in range(int(cx - rx), int(cx + rx) + 1):
            u, v = (x - cx) / rx, (y - cy) / ry
            r2 = u * u + v * v
            if r2 > 1:
                continue
            w = math.sqrt(1 - r2)
            lum = max(0.0, -(u * light[0] + v * light[1]) + w * 0.6)
            lum = min(0.999, lum * 0.85 + 0.1)
            D.put(img, x, y, ramp[int(lum * n)])


def big_zep(dst, cx, cy):
    """Zep sitting on a lily pad, seen from above and a little in front.
    Drawn on its own layer so that it can be outlined like the sprites."""
    g = R["grass"]
    z = R["zep"]
    img = D.new(320, 200)
    d = D.draw(img)
    # lily pad
    d.ellipse([cx - 38, cy + 4, cx + 38, cy + 30], fill=g[1])
    d.ellipse([cx - 36, cy + 3, cx + 36, cy + 27], fill=g[4])
    d.ellipse([cx - 30, cy + 5, cx + 26, cy + 21], fill=g[5])
    d.polygon([(cx + 4, cy + 16), (cx + 40, cy + 8), (cx + 38, cy + 20)], fill=R["navy"][1])
    # hind legs, folded
    for s in (-1, 1):
        sphere(img, cx + s * 20, cy + 14, 10, 7, z)
        sphere(img, cx + s * 27, cy + 19, 8, 4, z[:-1])
    body = D.new(320, 200)
    sphere(body, cx, cy, 24, 20, z)
    D.paste(img, body, 0, 0)
    # front legs
    for s in (-1, 1):
        sphere(img, cx + s * 14, cy + 17, 5, 6, z)
        sphere(img, cx + s * 15, cy + 22, 6, 3, z[:-1])
        for t in (-4, 0, 4):            # toes
            sphere(img, cx + s * 15 + t, cy + 25, 2, 1.5, z[1:5])
    # belly
    sphere(img, cx, cy + 10, 13, 8, R["lime"][1:])
    # eyes
    for s in (-1, 1):
        sphere(img, cx + s * 13, cy - 17, 8, 8, z)
        sphere(img, cx + s * 13, cy - 17, 6, 6, R["cream"])
        sphere(img, cx + s * 12, cy - 16, 3, 4, [INK, INK, R["navy"][0]])
        D.put(img, cx + s * 12 - 1, cy - 18, WHITE)
    # smile
    for x in range(-9, 10):
        y = int(cy - 2 + (x * x) / 18)
        D.put(img, cx + x, y, z[0])
    D.outline(img)
    D.paste(dst, img, 0, 0)


def _darken_lut(steps=2):
    """Maps every palette entry to the same ramp a few shades down."""
    lut = list(range(256))
    for ramp in R.values():
        for i, c in enumerate(ramp):
            lut[c] = ramp[max(0, i - steps)]
    return lut


def shadow(img, x0, y0, x1, y1, steps=2):
    lut = _darken_lut(steps)
    for y in range(max(0, y0), min(200, y1 + 1)):
        for x in range(max(0, x0), min(320, x1 + 1)):
            img.putpixel((x, y), lut[img.getpixel((x, y))])


STRIP_TOP = 172       # the title's dark strip, rows 172..199


def title():
    rnd = random.Random(7)
    img = D.new(320, 200)
    sky = R["sky"]
    # sunset sky, dithered between bands so the steps don't show
    for y in range(0, 86):
        t = y / 85 * (len(sky) - 1)
        k = int(t)
        for x in range(320):
            frac = t - k
            thr = ((x * 7 + y * 3) % 4) / 4.0
            D.put(img, x, y, sky[min(len(sky) - 1, k + (1 if frac > thr + 0.125 else 0))])
    # the sun on the horizon
    d = D.draw(img)
    d.ellipse([200, 46, 260, 106], fill=R["yellow"][3])
    d.ellipse([204, 50, 256, 102], fill=R["yellow"][4])
    for y in range(60, 86, 5):
        D.hline(img, 196, 264, y, sky[min(len(sky) - 1, 7 + (y - 60) // 8)])
    # clouds
    for (cx, cy, w) in ((30, 22, 40), (280, 16, 50), (150, 70, 60), (60, 64, 40)):
        for i in range(4):
            x = cx - w // 2 + i * w // 4
            d.ellipse([x, cy - 4 - (i % 2) * 2, x + w // 3, cy + 4], fill=sky[4])
            d.ellipse([x + 1, cy - 5 - (i % 2) * 2, x + w // 3 - 1, cy], fill=sky[8])
    # hills, far and near
    h = R["hill"]
    for layer, (base, amp, col) in enumerate(((80, 10, h[1]), (86, 7, h[3]))):
        for x in range(320):
            y = int(base - amp * (0.6 + 0.4 * math.sin(x / (23 + layer * 9) + layer * 2)) *
                    (0.7 + 0.3 * math.sin(x / 11.0 + layer)))
            D.rect(img, x, y, x, 90, col)
    # the meadow
    g = R["grass"]
    for y in range(86, 200):
        t = (y - 86) / 114
        c = g[4] if t < 0.15 else g[3] if t < 0.45 else g[2] if t < 0.8 else g[1]
        D.hline(img, 0, 319, y, c)
    for _ in range(900):
        x, y = rnd.randrange(320), rnd.randrange(88, 180)
        tone = g[min(7, 2 + (200 - y) // 40 + rnd.randrange(0, 2))]
        D.put(img, x, y, tone)
        D.put(img, x, y - 1, g[min(7, 3 + (200 - y) // 40)])
    # wild flowers, denser and bigger towards the front
    for _ in range(140):
        x, y = rnd.randrange(320), rnd.randrange(90, 178)
        c = rnd.choice([R["pink"][3], R["yellow"][4], WHITE, R["purple"][4], R["orange"][3]])
        D.put(img, x, y, c)
        if y > 140:
            D.put(img, x + 1, y, c)
            D.put(img, x, y + 1, g[1])
    # a pond in the foreground left for Zep, and reeds; Zep's lily pad
    # ends just above the strip
    up = STRIP_TOP - 180
    d.ellipse([-20, 150 + up, 120, 196 + up], fill=R["water"][1])
    d.ellipse([-16, 152 + up, 116, 190 + up], fill=R["water"][3])
    for _ in range(25):
        x, y = rnd.randrange(0, 110), rnd.randrange(156, 186) + up
        D.hline(img, x, x + rnd.randrange(2, 6), y, R["water"][5])
    for x in (2, 6, 9, 106, 110, 113):
        for y in range(140 + (x % 5) * 2 + up, 160 + up):
            D.put(img, x, y, R["leaf"][3])
        D.rect(img, x, 138 + (x % 5) * 2 + up, x + 1, 143 + (x % 5) * 2 + up, R["wood"][1])
    big_zep(img, 45, 150 + up)
    # the bonus fly buzzing round Zep's head, with a dotted flight path
    import world
    fly = world.fly()[650]
    D.paste(img, fly, 14, 108)
    for i, (x, y) in enumerate(((32, 116), (35, 118), (38, 119), (41, 118), (44, 116))):
        D.put(img, x, y, R["cream"][3 if i % 2 else 4])
    # the signboard for the mode label (black text at 174..293, 116..123)
    w = R["wood"]
    s = R["sand"]
    for px_ in (214, 284):
        D.rect(img, px_, 125, px_ + 3, 158, w[1])
        D.rect(img, px_, 125, px_, 158, w[3])
    d.rectangle([168, 108, 300, 128], fill=INK)
    d.rectangle([169, 109, 299, 127], fill=w[1])
    d.rectangle([170, 110, 298, 126], fill=s[4])
    d.rectangle([170, 110, 298, 111], fill=s[5])
    for (nx, ny) in ((172, 113), (296, 113), (172, 124), (296, 124)):
        D.put(img, nx, ny, w[0])
    # the buttons (sprites the game draws at these places) cast shadows
    for i in range(5):
        bx, by = 74 + 41 * i, 96 + 22 * i
        shadow(img, bx - 47, by - 6, bx + 52, by + 12)
    shadow(img, 171, 129, 301, 131)
    # ground strip at the foot where "Last Game:" prints in white and
    # yellow, at (8, 176): its eight rows well inside the strip
    n = R["navy"]
    D.rect(img, 0, STRIP_TOP, 319, 199, n[1])
    D.hline(img, 0, 319, STRIP_TOP, INK)
    D.hline(img, 0, 319, STRIP_TOP + 1, n[3])
    D.rect(img, 0, 198, 319, 199, n[0])
    # tag line to the right of the play button
    t = D.text_sprite("HOP HOME, ZEP!", [R["cream"][1], R["cream"][2], R["cream"][3], R["cream"][4], WHITE])
    D.paste(img, t, 150, 92)
    logo(img, 65, 8)
    return img
