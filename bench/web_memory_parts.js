// Where a song's memory goes in the tab, in Chromium: run by hand beside
// web_song_costs.js memory, with the same songs. Each song is played as
// there (a fresh browser, the title to three seconds into the play on
// Movie) while the tab is sampled every 100 ms:
// - its private footprint (RssAnon + VmSwap of the game's renderer);
// - the part of it that is the game's own memory: the WebAssembly memory is
//   one mapping of exactly its size, whose anonymous pages are those the
//   game has touched (they stay the tab's once touched);
// - the JavaScript heap in use;
// - the song's 1 MiB pages in memory and in storage (paged_files.js).
// Every second the browser's own account of its allocators is taken too
// (memory-infra): PartitionAlloc (the page's ArrayBuffers, the song's pages
// among them), malloc (the media pipeline's and the storage's buffers), the
// garbage-collected heaps. What neither the game's memory nor an allocator
// accounts for is the code and the transient buffers of the browser. The
// account is taken as it stands, without a collection first: a song's
// passed pages waiting for the garbage collector show in PartitionAlloc.
// The series go to E2E_ARTIFACTS/<name>/<song>.txt, a summary to standard
// output. A benchmark, not a test: it prints figures and judges nothing.
//
// usage: node web_memory_parts.js SONG...
'use strict';
const fs = require('fs');
const path = require('path');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));
const { mb, startSong, gameRenderer, watchMemory } = require(path.join(__dirname, 'web_tab'));

// The anonymous bytes of the renderer's mapping of exactly SIZE bytes: the
// game's memory (V8 reserves its maximum and opens its current size).
function touchedOfMapping(pid, size) {
  let found = 0;
  let inIt = false;
  for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (head) {
      inIt = parseInt(head[2], 16) - parseInt(head[1], 16) === size;
      continue;
    }
    const m = /^Anonymous:\s+(\d+) kB/.exec(line);
    if (m && inIt) found += Number(m[1]) * 1024;
  }
  return found;
}

// The browser's allocators now in the game's renderer, a level deep, those
// of a megabyte or more.
async function allocators(browser, pid) {
  const cdp = await browser.target().createCDPSession();
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['disabled-by-default-memory-infra'],
    memoryDumpConfig: { triggers: [] } } });
  await cdp.send('Tracing.requestMemoryDump', { deterministic: false, levelOfDetail: 'detailed' });
  await cdp.send('Tracing.end');
  await done;
  await cdp.detach();
  const out = {};
  for (const ev of events) {
    const dumps = ev.ph === 'v' && ev.pid === pid && ev.args && ev.args.dumps && ev.args.dumps.allocators;
    if (!dumps) continue;
    for (const [name, d] of Object.entries(dumps)) {
      if (name.includes('/') || name === 'shared_memory') continue;
      const size = d.attrs && d.attrs.size ? parseInt(d.attrs.size.value, 16) : 0;
      if (size >= 1e6) out[name] = size;
    }
  }
  return out;
}

async function sample(browser, page, cdp, pid) {
  const [inPage, heap] = await Promise.all([
    page.evaluate(() => ({ linear: Module.HEAP8.length,
      files: typeof sonabelFiles !== 'undefined' ? sonabelFiles.figures() : null })).catch(() => null),
    cdp.send('Runtime.getHeapUsage').catch(() => null),
  ]);
  const game = gameRenderer(browser);
  return {
    t: Date.now(),
    private: game ? game.private : 0,
    gameMemory: inPage ? touchedOfMapping(pid, inPage.linear) : 0,
    gameMemoryGrown: inPage ? inPage.linear : 0,
    heap: heap ? heap.usedSize : 0,
    pages: inPage && inPage.files ? inPage.files.inMemory : 0,
    stored: inPage && inPage.files ? inPage.files.inStorage : 0,
  };
}

function describe(s) {
  return `private ${mb(s.private)} MB: the game's memory ${mb(s.gameMemory)} (grown to ${mb(s.gameMemoryGrown)}), ` +
    `JavaScript heap ${mb(s.heap)}, pages in memory ${s.pages}, in storage ${s.stored}`;
}

async function partsOf(url, file) {
  const browser = await w.launch();
  try {
    const { page, problems } = await w.openGame(browser, url);
    await w.waitScreen(page, `title-${path.basename(file)}`, 60, 'title');
    const cdp = await page.target().createCDPSession();
    const pid = gameRenderer(browser).pid;
    const series = [];
    const dumps = [];
    let stop = false;
    // the footprint alone, whatever the page is doing (a sample of the page
    // waits for its thread)
    const footprint = watchMemory(browser);
    const watching = (async () => {
      while (!stop) {
        const s = await sample(browser, page, cdp, pid);
        series.push(s);
        if (series.length % 10 === 1) dumps.push({ ...s, allocators: await allocators(browser, pid) });
        await w.sleep(100);
      }
    })();
    await startSong(page, file);
    await w.waitScreen(page, `play-${path.basename(file)}`, 600, 'play');
    await w.sleep(3000);
    stop = true;
    const top = footprint.stop();
    await watching;
    w.expectNoProblems(problems);
    const t0 = series[0].t;
    const at = (s) => `${((s.t - t0) / 1000).toFixed(1)} s`;
    fs.writeFileSync(path.join(w.ARTIFACTS, `${path.basename(file)}.txt`),
      `${series.map((s) => `${at(s)} ${describe(s)}`).join('\n')}\n\nthe allocators:\n` +
      `${dumps.map((d) => `${at(d)} private ${mb(d.private)} MB: ` +
        `${Object.entries(d.allocators).map(([k, v]) => `${k} ${mb(v)}`).join(', ')}`).join('\n')}\n`);
    const peak = { ...series.reduce((a, b) => (Math.abs(b.t - top.at) < Math.abs(a.t - top.at) ? b : a)) };
    peak.sampledAt = peak.t;
    peak.t = top.at;
    peak.private = top.private;
    const most = (k) => Math.max(...series.map((s) => s[k]));
    const nearest = dumps.reduce((a, b) => (Math.abs(b.t - peak.t) < Math.abs(a.t - peak.t) ? b : a));
    return `${path.basename(file)}: at the peak (${at(peak)}) private ${mb(peak.private)} MB; the page nearest it ` +
      `(${at({ t: peak.sampledAt })}): ${describe(peak).replace(/^private [0-9.]+ MB: /, '')}; the most of the game's memory ` +
      `${mb(most('gameMemory'))} MB, of pages ${most('pages')}; the allocators nearest the peak (${at(nearest)}, ` +
      `private ${mb(nearest.private)} MB): ` +
      `${Object.entries(nearest.allocators).map(([k, v]) => `${k} ${mb(v)}`).join(', ')}`;
  } finally {
    await browser.close();
  }
}

w.run(async () => {
  const { url } = await w.serve();
  const lines = [];
  for (const file of process.argv.slice(2)) {
    lines.push(await partsOf(url, file));
    w.log(lines[lines.length - 1]);
  }
  process.stdout.write(`\n${lines.join('\n')}\n`);
});
