// A phone's slow cores for the page's workers too.
//
// Chromium's CPU throttling (Emulation.setCPUThrottlingRate) slows the
// page's main thread only: its workers run at the machine's full speed, and
// the protocol refuses the throttling on a worker's target. A phone is slow
// on every core, so a figure for work done in a worker would flatter it.
//
// holdWorkers(browser, rate) holds every worker thread of the page's
// renderer to 1/rate of one core, each thread on its own (a phone: several
// cores, each rate times slower), until the browser closes or stop() is
// called. It uses cgroup v1's cpu controller: one child group per worker
// thread, its cpu.cfs_quota_us 1/rate of its cpu.cfs_period_us, the thread's
// id written to its tasks file. Workers start at any time, so it looks
// every POLL_MS for new ones.
//
// The page's renderer is the one that holds DevTools' own throttling thread
// (named "CPUThrottlingThread", seen as "CPUThrottlingTh"): it exists only in
// a renderer whose page the protocol throttles, so it follows the page across
// a change of renderer. Thread names as Linux keeps them (cut to 15
// characters): "DedicatedWorker" (a dedicated worker, an emscripten pthread
// too), "SharedWorker th", "ServiceWorker t". Not held: the audio worklet's
// "Realtime AudioW" (a real-time thread, out of the quota's reach), nor the
// renderer's thread pool (V8's background compiling among it), which DevTools
// does not slow for the main thread either.
//
// Without a cgroup v1 cpu controller or without root it says once, on
// stderr, that worker threads are NOT throttled, and the run goes on.
'use strict';
const fs = require('fs');
const path = require('path');
const { renderers } = require(path.join(__dirname, 'web_tab'));

const POLL_MS = 25;
// A short period, so a held thread runs in small slices as on a slow core,
// not 25 ms on and 75 ms off.
const PERIOD_US = 10000;
const MIN_QUOTA_US = 1000; // the kernel's least
const WORKER_NAMES = new Set(['DedicatedWorker', 'SharedWorker th', 'ServiceWorker t']);
const THROTTLED_MAIN = 'CPUThrottlingTh';
const GROUP_PREFIX = 'sonabel-bench-';

function say(text) { process.stderr.write(`worker throttle: ${text}\n`); }

function readText(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch (e) { return null; }
}

// Where the cpu controller of cgroup v1 is mounted, or why it can't be used.
function cpuController() {
  if (typeof process.getuid === 'function' && process.getuid() !== 0) return { why: 'not root' };
  const mounts = readText('/proc/mounts') || '';
  for (const line of mounts.split('\n')) {
    const [, dir, type, options] = line.split(' ');
    if (type === 'cgroup' && options.split(',').includes('cpu')) {
      if (fs.existsSync(path.join(dir, 'cpu.cfs_quota_us'))) return { dir };
      return { why: `${dir} has no cpu.cfs_quota_us` };
    }
  }
  return { why: 'no cgroup v1 cpu controller mounted' };
}

let controller = null;
let toldUnavailable = false;
let holds = 0;
const live = new Set();

// A thread's cpu group (its path under the controller's mount).
function groupOf(pid, tid) {
  const text = readText(`/proc/${pid}/task/${tid}/cgroup`) || '';
  for (const line of text.split('\n')) {
    const [, controllers, where] = line.split(':');
    if (controllers && controllers.split(',').includes('cpu')) return where;
  }
  return '/';
}

// Moves the threads left in GROUP back to HOME (where they came from), then
// removes the group; TRIES more than one waits a little between tries, as a
// thread that just ended may still count for a moment. False if it stays.
function removeGroup(group, home, tries = 20) {
  const tasks = (readText(path.join(group, 'tasks')) || '').split('\n').filter(Boolean);
  for (const tid of tasks) {
    try { fs.writeFileSync(path.join(home, 'tasks'), tid); } catch (e) { /* the thread ended */ }
  }
  for (let k = 0; k < tries; k++) {
    try { fs.rmdirSync(group); return true; } catch (e) {
      if (e.code === 'ENOENT') return true;
      if (k === tries - 1) break;
      const until = Date.now() + 5;
      while (Date.now() < until) { /* wait */ }
    }
  }
  return false;
}

// Groups an earlier run left behind when it was killed.
function removeStale(dir) {
  for (const name of fs.readdirSync(dir)) {
    const m = name.match(/^sonabel-bench-(\d+)-\d+$/);
    if (!m || fs.existsSync(`/proc/${m[1]}`)) continue;
    const parent = path.join(dir, name);
    for (const child of fs.readdirSync(parent)) {
      if (fs.statSync(path.join(parent, child)).isDirectory()) removeGroup(path.join(parent, child), dir);
    }
    removeGroup(parent, dir);
  }
}


// The threads of PID by name.
function threadsOf(pid) {
  let tids;
  try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { return []; }
  return tids.map((tid) => ({ tid, name: (readText(`/proc/${pid}/task/${tid}/comm`) || '').trim() }));
}

// Holds the worker threads of BROWSER's throttled page to 1/RATE of a core
// each; returns { holding, threads(), summary(), stop() }: holding is false
// where it cannot; stop ends the watch, puts the threads back and removes
// the groups (also done when the browser disconnects and when the process
// exits).
function holdWorkers(browser, rate) {
  const none = { holding: false, threads: () => [], summary: () => 'none', stop() {} };
  if (!(rate > 1)) return none;
  if (controller === null) {
    controller = cpuController();
    try { if (controller.dir) removeStale(controller.dir); } catch (e) { say(`old groups left: ${e.message}`); }
  }
  const top = controller.dir && path.join(controller.dir, `${GROUP_PREFIX}${process.pid}-${holds++}`);
  if (top) {
    try { fs.mkdirSync(top); } catch (e) { controller = { why: `no group of our own: ${e.message}` }; }
  }
  if (!controller.dir) {
    if (!toldUnavailable) {
      say(`worker threads are NOT throttled (${controller.why}): only the page's main thread runs ${rate}x slower`);
      toldUnavailable = true;
    }
    return none;
  }
  const period = Math.max(PERIOD_US, Math.ceil(MIN_QUOTA_US * rate));
  const quota = Math.round(period / rate);
  const held = new Map(); // tid -> { group, home, pid, name }
  const pageRenderers = new Set();
  const byName = new Map(); // name -> how many held so far
  let stopped = false;

  function hold(pid, tid, name) {
    const group = path.join(top, `${name.replace(/\W+/g, '_')}-${tid}`);
    const home = path.join(controller.dir, groupOf(pid, tid));
    try {
      fs.mkdirSync(group);
      fs.writeFileSync(path.join(group, 'cpu.cfs_period_us'), String(period));
      fs.writeFileSync(path.join(group, 'cpu.cfs_quota_us'), String(quota));
      fs.writeFileSync(path.join(group, 'tasks'), tid);
    } catch (e) {
      removeGroup(group, home);
      if (fs.existsSync(`/proc/${pid}/task/${tid}`)) say(`could not hold ${name} ${tid}: ${e.message}`);
      return;
    }
    held.set(tid, { group, home, pid, name });
    byName.set(name, (byName.get(name) || 0) + 1);
  }

  function poll() {
    // the page's renderer, once found, is the one to watch
    const candidates = pageRenderers.size ? [...pageRenderers] : renderers(browser);
    for (const pid of candidates) {
      const threads = threadsOf(pid);
      if (!pageRenderers.has(pid) && threads.some((t) => t.name === THROTTLED_MAIN)) pageRenderers.add(pid);
      if (!pageRenderers.has(pid)) continue;
      for (const t of threads) if (WORKER_NAMES.has(t.name) && !held.has(t.tid)) hold(pid, t.tid, t.name);
    }
    // ended threads: their groups go (without waiting: the next poll tries again)
    for (const [tid, h] of held) {
      if (!fs.existsSync(`/proc/${h.pid}/task/${tid}`) && removeGroup(h.group, h.home, 1)) held.delete(tid);
    }
  }

  const timer = setInterval(() => { try { poll(); } catch (e) { say(`watch failed: ${e.message}`); } }, POLL_MS);
  const handle = {
    holding: true,
    // the threads held now: { tid, name, group }; those held so far, by name
    summary: () => [...byName].map(([name, n]) => `${n} ${name}`).join(', ') || 'none',
    threads() { return [...held].map(([tid, h]) => ({ tid, name: h.name, group: h.group })); },
    stop() {
      if (stopped) return;
      stopped = true;
      clearInterval(timer);
      live.delete(handle);
      let left = 0;
      for (const h of held.values()) if (!removeGroup(h.group, h.home)) left += 1;
      if (!removeGroup(top, controller.dir)) left += 1;
      if (left) say(`${left} cgroup(s) under ${top} could not be removed`);
      if (!pageRenderers.size) {
        say(`worker threads were NOT throttled: no renderer of the page showed DevTools' throttling thread`);
      } else {
        say(`worker threads held to 1/${rate} of a core each: ${handle.summary()}`);
      }
    },
  };
  live.add(handle);
  browser.once('disconnected', () => handle.stop());
  poll();
  return handle;
}

// A failing or ended run leaves no group behind.
process.on('exit', () => { for (const h of [...live]) h.stop(); });
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    for (const h of [...live]) h.stop();
    process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
  });
}

module.exports = { holdWorkers, WORKER_NAMES };
