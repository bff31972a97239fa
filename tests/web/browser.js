// browser.js - the game's web page played in headless Chromium through the
// DevTools protocol (playwright-core driving Debian's browser): the title
// as the native game draws it, help, a hop, a game that ranks, the name
// typed into the hall of fame, and the same entry after a reload.
//   node tests/web/browser.js SITE ZEP ZEPTOOL OUTDIR
// SITE is the page's folder (make web), ZEP and ZEPTOOL the native game and
// tool (for the reference title and for reading text off the screen),
// OUTDIR gets the screenshots.
'use strict';
const child = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch } = require('./harness');

const [site, zepBin, zeptool, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node browser.js SITE ZEP ZEPTOOL OUTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zep-web-'));

const VGA_W = 320, VGA_H = 200, DUMP_BYTES = 68769, DAC_BYTES = 768;
const NAME = 'Webby';

function fail(msg) {
  console.error('FAIL: ' + msg);
  process.exitCode = 1;
  throw new Error(msg);
}

// The screen as the page last presented it, 1:1 before scaling: RGBA bytes.
async function frame(page) {
  const f = await page.evaluate(() => {
    if (!zep.src) return null;
    const w = zep.src.width, h = zep.src.height;
    const d = zep.srcCtx.getImageData(0, 0, w, h).data;
    let bin = '';
    for (let i = 0; i < d.length; i += 8192) bin += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return { w: w, h: h, b64: btoa(bin) };
  });
  return f && { w: f.w, h: f.h, rgba: Buffer.from(f.b64, 'base64') };
}

// The text on a mode 13h frame, read by zeptool: the frame becomes a
// machine dump whose video memory numbers the frame's colours.
function screenText(f) {
  if (!f || f.w !== VGA_W || f.h !== VGA_H) return '';
  const dump = Buffer.alloc(DUMP_BYTES);
  const colours = new Map();
  for (let i = 0; i < VGA_W * VGA_H; i++) {
    const rgb = f.rgba.readUInt32BE(i * 4) >>> 8;
    if (!colours.has(rgb)) colours.set(rgb, colours.size & 255);
    dump[i] = colours.get(rgb);
  }
  const file = path.join(scratch, 'screen.bin');
  fs.writeFileSync(file, dump);
  return child.execFileSync(zeptool, ['screentext', file]).toString();
}

// The title screen as the native game draws it headless, as RGBA.
function nativeTitle() {
  const home = fs.mkdtempSync(path.join(scratch, 'home-'));
  fs.writeFileSync(path.join(home, 'script'), 'wait 20\ndump title.bin\nclose\n');
  child.execFileSync(zepBin, [], {
    env: Object.assign({}, process.env, { ZEP_VIDEO: 'headless', ZEP_HOME: home, ZEP_SCRIPT: path.join(home, 'script') }),
    stdio: 'ignore',
  });
  const d = fs.readFileSync(path.join(home, 'title.bin'));
  const rgba = Buffer.alloc(VGA_W * VGA_H * 4);
  const wide = v => Math.floor((v & 63) * 255 / 63);
  for (let i = 0; i < VGA_W * VGA_H; i++) {
    const c = 64000 + d[i] * 3;
    rgba[i * 4] = wide(d[c]);
    rgba[i * 4 + 1] = wide(d[c + 1]);
    rgba[i * 4 + 2] = wide(d[c + 2]);
    rgba[i * 4 + 3] = 255;
  }
  return { w: VGA_W, h: VGA_H, rgba: rgba };
}

// Share of the pixels two frames have alike (0 when their sizes differ).
function alike(a, b, x0 = 0, y0 = 0, x1 = VGA_W, y1 = VGA_H) {
  if (!a || !b || a.w !== b.w || a.h !== b.h) return 0;
  let same = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const i = (y * a.w + x) * 4;
      if (a.rgba.readUInt32BE(i) === b.rgba.readUInt32BE(i)) same++;
    }
  return same / ((x1 - x0) * (y1 - y0));
}

async function waitFor(what, seconds, test) {
  for (let t = 0; t < seconds * 4; t++) {
    const r = await test();
    if (r) return r;
    await new Promise(r => setTimeout(r, 250));
  }
  fail('timed out waiting for ' + what);
}

// A click on pixel (x, y) of the 320 x 200 screen, through the page's
// placing of the picture.
async function click(page, x, y) {
  const d = await page.evaluate(() => zep.dst);
  const px = d.x + (x + 0.5) * d.w / VGA_W, py = d.y + (y + 0.5) * d.h / VGA_H;
  await page.mouse.move(px, py);
  await page.waitForTimeout(200);
  await page.mouse.down();
  await page.waitForTimeout(150);
  await page.mouse.up();
}

async function main() {
  const server = await serve(path.resolve(site));
  const url = 'http://127.0.0.1:' + server.address().port + '/index.html';
  const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
  const errors = [];
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  try {
    page.on('pageerror', e => errors.push(e.message));
    page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });

    // The title, as the native game draws it, 4:3 in the middle of the page.
    await page.goto(url);
    await waitFor('the first picture', 30, () => page.evaluate(() => zep.presentCount > 0));
    await page.waitForTimeout(2000);
    const reference = nativeTitle();
    const title = await frame(page);
    const same = alike(title, reference);
    console.log('title: ' + (same * 100).toFixed(1) + '% of the pixels as the native game draws them');
    if (same < 0.97) fail('the title screen is not the native game\'s');
    const dst = await page.evaluate(() => zep.dst);
    if (Math.abs(dst.w / dst.h - 4 / 3) > 0.01 || Math.abs(dst.x + dst.w / 2 - 500) > 1 || dst.h !== 700)
      fail('the picture is not 4:3 and centred: ' + JSON.stringify(dst));
    await page.screenshot({ path: path.join(outDir, 'title.png') });

    // Help: the text screen, then back.
    await page.keyboard.press('F1');
    await waitFor('the help viewer', 10, async () => (await frame(page)).w === 720);
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(outDir, 'help.png') });
    await page.keyboard.press('Escape');
    await waitFor('the title after help', 10, async () => alike(await frame(page), reference) > 0.97);

    // The hall of fame starts from an empty score file (every place at 0
    // points), so that a few hops rank; the page keeps it over a reload.
    let saves = await page.evaluate(() => zep.saves);
    await page.evaluate(() => FS.writeFile('/home/zep/zepc.dat', new Uint8Array(0)));
    await waitFor('the empty score file kept', 20, () => page.evaluate(n => zep.saves > n, saves));
    await page.reload();
    await waitFor('the title after the reload', 30, async () => alike(await frame(page), reference) > 0.97);

    // A game: the wave's start, then a hop.
    await page.keyboard.press('Enter');
    await page.waitForTimeout(11000);
    const before = await frame(page);
    await page.screenshot({ path: path.join(outDir, 'before-hop.png') });
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(250);
    await page.keyboard.up('ArrowUp');
    await page.waitForTimeout(700);
    const after = await frame(page);
    await page.screenshot({ path: path.join(outDir, 'play.png') });
    // Zep has left the pavement it starts on, where no traffic comes, and
    // the speaker sounded through the page's audio.
    if (alike(before, after, 150, 186, 170, 200) === 1) fail('no hop');
    const audio = await page.evaluate(() => zep.audio && { state: zep.audio.ctx.state, peak: zep.audioPeak });
    if (!audio || audio.state !== 'running' || !(audio.peak > 0.01)) fail('no sound: ' + JSON.stringify(audio));

    // Two more hops (one may end under a car: Zep comes back), then the
    // game ends from the pause (P, F10); the points rank in the empty table.
    for (let i = 0; i < 2; i++) {
      await page.waitForTimeout(2500);
      await page.keyboard.down('ArrowUp');
      await page.waitForTimeout(250);
      await page.keyboard.up('ArrowUp');
    }
    await page.waitForTimeout(1000);
    await page.keyboard.press('p');
    await page.waitForTimeout(500);
    await page.keyboard.press('F10');
    await waitFor('the congratulations', 30, async () => /Congratulations!!!/.test(screenText(await frame(page))));
    await page.screenshot({ path: path.join(outDir, 'congratulations.png') });
    saves = await page.evaluate(() => zep.saves);
    await page.waitForTimeout(500);
    await page.keyboard.type(NAME, { delay: 60 });
    await page.keyboard.press('Enter');
    await waitFor('the name in the hall of fame', 20, async () => {
      const t = screenText(await frame(page));
      return t.includes(NAME) && !/enter your name/.test(t);
    });
    await page.screenshot({ path: path.join(outDir, 'hall.png') });
    // Ctrl+L prints the hall's listing; the page hands the printer file out.
    await page.keyboard.press('Control+KeyL');
    await page.waitForTimeout(1500);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#printer')]);
    const printed = fs.readFileSync(await download.path(), 'latin1');
    if (!printed.includes(NAME)) fail('the printer file has no ' + NAME + ':\n' + printed.slice(0, 400));
    await waitFor('the score file kept in the browser', 20, () => page.evaluate(n => zep.saves > n, saves));

    // After a reload the hall of fame (its button, by mouse) has it still.
    await page.reload();
    await waitFor('the title after the reload', 30, async () => alike(await frame(page), reference) > 0.97);
    await click(page, 157, 140);
    await waitFor('the kept entry in the hall of fame', 20, async () => screenText(await frame(page)).includes(NAME));
    await page.screenshot({ path: path.join(outDir, 'hall-after-reload.png') });

    if (errors.length) fail('errors on the page: ' + errors.join('; '));
    console.log('ok: title, help, a hop, name entry, the printed listing and the hall of fame after a reload');
  } catch (e) {
    // What the page showed when it went wrong.
    await page.screenshot({ path: path.join(outDir, 'failed.png') }).catch(() => {});
    console.error('the screen said:\n' + screenText(await frame(page).catch(() => null)));
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch(e => {
  if (!process.exitCode) console.error(e);
  process.exitCode = 1;
});
