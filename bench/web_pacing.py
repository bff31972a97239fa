# web_pacing.py - the web page's frame pacing and the browser's CPU while a
# game plays, in headless Chromium (software rendering, as on a machine
# without a GPU), driven as the browser test drives it (tests/web/harness.py).
#   python3 bench/web_pacing.py [SITE [SECONDS [ZEP [ROUNDS]]]]
# SITE is the page's folder (build-web by default, made by make web), ZEP
# the native game (build/zep), whose first try tells when Zep stands at the
# start.  The game starts from the title and the player hops to and fro
# along the start row, so the traffic moves every frame and every game
# frame is a present; each hop sounds.  SECONDS of play (100 by default)
# are split into ROUNDS rounds (5); each round plays the game's page and
# its two yardsticks, each in a browser of its own, one after the other in
# an order that turns from round to round, so that the machine's load
# falls on all three alike.  Prints the frames a second against the BIOS
# tick's 18.2065 Hz, the drift against the tick clock and the spread of the
# intervals; the CPU of every Chromium process, the median over the rounds
# with their range, and its share by process (the renderer, the GPU
# process that composites the page, the browser, the audio service); and
# the game's page against each yardstick, the median of the rounds' ratios
# with their range.  Last, the game once on a phone held sideways (844 x
# 390 CSS pixels at 3 device pixels each, the touch controls beside the
# picture) with a finger on the D-pad.
#
# The yardsticks get the same keys on the same 960 x 720 page: minimal
# pages that do the least a page could for the same picture at the same
# pace, the 320 x 200 start of a game in 256 colours with bands of it
# moving a pixel a frame, every pixel to RGBA each frame, three times
# larger with hard edges, then to the page's size with linear filtering.
# The least of them leaves that last step to the browser's compositor,
# showing the enlarged canvas at the page's size, as the game's page does;
# the other draws it onto a canvas of the page's size.  Neither makes a
# sound.  The bar: the game's page at most 1.1 times the least one's CPU.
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
SPAN = 10  # seconds a CPU figure is taken over on the phone


def process_kind(pid):
    """What a Chromium process is: its --type (the browser has none), a
    utility process by its service; None when it is gone.  Chromium
    rewrites its command line into one string, spaces between."""
    try:
        with open('/proc/%d/cmdline' % pid) as f:
            args = f.read().replace('\0', ' ').split()
    except OSError:
        return None
    kind = {'': 'browser', 'renderer': 'renderer', 'gpu-process': 'GPU process'}
    t = next((a[7:] for a in args if a.startswith('--type=')), '')
    if t == 'utility':
        sub = next((a[19:] for a in args if a.startswith('--utility-sub-type=')), '')
        return {'audio.mojom.AudioService': 'audio service'}.get(sub, 'other')
    return kind.get(t, 'other')


def tree_cpu(pid):
    """CPU seconds used so far by the process pid and all its descendants,
    by process_kind."""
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
    total, todo = {}, [pid]
    while todo:
        p = todo.pop()
        kind = process_kind(p) if p != pid else 'browser'
        if kind:
            total[kind] = total.get(kind, 0) + used.get(p, 0)
        todo += kids.get(p, [])
    return total


def cpu_since(before, after, seconds):
    """Percent of one core by kind between two tree_cpu readings."""
    return {k: 100 * (v - before.get(k, 0)) / seconds for k, v in after.items()}


# The minimal pages: PIX (320 x 200 palette indices, base64) and PAL (256
# RGBA words) filled in, BY_COMPOSITOR true for the least one;
# window.zep.presents as the game's page keeps it.
MINIMAL_PAGE = r"""<!doctype html>
<html><head><meta charset="utf-8"><title>minimum</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
canvas { display: block; width: 100vw; height: 100vh; }
canvas.least { position: absolute; }</style></head>
<body><canvas id="c"></canvas><script>
'use strict';
var W = 320, H = 200, K = 3, TICK_MS = 65536000 / 1193182, BY_COMPOSITOR = LEAST;
var pix = Uint8Array.from(atob('PIX'), function (c) { return c.charCodeAt(0); });
var pal = new Uint32Array([PAL]);
var c = document.getElementById('c');
var src = document.createElement('canvas'); src.width = W; src.height = H;
var sctx = src.getContext('2d'), img = sctx.createImageData(W, H), out = new Uint32Array(img.data.buffer);
var big = BY_COMPOSITOR ? c : document.createElement('canvas'); big.width = W * K; big.height = H * K;
var bctx = big.getContext('2d', { alpha: !BY_COMPOSITOR }), ctx = BY_COMPOSITOR ? null : c.getContext('2d');
if (BY_COMPOSITOR) c.className = 'least';
var placed = '';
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
  var d = devicePixelRatio, cw = Math.round(innerWidth * d), ch = Math.round(innerHeight * d);
  var dw = cw, dh = Math.floor(cw * 3 / 4);
  if (dh > ch) { dh = ch; dw = Math.floor(ch * 4 / 3); }
  bctx.imageSmoothingEnabled = false;
  bctx.drawImage(src, 0, 0, W * K, H * K);
  if (BY_COMPOSITOR) {
    // The canvas shown at the picture's size in the middle of the page.
    var at = [(cw - dw) >> 1, (ch - dh) >> 1, dw, dh].map(function (v) { return v / d + 'px'; });
    if (at.join() !== placed) {
      placed = at.join();
      c.style.left = at[0]; c.style.top = at[1]; c.style.width = at[2]; c.style.height = at[3];
    }
  } else {
    if (c.width !== cw || c.height !== ch) { c.width = cw; c.height = ch; }
    ctx.imageSmoothingEnabled = true;
    ctx.drawImage(big, (cw - dw) >> 1, (ch - dh) >> 1, dw, dh);
  }
  zep.presents.push(performance.now());
  if (zep.presents.length > 4096) zep.presents.splice(0, 2048);
  n++;
  setTimeout(frame, Math.max(0, t0 + n * TICK_MS - performance.now()));
}
frame();
</script></body></html>
"""


def minimal_page(folder, picture, least):
    """Writes the minimal page of the RGBA frame picture into folder as
    minimal.html: the least one, or the one that draws its last step."""
    colours, pix = {}, bytearray()
    for p in picture.words():
        pix.append(colours.setdefault(p, len(colours)) & 255)
    pal = sorted(colours, key=colours.get)[:256]
    pal += [0xFF000000] * (256 - len(pal))
    page = MINIMAL_PAGE.replace('PIX', base64.b64encode(bytes(pix)).decode()).replace('PAL', ','.join(map(str, pal)))
    with open(os.path.join(folder, 'minimal.html'), 'w') as f:
        f.write(page.replace('LEAST', 'true' if least else 'false'))


def measure(browser, page, seconds, phone):
    """Hops right and left for seconds, a hop every half second, the key
    held as long as a finger would: the page clock of each present, the
    browser's CPU over each span of SPAN seconds and by kind of process
    over the whole time (percent of one core), and the time taken."""
    t0, cpu0 = time.monotonic(), tree_cpu(browser.proc.pid)
    first = page.evaluate('zep.presents.length')
    if phone:
        arms = {True: page.centre('#dpad', 0.85, 0.5), False: page.centre('#dpad', 0.15, 0.5)}
        hold, let_go = lambda right: page.touch('touchStart', *arms[right]), lambda right: page.touch('touchEnd')
    else:
        keys = {True: 'ArrowRight', False: 'ArrowLeft'}
        hold, let_go = lambda right: page.key_down(keys[right]), lambda right: page.key_up(keys[right])
    right = True
    spans, at, cpu_at = [], t0, sum(cpu0.values())
    while time.monotonic() < t0 + seconds:
        hold(right)
        time.sleep(0.11)
        let_go(right)
        time.sleep(0.4)
        right = not right
        now = time.monotonic()
        if now >= at + SPAN:
            cpu_now = sum(tree_cpu(browser.proc.pid).values())
            spans.append(100 * (cpu_now - cpu_at) / (now - at))
            at, cpu_at = now, cpu_now
    cpu1, t1 = tree_cpu(browser.proc.pid), time.monotonic()
    return page.evaluate('zep.presents.slice(%d)' % first), spans, cpu_since(cpu0, cpu1, t1 - t0), t1 - t0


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


def play_minimal(seconds, start, least):
    """A minimal page on the desktop for seconds: measure's figures."""
    folder = tempfile.mkdtemp(prefix='zep-minimal-')
    server = serve(folder)
    browser, page = launch_page(960, 720)
    try:
        minimal_page(folder, start, least)
        page.goto('http://127.0.0.1:%d/minimal.html' % server.server_address[1])
        page.wait_for('the minimal page', lambda: page.evaluate('window.zep ? zep.presents.length : 0') > 18)
        return measure(browser, page, seconds, False)
    finally:
        page.close()
        browser.close()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


def pacing(runs, where):
    """Prints the frame pacing of the runs (measure's figures), each run's
    presents on its own page clock."""
    span = sum((r[0][-1] - r[0][0]) / 1000 for r in runs)
    frames = sum(len(r[0]) - 1 for r in runs)
    gaps = sorted(b - a for r in runs for a, b in zip(r[0], r[0][1:]))
    drift = max(((r[0][-1] - r[0][0]) / 1000 - (len(r[0]) - 1) / TICK_HZ) * 1000 for r in runs)

    def pct(q):
        return '%.1f' % gaps[min(len(gaps) - 1, int(q * len(gaps)))]

    print('%s: frame pacing over %.1f s of play: %.3f frames/s (the tick: %.3f), worst drift %.0f ms against the tick'
          ' clock' % (where, span, frames / span, TICK_HZ, drift))
    print('  intervals: median %s ms, 1%% %s ms, 99%% %s ms, longest %.1f ms (one frame: %.1f ms)'
          % (pct(0.5), pct(0.01), pct(0.99), gaps[-1], 1000 / TICK_HZ))


def spread(values):
    return '%.1f [%.1f-%.1f]' % (statistics.median(values), min(values), max(values))


KINDS = ['renderer', 'GPU process', 'browser', 'audio service', 'other']


def cpu(runs):
    """Prints the CPU of the runs: the whole browser's, then by process."""
    print('  browser CPU while playing (all Chromium processes, software rendering), percent of one core, median'
          ' [min-max] of %d rounds: %s' % (len(runs), spread([sum(r[2].values()) for r in runs])))
    print('    by process: ' + ', '.join('%s %s' % (k, spread([r[2].get(k, 0) for r in runs])) for k in KINDS))


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else 'build-web'
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 100
    zep = sys.argv[3] if len(sys.argv) > 3 else 'build/zep'
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    scratch = tempfile.mkdtemp(prefix='zep-pacing-')
    try:
        title, start = native_title_and_start(zep, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    load = os.getloadavg()
    each = seconds / rounds
    pages = {
        'least': lambda: play_minimal(each, start, True),
        'drawn': lambda: play_minimal(each, start, False),
        'game': lambda: play(site, each, title, start, False),
    }
    order = ['least', 'game', 'drawn']
    runs = {k: [] for k in order}
    for r in range(rounds):
        for k in order[r % 3:] + order[:r % 3]:
            runs[k].append(pages[k]())
    print('Desktop, 960 x 720, keyboard; %d rounds of %.0f s each' % (rounds, each))
    for k, where in [('least', 'The least minimal page (the yardstick: its last step left to the compositor)'),
                     ('drawn', 'The minimal page drawing its last step on a canvas of the page\'s size'),
                     ('game', 'The game\'s page')]:
        pacing(runs[k], where)
        cpu(runs[k])
    for k, what in [('least', 'the least minimal page'), ('drawn', 'the minimal page drawing its last step')]:
        ratios = [sum(g[2].values()) / sum(m[2].values()) for g, m in zip(runs['game'], runs[k])]
        print("  the game's page against %s: %.2f [%.2f-%.2f] times its CPU (median [min-max] of the rounds)%s"
              % (what, statistics.median(ratios), min(ratios), max(ratios),
                 '; bar 1.1: %s' % ('met' if statistics.median(ratios) <= 1.1 else 'NOT met') if k == 'least' else ''))
    phone = play(site, 2 * each, title, start, True)
    pacing([phone], 'Phone on its side, 844 x 390 at 3 device pixels, D-pad')
    print('  browser CPU while playing: %s over %d spans of %.0f s; by process over the whole %.0f s: %s'
          % (spread(phone[1]), len(phone[1]), SPAN, 2 * each,
             ', '.join('%s %.1f' % (k, phone[2].get(k, 0)) for k in KINDS)))
    print('load average at the start: %.2f %.2f %.2f, at the end: %.2f %.2f %.2f (%d cores)'
          % (load + os.getloadavg() + (os.cpu_count(),)))


if __name__ == '__main__':
    main()
