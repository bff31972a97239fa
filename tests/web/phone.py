# phone.py - the game's web page on a phone, in headless Chromium with a
# phone's screen and touch events through the DevTools protocol
# (tests/web/harness.py): the touch controls beside the 4:3 picture, the
# app's manifest as Chromium's install check sees it, and the service
# worker that keeps the page.  Then, with the server answering nothing, a
# reload that starts and plays: PLAY tapped on the title (which starts the
# sound, as browsers allow only after a touch), a swipe left and
# the D-pad's Up for hops, the P key pausing and resuming, the clock
# standing still while the page is hidden, F10 ending the game and a name
# typed through the phone's keyboard into the hall of fame; a game pad's B
# leaving it (the controls make way for the pad) and a touch bringing the
# controls back.  Last, a rebuilt page with changed data, served again,
# taken up by the next load.
#   python3 tests/web/phone.py SITE ZEP ZEPTOOL OUTDIR
# SITE is the page's folder (make web), copied to a scratch folder to be
# rebuilt there; ZEP and ZEPTOOL the native game and tool (reference
# pictures, text off the screen); OUTDIR gets the screenshots and the
# browser's log.  Every step waits for what the page shows or keeps.
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left beside the sources
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from harness import (LABELS, SCORE, START_ROW, Fail, alike, frame, launch_page, native_frames, run_test,  # noqa: E402
                     screen_text, serve)

PAGE_SRC = os.path.join(HERE, '..', '..', 'platform', 'web')
WIDTH, HEIGHT = 844, 390  # a phone on its side, as the app asks to be held
NAME = 'Tappy'
# Zep's row after one hop left from the start: the pavement, where nothing
# else moves.
LEFT_ROW = (120, 186, 180, 200)
# Whether the page scrolls, or the phone's browser moved or zoomed it.
SCROLLS = ('document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth'
           ' || scrollX || scrollY || visualViewport.scale !== 1'
           ' || visualViewport.offsetLeft || visualViewport.offsetTop')


def main():
    if len(sys.argv) != 5:
        print('usage: python3 phone.py SITE ZEP ZEPTOOL OUTDIR', file=sys.stderr)
        return 2
    site_in, zep, zeptool, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix='zep-phone-')
    site = os.path.join(scratch, 'site')
    shutil.copytree(site_in, site)
    refs = native_frames(zep, scratch, 'wait 20\ndump title.bin\npress enter\nwait 250\ndump start.bin\n'
                         'down left\nwait 3\nup left\nwait 10\ndump left.bin\nclose\n',
                         ['title.bin', 'start.bin', 'left.bin'])
    server = serve(site)
    log = open(os.path.join(out_dir, 'chromium.log'), 'wb')
    browser, page = launch_page(WIDTH, HEIGHT, log=log, phone=True, scale=2)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    return run_test(lambda: run(page, server, site, zeptool, scratch, out_dir, url, *refs),
                    page, browser, server, log, zeptool, scratch, out_dir)


def version(site):
    """The cache name the site's service worker keeps its files under."""
    with open(os.path.join(site, 'sw.js')) as f:
        return re.search(r"var CACHE = '([^']+)'", f.read()).group(1)


def rebuild_with_changed_data(site):
    """The page with its help text changed, as a rebuild after an edit of
    data/readme.zep makes it: the data package's bytes and a new service
    worker for them, by the build's own script."""
    with open(os.path.join(site, 'zep.js')) as f:
        m = re.search(r'"filename":"/zep/readme.zep","start":(\d+),"end":(\d+)', f.read())
    start, end = int(m.group(1)), int(m.group(2))
    with open(os.path.join(site, 'zep.data'), 'r+b') as f:
        data = bytearray(f.read())
        at = data.find(b'arcade game', start, end)
        if at < 0:
            raise Fail('no "arcade game" in the help text to change')
        data[at:at + 11] = b'ARCADE GAME'
        f.seek(0)
        f.write(data)
    subprocess.run(['cmake', '-DZEP_WEB_PAGE=' + PAGE_SRC, '-DZEP_WEB_SITE=' + site, '-P',
                    os.path.join(PAGE_SRC, 'site.cmake')], check=True, stdout=subprocess.DEVNULL)


def run(page, server, site, zeptool, scratch, out_dir, url, title_ref, start_ref, left_ref):
    def shot(name):
        page.screenshot(os.path.join(out_dir, name))

    def text():
        return screen_text(zeptool, scratch, frame(page))

    def showing_title():
        return alike(frame(page), title_ref) > 0.97

    def kept(name):
        """Whether the service worker runs and keeps this build (and no
        other) under name."""
        return page.evaluate('navigator.serviceWorker.ready.then(r => r.active.state === "activated" && '
                             'caches.keys()).then(k => k && k.join(" "))') == name

    def press(selector):
        page.tap(*page.centre(selector))

    def press_until(selector, what, test):
        """Taps the key until test() holds: in play a key can fall on a
        moment that takes none (a death, the wave's banner), which a busy
        machine makes likelier."""
        for _ in range(12):
            press(selector)
            try:
                return page.wait_for(what, test, 5)
            except Fail:
                pass
        raise Fail('timed out waiting for ' + what)

    # The title beside the controls: the picture 4:3 and whole, the D-pad
    # left of it and the keys right of it, nothing to scroll.
    page.goto(url)
    page.wait_for('the title', showing_title)
    if not page.evaluate('zep.touch'):
        raise Fail('no touch controls on a touch screen')
    screen, dst, pad, keys = page.rect('#screen'), page.evaluate('zep.dst'), page.rect('#dpad'), page.rect('#keys')
    if abs(dst['w'] / dst['h'] - 4 / 3) > 0.01 or dst['h'] < HEIGHT - 1 or abs(dst['w'] - screen['width']) > 1:
        raise Fail('the picture does not fill the height at 4:3: %s in %s' % (dst, screen))
    if pad['x'] + pad['width'] > screen['x'] or keys['x'] < screen['x'] + screen['width']:
        raise Fail('the controls are not beside the picture: %s, %s, %s' % (pad, screen, keys))
    if page.evaluate(SCROLLS):
        raise Fail('the page scrolls')
    shot('phone-title.png')

    # Upright, the picture fills the width with the controls below it.
    page.viewport(HEIGHT, WIDTH)
    page.wait_for('the picture across the phone', lambda: page.evaluate('zep.dst.w') == HEIGHT, 10)
    screen, pad, keys = page.rect('#screen'), page.rect('#dpad'), page.rect('#keys')
    below = screen['y'] + screen['height']
    if abs(screen['height'] - HEIGHT * 3 / 4) > 1 or pad['y'] < below or keys['y'] < below or page.evaluate(SCROLLS):
        raise Fail('upright, the controls are not below the picture: %s, %s, %s' % (screen, pad, keys))
    shot('phone-upright.png')
    page.viewport(WIDTH, HEIGHT)
    page.wait_for('the picture back on its side', lambda: page.evaluate('zep.dst.h') == HEIGHT, 10)
    screen = page.rect('#screen')

    # Installable, and kept for offline play once the service worker is in.
    errors = page.send('Page.getInstallabilityErrors')['installabilityErrors']
    if errors:
        raise Fail('not installable: %s' % json.dumps(errors))
    page.wait_for('the page kept for offline play', lambda: kept(version(site)))

    # A ranking score needs a table with room: an empty score file (every
    # place at 0 points), kept in IndexedDB for after the reload.
    saves = page.evaluate('zep.saves')
    page.evaluate('FS.writeFile("/home/zep/zepc.dat", new Uint8Array(0))')
    page.wait_for('the empty score file kept', lambda: page.evaluate('zep.saves > %d' % saves))

    # No network from here on: the reload still starts the game.
    server.offline = True
    page.reload()
    page.wait_for('the title with no network', showing_title)
    print('offline: the page came from the service worker\'s cache')

    # PLAY tapped: a click where the game's pointer is.  The first touch
    # starts the sound, as a phone's browser lets it.
    page.tap(*page.on_screen(74, 96))
    page.wait_for('Zep at the start after PLAY', lambda: alike(frame(page), start_ref, *START_ROW) == 1, 120)
    page.wait_for('the sound started by the touch', lambda: page.evaluate(
        'zep.audio !== null && zep.audio.ran'), 10)

    # A swipe left on the picture: one hop left.
    x, y = page.on_screen(200, 100)
    page.swipe(x, y, x - 60, y)
    page.wait_for('Zep one hop left of the start', lambda: alike(frame(page), left_ref, *LEFT_ROW) == 1, 20)
    shot('phone-left.png')

    # The D-pad's Up held until Zep leaves its row, until the new row
    # scores (a car may take Zep first: it comes back to the start).
    def on_pavement():
        f = frame(page)
        return alike(f, start_ref, *START_ROW) == 1 or alike(f, left_ref, *LEFT_ROW) == 1

    def hop_over():
        f = frame(page)
        if alike(f, start_ref, *LABELS) < 1:
            return 'game over'
        if alike(f, start_ref, *SCORE) < 1:
            return 'scored'
        return alike(f, start_ref, *START_ROW) == 1 and 'back at the start'

    up = page.centre('#dpad', 0.5, 0.15)
    games = 1
    for _ in range(15):
        page.wait_for('Zep on the pavement', on_pavement, 120)
        # A tap: held until the hop shows, a slow machine would see Zep hop
        # on into the traffic before the finger lifts.
        page.touch('touchStart', *up)
        page.touch('touchEnd')
        page.wait_for('a hop up', lambda: not on_pavement(), 10)
        if page.evaluate(SCROLLS):
            raise Fail('the page moved under the finger on the D-pad')
        over = page.wait_for('the hop over', hop_over)
        if over == 'scored':
            break
        if over == 'game over':
            # A car took Zep at every try, every life of the game (each hop
            # onto the road is a gamble): past the hall of fame to the
            # title, and PLAY tapped for another game.
            if games == 3:
                raise Fail('three games lost before a hop scored')
            games += 1
            print('game %d: every life lost before a hop scored' % (games - 1))
            press_until('#keys [data-key=enter]', 'the title after a lost game', showing_title)
            page.tap(*page.on_screen(74, 96))
    else:
        raise Fail('fifteen hops up and no points')
    shot('phone-play.png')

    # Hidden, the page stops the game's clock: the browser draws a dozen
    # frames and the game none; shown again, it goes on.
    page.evaluate('Object.defineProperty(document, "visibilityState", {value: "hidden", configurable: true}), '
                  'document.dispatchEvent(new Event("visibilitychange"))')
    presents = page.evaluate('zep.presentCount')
    page.evaluate('new Promise(r => { let n = 12; const f = () => --n ? requestAnimationFrame(f) : r(); f(); })')
    if page.evaluate('zep.presentCount') != presents:
        raise Fail('the game went on while the page was hidden')
    page.evaluate('delete document.visibilityState, document.dispatchEvent(new Event("visibilitychange"))')
    page.wait_for('the game going on once shown', lambda: page.evaluate('zep.presentCount') > presents, 10)

    # P pauses and P goes on; then F10 from the pause ends the game.
    def paused():
        return 'paused' in page.evaluate('document.title')

    press_until('#keys [data-key=p]', 'the pause', paused)
    press('#keys [data-key=p]')
    page.wait_for('the game going on', lambda: not paused())
    press_until('#keys [data-key=p]', 'the pause again', paused)
    press('#keys [data-key=f10]')
    page.wait_for('the name asked for', lambda: 'enter your name' in text())

    # The phone's keyboard types into the field beside the picture: a
    # slip taken back with Backspace, then the phone keyboard's Enter.
    if not page.evaluate('zep.typing && document.activeElement === zep.field'):
        raise Fail('the name entry has not put the phone\'s keyboard up')
    field = page.rect('#typing')
    if field['x'] < screen['x'] + screen['width']:
        raise Fail('the text field is on the picture: %s' % field)
    page.send('Input.insertText', {'text': NAME + 'x'})
    page.wait_for('"%sx" typed' % NAME, lambda: NAME + 'x' in text())
    page.send('Input.dispatchKeyEvent', {'type': 'rawKeyDown', 'key': 'Backspace', 'windowsVirtualKeyCode': 8})
    page.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': 'Backspace', 'windowsVirtualKeyCode': 8})
    page.wait_for('the slip taken back', lambda: NAME + 'x' not in text() and NAME in text())
    shot('phone-name.png')
    page.send('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': 'Enter', 'windowsVirtualKeyCode': 13,
                                         'text': '\r', 'unmodifiedText': '\r'})
    page.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': 'Enter', 'windowsVirtualKeyCode': 13})
    page.wait_for('the name in the hall of fame', lambda: (lambda t: NAME in t and 'enter your name' not in t)(text()))
    if page.evaluate('zep.typing || document.activeElement === zep.field'):
        raise Fail('the phone\'s keyboard is still up after the name')
    shot('phone-hall.png')

    # A game pad (the standard layout, as the browser gives it): B is Esc,
    # out of the hall of fame; the touch controls go for the pad.  The page
    # listens for pads once the keys and the fingers have rested.
    page.wait_for('the page listening for pads', lambda: page.evaluate('zep.padListening'), 10)
    page.evaluate('''(() => {
        const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
        window.testPad = {index: 0, connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0]};
        navigator.getGamepads = () => [window.testPad];
        window.dispatchEvent(new Event('gamepadconnected'));
        buttons[1].pressed = true;
    })()''')
    page.wait_for('the pad\'s B taken', lambda: not page.evaluate('zep.touch'), 10)
    page.evaluate('testPad.buttons[1].pressed = false')
    page.wait_for('the title after the hall of fame', showing_title)
    page.evaluate('testPad.connected = false, window.dispatchEvent(new Event("gamepaddisconnected"))')
    page.wait_for('the pad gone', lambda: page.evaluate('Object.keys(zep.pads).length === 0'), 10)
    page.tap(*page.on_screen(300, 10))
    page.wait_for('the controls back at a touch', lambda: page.evaluate('zep.touch'), 10)

    # A rebuild with other data, served again: the next load finds the new
    # service worker, which takes the new build whole; the load after that
    # runs it.
    old = version(site)
    rebuild_with_changed_data(site)
    new = version(site)
    if new == old:
        raise Fail('the rebuilt page has the same version: %s' % new)
    server.offline = False
    page.reload()
    page.wait_for('the title after the rebuild', showing_title)
    page.wait_for('the new build kept in place of the old', lambda: kept(new))
    page.reload()
    page.wait_for('the title of the new build', showing_title)
    if not page.evaluate('new TextDecoder().decode(FS.readFile("/zep/readme.zep")).includes("ARCADE GAME")'):
        raise Fail('the reload after the rebuild still has the old data')
    print('the rebuilt page (version %s after %s) taken up at the next load' % (new, old))

    if page.errors:
        raise Fail('errors on the page: ' + '; '.join(page.errors))
    print('ok: installable; offline, PLAY tapped, a swipe left, a hop by the D-pad, P, the clock still while hidden, '
          'a name by the phone\'s keyboard, a pad\'s B; a rebuild taken up')


if __name__ == '__main__':
    sys.exit(main())
