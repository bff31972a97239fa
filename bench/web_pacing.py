# web_pacing.py - the web page's frame pacing and the browser's CPU while a
# game plays, in headless Chromium (software rendering, as on a machine
# without a GPU), driven as the browser test drives it (tests/web/harness.py).
#   python3 bench/web_pacing.py [SITE [SECONDS [ZEP]]]
# SITE is the page's folder (build-web by default, made by make web), ZEP
# the native game (build/zep), whose first try tells when Zep stands at the
# start.  The game starts from the title and the player hops to and fro
# along the start row, so the traffic moves every frame and every game
# frame is a present.  Prints the frames a second against the BIOS tick's
# 18.2065 Hz, the drift of the last frame against the tick clock, the
# spread of the intervals, and the CPU of every Chromium process (the median
# over spans of 10 s with their range, and over the whole time): first on a
# desktop's 960 x 720 with the keyboard, then on a phone held sideways
# (844 x 390 CSS pixels at 3 device pixels each, the touch controls beside
# the picture) with a finger on the D-pad.
#
# The yardstick, measured in the same run just before the game on the
# desktop, the same keys sent to it: a minimal page that does the least a
# page could for the same picture at the same pace, the 320 x 200 start of
# a game in 256 colours with bands of it moving a pixel a frame, every
# pixel to RGBA, three times larger with hard edges, then to the page's
# size with linear filtering.  The bar: the game's page at most 1.1 times
# its CPU.
import base64
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from harness import alike, frame, launch_page, native_title_and_start, serve, zep_at_start  # noqa: E402

TICK_HZ = 1193182 / 65536
SPAN = 10  # seconds a CPU figure is taken over


def tree_cpu(pid):
    """CPU seconds used so far by the process pid and all its descendants."""
    hz = os.sysconf('SC_CLK_TCK')
    kids, used = {}, {}
    for d in os.listdir('/proc'):
        if not d.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % d) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(')') + 2:].split(' ')
        kids.setdefault(int(fields[1]), []).append(int(d))
        used[int(d)] = (int(fields[11]) + int(fields[12])) / hz
    total, todo = 0.0, [pid]
    while todo:
        p = todo.pop()
        total += used.get(p, 0)
        todo += kids.get(p, [])
    return total


# The minimal page: PIX (320 x 200 palette indices, base64) and PAL (256
# RGBA words) filled in; window.zep.presents as the game's page keeps it.
MINIMAL_PAGE = r"""<!doctype html>
<html><head><meta charset="utf-8"><title>minimum</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
canvas { display: block; width: 100vw; height: 100vh; }</style></head>
<body><canvas id="c"></canvas><script>
'use strict';
var W = 320, H = 200, K = 3, TICK_MS = 65536000 / 1193182;
var pix = Uint8Array.from(atob('PIX'), function (c) { return c.charCodeAt(0); });
var pal = new Uint32Array([PAL]);
var c = document.getElementById('c'), ctx = c.getContext('2d');
var src = document.createElement('canvas'); src.width = W; src.height = H;
var sctx = src.getContext('2d'), img = sctx.createImageData(W, H), out = new Uint32Array(img.data.buffer);
var big = document.createElement('canvas'); big.width = W * K; big.height = H * K;
var bctx = big.getContext('2d');
window.zep = { presents: [] };
var t0 = performance.now(), n = 0;
function frame() {
  // Bands of the picture a pixel along, as traffic moves.
  for (var y = 40; y < 180; y += 2) {
    var row = pix.subarray(y * W, y * W + W), first = row[0];
    row.copyWithin(0, 1);
    row[W - 1] = first;
  }
  for (var i = 0; i < W * H; i++) out[i] = pal[pix[i]];
  sctx.putImageData(img, 0, 0);
  var cw = c.clientWidth * devicePixelRatio, ch = c.clientHeight * devicePixelRatio;
  if (c.width !== cw || c.height !== ch) { c.width = cw; c.height = ch; }
  var dw = cw, dh = Math.floor(cw * 3 / 4);
  if (dh > ch) { dh = ch; dw = Math.floor(ch * 4 / 3); }
  bctx.imageSmoothingEnabled = false;
  bctx.drawImage(src, 0, 0, W * K, H * K);
  ctx.imageSmoothingEnabled = true;
  ctx.drawImage(big, (cw - dw) >> 1, (ch - dh) >> 1, dw, dh);
  zep.presents.push(performance.now());
  if (zep.presents.length > 4096) zep.presents.splice(0, 2048);
  n++;
  setTimeout(frame, Math.max(0, t0 + n * TICK_MS - performance.now()));
}
frame();
</script></body></html>
"""


def minimal_page(folder, picture):
    """Writes the minimal page of the RGBA frame picture into folder as
    minimal.html."""
    colours, pix = {}, bytearray()
    for p in picture.words():
        pix.append(colours.setdefault(p, len(colours)) & 255)
    pal = sorted(colours, key=colours.get)[:256]
    pal += [0xFF000000] * (256 - len(pal))
    page = MINIMAL_PAGE.replace('PIX', base64.b64encode(bytes(pix)).decode()).replace('PAL', ','.join(map(str, pal)))
    with open(os.path.join(folder, 'minimal.html'), 'w') as f:
        f.write(page)


def measure(browser, page, seconds, phone):
    """Hops right and left for seconds, a hop every half second, the key
    held as long as a finger would: the page clock of each present, the
    browser's CPU over each span of SPAN seconds and over the whole time
    (percent of one core), and the time taken."""
    t0, cpu0 = time.monotonic(), tree_cpu(browser.proc.pid)
    first = page.evaluate('zep.presents.length')
    if phone:
        arms = {True: page.centre('#dpad', 0.85, 0.5), False: page.centre('#dpad', 0.15, 0.5)}
        hold, let_go = lambda right: page.touch('touchStart', *arms[right]), lambda right: page.touch('touchEnd')
    else:
        keys = {True: 'ArrowRight', False: 'ArrowLeft'}
        hold, let_go = lambda right: page.key_down(keys[right]), lambda right: page.key_up(keys[right])
    right = True
    spans, at, cpu_at = [], t0, cpu0
    while time.monotonic() < t0 + seconds:
        hold(right)
        time.sleep(0.11)
        let_go(right)
        time.sleep(0.4)
        right = not right
        now = time.monotonic()
        if now >= at + SPAN:
            cpu_now = tree_cpu(browser.proc.pid)
            spans.append(100 * (cpu_now - cpu_at) / (now - at))
            at, cpu_at = now, cpu_now
    cpu1, t1 = tree_cpu(browser.proc.pid), time.monotonic()
    return page.evaluate('zep.presents.slice(%d)' % first), spans, 100 * (cpu1 - cpu0) / (t1 - t0), t1 - t0


def play(site, seconds, title, start, phone):
    """Plays for seconds, on a phone or a desktop: measure's figures."""
    server = serve(site)
    browser, page = launch_page(844, 390, phone=True, scale=3) if phone else launch_page(960, 720)
    try:
        page.goto('http://127.0.0.1:%d/index.html' % server.server_address[1])
        page.wait_for('the title', lambda: alike(frame(page), title) > 0.97)
        if phone:
            page.tap(*page.on_screen(74, 96))  # PLAY
        else:
            page.press('Enter')
        page.wait_for('Zep at the start', lambda: zep_at_start(page, start), 120)
        return measure(browser, page, seconds, phone)
    finally:
        page.close()
        browser.close()
        server.shutdown()


def play_minimal(seconds, start):
    """The minimal page on the desktop for seconds: measure's figures."""
    folder = tempfile.mkdtemp(prefix='zep-minimal-')
    server = serve(folder)
    browser, page = launch_page(960, 720)
    try:
        minimal_page(folder, start)
        page.goto('http://127.0.0.1:%d/minimal.html' % server.server_address[1])
        page.wait_for('the minimal page', lambda: page.evaluate('window.zep ? zep.presents.length : 0') > 18)
        return measure(browser, page, seconds, False)
    finally:
        page.close()
        browser.close()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


def report(times, spans, whole, seconds, where):

    span = (times[-1] - times[0]) / 1000
    frames = len(times) - 1
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    drift = (span - frames / TICK_HZ) * 1000

    def pct(q):
        return '%.1f' % gaps[min(len(gaps) - 1, int(q * len(gaps)))]

    print('%s: frame pacing over %.1f s of play: %.3f frames/s (the tick: %.3f), drift %.0f ms against the tick clock'
          % (where, span, frames / span, TICK_HZ, drift))
    print('  intervals: median %s ms, 1%% %s ms, 99%% %s ms, longest %.1f ms (one frame: %.1f ms)'
          % (pct(0.5), pct(0.01), pct(0.99), gaps[-1], 1000 / TICK_HZ))
    if spans:
        cpu = '%.1f%% of one core, median [min-max] of %d spans of %.0f s: [%.1f-%.1f]; %.1f%% over the whole %.0f s' % (
            statistics.median(spans), len(spans), SPAN, min(spans), max(spans), whole, seconds)
    else:
        cpu = '%.1f%% of one core over %.0f s' % (whole, seconds)
    print('  browser CPU while playing (all Chromium processes, software rendering): ' + cpu)


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else 'build-web'
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    zep = sys.argv[3] if len(sys.argv) > 3 else 'build/zep'
    scratch = tempfile.mkdtemp(prefix='zep-pacing-')
    try:
        title, start = native_title_and_start(zep, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    load = os.getloadavg()
    least = play_minimal(seconds, start)
    report(*least, 'The minimal page (the yardstick), 960 x 720, keyboard')
    game = play(site, seconds, title, start, False)
    report(*game, 'Desktop, 960 x 720, keyboard')
    if least[1] and game[1]:
        ratio = statistics.median(game[1]) / statistics.median(least[1])
        print("  the game's page against the minimal page: %.2f times its CPU (medians of the spans); bar 1.1: %s"
              % (ratio, 'met' if ratio <= 1.1 else 'NOT met'))
    report(*play(site, seconds, title, start, True), 'Phone on its side, 844 x 390 at 3 device pixels, D-pad')
    print('load average at the start: %.2f %.2f %.2f, at the end: %.2f %.2f %.2f (%d cores)'
          % (load + os.getloadavg() + (os.cpu_count(),)))


if __name__ == '__main__':
    main()
