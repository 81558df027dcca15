// The play's frames in the browser, as a phone's player meets them: bench/web.sh
// runs it after web_bench.js. Chromium in a phone's viewport (844 x 390 CSS
// pixels at a device pixel ratio of 2, touch), its CPU throttled 1x, 4x
// (what its presets call a mid-tier phone) and 6x (a low-end one): the main
// thread by DevTools, each of the page's worker threads held to 1/RATE of a
// core by worker_throttle.js (it says on stderr what it held); a loud
// song, so the chart is dense, played on Movie (the ship is never hit, the
// play lasts the song).
//
// For each rate, in a fresh browser:
// - the time from the difficulty's Return to the first play frame (seen on
//   screenshots every ~0.1 s: an upper bound);
// - the game's frames over 12 s of the play, as the game's own animation
//   frame callbacks came: median, 95th percentile, share over 25 ms; and the
//   main thread's busy time per frame (from the game's animation frame to
//   its next request of one).
// Then, at 1x and 4x, a second play with every WebGL call timed (which
// costs time of its own, so its frame times are not the ones above): the
// busy time split into the game and the kit (the wasm, outside WebGL), the
// WebGL calls, and of those the checks of the render target's framebuffer,
// the synchronous round trip each switch of target costs.
// A benchmark, not a test: it prints figures and judges nothing.
//
// FRAMES_GL=gpu: Chromium with its GPU process on a software GL (ANGLE on
// SwiftShader) in place of the tests' --disable-gpu. Without a GPU process
// the browser reads the whole WebGL canvas back into memory every frame to
// composite it (ReadPixels inside the commit, 13-19 ms a frame at 4x); a
// phone's GPU composites the canvas where it lies and never does. This mode
// stands in for that phone: the canvas stays on the GPU side, so the frames
// show the game's own cost and not the headless browser's readback. The
// traces report the ReadPixels they hold, to show which of the two it was.
//
// usage: node web_frames.js LOUD_SONG.mp3 [RATES, default 1,4,6]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));
const { holdWorkers } = require(path.join(__dirname, 'worker_throttle'));

const GPU_MODE = process.env.FRAMES_GL === 'gpu';
// The tests' launch, or in the GPU mode the same browser with a GPU process
// on software GL (see above). Only this bench launches it so.
async function launch() {
  if (!GPU_MODE) return w.launch();
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sonabel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    protocolTimeout: 120000,
    args: ['--headless', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--enable-gpu-rasterization', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'],
    defaultViewport: { width: 640, height: 600, deviceScaleFactor: 1 },
  });
  // removed when the bench ends: the browser may still write to it as it closes
  process.on('exit', () => { try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* gone */ } });
  return browser;
}

const [song, rateList] = process.argv.slice(2);
const RATES = (rateList || '1,4,6').split(',').map(Number);
const SPLIT_RATES = RATES.filter((r) => r === 1 || r === 4);
const RECORD_MS = 12000;
// FRAMES_DPR: another device pixel ratio, to see what the canvas's size costs
const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true,
  deviceScaleFactor: Number(process.env.FRAMES_DPR || 2), isLandscape: true };

// Put into the page before the game: the game's animation frames (the
// callback's time and the request's time), and with `timeGl` every WebGL
// call's time.
function instrument(timeGl) {
  const f = { on: false, frames: [], gl: 0, checks: 0, checkMs: 0, calls: 0, workStart: 0 };
  window.sonabelFrames = f;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (cb) {
    const now = performance.now();
    if (f.on && f.workStart) {
      f.frames.push({ start: f.workStart, busy: now - f.workStart, gl: f.gl, checks: f.checks, checkMs: f.checkMs,
        calls: f.calls });
    }
    f.gl = 0; f.checks = 0; f.checkMs = 0; f.calls = 0;
    return raf((t) => {
      f.workStart = performance.now();
      cb(t);
    });
  };
  if (!timeGl) return;
  for (const ctor of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!ctor) continue;
    const proto = ctor.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
      const fn = d.value;
      const isCheck = name === 'checkFramebufferStatus';
      proto[name] = function () {
        const t = performance.now();
        try {
          return fn.apply(this, arguments);
        } finally {
          const dt = performance.now() - t;
          f.gl += dt;
          f.calls++;
          if (isCheck) { f.checks++; f.checkMs += dt; }
        }
      };
    }
  }
}

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
function median(values) { return quantile([...values].sort((a, b) => a - b), 0.5); }
function mean(values) { return values.reduce((a, b) => a + b, 0) / Math.max(1, values.length); }

// One play of the song at `rate`; returns the Return-to-play time and the
// frames recorded.
async function play(url, rate, timeGl, name, traced = false) {
  const browser = await launch();
  try {
    const { page, problems } = await w.openGame(browser, url, async (p) => {
      const ua = (await p.browser().userAgent()).replace('Headless', '');
      await p.emulate({ userAgent: `${ua} Mobile`, viewport: PHONE });
      await p.evaluateOnNewDocument(instrument, timeGl);
      const cdp = await p.target().createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      holdWorkers(browser, rate);
    });
    await w.waitScreen(page, `title-${name}`, 120, 'title');
    const f = await w.fingers(page);
    const tapCanvas = async () => f.tap(...(await w.pointOf(page, '#canvas', 0.5, 0.6)));
    await tapCanvas();
    await w.waitScreen(page, `menu-${name}`, 30, 'menu');
    await w.chooseWith(page, song, tapCanvas, async () => f.tap(...(await w.pointOf(page, '#sonabel-sheet-choose'))));
    await w.waitScreen(page, `difficulty-${name}`, 60, 'difficulty', '0');
    const returned = Date.now();
    await tapCanvas();
    await w.waitScreen(page, `play-${name}`, 300, 'play');
    const toPlay = (Date.now() - returned) / 1000;
    // A second into the play, then 12 s without screenshots.
    await w.sleep(1000);
    if (traced) await page.tracing.start({ categories: TRACE_CATEGORIES });
    await page.evaluate(() => { window.sonabelFrames.frames = []; window.sonabelFrames.on = true; });
    await w.sleep(traced ? TRACE_MS : RECORD_MS);
    const frames = await page.evaluate(() => { window.sonabelFrames.on = false; return window.sonabelFrames.frames; });
    const trace = traced ? JSON.parse((await page.tracing.stop()).toString('utf8')) : null;
    if (trace) fs.writeFileSync(path.join(w.ARTIFACTS, `trace-${name}.json`), JSON.stringify(trace));
    await w.waitScreen(page, `still-play-${name}`, 30, 'play');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    w.expectNoProblems(problems);
    return { toPlay, frames, canvas, trace };
  } finally {
    await browser.close();
  }
}

const TRACE_MS = 4000;
const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'blink', 'cc', 'gpu',
  'v8', 'disabled-by-default-devtools.timeline.frame'];

// The trace's threads by name ("pid:tid" to the thread's name).
function threadNames(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  return names;
}

// The game's main thread in a trace: of the renderers' main threads, the
// busiest one ("pid:tid"), or null.
function gameMainThread(events, names) {
  const busyOf = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || names.get(`${e.pid}:${e.tid}`) !== 'CrRendererMain') continue;
    busyOf.set(`${e.pid}:${e.tid}`, (busyOf.get(`${e.pid}:${e.tid}`) || 0) + (e.dur || 0));
  }
  const main = [...busyOf.entries()].sort((a, b) => b[1] - a[1])[0];
  return main ? main[0] : null;
}

// The renderer's main thread over the traced seconds: its time in the
// outermost events, by name, per frame of the game; and the time it was
// busy at all.
function mainThreadSplit(trace, frames) {
  const events = trace.traceEvents || trace;
  const names = threadNames(events);
  const main = gameMainThread(events, names);
  if (!main) return [];
  const list = events.filter((e) => e.ph === 'X' && `${e.pid}:${e.tid}` === main && e.dur > 0)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // outermost events only, and the names of those directly inside
  // RunTask (the task's kind)
  const byName = new Map();
  let end = -1;
  let busy = 0;
  const first = list.length ? list[0].ts : 0;
  const last = list.length ? list[list.length - 1].ts : 0;
  for (let i = 0; i < list.length; i++) {
    const e = list[i];
    if (e.ts < end) continue;
    end = e.ts + e.dur;
    busy += e.dur;
    // what this task held: its children one level down
    const inner = new Map();
    for (let j = i + 1; j < list.length && list[j].ts < end; j++) {
      const c = list[j];
      inner.set(c.name, (inner.get(c.name) || 0) + c.dur);
    }
    for (const [n, d] of inner) byName.set(n, (byName.get(n) || 0) + d);
  }
  const count = Math.max(1, frames.length);
  const span = (last - first) / 1000;
  const rows = [...byName.entries()].sort((a, b) => b[1] - a[1]).slice(0, 14)
    .map(([n, d]) => `  ${n}: ${(d / 1000 / count).toFixed(2)} ms a frame`);
  return [`main thread busy ${(busy / 1000 / count).toFixed(2)} ms a game frame ` +
    `(${(100 * busy / 1000 / Math.max(1, span)).toFixed(0)} % of ${span.toFixed(0)} ms; ${frames.length} frames); ` +
    'inside its tasks (nested events counted in each of their parents):', ...rows, ...readbacks(events, names, count)];
}

// The canvas read back to memory: every ReadPixels event of the trace, on
// any thread, per game frame; and the GPU process's main thread, busiest
// events first.
function readbacks(events, names, count) {
  const on = new Map();
  const gpu = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !(e.dur >= 0)) continue;
    const thread = names.get(`${e.pid}:${e.tid}`) || '?';
    if (/ReadPixels/i.test(e.name)) {
      const k = `${e.name} on ${thread}`;
      const o = on.get(k) || { n: 0, dur: 0 };
      o.n++; o.dur += e.dur;
      on.set(k, o);
    }
    if (thread === 'CrGpuMain' || thread === 'VizCompositorThread') {
      const k = `${thread}: ${e.name}`;
      gpu.set(k, (gpu.get(k) || 0) + e.dur);
    }
  }
  const out = [on.size ? 'ReadPixels in the trace:' : 'ReadPixels in the trace: none'];
  for (const [k, o] of on) {
    out.push(`  ${k}: ${(o.n / count).toFixed(2)} a frame, ${(o.dur / 1000 / count).toFixed(2)} ms a frame`);
  }
  out.push('the GPU process and the compositor (nested events counted in their parents):',
    ...[...gpu.entries()].sort((a, b) => b[1] - a[1]).slice(0, 10)
      .map(([n, d]) => `  ${n}: ${(d / 1000 / count).toFixed(2)} ms a frame`));
  return out;
}

// Put into the page before the game, for the title's visits: marks of the
// game's start (its WebAssembly compiled, its main begun, its first drawing
// and the first frame it hands the browser after it), read back with the
// files' arrival times.
function titleMarks() {
  const mark = (name) => { if (!performance.getEntriesByName(name).length) performance.mark(name); };
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const made = WebAssembly[name];
    WebAssembly[name] = function () {
      return made.apply(this, arguments).then((r) => { mark('compiled'); return r; });
    };
  }
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(m) {
      module = m;
      if (m && !m.sonabelMarked) {
        m.sonabelMarked = true;
        m.onRuntimeInitialized = () => mark('main');
      }
    },
  });
  let drawn = false;
  for (const ctor of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!ctor) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = ctor.prototype[name];
      ctor.prototype[name] = function () {
        if (!drawn) { drawn = true; mark('first drawing'); }
        return draw.apply(this, arguments);
      };
    }
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (cb) {
    if (drawn) mark('first frame');
    return raf(cb);
  };
}

// The marks (seconds from navigation) and the files until the title.
async function readTitleMarks(page) {
  return page.evaluate(() => {
    const marks = {};
    for (const m of performance.getEntriesByType('mark')) marks[m.name] = m.startTime / 1000;
    const files = performance.getEntriesByType('resource').map((r) => ({
      name: new URL(r.name).pathname.slice(1), start: r.startTime / 1000, end: r.responseEnd / 1000,
      bytes: r.encodedBodySize,
    }));
    return { marks, files };
  });
}

const TITLE_STEPS = ['game files in', 'compiled', 'main', 'first drawing', 'first frame'];

// A cold first visit over the emulated 10 Mbit/s, 40 ms link at `rate`:
// seconds from navigation to the title picture; with `traced`, the main
// thread's time by the kinds of its work until then.
async function titleTime(url, rate, traced) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    holdWorkers(browser, rate);
    await page.emulate({ userAgent: `${(await browser.userAgent()).replace('Headless', '')} Mobile`, viewport: PHONE });
    await page.emulateNetworkConditions({ download: 10e6 / 8, upload: 10e6 / 8, latency: 40 });
    await page.evaluateOnNewDocument(titleMarks);
    if (traced) await page.tracing.start({ categories: TRACE_CATEGORIES });
    const navigated = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await w.waitScreen(page, `title-load-${rate}x`, 120, 'title');
    const seconds = (Date.now() - navigated) / 1000;
    const { marks, files } = await readTitleMarks(page);
    marks['game files in'] = Math.max(...files.filter((f) => /^sonabel\./.test(f.name)).map((f) => f.end));
    if (!traced) return { seconds, marks, files };
    const trace = JSON.parse((await page.tracing.stop()).toString('utf8'));
    return { seconds, marks, files, split: workBefore(trace) };
  } finally {
    await browser.close();
  }
}

// The renderer's main thread until the end of a trace: its busy time and the
// kinds of work inside its tasks (nested ones counted in their parents too).
function workBefore(trace) {
  const events = trace.traceEvents || trace;
  const main = gameMainThread(events, threadNames(events));
  if (!main) return [];
  const byName = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || `${e.pid}:${e.tid}` !== main || !(e.dur > 0)) continue;
    byName.set(e.name, (byName.get(e.name) || 0) + e.dur);
  }
  return [...byName.entries()].sort((a, b) => b[1] - a[1]).slice(0, 16)
    .map(([n, d]) => `  ${n}: ${(d / 1e6).toFixed(2)} s`);
}

function frameTable(frames) {
  const periods = [];
  for (let i = 1; i < frames.length; i++) periods.push(frames[i].start - frames[i - 1].start);
  const sorted = [...periods].sort((a, b) => a - b);
  return {
    count: frames.length,
    median: quantile(sorted, 0.5),
    p95: quantile(sorted, 0.95),
    over25: periods.filter((p) => p > 25).length / Math.max(1, periods.length),
    busy: median(frames.map((x) => x.busy)),
  };
}

w.run(async () => {
  if (!song || !fs.existsSync(song)) w.fail(`no song "${song}"`);
  const { url } = await w.serve();
  const lines = [`Chromium ${GPU_MODE ? 'with a GPU process on software GL (FRAMES_GL=gpu)' : 'with --disable-gpu'}`];
  const phases = (process.env.FRAMES_PHASES || 'title,frames,split,trace').split(',');
  if (phases.includes('title')) {
    for (const rate of SPLIT_RATES) {
      const visits = [];
      for (let i = 0; i < 3; i++) visits.push(await titleTime(url, rate, false));
      lines.push(`the title at ${rate}x over 10 Mbit/s, 40 ms, cold (three visits): ` +
        `${visits.map((v) => v.seconds.toFixed(2)).join(', ')} s`);
      // the game's start, each step's median over the visits (s from
      // navigation); the title seen is an upper bound (screenshots)
      lines.push(`  its start (medians): ${TITLE_STEPS.map((k) => `${k} ${median(visits.map((v) => v.marks[k])).toFixed(2)}`)
        .join(', ')}, seen ${median(visits.map((v) => v.seconds)).toFixed(2)} s`);
      if (rate === SPLIT_RATES[0]) {
        lines.push('  the files before the title (the first visit): ' + visits[0].files
          .filter((f) => f.end <= visits[0].marks['first frame'])
          .map((f) => `${f.name} ${(f.bytes / 1024).toFixed(0)} KiB ${f.start.toFixed(2)}-${f.end.toFixed(2)}`).join(', '));
      }
      w.log(lines.slice(-2).join('\n'));
    }
    const traced = await titleTime(url, 4, true);
    lines.push(`the title at 4x, traced (${traced.seconds.toFixed(2)} s): the main thread's work until the title:`, ...traced.split);
    w.log(lines.join('\n'));
  }
  if (phases.includes('trace')) {
    for (const rate of SPLIT_RATES) {
      const r = await play(url, rate, false, `${rate}x-traced`, true);
      lines.push(`${rate}x, the browser's trace of ${TRACE_MS / 1000} s of the play:`, ...mainThreadSplit(r.trace, r.frames));
      w.log(lines.join('\n'));
    }
  }
  const table = ['| CPU | Return to play | median frame | 95th percentile | frames over 25 ms | busy per frame (median) |',
    '|---|---|---|---|---|---|'];
  for (const rate of phases.includes('frames') ? RATES : []) {
    const r = await play(url, rate, false, `${rate}x`);
    const t = frameTable(r.frames);
    table.push(`| ${rate}x | ${r.toPlay.toFixed(2)} s | ${t.median.toFixed(1)} ms (${(1000 / t.median).toFixed(0)} fps) | ` +
      `${t.p95.toFixed(1)} ms | ${(100 * t.over25).toFixed(0)} % | ${t.busy.toFixed(1)} ms |`);
    w.log(table[table.length - 1]);
    if (rate === RATES[0]) lines.push(`canvas backing ${r.canvas[0]} x ${r.canvas[1]}`);
  }
  if (phases.includes('frames')) lines.push(...table);
  const split = ['', 'where the busy time of a frame goes (every WebGL call timed; medians of 12 s):',
    '| CPU | busy | game and kit (wasm, JS) | WebGL calls | calls a frame | framebuffer checks a frame | their time |',
    '|---|---|---|---|---|---|---|'];
  for (const rate of phases.includes('split') ? SPLIT_RATES : []) {
    const r = await play(url, rate, true, `${rate}x-split`);
    const fr = r.frames;
    split.push(`| ${rate}x | ${median(fr.map((x) => x.busy)).toFixed(2)} ms | ` +
      `${median(fr.map((x) => x.busy - x.gl)).toFixed(2)} ms | ${median(fr.map((x) => x.gl)).toFixed(2)} ms | ` +
      `${mean(fr.map((x) => x.calls)).toFixed(0)} | ${mean(fr.map((x) => x.checks)).toFixed(1)} | ` +
      `${mean(fr.map((x) => x.checkMs)).toFixed(2)} ms |`);
    w.log(split[split.length - 1]);
  }
  if (phases.includes('split')) lines.push(...split);
  process.stdout.write(`\n${lines.join('\n')}\n`);
  fs.writeFileSync(path.join(w.ARTIFACTS, 'frames.txt'), `${lines.join('\n')}\n`);
});
