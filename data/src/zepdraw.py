"""Small pixel-art toolkit: paletted canvases, text art, outlines, fonts.

Every canvas is a PIL image in mode "P" whose pixels are indices into the
palette of zeppal; index 0 is transparent in sprites.
"""
from PIL import Image, ImageDraw

import zeppal
from zeppal import R, INK


def new(w, h, fill=0):
    return Image.new("P", (w, h), fill)


def save(img, path):
    img = img.copy()
    img.putpalette(zeppal.png_palette())
    img.save(path, optimize=False)


def art(rows, key, mirror=False):
    """Text art to a canvas. key maps a character to a palette index;
    '.' and ' ' are transparent. With mirror, each row is the left half
    and the right half is its mirror image."""
    if mirror:
        rows = [r + r[::-1] for r in rows]
    w = max(len(r) for r in rows)
    img = new(w, len(rows))
    px = img.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in ". ":
                continue
            px[x, y] = key[ch]
    return img


def paste(dst, src, x, y):
    """Copies the opaque pixels of src into dst with src's top-left at (x, y)."""
    sp = src.load()
    dp = dst.load()
    for j in range(src.height):
        for i in range(src.width):
            c = sp[i, j]
            if c and 0 <= x + i < dst.width and 0 <= y + j < dst.height:
                dp[x + i, y + j] = c


def centred(src, w, h, dx=0, dy=0):
    """src placed in the middle of a w x h canvas (the loader puts the
    hot spot at the canvas centre, so this centres the sprite on its
    object's position)."""
    img = new(w, h)
    paste(img, src, (w - src.width) // 2 + dx, (h - src.height) // 2 + dy)
    return img


def outline(img, colour=INK, diagonal=False, skip=()):
    """Rings every opaque area with colour: the dark edge that keeps a
    sprite readable on any background."""
    px = img.load()
    w, h = img.size
    todo = []
    nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        nb += [(1, 1), (-1, -1), (1, -1), (-1, 1)]
    for y in range(h):
        for x in range(w):
            if px[x, y]:
                continue
            for dx, dy in nb:
                u, v = x + dx, y + dy
                if 0 <= u < w and 0 <= v < h and px[u, v] and px[u, v] != colour \
                        and px[u, v] not in skip:
                    todo.append((x, y))
                    break
    for x, y in todo:
        px[x, y] = colour
    return img


def flip_h(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def rot_cw(img, quarter_turns):
    """Rotates clockwise by 90 degrees per turn (exact for pixel art)."""
    for _ in range(quarter_turns % 4):
        img = img.transpose(Image.ROTATE_270)
    return img


def recolour(img, mapping):
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            c = px[x, y]
            if c in mapping:
                px[x, y] = mapping[c]
    return img


def draw(img):
    return ImageDraw.Draw(img)


def rect(img, x0, y0, x1, y1, c):
    """Inclusive rectangle fill."""
    if x1 >= x0 and y1 >= y0:
        ImageDraw.Draw(img).rectangle([x0, y0, x1, y1], fill=c)


def hline(img, x0, x1, y, c):
    rect(img, min(x0, x1), y, max(x0, x1), y, c)


def put(img, x, y, c):
    if 0 <= x < img.width and 0 <= y < img.height:
        img.putpixel((x, y), c)


def get(img, x, y):
    if 0 <= x < img.width and 0 <= y < img.height:
        return img.getpixel((x, y))
    return 0


def shade_rows(img, ramp, top, bottom, only=None):
    """Recolours the opaque pixels of rows top..bottom along a ramp, light
    at the top: a body lit from above. only limits it to those indices."""
    px = img.load()
    n = len(ramp)
    for y in range(top, bottom + 1):
        t = (y - top) / max(1, bottom - top)
        c = ramp[min(n - 1, int((1 - t) * n))]
        for x in range(img.width):
            if px[x, y] and (only is None or px[x, y] in only):
                px[x, y] = c
    return img


# ---------------------------------------------------------------- fonts

FONT5 = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    ".": [".....", ".....", ".....", ".....", ".....", ".....", "..#.."],
    ",": [".....", ".....", ".....", ".....", ".....", "..#..", ".#..."],
    ":": [".....", "..#..", ".....", ".....", ".....", "..#..", "....."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    " ": ["....."] * 7,
}


def text_mask(text, bold=False, spacing=1):
    """A canvas with the text in colour 1 in the 5 x 7 font (6 x 7 bold)."""
    gw = 6 if bold else 5
    adv = [3 if ch == " " else gw + spacing for ch in text]   # narrow word gaps
    w = sum(adv) - spacing
    img = new(max(1, w), 7)
    px = img.load()
    x0 = 0
    for i, ch in enumerate(text.upper()):
        g = FONT5.get(ch, FONT5["?"])
        for y, row in enumerate(g):
            for x, c in enumerate(row):
                if c == "#":
                    px[x0 + x, y] = 1
                    if bold:
                        px[x0 + x + 1, y] = 1
        x0 += adv[i]
    return img


def text_sprite(text, ramp, bold=False, out=INK, spacing=1, scale=1):
    """Text shaded along ramp (light at the top) and outlined: reads over
    anything."""
    m = text_mask(text, bold, spacing)
    if scale > 1:
        m = m.resize((m.width * scale, m.height * scale), Image.NEAREST)
    img = new(m.width + 2, m.height + 2)
    paste(img, m, 1, 1)
    shade_rows(img, ramp, 1, m.height)
    outline(img, out, diagonal=True)
    return img
