// A device without Japanese faces: the browser sees only DejaVu (a
// fontconfig of this run's own, FONTCONFIG_FILE), as on a Linux desktop
// without CJK fonts. The page finds kana and kanji missing at its first
// text and fetches its own two faces then (IPAex Gothic and Mincho, packed),
// its texts waiting for them; the title comes, and a song with a Japanese
// name goes through the intro (mincho) and the result (gothic) with no
// character missing. Screenshots: title.png, intro.png, result.png. No
// error in the console.
//
// (A device with Japanese faces fetches no font file: song_names.js and
// first_load.js check that.)
//
// usage: node own_faces.js SONG.wav
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');

const [source] = process.argv.slice(2);
const NAME = '夜明けの鐘';
const MINCHO = 1, GOTHIC = 0;

async function drawnName(page, kind) {
  return page.evaluate((n, k) => sonabelTextCanvas.drawn().find((t) => t.kind === k && t.text.includes(n)) || null,
    NAME, kind);
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const song = path.join(w.ARTIFACTS, `${NAME}.wav`);
  fs.copyFileSync(source, song);
  const env = { FONTCONFIG_FILE: w.fontconfigWithoutJapanese() };
  const { page, problems, stats } = await w.openAtTitle({ env });
  const sees = await page.evaluate(() => sonabelTextCanvas.missing('"DejaVu Sans", sans-serif', 'あ'));
  if (!sees) w.fail('the browser still draws kana: the run\'s fontconfig did not hide the Japanese faces');
  if (!(await page.evaluate(() => sonabelFaces.fetched()))) w.fail('the page did not bring its own faces');
  const fonts = stats.requests.filter((r) => /^\/fonts\//.test(r));
  for (const face of ['/fonts/ipaexg.ttf.gz', '/fonts/ipaexm.ttf.gz']) {
    if (!fonts.includes(face)) w.fail(`the page did not fetch ${face} (it fetched: ${fonts.join(', ') || 'no font'})`);
  }
  w.log(`fonts fetched: ${fonts.join(', ')}`);

  await w.titleToMenu(page);
  await w.chooseWith(page, song, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  await w.key(page, 'Enter');
  const intro = await w.waitFor('the intro drawing the name', 120, () => drawnName(page, MINCHO));
  const ppm = path.join(w.ARTIFACTS, 'intro.ppm');
  if (await w.grab(page, ppm)) w.keepPng(ppm, 'intro');
  await w.waitScreen(page, 'result', 120, 'result', 'noshare');
  const result = await w.waitFor('the result drawing the name', 10, () => drawnName(page, GOTHIC));
  w.log(`"${intro.text}": ${intro.missing} missing on the intro, ${result.missing} on the result`);
  if (intro.missing || result.missing) w.fail('characters of the name are missing in the page\'s own faces');
  const all = await page.evaluate(() => sonabelTextCanvas.drawn().filter((t) => t.missing > 0));
  if (all.length) w.fail(`texts with characters missing: ${all.map((t) => `"${t.text}" ${t.missing}`).join(', ')}`);
  if (stats.requests.filter((r) => /^\/fonts\//.test(r)).length !== fonts.length) w.fail('the page fetched its faces again');
  w.expectNoProblems(problems);
});
