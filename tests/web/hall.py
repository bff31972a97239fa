# hall.py - the world hall of fame in headless Chromium: zephall serving
# the page build under /play/, a run the native game recorded and the
# hall verified, listed on the hall's page, whose link plays the recording
# in the page to the same game's end; then a game played in the page for
# the hall, sent from the page's offer and ranked.
#   python3 tests/web/hall.py SITE ZEP ZEPHALL ZEPTOOL OUTDIR
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.request

sys.dont_write_bytecode = True  # nothing left beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Fail, alike, frame, launch_page, native_title_and_start, run_test, zep_at_start  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def record(zep, scratch):
    """A short game the native game records: the start of wave 1, F10, a name."""
    home = tempfile.mkdtemp(dir=scratch, prefix='home-')
    with open(os.path.join(HERE, '..', 'scenario', 'wave1.script')) as f:
        wave1 = f.read().splitlines(keepends=True)
    with open(os.path.join(home, 'in'), 'w') as f:
        f.write(''.join(wave1[:len(wave1) // 6]) + 'press f10\nwait 60\ntype WEB\npress enter\nwait 40\n')
    env = {'PATH': '/usr/bin:/bin', 'ZEP_VIDEO': 'headless', 'ZEP_HOME': home, 'ZEP_SCRIPT': home + '/in',
           'ZEP_RECORD': 'rec', 'ZEP_CLOCK': '1000000'}
    subprocess.run([zep], env=env, check=True, capture_output=True)
    with open(os.path.join(home, 'rec'), 'rb') as f:
        return f.read()


def main():
    if len(sys.argv) != 6:
        print('usage: python3 hall.py SITE ZEP ZEPHALL ZEPTOOL OUTDIR', file=sys.stderr)
        return 2
    site, zep, zephall, zeptool, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix='zep-hall-web-')
    hall = subprocess.Popen([zephall, '--db', os.path.join(scratch, 'hall.sqlite'), '--port', '0', '--site', site],
                            stdout=subprocess.PIPE)

    class Server:  # what run_test shuts down
        def shutdown(self):
            hall.kill()
            hall.wait()
    # Until run_test takes it over, a failure stops the server here: left
    # running it would keep ctest waiting on its output.
    try:
        port = int(re.search(rb'127\.0\.0\.1:(\d+)/', hall.stdout.readline()).group(1))
        base = 'http://127.0.0.1:%d' % port
        rec = record(zep, scratch)
        answer = json.loads(urllib.request.urlopen(urllib.request.Request(
            base + '/api/runs?name=Webby', data=rec, headers={'Content-Type': 'text/plain'})).read())
        if not answer.get('ok'):
            print('FAIL: the hall refused the recording: %s' % answer, file=sys.stderr)
            Server().shutdown()
            shutil.rmtree(scratch, ignore_errors=True)
            return 1
        game = answer['games'][0]
        log = open(os.path.join(out_dir, 'chromium.log'), 'wb')
        browser, page = launch_page(1000, 700, ['--autoplay-policy=no-user-gesture-required'], log)
        refs = native_title_and_start(zep, scratch)
    except BaseException:
        Server().shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
        raise
    return run_test(lambda: play(page, base, game, refs, out_dir), page, browser, Server(), log, zeptool, scratch, out_dir)


def recorded(page):
    return page.evaluate('(function () { try { return FS.readFile("/tmp/zep-run.rec", {encoding: "utf8"}); }'
                         ' catch (e) { return ""; } })()')


def play(page, base, game, refs, out_dir):
    title, start = refs
    # The hall's page lists the verified run, escaped, with its link.
    page.goto(base + '/')
    row = page.wait_for('the run on the hall\'s page', lambda: page.evaluate(
        '(function () { var r = document.querySelector("#classic tr:nth-child(2)");'
        ' return r && r.textContent.indexOf("Webby") >= 0 && r.textContent; })()'), 30)
    if str(game['score']) not in row:
        raise Fail('the hall\'s page shows %r, not the score %d' % (row, game['score']))
    page.screenshot(os.path.join(out_dir, 'hall.png'))
    link = page.evaluate('document.querySelector("#classic a.play").href')
    print('the hall lists: %s; its link: %s' % (' '.join(row.split()), link))

    # The link plays the recording in the page, at the game's pace, to the
    # same game's end: the page's own recording of the playback says so.
    page.goto(link)
    want = '# game classic score %d wave %d ' % (game['score'], game['wave'])
    page.wait_for('the recorded game played to its end in the page', lambda: want in recorded(page), 180)
    page.wait_for('the playback over', lambda: page.evaluate('!document.getElementById("ended").hidden'), 60)
    page.screenshot(os.path.join(out_dir, 'played.png'))
    print('the page played the recording to: %s' % want.strip())

    # A game in the page for the hall: started, ended with F10, and the
    # page's offer sends it; the hall ranks it.
    page.goto(base + '/play/index.html?hall=/')
    page.wait_for('the title', lambda: alike(frame(page), title) > 0.97, 60)
    page.press('Enter')
    page.wait_for('Zep at the start', lambda: zep_at_start(page, start), 120)
    page.press('F10')
    page.wait_for('the offer to send the game', lambda: page.evaluate('!document.getElementById("hall").hidden'), 60)
    page.evaluate('document.getElementById("hall-name").value = "Pagey"')
    page.click_element('#hall button[type=submit]')
    said = page.wait_for('the hall\'s answer', lambda: page.evaluate(
        '(function () { var t = document.getElementById("hall-said").textContent;'
        ' return t && t.indexOf("Sending") < 0 && t; })()'), 60)
    page.screenshot(os.path.join(out_dir, 'sent.png'))
    with open(os.path.join(out_dir, 'page.rec'), 'w') as f:
        f.write(recorded(page))
    if not said.startswith('Rank '):
        raise Fail('the hall did not rank the page\'s game: %s' % said)
    names = [e['name'] for e in json.loads(urllib.request.urlopen(base + '/api/scores?mode=classic').read())['scores']]
    if 'Pagey' not in names:
        raise Fail('the page\'s game is not in the hall: %s' % names)
    print('the page sent its game: %s' % said)


sys.exit(main())
