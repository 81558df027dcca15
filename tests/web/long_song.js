// Long songs in the tab, their bytes kept out of its memory. A ten-minute
// MP3 converts into a temporary WAV of 106 MB, most of which the page keeps
// in the tab's storage rather than in memory, and the analysis reads back;
// the play starts with the music heard. Then a twenty-minute WAV (212 MB),
// read from the player's file in slices: once it is chosen the MP3's
// temporary WAV is gone, from the file system and from storage, and the
// WAV's chart equals the desktop game's chart of the same file, record by
// record. Escape gives up and the title follows. No error in the console.
//
// usage: node long_song.js TEN_MINUTES.mp3 TWENTY_MINUTES.wav CHART_OF
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const w = require('./lib');

const [mp3Source, wavSource, chartOf] = process.argv.slice(2);
const SECONDS = 600;
const TEMPORARY = '/ten minutes.wav';
const BAR_STREAM = 5;  // the kind of a bar stream's records

// The temporary WAV as the game's file system has it: its size and
// header, and how much of it is in memory and in storage.
function temporaryWav(file) {
  try {
    const stream = Module.FS.open(file, 'r');
    const head = new Uint8Array(44);
    Module.FS.read(stream, head, 0, 44, 0);
    Module.FS.close(stream);
    const view = new DataView(head.buffer);
    return { size: Module.FS.stat(file).size, rate: view.getUint32(24, true), channels: view.getUint16(22, true),
      pages: sonabelFiles.figures() };
  } catch (e) {
    return null;
  }
}

// The music as it reaches the sound's output: the loudest sample a short
// look at the music's node finds, and where the element's clock stands.
async function musicHeard(page) {
  return page.evaluate(async () => {
    const m = sonabelMusic.current();
    if (!m || !m.node) return { peak: 0, at: 0 };
    const analyser = m.node.context.createAnalyser();
    m.node.connect(analyser);
    const data = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (let k = 0; k < 20; k++) {
      await new Promise((resolve) => setTimeout(resolve, 25));
      analyser.getFloatTimeDomainData(data);
      for (const v of data) peak = Math.max(peak, Math.abs(v));
    }
    m.node.disconnect(analyser);
    return { peak, at: m.audio.currentTime };
  });
}

// The page's chart, found in the game's memory by the desktop's first
// records and read at the desktop's layout: the records that differ. A bar
// stream's height is the game's random choice (on the desktop too): there
// the page's must only be one the game can choose, 100 to 400.
function compareChart(chart, barKind) {
  const U8 = HEAPU8;
  const F = new Float32Array(U8.buffer);
  const I = new Int32Array(U8.buffer);
  const stride = chart.size / 4;
  const at = chart.offsets.map((o) => o / 4);
  const near = (a, b) => Math.abs(a - b) <= 1e-4 * Math.max(1, Math.abs(b));
  const recordAt = (base, r) => {
    for (let f = 0; f < 5; f++) {
      const v = F[base + at[f]];
      if (f === 1 && r[5] === barKind ? !(v >= 100 && v <= 400 && Number.isInteger(v)) : !near(v, r[f])) return false;
    }
    return I[base + at[5]] === r[5] && U8[4 * base + chart.offsets[6]] === r[6];
  };
  const [first, second] = chart.records;
  let start = -1;
  for (let b = 0; b + 2 * stride < F.length; b++) {
    if (near(F[b + at[4]], first[4]) && recordAt(b, first) && recordAt(b + stride, second)) {
      start = b;
      break;
    }
  }
  if (start < 0) return { found: false };
  const differing = [];
  chart.records.forEach((r, k) => {
    if (!recordAt(start + k * stride, r) && differing.length < 5) differing.push(k);
  });
  return { found: true, differing };
}

w.run(async () => {
  for (const f of [mp3Source, wavSource, chartOf]) if (!f || !fs.existsSync(f)) w.fail(`no file "${f}"`);
  const mp3 = path.join(w.ARTIFACTS, 'ten minutes.mp3');
  fs.copyFileSync(mp3Source, mp3);
  const desktop = JSON.parse(execFileSync(chartOf, [wavSource], { maxBuffer: 1 << 28 }).toString());
  if (desktop.records.length < 100) w.fail(`the desktop's chart of the WAV has ${desktop.records.length} records`);
  w.log(`the desktop's chart of the twenty-minute WAV: ${desktop.records.length} records`);

  const { page, problems } = await w.openAtTitle();
  await w.titleToMenu(page);
  await w.chooseWith(page, mp3, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 30, 'difficulty', '0');
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'play', 300, 'play');

  const made = await page.evaluate(temporaryWav, TEMPORARY);
  if (!made) w.fail(`no temporary WAV ${TEMPORARY} in the play`);
  const seconds = (made.size - 44) / (made.rate * made.channels * 2);
  if (made.channels !== 2 || Math.abs(seconds - SECONDS) > 1) {
    w.fail(`the temporary WAV holds ${seconds.toFixed(1)} s in ${made.channels} channels, not ${SECONDS} s of stereo`);
  }
  const inMemoryMb = made.pages.inMemory;
  if (made.pages.inStorage * 1e6 < made.size / 4 || inMemoryMb > 80 || made.pages.misses) {
    w.fail(`the temporary WAV's pages: ${JSON.stringify(made.pages)}`);
  }
  w.log(`the temporary WAV holds ${seconds.toFixed(1)} s of stereo (${(made.size / 1e6).toFixed(1)} MB; ` +
    `${made.pages.inMemory} pages of 1 MiB in memory, ${made.pages.inStorage} in storage)`);
  const heard = await w.waitFor('the music heard in the play', 60, async () => {
    const h = await musicHeard(page);
    return h.peak > 0.001 && h.at >= 1 ? h : null;
  });
  w.log(`the music plays (peak ${heard.peak.toFixed(3)} at ${heard.at.toFixed(1)} s)`);
  await w.key(page, 'Escape');
  await w.waitScreen(page, 'title-after-mp3', 30, 'title');
  if (!(await page.evaluate(temporaryWav, TEMPORARY))) w.fail('the temporary WAV was removed before new music was chosen');

  // New music: the temporary WAV goes.
  await w.titleToMenu(page);
  await w.chooseWith(page, wavSource, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty-wav', 30, 'difficulty', '0');
  if (await page.evaluate(temporaryWav, TEMPORARY)) w.fail('the temporary WAV is still there after new music was chosen');
  await w.waitFor('the temporary WAV gone from storage', 30, () => page.evaluate(async () => (await sonabelFiles.storedPages()) === 0));
  w.log('the temporary WAV is gone, from the file system and from storage');

  await w.key(page, 'Enter');
  await w.waitScreen(page, 'play-wav', 300, 'play');
  const compared = await page.evaluate(compareChart, desktop, BAR_STREAM);
  if (!compared.found) w.fail('the desktop chart\'s first records are nowhere in the page\'s memory');
  if (compared.differing.length) w.fail(`the page's chart differs from the desktop's at records ${compared.differing.join(', ')}`);
  const figures = await page.evaluate(() => sonabelFiles.figures());
  if (figures.misses) w.fail(`${figures.misses} reads came before their page`);
  w.log(`the page's chart equals the desktop's, ${desktop.records.length} records; ` +
    `${figures.fetched} pages read from the player's file and from storage`);
  await w.key(page, 'Escape');
  await w.waitScreen(page, 'title-after-escape', 30, 'title');
  w.expectNoProblems(problems);
});
