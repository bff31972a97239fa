#!/usr/bin/env python3
"""The world hall of fame end to end: real zephall servers on free ports of
127.0.0.1, fed recordings the game itself made, honest and forged.

usage: hall_test.py BUILD_DIR sqlite|postgresql

sqlite: the database is a file in the test's temporary directory.
postgresql: the test makes its own PostgreSQL server there with initdb and
pg_ctl, as nobody when run as root, reached through a Unix socket only; no
PostgreSQL installed is a skip (status 77)."""

import concurrent.futures
import glob
import http.client
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

BUILD = os.path.abspath(sys.argv[1])
KIND = sys.argv[2]
TMP = tempfile.mkdtemp(prefix="zep-hall-test-")
SERVERS = []
FNV_START, FNV_PRIME = 14695981039346656037, 1099511628211


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def fnv(data, h=FNV_START):
    for b in data:
        h = ((h ^ b) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def resign(text):
    """A forger's recording: every game line's check made to match what
    comes before it again (anyone can; the replay still has the last word)."""
    out = b""
    for line in text.splitlines(keepends=True):
        if line.startswith(b"# game "):
            line = re.sub(rb"check [0-9a-f]{16}", b"check %016x" % fnv(out), line)
        out += line
    return out


def record(name, body):
    """A recording the game makes headless of body (the start of wave 1 as
    the wave scenario plays it), F10, a name and the hall."""
    home = os.path.join(TMP, "home-" + name)
    os.mkdir(home)
    script = os.path.join(home, "in.script")
    with open(script, "w") as f:
        f.write(body + "press f10\nwait 60\ntype ANNA\npress enter\nwait 60\npress esc\nwait 20\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "ZEP_VIDEO": "headless", "ZEP_HOME": home,
           "ZEP_SCRIPT": script, "ZEP_RECORD": "rec", "ZEP_CLOCK": "1000000"}
    r = subprocess.run([os.path.join(BUILD, "zep")], env=env, capture_output=True, timeout=120)
    if r.returncode != 0:
        fail("recording %s: status %d %s" % (name, r.returncode, r.stderr))
    with open(os.path.join(home, "rec"), "rb") as f:
        return f.read()


def after_clock(rec, line):
    """rec with line put in after its clock line."""
    return re.sub(rb"^(clock \d+\n)", lambda m: m.group(1) + line, rec, count=1, flags=re.M)


def start(*args):
    db = DB() if callable(DB) else DB
    p = subprocess.Popen([os.path.join(BUILD, "zephall"), "--db", db, "--port", "0", *args],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    SERVERS.append(p)
    line = p.stdout.readline().decode()
    m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not m:
        fail("zephall did not start: %r %r" % (line, p.stdout.read()))
    return int(m.group(1))


def request(port, method, path, body=None, timeout=120):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    c.request(method, path, body=body, headers={"Content-Type": "text/plain"} if body is not None else {})
    r = c.getresponse()
    data = r.read()
    c.close()
    return r.status, data


def submit(port, rec, name="ANNA", claim=None):
    q = "name=" + urllib.parse.quote_from_bytes(name if isinstance(name, bytes) else name.encode())
    if claim is not None:
        q += "&claim=%d" % claim
    status, data = request(port, "POST", "/api/runs?" + q, rec)
    return status, json.loads(data)


def scores(port, mode="classic", limit=100):
    status, data = request(port, "GET", "/api/scores?mode=%s&limit=%d" % (mode, limit))
    if status != 200:
        fail("scores: %d %s" % (status, data))
    return json.loads(data)["scores"]


def expect_refused(port, what, rec, status, words, **kw):
    t = time.monotonic()
    got, answer = submit(port, rec, **kw)
    took = time.monotonic() - t
    if got != status or answer.get("ok") is not False or not re.search(words, answer.get("error", "")):
        fail("%s: wanted %d /%s/, got %d %s" % (what, status, words, got, answer))
    print("refused as it should be: %s (%d, %.2f s): %s" % (what, got, took, answer["error"]))
    return took


def postgres():
    """A PostgreSQL server of the test's own: its database URL."""
    initdb = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not initdb:
        print("skipped: PostgreSQL is not installed (apt-get install postgresql)")
        sys.exit(77)
    bindir = os.path.dirname(initdb[-1])
    data = os.path.join(TMP, "pg")
    os.mkdir(data)
    user = pwd.getpwuid(os.getuid()).pw_name
    as_user = []
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chmod(TMP, 0o755)
        os.chown(data, nobody.pw_uid, nobody.pw_gid)
        user = "nobody"
        as_user = ["runuser", "-u", "nobody", "--"]
    r = subprocess.run(as_user + [os.path.join(bindir, "initdb"), "-D", data, "-U", user, "-A", "trust"],
                       capture_output=True)
    if r.returncode != 0:
        print("skipped: initdb failed: %s" % r.stderr.decode()[-400:])
        sys.exit(77)
    port = 20000 + os.getpid() % 20000
    r = subprocess.run(as_user + [os.path.join(bindir, "pg_ctl"), "-D", data, "-w", "-l", data + "/log", "-o",
                                  "-c listen_addresses='' -k %s -p %d" % (data, port), "start"],
                       capture_output=True)
    if r.returncode != 0:
        fail("pg_ctl start: %s %s" % (r.stderr.decode(), open(data + "/log").read()[-800:]))
    SERVERS.append(lambda: subprocess.run(as_user + [os.path.join(bindir, "pg_ctl"), "-D", data, "-m",
                                                     "immediate", "stop"], capture_output=True))
    n = [0]

    def fresh():
        # Each server of the test gets a database of its own.
        n[0] += 1
        name = "hall%d" % n[0]
        subprocess.run(as_user + [os.path.join(bindir, "createdb"), "-h", data, "-p", str(port), "-U", user, name],
                       check=True)
        return "postgresql:///%s?host=%s&port=%d&user=%s" % (name, data, port, user)
    return fresh


WAVE1 = []  # tests/scenario/wave1.script, a line an item


def main():
    global DB
    DB = postgres() if KIND == "postgresql" else (lambda: os.path.join(TMP, "hall-%d.sqlite" % len(SERVERS)))
    t0 = time.monotonic()
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenario", "wave1.script")) as f:
        WAVE1[:] = f.read().splitlines(keepends=True)
    recs = [record("part%d" % k, "".join(WAVE1[:len(WAVE1) * k // 4])) for k in range(1, 5)]
    print("4 recordings made in %.2f s" % (time.monotonic() - t0))
    for r in recs:
        if not r.startswith(b"# a run recorded by zep") or not re.search(rb"^# build zep \S+ data [0-9a-f]{16}$", r,
                                                                         re.M):
            fail("the recording does not name its build: %r" % r[:200])
        if not re.search(rb"^# game classic score \d+ wave \d+ check [0-9a-f]{16}$", r, re.M):
            fail("the recording has no game line: %r" % r)

    port = start("--rate", "1000", "--max-bytes", "200000", "--max-ticks", "20000")

    # Honest runs, through zeptool: verified and ranked at the replayed score.
    t = time.monotonic()
    for i, r in enumerate(recs):
        path = os.path.join(TMP, "rec%d" % i)
        with open(path, "wb") as f:
            f.write(r)
        p = subprocess.run([os.path.join(BUILD, "zeptool"), "submit", "http://127.0.0.1:%d" % port, path, "--name",
                            "player%d" % i], capture_output=True, text=True)
        if p.returncode != 0 or not re.search(r"classic: score \d+, wave \d+, rank \d+", p.stdout):
            fail("zeptool submit: %d %s %s" % (p.returncode, p.stdout, p.stderr))
        print("zeptool submit:", p.stdout.strip().replace("\n", " | "))
    print("4 verified in %.2f s" % (time.monotonic() - t))
    top = scores(port)
    claimed = sorted((int(re.search(rb"^# game classic score (\d+)", r, re.M).group(1)) for r in recs), reverse=True)
    if [e["score"] for e in top] != claimed or [e["rank"] for e in top] != [1, 2, 3, 4]:
        fail("the hall is not the replayed scores, best first: %s against %s" % (top, claimed))
    if len(set(claimed)) < 2:
        fail("the recordings should reach different scores: %s" % claimed)
    if scores(port, "extended") != []:
        fail("classic games ranked as extended")
    rec_path = top[0]["recording"]
    status, body = request(port, "GET", rec_path)
    if status != 200 or body not in recs:
        fail("the ranked run's recording is not what was sent: %d" % status)

    best_score = claimed[0]
    # Refusals, each with its reason.
    expect_refused(port, "the same recording again", recs[0], 409, "already")
    expect_refused(port, "the same game in a longer recording", recs[0] + b"wait 5\n", 409, "every game")
    v = recs[3] + b"wait 1\n"
    expect_refused(port, "a claim above the replay", v, 422, "claimed %d" % (best_score + 1), claim=best_score + 1)
    # A longer wait before the player's first hop: the game in the recording changes.
    edited = re.sub(rb"^(down up\n(?:.*\n)*?)wait (\d+)$", lambda m: m.group(1) + b"wait %d" % (int(m.group(2)) + 7),
                    recs[3], count=1, flags=re.M)
    if edited == recs[3]:
        fail("no wait to edit in %r" % recs[3][:300])
    expect_refused(port, "an input edited after play", edited, 400, "changed after play")
    inflated = resign(re.sub(rb"^(# game classic score )\d+", rb"\g<1>99999", recs[3], flags=re.M))
    expect_refused(port, "a game line raised and signed again", inflated, 422, "does not end the games")
    moved = resign(edited)
    expect_refused(port, "inputs changed and signed again", moved + b"wait 2\n", 422, "does not end the games")
    other = resign(re.sub(rb"^# build zep (\S+) data [0-9a-f]+", rb"# build zep 0.9 data 0123456789abcdef", recs[1],
                          flags=re.M))
    expect_refused(port, "another build's recording", other, 409, "made by zep 0.9 data 0123456789abcdef")
    expect_refused(port, "garbage", os.urandom(3000) + b"\n", 400, "not a recording")
    expect_refused(port, "a dump command", after_clock(recs[1], b"dump x\n"), 400,
                   "not a line a recording holds")
    expect_refused(port, "a broken key", recs[1].replace(b"down up", b"down nokey", 1), 400,
                   "not a line a recording holds")
    expect_refused(port, "no build line", re.sub(rb"^# build .*\n", b"", recs[1], flags=re.M), 400, "build")
    expect_refused(port, "no game ended", b"".join(recs[1].splitlines(True)[:6]), 400, "ends no game")
    expect_refused(port, "an empty body", b"", 400, "not a recording")
    expect_refused(port, "an empty name", recs[2] + b"wait 3\n", 400, "name", name="")
    expect_refused(port, "oversized (over --max-bytes)", recs[1] + b"wait 1\n" * 40000, 413, "larger than")
    slow = after_clock(recs[1], b"wait 100000000\n")
    expect_refused(port, "a wait of months (over --max-ticks)", resign(slow), 400, "plays longer")
    status, data = request(port, "POST", "/api/runs?name=x", b"x" * 300000)
    if status != 413:
        fail("a huge upload: %d %s" % (status, data))
    for path, want in (("/api/scores?mode=arcade", 400), ("/api/scores?limit=0", 400), ("/api/scores?limit=x", 400),
                       ("/api/runs/999/recording", 404), ("/nothing", 404)):
        status, data = request(port, "GET", path)
        if status != want or b"error" not in data:
            fail("%s: wanted %d with a reason, got %d %s" % (path, want, status, data))

    # A name of any bytes: stored as sent, shown escaped.
    evil = b"<script>alert(1)</script>&\"'\x00\xff\x1b\xc3\xa9"
    odd = record("odd", "wait 150\n" + "".join(WAVE1[:len(WAVE1) // 8]))
    status, answer = submit(port, odd, name=evil)
    if status != 200:
        fail("an odd name: %d %s" % (status, answer))
    status, page = request(port, "GET", "/")
    page = page.decode("utf-8")
    want = "&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;\\x00\\xff\\x1bé"
    if status != 200 or want not in page or "<script>" in page:
        fail("the page does not show the name escaped: %s" % page[:3000])
    if not re.search(r'<a class="play" href="[^"]*/api/runs/\d+/recording">play</a>', page):
        fail("the page has no links to play the recordings")
    names = [e["name"] for e in scores(port)]
    if "<script>alert(1)</script>&\"'\\x00\\xff\\x1bé" not in names:
        fail("the JSON does not show the name: %s" % names)

    # A replay that runs into the wall-time limit is killed and refused.
    port2 = start("--wall-ms", "300", "--max-ticks", "200000000")
    slow = resign(after_clock(recs[1], b"wait 50000000\n"))
    took = expect_refused(port2, "a replay that would play for months", slow, 422, "took longer than 300 ms")
    if took > 5:
        fail("the slow replay took %.1f s to refuse" % took)

    # The rate limit of one address.
    port3 = start("--rate", "2")
    answers = [submit(port3, recs[i])[0] for i in range(3)]
    if answers[:2] != [200, 200] or answers[2] != 429:
        fail("the rate limit: %s" % answers)
    print("rate limit: 2 taken, the third 429")

    # 100 at once: every one answered, none lost, the ranks consistent.  A
    # hundred games of their own (the same game ranks once): each starts a
    # few ticks later than the one before.
    n = 100
    t = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        many = list(pool.map(lambda i: record("c%d" % i, "wait %d\n" % (i + 1) + "".join(WAVE1[:len(WAVE1) // 8])),
                             range(n)))
    print("%d more recordings made in %.2f s" % (n, time.monotonic() - t))
    results = [None] * n

    def send(i):
        try:
            results[i] = submit(port, many[i], name="c%d" % i)
        except Exception as e:  # an answer lost is the failure itself
            results[i] = (0, {"error": repr(e)})
    t = time.monotonic()
    threads = [threading.Thread(target=send, args=(i,)) for i in range(n)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    took = time.monotonic() - t
    bad = [(i, r) for i, r in enumerate(results) if r[0] != 200]
    if bad:
        fail("%d of %d concurrent submissions failed: %s" % (len(bad), n, bad[:3]))
    top = scores(port, limit=100)
    status, data = request(port, "GET", "/api/scores?mode=classic&limit=100")
    mine = [e for e in top if e["name"].startswith("c")]
    every = scores(port, limit=100)
    if [e["rank"] for e in every] != list(range(1, len(every) + 1)) or \
            [e["score"] for e in every] != sorted((e["score"] for e in every), reverse=True):
        fail("the hall is out of order: %s" % every)
    # No run is lost, and none is ranked better now than when it came in.
    runs = {e["run"]: e for e in every}
    counted = sum(1 for e in every)
    if counted != 100:
        fail("the top 100 should be full: %d" % counted)
    for i, (status, answer) in enumerate(results):
        g = answer["games"][0]
        if g["score"] != int(re.search(rb"^# game classic score (\d+)", many[i], re.M).group(1)):
            fail("concurrent run %d ranked at %d" % (i, g["score"]))
        e = runs.get(answer["run"])
        if e and e["rank"] < g["rank"]:
            fail("run %d ranks %d now, better than the %d it was given" % (answer["run"], e["rank"], g["rank"]))
    print("100 concurrent submissions: all verified in %.2f s, ranks consistent" % took)
    print("ok (%.1f s)" % (time.monotonic() - t0))


try:
    main()
finally:
    for s in reversed(SERVERS):
        if callable(s):
            s()
        else:
            s.kill()
            s.wait()
    shutil.rmtree(TMP, ignore_errors=True)
