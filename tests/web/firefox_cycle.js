// The game in Firefox (Gecko): Debian's firefox-esr in a real window on the
// run's own desktop (own_desktop.sh), a fresh profile, no other instance,
// keys as real X events (xdotool) and the browser's own GTK file dialog
// ("File Upload") answered as a player does: Ctrl+L, the path, Return.
// puppeteer's Firefox driver (WebDriver BiDi) only looks: screenshots, the
// page's state, its console.
//
// The driver's own keys are not used: Firefox dismisses a file dialog that
// opens from them (it fires the input's `cancel`, and a driver's answer to
// a dialog sends `cancel` before `change`), which no player's Firefox does;
// from a real key the dialog opens and sends only `change`.
//
//   full SONG.mp3 SHARE_PAGE_OF: title, Music Select, the sheet, the dialog
//     answered with SONG (as 曲.mp3), Easy on a song an idle ship survives,
//     the result; Space opens the share page in a new tab, the desktop
//     game's page for the same song and score, which goes on to the status
//     address carrying the status (never reached: every address but this
//     machine's goes to a proxy that is not there); the title follows, and
//     Escape ends the game.
//   cancel: the dialog cancelled by Escape (the title again), then the
//     sheet's demo song by the arrow and Return, Escape back to the title.
//   names SONG.wav: the song names of song_names.json in every script, each
//     typed into the dialog as a copy of SONG and played on "Movie": the
//     intro and the result draw it with no character missing (screenshots
//     SCRIPT-intro.png, SCRIPT-result.png); no font file fetched.
//   own-faces SONG.wav: the same for the Japanese name on a device without
//     Japanese faces (a fontconfig of DejaVu only): the page fetches its own
//     two faces and draws the name with them.
//   long TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF: long songs, as
//     long_song_flow.js plays them.
//
// No console error or warning, no uncaught error, all along.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const puppeteer = require('puppeteer-core');
const w = require('./lib');
const { prepareLongSongs, longSongFlow } = require('./long_song_flow');

const [mode, mp3Source, sharePageOf] = process.argv.slice(2);

function xdotool(...args) {
  try {
    return execFileSync('xdotool', args, { encoding: 'utf8', timeout: 20000, stdio: ['ignore', 'pipe', 'pipe'] }).trim();
  } catch (e) {
    return null;
  }
}

// A real key of the X server into the focused window, held a moment (the
// game looks at held keys once a frame).
async function key(name, holdMs = 100) {
  if (xdotool('keydown', name) === null) w.fail(`xdotool could not press ${name}`);
  await w.sleep(holdMs);
  if (xdotool('keyup', name) === null) w.fail(`xdotool could not let go of ${name}`);
}

async function launch(env = {}) {
  const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
  if (!fs.existsSync(firefox)) w.fail(`${firefox} is missing (scripts/deps.sh test installs firefox-esr)`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sonabel-firefox-'));
  const browser = await puppeteer.launch({
    product: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefox,
    headless: false,
    protocolTimeout: 120000,
    args: ['--no-remote', '--profile', profile],
    env: { ...process.env, ...env },
    // The desktop's page shows the game at its own size, 640 x 480.
    defaultViewport: { width: 640, height: 640 },
    extraPrefsFirefox: {
      // Nothing leaves the machine: every address but this machine's own
      // goes to a proxy on a port where nothing listens.
      'network.proxy.type': 1,
      'network.proxy.http': '127.0.0.1',
      'network.proxy.http_port': 9,
      'network.proxy.ssl': '127.0.0.1',
      'network.proxy.ssl_port': 9,
      'network.proxy.socks_remote_dns': true,
      'network.trr.mode': 5,
      // The tab's sound waits for the player, as on a phone.
      'media.autoplay.default': 1,
      'media.autoplay.blocking_policy': 0,
    },
  });
  w.cleanupLater(() => browser.close());
  w.cleanupLater(() => fs.rmSync(profile, { recursive: true, force: true }));
  return browser;
}

// The page's own text takes a real click, so the window's keys go to the
// page rather than the address bar.
async function focusPage(page) {
  const at = await page.evaluate(() => {
    const r = document.querySelector('#help .keys-help').getBoundingClientRect();
    return [window.mozInnerScreenX + r.left + 4, window.mozInnerScreenY + r.top + r.height / 2];
  });
  await w.waitFor('the page taking the keys', 20, async () => {
    xdotool('mousemove', String(Math.round(at[0])), String(Math.round(at[1])), 'click', '1');
    await w.sleep(100);
    return page.evaluate(() => document.hasFocus() && document.activeElement !== null);
  });
}

// The desktop's clipboard holding TEXT, from a small GTK program that owns
// it until the run ends (xdotool cannot type every script into GTK's
// dialog; a player pastes such a name just as well).
function clipboardHolding(text) {
  const holder = spawn('/usr/bin/python3', ['-c', `
import sys, gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(sys.argv[1], -1)
print("held", flush=True)
Gtk.main()`, text], { stdio: ['ignore', 'pipe', 'inherit'] });
  w.cleanupLater(() => holder.kill());
  return new Promise((resolve) => holder.stdout.once('data', () => resolve(holder)));
}

// Music Select with the browser's own dialog answered by `file` (a path, or
// null: Escape cancels it); with `paste`, the path is pasted rather than
// typed.
async function choose(page, file, paste = false) {
  await key('Return');
  await w.waitSheet(page);
  await key('Return');
  let dialog;
  try {
    dialog = await w.waitFor('Firefox\'s File Upload dialog', 30, async () => xdotool('search', '--name', '^File Upload'));
  } catch (e) {
    execFileSync('import', ['-window', 'root', path.join(w.ARTIFACTS, 'no-dialog.png')]);
    const state = await page.evaluate(() => [document.activeElement && document.activeElement.id,
      document.getElementById('sonabel-sheet').open, navigator.userActivation && navigator.userActivation.isActive]);
    w.fail(`${e.message} (the page's focus, sheet and activation: ${state})`);
  }
  const id = dialog.split('\n')[0];
  await w.waitFor('the dialog taking the keys', 20, async () => {
    if (xdotool('getwindowfocus') === id) return true;
    xdotool('windowactivate', id);
    await w.sleep(100);
    return false;
  });
  const accept = await page.evaluate(() => document.getElementById('sonabel-chooser').accept);
  if (file === null) {
    await key('Escape');
  } else {
    await key('ctrl+l');
    if (paste) {
      const holder = await clipboardHolding(file);
      await key('ctrl+v');
      await w.sleep(300);
      holder.kill();
    } else if (xdotool('type', '--delay', '20', file) === null) {
      w.fail('xdotool could not type the path');
    }
    await key('Return');
  }
  await w.waitFor('the dialog closing', 30, async () => !xdotool('search', '--name', '^File Upload'));
  w.log(`Firefox's own dialog answered with ${file === null ? 'Escape' : path.basename(file)} (accept ${accept})`);
  return accept;
}

async function openAtTitle(env = {}) {
  const served = await w.serve();
  const browser = await launch(env);
  w.log(`${await browser.version()}`);
  const game = await w.openGame(browser, served.url);
  game.page.on('console', (m) => {
    if (m.type() === 'warn' || m.type() === 'warning') game.problems.push(`console warning: ${m.text()}`);
  });
  await w.waitScreen(game.page, 'title', 120, 'title');
  await focusPage(game.page);
  return { browser, ...served, ...game };
}

// The share page's new tab: its address, once it has gone on from the page
// the game wrote to the status address (refused by the absent proxy, so
// Firefox shows its error page, whose address carries the one refused).
async function shareTab(browser, page) {
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await key('space');
  const tab = await Promise.race([opened, w.sleep(30000).then(() => null)]);
  if (!tab) w.fail('no share tab opened');
  const blobUrl = await w.waitFor('the share page\'s address', 20, () => page.evaluate(() => sonabelDesktop.lastOpened));
  const shown = await page.evaluate((u) => fetch(u).then((r) => r.text()), blobUrl);
  const went = await w.waitFor('the share tab going on to the status address', 30, async () => {
    const u = tab.url();
    if (u.startsWith('about:neterror')) return new URL(u).searchParams.get('u');
    return u.startsWith('https:') ? u : null;
  });
  return { shown, went };
}

async function fullRun() {
  if (!mp3Source || !fs.existsSync(mp3Source)) w.fail(`no song "${mp3Source}"`);
  const song = path.join(w.ARTIFACTS, '曲.mp3');
  fs.copyFileSync(mp3Source, song);
  const { browser, page, problems } = await openAtTitle();
  await key('Return');
  await w.waitScreen(page, 'menu', 20, 'menu');
  const accept = await choose(page, song);
  if (accept !== '.mp3,.wav') w.fail(`the chooser accepts "${accept}", not the game's two filters .mp3 and .wav`);
  await w.waitScreen(page, 'chooser-answered', 30, 'difficulty', '0');
  const chosen = await w.readGameFile(page, '/music/曲.mp3');
  if (!chosen || !chosen.equals(fs.readFileSync(song))) w.fail('the chosen file is not in the tab as /music/曲.mp3');

  await w.moveCursor(page, 'difficulty', 1, () => key('Right', 40));
  await key('Return');
  await w.waitScreen(page, 'play', 120, 'play');
  // The play's clock is the music's: without the sound running it never
  // ends.
  const sound = await page.evaluate(() => {
    const c = Module.SDL2 && Module.SDL2.audioContext;
    return c ? `${c.state} at ${c.sampleRate} Hz` : 'none';
  });
  w.log(`the audio context: ${sound}`);
  if (!sound.startsWith('running')) w.fail(`the audio context is ${sound}, not running`);
  await w.waitScreen(page, 'result', 150, 'result', 'share');

  const { shown, went } = await shareTab(browser, page);
  const score = (/スコア:(-?\d+)/.exec(shown) || [])[1];
  if (score === undefined) w.fail(`the share page holds no score: ${shown}`);
  const desktop = execFileSync(sharePageOf, ['曲.mp3', score, '1'], { encoding: 'utf8' });
  fs.writeFileSync(path.join(w.ARTIFACTS, 'share-page.html'), shown);
  if (shown !== desktop) w.fail(`the share page differs from the desktop game's:\n${shown}\n${desktop}`);
  const want = `https://twitter.com/?status=${encodeURIComponent(`【ソナベル】曲.mp3 Easy スコア:${score} #ソナベル`)}`;
  if (went !== want) w.fail(`the share tab went to ${went}, not ${want}`);
  w.log(`the share tab showed the desktop's share page (score ${score}) and went on to ${decodeURIComponent(went)}`);

  // The tab opened in front; the game's window takes the keys again.
  await page.bringToFront();
  await focusPage(page);
  await w.waitScreen(page, 'title-again', 30, 'title');
  await key('Escape');
  await w.waitFor('the page saying the game has ended', 30, () => w.gameEnded(page));
  const endedText = await page.evaluate(() => document.getElementById('sonabel-ended').textContent);
  if (!/終了しました/.test(endedText) || !/Play again/.test(endedText)) w.fail(`the ended page says "${endedText}"`);
  w.expectNoProblems(problems);
}

async function cancelRun() {
  const { page, problems } = await openAtTitle();
  await key('Return');
  await w.waitScreen(page, 'menu', 20, 'menu');
  await choose(page, null);
  await w.waitScreen(page, 'title-after-cancel', 30, 'title');
  const music = await page.evaluate(() => {
    try { return Module.FS.readdir('/music').filter((n) => n !== '.' && n !== '..'); } catch (e) { return []; }
  });
  if (music.length) w.fail(`a cancelled dialog left ${music.join(', ')} in the tab`);

  await key('Return');
  await w.waitScreen(page, 'menu-again', 20, 'menu');
  await key('Return');
  await w.waitSheet(page);
  await key('Down');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (focused !== 'sonabel-sheet-demo') w.fail(`the arrow moved the focus to "${focused}", not the demo song`);
  await key('Return');
  await w.waitScreen(page, 'demo-taken', 40, 'difficulty', '0');
  if (!(await w.gameFileExists(page, '/music/demo_song.mp3'))) w.fail('the demo song is not in the tab');
  await key('Escape');
  await w.waitScreen(page, 'title-again', 30, 'title');
  w.expectNoProblems(problems);
}

const fontFiles = (stats) => stats.requests.filter((r) => /^\/fonts\/|\.(ttf|otf|woff2?)$/.test(r));

// Every song name of song_names.json, one after the other in one visit:
// the dialog answered with a copy of SONG under that name, "Movie", the
// intro and the result, the title again; the page's text layer drew each
// name on both screens with no character missing, and fetched no font file.
// ownFaces: the Japanese name alone on a device without Japanese faces: the
// page fetches its own two faces and draws it with them.
async function namesRun(ownFaces = false) {
  if (!mp3Source || !fs.existsSync(mp3Source)) w.fail(`no song "${mp3Source}"`);
  const names = require('./song_names.json').filter((n) => !ownFaces || n.script === 'Japanese');
  const { page, problems, stats } = await openAtTitle(ownFaces ? { FONTCONFIG_FILE: w.fontconfigWithoutJapanese() } : {});
  const lines = [];
  const drawn = (name, kind) => page.evaluate((n, k) =>
    sonabelTextCanvas.drawn().find((t) => t.kind === k && t.text.includes(n)) || null, name, kind);
  for (const [i, { script, name }] of names.entries()) {
    const song = path.join(w.ARTIFACTS, `${name}.wav`);
    fs.copyFileSync(mp3Source, song);
    await key('Return');
    await w.waitScreen(page, `${i}-menu`, 20, 'menu');
    await choose(page, song, true);
    await w.waitScreen(page, `${i}-difficulty`, 60, 'difficulty', '0');
    await key('Return');
    const intro = await w.waitFor(`the intro drawing ${script} "${name}"`, 120, () => drawn(name, 1));
    const ppm = path.join(w.ARTIFACTS, 'intro.ppm');
    if (await w.grab(page, ppm)) w.keepPng(ppm, `${script}-intro`);
    await w.waitScreen(page, `${script}-result`, 120, 'result', 'noshare');
    const result = await w.waitFor(`the result drawing ${script} "${name}"`, 10, () => drawn(name, 0));
    lines.push(`${script}: "${intro.text}" ${intro.missing} missing on the intro, "${result.text}" ${result.missing} on the result`);
    w.log(lines[lines.length - 1]);
    await key('Return');
    await w.waitScreen(page, `${i}-title`, 30, 'title');
  }
  fs.writeFileSync(path.join(w.ARTIFACTS, 'missing.txt'), lines.join('\n') + '\n');
  const lacking = lines.filter((l) => !/ 0 missing on the intro, .* 0 on the result$/.test(l));
  if (lacking.length) w.fail(`characters missing:\n  ${lacking.join('\n  ')}`);
  const fonts = fontFiles(stats);
  w.log(`font files fetched: ${fonts.join(', ') || 'none'}`);
  if (!ownFaces && fonts.length) w.fail(`the page fetched font files on a machine with Japanese faces: ${fonts.join(', ')}`);
  if (ownFaces) {
    for (const face of ['/fonts/ipaexg.ttf.gz', '/fonts/ipaexm.ttf.gz']) {
      if (!fonts.includes(face)) w.fail(`the page did not fetch ${face} (it fetched: ${fonts.join(', ') || 'none'})`);
    }
    // the game's own note while its first texts wait for the page's faces
    w.expectNoProblems(problems.filter((p) => !/a text waits for the page's own/.test(p)));
  } else {
    w.expectNoProblems(problems);
  }
}

// Long songs (long_song_flow.js): the song's files kept out of the tab's
// memory, in Gecko's storage and from its File in slices.
async function longRun() {
  const songs = prepareLongSongs(mp3Source, process.argv[4], process.argv[5]);
  const { page, problems } = await openAtTitle();
  await longSongFlow({
    js: (body) => page.evaluate(`(async () => { ${body} })()`),
    key: (name) => key(name),
    choose: (file) => choose(page, file),
    waitScreen: (name, seconds, screen, arg) => w.waitScreen(page, name, seconds, screen, arg),
  }, songs);
  w.expectNoProblems(problems);
}

if (mode === 'full') w.run(fullRun);
else if (mode === 'cancel') w.run(cancelRun);
else if (mode === 'names') w.run(() => namesRun(false));
else if (mode === 'own-faces') w.run(() => namesRun(true));
else if (mode === 'long') w.run(longRun);
else {
  process.stderr.write('usage: node firefox_cycle.js full SONG.mp3 SHARE_PAGE_OF | cancel | names SONG.wav | own-faces SONG.wav | long TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF\n');
  process.exit(2);
}
