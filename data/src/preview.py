"""Review aids (not data): a contact sheet of every sprite and a mock-up
of the playfield with sprites in their places, as RGB PNGs."""
import os

from PIL import Image, ImageDraw

import zepdraw as D
import zeppal
import pictures


def rgb(img, bg=None):
    im = img.copy()
    im.putpalette(zeppal.png_palette())
    if bg is None:
        return im.convert("RGB")
    out = Image.new("RGB", im.size, bg)
    mask = im.point(lambda v: 255 if v else 0, "L")
    out.paste(im.convert("RGB"), (0, 0), mask)
    return out


def sheet(shapes, path, scale=3):
    cols = 8
    cw, ch = 70 * scale // 2, 26 * scale // 1
    nums = sorted(shapes)
    rows = (len(nums) + cols - 1) // cols
    # big shapes get a whole row
    out = Image.new("RGB", (cols * cw, rows * ch + 400), (60, 60, 70))
    dr = ImageDraw.Draw(out)
    x = y = 0
    for n in nums:
        im = shapes[n]
        w = max(cw, im.width * scale + 6)
        if x + w > out.width:
            x = 0
            y += ch
        tile = rgb(im, (92, 96, 110)).resize((im.width * scale, im.height * scale), Image.NEAREST)
        out.paste(tile, (x + 3, y + 12))
        dr.text((x + 3, y + 1), "%d %dx%d" % (n, im.width, im.height), fill=(255, 255, 160))
        x += w
    out = out.crop((0, 0, out.width, y + ch + 20))
    out.save(path)


def mockup(shapes, path, extended=False):
    bg = pictures.playfield()
    frame = bg.copy()

    def put(n, x, y):
        im = shapes[n]
        D.paste(frame, im, x - im.width // 2, y - im.height // 2)

    slots = [(i - 3) * 42 + 160 for i in range(7)] if extended else [(i - 2) * 66 + 160 for i in range(5)]
    for i, x in enumerate(slots):
        put(300, x, 28)
        if i == 1:
            put(280, x, 30)
        if i == 2:
            put(650, x, 30)
        if i == 3:
            put(605, x, 28)
    # river rows 3..6
    put(400, 40, 48); put(400, 120, 48); put(400, 200, 48); put(400, 280, 48)
    put(700, 60, 64); put(700, 166, 64); put(700, 272, 64)
    put(402, 70, 80); put(402, 230, 80)
    put(710, 30, 96); put(710, 136, 96); put(710, 242, 96)
    put(403, 250, 48 + 32 * 0) if False else None
    put(801, 215, 78)
    put(753, 150, 112)
    for i, k in enumerate((0, 5, 13)):
        put(200 + 2 * k, 40 + 90 * i, 128)
    for i, k in enumerate((17, 22)):
        put(201 + 2 * k, 80 + 160 * i, 144)
    for i, k in enumerate((24, 25, 26, 27)):
        put(200 + 2 * k, 40 + 80 * i, 160)
    for i, k in enumerate((28, 29, 30, 31, 9, 11)):
        put(201 + 2 * k, 20 + 52 * i, 176)
    put(148, 160, 176 + 0)
    put(120, 200, 192)
    put(292, 100, 192)
    for i, d in enumerate((1, 2, 4, 5, 0, 9)):
        put(20 + d, 112 + 16 * i, 6)
    put(52, 16, 5); put(51, 28, 5); put(50, 38, 5)
    for i in range(3):
        put(285, 315 - 10 * i, 6)
    put(820, 130, 84)
    out = rgb(frame)
    # the timer box as the game prints it
    dr = ImageDraw.Draw(out)
    dr.rectangle([50, 2, 81, 9], fill=(85, 85, 255))
    dr.text((51, 0), "T:38", fill=(0, 0, 0))
    dr.text((56, 108), "Level  3", fill=(0, 0, 0))
    dr.text((160, 108), "Ready!", fill=(255, 255, 255))
    out.resize((960, 600), Image.NEAREST).save(path)


def title_mock(shapes, path):
    frame = pictures.title()
    for i in range(5):
        im = shapes[100 + i]
        D.paste(frame, im, 74 + 41 * i - 50, 96 + 22 * i - 10)
    D.paste(frame, shapes[11], 80, 100)
    out = rgb(frame)
    dr = ImageDraw.Draw(out)
    dr.text((174, 114), "[Classic mode]", fill=(0, 0, 0))
    dr.text((8, 175), "Last Game:", fill=(255, 255, 255))
    dr.text((96, 175), "12340", fill=(255, 255, 85))
    out.resize((960, 600), Image.NEAREST).save(path)


def run(shapes, outdir):
    os.makedirs(outdir, exist_ok=True)
    sheet(shapes, os.path.join(outdir, "sheet.png"))
    mockup(shapes, os.path.join(outdir, "mock_classic.png"))
    mockup(shapes, os.path.join(outdir, "mock_extended.png"), extended=True)
    title_mock(shapes, os.path.join(outdir, "title.png"))
