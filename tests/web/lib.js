// The browser runs' helpers: the page served on 127.0.0.1, Debian's chromium
// headless through puppeteer-core, keys, screenshots checked by the Linux
// runs' own screen checks (tests/e2e/shot.py), and the page's virtual file
// system.
//
// Every wait has a generous limit and ends the run at once with its reason;
// nothing here waits for a click.
//
// Environment: WEB_PAGE (the page's folder), E2E_NAME and E2E_ARTIFACTS
// (where the screenshots go), CHROMIUM (default /usr/bin/chromium).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const HERE = __dirname;
const SHOT_PY = path.join(HERE, '..', 'e2e', 'shot.py');
const PAGE_DIR = process.env.WEB_PAGE || '';
const NAME = process.env.E2E_NAME || path.basename(process.argv[1], '.js');
const ARTIFACTS = path.join(process.env.E2E_ARTIFACTS || path.join(os.tmpdir(), 'sonabel-web'), NAME);

const started = Date.now();
function log(text) {
  process.stderr.write(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${text}\n`);
}

let cleanups = [];
async function cleanUp() {
  const list = cleanups.reverse();
  cleanups = [];
  for (const c of list) {
    try { await c(); } catch (e) { /* already gone */ }
  }
}

// Something a run started, ended when the run ends (the last first).
function cleanupLater(c) { cleanups.push(c); }

function fail(text) {
  const e = new Error(text);
  e.runFailure = true;
  throw e;
}

// Runs the body of a test; a failure ends it at once with its reason and the
// browser's console written next to the screenshots.
function run(body) {
  fs.rmSync(ARTIFACTS, { recursive: true, force: true });
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const timer = setTimeout(() => {
    log('FAIL: the run took longer than its own limit of 500 s');
    process.exit(1);
  }, 500000);
  body().then(async () => {
    clearTimeout(timer);
    await cleanUp();
    log('PASS');
    process.exit(0);
  }, async (e) => {
    clearTimeout(timer);
    log(`FAIL: ${e.runFailure ? e.message : e.stack}`);
    await cleanUp();
    process.exit(1);
  });
}

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav', '.png': 'image/png',
};

// A static server of the page's folder on 127.0.0.1, as any static host
// serves it (no special headers). bytes counts what it sent.
async function serve(root = PAGE_DIR) {
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) fail(`no page to serve in "${root}" (WEB_PAGE)`);
  const stats = { bytes: 0, requests: [] };
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    stats.requests.push(rel);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    stats.bytes += body.length;
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  cleanups.push(() => new Promise((resolve) => server.close(resolve)));
  const url = `http://127.0.0.1:${server.address().port}/`;
  log(`serving ${root} at ${url}`);
  return { url, stats };
}

// Debian's chromium, headless, with a profile of its own for this run. With
// autoplay false the tab's sound starts suspended until the player does
// something, as on a phone; env: more of the browser's environment (a
// fontconfig of the run's own).
async function launch({ autoplay = true, env = {} } = {}) {
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  if (!fs.existsSync(chromium)) fail(`${chromium} is missing (scripts/deps.sh test installs chromium)`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sonabel-chromium-'));
  cleanups.push(() => fs.rmSync(profile, { recursive: true, force: true }));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    protocolTimeout: 120000,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'user-gesture-required'}`],
    defaultViewport: { width: 640, height: 600, deviceScaleFactor: 1 },
    env: { ...process.env, ...env },
  });
  cleanups.push(() => browser.close());
  return browser;
}

// Opens the game: console errors and uncaught errors of the page are kept
// in `problems` (a run checks it at the end); the console goes to a file.
// `prepare(page)` runs before the page loads (a device to emulate, scripts
// for every new document).
async function openGame(browser, url, prepare = null) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  const problems = [];
  const consoleLog = fs.createWriteStream(path.join(ARTIFACTS, 'console.txt'));
  page.on('console', (m) => {
    consoleLog.write(`${m.type()}: ${m.text()}\n`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => {
    consoleLog.write(`pageerror: ${e.message}\n`);
    problems.push(`page error: ${e.message}`);
  });
  page.on('requestfailed', (r) => {
    if (r.url().startsWith(url)) problems.push(`request failed: ${r.url()}`);
  });
  const navigated = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  return { page, problems, navigated };
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Holds a key for a moment (the game looks at held keys once a frame).
async function key(page, name, holdMs = 100) {
  await page.keyboard.down(name);
  await sleep(holdMs);
  await page.keyboard.up(name);
}

// The canvas as the player sees it, as a 640 x 480 PPM for shot.py (on the
// desktop's page it is that size; a picture fitted to a phone's screen is
// scaled to it).
async function grab(page, ppmPath) {
  const canvas = await page.$('#canvas');
  if (!canvas) return false;
  const box = await canvas.boundingBox();
  if (!box || box.width < 100 || Math.abs(box.width * 3 - box.height * 4) > 4) return false;
  // The desktop's page shows the picture at the game's own size.
  const touch = await page.evaluate(() => document.documentElement.classList.contains('touch'));
  if (!touch && (Math.round(box.width) !== 640 || Math.round(box.height) !== 480)) return false;
  const png = await canvas.screenshot({ type: 'png' });
  // A whole multiple of the game's size (give or take the rounding of the
  // page's pixels) gives back the game's own pixels; any other size is
  // resampled.
  const [pw, ph] = [png.readUInt32BE(16), png.readUInt32BE(20)];
  const k = Math.round(pw / 640);
  const whole = k >= 1 && Math.abs(pw - 640 * k) <= 3 && Math.abs(ph - 480 * k) <= 3;
  const fit = whole ? ['-crop', `${640 * k}x${480 * k}+0+0`, '+repage', '-sample', '640x480!'] : ['-resize', '640x480!'];
  execFileSync('convert', ['png:-', ...fit, `ppm:${ppmPath}`], { input: png });
  return true;
}

function keepPng(ppmPath, name) {
  execFileSync('convert', [ppmPath, path.join(ARTIFACTS, `${name}.png`)]);
}

function shot(args) {
  try {
    return { ok: true, out: execFileSync('python3', [SHOT_PY, ...args], { encoding: 'utf8' }).trim() };
  } catch (e) {
    return { ok: false, out: `${e.stdout || ''}${e.stderr || ''}`.trim() };
  }
}

// Waits until the canvas shows SCREEN (shot.py's screens); keeps the shot.
async function waitScreen(page, name, timeoutS, screen, arg) {
  const end = Date.now() + timeoutS * 1000;
  const poll = path.join(ARTIFACTS, 'poll.ppm');
  let out = 'no screenshot';
  for (;;) {
    if (await gameEnded(page)) fail(`the game ended while waiting for the ${screen} screen`);
    if (await grab(page, poll)) {
      const r = shot(['check', poll, screen, ...(arg ? [arg] : [])]);
      out = r.out;
      if (r.ok) {
        fs.renameSync(poll, path.join(ARTIFACTS, `${name}.ppm`));
        keepPng(path.join(ARTIFACTS, `${name}.ppm`), name);
        log(`screen: ${screen}${arg ? ` (${arg})` : ''}`);
        return;
      }
    }
    if (Date.now() >= end) {
      if (fs.existsSync(poll)) keepPng(poll, `${name}-NOT-FOUND`);
      fail(`no ${screen} screen${arg ? ` (${arg})` : ''} within ${timeoutS} s: ${out}`);
    }
    await sleep(50);
  }
}

// Moves the cursor of the menu or the difficulty screen to ITEM by taps of
// a key (or by calls of `step`, when it is a function), looking after each
// one.
async function moveCursor(page, screen, item, keyName) {
  const poll = path.join(ARTIFACTS, 'cursor.ppm');
  let at = 'no screenshot';
  for (let tap = 0; tap < 80; tap++) {
    if (await grab(page, poll)) at = shot(['cursor', poll, screen]).out;
    if (at === String(item)) {
      log(`cursor on item ${item} of the ${screen} after ${tap} taps`);
      return;
    }
    if (typeof keyName === 'function') await keyName(); else await key(page, keyName, 40);
  }
  fail(`the ${screen} cursor did not reach item ${item} (last seen on ${at})`);
}

async function waitFor(what, timeoutS, probe) {
  const end = Date.now() + timeoutS * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() >= end) fail(`${what} did not happen within ${timeoutS} s`);
    await sleep(50);
  }
}

async function gameEnded(page) {
  return page.evaluate(() => {
    const e = document.getElementById('sonabel-ended');
    return !!e && e.style.display !== 'none';
  });
}

// A file of the page's virtual file system, or null.
async function readGameFile(page, file) {
  const b64 = await page.evaluate((f) => {
    try {
      const bytes = Module.FS.readFile(f);
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    } catch (e) {
      return null;
    }
  }, file);
  return b64 === null ? null : Buffer.from(b64, 'base64');
}

async function gameFileExists(page, file) {
  return page.evaluate((f) => {
    try { Module.FS.stat(f); return true; } catch (e) { return false; }
  }, file);
}

// The message dialog's text, or null while none is open.
async function messageText(page) {
  return page.evaluate(() => {
    const d = document.getElementById('sonabel-message');
    if (!d || !d.open) return null;
    const c = d.querySelector('.caption');
    const t = d.querySelector('.text');
    return { caption: c ? c.textContent : '', text: t ? t.textContent : '' };
  });
}

// The page's sheet offered while the game asks for a file, once it is up.
async function waitSheet(page) {
  await waitFor('the sheet offering the file chooser', 30, () => page.evaluate(() => {
    const d = document.getElementById('sonabel-sheet');
    return !!d && d.open && document.activeElement === document.getElementById('sonabel-sheet-choose');
  }));
}

// Music Select with the chooser answered by `file` (a path), or cancelled
// when file is null: `pressKey` selects Music Select, and `openChooser`
// presses the sheet's "choose a music file" (by default Return, as the
// button has the focus).
async function chooseWith(page, file, pressKey, openChooser = () => key(page, 'Enter')) {
  // Asked for before the sheet opens: the chooser then opens at once.
  const chooser = page.waitForFileChooser({ timeout: 60000 });
  await pressKey();
  await waitSheet(page);
  await openChooser();
  let c;
  try {
    c = await chooser;
  } catch (e) {
    fail(`no file chooser opened: ${e.message}`);
  }
  if (c.isMultiple()) fail('the chooser takes several files');
  const accept = await page.evaluate(() => {
    const i = document.getElementById('sonabel-chooser');
    return i ? i.accept : null;
  });
  if (file === null) {
    await c.cancel();
    log('chooser cancelled');
  } else {
    await c.accept([file]);
    log(`chooser answered with ${path.basename(file)}`);
  }
  return accept;
}

// The first steps of every run: the page served, chromium, the game open
// and showing its title. Options: root (the page's folder), autoplay and env
// (see launch), prepare (see openGame).
async function openAtTitle({ root, autoplay, prepare, env } = {}) {
  const served = await serve(root);
  const browser = await launch({ autoplay, env });
  const game = await openGame(browser, served.url, prepare);
  await waitScreen(game.page, 'title', 60, 'title');
  return { ...served, browser, ...game };
}

// From the title to the menu by Return.
async function titleToMenu(page) {
  await key(page, 'Enter');
  await waitScreen(page, 'menu', 15, 'menu');
}

function expectNoProblems(problems) {
  if (problems.length) fail(`the page reported:\n  ${problems.join('\n  ')}`);
}

// ---- touch: fingers through chromium's own touch input (several at once)

// Fingers on the page, by number: each one lands, moves and lifts on its
// own while the others stay down.
async function fingers(page) {
  const client = await page.target().createCDPSession();
  const down = new Map();
  const points = () => [...down.values()].map(([x, y, id]) => ({ x, y, id }));
  const send = (type) => client.send('Input.dispatchTouchEvent', { type, touchPoints: points() });
  const f = {
    async start(id, x, y) { down.set(id, [x, y, id]); await send('touchStart'); },
    async move(id, x, y) { down.set(id, [x, y, id]); await send('touchMove'); },
    // A glide in small steps, as a finger moves.
    async glide(id, x, y, steps = 6) {
      const [x0, y0] = down.get(id);
      for (let i = 1; i <= steps; i++) {
        await f.move(id, x0 + ((x - x0) * i) / steps, y0 + ((y - y0) * i) / steps);
        await sleep(16);
      }
    },
    // Lifts one finger; the others stay down.
    async end(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x, y, id }] });
    },
    async tap(x, y, id = 9) { await f.start(id, x, y); await sleep(60); await f.end(id); },
  };
  return f;
}

// The centre of an element, or of a point given in parts of its box.
async function pointOf(page, selector, fx = 0.5, fy = 0.5) {
  const el = await page.$(selector);
  if (!el) fail(`no ${selector} on the page`);
  const box = await el.boundingBox();
  if (!box) fail(`${selector} is not on show`);
  return [box.x + box.width * fx, box.y + box.height * fy];
}

// ---- the player's gesture: a browser as strict as Safari opens a file
// chooser, and lets the sound start, only while the player's own click, key
// or end of a touch is being dispatched. Every such call is recorded with
// the event being dispatched at that moment.
const GESTURE_EVENTS = ['click', 'keydown', 'keyup', 'mouseup', 'pointerup', 'touchend'];

async function recordGestures(page) {
  await page.evaluateOnNewDocument(() => {
    window.gestureCalls = [];
    const record = (what) => {
      const e = window.event;
      window.gestureCalls.push({ what, event: e ? e.type : null, trusted: e ? e.isTrusted : null });
    };
    const wrap = (proto, name, what, only) => {
      const original = proto[name];
      if (typeof original !== 'function') return;
      proto[name] = function (...args) {
        if (!only || only(this)) record(what);
        return original.apply(this, args);
      };
    };
    const isFile = (input) => input.type === 'file';
    wrap(HTMLInputElement.prototype, 'click', 'chooser', isFile);
    wrap(HTMLInputElement.prototype, 'showPicker', 'chooser', isFile);
    if (window.AudioContext) {
      wrap(AudioContext.prototype, 'resume', 'resume');
      // A strict browser starts every audio context suspended, whatever
      // this tab was allowed before.
      const Started = window.AudioContext;
      window.AudioContext = class extends Started {
        constructor(...args) {
          super(...args);
          Started.prototype.suspend.call(this);
        }
      };
    }
  });
}

// The recorded calls; fails on any made outside a trusted gesture, or when
// fewer than `least` calls of a kind were made.
async function expectGestures(page, least) {
  const calls = await page.evaluate(() => window.gestureCalls || []);
  for (const c of calls) {
    if (!c.trusted || !GESTURE_EVENTS.includes(c.event)) {
      fail(`the ${c.what} call came ${c.event ? `inside ${c.trusted ? 'a trusted' : 'an untrusted'} ${c.event}` : 'with no event being dispatched'}`);
    }
  }
  for (const [what, n] of Object.entries(least)) {
    const made = calls.filter((c) => c.what === what).length;
    if (made < n) fail(`${made} ${what} calls, expected at least ${n}`);
  }
  log(`gestures: ${calls.map((c) => `${c.what} in ${c.event}`).join(', ') || 'none'}`);
  return calls;
}

// ---- the share page

// `share()` asks for the share page on the result screen: it opens in a new
// tab, shows the Twitter.html the game wrote, and equals the desktop game's
// page (SHARE_PAGE_OF) for the same song name and score.
async function checkSharePage(browser, page, share, sharePageOf, songName) {
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await share();
  const tab = await Promise.race([opened, sleep(20000).then(() => null)]);
  if (!tab) fail('no share tab opened');
  const blobUrl = await waitFor('the share page\'s address', 20, () => page.evaluate(() =>
    (typeof sonabelDesktop !== 'undefined' && sonabelDesktop.lastOpened) || null));
  const shown = await page.evaluate((u) => fetch(u).then((r) => r.text()), blobUrl);
  const cwd = await page.evaluate(() => Module.FS.cwd());
  const written = await readGameFile(page, path.posix.join(cwd, 'Twitter.html'));
  if (!written || written.toString('utf8') !== shown) fail('the new tab does not show the Twitter.html the game wrote');
  const score = (/スコア:(-?\d+)/.exec(shown) || [])[1];
  if (score === undefined) fail(`the share page holds no score: ${shown}`);
  const desktop = execFileSync(sharePageOf, [songName, score, '1'], { encoding: 'utf8' });
  fs.writeFileSync(path.join(ARTIFACTS, 'share-page.html'), shown);
  if (shown !== desktop) fail(`the share page differs from the desktop game's:\n${shown}\n${desktop}`);
  const tabUrl = await waitFor('the new tab\'s address', 20, () => {
    const u = tab.url();
    return u && u !== 'about:blank' ? u : null;
  });
  log(`the new tab opened ${tabUrl.slice(0, 80)}; its page is the desktop's share page (score ${score})`);
  const tabPage = await tab.page();
  if (tabPage) await tabPage.close();
}

// A fontconfig of the run's own that shows the browser DejaVu only, as a
// Linux desktop without CJK fonts: the path for FONTCONFIG_FILE.
function fontconfigWithoutJapanese() {
  const dir = path.join(ARTIFACTS, 'fontconfig');
  fs.mkdirSync(path.join(dir, 'cache'), { recursive: true });
  const file = path.join(dir, 'fonts.conf');
  fs.writeFileSync(file, '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n' +
    `  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>${dir}/cache</cachedir>\n</fontconfig>\n`);
  return file;
}

module.exports = {
  fontconfigWithoutJapanese,
  ARTIFACTS, HERE, log, fail, cleanupLater, run, serve, launch, openGame, sleep, key, grab, keepPng, shot, waitScreen,
  moveCursor, waitFor, gameEnded, readGameFile, gameFileExists, messageText, waitSheet, chooseWith,
  openAtTitle, titleToMenu, expectNoProblems, fingers, pointOf, recordGestures, expectGestures, checkSharePage,
};
