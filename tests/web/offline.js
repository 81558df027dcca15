// The page installed and played with no network:
// - the manifest the page names is served and parses, names the game, opens
//   in full screen, and its icons are PNGs of their stated sizes (192 and
//   512, one maskable);
// - after one visit the service worker keeps the build's files; with the
//   network gone (Chromium offline, and the host's folder gone too) a reload
//   shows the title, a song is chosen, converted, analysed and played on
//   Easy, and Space opens the share tab;
// - a new build on the host: the next visit online runs the new build whole
//   (its script, wasm and data, all with its mark), its set replaces the old
//   one, and offline from then on it is the new build that runs.
// No error in the console.
//
// usage: node offline.js SONG.mp3 (a short song an idle ship survives on Easy)
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const GAME_FILES = ['sonabel.js', 'sonabel.wasm.gz', 'sonabel.data'];

function pngSize(bytes) {
  if (bytes.length < 24 || bytes.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

async function checkManifest(page, url) {
  const href = await page.evaluate(() => {
    const link = document.querySelector('link[rel="manifest"]');
    return link ? link.href : null;
  });
  if (!href) w.fail('the page names no manifest');
  const text = await page.evaluate((u) => fetch(u).then((r) => (r.ok ? r.text() : null)), href);
  if (text === null) w.fail(`the manifest ${href} is not served`);
  let m;
  try {
    m = JSON.parse(text);
  } catch (e) {
    w.fail(`the manifest does not parse: ${e.message}`);
  }
  if (m.name !== 'ソナベル ver1.3' || !m.short_name) w.fail(`the manifest names "${m.name}" / "${m.short_name}"`);
  if (m.display !== 'fullscreen') w.fail(`the manifest's display is ${m.display}`);
  if (new URL(m.start_url, href).href !== url) w.fail(`the manifest starts at ${m.start_url}, not the game`);
  if (!/^#[0-9a-f]{6}$/i.test(m.background_color) || !/^#[0-9a-f]{6}$/i.test(m.theme_color)) {
    w.fail('the manifest lacks the game\'s colours');
  }
  const sizes = new Set();
  for (const icon of m.icons || []) {
    const bytes = Buffer.from(await page.evaluate((u) => fetch(u).then((r) => (r.ok ? r.arrayBuffer() : null))
      .then((b) => (b ? Array.from(new Uint8Array(b)) : [])), new URL(icon.src, href).href));
    const size = pngSize(bytes);
    if (size !== icon.sizes || icon.type !== 'image/png') w.fail(`the icon ${icon.src} is ${size}, not ${icon.sizes}`);
    sizes.add(`${icon.sizes} ${icon.purpose || 'any'}`);
  }
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) {
    if (!sizes.has(want)) w.fail(`the manifest has no ${want} icon (${[...sizes].join(', ')})`);
  }
  w.log(`manifest: ${m.name}, ${m.display}, icons ${[...sizes].join(', ')}`);
}

// The marks of the game's own files as this visit fetched them.
async function gameMarks(page) {
  return page.evaluate((files) => performance.getEntriesByType('resource')
    .map((e) => new URL(e.name))
    .filter((u) => files.includes(u.pathname.split('/').pop()))
    .map((u) => `${u.pathname.split('/').pop()}${u.search}`), GAME_FILES);
}

async function keptSets(page) {
  return page.evaluate(() => caches.keys());
}

async function waitOffline(page, what) {
  await w.waitFor(what, 120, () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && registration.active.state === 'activated' &&
      navigator.serviceWorker.controller);
  }));
}

// Title, menu, the song, Easy, its play and result; Space opens the share
// tab.
async function playSong(page, browser, song) {
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.moveCursor(page, 'difficulty', 1, 'ArrowRight');
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'offline-play', 120, 'play');
  await w.waitScreen(page, 'offline-result', 120, 'result', 'share');
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await w.key(page, ' ');
  const tab = await Promise.race([opened, w.sleep(20000).then(() => null)]);
  if (!tab) w.fail('Space opened no share tab');
  const tabPage = await tab.page();
  if (tabPage) await tabPage.close();
  w.log('the share tab opened');
}

// A new build of the page: the same files with a new mark, and a script
// that says which build it is.
function newBuild(from, to, oldMark, newMark) {
  fs.cpSync(from, to, { recursive: true });
  for (const f of ['index.html', 'service_worker.js']) {
    const file = path.join(to, f);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(oldMark).join(newMark));
  }
  fs.appendFileSync(path.join(to, 'sonabel.js'), `\nwindow.sonabelTestBuild = '${newMark}';\n`);
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, '曲.mp3');
  fs.copyFileSync(source, song);
  const site = path.join(w.ARTIFACTS, 'site');
  const away = path.join(w.ARTIFACTS, 'site-away');
  fs.cpSync(process.env.WEB_PAGE, site, { recursive: true });
  const oldMark = (/\.js\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8')) || [])[1];
  if (!oldMark) w.fail('index.html asks for its scripts without a build mark');
  const newMark = `${oldMark.slice(0, -4)}beef`;

  const { url } = await w.serve(site);
  const browser = await w.launch();
  const { page, problems } = await w.openGame(browser, url);
  await w.waitScreen(page, 'title', 90, 'title');
  await checkManifest(page, url);
  await waitOffline(page, 'the service worker keeping the page');
  w.log(`kept: ${(await keptSets(page)).join(', ')}`);

  // ---- no network
  fs.renameSync(site, away);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load', timeout: 60000 });
  await w.waitScreen(page, 'offline-title', 90, 'title');
  await playSong(page, browser, song);
  const offlineMarks = await gameMarks(page);
  if (!GAME_FILES.every((f) => offlineMarks.includes(`${f}?v=${oldMark}`))) {
    w.fail(`offline, the game's files came as ${offlineMarks.join(', ')}`);
  }

  // ---- a new build, the next visit online
  newBuild(away, site, oldMark, newMark);
  await page.setOfflineMode(false);
  await page.reload({ waitUntil: 'load', timeout: 60000 });
  await w.waitScreen(page, 'new-build-title', 90, 'title');
  const marks = await gameMarks(page);
  const running = await page.evaluate(() => window.sonabelTestBuild || null);
  if (running !== newMark || !GAME_FILES.every((f) => marks.includes(`${f}?v=${newMark}`)) ||
      marks.some((m) => !m.endsWith(newMark))) {
    w.fail(`the visit after the new build ran build ${running} with ${marks.join(', ')}`);
  }
  await w.waitFor('the new build\'s set replacing the old one', 240, async () => {
    const sets = await keptSets(page);
    return sets.length === 1 && sets[0] === `sonabel-${newMark}`;
  });
  w.log('the new build runs, and its set replaced the old one');

  // ---- offline again: the new build, whole
  fs.rmSync(site, { recursive: true });
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load', timeout: 60000 });
  await w.waitScreen(page, 'offline-new-title', 90, 'title');
  const again = await gameMarks(page);
  if ((await page.evaluate(() => window.sonabelTestBuild || null)) !== newMark ||
      !GAME_FILES.every((f) => again.includes(`${f}?v=${newMark}`))) {
    w.fail(`offline after the new build, the page ran ${again.join(', ')}`);
  }
  w.expectNoProblems(problems);
});
