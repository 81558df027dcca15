// The browser's side of bench/web.sh: the page in Debian's chromium,
// headless, served on 127.0.0.1, timed from inside the tab. The analysis and
// the conversion are timed by the game's own file accesses in the tab's
// file system (the analysis opens the WAV, the mixer opens it again once the
// analysis is over; the converter opens the MP3 a second time, and closes
// the WAV it wrote when it is done).
//
// usage: node web_bench.js FIVE_MINUTES.wav FIVE_MINUTES.mp3 NATIVE_ANALYSIS_S LAME_DECODE_S
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));

const [wavFile, mp3File, nativeAnalysis, lameDecode] = process.argv.slice(2);

function mb(bytes) { return (bytes / 1e6).toFixed(2); }

// Every file access of the game, with its time in the tab.
async function watchFiles(page) {
  await page.evaluate(() => {
    window.fileLog = [];
    const FS = Module.FS;
    const open = FS.open;
    const close = FS.close;
    FS.open = function (p) {
      const stream = open.apply(this, arguments);
      window.fileLog.push({ t: performance.now(), op: 'open', path: stream && stream.path });
      return stream;
    };
    FS.close = function (stream) {
      const r = close.apply(this, arguments);
      window.fileLog.push({ t: performance.now(), op: 'close', path: stream && stream.path });
      return r;
    };
  });
}

async function fileLogSince(page, t) {
  return page.evaluate((from) => window.fileLog.filter((e) => e.t >= from), t);
}

// Title, menu, the chooser with FILE, the difficulty screen: then Return on
// "Movie"; returns the tab's time of that Return.
async function startSong(page, file) {
  await w.key(page, 'Enter');
  await w.waitScreen(page, 'menu', 30, 'menu');
  await w.chooseWith(page, file, () => w.key(page, 'Enter'));
  await w.waitScreen(page, 'difficulty', 60, 'difficulty', '0');
  const t = await page.evaluate(() => performance.now());
  await w.key(page, 'Enter');
  return t;
}

// The largest peak resident size among the browser's renderer processes.
function rendererPeakBytes(browser) {
  const root = browser.process().pid;
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch (e) { /* gone */ }
  }
  let peak = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    for (const c of children.get(pid) || []) todo.push(c);
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const hwm = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (hwm) peak = Math.max(peak, Number(hwm[1]) * 1024);
    } catch (e) { /* gone */ }
  }
  return peak;
}

w.run(async () => {
  for (const f of [wavFile, mp3File]) if (!f || !fs.existsSync(f)) w.fail(`no song "${f}"`);
  const { url, stats } = await w.serve();
  const results = [];

  // ---- a fresh browser: navigation to the title, the first load, the WAV
  let browser = await w.launch();
  let { page, navigated } = await w.openGame(browser, url);
  await w.waitScreen(page, 'title', 60, 'title');
  const toTitle = (Date.now() - navigated) / 1000;
  let plain = 0;
  let compressed = 0;
  const seen = new Set();
  for (const r of stats.requests) {
    const rel = r.endsWith('/') ? `${r}index.html` : r;
    if (seen.has(rel)) continue;
    seen.add(rel);
    const body = fs.readFileSync(path.join(process.env.WEB_PAGE, rel));
    plain += body.length;
    // A compressing host leaves compressed files (.gz, PNG) as they are.
    compressed += /\.(gz|png)$/.test(rel) ? body.length : zlib.gzipSync(body, { level: 6 }).length;
  }
  results.push(`navigation to the title picture: ${toTitle.toFixed(2)} s (an upper bound: screenshots every ~0.1 s)`);
  results.push(`first load: ${seen.size} files, ${mb(plain)} MB as served plainly, ${mb(compressed)} MB from a host that compresses`);

  await watchFiles(page);
  let t = await startSong(page, wavFile);
  await w.waitScreen(page, 'wav-play', 180, 'play');
  const wavPath = `/music/${path.basename(wavFile)}`;
  const wavOpens = (await fileLogSince(page, t)).filter((e) => e.op === 'open' && e.path === wavPath);
  if (wavOpens.length < 2) w.fail(`the WAV was opened ${wavOpens.length} times, not by the analysis and the mixer`);
  const webAnalysis = (wavOpens[1].t - wavOpens[0].t) / 1000;
  results.push(`analysis of a five-minute 44.1 kHz stereo WAV: ${webAnalysis.toFixed(3)} s in Chromium, ` +
    `${Number(nativeAnalysis).toFixed(3)} s native headless (${(webAnalysis / nativeAnalysis).toFixed(2)} x)`);
  await browser.close();

  // ---- a fresh browser for the MP3: the conversion and the tab's peak
  // memory
  browser = await w.launch();
  ({ page } = await w.openGame(browser, url));
  await w.waitScreen(page, 'title-2', 60, 'title');
  await watchFiles(page);
  t = await startSong(page, mp3File);
  await w.waitScreen(page, 'mp3-play', 240, 'play');
  await w.sleep(3000);
  const memory = rendererPeakBytes(browser);
  const cwd = await page.evaluate(() => Module.FS.cwd());
  const mp3Path = `/music/${path.basename(mp3File)}`;
  const madePath = path.posix.join(cwd, path.basename(mp3File).replace(/mp3$/, 'wav'));
  const log = await fileLogSince(page, t);
  const mp3Opens = log.filter((e) => e.op === 'open' && e.path === mp3Path);
  if (mp3Opens.length < 2) w.fail(`the MP3 was opened ${mp3Opens.length} times`);
  const written = log.find((e) => e.op === 'close' && e.path === madePath && e.t > mp3Opens[1].t);
  if (!written) w.fail(`no ${madePath} was written`);
  const conversion = (written.t - mp3Opens[1].t) / 1000;
  results.push(`conversion of a five-minute VBR MP3: ${conversion.toFixed(3)} s in Chromium, ` +
    `${Number(lameDecode).toFixed(3)} s lame --decode (${(conversion / lameDecode).toFixed(2)} x)`);
  const wav = fs.statSync(wavFile).size;
  results.push(`the tab's peak memory (renderer's peak resident size) with a five-minute MP3 converted, ` +
    `analysed and playing: ${mb(memory)} MB (the song's WAV data: ${mb(wav)} MB)`);

  process.stdout.write(`\n${results.join('\n')}\n`);
  fs.writeFileSync(path.join(w.ARTIFACTS, 'figures.txt'), `${results.join('\n')}\n`);
});
