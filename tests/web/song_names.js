// Song names in every script the page draws with the device's faces
// (song_names.json: Hangul, Chinese, Thai, Arabic with ".wav", Cyrillic,
// accented Latin, emoji, Japanese), each a short WAV given to the page's file
// chooser in one visit: Music Select, the name chosen, "Movie", the intro
// (the name in the mincho face) and the result (the name in the gothic
// face), Return back to the title for the next one. For every name the page's
// text layer drew it on both screens with no character missing; a
// screenshot of each screen is kept (NAME-intro.png, NAME-result.png). No
// font file is fetched (the machine has Japanese faces), and no error in
// the console.
//
// usage: node song_names.js SONG.wav (a WAV of a few seconds)
'use strict';
const fs = require('fs');
const path = require('path');
const w = require('./lib');
const names = require('./song_names.json');

const [source] = process.argv.slice(2);
const MINCHO = 1, GOTHIC = 0;

// The page's record of a drawn text holding NAME in the face of KIND.
async function drawnName(page, name, kind) {
  return page.evaluate((n, k) => sonabelTextCanvas.drawn().find((t) => t.kind === k && t.text.includes(n)) || null,
    name, kind);
}

async function shotOf(page, file) {
  const ppm = path.join(w.ARTIFACTS, `${file}.ppm`);
  if (await w.grab(page, ppm)) {
    w.keepPng(ppm, file);
    fs.rmSync(ppm);
  }
}

w.run(async () => {
  if (!source || !fs.existsSync(source)) w.fail(`no song "${source}"`);
  const { page, problems, stats } = await w.openAtTitle();
  const lines = [];
  for (const [i, { script, name }] of names.entries()) {
    const song = path.join(w.ARTIFACTS, `${name}.wav`);
    fs.copyFileSync(source, song);
    await w.titleToMenu(page);
    await w.chooseWith(page, song, () => w.key(page, 'Enter'));
    await w.waitScreen(page, `${i}-difficulty`, 60, 'difficulty', '0');
    await w.key(page, 'Enter');
    const intro = await w.waitFor(`the intro drawing ${script} "${name}"`, 120, () => drawnName(page, name, MINCHO));
    await shotOf(page, `${script}-intro`);
    // (the result's look for bullets leaves the name's line out: an emoji's
    // colour is no bullet)
    await w.waitScreen(page, `${script}-result`, 120, 'result', 'noshare');
    const result = await w.waitFor(`the result drawing ${script} "${name}"`, 10, () => drawnName(page, name, GOTHIC));
    lines.push(`${script}: "${intro.text}" ${intro.missing} missing on the intro, "${result.text}" ${result.missing} on the result`);
    w.log(lines[lines.length - 1]);
    await w.key(page, 'Enter');
    await w.waitScreen(page, `${i}-title`, 30, 'title');
  }
  fs.writeFileSync(path.join(w.ARTIFACTS, 'missing.txt'), lines.join('\n') + '\n');
  const lacking = lines.filter((l) => !/ 0 missing on the intro, .* 0 on the result$/.test(l));
  if (lacking.length) w.fail(`characters missing:\n  ${lacking.join('\n  ')}`);
  const fonts = stats.requests.filter((r) => /\/fonts\//.test(r));
  if (fonts.length) w.fail(`the page fetched font files on a machine with Japanese faces: ${fonts.join(', ')}`);
  w.expectNoProblems(problems);
});
