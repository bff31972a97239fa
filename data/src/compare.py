"""compare.py WORK OUT: the pictures of before_after.sh. WORK holds old/
and new/, each with the game's shots (banner, dying, after, title), the
help screen's dump, the unpacked sprites and that side's textfont.cpp."""
import os
import re
import sys

from PIL import Image, ImageDraw

BG = (40, 42, 52)
LABEL = (250, 230, 120)


def sprite(side, n):
    """Sprite n of a side as RGBA, its colour 0 see-through."""
    im = Image.open(os.path.join(side, "sprites", "%d.png" % n))
    mask = im.point(lambda v: 255 if v else 0, "L")
    rgba = im.convert("RGBA")
    rgba.putalpha(mask)
    return rgba


def shot(side, name):
    return Image.open(os.path.join(side, name)).convert("RGB")


def big(im, k):
    return im.resize((im.width * k, im.height * k), Image.NEAREST)


def row_of(side, numbers, k, ground):
    """The sprites side by side on a strip of ground, at 1x and k times."""
    ims = [sprite(side, n) for n in numbers]
    w = sum(i.width + 4 for i in ims) + 4
    h = max(i.height for i in ims) + 4
    strip = Image.new("RGB", (w, h), ground)
    x = 4
    for i in ims:
        strip.paste(i, (x, 2), i)
        x += i.width + 4
    out = Image.new("RGB", (w * (k + 1) + 8, h * k), BG)
    out.paste(strip, (0, 0))
    out.paste(big(strip, k), (w + 8, 0))
    return out


def pair(a, b, title, path, across=False):
    """Before (a) and after (b), labelled, side by side or one above the other."""
    pad = 14
    if across:
        w, h = a.width + b.width + 3 * pad, max(a.height, b.height) + 2 * pad
        pos = ((pad, pad), (a.width + 2 * pad, pad))
    else:
        w, h = max(a.width, b.width) + 2 * pad, a.height + b.height + 3 * pad
        pos = ((pad, pad), (pad, a.height + 2 * pad))
    out = Image.new("RGB", (w, h + 12), BG)
    d = ImageDraw.Draw(out)
    d.text((pad, 2), title, fill=LABEL)
    for (x, y), im, word in zip(pos, (a, b), ("before", "after")):
        out.paste(im, (x, y + 12))
        d.text((x + 2, y + 1), word, fill=LABEL)
    out.save(path)


def textfont(side):
    """The 256 x 16 row bytes of a side's textfont.cpp."""
    text = open(os.path.join(side, "textfont.cpp")).read()
    body = text[text.index("pc_textfont[256][16] = {"):]
    glyphs = []
    for line in body.splitlines()[1:]:
        m = re.match(r"\s*\{([^}]*)\}", line)
        if m:
            vals = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", m.group(1))]
            glyphs.append(vals + [0] * (16 - len(vals)))
        if len(glyphs) == 256:
            break
    return glyphs


def text_screen(dump, glyphs, cell_w, rows=12):
    """The top rows of a dump's colour text screen in its DAC's colours, in
    the given face; a nine-pixel cell repeats the eighth column for
    C0h..DFh."""
    dac = dump[64000:64000 + 768]
    colour = [tuple(dac[i * 3 + c] * 255 // 63 for c in range(3)) for i in range(16)]
    text = dump[64000 + 768:64000 + 768 + 4000]
    im = Image.new("RGB", (80 * cell_w, rows * 16))
    px = im.load()
    for r in range(rows):
        for c in range(80):
            ch, at = text[(r * 80 + c) * 2], text[(r * 80 + c) * 2 + 1]
            fg, bg = colour[at & 15], colour[(at >> 4) & 7]
            for y in range(16):
                bits = glyphs[ch][y]
                for x in range(cell_w):
                    on = bits & (0x80 >> x) if x < 8 else (0xC0 <= ch <= 0xDF and bits & 1)
                    px[c * cell_w + x, r * 16 + y] = fg if on else bg
    return im


def main(work, out):
    old, new = os.path.join(work, "old"), os.path.join(work, "new")
    road, water, grass = (64, 64, 78), (28, 88, 168), (60, 100, 44)

    # 1: the dying Zep, and the water 60 ticks into the next life
    def death(side):
        frames = row_of(side, list(range(290, 300)), 5, water)
        spot = big(shot(side, "after.png").crop((137, 72, 185, 120)), 5)
        dying = big(shot(side, "dying.png").crop((137, 72, 185, 120)), 5)
        im = Image.new("RGB", (max(frames.width, spot.width * 2 + 8), frames.height + spot.height + 8), BG)
        im.paste(frames, (0, 0))
        im.paste(dying, (0, frames.height + 8))
        im.paste(spot, (spot.width + 8, frames.height + 8))
        return im
    pair(death(old), death(new), "290..299, the player drowning at (161, 96) and the water 60 ticks into his next life",
         os.path.join(out, "1_death.png"))
    pair(row_of(old, [256, 258, 260, 262, 257], 6, road), row_of(new, [256, 258, 260, 262, 257], 6, road),
         "motorbikes 256..263", os.path.join(out, "2_bikes.png"))
    pair(big(shot(old, "after.png").crop((0, 0, 210, 18)), 5), big(shot(new, "after.png").crop((0, 0, 210, 18)), 5),
         "the strip: the timer in its well, the score's digits", os.path.join(out, "3_digits.png"))
    dump = {s: open(os.path.join(s, "help.dump"), "rb").read() for s in (old, new)}
    pair(big(text_screen(dump[old], textfont(old), 8), 2), big(text_screen(dump[new], textfont(new), 9), 2),
         "the help screen's face (8 x 16 glyphs; 9-pixel cells after)", os.path.join(out, "4_textface.png"))
    pair(row_of(old, [214, 230, 228, 246], 6, road), row_of(new, [214, 230, 228, 246], 6, road),
         "van 214, minicar 230, hot rod 228 (the container truck 246 for the ribs)", os.path.join(out, "5_cars.png"))
    pair(row_of(old, [120, 124, 128, 132, 140, 160], 6, grass), row_of(new, [120, 124, 128, 132, 140, 160], 6, grass),
         "Zep 120.. (up: sitting, push-off, stretch, landing; right; down)", os.path.join(out, "6_zep.png"))
    pair(big(shot(old, "banner.png").crop((40, 100, 300, 124)), 4),
         big(shot(new, "banner.png").crop((40, 100, 300, 124)), 4),
         "the median's text band under the wave's banner", os.path.join(out, "7_median.png"))
    pair(big(shot(old, "title.png"), 2), big(shot(new, "title.png"), 2),
         'the title after a game: "Last Game:" on the strip', os.path.join(out, "8_title.png"), across=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
