// The first visit over a phone's connection (Chromium's network emulation:
// 10 Mbit/s, 40 ms round trips, a cold cache): the title comes while the
// play field's picture is still arriving; it is held back here until the
// run lets it go, so the title shows without it.
// - the title shows with the field's picture not yet in the tab; the
//   picture is let through then;
// - the page fetches no font file at all: the machine has Japanese faces,
//   and the texts are drawn with them;
// - a song with a Japanese name (夜明けの鐘) is chosen and played on
//   "Movie": the intro (mincho) and the result (gothic) draw the name with
//   no character missing.
// No error in the console.
//
// usage: node first_load.js SONG.mp3 (a short song an idle ship survives)
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const LINK = { download: 10e6 / 8, upload: 10e6 / 8, latency: 40 };
const FIELD_PICTURE = 'BGI.png';
const NAME = '夜明けの鐘';

// Field-picture requests held until let go; every other request passes.
// Font files asked for are counted.
async function holdLateFiles(page) {
  const held = [];
  const fonts = [];
  let released = false;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    const file = new URL(r.url()).pathname;
    if (/\/fonts\//.test(file) || /\.(ttf|otf|woff2?)$/.test(file)) fonts.push(file);
    if (!released && file.endsWith(`/Resorce/${FIELD_PICTURE}`)) held.push(r);
    else r.continue();
  });
  return {
    fonts,
    pending: () => held.length > 0,
    release() {
      released = true;
      for (const h of held.splice(0)) h.continue();
      w.log(`${FIELD_PICTURE} let through`);
    },
  };
}

async function drawnName(page, kind) {
  return page.evaluate((n, k) => sonabelTextCanvas.drawn().find((t) => t.kind === k && t.text.includes(n)) || null,
    NAME, kind);
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, `${NAME}.mp3`);
  fs.copyFileSync(source, song);
  const { url } = await w.serve();
  const browser = await w.launch();
  const { page, problems } = await w.openGame(browser, 'about:blank');
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  const late = await holdLateFiles(page);
  await page.emulateNetworkConditions(LINK);

  const navigated = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 60000 });
  await w.waitScreen(page, 'title', 90, 'title');
  w.log(`title ${((Date.now() - navigated) / 1000).toFixed(2)} s after navigation over the emulated link`);
  // The title needs no field picture; the play gets it once it is let through.
  if (await w.gameFileExists(page, `/Resorce/${FIELD_PICTURE}`)) w.fail('the field picture was in the tab before the title');
  await w.waitFor('the page asking for the field picture', 30, async () => late.pending());
  late.release();
  await w.waitFor('the field picture in the tab', 60, () => w.gameFileExists(page, `/Resorce/${FIELD_PICTURE}`));
  await page.emulateNetworkConditions(null);

  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.key(page, 'Enter');

  const intro = await w.waitFor('the intro drawing the name', 180, () => drawnName(page, 1));
  await w.waitScreen(page, 'result', 120, 'result');
  const result = await w.waitFor('the result drawing the name', 10, () => drawnName(page, 0));
  if (intro.missing || result.missing) w.fail(`the name missed ${intro.missing} characters on the intro, ${result.missing} on the result`);
  if (late.fonts.length) w.fail(`the page fetched font files: ${late.fonts.join(', ')}`);
  w.expectNoProblems(problems);
});
