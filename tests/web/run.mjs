// The web pages in a real browser: serves the built site on a free port of
// 8100-8199 (or of --ports FIRST-LAST), drives Debian's Chromium (headless)
// with puppeteer-core, and checks what a person sees and what the simulator
// draws. The pages run their program in a worker, as Chromium offers one;
// a few tests run it on the page's own thread (thread=main).
//
//   node tests/web/run.mjs --site build/web/site --sim build/release/vortenix-sim
//                          [--ports 8100-8199] [--only TEXT]
//
// --only runs the tests whose names hold TEXT.
// Prints one line per test and, last, "N passed, N failed"; exits 1 when a
// test failed.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const WIDTH = 640;
const HEIGHT = 350;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option('--site', 'build/web/site'));
const sim = path.resolve(option('--sim', 'build/release/vortenix-sim'));
const [firstPort, lastPort] = option('--ports', '8100-8199').split('-').map(Number);
const only = option('--only', '');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

// python3 -m http.server on the first free port from a random start.
async function startServer() {
  const ports = lastPort - firstPort + 1;
  const first = Math.floor(Math.random() * ports);
  for (let i = 0; i < ports; ++i) {
    const port = firstPort + ((first + i) % ports);
    if (!(await portIsFree(port))) continue;
    const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
      cwd: site,
      stdio: 'ignore',
    });
    for (let tries = 0; tries < 50; ++tries) {
      await sleep(100);
      if (server.exitCode !== null) break;
      if (!(await portIsFree(port))) return { server, base: `http://127.0.0.1:${port}/` };
    }
    server.kill();
  }
  throw new Error(`no free port in ${firstPort}-${lastPort} for the web server`);
}

// --- the simulator ---

const work = mkdtempSync(path.join(os.tmpdir(), 'vortenix-web-'));

// Runs vortenix-sim; its exit status and picture as RGB bytes (or null).
function simulate(program, args) {
  const file = path.join(work, `sim-${program}-${Math.random().toString(36).slice(2)}.ppm`);
  const run = spawnSync(sim, [program, ...args, '--picture', file], { encoding: 'latin1' });
  if (run.error) throw run.error;
  let rgb = null;
  try {
    const bytes = readFileSync(file);
    const header = `P6\n${WIDTH} ${HEIGHT}\n255\n`;
    if (bytes.subarray(0, header.length).toString('latin1') !== header) {
      throw new Error(`unexpected picture header from ${sim}`);
    }
    rgb = bytes.subarray(header.length);
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
  }
  return { status: run.status, rgb };
}

// --- the browser ---

let browser;
let base;

// A fresh page that collects console errors, page errors and failed
// requests (a missing favicon shows as one).
async function openPage() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return { page, problems };
}

async function waitFor(what, condition, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// The page's picture, RGBA.
async function pictureOf(page) {
  const encoded = await page.evaluate(async () => {
    const bytes = await window.vortenixPicture();
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(encoded, 'base64');
}

const exitStatusOf = (page) => page.evaluate(() => window.vortenixExitStatus);

// Pixels of an RGBA picture that are not black, inside a rectangle.
function litPixels(rgba, x0, y0, x1, y1) {
  let count = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * WIDTH + x) * 4;
      if (rgba[i] || rgba[i + 1] || rgba[i + 2]) ++count;
    }
  }
  return count;
}

// Lit pixels of a whole picture of RGB (3) or RGBA (4) bytes.
function litPixelsOf(bytes, stride) {
  let count = 0;
  for (let i = 0; i < WIDTH * HEIGHT * stride; i += stride) {
    if (bytes[i] || bytes[i + 1] || bytes[i + 2]) ++count;
  }
  return count;
}

// The pixels where an RGBA picture (opaque) and an RGB one differ.
function differingPixels(rgba, rgb) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const same =
      rgba[i * 4] === rgb[i * 3] &&
      rgba[i * 4 + 1] === rgb[i * 3 + 1] &&
      rgba[i * 4 + 2] === rgb[i * 3 + 2] &&
      rgba[i * 4 + 3] === 255;
    if (!same) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return { count, first };
}

function pixelAt(rgba, x, y) {
  const i = (y * WIDTH + x) * 4;
  return [rgba[i], rgba[i + 1], rgba[i + 2]];
}

// --- the tests ---

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('the index lists the three programs with their pictures', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}index.html`, { waitUntil: 'networkidle0' });
  const pictures = await page.evaluate(() =>
    [...document.querySelectorAll('.programs img')].map((img) => [
      img.getAttribute('src'),
      img.naturalWidth,
      img.naturalHeight,
      img.closest('a').getAttribute('href'),
    ]),
  );
  const expected = ['vortenix', 'vortenix-auto', 'vortenix-fill'].map((p) => [
    `${p}.png`,
    WIDTH,
    HEIGHT,
    `${p}.html`,
  ]);
  if (JSON.stringify(pictures) !== JSON.stringify(expected)) {
    throw new Error(`index pictures: ${JSON.stringify(pictures)}`);
  }
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

// Where the page's canvas is drawn: handed over to the program's worker
// (the page's element then has no context of its own), or on the page.
const canvasHandedOver = (page) =>
  page.evaluate(() => {
    try {
      document.getElementById('screen').getContext('2d');
      return false;
    } catch {
      return true;
    }
  });

// The same test of the program in its worker and on the page's thread.
for (const [where, parameter] of [['in a worker', ''], ["on the page's thread", '?thread=main']]) {
  test(`vortenix-auto ${where} shows its prompt, starts on ENTER, draws, ends on a key`, async () => {
    const { page, problems } = await openPage();
    await page.goto(`${base}vortenix-auto.html${parameter}`, { waitUntil: 'networkidle0' });
    // The prompt, 44 characters of 8 x 14, and the cursor mark after it in
    // column 45: nothing else is lit.
    const prompt = await waitFor('the prompt', async () => {
      const rgba = await pictureOf(page);
      return litPixels(rgba, 0, 0, 45 * 8, 14) > 300 ? rgba : null;
    });
    const lit = litPixels(prompt, 0, 0, WIDTH, HEIGHT);
    if (lit !== litPixels(prompt, 0, 0, 45 * 8, 14)) throw new Error('lit pixels beyond the prompt');
    if ((await canvasHandedOver(page)) !== (parameter === '')) {
      throw new Error(`the canvas is ${parameter ? '' : 'not '}handed over`);
    }
    // On the canvas too: text at the top left, black below it.
    const canvas = await page.evaluate(async () => {
      const screen = await window.vortenixScreen();
      const lit = (x0, y0, w, h) => {
        let n = 0;
        for (let y = y0; y < y0 + h; ++y) {
          for (let x = x0; x < x0 + w; ++x) if (screen.data[(y * screen.width + x) * 4] > 64) ++n;
        }
        return n;
      };
      const rowHeight = screen.height / 25;
      return {
        prompt: lit(0, 0, Math.floor(screen.width / 2), Math.floor(rowHeight)),
        below: lit(0, Math.ceil(rowHeight * 2), screen.width, Math.floor(screen.height / 2)),
        aspect: screen.width / screen.height,
      };
    });
    if (canvas.prompt < 300 || canvas.below !== 0) {
      throw new Error(`the canvas does not show the prompt alone: ${JSON.stringify(canvas)}`);
    }
    if (Math.abs(canvas.aspect - 4 / 3) > 0.01) throw new Error(`canvas aspect ${canvas.aspect}`);

    // Keys typed into the prompt's line editor give what the simulator's
    // keys give: the page's picture while it waits equals the simulator's
    // when it stops waiting.
    await page.keyboard.press('a');
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyB');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('F1');
    const typed = simulate('vortenix-auto', ['--key', '0:a', '--key', '0:B', '--key', '0:BACKSPACE',
      '--key', '0:F1']);
    await waitFor('the typed line', async () => {
      return differingPixels(await pictureOf(page), typed.rgb).count === 0;
    }, 3000);

    await page.keyboard.press('Enter');
    // The border of colour 1 comes first, then the mesh grows.
    await waitFor('the border', async () => {
      const [r, g, b] = pixelAt(await pictureOf(page), 10, 200);
      return r === 0 && g === 0 && b === 0xaa;
    });
    await sleep(150);
    const early = litPixels(await pictureOf(page), 11, 11, 630, 340);
    await sleep(400);
    const later = litPixels(await pictureOf(page), 11, 11, 630, 340);
    if (!(later > early && early > 0)) throw new Error(`the mesh does not grow: ${early}, ${later}`);
    // The speed keys, as in the window.
    // (The speed's text comes back from where the program runs.)
    const speedShown = () => page.evaluate(() => document.getElementById('speed').textContent);
    const speedBecomes = (text) =>
      waitFor(`the speed ${text}`, async () => (await speedShown()) === text, 1000).catch(async () => {
        throw new Error(`speed ${await speedShown()}, not ${text}`);
      });
    await speedBecomes('60 frames/s');
    await page.keyboard.down('Control');
    await page.keyboard.press('F12');
    await page.keyboard.up('Control');
    await speedBecomes('120 frames/s');
    // Ctrl+F10: the page's first speed again.
    await page.keyboard.down('Control');
    await page.keyboard.press('F10');
    await page.keyboard.up('Control');
    await speedBecomes('60 frames/s');
    if ((await exitStatusOf(page)) !== undefined) throw new Error('ended too early');

    // The screenshot button saves a PNG of the picture, sharp at 4:3.
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', {
      behavior: 'allow',
      downloadPath: work,
      eventsEnabled: true,
    });
    const saved = new Promise((resolve) =>
      client.on('Browser.downloadProgress', (event) => {
        if (event.state === 'completed') resolve();
      }),
    );
    const suggested = new Promise((resolve) =>
      client.on('Browser.downloadWillBegin', (event) => resolve(event.suggestedFilename)),
    );
    await page.click('#screenshot');
    const name = await suggested;
    await saved;
    if (!/^vortenix-auto-\d{8}-\d{6}\.png$/.test(name)) throw new Error(`screenshot ${name}`);
    const png = readFileSync(path.join(work, name));
    if (png.readUInt32BE(16) !== 1280 || png.readUInt32BE(20) !== 960) {
      throw new Error('the screenshot is not 1280 x 960');
    }

    await page.keyboard.press('x');
    await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
    const status = await exitStatusOf(page);
    if (status !== 0) throw new Error(`exit status ${status}`);
    const end = await page.evaluate(() => ({
      shown: !document.getElementById('end').hidden,
      text: document.getElementById('end-text').textContent,
    }));
    if (!end.shown || !end.text.includes('exit status 0')) {
      throw new Error(`end text: ${JSON.stringify(end)}`);
    }

    // Start again: the prompt once more, and a second run that ends too.
    await page.click('#again');
    await waitFor('the prompt again', async () => {
      if ((await exitStatusOf(page)) !== undefined) return false;
      return litPixels(await pictureOf(page), 0, 0, 45 * 8, 14) > 300;
    });
    await page.keyboard.press('Enter');
    await sleep(100);
    await page.keyboard.press('Escape');
    await waitFor('the second end', async () => (await exitStatusOf(page)) === 0);
    if (problems.length) throw new Error(problems.join('\n'));
    await page.close();
  });
}

test('vortenix runs at 60 frames a second, pauses at frame 100, ends on E', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}vortenix.html`, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  await page.keyboard.press('Enter');
  const started = Date.now();
  // "PRESS ANY KEY WHEN READY..." on row 25, the bottom 14 pixel rows (seen
  // below the border's line at 340): a hundred frames at 60 a second take
  // at least 1.65 seconds.
  const bottomRow = async () => litPixels(await pictureOf(page), 0, 341, 29 * 8, 350) > 100;
  await waitFor('the pause', bottomRow);
  const elapsed = Date.now() - started;
  if (elapsed < 1500) throw new Error(`frame 100 came after ${elapsed} ms`);
  // A new size at the pause: the page draws the picture again itself, at
  // the canvas's new size (a resized canvas is cleared): the mesh, and the
  // prompt on its bottom row.
  await page.setViewport({ width: 600, height: 500 });
  const resized = await waitFor('the picture at the new size', () =>
    page.evaluate(async () => {
      const screen = await window.vortenixScreen();
      if (screen.width !== 600 || screen.height !== 450) return null;
      const lit = (x0, y0, x1, y1) => {
        let n = 0;
        for (let y = y0; y < y1; ++y) {
          for (let x = x0; x < x1; ++x) {
            const i = (y * screen.width + x) * 4;
            if (screen.data[i] + screen.data[i + 1] + screen.data[i + 2] > 96) ++n;
          }
        }
        return n / ((x1 - x0) * (y1 - y0));
      };
      const row = 450 / 25;
      return { mesh: lit(60, 60, 540, 390), prompt: lit(0, Math.ceil(450 - row), 200, 450) };
    }),
  );
  if (resized.mesh < 0.05 || resized.prompt < 0.05) {
    throw new Error(`the picture at the new size: ${JSON.stringify(resized)}`);
  }
  await page.keyboard.press('Space');
  await waitFor('the end of the pause', async () => !(await bottomRow()));
  await page.keyboard.press('e');
  // "PRESS ANY KEY TO EXIT PROGRAM" in the same place.
  await waitFor('the exit prompt', bottomRow);
  if ((await exitStatusOf(page)) !== undefined) throw new Error('ended before the exit prompt');
  await page.keyboard.press('Space');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  const status = await exitStatusOf(page);
  if (status !== 0) throw new Error(`exit status ${status}`);
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('a fatal error shows its report and the key prompt, then ends with its status', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}vortenix.html?speed=max`, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  // Ctrl+T switches the soft-key line on: the pause prompt at frame 100
  // cannot be placed on row 25 then.
  await page.keyboard.down('Control');
  await page.keyboard.press('t');
  await page.keyboard.up('Control');
  await page.keyboard.press('Enter');
  await sleep(500);
  if ((await exitStatusOf(page)) !== undefined) throw new Error('ended before the key prompt');
  await page.keyboard.press('Space');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  const status = await exitStatusOf(page);
  const report = await page.evaluate(() => document.getElementById('end-report').textContent);
  if (status !== 5) throw new Error(`exit status ${status}`);
  if (!report.startsWith('Illegal function call in module VORTENIX at address 1000:00A0')) {
    throw new Error(`report ${JSON.stringify(report)}`);
  }
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

// --- a phone: touch alone ---

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_AGENT =
  'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/120.0 Mobile Safari/537.36';

async function openPhonePage(program, viewport = PHONE) {
  const opened = await openPage();
  await opened.page.emulate({ viewport, userAgent: PHONE_AGENT });
  await opened.page.goto(`${base}${program}.html`, { waitUntil: 'networkidle0' });
  return opened;
}

async function tapCentre(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Where the page's parts stand, in CSS pixels.
const phoneLayout = (page) =>
  page.evaluate(async () => {
    const rect = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
    };
    const screen = document.getElementById('screen');
    const shown = (element) => getComputedStyle(element).display !== 'none' && !element.hidden;
    return {
      viewport: { width: window.innerWidth, height: window.innerHeight },
      screen: rect(screen),
      // The canvas's own pixels, where it is drawn.
      backing: await window.vortenixScreen().then(({ width, height }) => ({ width, height })),
      stage: rect(document.getElementById('stage')),
      keys: shown(document.getElementById('keys')) ? rect(document.getElementById('keys')) : null,
      keyButtons: [...document.querySelectorAll('#keys button')].map((b) => [b.textContent, rect(b)]),
      bar: rect(document.getElementById('bar')),
      barItems: [...document.querySelectorAll('#bar > *')].filter(shown).map((e) => [e.id || e.className || e.tagName, rect(e)]),
      menu: shown(document.getElementById('menu')) ? rect(document.getElementById('menu')) : null,
      menuButtons: [...document.querySelectorAll('#menu button')].filter(shown).map((b) => [b.id, rect(b)]),
    };
  });

function inside(r, viewport) {
  return r.left >= 0 && r.top >= 0 && r.right <= viewport.width + 0.5 && r.bottom <= viewport.height + 0.5;
}

const meshLit = async (page) => litPixels(await pictureOf(page), 11, 11, 630, 340);

test('on a phone a tap starts vortenix-auto, the mesh appears, a second tap ends it', async () => {
  const { page, problems } = await openPhonePage('vortenix-auto');
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 45 * 8, 14) > 300);
  const layout = await phoneLayout(page);
  // The picture as wide as the screen, at 4:3, its backing store in the
  // device's pixels; the keys under it and the bar on one line below.
  if (Math.abs(layout.screen.width - 390) > 0.5 || Math.abs(layout.screen.height - 292.5) > 1) {
    throw new Error(`picture ${JSON.stringify(layout.screen)}`);
  }
  if (layout.backing.width !== 1170 || Math.abs(layout.backing.height - 878) > 1) {
    throw new Error(`backing store ${JSON.stringify(layout.backing)}`);
  }
  if (!layout.keys || layout.keys.top < layout.screen.bottom || layout.keys.height > 60) {
    throw new Error(`keys row ${JSON.stringify(layout.keys)}`);
  }
  const labels = layout.keyButtons.map(([label]) => label.trim());
  for (const label of ['ENTER', 'E', 'Esc', 'Space', 'Ctrl+Brk']) {
    if (!labels.includes(label)) throw new Error(`no ${label} key: ${labels}`);
  }
  for (const [label, r] of layout.keyButtons) {
    if (!inside(r, layout.viewport)) throw new Error(`key ${label} off the screen`);
  }
  if (layout.bar.height > 50 || layout.bar.bottom > layout.viewport.height + 0.5) {
    throw new Error(`bar ${JSON.stringify(layout.bar)}`);
  }
  for (const [name, r] of layout.barItems) {
    if (!inside(r, layout.viewport) || r.top < layout.bar.top - 0.5) throw new Error(`bar item ${name} off its line`);
  }
  if (layout.menu) throw new Error('the menu is open before it was asked for');

  await tapCentre(page, '#screen');
  // The border of colour 1, then a mesh that grows.
  await waitFor('the border', async () => {
    const [r, g, b] = pixelAt(await pictureOf(page), 10, 200);
    return r === 0 && g === 0 && b === 0xaa;
  });
  await sleep(300);
  const early = await meshLit(page);
  await sleep(400);
  const later = await meshLit(page);
  if (!(later > early && early > 1000)) throw new Error(`the mesh does not grow: ${early}, ${later}`);
  // On the canvas as well: lit pixels inside the border.
  const canvasLit = await page.evaluate(async () => {
    const screen = await window.vortenixScreen();
    const data = screen.data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 96) ++n;
    return n / (screen.width * screen.height);
  });
  if (canvasLit < 0.05) throw new Error(`the canvas shows little of the mesh: ${canvasLit}`);
  await tapCentre(page, '#screen');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  if ((await exitStatusOf(page)) !== 0) throw new Error(`exit status ${await exitStatusOf(page)}`);
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('on a phone the menu opens with fullscreen and the screenshot, and fits at 360 px', async () => {
  const small = { ...PHONE, width: 360, height: 740 };
  const { page, problems } = await openPhonePage('vortenix', small);
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  let layout = await phoneLayout(page);
  if (layout.bar.height > 50) throw new Error(`the bar takes ${layout.bar.height} px`);
  for (const [name, r] of layout.barItems) {
    if (!inside(r, layout.viewport)) throw new Error(`bar item ${name} off the screen`);
  }
  await tapCentre(page, '#menu-button');
  layout = await phoneLayout(page);
  if (!layout.menu || !inside(layout.menu, layout.viewport)) throw new Error(`menu ${JSON.stringify(layout.menu)}`);
  const ids = layout.menuButtons.map(([id]) => id);
  if (!ids.includes('fullscreen') || !ids.includes('screenshot')) throw new Error(`menu buttons ${ids}`);
  for (const [id, r] of layout.menuButtons) {
    if (!inside(r, layout.viewport)) throw new Error(`menu button ${id} off the screen`);
  }
  // A tap elsewhere closes it again; sideways, the picture takes the height
  // and the keys stand beside it.
  await tapCentre(page, '#stage');
  if ((await phoneLayout(page)).menu) throw new Error('the menu stays open');
  await page.setViewport({ ...small, width: 740, height: 360 });
  await sleep(100);
  layout = await phoneLayout(page);
  const aspect = layout.screen.width / layout.screen.height;
  if (Math.abs(aspect - 4 / 3) > 0.01 || Math.abs(layout.screen.height - layout.stage.height) > 1 ||
      layout.stage.height < 300) {
    throw new Error(`sideways picture ${JSON.stringify(layout.screen)}`);
  }
  if (!layout.keys || layout.keys.left < layout.screen.right - 0.5) throw new Error('the keys are not beside the picture');
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test("on a phone the device's keyboard types a line at the prompt", async () => {
  const { page, problems } = await openPhonePage('vortenix-auto');
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 45 * 8, 14) > 300);
  await tapCentre(page, '#typing-button');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (focused !== 'typing') throw new Error(`the keyboard button focused ${focused}`);
  // What a device keyboard sends: text without key codes, and its
  // Backspace as an edit of the field.
  await page.keyboard.sendCharacter('a');
  await page.keyboard.sendCharacter('B');
  await page.evaluate(() => {
    const field = document.getElementById('typing');
    field.dispatchEvent(
      new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true, cancelable: true }),
    );
  });
  await page.keyboard.sendCharacter('c');
  const typed = simulate('vortenix-auto', ['--key', '0:a', '--key', '0:B', '--key', '0:BACKSPACE', '--key', '0:c']);
  await waitFor('the typed line', async () => differingPixels(await pictureOf(page), typed.rgb).count === 0, 3000);
  if ((await page.evaluate(() => document.getElementById('typing').value)) !== '') {
    throw new Error('the typing field keeps the text');
  }
  // The keys row's ENTER starts it, its Esc ends it.
  await tapCentre(page, '#keys button[data-code="Enter"]');
  await waitFor('the mesh', async () => (await meshLit(page)) > 100);
  await tapCentre(page, '#keys button[data-code="Escape"]');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  if ((await exitStatusOf(page)) !== 0) throw new Error(`exit status ${await exitStatusOf(page)}`);
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('on a phone vortenix pauses, goes on after a tap, and ends with E and a tap', async () => {
  const { page, problems } = await openPhonePage('vortenix');
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  await tapCentre(page, '#screen');
  const bottomRow = async () => litPixels(await pictureOf(page), 0, 341, 29 * 8, 350) > 100;
  await waitFor('the pause', bottomRow);
  await tapCentre(page, '#screen');
  await waitFor('the end of the pause', async () => !(await bottomRow()));
  await tapCentre(page, '#keys button[data-code="KeyE"]');
  await waitFor('the exit prompt', bottomRow);
  if ((await exitStatusOf(page)) !== undefined) throw new Error('ended before the exit prompt');
  await tapCentre(page, '#screen');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  if ((await exitStatusOf(page)) !== 0) throw new Error(`exit status ${await exitStatusOf(page)}`);
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('Ctrl+Break of the keys row stops vortenix at its prompt with *Break*', async () => {
  const { page, problems } = await openPhonePage('vortenix');
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  await tapCentre(page, '#keys button[data-code="Pause"]');
  // The key prompt of the common ending, which a tap answers.
  await sleep(300);
  if ((await exitStatusOf(page)) !== undefined) throw new Error('ended before the key prompt');
  await tapCentre(page, '#screen');
  await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined);
  const expected = simulate('vortenix', ['--key', '0:CTRL+BREAK']);
  const report = await page.evaluate(() => document.getElementById('end-report').textContent);
  if ((await exitStatusOf(page)) !== expected.status || report !== '*Break*') {
    throw new Error(`status ${await exitStatusOf(page)} (the simulator's ${expected.status}), report ${JSON.stringify(report)}`);
  }
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('a hidden tab draws no frames, and once shown goes on without a burst', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}vortenix-auto.html`, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 45 * 8, 14) > 300);
  const frames = () => page.evaluate(() => window.vortenixFramesDrawn());
  // At the prompt the program rests: no frame.
  if ((await frames()) !== 0) throw new Error(`frames at the prompt: ${await frames()}`);
  await page.keyboard.press('Enter');
  await waitFor('the frames', async () => (await frames()) > 20);
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor('the hidden tab', () => page.evaluate(() => document.visibilityState === 'hidden'));
  // A round trip to the worker first: the count it posts on hearing the
  // page is hidden has come by then.
  await pictureOf(page);
  const hidden = await frames();
  await sleep(1500);
  const stillHidden = await frames();
  if (stillHidden - hidden > 2) throw new Error(`${stillHidden - hidden} frames in a hidden tab`);
  await page.bringToFront();
  await waitFor('the shown tab', () => page.evaluate(() => document.visibilityState === 'visible'));
  const shown = await frames();
  await sleep(500);
  // 60 frames a second: about 30 in half a second, not the 90 missed.
  const after = (await frames()) - shown;
  if (after < 5 || after > 45) throw new Error(`${after} frames in the half second after it was shown`);
  await other.close();
  await page.keyboard.press('x');
  await waitFor('the end', async () => (await exitStatusOf(page)) === 0);
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

// The worker's messages of the count, as the page hears them: [time, count].
async function openCountingPage() {
  const opened = await openPage();
  await opened.page.evaluateOnNewDocument(() => {
    window.framesHeard = [];
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', (event) => {
          if (event.data.type !== 'frames') return;
          window.framesHeard.push([performance.now(), event.data.frames]);
        });
      }
    };
  });
  return opened;
}

// vortenix's frames as it rests at its first pause, on the page at
// `address`; the page (open at the end).
async function framesAtFirstPause(page, address) {
  await page.goto(address, { waitUntil: 'networkidle0' });
  await waitFor('the prompt', async () => litPixels(await pictureOf(page), 0, 0, 55 * 8, 14) > 300);
  await page.keyboard.press('Enter');
  await waitFor('the pause', async () => litPixels(await pictureOf(page), 0, 341, 29 * 8, 350) > 100);
  return page.evaluate(() => window.vortenixFramesDrawn());
}

test('paced, the count of frames comes a few times a second, exact at a pause', async () => {
  // The count as the module itself has it, on the page's thread.
  const { page: onPage } = await openPage();
  const expected = await framesAtFirstPause(onPage, `${base}vortenix.html?thread=main`);
  await onPage.close();
  const { page, problems } = await openCountingPage();
  const heard = () => page.evaluate(() => window.framesHeard);
  const atPause = await framesAtFirstPause(page, `${base}vortenix.html`);
  if (!(await canvasHandedOver(page))) throw new Error('the program runs on the page');
  if (atPause !== expected) {
    throw new Error(`${atPause} frames at the pause, on the page's thread ${expected}`);
  }
  // Some 100 frames, not a message for each: one a tenth of a second,
  // and the exact count at the pause.
  const during = await heard();
  const span = during[during.length - 1][0] - during[0][0];
  if (during.length < 3 || during.length > span / 100 + 3) {
    throw new Error(`${during.length} counts over ${Math.round(span)} ms`);
  }
  // The pause rests: nothing more comes.
  await sleep(1000);
  if ((await heard()).length !== during.length) throw new Error('counts while the pause rests');
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

test('the site installs: a manifest with icons, and it works offline once visited', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}index.html`, { waitUntil: 'networkidle0' });
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const data = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of data.icons) {
      const image = new Image();
      image.src = new URL(icon.src, link.href).href;
      await image.decode();
      icons.push([icon.sizes, image.naturalWidth, image.naturalHeight]);
    }
    return { name: data.name, display: data.display, start: data.start_url, icons };
  });
  const sizes = manifest.icons.map(([sizes, w, h]) => `${sizes}:${w}x${h}`);
  if (manifest.name !== 'Vortenix' || manifest.start !== 'index.html' ||
      !sizes.includes('192x192:192x192') || !sizes.includes('512x512:512x512')) {
    throw new Error(`manifest ${JSON.stringify(manifest)}`);
  }
  // The service worker takes the site in; then without a network the
  // pages still load and run.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  try {
    await page.goto(`${base}vortenix-auto.html?speed=30`, { waitUntil: 'load' });
    await waitFor('the prompt offline', async () => litPixels(await pictureOf(page), 0, 0, 45 * 8, 14) > 300);
    // The worker's scripts came from the copy too.
    if (!(await canvasHandedOver(page))) throw new Error('offline, the program runs on the page');
    await page.keyboard.press('Enter');
    await waitFor('the mesh offline', async () => (await meshLit(page)) > 100);
    await page.keyboard.press('x');
    await waitFor('the end offline', async () => (await exitStatusOf(page)) === 0);
  } finally {
    await page.setOfflineMode(false);
  }
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

// The test parameter against the simulator: the same exit status and the
// same picture, pixel for pixel (thread: 'main', the program on the page's
// thread).
const scripted = [
  ['vortenix', { frames: 300, keys: ['100:x', '200:x', '300:x'] }],
  ['vortenix', { frames: 300, keys: ['100:x', '200:x', '300:x'], thread: 'main' }],
  ['vortenix-auto', { frames: 300 }],
  ['vortenix-fill', { frames: 300 }],
  ['vortenix-auto', { frames: 1 }],
  ['vortenix-fill', { frames: 151, clock: '23:59:59.95', tick: 7 }],
  ['vortenix-auto', { frames: 40, keys: ['0:a', '0:b', '0:LEFT', '0:DEL', '0:ENTER'] }],
  ['vortenix', { frames: 150 }],  // waits at its pause: status 3
  ['vortenix', { keys: ['0:a', '0:CTRL+C'], report: '*Break*' }],  // at the prompt
  ['vortenix-auto', { frames: 500, keys: ['250:,'] }],  // a comma ends it
  [
    'vortenix',
    {
      frames: 200,
      keys: ['0:CTRL+T', '0:ENTER', '100:x'],
      report: '\nIllegal function call in module VORTENIX at address 1000:00A0\n',
    },
  ],
];
for (const [program, script] of scripted) {
  const query = [];
  const args = [];
  if (script.clock) {
    query.push(`clock=${script.clock}`);
    args.push('--clock', script.clock);
  }
  if (script.tick !== undefined) {
    query.push(`tick=${script.tick}`);
    args.push('--tick', String(script.tick));
  }
  if (script.frames !== undefined) {
    query.push(`frames=${script.frames}`);
    args.push('--frames', String(script.frames));
  }
  if (script.keys) {
    query.push(`keys=${script.keys.join(',')}`);
    for (const key of script.keys) args.push('--key', key);
  }
  if (script.thread) query.push(`thread=${script.thread}`);
  const address = `${program}.html?${query.join('&')}`;
  test(`${address} draws what vortenix-sim ${program} ${args.join(' ')} draws`, async () => {
    const expected = simulate(program, args);
    if (!expected.rgb || litPixelsOf(expected.rgb, 3) === 0) {
      throw new Error('the simulator drew nothing to compare with');
    }
    const { page, problems } = await openPage();
    await page.goto(`${base}${address}`);
    await waitFor('the end', async () => (await exitStatusOf(page)) !== undefined, 30000);
    const status = await exitStatusOf(page);
    if (status !== expected.status) {
      throw new Error(`exit status ${status}, the simulator's ${expected.status}`);
    }
    const { count, first } = differingPixels(await pictureOf(page), expected.rgb);
    if (count) {
      throw new Error(
        `${count} pixels differ, the first at ${first % WIDTH}, ${Math.floor(first / WIDTH)}`,
      );
    }
    if (script.report) {
      const report = await page.evaluate(() => document.getElementById('end-report').textContent);
      if (report !== script.report) throw new Error(`report ${JSON.stringify(report)}`);
    }
    if (problems.length) throw new Error(problems.join('\n'));
    await page.close();
  });
}

test('a malformed page parameter is refused with exit status 2', async () => {
  const { page, problems } = await openPage();
  await page.goto(`${base}vortenix-auto.html?frames=12x`);
  await waitFor('the refusal', async () => (await exitStatusOf(page)) !== undefined);
  const status = await exitStatusOf(page);
  const text = await page.evaluate(() => document.getElementById('end-text').textContent);
  if (status !== 2 || !text.includes('frames=12x')) {
    throw new Error(`status ${status}, text ${JSON.stringify(text)}`);
  }
  if (problems.length) throw new Error(problems.join('\n'));
  await page.close();
});

// --- running them ---

const { server, base: address } = await startServer();
base = address;
// The server ends with this process, however it ends.
process.on('exit', () => server.kill());
let passed = 0;
let failed = 0;
try {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless=new', '--autoplay-policy=no-user-gesture-required'],
  });
  for (const { name, body } of tests.filter((t) => t.name.includes(only))) {
    const started = Date.now();
    try {
      await body();
      ++passed;
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${name}\n     ${String(error.stack || error).replace(/\n/g, '\n     ')}`);
    }
  }
} finally {
  if (browser) await browser.close();
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
