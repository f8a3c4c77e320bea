// The web build's figures for bench/RESULTS.md: the size of each module
// (plain and gzip) and the unpaced frame rate of each program in headless
// Chromium against the simulator's, both running the same scripted frames
// and keys (frames=N, and for vortenix a key at each of its pauses).
//
//   node tests/web/measure.mjs --site build/web/site [--site OTHER ...]
//                              [--sim vortenix-sim [--sim OTHER ...]] [--frames 2000000]
//                              [--runs 7] [--port 8177] [--programs a,b] [--cpus 12,13]
//
// The page's rate is timed inside the page: the page's own clock
// (performance.now()) and the frames the module has drawn, read together
// every tenth of a second, from the first reading past frame 1000 to the
// last before the end, so that loading the page and starting the module do
// not count. Each rate is given twice: per second of the clock, and per CPU
// second (of the renderer's main thread and its workers' threads, where the
// page may run its module, and of the simulator), which a busy machine
// moves less. Each run of the page is followed by one of the
// simulator, and each run's ratio is taken against that neighbour. With
// several sites (an A/B comparison) their runs alternate. Printed: the
// median of the runs (rates and ratios) and their spread.
//
// With --cpus, Chromium runs on those processors only and the simulator on
// the first of them (taskset), away from the machine's other work.
//
// Chromium runs with a fresh profile of its own under /tmp, removed at the
// end. (The page's address holds vortenix's keys for its pauses: 2000000
// frames make an address of about 200 KB, well inside Chromium's 2 MB.)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
function options(name) {
  const values = [];
  process.argv.forEach((arg, at) => {
    if (arg === name && at + 1 < process.argv.length) values.push(process.argv[at + 1]);
  });
  return values;
}
const sites = (options('--site').length ? options('--site') : ['build/web/site']).map((s) => path.resolve(s));
const frames = Number(option('--frames', '2000000'));
const runs = Number(option('--runs', '7'));
const port = Number(option('--port', '8177'));
// One simulator for all the sites, or one for each.
const simulators = options('--sim');
const simulator = simulators[0];
const cpus = option('--cpus', '');
const programs = option('--programs', 'vortenix,vortenix-auto,vortenix-fill').split(',');
// The frames before the timing starts: the start prompt, the first
// pictures and the module's warm-up are behind by then.
const skipped = 1000;

for (const site of sites) {
  for (const program of programs) {
    for (const suffix of ['wasm', 'js']) {
      const bytes = readFileSync(path.join(site, `${program}.${suffix}`));
      console.log(`${site}/${program}.${suffix}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzip`);
    }
  }
}

// One web server for all the sites: /0/ is the first, /1/ the second, ...
// (node's, which takes an address as long as Chromium's).
const types = { html: 'text/html', js: 'text/javascript', wasm: 'application/wasm', css: 'text/css' };
const server = http.createServer({ maxHeaderSize: 4 << 20 }, (request, response) => {
  const match = /^\/(\d+)\/([\w.-]+)/.exec(request.url);
  const site = match && sites[Number(match[1])];
  const file = site && path.join(site, match[2]);
  if (!file || !existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  const type = types[path.extname(file).slice(1)] ?? 'application/octet-stream';
  response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
const profileDir = mkdtempSync(path.join(os.tmpdir(), 'vortenix-measure-'));
// Pinned, Chromium starts through a script that pins it.
const pinnedChromium = path.join(profileDir, 'chromium-pinned');
if (cpus) {
  writeFileSync(pinnedChromium, `#!/bin/sh\nexec taskset -c ${cpus} /usr/bin/chromium "$@"\n`, { mode: 0o755 });
}
const browser = await puppeteer.launch({
  executablePath: cpus ? pinnedChromium : '/usr/bin/chromium',
  headless: true,
  userDataDir: path.join(profileDir, 'profile'),
  args: ['--no-sandbox', '--headless=new'],
});
// vortenix pauses where its frame counter, which wraps after 32766, is a
// multiple of 100: a key at each of those frames ends the pause.
export function pauseKeys(count) {
  const keys = [];
  for (let frame = 1; frame <= count; ++frame) {
    if ((((frame - 1) % 32766) + 1) % 100 === 0) keys.push(`${frame}:x`);
  }
  return keys;
}

// The CPU time (user and system) of the main threads of this browser's
// renderers and of their dedicated workers so far, in seconds: the threads
// that run the page's script and module (an idle renderer adds next to
// nothing).
const ticksPerSecond = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;
function rendererSeconds() {
  let ticks = 0;
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes('--type=renderer')) continue;
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profileDir)) continue;
      for (const thread of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${thread}/stat`, 'latin1');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        if (thread !== pid && !name.startsWith('DedicatedWorker')) continue;
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        ticks += Number(fields[11]) + Number(fields[12]);
      }
    } catch {
      // The process has just ended.
    }
  }
  return ticks / ticksPerSecond;
}

// The page's frames between frame `skipped` and the end: a second of the
// page's clock and a second of its renderer's CPU time.
async function webRate(siteIndex, program) {
  const page = await browser.newPage();
  const keys = program === 'vortenix' ? `&keys=${pauseKeys(frames).join(',')}` : '';
  await page.goto(`http://127.0.0.1:${port}/${siteIndex}/${program}.html?frames=${frames}${keys}`);
  // Readings at the page's yields: the count of frames changes only at
  // the module's yields (every 10 ms slice on the page's thread; from a
  // worker, the count it posted at its last yield, every 20 ms slice),
  // so each reading is of a whole number of frames.
  const read = () => page.evaluate(() => [window.vortenixFramesDrawn(), performance.now(), window.vortenixExitStatus]);
  let first = null;
  let last = null;
  for (;;) {
    const [drawn, ms, status] = await read();
    if (status !== undefined && status !== null) break;
    const reading = { drawn, ms, cpu: rendererSeconds() };
    if (drawn >= skipped && !first) first = reading;
    if (first && drawn > 0) last = reading;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await page.close();
  if (!first || last.drawn - first.drawn < frames / 2) throw new Error(`${program}: too few readings of the frames`);
  return {
    wall: ((last.drawn - first.drawn) * 1000) / (last.ms - first.ms),
    cpu: (last.drawn - first.drawn) / (last.cpu - first.cpu),
  };
}

// The simulator's frames a second of its wall time and of its CPU time.
function childSeconds() {
  const fields = readFileSync('/proc/self/stat', 'latin1').split(') ')[1].split(' ');
  return (Number(fields[13]) + Number(fields[14])) / ticksPerSecond;
}
function nativeRate(siteIndex, program) {
  const args = [program, '--frames', String(frames)];
  if (program === 'vortenix') for (const key of pauseKeys(frames)) args.push('--key', key);
  const command = simulators[siteIndex] ?? simulator;
  const pinned = cpus ? ['taskset', ['-c', cpus.split(',')[0], command, ...args]] : [command, args];
  const before = childSeconds();
  const out = spawnSync(...pinned, { encoding: 'utf8' }).stdout;
  const cpu = childSeconds() - before;
  return { wall: Number(/fps=(\d+)/.exec(out)[1]), cpu: Number(/frames=(\d+)/.exec(out)[1]) / cpu };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const spread = (values) => `${Math.round(Math.min(...values))}..${Math.round(Math.max(...values))}`;

const report = (label, kind, values) => {
  const r = values.map((x) => x.toFixed(2));
  console.log(`${label}: ${kind} ${median(values).toFixed(2)} (median; runs ${r.join(' ')})`);
};
try {
  console.log(`load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} at the start`);
  for (const program of programs) {
    const web = sites.map(() => []);
    const native = sites.map(() => []);
    for (let run = 0; run < runs; ++run) {
      for (let s = 0; s < sites.length; ++s) {
        web[s].push(await webRate(s, program));
        if (simulator) native[s].push(nativeRate(s, program));
      }
    }
    sites.forEach((site, s) => {
      const label = sites.length > 1 ? `${program} [${site}]` : program;
      for (const clock of ['wall', 'cpu']) {
        const of = clock === 'wall' ? 'a second' : 'a CPU second';
        const w = web[s].map((rate) => rate[clock]);
        console.log(`${label}: ${Math.round(median(w))} frames ${of} unpaced in Chromium (median of ${runs}, ${spread(w)})`);
        if (simulator) {
          const n = native[s].map((rate) => rate[clock]);
          console.log(`${label}: ${Math.round(median(n))} frames ${of} native (vortenix-sim, median of ${runs}, ${spread(n)})`);
          report(label, `Chromium / native, ${clock}`, w.map((rate, run) => rate / n[run]));
        }
        if (s > 0) report(label, `Chromium against the first site, ${clock}`, w.map((rate, run) => rate / web[0][run][clock]));
      }
    });
  }
  console.log(`load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} at the end`);
} finally {
  await browser.close();
  server.close();
  rmSync(profileDir, { recursive: true, force: true });
}
