"""Every numbered sprite of the art list "zep", one small function per family.

Each function returns {number: canvas}. A canvas's centre becomes the
shape's hot spot (the game draws a shape centred on its object), except
the two pointers 10 and 11, whose hot spot is their top-left pixel.
"""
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

# The score's digits: 11 x 8 with strokes two pixels thick, so that at 1x
# "150" reads as one number on the 16-pixel pitch, not as three marks.
DIGITS = {
    0: [".#########.", "###########", "##.......##", "##.......##",
        "##.......##", "##.......##", "###########", ".#########."],
    1: ["....###....", "..#####....", "..##.##....", ".....##....",
        ".....##....", ".....##....", "..########.", "..########."],
    2: ["##########.", "###########", ".........##", ".##########",
        "##########.", "##.........", "###########", "###########"],
    3: ["##########.", "###########", ".........##", "...#######.",
        "...#######.", ".........##", "###########", "##########."],
    4: ["......####.", "....######.", "..###...##.", "###.....##.",
        "###########", "###########", "........##.", "........##."],
    5: ["###########", "###########", "##.........", "##########.",
        "###########", ".........##", "###########", "##########."],
    6: [".##########", "###########", "##.........", "##########.",
        "###########", "##.......##", "###########", ".#########."],
    7: ["###########", "###########", "........##.", ".......##..",
        "......##...", ".....##....", "....##.....", "....##....."],
    8: [".#########.", "##.......##", "##.......##", ".#########.",
        "###########", "##.......##", "###########", ".#########."],
    9: [".#########.", "###########", "##.......##", "###########",
        ".##########", ".........##", "###########", "##########."],
}


def hud_digits():
    """20..29: the score, gold digits 13 x 10 with their outline. The
    16 x 12 canvas, drawn at y = 6, puts its rows on the strip's rows
    0..11: the digit on rows 1..8, its outline on 0 and 9."""
    out = {}
    g = R["gold"]
    # a bright band under a lit top edge, darker towards the foot: the
    # look of cast metal
    ramp = [g[4], g[5], g[5], g[4], g[3], g[3], g[2], g[2]]
    for d, rows in DIGITS.items():
        img = D.new(16, 12)
        glyph = D.art(rows, {"#": 1})
        D.paste(img, glyph, (16 - glyph.width) // 2, 1)
        px = img.load()
        for yy in range(glyph.height):
            for xx in range(16):
                if px[xx, 1 + yy]:
                    px[xx, 1 + yy] = ramp[yy]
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
            "L": z[2], "t": z[3], "w": WHITE, "k": INK, "e": R["cream"][2],
            "y": R["yellow"][3], "s": z[1]}


# Left halves (the right half is the mirror): Zep seen from above, facing
# up. A 10-pixel oval body in the light greens, legs in the mid green
# ("L", toes "t") standing apart from it, so the outline rings each limb
# and the ground shows between them: front legs angled out and forward
# with their toes, hind legs folded along the sides. Every frame covers at
# least the 14 x 14 box around the hot spot (canvas columns and rows
# 1..14), the box the dying Zep is drawn in (see death()).
ZEP_HOP = {
    0: [  # sitting
        "........", "........", "t.t.www.", ".L..wkw5", ".L...e55", "..L.4565",
        "...L4455", "....4444", "..t.3444", "..L.3s44", ".L..3334", ".L..3333",
        ".LL..333", "..tt..33", "........", "........"],
    4: [  # push-off: the hind legs straighten behind
        "........", "t.t.....", ".L..www.", ".L..wkw5", "..L..e55", "...L4565",
        "....4455", "....4444", "....3444", "....3s44", "....3334", "...t3333",
        "..L..333", ".L....33", ".L......", "tt......"],
    8: [  # full stretch in the air
        ".t.t....", "..L.....", "..L.www.", "...Lwkw5", "....4e55", "....4565",
        "....4455", "....4444", "....3444", "....3s44", "....3334", "....3333",
        "...L.333", "..L...33", "..L.....", ".tt....."],
    12: [  # landing: the front feet reach, the hind legs gather
        ".t.t....", "..L.....", ".L..www.", ".L..wkw5", "..L..e55", "...L4565",
        "....4455", "....4444", "..t.3444", "..L.3s44", ".L..3334", ".L..3333",
        ".LL..333", "..tt..33", "........", "........"],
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


# The dying Zep. The frame loop erases the player with the box of the
# shape Zep had when it died, so every frame here stays inside the box
# that all of Zep's frames cover (canvas columns and rows 1..14 of 16,
# outline included; checks.py holds them to it).
SQUASHED = [
    [  # 290: flattened, the legs splayed, eyes shut
        "........", "........", "........", "........", "..t.www.", "...Lkkk5",
        "..L.4555", "..LL4465", "....3444", "..LL3344", "..L.3333", "..t..333",
        "........", "........", "........", "........"],
    [  # 291: flatter
        "........", "........", "........", "........", "........", "........",
        "..t.www.", "..LLkkk5", "..L44465", "..LL3444", "..L.3333", "..t..33.",
        "........", "........", "........", "........"],
    [  # 292: flat as a leaf
        "........", "........", "........", "........", "........", "........",
        "........", "..t.www.", "..LLkkk6", "..LL4444", "..t.3333", "........",
        "........", "........", "........", "........"],
]
# Where the stars circle over the flattened Zep: one (x, y) centre each,
# a small cross of three by three.
STARS = [(), ((4, 3), (11, 3)), ((7, 3), (12, 4), (3, 4))]

# A skull over a pair of crossed bones, left half.
SKULL = [
    "........", "........", "....cccc", "...ccccc", "...ccccc", "...ckkkc",
    "...ckkkc", "...Cccck", "....CCcc", "..B.ckck", "..BbdCCC", "....bb..",
    "..B...bb", "..BBbb..", "........", "........"]


def death():
    """290..299: Zep is flattened and sees stars (290..292), turns to a
    skull and crossbones (293..296) that fades away (296..299)."""
    out = {}
    k = _zep_key()
    for i, rows in enumerate(SQUASHED):
        img = D.art(rows, k, mirror=True)
        for (x, y) in STARS[i]:
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                D.put(img, x + dx, y + dy, WHITE if (dx, dy) == (0, 0) else R["yellow"][4])
        D.outline(img)
        out[290 + i] = img
    c = R["cream"]
    skull = D.art(SKULL, {"c": c[4], "C": c[3], "d": c[2], "b": c[3], "B": c[4], "k": INK},
                  mirror=True)
    D.outline(skull)
    rnd = random.Random(7)
    for i in range(7):
        img = skull.copy()
        if i >= 3:
            # the ghost fades: fewer and fewer pixels survive
            keep = 1.0 - (i - 2) * 0.2
            px = img.load()
            for y in range(16):
                for x in range(16):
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
