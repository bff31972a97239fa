# harness.py - what the browser tests and the page's bench share: a static
# web server for the page's folder on a free port of 127.0.0.1 (which can
# play offline), Debian's Chromium started headless (ZEP_CHROMIUM names
# another) and driven through the DevTools protocol on a pipe, on a
# desktop's screen or a phone's, and the game's picture read off the page.
# Python's standard library only: nothing to fetch from a package
# registry, and any Python 3 of Debian 12 or later runs it.
import base64
import fcntl
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

VGA_W, VGA_H = 320, 200
DUMP_BYTES = 68769  # a script's dump: video memory, DAC, text screen, mode
DAC_AT = 64000


class Fail(Exception):
    """A check that did not hold; the message says which."""


def wait_for(what, test, seconds=60, every=0.1):
    """Polls test() until it gives something true, which is returned; fails
    after seconds.  The limit is only there to end a test that hangs: every
    wait is on a state of the page, never on the clock."""
    end = time.monotonic() + seconds
    while True:
        r = test()
        if r:
            return r
        if time.monotonic() > end:
            raise Fail('timed out waiting for ' + what)
        time.sleep(every)


# ---------------------------------------------------------------- the server
class _Files(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html'})

    def handle_one_request(self):
        # Offline, every connection closes unanswered, as a dropped
        # network leaves the browser.
        if self.server.offline:
            self.close_connection = True
            return
        super().handle_one_request()

    def log_message(self, *args):
        pass


def serve(root):
    """Serves the folder root on a free port of 127.0.0.1 until shutdown();
    the port is server_address[1].  Setting offline to True makes it answer
    nothing until set back."""
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             functools.partial(_Files, directory=os.path.abspath(root)))
    server.offline = False
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---------------------------------------------------------------- the browser
# Without the background services' flags Chromium keeps knocking at a closed
# network; without the throttling flags a page it thinks hidden slows down;
# without a sandbox it runs as root; its shared memory goes to /tmp, as a
# container or a chroot may have no /dev/shm.
CHROMIUM_FLAGS = [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--mute-audio',
    '--disable-dev-shm-usage',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--hide-scrollbars',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
    '--disable-renderer-backgrounding', '--remote-debugging-pipe'
]


class Browser:
    """Chromium headless, spoken to over the DevTools pipe: it reads
    commands on its descriptor 3 and writes replies and events on 4, each
    message JSON ended by a NUL byte."""

    def __init__(self, extra_args=(), log=None):
        self.profile = tempfile.mkdtemp(prefix='zep-chromium-')
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # Chromium's ends, above 9 so that bash's redirections to 3 and 4
        # cannot overwrite one with the other (dash takes no such numbers).
        cr, cw = fcntl.fcntl(to_r, fcntl.F_DUPFD_CLOEXEC, 10), fcntl.fcntl(from_w, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(to_r)
        os.close(from_w)
        exe = os.environ.get('ZEP_CHROMIUM') or '/usr/bin/chromium'
        self.proc = subprocess.Popen(['/bin/bash', '-c', 'exec "$0" "$@" 3<&%d 4>&%d %d<&- %d>&-' % (cr, cw, cr, cw), exe] +
                                     CHROMIUM_FLAGS + list(extra_args) + ['--user-data-dir=' + self.profile, 'about:blank'],
                                     stdin=subprocess.DEVNULL, stdout=log or subprocess.DEVNULL,
                                     stderr=log or subprocess.DEVNULL, pass_fds=(cr, cw))
        os.close(cr)
        os.close(cw)
        self.wfd, self.rfd = to_w, from_r
        self.buf = bytearray()
        self.next_id = 0
        self.replies = {}
        self.listeners = {}  # method -> [fn(params, session)]

    def on(self, method, fn):
        self.listeners.setdefault(method, []).append(fn)

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its reply; returns its id."""
        self.next_id += 1
        msg = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            msg['sessionId'] = session
        data = json.dumps(msg).encode() + b'\0'
        while data:
            data = data[os.write(self.wfd, data):]
        return self.next_id

    def send(self, method, params=None, session=None, seconds=60):
        """A command and its result; fails on an error or no reply."""
        n = self.post(method, params, session)
        end = time.monotonic() + seconds
        while n not in self.replies:
            if time.monotonic() > end:
                raise Fail('the browser did not answer ' + method)
            self.pump(0.5)
        reply = self.replies.pop(n)
        if 'error' in reply:
            raise Fail(method + ': ' + reply['error'].get('message', str(reply['error'])))
        return reply.get('result', {})

    def pump(self, seconds):
        """Handles what the browser says within seconds (events to their
        listeners, replies kept for send)."""
        if not select.select([self.rfd], [], [], seconds)[0]:
            return
        data = os.read(self.rfd, 1 << 20)
        if not data:
            raise Fail('the browser went away (status %s)' % self.proc.poll())
        self.buf += data
        while True:
            end = self.buf.find(b'\0')
            if end < 0:
                break
            msg = json.loads(bytes(self.buf[:end]))
            del self.buf[:end + 1]
            if 'id' in msg:
                self.replies[msg['id']] = msg
            for fn in self.listeners.get(msg.get('method'), []):
                fn(msg.get('params', {}), msg.get('sessionId'))

    def wait_for(self, what, test, seconds=60):
        """wait_for that keeps hearing the browser's events meanwhile."""
        def heard():
            self.pump(0)
            return test()

        return wait_for(what, heard, seconds)

    def close(self):
        try:
            self.post('Browser.close')
            self.proc.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
        os.close(self.wfd)
        os.close(self.rfd)
        shutil.rmtree(self.profile, ignore_errors=True)


# Keys by their KeyboardEvent.key: code, Windows key code and the text a
# press types.  Letters and digits are made up on the way.
KEYS = {
    'Enter': ('Enter', 13, '\r'),
    'Escape': ('Escape', 27, ''),
    'Control': ('ControlLeft', 17, ''),
    'ArrowUp': ('ArrowUp', 38, ''),
    'ArrowDown': ('ArrowDown', 40, ''),
    'ArrowLeft': ('ArrowLeft', 37, ''),
    'ArrowRight': ('ArrowRight', 39, ''),
    ' ': ('Space', 32, ' '),
}
KEYS.update({'F%d' % n: ('F%d' % n, 111 + n, '') for n in range(1, 13)})
CTRL = 2  # the protocol's modifier bit


def key_def(key):
    if key in KEYS:
        return KEYS[key]
    if len(key) == 1 and key.isalnum() and key.isascii():
        up = key.upper()
        return ('Key' + up if key.isalpha() else 'Digit' + key, ord(up), key)
    raise Fail('no such key in the harness: ' + key)


class Page:
    """The browser's tab, width x height CSS pixels, focused as far as the
    page can tell (a headless tab otherwise is not), with the page's errors
    collected in errors and its downloads going to a folder of their own.
    A phone's tab has a touch screen and scale device pixels to a CSS
    pixel, and lays the page out as a phone's browser does."""

    def __init__(self, browser, width, height, phone=False, scale=1):
        self.b = browser
        pages = [t for t in browser.send('Target.getTargets')['targetInfos'] if t['type'] == 'page']
        target = pages[0]['targetId'] if pages else browser.send('Target.createTarget',
                                                                   {'url': 'about:blank'})['targetId']
        self.session = browser.send('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        self.errors = []
        self.downloads = {}  # guid -> state ('inProgress', 'completed', 'canceled')
        self.download_dir = tempfile.mkdtemp(prefix='zep-downloads-')
        self.mouse_at = (0, 0)
        browser.on('Runtime.exceptionThrown', self._exception)
        browser.on('Runtime.consoleAPICalled', self._console)
        browser.on('Page.javascriptDialogOpening', self._dialog)
        browser.on('Browser.downloadProgress', lambda p, s: self.downloads.__setitem__(p['guid'], p['state']))
        self.send('Page.enable')
        self.send('Runtime.enable')
        self.phone, self.scale = phone, scale
        self.viewport(width, height)
        if phone:
            self.send('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        self.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
        browser.send('Browser.setDownloadBehavior', {
            'behavior': 'allowAndName', 'downloadPath': self.download_dir, 'eventsEnabled': True})

    def viewport(self, width, height):
        """The tab's size in CSS pixels: a phone turned, say."""
        self.send('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': self.scale, 'mobile': self.phone})

    def _exception(self, p, session):
        if session == self.session:
            d = p['exceptionDetails']
            self.errors.append(d.get('exception', {}).get('description') or d.get('text', '?'))

    def _console(self, p, session):
        if session == self.session and p['type'] == 'error':
            self.errors.append(' '.join(str(a.get('value', a.get('description', ''))) for a in p['args']))

    def _dialog(self, p, session):
        # An alert stops the page until it is answered: noted and dismissed.
        if session == self.session:
            self.errors.append('a dialog: ' + p.get('message', ''))
            self.b.post('Page.handleJavaScriptDialog', {'accept': True}, self.session)

    def send(self, method, params=None):
        return self.b.send(method, params, self.session)

    def wait_for(self, what, test, seconds=60):
        return self.b.wait_for(what, test, seconds)

    def goto(self, url):
        self.send('Page.navigate', {'url': url})

    def reload(self):
        self.send('Page.reload')

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (a promise is
        awaited); None while the page has not defined what it names."""
        r = self.send('Runtime.evaluate', {'expression': expression, 'returnByValue': True, 'awaitPromise': True})
        if 'exceptionDetails' in r:
            return None
        return r['result'].get('value')

    def screenshot(self, path):
        # The page's last drawing reaches the screen by the second
        # animation frame after it.
        self.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))')
        data = self.send('Page.captureScreenshot', {'format': 'png'})['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    # Keys: down and up as the page's listeners see them.
    def key_down(self, key, modifiers=0):
        code, vk, text = key_def(key)
        p = {'type': 'keyDown' if text and not modifiers & CTRL else 'rawKeyDown', 'key': key, 'code': code,
             'windowsVirtualKeyCode': vk, 'modifiers': modifiers}
        if p['type'] == 'keyDown':
            p['text'] = p['unmodifiedText'] = text
        self.send('Input.dispatchKeyEvent', p)

    def key_up(self, key, modifiers=0):
        code, vk, _ = key_def(key)
        self.send('Input.dispatchKeyEvent', {
            'type': 'keyUp', 'key': key, 'code': code, 'windowsVirtualKeyCode': vk, 'modifiers': modifiers})

    def press(self, key, modifiers=0):
        self.key_down(key, modifiers)
        self.key_up(key, modifiers)

    def press_ctrl(self, key):
        self.key_down('Control', CTRL)
        self.press(key, CTRL)
        self.key_up('Control')

    # The mouse, at CSS pixels of the page.
    def mouse(self, kind, x=None, y=None):
        if x is not None:
            self.mouse_at = (x, y)
        p = {'type': kind, 'x': self.mouse_at[0], 'y': self.mouse_at[1]}
        if kind != 'mouseMoved':
            p.update(button='left', clickCount=1)
        p['buttons'] = 1 if kind == 'mousePressed' else 0
        self.send('Input.dispatchMouseEvent', p)

    def rect(self, selector):
        """The page's element's box in CSS pixels: x, y, width, height."""
        return self.evaluate('(r => ({x: r.x, y: r.y, width: r.width, height: r.height}))'
                             '(document.querySelector(%s).getBoundingClientRect())' % json.dumps(selector))

    def centre(self, selector, fx=0.5, fy=0.5):
        """A point of the page's element, fx and fy of its width and height
        in from its top left: the middle by default."""
        r = self.rect(selector)
        return r['x'] + r['width'] * fx, r['y'] + r['height'] * fy

    def click_element(self, selector):
        """A real click in the middle of the page's element."""
        x, y = self.centre(selector)
        self.mouse('mouseMoved', x, y)
        self.mouse('mousePressed')
        self.mouse('mouseReleased')

    def on_screen(self, x, y):
        """Where pixel (x, y) of the game's 320 x 200 screen is on the page,
        in CSS pixels: its middle."""
        c, d = self.rect('#screen'), self.evaluate('zep.dst')
        return c['x'] + d['x'] + (x + 0.5) * d['w'] / VGA_W, c['y'] + d['y'] + (y + 0.5) * d['h'] / VGA_H

    # A finger on a phone's touch screen, at CSS pixels of the page.
    def touch(self, kind, x=None, y=None):
        """kind is touchStart, touchMove or touchEnd (which takes no place)."""
        points = [] if kind == 'touchEnd' else [{'x': x, 'y': y, 'id': 1}]
        self.send('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

    def tap(self, x, y):
        self.touch('touchStart', x, y)
        self.touch('touchEnd')

    def swipe(self, x0, y0, x1, y1, steps=4):
        self.touch('touchStart', x0, y0)
        for i in range(1, steps + 1):
            self.touch('touchMove', x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        self.touch('touchEnd')

    def downloaded(self):
        """The bytes of a finished download, or None while there is none."""
        for guid, state in self.downloads.items():
            if state == 'completed':
                with open(os.path.join(self.download_dir, guid), 'rb') as f:
                    return f.read()
        return None

    def close(self):
        shutil.rmtree(self.download_dir, ignore_errors=True)


def launch_page(width, height, extra_args=(), log=None, phone=False, scale=1):
    b = Browser(extra_args, log)
    try:
        return b, Page(b, width, height, phone, scale)
    except BaseException:
        b.close()
        raise


# ---------------------------------------------------------------- the game's picture
class Frame:
    """w x h pixels as RGBA bytes."""

    def __init__(self, w, h, rgba):
        self.w, self.h, self.rgba = w, h, rgba

    def words(self):
        return memoryview(self.rgba).cast('I')


def frame(page):
    """The screen as the page last presented it, 1:1 before scaling; None
    before the first picture."""
    f = page.evaluate('''(() => {
        if (typeof zep === 'undefined' || !zep.src) return null;
        const w = zep.src.width, h = zep.src.height;
        const d = zep.srcCtx.getImageData(0, 0, w, h).data;
        let bin = '';
        for (let i = 0; i < d.length; i += 8192) bin += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        return {w: w, h: h, b64: btoa(bin)};
    })()''')
    return f and Frame(f['w'], f['h'], base64.b64decode(f['b64']))


def alike(a, b, x0=0, y0=0, x1=VGA_W, y1=VGA_H):
    """Share of the pixels in x0 <= x < x1, y0 <= y < y1 that two frames have
    alike (0 when their sizes differ)."""
    if not a or not b or a.w != b.w or a.h != b.h:
        return 0
    wa, wb = a.words(), b.words()
    same = 0
    for y in range(y0, y1):
        i, j = y * a.w + x0, y * a.w + x1
        same += sum(p == q for p, q in zip(wa[i:j], wb[i:j]))
    return same / ((x1 - x0) * (y1 - y0))


def dump_frame(dump):
    """The mode 13h picture of a machine dump as the page shows it."""
    wide = bytes((v & 63) * 255 // 63 for v in range(256))
    dac = dump[DAC_AT:DAC_AT + 768]
    rgba = bytearray(VGA_W * VGA_H * 4)
    for i in range(VGA_W * VGA_H):
        c = dump[i] * 3
        rgba[i * 4:i * 4 + 4] = bytes((wide[dac[c]], wide[dac[c + 1]], wide[dac[c + 2]], 255))
    return Frame(VGA_W, VGA_H, bytes(rgba))


def native_frames(zep, scratch, script, names):
    """Runs the native game headless on script in a fresh home under
    scratch; the frames of the dumps it names."""
    home = tempfile.mkdtemp(dir=scratch, prefix='home-')
    with open(os.path.join(home, 'script'), 'w') as f:
        f.write(script)
    env = dict(os.environ, ZEP_VIDEO='headless', ZEP_HOME=home, ZEP_SCRIPT=os.path.join(home, 'script'))
    subprocess.run([zep], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    out = []
    for n in names:
        with open(os.path.join(home, n), 'rb') as f:
            out.append(dump_frame(f.read()))
    return out


# Where Zep stands at the start of a try (Classic mode: the middle of the
# pavement, where no traffic comes), and the score on the head-up display;
# x0, y0, x1, y1 for alike.
START_ROW = (150, 186, 170, 200)
SCORE = (160, 0, 200, 12)
# The head-up display's names, the same all through play.
LABELS = (0, 10, VGA_W, 19)


def native_title_and_start(zep, scratch):
    """The native game's title, and its first try a while after PLAY: Zep
    standing on the pavement, the score 0."""
    return native_frames(zep, scratch, 'wait 20\ndump title.bin\npress enter\nwait 250\ndump start.bin\nclose\n',
                         ['title.bin', 'start.bin'])


def zep_at_start(page, start):
    """Whether the page shows Zep standing at the start as the native
    frame start does."""
    return alike(frame(page), start, *START_ROW) == 1


def screen_text(zeptool, scratch, f):
    """The text on a mode 13h frame, read by zeptool: the frame becomes a
    machine dump whose video memory numbers the frame's colours."""
    if not f or f.w != VGA_W or f.h != VGA_H:
        return ''
    dump = bytearray(DUMP_BYTES)
    colours = {}
    for i, rgba in enumerate(f.words()):
        dump[i] = colours.setdefault(rgba, len(colours) & 255)
    path = os.path.join(scratch, 'screen.bin')
    with open(path, 'wb') as out:
        out.write(dump)
    return subprocess.run([zeptool, 'screentext', path], stdout=subprocess.PIPE, check=True).stdout.decode('latin1')


def run_test(body, page, browser, server, log, zeptool, scratch, out_dir):
    """Runs body(), the test's steps, and gives the test's exit status.  On a
    Fail it says why, with a picture and the text of what the page showed;
    whatever happens the page, the browser and the server are closed and
    scratch is removed."""
    try:
        body()
        return 0
    except Fail as e:
        print('FAIL: %s' % e, file=sys.stderr)
        try:
            page.screenshot(os.path.join(out_dir, 'failed.png'))
            print('the screen said:\n' + screen_text(zeptool, scratch, frame(page)), file=sys.stderr)
        except Fail:
            pass
        if page.errors:
            print('errors on the page: ' + '; '.join(page.errors), file=sys.stderr)
        return 1
    finally:
        page.close()
        browser.close()
        server.shutdown()
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)
