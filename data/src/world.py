"""River objects, the goal slots and what happens in them, the median
walker, score pop-ups and the title buttons."""
import math
import random

import zepdraw as D
from zeppal import R, INK

WHITE = R["cream"][4]


# ------------------------------------------------------------------ river

LOG_LENGTHS = (40, 56, 88, 136)   # lanes of 4, 3, 2, 1 logs: 80, 106, 160, 320 apart


def log(L, seed):
    """A floating log seen from above: round bark, a sawn end on the right,
    a broken end on the left."""
    rnd = random.Random(seed)
    w = R["wood"]
    img = D.new(L + 2, 16)
    top, bot = 2, 13
    ramp = [w[1], w[2], w[3], w[4], w[3], w[3], w[2], w[1], w[1], w[0], w[0], w[0]]
    for y in range(top, bot + 1):
        D.hline(img, 2, L - 2, y, ramp[y - top])
    # bark: short grooves along the grain
    for _ in range(L // 3):
        x = rnd.randrange(3, L - 8)
        y = rnd.randrange(top + 1, bot)
        n = rnd.randrange(3, 8)
        c = w[0] if y > top + 3 else w[2]
        D.hline(img, x, min(L - 4, x + n), y, c)
        if y <= top + 4:
            D.put(img, x, y - 1, w[5])
    # a knot or two
    for _ in range(max(1, L // 40)):
        x = rnd.randrange(8, L - 12)
        y = rnd.randrange(top + 3, bot - 3)
        D.rect(img, x, y, x + 2, y + 1, w[0])
        D.put(img, x + 1, y - 1, w[4])
    # sawn end: pale rings
    s = R["sand"]
    d = D.draw(img)
    d.ellipse([L - 4, top, L + 1, bot], fill=s[3])
    d.ellipse([L - 3, top + 3, L, bot - 3], fill=s[2])
    D.put(img, L - 2, (top + bot) // 2, s[1])
    D.hline(img, L - 3, L - 1, top, s[4])
    # broken end
    for y in range(top, bot + 1):
        D.put(img, 1 + (y * 7 % 3 == 0), y, w[1])
    # a water line of pale ripples along the lower edge
    D.outline(img)
    for x in range(3, L - 2, 5):
        D.put(img, x + rnd.randrange(0, 3), bot + 2, R["water"][6])
    return img


def logs():
    return {400 + c: log(L, 40 + c) for c, L in enumerate(LOG_LENGTHS)}


def raft():
    """700, 710: a little white ferry with a blue cabin and its wake,
    moving right and left; painted, so it never looks like a log."""
    L = 50
    img = D.new(L + 8, 16)
    top, bot = 2, 13
    x0 = 7
    cr = R["cream"]
    for y in range(top, bot + 1):
        edge = min(y - top, bot - y)
        bow = max(0, 5 - edge) * 2
        c = cr[4] if y < top + 2 else cr[3] if y < bot - 2 else cr[1]
        D.hline(img, x0, x0 + L - 1 - bow, y, c)
    # the deck inside the gunwale: planks
    wd = R["wood"]
    for y in range(top + 2, bot - 1):
        edge = min(y - top, bot - y)
        bow = max(0, 5 - edge) * 2
        D.hline(img, x0 + 2, x0 + L - 4 - bow, y, wd[4] if y % 2 else wd[3])
    for x in range(x0 + 5, x0 + L - 10, 7):
        D.rect(img, x, top + 2, x, bot - 2, wd[2])
    # a blue stripe on the hull sides
    D.hline(img, x0 + 1, x0 + L - 11, top + 1, R["blue"][3])
    D.hline(img, x0 + 1, x0 + L - 11, bot - 1, R["blue"][1])
    # the cabin: blue roof, windows, a funnel
    b = R["blue"]
    D.rect(img, x0 + 22, top + 3, x0 + 35, bot - 3, b[2])
    D.rect(img, x0 + 22, top + 3, x0 + 35, top + 3, b[4])
    D.rect(img, x0 + 22, bot - 3, x0 + 35, bot - 3, b[0])
    for x in range(x0 + 24, x0 + 34, 3):
        D.put(img, x, top + 4, R["glass"][3])
    D.rect(img, x0 + 27, 6, x0 + 29, 9, R["red"][2])
    D.rect(img, x0 + 27, 6, x0 + 29, 6, R["red"][4])
    D.rect(img, x0 + 28, 7, x0 + 28, 8, INK)
    # lifebuoy and a mooring post
    D.rect(img, x0 + 4, top + 3, x0 + 6, top + 5, R["red"][3])
    D.put(img, x0 + 5, top + 4, wd[4])
    D.rect(img, x0 + 41, 7, x0 + 42, 8, R["grey"][3])
    D.outline(img)
    # the wake: foam trailing behind
    foam = [R["water"][7], R["water"][6], WHITE]
    rnd = random.Random(5)
    for x in range(0, x0 - 1):
        for y in range(top + 1, bot):
            spread = (x0 - x) // 2
            if abs(y - 7.5) > 3 + spread * 0.5:
                continue
            if rnd.random() < 0.45:
                D.put(img, x, y, foam[rnd.randrange(3)])
    return {700: img, 710: D.flip_h(img)}


# ------------------------------------------------------------------- goals

SLOT_W, SLOT_H = 26, 22


def slot():
    """300: a pool in the bank. Opaque wherever the creature, the fly or
    the home mark may be drawn, because redrawing it is what erases them."""
    img = D.new(SLOT_W, SLOT_H)
    wt = R["water"]
    st = R["stone"]
    d = D.draw(img)
    d.rounded_rectangle([0, 0, SLOT_W - 1, SLOT_H - 1], radius=6, fill=st[1])
    d.rounded_rectangle([1, 1, SLOT_W - 2, SLOT_H - 1], radius=5, fill=st[3])
    d.rounded_rectangle([2, 2, SLOT_W - 3, SLOT_H - 1], radius=5, fill=wt[1])
    d.rounded_rectangle([3, 4, SLOT_W - 4, SLOT_H - 1], radius=4, fill=wt[2])
    d.rounded_rectangle([5, 7, SLOT_W - 6, SLOT_H - 1], radius=3, fill=wt[3])
    # stones along the rim
    for x in range(2, SLOT_W - 2, 4):
        D.put(img, x, 1, st[5])
    # lily pad
    g = R["grass"]
    d.ellipse([7, 10, 18, 19], fill=g[3])
    d.ellipse([8, 10, 17, 17], fill=g[5])
    d.polygon([(12, 14), (15, 10), (17, 11)], fill=wt[3])
    D.put(img, 10, 12, g[7])
    # ripples
    for (x, y) in ((4, 8), (5, 8), (20, 14), (21, 14), (19, 18), (6, 17)):
        D.put(img, x, y, wt[5])
    return {300: img}


def home_mark():
    """280: Zep safely home, sitting on the lily pad, facing the player."""
    import sprites
    z = D.rot_cw(sprites.zep_frame(0), 2)
    return {280: z}


def fly():
    """650: the bonus fly."""
    rows = [
        "..cc....cc..",
        ".cwwc..cwwc.",
        ".cwwwccwwwc.",
        "..cwwbbwwc..",
        "....rbbr....",
        "....bbbb....",
        ".....bb.....",
    ]
    key = {"c": R["cyan"][3], "w": R["cyan"][4], "b": R["navy"][1], "r": R["red"][3]}
    img = D.art(rows, key)
    D.outline(img)
    return {650: D.centred(img, 16, 12)}


CROC_HEAD = [  # left half of the snapper's head seen from above, snout down
    "..o....",
    ".eEoo..",
    ".oooomm",
    "..ommmm",
    "..ommmm",
    "...ommm",
    "...mmmm",
    "...tmmm",
    "...mmmm",
    "...tmmm",
    "...mmmm",
    "...mmdm",
    "....mmm",
]


def creature():
    """600..607: the snapper rising from the pool. 600..602 are ripples,
    bubbles and a pair of eyes; from 603 on the head is up and blocks the
    slot, its jaws opening at 606 and 607."""
    out = {}
    wt = R["water"]
    g = R["moss"]
    key = {"e": R["yellow"][4], "E": INK, "o": g[5], "m": g[3], "d": INK, "t": WHITE}
    head = D.art(CROC_HEAD, key, mirror=True)
    D.shade_rows(head, [g[1], g[2], g[3], g[4]], 2, 12, only={g[3]})
    for f in range(8):
        img = D.new(20, 16)
        if f <= 2:
            d = D.draw(img)
            r = 3 + f * 2
            d.ellipse([10 - r, 9 - r // 2, 9 + r, 9 + r // 2], outline=wt[6])
            if f >= 1:
                D.put(img, 5, 5, WHITE)
                D.put(img, 14, 4, wt[7])
                D.put(img, 12, 12, WHITE)
            if f == 2:    # just the eyes break the surface
                for x in (6, 12):
                    D.rect(img, x, 7, x + 1, 8, g[4])
                    D.put(img, x + (1 if x == 6 else 0), 8, INK)
                    D.put(img, x + (0 if x == 6 else 1), 7, R["yellow"][4])
                D.outline(img, skip={wt[6], WHITE, wt[7]})
        else:
            k = f - 3                       # 0..4: how far the head is up
            rows = (6, 9, 13, 13, 13)[k]
            jaw = (0, 0, 0, 2, 3)[k]        # the jaws part at 606 and 607
            part = head.crop((0, 0, head.width, rows))
            if jaw:
                d = D.draw(img)
                d.rounded_rectangle([7, 13 - jaw, 12, 13 + jaw], radius=1, fill=R["red"][1])
                for x in range(7, 13, 2):
                    D.put(img, x, 13 - jaw, WHITE)
                    D.put(img, x + 1, 13 + jaw, WHITE)
                D.hline(img, 8, 11, 14 + jaw, g[3])
            D.paste(img, part, 3, 1 - jaw // 2 + (13 - rows) // 2 if k < 2 else 1 - jaw // 2)
            D.outline(img)
            ring = D.draw(img)
            ring.arc([1, 6, 18, 15], 20, 160, fill=wt[6])
        out[600 + f] = img
    return out


# --------------------------------------------------------- median walker

def walker():
    """750..757 right, 760..767 left: a snake slithering along the median,
    eight phases of one wave. Its width is its reach (the player dies
    within (w + 8) / 2 of its centre), so it stays 24 pixels at most with
    the tongue out: a hazard to time, not a wall across the median."""
    out = {}
    o = R["orange"]
    band = R["maroon"]
    for f in range(8):
        img = D.new(24, 16)
        ph = f * 2 * math.pi / 8
        body = {}
        for x in range(1, 18):
            # the tail swings most, the neck hardly at all
            amp = 2.2 * min(1.0, (18 - x) / 6.0)
            yc = 7.5 + amp * math.sin(x * 2 * math.pi / 12 - ph)
            r = 0.7 + min(1.1, (x - 1) / 4.0)
            for yy in range(int(yc - r - 1), int(yc + r + 2)):
                if abs(yy - yc) <= r:
                    dy = (yy - yc) / r
                    shade = 4 if dy < -0.5 else 3 if dy < 0.1 else 2 if dy < 0.6 else 1
                    ramp = band if x % 4 < 2 else o
                    body[(x, yy)] = ramp[shade]
        for (x, y), c in body.items():
            D.put(img, x, y, c)
        # head: a flat spade, wider behind the eyes
        d = D.draw(img)
        d.polygon([(16, 5), (19, 5), (21, 6), (22, 7), (22, 8), (21, 9), (19, 10), (16, 10)],
                  fill=o[2])
        D.hline(img, 16, 20, 6, o[3])
        D.hline(img, 17, 19, 5, o[4])
        D.hline(img, 16, 20, 9, o[1])
        for y in (6, 9):                # eyes on top, looking ahead
            D.put(img, 19, y, R["yellow"][4])
            D.put(img, 20, y, INK)
        D.put(img, 17, 7, band[2])      # a dark crown mark
        D.put(img, 17, 8, band[1])
        if f % 4 < 2:   # the tongue flickers
            D.put(img, 23, 7, R["red"][3])
            D.put(img, 23, 8, R["red"][3])
        D.outline(img, skip={R["red"][3]})
        out[750 + f] = img
        out[760 + f] = D.flip_h(img)
    return out


# ----------------------------------------------------------------- pop-ups

def popups():
    return {
        820: D.text_sprite("800", [R["yellow"][1], R["yellow"][2], R["yellow"][3], R["yellow"][4], WHITE], bold=True),
        821: D.text_sprite("500", [R["cyan"][1], R["cyan"][2], R["cyan"][3], R["cyan"][4], WHITE], bold=True),
        822: D.text_sprite("150", [R["pink"][0], R["pink"][1], R["pink"][2], R["pink"][3], R["pink"][4]], bold=True),
    }


# ------------------------------------------------------------ title buttons

BUTTONS = [
    ("PLAY", "lime", "play"),
    ("MODE", "cyan", "swap"),
    ("HALL OF FAME", "gold", "cup"),
    ("HELP", "blue", "help"),
    ("QUIT", "red", "quit"),
]

ICONS = {
    "play": ["#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#...."],
    "swap": ["...#...", "..###..", ".#####.", "...#...", "...#...", "...#...", ".#####.", "..###..", "...#..."],
    "cup": ["#######", "#######", ".#####.", ".#####.", "..###..", "...#...", "...#...", "..###..", ".#####."],
    "help": [".###.", "##.##", "...##", "..##.", "..##.", ".....", "..##.", "..##.", "....."],
    "quit": ["##...##", ".##.##.", "..###..", "..###..", ".##.##.", "##...##", ".......", ".......", "......."],
}


# The plate's face between the icon's well (x 4..18) and the right bevel
# (x 96): the labels are centred here and keep MARGIN pixels clear of both.
LABEL_X0, LABEL_X1, MARGIN = 19, 95, 3
LABEL_MID = (LABEL_X0 + LABEL_X1 + 1) // 2


def button(label, ramp_name, icon):
    """100 x 20, the size of its hit rectangle: a bevelled enamel plate."""
    r = R[ramp_name]
    if len(r) > 5:
        r = r[:1] + r[2:]
    img = D.new(100, 20)
    d = D.draw(img)
    d.rounded_rectangle([0, 0, 99, 19], radius=4, fill=INK)
    d.rounded_rectangle([1, 1, 98, 18], radius=3, fill=r[0])
    d.rounded_rectangle([1, 1, 97, 17], radius=3, fill=r[4])
    d.rounded_rectangle([2, 2, 97, 17], radius=3, fill=r[1])
    d.rounded_rectangle([2, 2, 96, 16], radius=2, fill=r[2])
    # glossy upper half
    for y in range(3, 9):
        D.hline(img, 4, 94, y, r[3] if y < 6 else r[2])
    D.hline(img, 5, 93, 3, r[4])
    # icon in a dark well on the left
    d.rounded_rectangle([4, 3, 18, 16], radius=2, fill=INK)
    ic = D.art(ICONS[icon], {"#": WHITE})
    D.paste(img, ic, 11 - ic.width // 2, 5)
    # The label: white, ringed in ink, centred on the plate between the
    # icon's well and the right bevel. The longest label (HALL OF FAME)
    # decides the weight: the bold face would run into the bevel, so every
    # label takes the plain one and all keep the same margins.
    t = D.text_mask(label)
    lab = D.new(t.width + 2, t.height + 2)
    D.paste(lab, t, 1, 1)
    D.recolour(lab, {1: WHITE})
    D.outline(lab, diagonal=True)
    px = lab.load()
    for x in range(1, lab.width - 1):          # engraved: the foot a shade down
        if px[x, lab.height - 2] == WHITE:
            px[x, lab.height - 2] = R["cream"][2]
    assert LABEL_X0 + MARGIN <= LABEL_MID - lab.width // 2, label
    assert LABEL_MID - lab.width // 2 + lab.width - 1 <= LABEL_X1 - MARGIN, label
    D.paste(img, lab, LABEL_MID - lab.width // 2, 5)
    return img


def buttons():
    return {100 + i: button(*b) for i, b in enumerate(BUTTONS)}
