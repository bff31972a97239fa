#!/usr/bin/env python3
"""Finds a script that fills the goal slots of the first wave.

The game replays exactly from a fixed clock and a script, so a script can
be grown a hop at a time: each candidate hop (a wait, then one tick of an
arrow key) is tried by running the whole script so far plus that hop, and
kept when the debug log shows no death and the hop's progress: 10 points
for a new row, or a filled slot for the hop into the goal row.  When no
hop works from a place, the one before it is taken back (depth-first).

    autoplay.py ZEP CLOCK GOALS OUTFILE [START]
START is the script's first lines (default: Enter once the title screen
waits for keys, then the banner and the first seconds of the pass).
Writes the script (without its final close) to OUTFILE and exits 0, or
exits 1 when none was found within the run budget (AUTOPLAY_BUDGET runs,
AUTOPLAY_SECONDS seconds).  AUTOPLAY_TRACE=1 reports the search's progress.
"""
import os
import re
import subprocess
import sys
import time

zep, clock, goals_wanted, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
start = (sys.argv[5].split("\n") if len(sys.argv) > 5 else
         ["wait 20", "press enter", "wait 80"])
home = os.environ["ZEP_HOME"]
budget = int(os.environ.get("AUTOPLAY_BUDGET", "4000"))
deadline = time.time() + float(os.environ.get("AUTOPLAY_SECONDS", "1e9"))
trace = os.environ.get("AUTOPLAY_TRACE")
runs = 0

DEATH = re.compile(r"^player_doframe\(\): (drowned|run over|carried off the edge|no free goal)|^player_kill\(\)", re.M)
FILLED = re.compile(r"^goal_arrive\(\): slot at", re.M)
ROW = re.compile(r"^player_doframe\(\): new row at (-?\d+),", re.M)


def play(lines):
    """Runs the game on the script; returns (deaths, slots filled, rows
    reached, x of the last row reached)."""
    global runs
    runs += 1
    path = os.path.join(home, "auto.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines + ["close"]) + "\n")
    log = os.path.join(home, "debug.out")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, ZEP_SCRIPT=path, ZEP_CLOCK=clock, _DEBUG="5")
    subprocess.run([zep], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    text = open(log).read() if os.path.exists(log) else ""
    rows = ROW.findall(text)
    return len(DEATH.findall(text)), len(FILLED.findall(text)), len(rows), int(rows[-1]) if rows else 160


def hop(key, wait):
    """Waits, holds the key one tick: one hop; then sees it land and settle."""
    return ([f"wait {wait}"] if wait else []) + [f"down {key}", "wait 1", f"up {key}", "wait 5"]


def search(script, row, filled, rows, side=""):
    """Depth-first from the player on row `row` (12 the start row, 3 the top
    river row), with `filled` slots and `rows` row points so far; side holds
    the sideways hops made on the top river row."""
    if filled == goals_wanted:
        return script
    if trace:
        sys.stderr.write(f"row {row} filled {filled} runs {runs}\n")
        with open(os.path.join(home, f"at-{row}-{filled}.txt"), "w") as f:
            f.write("\n".join(script) + "\n")
    options = []
    for wait in range(0, 60, 2):
        options.append(("up", wait))
        # sideways on the top river row, to reach a slot that the log
        # drifts away from: a few hops one way, never back
        if row == 3 and wait % 8 == 0 and len(side) < 6:
            options += [(k, wait) for k in ("left", "right") if not side or side[-1] == k[0]]
    for key, wait in options:
        if runs > budget or time.time() > deadline:
            return None
        trial = script + hop(key, wait)
        deaths, got, scored, x = play(trial)
        if deaths:
            continue
        if key == "up" and row == 3:
            if got != filled + 1:
                continue
            # a new pass: back on the start row, waiting a few seconds
            found = search(trial + ["wait 60"], 12, filled + 1, scored)
        elif key == "up":
            if scored != rows + 1:
                continue
            # keep off the edges on the river, where the logs carry the
            # player away
            if row - 1 <= 6 and not 40 <= x <= 280:
                continue
            found = search(trial, row - 1, filled, scored)
        else:
            found = search(trial, row, filled, rows, side + key[0])
        if found:
            return found
    return None


result = search(start, 12, 0, 0)
sys.stderr.write(f"autoplay: {runs} runs\n")
if not result:
    sys.exit(1)
with open(out, "w") as f:
    f.write("\n".join(result) + "\n")
