// The page around the panel: loads the gauge modules into the host's file
// system before it starts, opens the sample panel or a visitor's own panel
// folder (chosen, dropped, or served beside the page and named by ?panel=),
// hands the canvas's mouse and the keys to the host's window logic, and
// copies the boxes of the frame that changed to the canvas. Frames are drawn
// only while something moves: the flight while it runs, a held knob, a
// tooltip about to show, or an event to answer.
'use strict';

const kModules = ['Valdane.so', 'PR_Valdane_WEP.so'];
const kModuleDir = '/modules';
const kStatusBarPx = 22;  // the window logic's status line, under the panel
// Each panel folder opened goes into its own folder of the host's file
// system, /panels/N; nothing is written anywhere else.
const kPanelsDir = '/panels';
const kLayoutName = 'panel.cfg';
const kPauseKey = 32;
const kMinCanvasPx = 240;  // a panel fitted to a page smaller than this still shows
const kNamedKeys = {
  Backspace: 8, Tab: 9, Enter: 13, Escape: 27, ' ': 32,
  ArrowUp: 0x100, ArrowDown: 0x101, ArrowLeft: 0x102, ArrowRight: 0x103,
  PageUp: 0x104, PageDown: 0x105, Home: 0x106, End: 0x107,
};
const kFunctionKey1 = 0x200;
// The gauges' cursor ids and the page's cursors for them.
const kCursors = {1: 'n-resize', 2: 's-resize', 5: 'pointer', 6: 'grab'};

const params = new URLSearchParams(location.search);
const startAt = Math.max(0, Number(params.get('at')) || 0);

// What the page reports about itself, for its test and its benchmark.
const stats = {ready: false, panelsOpened: 0, framesDrawn: 0, stepsRun: 0, frameMs: []};
window.valdane = {stats};

let canvas, context, image = null, imageBuffer = null;
let scheduled = null, lastStep = 0;

const api = {};
function bind() {
  const names = ['open', 'text_buffer', 'report', 'layout_bitmaps', 'fit', 'zoom', 'panel_width', 'panel_height', 'resize',
                 'key', 'key_screenshot', 'view_box', 'failure',
                 'failure_count', 'failure_key', 'failure_label', 'failure_name', 'failure_fails', 'failure_on',
                 'press', 'move', 'release', 'leave', 'wheel', 'cursor', 'seek', 'restart', 'time_s', 'speed',
                 'paused',
                 'overlay', 'night', 'tokens_shown', 'next_ms', 'step', 'boxes', 'rgba', 'width', 'height'];
  for (const n of names) api[n] = Module['_page_' + n];
}

// The frame's RGBA bytes as an ImageData over the wasm memory, made again
// when the frame's size changes or the memory grows.
function frameImage() {
  const w = api.width(), h = api.height();
  const buffer = Module.HEAPU8.buffer;
  if (!image || image.width !== w || image.height !== h || imageBuffer !== buffer) {
    image = new ImageData(new Uint8ClampedArray(buffer, api.rgba(), w * h * 4), w, h);
    imageBuffer = buffer;
  }
  return image;
}

function step() {
  scheduled = null;
  const now = performance.now();
  const dt = lastStep ? (now - lastStep) / 1000 : 0;
  lastStep = now;
  const start = performance.now();
  const count = api.step(dt);
  stats.stepsRun++;
  if (count > 0) {
    if (canvas.width !== api.width() || canvas.height !== api.height()) {
      canvas.width = api.width();
      canvas.height = api.height();
    }
    const img = frameImage();
    const boxes = new Int32Array(Module.HEAPU8.buffer, api.boxes(), count * 4);
    for (let i = 0; i < count; i++) {
      const [x, y, w, h] = boxes.subarray(i * 4, i * 4 + 4);
      context.putImageData(img, 0, 0, x, y, w, h);
    }
    stats.framesDrawn++;
    stats.frameMs.push(performance.now() - start);
    if (stats.frameMs.length > 2000) stats.frameMs.splice(0, 1000);
  }
  showState();
  schedule();
}

// Asks for the next frame only when one is due.
function schedule(now) {
  if (scheduled !== null) {
    if (!now) return;
    clearTimeout(scheduled.timer);
    if (scheduled.frame) cancelAnimationFrame(scheduled.frame);
  }
  const wait = now ? 0 : api.next_ms();
  if (wait < 0) {
    scheduled = null;
    lastStep = 0;  // the idle time is not flown through
    return;
  }
  scheduled = {timer: 0, frame: 0};
  const frame = () => { scheduled.frame = requestAnimationFrame(step); };
  if (wait <= 4) frame();
  else scheduled.timer = setTimeout(frame, wait - 4);
}

function showState() {
  document.getElementById('play').textContent = api.paused() ? 'Play' : 'Pause';
  document.getElementById('speed').textContent = api.speed() + 'x';
  const t = api.time_s();
  const slider = document.getElementById('time');
  if (document.activeElement !== slider) slider.value = Math.round(t);
  document.getElementById('clock').textContent = t.toFixed(1) + ' s';
  document.getElementById('overlay').classList.toggle('on', !!api.overlay());
  document.getElementById('night').classList.toggle('on', !!api.night());
  document.getElementById('tokens').classList.toggle('on', !!api.tokens_shown());
  for (const b of document.querySelectorAll('#failures button'))
    b.classList.toggle('on', !!api.failure_on(Number(b.dataset.key)));
}

// The canvas keeps the panel's size at 1:1 with the status line under it;
// the docked token panel widens it.
function resize(width, height) {
  canvas.width = width;
  canvas.height = height;
  api.resize(width, height);
  image = null;
}

// A panel opens at 1:1 where it fits the page from the canvas's corner, and
// fitted to the page otherwise, the canvas as large as the fitted panel.
function sizeToPage() {
  const panel = [api.panel_width(), api.panel_height()];
  const corner = canvas.getBoundingClientRect();
  const room = [Math.max(kMinCanvasPx, document.documentElement.clientWidth - corner.left - window.scrollX),
                Math.max(kMinCanvasPx, window.innerHeight - corner.top - window.scrollY - kStatusBarPx)];
  if (panel[0] <= room[0] && panel[1] <= room[1]) {
    resize(panel[0], panel[1] + kStatusBarPx);
    return;
  }
  resize(Math.min(panel[0], room[0]), Math.min(panel[1], room[1]) + kStatusBarPx);
  api.fit();
  const zoom = api.zoom();
  resize(Math.round(panel[0] * zoom), Math.round(panel[1] * zoom) + kStatusBarPx);
}

// A moment already passed is flown again from the start, with a fresh copy
// of each module (compiled and instantiated here, as the page compiles them
// when it starts): a loaded module is never let go, so its statics would
// carry the first flight's state on.
let generation = 0;
let seeking = Promise.resolve();
// Seeks and panels opened run one after another; a failure is reported as
// `what` failing and resolves to undefined.
function queue(work, what) {
  seeking = seeking.then(work).catch((e) => console.error(what + ': ' + (e.message || e)));
  return seeking;
}
function freshModules() {
  generation++;
  const dir = kModuleDir + '/' + generation;
  Module.FS.mkdir(dir);
  return Promise.all(kModules.map((name) => new Promise((resolve, reject) => {
    Module.FS.createPreloadedFile(dir, name, moduleBytes[name].slice(), true, false, resolve,
                                  () => reject(new Error('cannot load ' + name)));
  })));
}

function seek(time_s) {
  return queue(() => {
    if (time_s >= api.time_s()) {
      api.seek(time_s);
      schedule(true);
      return;
    }
    return freshModules().then(() => {
      if (!api.restart(time_s, generation)) console.warn('the panel could not be flown again');
      image = null;
      schedule(true);
    });
  }, 'flying to ' + time_s + ' s');
}
// Resolves once the last moment asked for is reached.
window.valdane.settled = () => seeking;

function saveScreenshot() {
  const v = new Int32Array(Module.HEAPU8.buffer, api.view_box(), 4);
  const shot = document.createElement('canvas');
  shot.width = v[2];
  shot.height = v[3];
  shot.getContext('2d').drawImage(canvas, v[0], v[1], v[2], v[3], 0, 0, v[2], v[3]);
  const link = document.createElement('a');
  link.download = 'valdane-' + api.time_s().toFixed(0) + 's.png';
  link.href = shot.toDataURL('image/png');
  link.click();
}

// The docked token panel widens the canvas only as far as the page has room
// (as the window grows only as far as the screen allows); the rest of it
// docks over the panel's right side. `grown` is given back when it goes.
let grown = 0;
function sendKey(code, shift) {
  const widen = api.key(code, shift ? 1 : 0);
  if (widen) {
    const room = document.documentElement.clientWidth - canvas.getBoundingClientRect().left - window.scrollX;
    const change = widen > 0 ? Math.max(0, Math.min(widen, room - canvas.width)) : -grown;
    grown += change;
    resize(canvas.width + change, canvas.height);
  }
  if (api.key_screenshot()) saveScreenshot();
  schedule(true);
}

function keyCode(e) {
  if (e.key in kNamedKeys) return kNamedKeys[e.key];
  const f = /^F([0-9]{1,2})$/.exec(e.key);
  if (f) return kFunctionKey1 + Number(f[1]) - 1;
  if (e.key.length === 1 && e.key.charCodeAt(0) < 128) return e.key.toLowerCase().charCodeAt(0);
  return 0;
}

function canvasPoint(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
}

function listen() {
  document.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey || e.target.tagName === 'INPUT') return;
    const code = keyCode(e);
    if (!code) return;
    e.preventDefault();
    // A character carries its own shift; the shifted named keys pan.
    sendKey(code, e.shiftKey && e.key.length > 1);
  });
  let held = -1;
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 && e.button !== 1) return;
    e.preventDefault();
    canvas.focus();
    held = e.button;
    api.press(...canvasPoint(e), e.button === 1 ? 1 : 0, e.shiftKey ? 1 : 0);
    schedule(true);
  });
  // A drag goes on outside the canvas until the button is let go.
  window.addEventListener('mousemove', (e) => {
    if (held < 0 && e.target !== canvas) return;
    api.move(...canvasPoint(e));
    canvas.style.cursor = kCursors[api.cursor()] || 'default';
    schedule(true);
  });
  window.addEventListener('mouseup', (e) => {
    if (held < 0 || e.button !== held) return;
    held = -1;
    api.release(e.button === 1 ? 1 : 0);
    schedule(true);
  });
  canvas.addEventListener('mouseleave', () => {
    if (held >= 0) return;
    api.leave();
    schedule(true);
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const steps = e.deltaY < 0 ? 1 : e.deltaY > 0 ? -1 : 0;
    if (steps) api.wheel(...canvasPoint(e), steps);
    schedule(true);
  }, {passive: false});
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  const keyButton = (id, code) => document.getElementById(id).addEventListener('click', () => sendKey(code, false));
  keyButton('play', 32);
  keyButton('faster', '+'.charCodeAt(0));
  keyButton('slower', '-'.charCodeAt(0));
  keyButton('overlay', 'o'.charCodeAt(0));
  keyButton('night', 'n'.charCodeAt(0));
  keyButton('tokens', 'k'.charCodeAt(0));
  keyButton('window', 9);
  keyButton('keys', 'h'.charCodeAt(0));
  const slider = document.getElementById('time');
  slider.addEventListener('change', () => {
    slider.blur();
    seek(Number(slider.value));
  });
  const failures = document.getElementById('failures');
  for (let i = 0; i < api.failure_count(); i++) {
    const b = document.createElement('button');
    const key = api.failure_key(i);
    b.dataset.key = key;
    b.textContent = UTF8ToString(api.failure_name(i));
    b.title = UTF8ToString(api.failure_label(i)) + ': fails the ' + UTF8ToString(api.failure_fails(i));
    b.addEventListener('click', () => {
      api.failure(key);
      schedule(true);
    });
    failures.appendChild(b);
  }
}

// What the page says about the panel it opened (a module it does not have)
// or refused to open, above the canvas; nothing for none.
function notify(lines, problem) {
  const notice = document.getElementById('notice');
  notice.replaceChildren(...lines.map((line) => Object.assign(document.createElement('div'), {textContent: line})));
  notice.hidden = lines.length === 0;
  notice.classList.toggle('problem', !!problem);
  if (problem && lines.length) console.warn(lines.join(' '));
}

// A text in the host's memory for one call.
function hostText(text) {
  const bytes = lengthBytesUTF8(text) + 1;
  const at = api.text_buffer(bytes);
  stringToUTF8(text, at, bytes);
  return at;
}

// The host's report on the panel just built, its file system's folders left
// out of the names: the visitor knows the files by their own names.
function hostReport(folder) {
  return UTF8ToString(api.report()).split('\n').filter((line) => line !== '').map(
      (line) => line.split(folder + '/').join('').replace(/\/modules(\/[0-9]+)?\//g, ''));
}

// A path's names as written into a panel folder; null when one of them could
// lead out of it (.., an empty or control-character name).
function safeNames(path) {
  const names = path.split(/[\\/]+/).filter((n) => n !== '');
  if (names.length === 0 || names.some((n) => n === '.' || n === '..' || /[\x00-\x1f\x7f]/.test(n))) return null;
  return names;
}

function folderOf(path) {
  return path.slice(0, path.lastIndexOf('/'));
}

let panelFolders = 0;
function newPanelFolder() {
  const folder = kPanelsDir + '/' + (++panelFolders);
  if (!Module.FS.analyzePath(kPanelsDir).exists) Module.FS.mkdir(kPanelsDir);
  Module.FS.mkdir(folder);
  return folder;
}

function writeInto(folder, names, bytes) {
  let dir = folder;
  for (const name of names.slice(0, -1)) {
    dir += '/' + name;
    if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
  }
  Module.FS.writeFile(dir + '/' + names[names.length - 1], bytes);
}

// Builds the panel from a layout in the host's file system and shows it at
// the moment the page stands at (the start moment for the first), fresh
// modules for all but the first; false when it has nothing to draw (the panel
// open before stays).
function openLayout(path, label) {
  return queue(async () => {
    const first = !stats.ready;
    if (!first) await freshModules();
    const paused = first ? params.get('paused') === '1' : !!api.paused();
    if (!api.open(hostText(path), first ? 0 : generation, first ? startAt : api.time_s(), 1, 1)) {
      notify([label + ' could not be opened:', ...hostReport(folderOf(path))], true);
      return false;
    }
    if (path) notify(['Opened ' + label + '.', ...hostReport(folderOf(path))], false);
    stats.panelsOpened++;
    document.getElementById('loading')?.remove();
    sizeToPage();
    if (paused) api.key(kPauseKey, 0);
    if (first) {
      listen();
      listenForPanels();
      stats.ready = true;
    }
    schedule(true);
    return true;
  }, 'opening ' + label);
}

// Files chosen or dropped, each {path, file} with its path inside what was
// chosen: the panel.cfg nearest the top and every file in its folder and
// below are written into a new panel folder, which opens.
async function openFiles(chosen) {
  const named = chosen.map((c) => ({...c, names: safeNames(c.path)})).filter((c) => c.names);
  const layouts = named.filter((c) => c.names[c.names.length - 1].toLowerCase() === kLayoutName)
                      .sort((a, b) => a.names.length - b.names.length);
  if (layouts.length === 0) {
    notify(['No ' + kLayoutName + ' among the ' + chosen.length + ' files opened.'], true);
    return false;
  }
  const base = layouts[0].names.slice(0, -1);
  const label = base.length ? base.slice(-2).join('/') : 'the chosen files';
  const folder = newPanelFolder();
  for (const c of named) {
    if (c.names.length <= base.length || base.some((n, i) => c.names[i] !== n)) continue;
    writeInto(folder, c.names.slice(base.length), new Uint8Array(await c.file.arrayBuffer()));
  }
  return openLayout(folder + '/' + layouts[0].names[base.length], label);
}

// The dropped files, a dropped folder read whole where the browser allows
// it. The entries are taken before anything waits: the drop's data goes
// away once its event ends.
function droppedFiles(transfer) {
  const roots = Array.from(transfer.items || [], (item) => item.kind === 'file' && item.webkitGetAsEntry
                                                               ? item.webkitGetAsEntry() : null).filter(Boolean);
  const files = Array.from(transfer.files || [], (file) => ({path: file.name, file}));
  if (roots.length === 0) return Promise.resolve(files);
  const found = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      found.push({path: entry.fullPath, file: await new Promise((ok, fail) => entry.file(ok, fail))});
      return;
    }
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
      if (batch.length === 0) return;
      for (const e of batch) await walk(e);
    }
  };
  return roots.reduce((done, root) => done.then(() => walk(root)), Promise.resolve()).then(() => found);
}

// ?panel= names a folder served beside the page: a relative URL of this
// page's origin that stays under the page's folder. Anything else is refused
// before a request is made.
function servedFolder(value) {
  let decoded = '';
  try {
    decoded = decodeURIComponent(value);
  } catch (e) {
    return null;
  }
  for (const text of [value, decoded]) {
    if (/^[a-z][a-z0-9+.-]*:/i.test(text) || /^[\\/]/.test(text) || /[\\?#\x00-\x1f\x7f]/.test(text) ||
        text.split('/').some((n) => n === '..' || n === '.'))
      return null;
  }
  const page = new URL('.', location.href);
  const folder = new URL(value.replace(/\/*$/, '/'), page);
  if (folder.origin !== page.origin || !folder.pathname.startsWith(page.pathname)) return null;
  return folder;
}

async function fetchBytes(url) {
  const response = await fetch(url, {redirect: 'error', credentials: 'same-origin'});
  if (!response.ok) throw new Error(url.pathname + ': ' + response.status + ' ' + response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// The panel folder at ?panel=: its panel.cfg, then each bitmap it names.
async function openServed(value) {
  const base = servedFolder(value);
  if (!base) {
    notify(['The panel "' + value + '" was not opened: ?panel= takes a folder beside this page, ' +
            'as a relative address without "..".'], true);
    return false;
  }
  const folder = newPanelFolder();
  const layout = folder + '/' + kLayoutName;
  const missing = [];
  try {
    writeInto(folder, [kLayoutName], await fetchBytes(new URL(kLayoutName, base)));
  } catch (e) {
    notify(['The panel "' + value + '" could not be read: ' + e.message], true);
    return false;
  }
  for (const name of UTF8ToString(api.layout_bitmaps(hostText(layout))).split('\n').filter((n) => n !== '')) {
    const names = safeNames(name);
    if (!names) {
      missing.push(name + ' (not a name inside the folder)');
      continue;
    }
    try {
      writeInto(folder, names, await fetchBytes(new URL(names.map(encodeURIComponent).join('/'), base)));
    } catch (e) {
      missing.push(e.message);
    }
  }
  const opened = await openLayout(layout, value);
  if (opened && missing.length) {
    const notice = document.getElementById('notice');
    for (const m of missing)
      notice.appendChild(Object.assign(document.createElement('div'), {textContent: 'Not fetched: ' + m}));
  }
  return opened;
}

function listenForPanels() {
  const folderInput = document.getElementById('open-folder-input');
  const filesInput = document.getElementById('open-files-input');
  const picked = (input) => () => {
    const chosen = Array.from(input.files, (file) => ({path: file.webkitRelativePath || file.name, file}));
    input.value = '';
    if (chosen.length) openFiles(chosen).catch((err) => notify(['The chosen files: ' + err.message], true));
  };
  folderInput.addEventListener('change', picked(folderInput));
  filesInput.addEventListener('change', picked(filesInput));
  // A folder at once where the browser can pick one, else the files.
  const folders = 'webkitdirectory' in folderInput;
  document.getElementById('open').addEventListener('click', () => (folders ? folderInput : filesInput).click());
  document.getElementById('open-files').addEventListener('click', () => filesInput.click());
  document.addEventListener('dragover', (e) => {
    if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
    e.preventDefault();
    droppedFiles(e.dataTransfer).then(openFiles).catch((err) => notify(['The dropped files: ' + err.message], true));
  });
}

async function start() {
  bind();
  canvas = document.getElementById('panel');
  context = canvas.getContext('2d');
  const served = params.get('panel');
  const opened = served !== null && await openServed(served);
  if (!opened && !await openLayout('', 'the sample panel')) {
    document.getElementById('loading').textContent = 'The panel could not be built: see the console.';
  }
}

// The modules' files, fetched before the host is loaded and kept for the
// fresh copies.
const moduleBytes = {};

var Module = {
  preRun: [() => {
    Module.FS.mkdir(kModuleDir);
    for (const name of kModules)
      Module.FS.createPreloadedFile(kModuleDir, name, moduleBytes[name].slice(), true, false);
  }],
  onRuntimeInitialized: start,
  print: (text) => console.log(text),
  // The host's messages (a missing module, a layout problem) are reports,
  // not page errors.
  printErr: (text) => console.warn(text),
  onAbort: (what) => console.error('the page stopped: ' + what),
};

Promise.all(kModules.map((name) => fetch(name).then((r) => {
  if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
  return r.arrayBuffer();
}).then((data) => { moduleBytes[name] = new Uint8Array(data); }))).then(() => {
  const host = document.createElement('script');
  host.src = 'valdane_page.js';
  document.body.appendChild(host);
}).catch((e) => {
  document.getElementById('loading').textContent = 'The gauge modules could not be loaded: ' + e.message;
  console.error(e.message);
});
