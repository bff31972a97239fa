"""The limits the game's drawing puts on the art, checked on every run of
the generator so that a later edit cannot break them unseen.

The frame loop erases each moving image by restoring the background under
the box of the shape it stored for it, so a shape drawn where a smaller
one is erased leaves stray pixels behind. Every object stores the shape it
drew, with one exception: the dying player keeps the shape Zep had when
he died while the frame loop draws 290..299 over it, and at the end only
290's box is restored. Hence the dying Zep stays inside the box that every
frame of Zep covers. The others:

  * the goal slot 300 is redrawn every frame and is what erases the home
    mark 280, the snapper 600..607 and the fly 650, so it is opaque under
    every pixel of theirs, where the game draws them;
  * only the strip's ten rows are restored each frame, so the score digits
    20..29, the tally marks 50..52 and the reserve life 285 stay in rows
    0..9 where the head-up display draws them; the digits, 16 apart, keep
    a pixel of the well between them;
  * the median's rows 108..118, where "READY!", the wave banner and the
    level-complete message print, are one flat tone;
  * on the title, "Last Game:" prints at (8, 176) over the dark strip,
    whose top edge is row 172.

A breach stops the generator with an AssertionError naming the shape.
"""

ZEP_FRAMES = [120 + 20 * d + f for d in range(4) for f in (0, 4, 8, 12)]
DEATH_FRAMES = list(range(290, 300))

# (shape, offset from the slot's position) drawn over the goal slot 300
SLOT_GUESTS = [(280, 2)] + [(n, 0) for n in range(600, 608)] + [(650, 2)]

# (shapes, y of the hot spot) drawn in the head-up strip, rows 0..9
STRIP_ROWS = (0, 9)
STRIP_SHAPES = [(range(20, 30), 6), (range(50, 53), 5), ([285], 6)]
DIGIT_PITCH = 16

MEDIAN_BAND = (108, 118)

TITLE_STRIP_TOP = 172
LAST_GAME_TEXT = (8, 176, 8 + 8 * 17 - 1, 183)   # "Last Game: " and six digits


def extent(img):
    """The opaque pixels' box relative to the hot spot, the canvas centre
    (W / 2, H / 2): (left, top, right, bottom), inclusive."""
    box = img.point(lambda v: 255 if v else 0).getbbox()
    assert box, "an empty shape"
    hx, hy = img.width // 2, img.height // 2
    return (box[0] - hx, box[1] - hy, box[2] - 1 - hx, box[3] - 1 - hy)


def common_box(shapes, numbers):
    """The box that every one of the shapes covers."""
    boxes = [extent(shapes[n]) for n in numbers]
    return (max(b[0] for b in boxes), max(b[1] for b in boxes),
            min(b[2] for b in boxes), min(b[3] for b in boxes))


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and
            inner[2] <= outer[2] and inner[3] <= outer[3])


def _opaque_at(img, dx, dy):
    """The opaque pixels of img as offsets from its hot spot, moved by (dx, dy)."""
    px = img.load()
    hx, hy = img.width // 2, img.height // 2
    return {(x - hx + dx, y - hy + dy) for y in range(img.height) for x in range(img.width)
            if px[x, y]}


def check_sprites(shapes):
    zep = common_box(shapes, ZEP_FRAMES)
    for n in DEATH_FRAMES:
        assert inside(extent(shapes[n]), zep), \
            "death frame %d reaches %s, outside Zep's common box %s" % (n, extent(shapes[n]), zep)

    slot = _opaque_at(shapes[300], 0, 0)
    for n, dy in SLOT_GUESTS:
        bare = _opaque_at(shapes[n], 0, dy) - slot
        assert not bare, "shape %d is drawn where the goal slot does not erase it: %s" % (
            n, sorted(bare)[:4])

    for n in range(20, 30):
        e = extent(shapes[n])
        assert e[2] - e[0] + 1 < DIGIT_PITCH, "digit %d is %d wide" % (n, e[2] - e[0] + 1)
    for numbers, y in STRIP_SHAPES:
        for n in numbers:
            e = extent(shapes[n])
            assert STRIP_ROWS[0] <= y + e[1] and y + e[3] <= STRIP_ROWS[1], \
                "shape %d covers rows %d..%d, outside the strip" % (n, y + e[1], y + e[3])
    return zep


def check_playfield(img):
    px = img.load()
    tones = {px[x, y] for y in range(MEDIAN_BAND[0], MEDIAN_BAND[1] + 1) for x in range(img.width)}
    assert len(tones) == 1, "the median's text band has %d tones" % len(tones)


def check_title(img, strip_colours):
    px = img.load()
    x0, y0, x1, y1 = LAST_GAME_TEXT
    for y in range(TITLE_STRIP_TOP, img.height):
        for x in range(img.width):
            assert px[x, y] in strip_colours, "title pixel (%d, %d) is not the strip's" % (x, y)
    assert TITLE_STRIP_TOP < y0 and y1 < img.height
    assert any(px[x, TITLE_STRIP_TOP - 1] not in strip_colours for x in range(x0, x1 + 1)), \
        "the strip's top edge is not at row %d" % TITLE_STRIP_TOP
