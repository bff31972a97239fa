#!/usr/bin/python3
"""Draws all of Zep's art: data/art/NNN.png for every numbered sprite,
data/w1.png (playfield), data/zepttl.png (title) and the text screens'
face, platform/textfont.cpp.

Run with a Python 3 that has PIL (Debian: /usr/bin/python3 with
python3-pil):   /usr/bin/python3 data/src/make_art.py [--preview DIR]

The PNGs it writes are the sources the data build reads; a pixel artist
may edit them directly (keep the shared 256-colour palette; index 0 is
transparent in sprites). Re-running this script overwrites them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import zepdraw as D       # noqa: E402
import sprites            # noqa: E402
import vehicles           # noqa: E402
import world              # noqa: E402
import pictures           # noqa: E402
import checks             # noqa: E402
import textface           # noqa: E402

DATA = os.path.dirname(HERE)


def all_sprites():
    shapes = {}
    for fam in (sprites.plain, sprites.pointers, sprites.hud_digits, sprites.tally,
                sprites.player, sprites.reserve_life, sprites.death, sprites.passenger,
                vehicles.vehicles, world.logs, world.raft, world.slot, world.home_mark,
                world.fly, world.creature, world.walker, world.popups, world.buttons):
        part = fam()
        for n in part:
            assert n not in shapes, n
        shapes.update(part)
    return shapes


def main():
    shapes = all_sprites()
    artdir = os.path.join(DATA, "art")
    os.makedirs(artdir, exist_ok=True)
    for f in os.listdir(artdir):
        if f.endswith(".png"):
            os.remove(os.path.join(artdir, f))
    for n, img in sorted(shapes.items()):
        assert img.height <= 16 or n in (100, 101, 102, 103, 104, 300), (n, img.size)
        D.save(img, os.path.join(artdir, "%d.png" % n))
    zep_box = checks.check_sprites(shapes)
    playfield, title = pictures.playfield(), pictures.title()
    checks.check_playfield(playfield)
    n = pictures.R["navy"]
    checks.check_title(title, {pictures.INK, n[0], n[1], n[3]})
    D.save(playfield, os.path.join(DATA, "w1.png"))
    D.save(title, os.path.join(DATA, "zepttl.png"))
    sw = D.new(16 * 12, 16 * 12)
    for i in range(256):
        D.rect(sw, (i % 16) * 12, (i // 16) * 12, (i % 16) * 12 + 10, (i // 16) * 12 + 10, i)
    D.save(sw, os.path.join(HERE, "palette.png"))
    textface.main()
    print("%d sprites, 2 pictures; the dying Zep stays in x %d..%d, y %d..%d" % (
        (len(shapes),) + (zep_box[0], zep_box[2], zep_box[1], zep_box[3])))
    if "--preview" in sys.argv:
        import preview
        preview.run(shapes, sys.argv[sys.argv.index("--preview") + 1])


if __name__ == "__main__":
    main()
