# browser.py - the game's web page played in headless Chromium through the
# DevTools protocol (tests/web/harness.py): the title as the native game
# draws it, help, a hop with its sound, a game that ranks, the name typed
# into the hall of fame, the printed listing as the page's download, the
# score file kept in IndexedDB, and the same entry after a reload, reached
# by a mouse click on HALL OF FAME.
#   python3 tests/web/browser.py SITE ZEP ZEPTOOL OUTDIR
# SITE is the page's folder (make web), ZEP and ZEPTOOL the native game and
# tool (for the reference pictures and for reading text off the screen),
# OUTDIR gets the screenshots and the browser's log.
#
# Every step waits for what the page shows or keeps (its picture, its text,
# its saves), never for a length of time, so a slow or busy machine only
# takes longer.
import itertools
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (LABELS, SCORE, START_ROW, VGA_H, VGA_W, Fail, alike, frame, launch_page,  # noqa: E402
                     native_title_and_start, run_test, screen_text, serve, zep_at_start)

NAME = 'Webby'


def main():
    if len(sys.argv) != 5:
        print('usage: python3 browser.py SITE ZEP ZEPTOOL OUTDIR', file=sys.stderr)
        return 2
    site, zep, zeptool, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix='zep-web-')
    title_ref, start_ref = native_title_and_start(zep, scratch)
    server = serve(site)
    log = open(os.path.join(out_dir, 'chromium.log'), 'wb')
    browser, page = launch_page(1000, 700, ['--autoplay-policy=no-user-gesture-required'], log)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    return run_test(lambda: play(page, zeptool, scratch, out_dir, url, title_ref, start_ref),
                    page, browser, server, log, zeptool, scratch, out_dir)


def play(page, zeptool, scratch, out_dir, url, title_ref, start_ref):
    def shot(name):
        page.screenshot(os.path.join(out_dir, name))

    def text():
        return screen_text(zeptool, scratch, frame(page))

    def showing_title():
        return alike(frame(page), title_ref) > 0.97

    def presents():
        return page.evaluate('typeof zep === "undefined" ? 0 : zep.presentCount')

    # The title, as the native game draws it, 4:3 in the middle of the page.
    page.goto(url)
    page.wait_for('the title', showing_title)
    print('title: %.1f%% of the pixels as the native game draws them' % (alike(frame(page), title_ref) * 100))
    dst = page.evaluate('zep.dst')
    if abs(dst['w'] / dst['h'] - 4 / 3) > 0.01 or abs(dst['x'] + dst['w'] / 2 - 500) > 1 or dst['h'] != 700:
        raise Fail('the picture is not 4:3 and centred: %s' % dst)
    shot('title.png')

    # Help: the text screen (720 pixels wide), written to the bottom (its
    # background there as at the top), then back.
    page.press('F1')

    def help_written():
        f = frame(page)
        if not f or f.w != 720:
            return False
        px = f.words()
        return px[f.w - 1] == px[-1] and len(set(px)) > 1

    page.wait_for('the help viewer', help_written)
    shot('help.png')
    page.press('Escape')
    page.wait_for('the title after help', showing_title)

    # The hall of fame starts from an empty score file (every place at 0
    # points), so that a few points rank; the page keeps it over a reload.
    saves = page.evaluate('zep.saves')
    page.evaluate('FS.writeFile("/home/zep/zepc.dat", new Uint8Array(0))')
    page.wait_for('the empty score file kept', lambda: page.evaluate('zep.saves > %d' % saves))
    page.reload()
    page.wait_for('the title after the reload', showing_title)

    # A game: Zep at the start once the wave has begun, then a hop with its
    # sound through the page's audio, until it scores (a car may take Zep
    # before it lands; it comes back to the start).
    def hop_over():
        f = frame(page)
        if alike(f, start_ref, *LABELS) < 1:
            return 'game over'
        if alike(f, start_ref, *SCORE) < 1:
            return 'scored'
        return alike(f, start_ref, *START_ROW) == 1 and 'back at the start'

    page.press('Enter')
    games = 1
    for attempt in range(15):
        page.wait_for('Zep at the start', lambda: zep_at_start(page, start_ref), 120)
        if attempt == 0:
            shot('before-hop.png')
        # A tap: held until the hop shows, a slow machine would see Zep hop
        # on into the traffic before the key comes up.
        page.press('ArrowUp')
        # While the keys are in use the page does not have the browser
        # poll for game pads (for two seconds after a key).
        if page.evaluate('zep.padListening'):
            raise Fail('the page listens for game pads while the keys are in use')
        page.wait_for('a hop', lambda: not zep_at_start(page, start_ref), 10)
        over = page.wait_for('the hop over', hop_over)
        if over == 'scored':
            break
        if over == 'game over':
            # A car took Zep at every try, every life of the game (each hop
            # onto the road is a gamble): past the hall of fame (any key;
            # the title takes no x) to the title, and another game.
            if games == 3:
                raise Fail('three games lost before a hop scored')
            games += 1
            print('game %d: every life lost before a hop scored' % (games - 1))
            page.wait_for('the title after a lost game', lambda: showing_title() or page.press('x'), 120)
            page.press('Enter')
    else:
        raise Fail('fifteen hops and no points')
    shot('play.png')
    # The page draws only what each present changed: what it shows is what
    # drawing the whole picture afresh gives, to the pixel.
    differ = page.evaluate('''(() => {
        const c = zep.canvas, ctx = c.getContext('2d');
        const parts = ctx.getImageData(0, 0, c.width, c.height).data;
        draw(null);
        const whole = ctx.getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < whole.length; i++) n += parts[i] !== whole[i];
        return n;
    })()''')
    if differ:
        raise Fail('the picture drawn in parts differs from the whole in %d bytes' % differ)
    audio = page.wait_for('the hop\'s sound', lambda: page.evaluate(
        'zep.audio && zep.audio.ran && zep.audioPeak > 0.01 && zep.audioPeak'), 20)
    # Silent again, the audio is parked (suspended) until the next sound.
    page.wait_for('the audio parked in the silence', lambda: page.evaluate(
        'zep.audio.parked && zep.audio.ctx.state === "suspended"'), 20)
    # The next sound lets it go again: a hop aside.  A press can fall while
    # Zep cannot hop (a car took it, a busy machine let the game fall
    # behind), so a hop is asked for again every second until one is heard.
    page.evaluate('zep.audioPeak = 0')
    polls = itertools.count()

    def hop_heard():
        if page.evaluate('zep.audioPeak > 0.01'):
            return True
        n = next(polls)
        if n % 10 == 0:
            page.press('ArrowLeft' if n % 20 == 0 else 'ArrowRight')
        return False
    page.wait_for('the next hop\'s sound', hop_heard, 30)
    print('a hop: points scored, the speaker at peak %.2f; the audio parked in the silence after it, back for the next' %
          audio)

    # The game ends from the pause (P, F10); the points rank in the empty
    # table and the name is asked for.
    page.press('p')
    page.wait_for('the pause', lambda: 'paused' in page.evaluate('document.title'))
    page.press('F10')
    page.wait_for('the congratulations', lambda: 'Congratulations!!!' in text())
    shot('congratulations.png')
    page.wait_for('the name asked for', lambda: 'enter your name' in text())
    saves = page.evaluate('zep.saves')
    for i, c in enumerate(NAME):
        page.press(c)
        page.wait_for('"%s" typed' % NAME[:i + 1], lambda: NAME[:i + 1] in text())
    page.press('Enter')
    page.wait_for('the name in the hall of fame', lambda: (lambda t: NAME in t and 'enter your name' not in t)(text()))
    shot('hall.png')

    # Ctrl+L prints the hall's listing; the page hands the printer file out.
    page.press_ctrl('l')
    page.wait_for('the listing printed', lambda: page.evaluate(
        'FS.analyzePath("/home/zep/prn.out").exists && '
        'new TextDecoder("latin1").decode(FS.readFile("/home/zep/prn.out")).includes(%r)' % NAME))
    page.click_element('#printer')
    printed = page.wait_for('the printer download', page.downloaded).decode('latin1')
    if NAME not in printed:
        raise Fail('the printer file has no %s:\n%s' % (NAME, printed[:400]))
    page.wait_for('the score file kept in the browser', lambda: page.evaluate('zep.saves > %d' % saves))

    # After a reload the hall of fame (its button, by mouse) has it still.
    page.reload()
    page.wait_for('the title after the reload', showing_title)
    d = page.evaluate('zep.dst')
    x, y = 157, 140
    before = presents()
    page.mouse('mouseMoved', d['x'] + (x + 0.5) * d['w'] / VGA_W, d['y'] + (y + 0.5) * d['h'] / VGA_H)
    page.wait_for('the game\'s pointer on HALL OF FAME', lambda: presents() > before)
    page.mouse('mousePressed')
    page.mouse('mouseReleased')
    page.wait_for('the kept entry in the hall of fame', lambda: NAME in text())
    shot('hall-after-reload.png')

    if page.errors:
        raise Fail('errors on the page: ' + '; '.join(page.errors))
    print('ok: title, help, a hop, name entry, the printed listing and the hall of fame after a reload')


if __name__ == '__main__':
    sys.exit(main())
