"""The one palette shared by every sprite and both pictures.

Colours are written as VGA DAC values (0..63 per channel) and stored in
the PNGs as v*4 + v//16, so the game's (8-bit >> 2) gives back exactly
the value chosen here.

Entries 0..15 are the VGA text colours (the game prints over the
pictures with them); 16 on are ramps, dark to light, each ramp bending
its hue a little (shadows cooler, highlights warmer), which keeps the
whole set coherent.
"""

VGA16 = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42),
    (42, 0, 0), (42, 0, 42), (42, 21, 0), (42, 42, 42),
    (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63),
    (63, 21, 21), (63, 21, 63), (63, 63, 21), (63, 63, 63),
]

# name: (number of shades, key colours from dark to light)
RAMPS = [
    ("ink",    2, [(2, 2, 5), (6, 5, 10)]),            # sprite outlines
    ("grey",  12, [(8, 8, 11), (34, 34, 38), (63, 63, 60)]),
    ("asph",   6, [(10, 10, 14), (17, 17, 21), (26, 26, 29)]),
    ("grass",  8, [(3, 12, 8), (12, 30, 8), (34, 50, 14)]),
    ("leaf",   6, [(2, 8, 8), (8, 22, 10), (18, 34, 12)]),
    ("zep",    6, [(4, 16, 6), (16, 40, 6), (44, 62, 20)]),  # the hopper
    ("water",  8, [(2, 6, 20), (6, 22, 42), (30, 50, 60)]),
    ("wood",   7, [(10, 4, 3), (30, 17, 8), (52, 40, 24)]),
    ("sand",   6, [(26, 20, 13), (44, 38, 25), (61, 58, 45)]),
    ("skin",   5, [(30, 14, 12), (54, 34, 26), (63, 52, 44)]),
    ("red",    5, [(20, 2, 6), (46, 8, 8), (63, 40, 30)]),
    ("orange", 5, [(26, 8, 2), (56, 26, 4), (63, 50, 24)]),
    ("yellow", 5, [(30, 18, 2), (58, 46, 6), (63, 63, 40)]),
    ("lime",   5, [(10, 22, 4), (36, 50, 6), (56, 63, 36)]),
    ("teal",   5, [(2, 16, 18), (6, 38, 36), (34, 60, 52)]),
    ("cyan",   5, [(4, 20, 30), (12, 46, 56), (46, 63, 63)]),
    ("blue",   5, [(4, 6, 26), (12, 22, 54), (40, 48, 63)]),
    ("navy",   5, [(3, 3, 14), (10, 12, 32), (28, 32, 50)]),
    ("purple", 5, [(12, 4, 22), (32, 12, 46), (52, 40, 63)]),
    ("magenta",5, [(22, 2, 18), (50, 8, 42), (63, 40, 60)]),
    ("pink",   5, [(36, 12, 22), (58, 30, 42), (63, 52, 58)]),
    ("maroon", 5, [(14, 2, 4), (32, 6, 10), (50, 24, 24)]),
    ("olive",  5, [(12, 14, 4), (28, 32, 10), (46, 50, 28)]),
    ("cream",  5, [(34, 30, 26), (52, 50, 44), (63, 63, 58)]),
    ("gold",   6, [(24, 12, 2), (50, 34, 4), (63, 60, 30)]),
    ("chrome", 5, [(16, 18, 24), (40, 44, 50), (63, 63, 63)]),
    ("sky",   12, [(8, 6, 26), (36, 20, 44), (62, 38, 30), (63, 56, 36)]),
    ("hill",   6, [(6, 6, 18), (14, 12, 28), (24, 18, 36)]),
    ("stone",  6, [(12, 10, 12), (28, 26, 24), (46, 44, 40)]),
    ("moss",   6, [(6, 14, 6), (14, 26, 10), (26, 38, 14)]),
    ("flame",  4, [(50, 6, 4), (63, 34, 4), (63, 60, 30)]),
    ("glass",  4, [(4, 10, 20), (12, 26, 40), (40, 56, 63)]),
    # the median's flat band under its messages: black, white and red
    # text all read on it
    ("band",   1, [(11, 23, 9)]),
]


def _lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _ramp(n, keys):
    if n == 1:
        return [keys[0]]
    out = []
    for i in range(n):
        pos = i * (len(keys) - 1) / (n - 1)
        k = min(int(pos), len(keys) - 2)
        out.append(_lerp(keys[k], keys[k + 1], pos - k))
    return out


def build():
    """Returns (colours6, ramps): 256 DAC triples and name -> list of indices."""
    cols = list(VGA16)
    ramps = {}
    for name, n, keys in RAMPS:
        ramps[name] = list(range(len(cols), len(cols) + n))
        cols.extend(_ramp(n, keys))
    assert len(cols) <= 256, len(cols)
    while len(cols) < 256:
        cols.append((0, 0, 0))
    return cols, ramps


COLS6, R = build()
INK = R["ink"][0]        # the outline colour; index 0 is transparent in sprites


def png_palette():
    """768 bytes of 8-bit RGB for the PNG PLTE chunk."""
    out = []
    for c in COLS6:
        out.extend(v * 4 + v // 16 for v in c)
    return out


def rgb8(i):
    c = COLS6[i]
    return tuple(v * 4 + v // 16 for v in c)
