"""Helpers of death_erase.sh, with nothing but Python's standard library.

  death_erase.py boxes SPRITES OUT
      Every indexed PNG of SPRITES (a shape archive unpacked by zeptool) to
      OUT with the box of its opaque pixels filled with colour 255: the same
      size, the same trimmed box and hot spot, so the game plays the same
      game with it, but every object it draws covers its whole box in one
      colour the pictures do not use. The dying Zep, 290..299, stays as it
      is.

  death_erase.py check W1.png DEBUG.out DUMPS_A DUMPS_B
      DUMPS_A are the dumps of a game with the real sprites, DUMPS_B the
      dumps taken at the same ticks of the same game played with the boxes.
      After each life lost (the reserve lives in the strip drop by one), every
      pixel within 16 of a spot where the player died that no object covers
      (B is not 255 there) must be the playfield picture's in A. The death of
      a later life is left out where it is drawn (its 16 x 16 box). Prints
      "road N river M" with the deaths checked of each kind; exits 1 naming the
      first pixel left over.
"""
import os
import re
import struct
import sys
import zlib

COVER = 255
DYING = range(290, 300)
VGA_W, VGA_H, DUMP_BYTES, MODE_AT = 320, 200, 68769, 68768
REACH = 16


def read_png(path):
    """An 8-bit indexed PNG: (width, height, pixel bytes, PLTE bytes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, plte = 8, b"", b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 3, (path, depth, ctype)
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    out = bytearray(w * h)
    prev = bytearray(w)
    for y in range(h):
        f, row = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = row[x - 1] if x else 0
            b, c = prev[x], prev[x - 1] if x else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * w:(y + 1) * w] = row
        prev = row
    return w, h, bytes(out), plte


def write_png(path, w, h, pix, plte):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + pix[y * w:(y + 1) * w] for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
                chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def boxes(src, out):
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(src)):
        m = re.fullmatch(r"(?:.*@)?(\d+)\.png", name)
        if not m:
            continue
        w, h, pix, plte = read_png(os.path.join(src, name))
        plte = plte.ljust(768, b"\0")
        if int(m.group(1)) not in DYING:
            xs = [i % w for i in range(w * h) if pix[i]]
            ys = [i // w for i in range(w * h) if pix[i]]
            block = bytearray(pix)
            for y in range(min(ys), max(ys) + 1):
                for x in range(min(xs), max(xs) + 1):
                    block[y * w + x] = COVER
            pix = bytes(block)
        write_png(os.path.join(out, m.group(1) + ".png"), w, h, pix, plte)


def dumps(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".dump"))
    for n in names:
        d = open(os.path.join(folder, n), "rb").read()
        assert len(d) == DUMP_BYTES, n
        yield n, d


def check(w1_png, debug_out, dir_a, dir_b):
    w, h, w1, _ = read_png(w1_png)
    assert (w, h) == (VGA_W, VGA_H)
    # Each death starts with "player_kill(): dying", after the line that
    # says where and why when the player caused it (the timer's says
    # nothing: its spot is not checked).
    deaths, spot = [], None
    for line in open(debug_out):
        m = re.match(r"player_doframe\(\): ([a-z ]+) at (-?\d+),(-?\d+)$", line)
        if m and m.group(1) != "new row":
            spot = (m.group(1), int(m.group(2)), int(m.group(3)))
        elif line.startswith("player_kill(): dying"):
            deaths.append(spot or ("timed out", -100, -100))
            spot = None
    lives, done, checked, lost_at = None, 0, [], []
    for (name, a), (name_b, b) in zip(dumps(dir_a), dumps(dir_b)):
        assert name == name_b, (name, name_b)
        tick = int(re.sub(r"\D", "", name))
        if a[MODE_AT] != 0x13 or sum(b[i] == w1[i] for i in range(184 * VGA_W, VGA_H * VGA_W)) < 4000:
            continue                                    # not the playfield
        shown = sum(b[6 * VGA_W + 315 - 10 * i] == COVER for i in range(6))
        if lives is not None and shown < lives:
            done += 1
            checked.append(deaths[done - 1])
            lost_at.append(tick)
        lives = shown
        for k in range(done):
            why, dx, dy = deaths[k]
            later = deaths[k + 1:]
            for y in range(max(10, dy - REACH), min(VGA_H, dy + REACH + 1)):
                for x in range(max(0, dx - REACH), min(VGA_W, dx + REACH + 1)):
                    i = y * VGA_W + x
                    if b[i] == COVER or a[i] == w1[i]:
                        continue
                    if any(lx - 8 <= x <= lx + 7 and ly - 8 <= y <= ly + 7 for _, lx, ly in later):
                        continue
                    print("%s: pixel (%d, %d) is %d, not the picture's %d, %d ticks into the life after "
                          "the player %s at %d,%d" % (name, x, y, a[i], w1[i], tick - lost_at[k], why, dx, dy))
                    sys.exit(1)
    road = sum(1 for _, _, y in checked if y > 104)
    river = sum(1 for _, _, y in checked if 40 < y < 104)
    print("road %d river %d" % (road, river))


if __name__ == "__main__":
    if sys.argv[1] == "boxes":
        boxes(sys.argv[2], sys.argv[3])
    else:
        check(*sys.argv[2:6])
