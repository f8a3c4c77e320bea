// Draws the site's PNG icons (icon-192.png, icon-512.png) from favicon.svg
// in Debian's Chromium, for the web manifest and the home screens that take
// no SVG icon. Run from the project's root after changing favicon.svg:
//
//   node web/make_icons.mjs
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.resolve('tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const svg = readFileSync('web/favicon.svg', 'utf8');
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--headless=new'],
});
try {
  for (const size of [192, 512]) {
    const page = await browser.newPage();
    await page.setViewport({ width: size, height: size });
    const body = `<body style="margin:0"><img style="display:block;width:${size}px;height:${size}px"
      src="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}"></body>`;
    await page.setContent(body, { waitUntil: 'load' });
    writeFileSync(`web/icon-${size}.png`, await page.screenshot({ type: 'png' }));
    await page.close();
  }
} finally {
  await browser.close();
}
