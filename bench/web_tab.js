// What the browser benches share about the game's tab: its file accesses
// in the tab's file system, the way to a song's play, and the tab's memory
// as the kernel counts it.
'use strict';
const fs = require('fs');
const path = require('path');
const w = require(path.join(__dirname, '..', 'tests', 'web', 'lib'));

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


// The browser's renderer processes.
function renderers(browser) {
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
  const found = [];
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    for (const c of children.get(pid) || []) todo.push(c);
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) found.push(pid);
    } catch (e) { /* gone */ }
  }
  return found;
}

// A process's memory figures from /proc/PID/status, in bytes: resident
// (VmRSS), its peak (VmHWM), the part mapped from files (RssFile: the
// browser's own program, shared with every other tab), and the private
// footprint (RssAnon + VmSwap: what this tab alone holds, the figure
// Chromium's task manager shows as a tab's memory footprint).
function memoryOf(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (field) => {
    const m = new RegExp(`${field}:\\s+(\\d+) kB`).exec(status);
    return m ? Number(m[1]) * 1024 : 0;
  };
  return { resident: kb('VmRSS'), residentPeak: kb('VmHWM'), fromFiles: kb('RssFile'),
    private: kb('RssAnon') + kb('VmSwap') };
}

// The game's renderer: the one holding the most of its own.
function gameRenderer(browser) {
  let best = null;
  for (const pid of renderers(browser)) {
    try {
      const m = memoryOf(pid);
      if (!best || m.private > best.private) best = { pid, ...m };
    } catch (e) { /* gone */ }
  }
  return best;
}

// Watches the tab's memory from now on: the private footprint sampled every
// 100 ms (the kernel keeps no peak of it) and when its peak came (at, as
// Date.now()), the resident peak as the kernel keeps it.
function watchMemory(browser) {
  let privatePeak = 0;
  let at = Date.now();
  const sample = () => {
    const game = gameRenderer(browser);
    if (game && game.private > privatePeak) {
      privatePeak = game.private;
      at = Date.now();
    }
    return game;
  };
  sample();
  const timer = setInterval(sample, 100);
  return {
    stop() {
      clearInterval(timer);
      const game = sample();
      return { private: privatePeak, at, resident: game.residentPeak, fromFiles: game.fromFiles };
    },
  };
}

function describeMemory(m) {
  return `private footprint ${mb(m.private)} MB; resident ${mb(m.resident)} MB, ` +
    `of which ${mb(m.fromFiles)} MB the browser's program pages mapped from its files`;
}


module.exports = { mb, watchFiles, fileLogSince, startSong, renderers, memoryOf, gameRenderer, watchMemory,
  describeMemory };
