#!/usr/bin/env python3
"""The world hall of fame's speed (make bench): zephall on SQLite in a
scratch directory, sent recordings the game made (a short game: the start
of wave 1 as tests/scenario/wave1.script plays it, F10, a name, the hall;
each one started a tick later than the one before, since a game ranks once).

  verifications a second, one client: submissions one after another
  verifications a second and the time of a submission (median, p99, worst)
  under 100 clients at once, each sending ROUNDS submissions

usage: hall.py BUILD_DIR [ROUNDS]"""

import concurrent.futures
import http.client
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.abspath(sys.argv[1])
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
TMP = tempfile.mkdtemp(prefix="zep-hall-bench-")


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenario", "wave1.script")) as f:
    WAVE1 = f.read().splitlines(keepends=True)


def record(i):
    home = os.path.join(TMP, "home%d" % i)
    os.mkdir(home)
    with open(os.path.join(home, "in.script"), "w") as f:
        f.write("wait %d\n" % (i + 1) + "".join(WAVE1[:len(WAVE1) // 8]) +
                "press f10\nwait 60\ntype ANNA\npress enter\nwait 60\npress esc\nwait 20\n")
    env = {"PATH": "/usr/bin:/bin", "ZEP_VIDEO": "headless", "ZEP_HOME": home,
           "ZEP_SCRIPT": os.path.join(home, "in.script"), "ZEP_RECORD": "rec", "ZEP_CLOCK": "1000000"}
    subprocess.run([os.path.join(BUILD, "zep")], env=env, check=True, capture_output=True)
    with open(os.path.join(home, "rec"), "rb") as f:
        return f.read()


def submit(port, body):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
    t = time.monotonic()
    c.request("POST", "/api/runs?name=bench", body=body, headers={"Content-Type": "text/plain"})
    r = c.getresponse()
    r.read()
    c.close()
    if r.status != 200:
        raise RuntimeError("submission refused: %d" % r.status)
    return time.monotonic() - t


def main():
    n, clients = 40, 100
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        recs = list(pool.map(record, range(n + clients * ROUNDS)))

    def body():
        return recs.pop()
    server = subprocess.Popen([os.path.join(BUILD, "zephall"), "--db", os.path.join(TMP, "hall.sqlite"), "--port",
                               "0", "--rate", "1000000"], stdout=subprocess.PIPE)
    try:
        port = int(re.search(rb"127\.0\.0\.1:(\d+)/", server.stdout.readline()).group(1))
        print("a recording: %d bytes, %d lines, %d ticks of play; replayed by a child of zephall (%d processors)" %
              (len(recs[0]), recs[0].count(b"\n"), sum(int(w) for w in re.findall(rb"^wait (\d+)$", recs[0], re.M)),
               os.cpu_count()))
        t = time.monotonic()
        one = [submit(port, body()) for _ in range(n)]
        took = time.monotonic() - t
        print("one client: %.1f verifications/s (%d in %.2f s), a submission median %.1f ms" %
              (n / took, n, took, statistics.median(one) * 1000))

        times = []
        lock = threading.Lock()

        def client():
            for _ in range(ROUNDS):
                with lock:
                    b = body()
                d = submit(port, b)
                with lock:
                    times.append(d)
        t = time.monotonic()
        threads = [threading.Thread(target=client) for _ in range(clients)]
        for th in threads:
            th.start()
        for th in threads:
            th.join()
        took = time.monotonic() - t
        times.sort()
        p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
        print("%d clients at once, %d submissions each: %.1f verifications/s (%d in %.2f s); a submission "
              "median %.0f ms, p99 %.0f ms, worst %.0f ms" % (clients, ROUNDS, len(times) / took, len(times), took,
                                                             statistics.median(times) * 1000, p99 * 1000,
                                                             times[-1] * 1000))
    finally:
        server.kill()
        server.wait()
        shutil.rmtree(TMP, ignore_errors=True)


main()
