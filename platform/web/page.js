// page.js - the page's side of the web host (platform/host_web.cpp): the
// canvas, the keyboard and the mouse, WebAudio, and the game's home kept
// in the browser's IndexedDB.  Emscripten puts this in front of its
// loader, so it shares that scope (FS, IDBFS, ENV, HEAPU8, HEAPF32).
'use strict';

var ZEP_HOME = '/home/zep'; // the game's home in the page's file system
// The player's settings that mean something in a page, which its address
// may carry (?ZEP_KEYS=w:up,a:left): the environment of the game, where
// they win over zep.conf as in the window.
var PAGE_SETTINGS = ['ZEP_ASPECT', 'ZEP_VOLUME', 'ZEP_KEYS'];

// The page's state.
var zep = {
  canvas: document.getElementById('screen'), // the picture, as large as the page
  across: 4, down: 3,         // the picture's shape (4:3, or 8:5 with square pixels)
  src: null, srcCtx: null,    // the screen as the machine renders it, 1:1
  img: null,                  //   and the pixels going into it
  big: null,                  // the screen enlarged by whole multiples
  dst: null,                  // where the picture sits, in CSS pixels of the canvas
  pointerDrawn: false,        // the game draws its own mouse pointer now
  sleeper: null,              // the sleeping program: {timer, wake}, or null
  audio: null,                // {ctx, node} once the first key or click started it
  ready: false,               // the program's functions can be called
  saving: false, saveAgain: false, saveTimer: null, // the home's trip to IndexedDB
  saves: 0,                   // finished saves of the home (the browser test waits on it)
  presents: [],               // page clock (ms) of the last presents, for the pacing bench
  presentCount: 0,            // presents since the start
  audioPeak: 0,               // the loudest sample played so far (the browser test looks)
};
window.zep = zep;

Module.thisProgram = '/zep/zep'; // the data files are packed beside the program
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };
Module.onRuntimeInitialized = function () { zep.ready = true; };

// ---------------------------------------------------------------- home
function inHome(path) { return path && path.indexOf(ZEP_HOME + '/') === 0; }

// Writes the home to IndexedDB; one trip at a time, another after it when
// more changed meanwhile.
function saveHome() {
  if (zep.saving) { zep.saveAgain = true; return; }
  zep.saving = true;
  FS.syncfs(false, function (err) {
    zep.saving = false;
    if (err) console.warn('zep: cannot keep the files in the browser: ' + err);
    else zep.saves++;
    if (zep.saveAgain) { zep.saveAgain = false; saveHome(); }
  });
}

// A file in the home changed: saved once the program next waits.
function homeChanged(path) {
  if (!inHome(path) || zep.saveTimer) return;
  zep.saveTimer = setTimeout(function () { zep.saveTimer = null; saveHome(); }, 0);
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.ZEP_HOME = ZEP_HOME;
  new URLSearchParams(location.search).forEach(function (value, name) {
    if (PAGE_SETTINGS.indexOf(name) >= 0) ENV[name] = value;
  });
  FS.mkdirTree(ZEP_HOME);
  FS.mount(IDBFS, {}, ZEP_HOME);
  addRunDependency('zep-home');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zep: cannot read the files kept in the browser: ' + err);
    removeRunDependency('zep-home');
  });
  // Every file the game writes, renames or removes in the home goes to
  // IndexedDB soon after: the file system's own operations tell.
  var close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    var r = close(stream);
    if ((stream.flags & 3) !== 0) homeChanged(stream.path); // opened for writing
    return r;
  };
  FS.rename = function (from, to) { var r = rename(from, to); homeChanged(to); return r; };
  FS.unlink = function (path) { var r = unlink(path); homeChanged(path); return r; };
});
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && zep.ready) saveHome();
});

// The printer's output, as a download.
document.getElementById('printer').addEventListener('click', function (e) {
  e.preventDefault();
  var path = ZEP_HOME + '/prn.out';
  if (!zep.ready || !FS.analyzePath(path).exists) {
    alert('Nothing has been printed yet: Ctrl+L or Ctrl+E in the hall of fame print its listing.');
    return;
  }
  var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'text/plain' }));
  var a = document.createElement('a');
  a.href = url;
  a.download = 'prn.out';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
});

// ---------------------------------------------------------------- sleeping
function wakeProgram() {
  var s = zep.sleeper;
  if (!s) return;
  zep.sleeper = null;
  clearTimeout(s.timer);
  try {
    s.wake();
  } catch (e) {
    if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
  }
}

Module.zepSleep = function (ms, wake) {
  zep.sleeper = { wake: wake, timer: setTimeout(wakeProgram, ms) };
};

// ---------------------------------------------------------------- picture
Module.zepOpen = function (across, down) {
  zep.across = across;
  zep.down = down;
  document.getElementById('loading').remove();
};

// Draws the screen at the canvas's size: enlarged by whole multiples with
// hard pixel edges, then brought down to the final size with linear
// filtering, so an edge is at most one output pixel soft.
function draw() {
  var c = zep.canvas, dpr = window.devicePixelRatio || 1;
  var cw = Math.max(1, Math.round(c.clientWidth * dpr)), ch = Math.max(1, Math.round(c.clientHeight * dpr));
  if (c.width !== cw || c.height !== ch) { c.width = cw; c.height = ch; }
  var dw = cw, dh = Math.floor(cw * zep.down / zep.across);
  if (dh > ch) { dh = ch; dw = Math.floor(ch * zep.across / zep.down); }
  var dx = (cw - dw) >> 1, dy = (ch - dh) >> 1;
  zep.dst = { x: dx / dpr, y: dy / dpr, w: dw / dpr, h: dh / dpr };
  // The bars beside the picture are the page's black through the canvas.
  var ctx = c.getContext('2d');
  if (!zep.src) return;
  var w = zep.src.width, h = zep.src.height;
  var kx = Math.max(1, Math.ceil(dw / w)), ky = Math.max(1, Math.ceil(dh / h));
  if (!zep.big) zep.big = document.createElement('canvas');
  if (zep.big.width !== w * kx || zep.big.height !== h * ky) { zep.big.width = w * kx; zep.big.height = h * ky; }
  var bctx = zep.big.getContext('2d');
  bctx.imageSmoothingEnabled = false;
  bctx.drawImage(zep.src, 0, 0, w * kx, h * ky);
  ctx.imageSmoothingEnabled = true;
  ctx.drawImage(zep.big, dx, dy, dw, dh);
}

Module.zepPresent = function (ptr, w, h) {
  if (!zep.src || zep.src.width !== w || zep.src.height !== h) {
    zep.src = document.createElement('canvas');
    zep.src.width = w;
    zep.src.height = h;
    zep.srcCtx = zep.src.getContext('2d');
    zep.img = zep.srcCtx.createImageData(w, h);
  }
  zep.img.data.set(HEAPU8.subarray(ptr, ptr + w * h * 4));
  zep.srcCtx.putImageData(zep.img, 0, 0);
  draw();
  zep.presentCount++;
  zep.presents.push(performance.now());
  if (zep.presents.length > 4096) zep.presents.splice(0, 2048);
};
window.addEventListener('resize', draw);

Module.zepPointer = function (drawn) {
  zep.pointerDrawn = !!drawn;
  if (!drawn) zep.canvas.style.cursor = 'default';
};

Module.zepQuit = function (status, text) {
  saveHome();
  var box = document.getElementById('ended');
  document.getElementById('ended-text').textContent =
    status === 0 ? 'The game has ended.' : (text || 'The game stopped with an error.') + ' (status ' + status + ')';
  box.hidden = false;
};
document.getElementById('again').addEventListener('click', function () { location.reload(); });

// ---------------------------------------------------------------- sound
// Browsers let a page sound only after the user did something: the first
// key or click starts it.
function startAudio() {
  if (!zep.ready) return;
  if (zep.audio) {
    if (zep.audio.ctx.state === 'suspended') zep.audio.ctx.resume();
    return;
  }
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return;
  var ctx = new AC();
  var node = ctx.createScriptProcessor(1024, 0, 1);
  Module._web_audio_start(ctx.sampleRate);
  node.onaudioprocess = function (e) {
    var out = e.outputBuffer.getChannelData(0);
    var p = Module._web_audio_fill(out.length) >> 2;
    out.set(HEAPF32.subarray(p, p + out.length));
    for (var i = 0; i < out.length; i++) zep.audioPeak = Math.max(zep.audioPeak, Math.abs(out[i]));
  };
  node.connect(ctx.destination);
  zep.audio = { ctx: ctx, node: node };
}

// ---------------------------------------------------------------- keyboard
// Keys the browser keeps: reload, full screen, its developer tools.
function browserKey(e) {
  return e.code === 'F5' || e.code === 'F11' || e.code === 'F12' || e.metaKey || (e.ctrlKey && e.shiftKey);
}

function sendKey(e, down) {
  var buf = Module._web_buffer();
  // A character the layout typed: one code point, with neither Ctrl nor Alt.
  var text = down && !e.ctrlKey && !e.altKey && [...e.key].length === 1 ? e.key : '';
  stringToUTF8(e.code, buf, 32);
  stringToUTF8(text, buf + 32, 32);
  Module._web_key(down ? 1 : 0);
  wakeProgram();
}

window.addEventListener('keydown', function (e) {
  startAudio();
  if (!zep.ready || browserKey(e)) return;
  e.preventDefault();
  if (e.altKey && e.code === 'Enter') {
    if (!e.repeat) toggleFullscreen();
    return;
  }
  sendKey(e, true);
});
window.addEventListener('keyup', function (e) {
  if (!zep.ready || browserKey(e)) return;
  e.preventDefault();
  sendKey(e, false);
});

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(function () {});
}

// ---------------------------------------------------------------- mouse
// The pointer's place on the 320 x 200 screen, through the picture's
// placing; the centre of the CSS pixel decides.
function toScreen(e) {
  var r = zep.canvas.getBoundingClientRect(), d = zep.dst || { x: 0, y: 0, w: r.width, h: r.height };
  var fx = (e.clientX - r.left + 0.5 - d.x) * 320 / d.w, fy = (e.clientY - r.top + 0.5 - d.y) * 200 / d.h;
  return { x: Math.floor(fx), y: Math.floor(fy), over: fx >= 0 && fx < 320 && fy >= 0 && fy < 200 };
}

zep.canvas.addEventListener('mousemove', function (e) {
  if (!zep.ready) return;
  var p = toScreen(e);
  zep.canvas.style.cursor = zep.pointerDrawn && p.over ? 'none' : 'default';
  Module._web_mouse(p.x, p.y);
  wakeProgram();
});
function button(e, down) {
  startAudio();
  if (!zep.ready || (e.button !== 0 && e.button !== 2)) return;
  e.preventDefault();
  Module._web_button(e.button === 0 ? 0 : 1, down ? 1 : 0);
  wakeProgram();
}
zep.canvas.addEventListener('mousedown', function (e) { button(e, true); });
zep.canvas.addEventListener('mouseup', function (e) { button(e, false); });
zep.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
