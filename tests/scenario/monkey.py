#!/usr/bin/env python3
"""A monkey at the keyboard and the mouse: writes a seeded random input
script of TICKS ticks for the game, holding and releasing keys in every
state the game has (title, play, pause, help, hall of fame, name entry,
the mode switch) and clicking everywhere but the quit button.  Esc and Q,
which end the program, are left out, so a run ends when the script does.

    monkey.py SEED TICKS > FILE
"""
import random
import sys

seed, ticks = int(sys.argv[1]), int(sys.argv[2])
rnd = random.Random(seed)
keys = ["up", "down", "left", "right", "enter", "space", "p", "f1", "f2", "f5", "f9", "f10",
        "g", "h", "e", "a", "b", "c", "backspace", "home", "end", "pgup", "pgdn", "tab"]
held = set()
lines = []
t = 0
while t < ticks:
    r = rnd.random()
    if r < 0.45:
        k = rnd.choice(keys[:4])  # the arrows most of all: play is most of a game
        if k in held:
            lines.append("up " + k)
            held.discard(k)
        else:
            lines.append("down " + k)
            held.add(k)
    elif r < 0.7:
        lines.append("press " + rnd.choice(keys))
    elif r < 0.8:
        lines.append("type " + "".join(rnd.choice("abcdefghijklmnoprstuvwxyz ") for _ in range(rnd.randint(1, 6))))
    elif r < 0.9:
        x, y = rnd.randrange(320), rnd.randrange(200)
        if 180 <= x <= 295 and 165 <= y <= 199:
            y = 20  # never the quit button
        lines.append("mouse %d %d" % (x, y))
        if rnd.random() < 0.5:
            lines.append("click " + rnd.choice(["left", "right"]))
            t += 1
    wait = rnd.choice([1, 2, 3, 5, 8, 13, 40, 90])
    lines.append("wait %d" % wait)
    t += wait
for k in sorted(held):
    lines.append("up " + k)
print("# monkey seed %d, %d ticks" % (seed, ticks))
print("\n".join(lines))
