// What the web page costs as a person pays it, in headless Chromium, and
// how fast it runs at ?speed=max against the native program. Prints
// markdown table rows.
//
//   node bench/web_cost.mjs [--site build/web/site] [--sim build/release/vortenix-sim]
//                           [--runs 3] [--seconds 8] [--only cpu|speed] [--scenarios N]
//                           [--against OTHER-SITE] [--port N]
//
// CPU: the utime + stime (from /proc) of every process under the Chromium
// it starts (browser, renderer, GPU process, utilities), over the same
// seconds, in cores: vortenix-auto animating at 60 frames a second, at its
// start prompt, at vortenix's first pause prompt, and animating in a
// hidden tab; and, for the browser's own floor, a bare page that animates
// a canvas handed over to a worker (bench/web_floor: only asking for
// animation frames, and putting 76 small squares into the canvas at each,
// about as many rectangles as the program's frames put) (--scenarios N:
// the first N of these only). A fresh browser for every run; medians and
// the spread (lowest-highest) of the runs.
// With --against, every run is made on the other site too, right after,
// so that both rows share the machine's load (the load average is printed).
// The sites are served on free ports, or with --port on N (and N + 1).
//
// Speed: frames a second of vortenix-auto at ?speed=max (the page's count
// of frames drawn over some seconds), alternated with vortenix-sim
// vortenix-auto --frames N (as many frames) on the same machine.
import { spawn, spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option('--site', path.join(root, 'build/web/site')));
const sim = path.resolve(option('--sim', path.join(root, 'build/release/vortenix-sim')));
const runs = Number(option('--runs', '3'));
const seconds = Number(option('--seconds', '8'));
const only = option('--only', '');
const against = option('--against', '');
const firstPort = Number(option('--port', '0'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ticksPerSecond = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;

// --- processes ---

// pid -> { ppid, ticks, kind } for every process now.
function processTable() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'latin1');
      // The command name is in parentheses and may hold spaces.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'latin1');
      const type = /--type=([a-z-]+)/.exec(cmdline);
      table.set(Number(name), {
        ppid: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]),
        kind: type ? type[1] : 'browser',
      });
    } catch {
      // The process ended meanwhile.
    }
  }
  return table;
}

// The CPU ticks of the process tree under root, by kind of process.
function treeTicks(rootPid) {
  const table = processTable();
  const children = new Map();
  for (const [pid, p] of table) {
    if (!children.has(p.ppid)) children.set(p.ppid, []);
    children.get(p.ppid).push(pid);
  }
  const ticks = new Map();
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    const p = table.get(pid);
    if (!p) continue;
    ticks.set(pid, p);
    for (const child of children.get(pid) || []) stack.push(child);
  }
  return ticks;
}

// Cores taken by the tree between two snapshots, in all and by kind.
function coresBetween(before, after, elapsedMs) {
  const byKind = { all: 0, renderer: 0, 'gpu-process': 0, other: 0 };
  for (const [pid, p] of after) {
    const start = before.get(pid);
    const ticks = p.ticks - (start ? start.ticks : 0);
    const cores = ticks / ticksPerSecond / (elapsedMs / 1000);
    byKind.all += cores;
    const kind = p.kind === 'renderer' || p.kind === 'gpu-process' ? p.kind : 'other';
    byKind[kind] += cores;
  }
  return byKind;
}

// --- the site ---

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Serves a site on a port of its own; its address.
const servers = [];
async function serve(dir) {
  const port = firstPort ? firstPort + servers.length : await freePort();
  servers.push(
    spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
      cwd: dir,
      stdio: 'ignore',
    }),
  );
  return `http://127.0.0.1:${port}/`;
}
process.on('exit', () => servers.forEach((s) => s.kill()));
const base = await serve(site);
const sites = [{ name: '', base }];
if (against) sites.push({ name: ` (${against})`, base: await serve(path.resolve(against)) });
const floorBase = await serve(path.join(root, 'bench/web_floor'));
await sleep(600);

async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless=new'],
  });
}

// The lit pixels of a rectangle of the page's picture.
function litIn(page, x0, y0, x1, y1) {
  return page.evaluate(
    async (x0, y0, x1, y1) => {
      const rgba = await window.vortenixPicture();
      let n = 0;
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const i = (y * 640 + x) * 4;
          if (rgba[i] || rgba[i + 1] || rgba[i + 2]) ++n;
        }
      }
      return n;
    },
    x0,
    y0,
    x1,
    y1,
  );
}

async function waitFor(what, condition, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

async function openProgram(browser, base, program) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(`${base}${program}.html`, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => (await litIn(page, 0, 0, 45 * 8, 14)) > 300);
  return page;
}

// Each scenario sets the page up and resolves once the state to measure
// holds; then the browser's CPU is counted for `seconds`.
const scenarios = [
  {
    name: 'animating at 60 frames/s (vortenix-auto)',
    async setUp(browser, base) {
      const page = await openProgram(browser, base, 'vortenix-auto');
      await page.keyboard.press('Enter');
      await sleep(1500);
      return page;
    },
  },
  {
    name: 'at the start prompt (vortenix-auto)',
    async setUp(browser, base) {
      const page = await openProgram(browser, base, 'vortenix-auto');
      await sleep(1000);
      return page;
    },
  },
  {
    name: "at vortenix's first pause prompt",
    async setUp(browser, base) {
      const page = await openProgram(browser, base, 'vortenix');
      await page.keyboard.press('Enter');
      await waitFor('the pause', async () => (await litIn(page, 0, 341, 29 * 8, 350)) > 100);
      await sleep(1000);
      return page;
    },
  },
  {
    name: 'hidden tab, animating (vortenix-auto)',
    async setUp(browser, base) {
      const page = await openProgram(browser, base, 'vortenix-auto');
      await page.keyboard.press('Enter');
      await sleep(500);
      // Another tab in front hides this one.
      const other = await browser.newPage();
      await other.goto('about:blank');
      await other.bringToFront();
      await waitFor('the hidden tab', () => page.evaluate(() => document.visibilityState === 'hidden'));
      await sleep(1000);
      return page;
    },
  },
  ...[
    ['the floor: a bare canvas, animation frames only', 0],
    ['the floor: a bare canvas, 76 squares of 6 x 6 put a frame', 76],
  ].map(([name, squares]) => ({
    name,
    floor: true,
    async setUp(browser) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1000, height: 800 });
      await page.goto(`${floorBase}floor.html?squares=${squares}`, { waitUntil: 'networkidle0' });
      await sleep(1500);
      return page;
    },
  })),
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const spread = (values) => `${Math.min(...values).toFixed(3)}–${Math.max(...values).toFixed(3)}`;

async function measureCpu() {
  console.log(
    `| web page, headless Chromium | all browser processes (cores) | spread | renderer | GPU process | others |`,
  );
  console.log('|---|---|---|---|---|---|');
  const loads = [];
  for (const scenario of scenarios.slice(0, Number(option('--scenarios', String(scenarios.length))))) {
    // The floor is the browser's, the same for every site.
    const measured = scenario.floor ? sites.slice(0, 1) : sites;
    const samples = measured.map(() => []);
    for (let run = 0; run < runs; ++run) {
      for (const [i, { base }] of measured.entries()) {
        const browser = await launch();
        try {
          await scenario.setUp(browser, base);
          const rootPid = browser.process().pid;
          const before = treeTicks(rootPid);
          const started = performance.now();
          await sleep(seconds * 1000);
          samples[i].push(coresBetween(before, treeTicks(rootPid), performance.now() - started));
          loads.push(os.loadavg()[0]);
        } finally {
          await browser.close();
        }
      }
    }
    for (const [i, { name }] of measured.entries()) {
      const all = samples[i].map((s) => s.all);
      const kind = (k) => median(samples[i].map((s) => s[k])).toFixed(3);
      console.log(
        `| ${scenario.name}${name} | ${median(all).toFixed(3)} | ${spread(all)} | ` +
          `${kind('renderer')} | ${kind('gpu-process')} | ${kind('other')} |`,
      );
    }
  }
  console.log(
    `\nLoad average (1 minute) over the runs: ${spread(loads).replace('–', ' to ')}, ` +
      `median ${median(loads).toFixed(2)}.`,
  );
}

// The page's frames a second at max, by its own count.
async function webMaxRate(browser) {
  const { base } = sites[0];
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(`${base}vortenix-auto.html?speed=max`, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => (await litIn(page, 0, 0, 45 * 8, 14)) > 300);
  await page.keyboard.press('Enter');
  await sleep(500);
  const rootPid = browser.process().pid;
  const count = () => page.evaluate(() => [window.vortenixFramesDrawn(), performance.now()]);
  const before = treeTicks(rootPid);
  const [firstFrames, firstMs] = await count();
  await sleep(seconds * 1000);
  const [lastFrames, lastMs] = await count();
  const cores = coresBetween(before, treeTicks(rootPid), lastMs - firstMs);
  await page.close();
  const rate = ((lastFrames - firstFrames) * 1000) / (lastMs - firstMs);
  // Frames per second of the renderer's CPU: what the code costs, however
  // busy the machine is.
  return { rate, perCpu: rate / cores.renderer };
}

// The CPU seconds of this process's ended children.
function childCpuSeconds() {
  const stat = readFileSync('/proc/self/stat', 'latin1');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[13]) + Number(fields[14])) / ticksPerSecond;
}

function nativeRate(frames) {
  const cpuBefore = childCpuSeconds();
  const out = spawnSync(sim, ['vortenix-auto', '--frames', String(frames)], { encoding: 'utf8' });
  const cpu = childCpuSeconds() - cpuBefore;
  const fps = /fps=(\d+)/.exec(out.stdout);
  if (!fps) throw new Error(`vortenix-sim said ${out.stdout}${out.stderr}`);
  return { rate: Number(fps[1]), perCpu: frames / cpu };
}

async function measureSpeed() {
  const web = [];
  const native = [];
  const browser = await launch();
  try {
    for (let run = 0; run < runs; ++run) {
      web.push(await webMaxRate(browser));
      // About as many frames as the page drew, so that both run as long.
      native.push(nativeRate(Math.max(100000, Math.round(web[web.length - 1].rate * seconds))));
    }
  } finally {
    await browser.close();
  }
  const rates = (list) => list.map((m) => m.rate);
  const perCpu = (list) => list.map((m) => m.perCpu);
  const ratios = web.map((w, i) => w.rate / native[i].rate);
  const cpuRatios = web.map((w, i) => w.perCpu / native[i].perCpu);
  const range = (values) => `${Math.round(Math.min(...values))}–${Math.round(Math.max(...values))}`;
  console.log('| vortenix-auto at max | frames/s (median) | spread | frames per CPU second (median) | spread |');
  console.log('|---|---|---|---|---|');
  for (const [name, list] of [['web page, headless Chromium', web], ['native (vortenix-sim)', native]]) {
    console.log(
      `| ${name} | ${Math.round(median(rates(list)))} | ${range(rates(list))} | ` +
        `${Math.round(median(perCpu(list)))} | ${range(perCpu(list))} |`,
    );
  }
  console.log(
    `| web / native | ${median(ratios).toFixed(2)} | ${spread(ratios)} | ` +
      `${median(cpuRatios).toFixed(2)} | ${spread(cpuRatios)} |`,
  );
}

try {
  if (only !== 'speed') await measureCpu();
  if (only !== 'cpu') await measureSpeed();
} finally {
  servers.forEach((s) => s.kill());
}
