"""Every numbered sprite of the art list "zep", one small function per family.

Each function returns {number: canvas}. A canvas's centre becomes the
shape's hot spot (the game draws a shape centred on its object), except
the two pointers 10 and 11, whose hot spot is their top-left pixel.
"""
import math
import random

import zepdraw as D
from zeppal import R, INK

WHITE = R["cream"][4]
GLASS = R["glass"]


# ------------------------------------------------------------ plain marks

def plain():
    """0: what the game draws for a number the art lacks: plain but visible."""
    g = R["grey"]
    img = D.new(10, 10)
    D.rect(img, 1, 1, 8, 8, g[5])
    D.rect(img, 2, 2, 7, 7, g[8])
    for i in range(2, 8):
        D.put(img, i, i, INK)
        D.put(img, 9 - i, i, INK)
    D.outline(img)
    return {0: img}


def pointers():
    """10 and 11: arrows whose tip, the top-left pixel, is the hot spot."""
    arrow = [
        "o.........",
        "oo........",
        "owo.......",
        "owwo......",
        "owwwo.....",
        "owwwwo....",
        "owwwwlo...",
        "owwwwllo..",
        "owwwwlllo.",
        "owwwllllo.",
        "owwooooooo",
        "owo.olo...",
        "oo..olo...",
        "o....olo..",
        ".....olo..",
        "......oo..",
    ]
    y = R["yellow"]
    k11 = {"o": INK, "w": WHITE, "l": y[3]}
    k10 = {"o": INK, "w": R["lime"][4], "l": R["lime"][2]}
    return {11: D.art(arrow, k11), 10: D.art(arrow, k10)}


# ---------------------------------------------------------- head-up display

DIGITS7 = {
    0: [".#####.", "##...##", "##..###", "##.#.##", "###..##", "##...##", ".#####."],
    1: ["...##..", "..###..", ".####..", "...##..", "...##..", "...##..", ".######"],
    2: [".#####.", "##...##", ".....##", "..####.", ".##....", "##.....", "#######"],
    3: ["######.", ".....##", ".....##", "..####.", ".....##", ".....##", "######."],
    4: ["...###.", "..####.", ".##.##.", "##..##.", "#######", "....##.", "....##."],
    5: ["#######", "##.....", "######.", ".....##", ".....##", "##...##", ".#####."],
    6: ["..####.", ".##....", "##.....", "######.", "##...##", "##...##", ".#####."],
    7: ["#######", ".....##", "....##.", "...##..", "..##...", "..##...", "..##..."],
    8: [".#####.", "##...##", "##...##", ".#####.", "##...##", "##...##", ".#####."],
    9: [".#####.", "##...##", "##...##", ".######", ".....##", "....##.", ".####.."],
}


def hud_digits():
    """20..29: the score, gold digits 9 pixels tall. The 16 x 12 canvas
    puts its rows on the strip's rows 0..11 (drawn at y = 6), the digit on
    rows 1..9."""
    out = {}
    g = R["gold"]
    for d, rows in DIGITS7.items():
        img = D.new(16, 12)
        glyph = D.art(rows, {"#": 1})
        D.paste(img, glyph, 5, 2)
        # light top, a bright band, darker base: the look of cast metal
        ramp = [g[1], g[2], g[3], g[5], g[4], g[3], g[2]]
        px = img.load()
        for yy in range(7):
            for xx in range(16):
                if px[xx, 2 + yy]:
                    px[xx, 2 + yy] = ramp[yy]
        D.outline(img, diagonal=True)
        out[20 + d] = img
    return out


def tally():
    """50, 51, 52: level tally marks worth 1, 5 and 10 (drawn 7, 10, 12 apart)."""
    gem1 = ["..#..", ".###.", "#####", ".###.", "..#.."]
    gem5 = [".####.", "######", "######", ".####.", "..##..", "..##.."]
    cup = ["#......#", "########", "#.####.#", ".######.", "..####..", "...##...", "..####..", ".######."]
    out = {}
    for num, shape, ramp, w in ((50, gem1, R["lime"], 8), (51, gem5, R["cyan"], 10),
                                (52, cup, R["gold"], 12)):
        img = D.new(w + 2, 10)
        g = D.art(shape, {"#": 1})
        D.paste(img, g, (img.width - g.width) // 2, (10 - g.height) // 2)
        D.shade_rows(img, ramp[1:], 1, 9)
        px = img.load()
        # a glint in the top-left of each mark
        for y in range(10):
            hit = [x for x in range(img.width) if px[x, y]]
            if hit:
                px[hit[0], y] = ramp[-1]
                break
        D.outline(img, diagonal=True)
        out[num] = img
    return out


# ----------------------------------------------------------------- player

def _zep_key():
    z = R["zep"]
    return {"1": z[0], "2": z[1], "3": z[2], "4": z[3], "5": z[4], "6": z[5],
            "w": WHITE, "k": INK, "e": R["cream"][2], "y": R["yellow"][3],
            "s": z[1]}


# Left halves (the right half is the mirror): Zep seen from above, facing up.
ZEP_HOP = {
    0: [  # sitting, legs folded
        "........", "...ww...", "..wkkw..", "..wwww55", "...w4555", ".2..4455",
        "2.234455", ".223s444", "...34444", "..333444", ".2233343", "2.223333",
        "2222.333", ".22...3.", "........", "........"],
    4: [  # push-off: the hind legs straighten behind
        "...ww...", "..wkkw..", "..wwww55", "...w4555", ".2..4455", "2.234455",
        ".223s444", "...34444", "...33444", "...33343", "..223333", "..22.333",
        "..2...3.", ".22.....", ".2......", "2......."],
    8: [  # full stretch in the air
        "2.......", ".2.ww...", ".2wkkw..", "..wwww55", "...w4555", "...34455",
        "...34455", "...3s444", "...34444", "...33444", "...33343", "...23333",
        "...2.333", "..2...3.", "..2.....", ".22....."],
    12: [  # landing: the front feet reach, the hind legs gather
        ".2......", "2.2ww...", ".2wkkw..", "..wwww55", "...w4555", "...34455",
        "...34455", "...3s444", "...34444", "..333444", ".2233343", "2.223333",
        "2222.333", ".22...3.", "........", "........"],
}


def zep_frame(f):
    img = D.art(ZEP_HOP[f], _zep_key(), mirror=True)
    return D.outline(img)


def player():
    """120 + 20 dir + f: facing up, right, down, left; hop frames 0, 4, 8, 12."""
    out = {}
    for f in (0, 4, 8, 12):
        up = zep_frame(f)
        for d in range(4):
            out[120 + 20 * d + f] = D.rot_cw(up, d)
    return out


def reserve_life():
    """285: a small Zep head for the strip, 10 pixels apart."""
    rows = [".ww.", "wkkw", "weww", ".w44", "3444", ".334", "..33"]
    img = D.art(rows, _zep_key(), mirror=True)
    D.outline(img)
    c = D.new(12, 12)
    D.paste(c, img, 1, 1)
    return {285: c}


SKULL = [
    "........", "........", "....cccc", "...ccccc", "..cbbbcc", "..cbbbcc",
    "..cbbbcc", "..cccccc", "...ccccb", "....ccbb", "....cbcb", "....cccc",
    "........", "........", "........", "........"]


def death():
    """290..299: Zep is flattened, sees stars, turns to a skull that fades."""
    out = {}
    k = _zep_key()
    squash = D.art(ZEP_HOP[0], k, mirror=True)
    st = R["yellow"][4]
    rnd = random.Random(7)
    for i in range(3):
        # flattened more each frame, with stars circling
        h = 16 - 4 * (i + 1)
        img = D.new(18, 16)
        flat = squash.resize((16 + i * 2 // 2, h))
        D.paste(img, flat, (18 - flat.width) // 2, 8 - h // 2)
        D.outline(img)
        for a in range(3):
            ang = a * 2.09 + i * 0.9
            x = int(9 + 7 * math.cos(ang))
            y = int(7 + 4 * math.sin(ang))
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                D.put(img, x + dx, y + dy, st if (dx, dy) != (0, 0) else WHITE)
        out[290 + i] = img
    c = R["cream"]
    skull = D.art(SKULL, {"c": c[4], "b": INK}, mirror=True)
    D.shade_rows(skull, [c[1], c[2], c[3], c[4]], 2, 11, only={c[4]})
    bones = D.new(16, 16)
    for t in range(2, 14):
        D.put(bones, t, t, c[3])
        D.put(bones, 15 - t, t, c[3])
    for (x, y) in ((1, 1), (2, 1), (1, 2), (14, 1), (13, 1), (14, 2), (1, 14), (1, 13),
                   (2, 14), (14, 14), (13, 14), (14, 13)):
        D.put(bones, x, y, c[4])
    for i in range(7):
        img = D.new(18, 16)
        if i < 4:
            D.paste(img, bones, 1, 0)
        D.paste(img, skull, 1, 0)
        D.outline(img)
        if i >= 3:
            # the ghost fades: fewer and fewer pixels survive
            keep = 1.0 - (i - 2) * 0.2
            px = img.load()
            for y in range(16):
                for x in range(18):
                    if px[x, y] and rnd.random() > keep:
                        px[x, y] = 0
        out[293 + i] = img
    return out


# ------------------------------------------------------------- passenger

# Zep's small friend, face on: a round pink body with big eyes, a smile,
# stubby arms and feet, a yellow bow. The pupils are left to the heading.
PASSENGER = [
    "......yy..",
    "..wLLyYy..",
    ".LppppyyL.",
    ".pwwppwwp.",
    "apwwppwwpa",
    "apppppppPa",
    ".pcmppmcP.",
    "..PPmmPP..",
    "..f....f..",
    ".ff....ff.",
]
PUPILS = {0: ((3, 3), (6, 3), (3, 4), (6, 4)),      # up and down: at you
          1: ((3, 3), (7, 3), (3, 4), (7, 4)),      # right
          2: ((3, 3), (6, 3), (3, 4), (6, 4)),
          3: ((2, 3), (6, 3), (2, 4), (6, 4))}      # left


def passenger():
    """800..803: the passenger by heading up, right, down, left. Always face
    on (a face turned on its side would not read at this size); the eyes
    look where it is going (at the player when it goes up or down) and the
    feet step that way. It is drawn over
    Zep while riding, so it sits a pixel towards the rider's back."""
    p = R["pink"]
    key = {"w": WHITE, "k": INK, "p": p[2], "L": p[3], "P": p[1], "a": p[1],
           "c": R["red"][3], "m": R["maroon"][0], "f": p[0], "y": R["yellow"][4],
           "Y": R["orange"][2]}
    out = {}
    for d in range(4):
        img = D.art(PASSENGER, key)
        for (x, y) in PUPILS[d]:
            D.put(img, x, y, INK)
        if d in (1, 3):  # a step sideways: the feet swing the same way
            px = img.load()
            for y in (8, 9):
                row = [px[x, y] for x in range(10)]
                for x in range(10):
                    src = x - 1 if d == 1 else x + 1
                    px[x, y] = row[src] if 0 <= src < 10 else 0
        c = D.new(14, 14)
        D.paste(c, img, 2, 2)
        D.outline(c)
        back = {0: (0, 1), 1: (-1, 0), 2: (0, -1), 3: (1, 0)}[d]
        out[800 + d] = D.centred(c, 14, 14, *back)
    return out
