// web_pacing.js - the web page's frame pacing and the browser's CPU while
// a game plays, in headless Chromium (software rendering, as on a machine
// without a GPU).
//   node bench/web_pacing.js [SITE] [SECONDS]
// SITE is the page's folder (build-web by default, made by make web).  The
// game starts from the title and the player hops to and fro along the start
// row, so the traffic moves every frame and every game frame is a present.
// Prints the frames a second against the BIOS tick's 18.2065 Hz, the drift
// of the last frame against the tick clock, the spread of the intervals,
// and the CPU of every Chromium process over the measured span.
'use strict';
const path = require('path');
const child = require('child_process');
const fs = require('fs');
const { serve, launch } = require(path.join(__dirname, '..', 'tests', 'web', 'harness'));

const site = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 60);
const TICK_HZ = 1193182 / 65536;

// CPU seconds used so far by the process pid and all its descendants.
function treeCpu(pid) {
  const hz = Number(child.execSync('getconf CLK_TCK').toString());
  const kids = new Map();
  const used = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + d + '/stat', 'utf8');
    } catch (e) {
      continue;
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(f[1]);
    if (!kids.has(ppid)) kids.set(ppid, []);
    kids.get(ppid).push(Number(d));
    used.set(Number(d), (Number(f[11]) + Number(f[12])) / hz);
  }
  let sum = 0;
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    sum += used.get(p) || 0;
    todo.push(...(kids.get(p) || []));
  }
  return sum;
}

async function main() {
  const server = await serve(site);
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  await page.goto('http://127.0.0.1:' + server.address().port + '/index.html');
  await page.waitForFunction(() => window.zep && zep.presentCount > 0, null, { timeout: 30000 });
  await page.waitForTimeout(2000);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(11000); // the wave's banner and Zep's wait at the start

  // The browser's own process: the one whose parent is this one.
  const me = process.pid;
  const kids = child.execSync('ps -o pid= --ppid ' + me).toString().trim().split(/\s+/).map(Number);
  const t0 = Date.now(), cpu0 = kids.reduce((s, k) => s + treeCpu(k), 0);
  const first = await page.evaluate(() => zep.presents.length);
  // Hop right and left along the start row until the time is up.
  const end = t0 + seconds * 1000;
  for (let right = true; Date.now() < end; right = !right) {
    const key = right ? 'ArrowRight' : 'ArrowLeft';
    await page.keyboard.down(key);
    await page.waitForTimeout(110);
    await page.keyboard.up(key);
    await page.waitForTimeout(400);
  }
  const cpu1 = kids.reduce((s, k) => s + treeCpu(k), 0), t1 = Date.now();
  const times = await page.evaluate(n => zep.presents.slice(n), first);
  await browser.close();
  server.close();

  const span = (times[times.length - 1] - times[0]) / 1000;
  const frames = times.length - 1;
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const drift = (span - frames / TICK_HZ) * 1000;
  const pct = q => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1);
  console.log('Web page frame pacing over ' + span.toFixed(1) + ' s of play: ' + (frames / span).toFixed(3) +
              ' frames/s (the tick: ' + TICK_HZ.toFixed(3) + '), drift ' + drift.toFixed(0) + ' ms against the tick clock');
  console.log('  intervals: median ' + pct(0.5) + ' ms, 1% ' + pct(0.01) + ' ms, 99% ' + pct(0.99) + ' ms, longest ' +
              gaps[gaps.length - 1].toFixed(1) + ' ms (one frame: ' + (1000 / TICK_HZ).toFixed(1) + ' ms)');
  console.log('Browser CPU while playing (all Chromium processes, 960 x 720, software rendering): ' +
              (100 * (cpu1 - cpu0) / ((t1 - t0) / 1000)).toFixed(1) + '% of one core');
}

main().catch(e => {
  console.error(e);
  process.exitCode = 1;
});
