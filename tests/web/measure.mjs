// The web build's figures for bench/RESULTS.md: the size of each module
// (plain and gzip) and the unpaced frame rate of each program in headless
// Chromium, measured as the test parameter runs it (frames=N) from the
// difference of a long and a short run, so that loading does not count.
//
//   node tests/web/measure.mjs --site build/web/site [--frames 200000] [--sim vortenix-sim]
//                              [--port 8177]
//
// Chromium runs with a fresh profile of its own under /tmp, removed at the
// end. (The page's address holds vortenix's keys for its pauses: keep --frames
// to a few hundred thousand.)
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option('--site', 'build/web/site'));
const frames = Number(option('--frames', '200000'));
const port = Number(option('--port', '8177'));
const simulator = option('--sim', '');
const programs = ['vortenix', 'vortenix-auto', 'vortenix-fill'];

for (const program of programs) {
  for (const suffix of ['wasm', 'js']) {
    const bytes = readFileSync(path.join(site, `${program}.${suffix}`));
    console.log(`${program}.${suffix}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzip`);
  }
}

const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
  cwd: site,
  stdio: 'ignore',
});
await new Promise((resolve) => setTimeout(resolve, 500));
const profileDir = mkdtempSync(path.join(os.tmpdir(), 'vortenix-measure-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profileDir,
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

async function runMs(program, count) {
  const page = await browser.newPage();
  const keys = program === 'vortenix' ? `&keys=${pauseKeys(count).join(',')}` : '';
  const started = Date.now();
  await page.goto(`http://127.0.0.1:${port}/${program}.html?frames=${count}${keys}`);
  await page.waitForFunction(() => window.vortenixExitStatus !== undefined, { timeout: 600000, polling: 10 });
  const ms = Date.now() - started;
  await page.close();
  return ms;
}
try {
  for (const program of programs) {
    let best = 0;
    for (let run = 0; run < 3; ++run) {
      const rate = ((frames - 1000) * 1000) / ((await runMs(program, frames)) - (await runMs(program, 1000)));
      best = Math.max(best, rate);
    }
    console.log(`${program}: ${Math.round(best)} frames/s unpaced in Chromium (best of three)`);
    if (simulator) {
      const args = [program, '--frames', String(frames)];
      if (program === 'vortenix') for (const key of pauseKeys(frames)) args.push('--key', key);
      let native = 0;
      for (let run = 0; run < 3; ++run) {
        const out = spawnSync(simulator, args, { encoding: 'utf8' }).stdout;
        native = Math.max(native, Number(/fps=(\d+)/.exec(out)[1]));
      }
      console.log(`${program}: ${native} frames/s native (vortenix-sim, best of three)`);
    }
  }
} finally {
  await browser.close();
  server.kill();
  rmSync(profileDir, { recursive: true, force: true });
}
