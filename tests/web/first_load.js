// The first visit over a phone's connection (Chromium's network emulation:
// 10 Mbit/s, 40 ms round trips, a cold cache): the title comes while the
// two full faces and the play field's picture are still arriving; they are
// held back here until the run lets them go, so every step below happens
// with them missing.
// - the title shows with the faces and the field's picture not yet in the
//   tab; the picture is let through then;
// - a song whose name the small face cannot draw (夜明けの鐘) is chosen and
//   played on "Movie": the song-name intro, drawn in the mincho face, waits
//   for it; once IPAex Mincho is let through the play goes on;
// - the result screen draws the name in the gothic face: it waits for it,
//   and shows the name only once IPAex Gothic is let through.
// No error in the console.
//
// usage: node first_load.js SONG.mp3 (a short song an idle ship survives)
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const LINK = { download: 10e6 / 8, upload: 10e6 / 8, latency: 40 };
const FACES = { gothic: 'ipaexg.ttf', mincho: 'ipaexm.ttf' };
const FIELD_PICTURE = 'BGI.png';
const NAME = '夜明けの鐘';

// Full-face and field-picture requests held until let go; every other
// request passes.
async function holdLateFiles(page) {
  const held = [];
  const released = new Set();
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    const face = /\/fonts\/(ipaex[gm]\.ttf)|\/Resorce\/(BGI\.png)$/.exec(new URL(r.url()).pathname);
    if (face) face[1] = face[1] || face[2];
    if (face && !released.has(face[1])) held.push({ face: face[1], request: r });
    else r.continue();
  });
  return {
    pending: (face) => held.some((h) => h.face === face),
    release(face) {
      released.add(face);
      for (const h of held.filter((x) => x.face === face)) h.request.continue();
      held.splice(0, held.length, ...held.filter((x) => x.face !== face));
      w.log(`${face} let through`);
    },
  };
}

async function faceInTab(page, face) {
  return w.gameFileExists(page, `/fonts/${face}`);
}

// The game's word that a text waits for a face, seen in the console.
function watchWaits(page) {
  const waits = [];
  page.on('console', (m) => {
    const found = /a text waits for the font \/fonts\/(\S+)/.exec(m.text());
    if (found) waits.push(found[1]);
  });
  return waits;
}

// Looks at the canvas for a while: it must never show SCREEN.
async function neverShows(page, screen, seconds) {
  const poll = path.join(w.ARTIFACTS, 'never.ppm');
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await w.grab(page, poll) && w.shot(['check', poll, screen]).ok) {
      w.keepPng(poll, `${screen}-too-early`);
      w.fail(`the ${screen} screen showed while its face was held back`);
    }
    await w.sleep(200);
  }
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, `${NAME}.mp3`);
  fs.copyFileSync(source, song);
  const { url } = await w.serve();
  const browser = await w.launch();
  const { page, problems } = await w.openGame(browser, 'about:blank');
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  const waits = watchWaits(page);
  const faces = await holdLateFiles(page);
  await page.emulateNetworkConditions(LINK);

  const navigated = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 60000 });
  await w.waitScreen(page, 'title', 90, 'title');
  w.log(`title ${((Date.now() - navigated) / 1000).toFixed(2)} s after navigation over the emulated link`);
  for (const face of Object.values(FACES)) {
    if (await faceInTab(page, face)) w.fail(`${face} was in the tab before the title`);
  }
  // The title needs no field picture; the play gets it once it is let through.
  if (await w.gameFileExists(page, `/Resorce/${FIELD_PICTURE}`)) w.fail('the field picture was in the tab before the title');
  await w.waitFor('the page asking for the field picture', 30, async () => faces.pending(FIELD_PICTURE));
  faces.release(FIELD_PICTURE);
  await w.waitFor('the field picture in the tab', 60, () => w.gameFileExists(page, `/Resorce/${FIELD_PICTURE}`));
  await w.waitFor('the page asking for both full faces', 30,
    async () => faces.pending(FACES.gothic) && faces.pending(FACES.mincho));
  await page.emulateNetworkConditions(null);

  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.key(page, 'Enter');

  // The intro draws the name in the mincho face.
  await w.waitFor('the intro waiting for IPAex Mincho', 180, async () => waits.includes(FACES.mincho));
  if (await faceInTab(page, FACES.mincho)) w.fail('IPAex Mincho was in the tab while held back');
  faces.release(FACES.mincho);
  await w.waitFor('IPAex Mincho in the tab', 60, () => faceInTab(page, FACES.mincho));

  // The result draws the name in the gothic face.
  await w.waitFor('the result waiting for IPAex Gothic', 120, async () => waits.includes(FACES.gothic));
  await neverShows(page, 'result', 3);
  faces.release(FACES.gothic);
  await w.waitScreen(page, 'result', 60, 'result');
  if (!(await faceInTab(page, FACES.gothic))) w.fail('the result showed without IPAex Gothic in the tab');
  w.expectNoProblems(problems);
});
