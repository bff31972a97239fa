// page.js - the page's side of the web host (platform/host_web.cpp): the
// canvas, the keyboard and the mouse, the touch controls, game pads,
// WebAudio, the game's home kept in the browser's IndexedDB, and the
// service worker that lets the page start without a network.  Emscripten
// puts this in front of its loader, so it shares that scope (FS, IDBFS,
// ENV, HEAPU8, HEAPF32, stringToUTF8).
'use strict';

var ZEP_HOME = '/home/zep'; // the game's home in the page's file system
// The player's settings that mean something in a page, which its address
// may carry (?ZEP_KEYS=w:up,a:left): the environment of the game, where
// they win over zep.conf as in the window.
var PAGE_SETTINGS = ['ZEP_ASPECT', 'ZEP_VOLUME', 'ZEP_KEYS'];
var TAP_MS = 110;           // how long a tap holds its key or button: two BIOS ticks, so a frame sees it
var BUFFER_BYTES = 64;      // the host's web_buffer

// The page's state.
var zep = {
  screen: document.getElementById('screen'), // where the picture goes: the page, or what the touch controls leave of it
  canvas: document.getElementById('picture'), // the picture in it, the screen enlarged by whole multiples
  field: document.getElementById('text'),    // the text field a phone's keyboard types into
  across: 4, down: 3,         // the picture's shape (4:3, or 8:5 with square pixels)
  src: null, srcCtx: null,    // the screen as the machine renders it, 1:1
  img: null,                  //   and the pixels going into it
  ctx: null,                  // the canvas's context
  dst: null,                  // where the canvas sits in #screen, in CSS pixels
  pointerDrawn: false,        // the game draws its own mouse pointer now
  sleeper: null,              // the sleeping program: {timer, wake}, or null
  audio: null,                // {ctx, node, parked, ran} once the first key, click or touch started it
  ready: false,               // the program's functions can be called
  saving: false, saveAgain: false, saveTimer: null, // the home's trip to IndexedDB
  saves: 0,                   // finished saves of the home (the browser test waits on it)
  presents: [],               // page clock (ms) of the last presents, for the pacing bench
  presentCount: 0,            // presents since the start
  audioPeak: 0,               // the loudest sample played so far (the browser test looks)
  hidden: false,              // the page is hidden: the game's clock stands still
  touch: false,               // the touch controls are shown
  typing: false,              // the game reads a line of text: the text field is up
  typed: '',                  //   the field's text as last seen
  holds: {},                  // a control's key name -> how many touches or taps hold it
  dpad: null,                 // the finger on the D-pad: {id, dir}, or null
  gesture: null,              // the finger on the picture: {id, x, y, at, swiped}, or null
  pads: {},                   // game pads by the browser's index: {buttons, axes} as the game has them
  padPoll: 0,                 // the animation frame that polls the pads, 0 when none is there
  padListening: false,        // the page listens for pads (the browser polls for them)
  padsAsideAt: 0,             //   not since this time (page clock, ms), when a key or finger was used
  padTimer: 0,                //   and until this timer, 0 when none runs
  hall: null,                 // the world hall of fame the page's address names (?hall=URL), or null
  hallGames: 0,               //   the games the recording has ended so far
  playback: null,             // the recording the page plays (?script=URL), or null
};
window.zep = zep;

Module.thisProgram = '/zep/zep'; // the data files are packed beside the program
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };
Module.onRuntimeInitialized = function () {
  zep.ready = true;
  setHidden(document.visibilityState === 'hidden');
  if (zep.padListening) pollPads();
  else if (!zep.padTimer) padListen(true);
  keepOffline();
};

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
  var params = new URLSearchParams(location.search);
  params.forEach(function (value, name) {
    if (PAGE_SETTINGS.indexOf(name) >= 0) ENV[name] = value;
  });
  FS.mkdirTree(ZEP_HOME);
  // A recording played, or a game for the world hall, starts from a fresh
  // home as the hall's replay does: the player's own files stay as they are.
  if (hallSetUp(params)) return;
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
// A hidden page stops the game's clock, as if no time passed, instead of
// crawling along at the one timer a second browsers give it.
function setHidden(hidden) {
  if (!zep.ready || hidden === zep.hidden) return;
  zep.hidden = hidden;
  Module._web_visible(hidden ? 0 : 1);
  if (zep.audio) {
    if (hidden) zep.audio.ctx.suspend();
    else if (!zep.audio.parked) zep.audio.ctx.resume();
  }
  if (hidden) saveHome();
  else wakeProgram();
}
document.addEventListener('visibilitychange', function () { setHidden(document.visibilityState === 'hidden'); });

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

// While the page is hidden only showing it again wakes the program.
Module.zepSleep = function (ms, wake) {
  zep.sleeper = { wake: wake, timer: zep.hidden ? 0 : setTimeout(wakeProgram, ms) };
};

// ---------------------------------------------------------------- picture
Module.zepOpen = function (across, down) {
  zep.across = across;
  zep.down = down;
  document.documentElement.style.setProperty('--across', across);
  document.documentElement.style.setProperty('--down', down);
  document.getElementById('loading').remove();
};

// Draws the screen: enlarged by whole multiples with hard pixel edges on
// the canvas, which the page shows at the picture's size in the middle of
// #screen, so that the browser's compositor, drawing the canvas onto the
// page in any case, brings it to that size with linear filtering (an edge
// at most one output pixel soft).  With a rectangle of the screen (x, y,
// w, h) only the enlarged copy of that rectangle is drawn again.
function draw(part) {
  var s = zep.screen, dpr = window.devicePixelRatio || 1;
  var sw = Math.max(1, Math.round(s.clientWidth * dpr)), sh = Math.max(1, Math.round(s.clientHeight * dpr));
  var dw = sw, dh = Math.floor(sw * zep.down / zep.across);
  if (dh > sh) { dh = sh; dw = Math.floor(sh * zep.across / zep.down); }
  var dx = (sw - dw) >> 1, dy = (sh - dh) >> 1;
  var d = zep.dst;
  if (!d || d.x !== dx / dpr || d.y !== dy / dpr || d.w !== dw / dpr || d.h !== dh / dpr) {
    zep.dst = d = { x: dx / dpr, y: dy / dpr, w: dw / dpr, h: dh / dpr };
    var st = zep.canvas.style;
    st.left = d.x + 'px';
    st.top = d.y + 'px';
    st.width = d.w + 'px';
    st.height = d.h + 'px';
  }
  if (!zep.src) return;
  var c = zep.canvas, w = zep.src.width, h = zep.src.height;
  var kx = Math.max(1, Math.ceil(dw / w)), ky = Math.max(1, Math.ceil(dh / h));
  if (c.width !== w * kx || c.height !== h * ky) {
    c.width = w * kx;
    c.height = h * ky;
    part = null;
  }
  // Opaque: the compositor copies it rather than blends it.
  if (!zep.ctx) zep.ctx = c.getContext('2d', { alpha: false });
  var ctx = zep.ctx;
  ctx.imageSmoothingEnabled = false;
  if (!part)
    ctx.drawImage(zep.src, 0, 0, w * kx, h * ky);
  else
    ctx.drawImage(zep.src, part.x, part.y, part.w, part.h, part.x * kx, part.y * ky, part.w * kx, part.h * ky);
}

// A present: the rectangle (x, y, cw, ch) of the w x h screen at ptr
// changed, as RGBA bytes.
Module.zepPresent = function (ptr, w, h, x, y, cw, ch) {
  var fresh = !zep.src || zep.src.width !== w || zep.src.height !== h;
  if (fresh) {
    zep.src = document.createElement('canvas');
    zep.src.width = w;
    zep.src.height = h;
    zep.srcCtx = zep.src.getContext('2d');
    zep.img = zep.srcCtx.createImageData(w, h);
    x = 0; y = 0; cw = w; ch = h;
  }
  if (cw > 0 && ch > 0) {
    var from = (y * w) * 4, to = ((y + ch) * w) * 4;
    zep.img.data.set(HEAPU8.subarray(ptr + from, ptr + to), from);
    zep.srcCtx.putImageData(zep.img, 0, 0, x, y, cw, ch);
    draw(fresh ? null : { x: x, y: y, w: cw, h: ch });
  }
  zep.presentCount++;
  zep.presents.push(performance.now());
  if (zep.presents.length > 4096) zep.presents.splice(0, 2048);
};
window.addEventListener('resize', function () { draw(null); });

Module.zepPointer = function (drawn) {
  zep.pointerDrawn = !!drawn;
  if (!drawn) zep.screen.style.cursor = 'default';
};

Module.zepQuit = function (status, text) {
  saveHome();
  var box = document.getElementById('ended');
  document.getElementById('ended-text').textContent =
    status === 0 ? 'The game has ended.' : (text || 'The game stopped with an error.') + ' (status ' + status + ')';
  box.hidden = false;
};
document.getElementById('again').addEventListener('click', function () { location.reload(); });

// ---------------------------------------------------------------- the world hall
// ?script=URL plays that recording (the world hall's links) at the game's
// own pace.  ?hall=URL names a world hall of fame (zephall): the game is
// recorded, and after each game that ends the page offers to send the
// recording there, under the name typed in the hall of fame.  Both play in
// a fresh home, as the hall replays: true when the page does either.
var RECORDING = '/tmp/zep-run.rec', PLAYBACK = '/tmp/zep-play.rec';

function hallSetUp(params) {
  var script = params.get('script'), hall = params.get('hall');
  if (script) {
    zep.playback = script;
    ENV.ZEP_RECORD = RECORDING; // the playback's own recording, which says how its games ended
    addRunDependency('zep-script');
    fetch(script).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.text();
    }).then(function (text) {
      FS.writeFile(PLAYBACK, text);
      ENV.ZEP_SCRIPT = PLAYBACK;
    }).catch(function (err) {
      console.warn('zep: cannot fetch the recording ' + script + ': ' + err);
    }).finally(function () { removeRunDependency('zep-script'); });
    return true;
  }
  if (!hall) return false;
  zep.hall = hall.replace(/\/+$/, '');
  ENV.ZEP_RECORD = RECORDING;
  setInterval(watchRecording, 500);
  return true;
}

// A new game line in the recording: a game has ended, the offer shows, with
// the name entered for it when it ranked in the page's own hall of fame.
function watchRecording() {
  var text;
  try { text = FS.readFile(RECORDING, { encoding: 'utf8' }); } catch (e) { return; }
  var games = text.split('\n# game ').length - 1;
  if (games <= zep.hallGames) return;
  zep.hallGames = games;
  var name = /\n# game [^\n]*\n(?:[^\n]*\n)*?# name ([^\n]*)\n(?![^]*\n# game )/.exec(text);
  var field = document.getElementById('hall-name');
  if (name) field.value = name[1].trim();
  document.getElementById('hall-said').textContent = '';
  document.getElementById('hall').hidden = false;
}

function sendToHall(e) {
  e.preventDefault();
  var name = document.getElementById('hall-name').value.trim(), said = document.getElementById('hall-said');
  if (!name) { said.textContent = 'Your name first.'; return; }
  var text = FS.readFile(RECORDING, { encoding: 'utf8' });
  said.textContent = 'Sending\u2026';
  fetch(zep.hall + '/api/runs?name=' + encodeURIComponent(name), {
    method: 'POST', body: text, headers: { 'Content-Type': 'text/plain' },
  }).then(function (r) { return r.json(); }).then(function (j) {
    if (!j.ok) { said.textContent = 'Refused: ' + j.error; return; }
    said.textContent = j.games.filter(function (g) { return g.rank > 0; }).map(function (g) {
      return 'Rank ' + g.rank + ' (' + g.mode + ', ' + g.score + ' points)';
    }).join(', ') || 'In the hall already.';
  }).catch(function (err) { said.textContent = 'The world hall does not answer: ' + err; });
}
document.getElementById('hall').addEventListener('submit', sendToHall);
document.getElementById('hall-close').addEventListener('click', function () {
  document.getElementById('hall').hidden = true;
});

// ---------------------------------------------------------------- sound
// Browsers let a page sound only after the user did something: the first
// key, click or touch starts it.  While the speaker is silent the audio is
// parked (suspended, so that neither the browser's audio thread nor the
// page's audio handler runs for it), and the next change of the speaker
// lets it go again.
function startAudio() {
  if (!zep.ready) return;
  if (zep.audio) {
    if (zep.audio.ctx.state === 'suspended' && !zep.audio.parked && !zep.hidden) zep.audio.ctx.resume();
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
    zep.audio.ran = true;
    if (Module._web_audio_resting()) parkAudio(true);
  };
  node.connect(ctx.destination);
  zep.audio = { ctx: ctx, node: node, parked: false, ran: false };
}

function parkAudio(on) {
  var a = zep.audio;
  if (!a || a.parked === on) return;
  a.parked = on;
  if (on) a.ctx.suspend();
  else if (!zep.hidden) a.ctx.resume();
}
Module.zepAudioWake = function () { parkAudio(false); };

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

// A phone's keyboard typing into the text field names no key: the field's
// own input events take what it typed.
function fieldTyping(e) {
  return (e.target === zep.field && !e.code) || e.target.id === 'hall-name';
}

window.addEventListener('keydown', function (e) {
  startAudio();
  padsAside();
  if (!zep.ready || browserKey(e) || fieldTyping(e)) return;
  showTouch(false);
  e.preventDefault();
  if (e.altKey && e.code === 'Enter') {
    if (!e.repeat) toggleFullscreen();
    return;
  }
  sendKey(e, true);
});
window.addEventListener('keyup', function (e) {
  if (!zep.ready || browserKey(e) || fieldTyping(e)) return;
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
  var r = zep.screen.getBoundingClientRect(), d = zep.dst || { x: 0, y: 0, w: r.width, h: r.height };
  var fx = (e.clientX - r.left + 0.5 - d.x) * 320 / d.w, fy = (e.clientY - r.top + 0.5 - d.y) * 200 / d.h;
  return { x: Math.floor(fx), y: Math.floor(fy), over: fx >= 0 && fx < 320 && fy >= 0 && fy < 200 };
}

zep.screen.addEventListener('mousemove', function (e) {
  if (!zep.ready) return;
  var p = toScreen(e);
  zep.screen.style.cursor = zep.pointerDrawn && p.over ? 'none' : 'default';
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
zep.screen.addEventListener('mousedown', function (e) { button(e, true); });
zep.screen.addEventListener('mouseup', function (e) { button(e, false); });
zep.screen.addEventListener('contextmenu', function (e) { e.preventDefault(); });

// ---------------------------------------------------------------- touch
// The touch controls are keys of the key table by name, down and up as if
// pressed on the keyboard, so the game, its recordings and their replays
// see nothing but keys.  A control held by several fingers or taps at once
// goes up when the last lets go.
function control(name, down) {
  if (!zep.ready) return;
  stringToUTF8(name, Module._web_buffer(), BUFFER_BYTES);
  Module._web_control(down ? 1 : 0);
  wakeProgram();
}

function hold(name) {
  zep.holds[name] = (zep.holds[name] || 0) + 1;
  if (zep.holds[name] === 1) control(name, true);
}

function release(name) {
  if (!zep.holds[name]) return;
  if (--zep.holds[name] === 0) control(name, false);
}

// A key pressed for a moment: long enough for the game's next frame to see
// it held, as a finger on a key would.
function tap(name) {
  hold(name);
  setTimeout(function () { release(name); }, TAP_MS);
}

// A left click at a pixel of the screen, held as a tap is.
function clickAt(p) {
  if (!zep.ready) return;
  Module._web_mouse(p.x, p.y);
  Module._web_button(0, 1);
  wakeProgram();
  setTimeout(function () {
    Module._web_button(0, 0);
    wakeProgram();
  }, TAP_MS);
}

// The controls show on a touch screen, go when a keyboard or a pad is
// used, and come back at the next touch.
function showTouch(on) {
  if (zep.touch === on) return;
  zep.touch = on;
  document.documentElement.classList.toggle('touch', on);
  draw();
  if (on && zep.typing) zep.field.focus({ preventScroll: true });
}

function byFinger(e) {
  return e.pointerType === 'touch' || e.pointerType === 'pen';
}

window.addEventListener('pointerdown', function (e) {
  if (!byFinger(e)) return;
  padsAside();
  showTouch(true);
});
// Browsers let sound start at the end of a touch, not at its start.
window.addEventListener('pointerup', startAudio);

// Fingers on the controls and the picture neither scroll, zoom nor click.
function ownTouches(el) {
  el.addEventListener('touchstart', function (e) { e.preventDefault(); }, { passive: false });
  el.addEventListener('contextmenu', function (e) { e.preventDefault(); });
}

// The arrow key of a move by dx, dy: the axis it went furthest along.
function arrow(dx, dy) {
  if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 'left' : 'right';
  return dy < 0 ? 'up' : 'down';
}

// The D-pad: the arm nearest the finger holds its arrow key, and sliding
// to another arm changes the key; the middle holds none.
var dpad = document.getElementById('dpad');
ownTouches(dpad);
function dpadDir(e) {
  var r = dpad.getBoundingClientRect();
  var dx = (e.clientX - r.left) / r.width - 0.5, dy = (e.clientY - r.top) / r.height - 0.5;
  return Math.max(Math.abs(dx), Math.abs(dy)) < 1 / 6 ? null : arrow(dx, dy);
}
function dpadTo(dir) {
  var d = zep.dpad;
  if (d.dir === dir) return;
  if (d.dir) {
    release(d.dir);
    dpad.querySelector('.' + d.dir).classList.remove('held');
  }
  d.dir = dir;
  if (dir) {
    hold(dir);
    dpad.querySelector('.' + dir).classList.add('held');
  }
}
dpad.addEventListener('pointerdown', function (e) {
  e.preventDefault();
  if (zep.dpad) return;
  dpad.setPointerCapture(e.pointerId);
  zep.dpad = { id: e.pointerId, dir: null };
  dpadTo(dpadDir(e));
});
dpad.addEventListener('pointermove', function (e) {
  if (zep.dpad && zep.dpad.id === e.pointerId) dpadTo(dpadDir(e));
});
function dpadUp(e) {
  if (!zep.dpad || zep.dpad.id !== e.pointerId) return;
  dpadTo(null);
  zep.dpad = null;
}
// A finger lifted, taken by the browser, or lost as the controls go.
dpad.addEventListener('pointerup', dpadUp);
dpad.addEventListener('pointercancel', dpadUp);
dpad.addEventListener('lostpointercapture', dpadUp);

// The keys: each holds its key while a finger is on it.
document.querySelectorAll('#keys [data-key]').forEach(function (el) {
  var fingers = {};
  ownTouches(el);
  el.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    el.setPointerCapture(e.pointerId);
    fingers[e.pointerId] = true;
    el.classList.add('held');
    hold(el.dataset.key);
  });
  function up(e) {
    if (!fingers[e.pointerId]) return;
    delete fingers[e.pointerId];
    if (!Object.keys(fingers).length) el.classList.remove('held');
    release(el.dataset.key);
  }
  el.addEventListener('pointerup', up);
  el.addEventListener('pointercancel', up);
  el.addEventListener('lostpointercapture', up);
});

// The picture: a short swipe is a hop (an arrow key tapped) in its
// direction.  A tap is a click where the game shows its mouse pointer (the
// title's buttons, the hall of fame), brings the phone's keyboard back in
// the name entry, and is Up everywhere else.
ownTouches(zep.screen);
zep.screen.addEventListener('pointerdown', function (e) {
  if (!byFinger(e) || zep.gesture) return;
  e.preventDefault();
  zep.screen.setPointerCapture(e.pointerId);
  // Where the finger is on the screen before the controls, if this touch
  // brings them, move the picture.
  var at = toScreen(e);
  zep.gesture = { id: e.pointerId, x: e.clientX, y: e.clientY, at: at, swiped: false };
  if (zep.ready && zep.pointerDrawn && at.over) {
    Module._web_mouse(at.x, at.y);
    wakeProgram();
  }
});
zep.screen.addEventListener('pointermove', function (e) {
  var g = zep.gesture;
  if (!g || g.id !== e.pointerId || g.swiped) return;
  var dx = e.clientX - g.x, dy = e.clientY - g.y, far = Math.max(12, (zep.dst ? zep.dst.w : 320) / 16);
  if (Math.max(Math.abs(dx), Math.abs(dy)) < far) return;
  g.swiped = true;
  tap(arrow(dx, dy));
});
zep.screen.addEventListener('pointerup', function (e) {
  var g = zep.gesture;
  if (!g || g.id !== e.pointerId) return;
  zep.gesture = null;
  if (g.swiped) return;
  if (zep.typing) zep.field.focus({ preventScroll: true });
  else if (zep.pointerDrawn) {
    if (g.at.over) clickAt(g.at);
  } else tap('up');
});
zep.screen.addEventListener('pointercancel', function (e) {
  if (zep.gesture && zep.gesture.id === e.pointerId) zep.gesture = null;
});

// ---------------------------------------------------------------- the text field
// While the game reads a name, a field beside the picture takes the
// phone's keyboard.  What is typed there goes to the game as it changes:
// the characters added as typed text, the ones taken away as Backspace.
// The field always holds at least one blank, so that Backspace has
// something to take even when the name is empty.
var FIELD_REST = ' ';

Module.zepTyping = function (on) {
  zep.typing = !!on;
  document.documentElement.classList.toggle('typing', zep.typing);
  if (zep.typing) {
    zep.field.value = zep.typed = FIELD_REST;
    if (zep.touch) zep.field.focus({ preventScroll: true });
  } else zep.field.blur();
};

function typeText(s) {
  if (!zep.ready) return;
  var chars = Array.from(s);
  // A few characters at a time, well inside the host's buffer.
  for (var i = 0; i < chars.length; i += 8) {
    stringToUTF8(chars.slice(i, i + 8).join(''), Module._web_buffer(), BUFFER_BYTES);
    Module._web_text();
  }
  wakeProgram();
}

zep.field.addEventListener('input', function () {
  var was = Array.from(zep.typed), now = Array.from(zep.field.value);
  var same = 0, tail = 0;
  while (same < was.length && same < now.length && was[same] === now[same]) same++;
  while (tail < was.length - same && tail < now.length - same &&
         was[was.length - 1 - tail] === now[now.length - 1 - tail])
    tail++;
  for (var i = same; i < was.length - tail; i++) {
    control('backspace', true);
    control('backspace', false);
  }
  typeText(now.slice(same, now.length - tail).join(''));
  if (zep.field.value.indexOf(FIELD_REST) !== 0) zep.field.value = FIELD_REST;
  zep.typed = zep.field.value;
});
// The phone keyboard's Enter sends the form.
document.getElementById('typing').addEventListener('submit', function (e) {
  e.preventDefault();
  control('enter', true);
  control('enter', false);
});

// ---------------------------------------------------------------- game pads
// Pads through the browser's Gamepad API, in its standard layout, turned
// into keys by the window's own mapping (platform/pad.cpp): the d-pad and
// the left stick are the arrows, A Enter, B Esc, Start P, Back F10.  The
// browser tells of a pad at its first button press; the pads are polled
// once an animation frame while any is there.
//
// While the page listens for pads the browser polls for them 60 times a
// second on a thread of its own, pad or no pad, which costs as much as a
// good part of drawing the game.  So the page does not listen while the
// keys or the touch controls are in use: only once they have rested
// PAD_REST_MS, or while a pad is there.  A player who puts the keyboard
// down and takes up a pad has it at its first button press after that.
var PAD_BUTTONS = [ // [the standard layout's button, pad_control of platform/pad.h]
  [0, 0], [1, 1], [9, 2], [8, 3], [12, 4], [13, 5], [14, 6], [15, 7]];
var PAD_STEPS = 64; // the stick in steps of this many to a side: noise below one does not wake the game
var PAD_REST_MS = 2000; // how long the keys and fingers rest before the page listens for pads again

function pollPads() {
  zep.padPoll = 0;
  if (!zep.ready || !navigator.getGamepads) return;
  var seen = {}, changed = false, used = false;
  Array.prototype.forEach.call(navigator.getGamepads(), function (p) {
    if (!p || !p.connected) return;
    seen[p.index] = true;
    var s = zep.pads[p.index];
    if (!s) {
      s = zep.pads[p.index] = { buttons: [], axes: [0, 0] };
      Module._web_pad_plug(p.index, 1);
    }
    PAD_BUTTONS.forEach(function (m) {
      var down = !!(p.buttons[m[0]] && p.buttons[m[0]].pressed);
      if (down === !!s.buttons[m[1]]) return;
      s.buttons[m[1]] = down;
      Module._web_pad_button(p.index, m[1], down ? 1 : 0);
      changed = used = true;
    });
    for (var a = 0; a < 2; a++) {
      var v = Math.round(Math.max(-1, Math.min(1, p.axes[a] || 0)) * PAD_STEPS) * 32767 / PAD_STEPS | 0;
      if (v === s.axes[a]) continue;
      s.axes[a] = v;
      Module._web_pad_axis(p.index, a, v);
      changed = true;
      if (Math.abs(v) > 16384) used = true;
    }
  });
  Object.keys(zep.pads).forEach(function (i) {
    if (seen[i]) return;
    delete zep.pads[i];
    Module._web_pad_plug(+i, 0);
    changed = true;
  });
  if (changed) wakeProgram();
  if (used) showTouch(false);
  if (Object.keys(zep.pads).length) zep.padPoll = requestAnimationFrame(pollPads);
}
function padEvent() {
  if (!zep.padPoll) pollPads();
}

// Listening for pads on or off; on, the pads the browser has already told
// of are read at once.
function padListen(on) {
  if (zep.padListening === on) return;
  zep.padListening = on;
  (on ? window.addEventListener : window.removeEventListener).call(window, 'gamepadconnected', padEvent);
  (on ? window.addEventListener : window.removeEventListener).call(window, 'gamepaddisconnected', padEvent);
  if (on) pollPads();
}

// A key or a finger was used: no listening for pads until they rest.
function padsAside() {
  zep.padsAsideAt = performance.now();
  if (Object.keys(zep.pads).length) return;
  padListen(false);
  if (!zep.padTimer) zep.padTimer = setTimeout(padsBack, PAD_REST_MS);
}

// The timer of padsAside: listening again once the last key or finger is
// PAD_REST_MS old.
function padsBack() {
  var left = zep.padsAsideAt + PAD_REST_MS - performance.now();
  zep.padTimer = left > 0 ? setTimeout(padsBack, left) : 0;
  if (!zep.padTimer) padListen(true);
}

// ---------------------------------------------------------------- offline
// The service worker (sw.js, written by the build with the hash of every
// file) keeps this build's files, so the page starts with no network.  It
// is asked for once the game runs, when its files are in the browser's
// cache already.
function keepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // Offline, the worker that runs already cannot look for a newer build:
  // nothing to say then.
  navigator.serviceWorker.register('sw.js').catch(function (err) {
    if (!navigator.serviceWorker.controller) console.warn('zep: the page cannot be kept for offline play: ' + err);
  });
}

showTouch(matchMedia('(pointer: coarse)').matches);
