// The browser's side of bench/web.sh: the page in Debian's chromium,
// headless, served on 127.0.0.1, timed from inside the tab. The analysis and
// the conversion are timed by the game's own file accesses in the tab's
// file system (the analysis opens the WAV and closes it when it is over;
// the converter opens the MP3 a second time, and closes the WAV it wrote
// when it is done).
//
// The first load is timed over Chromium's network emulation (10 Mbit/s, 40
// ms round trips, a cold cache), from a host that serves the files plainly
// and from one that compresses them; the bytes before the title are those
// of the requests finished by then, as they came over the wire.
//
// usage: node web_bench.js FIVE_MINUTES.wav FIVE_MINUTES.mp3 NATIVE_ANALYSIS_S LAME_DECODE_S \
//          ONE_MINUTE.mp3 TEN_MINUTES.mp3
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));
const { mb, watchFiles, fileLogSince, startSong, gameRenderer, watchMemory, describeMemory } =
  require(path.join(__dirname, 'web_tab'));

const [wavFile, mp3File, nativeAnalysis, lameDecode, oneMinute, tenMinutes] = process.argv.slice(2);
const LINK = { download: 10e6 / 8, upload: 10e6 / 8, latency: 40 };

// The page's folder over HTTP on 127.0.0.1; with `compress`, as a host that
// sends gzip to a browser that takes it: every file but those compressed
// already (the .gz faces, the PNGs).
async function serveBench(compress) {
  const root = process.env.WEB_PAGE;
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': rel.endsWith('.wasm') ? 'application/wasm'
      : rel.endsWith('.js') ? 'text/javascript' : rel.endsWith('.html') ? 'text/html; charset=utf-8'
        : 'application/octet-stream' };
    if (compress && !/\.(gz|png)$/.test(rel) && /gzip/.test(req.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 6 });
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A cold first visit over the emulated link: seconds from navigation to the
// title picture, and the bytes of the requests finished before it.
async function firstLoad(compress) {
  const { server, url } = await serveBench(compress);
  const browser = await w.launch();
  try {
    const page = await browser.newPage();
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    let bytes = 0;
    let titled = false;
    const files = [];
    const names = new Map();
    cdp.on('Network.requestWillBeSent', (e) => names.set(e.requestId, new URL(e.request.url).pathname));
    cdp.on('Network.loadingFinished', (e) => {
      if (titled) return;
      bytes += e.encodedDataLength;
      files.push(names.get(e.requestId));
    });
    await page.emulateNetworkConditions(LINK);
    const navigated = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await w.waitScreen(page, compress ? 'title-compressing' : 'title-plain', 120, 'title');
    titled = true;
    return { seconds: (Date.now() - navigated) / 1000, bytes, files };
  } finally {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
  }
}

// A fresh browser plays FILE on Movie: the tab's peak memory from the
// title to a few seconds into the play.
async function peakMemory(url, file, name) {
  const browser = await w.launch();
  try {
    const { page } = await w.openGame(browser, url);
    await w.waitScreen(page, `title-${name}`, 60, 'title');
    const watch = watchMemory(browser);
    await startSong(page, file);
    await w.waitScreen(page, `play-${name}`, 300, 'play');
    await w.sleep(3000);
    return watch.stop();
  } finally {
    await browser.close();
  }
}

w.run(async () => {
  for (const f of [wavFile, mp3File]) if (!f || !fs.existsSync(f)) w.fail(`no song "${f}"`);
  const { url, stats } = await w.serve();
  const results = [];

  // ---- the first load over a phone's connection
  for (const compress of [true, false]) {
    const load = await firstLoad(compress);
    results.push(`navigation to the title over 10 Mbit/s, 40 ms, cold, from a host that ` +
      `${compress ? 'compresses' : 'serves plainly'}: ${load.seconds.toFixed(2)} s; ` +
      `${mb(load.bytes)} MB before the title (${load.files.length} files)`);
  }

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
  const wavLog = (await fileLogSince(page, t)).filter((e) => e.path === wavPath);
  const analysisOpen = wavLog.find((e) => e.op === 'open');
  const analysisClose = analysisOpen && wavLog.find((e) => e.op === 'close' && e.t > analysisOpen.t);
  if (!analysisClose) w.fail('the WAV was not opened and closed by the analysis');
  const webAnalysis = (analysisClose.t - analysisOpen.t) / 1000;
  results.push(`analysis of a five-minute 44.1 kHz stereo WAV: ${webAnalysis.toFixed(3)} s in Chromium, ` +
    `${Number(nativeAnalysis).toFixed(3)} s native headless (${(webAnalysis / nativeAnalysis).toFixed(2)} x)`);
  await browser.close();

  // ---- a fresh browser for the MP3: the conversion and the tab's peak
  // memory
  browser = await w.launch();
  const blank = await browser.newPage();
  await w.sleep(2000);
  const blankTab = gameRenderer(browser);
  ({ page } = await w.openGame(browser, url));
  await w.waitScreen(page, 'title-2', 60, 'title');
  // the faces in, the title settled
  await w.waitFor('the full faces', 120, () => page.evaluate(() => Module.FS.analyzePath('/fonts/ipaexm.ttf').exists));
  await w.sleep(3000);
  const atTitle = gameRenderer(browser);
  await blank.close();
  const watch = watchMemory(browser);
  await watchFiles(page);
  t = await startSong(page, mp3File);
  await w.waitScreen(page, 'mp3-play', 240, 'play');
  await w.sleep(3000);
  const memory = watch.stop();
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
  results.push(`a blank tab: ${describeMemory(blankTab)}`);
  results.push(`the tab at the title, the faces in: ${describeMemory(atTitle)}`);
  results.push(`the tab's peak memory with a five-minute MP3 converted, analysed and playing: ` +
    `${describeMemory(memory)} (the song's WAV data: ${mb(wav)} MB)`);
  await browser.close();

  // ---- the tab's peak memory for a one- and a ten-minute song
  for (const [file, minutes] of [[oneMinute, 1], [tenMinutes, 10]]) {
    if (!file || !fs.existsSync(file)) continue;
    const peak = await peakMemory(url, file, `${minutes}min`);
    results.push(`the tab's peak memory with a ${minutes}-minute MP3 converted, analysed and playing: ` +
      describeMemory(peak));
  }

  process.stdout.write(`\n${results.join('\n')}\n`);
  fs.writeFileSync(path.join(w.ARTIFACTS, 'figures.txt'), `${results.join('\n')}\n`);
});
