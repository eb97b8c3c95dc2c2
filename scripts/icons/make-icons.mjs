// Renders the product mark (public/favicon.svg) into every icon the editor and the desktop
// host carry. Run it after changing the mark: `node scripts/icons/make-icons.mjs`; the outputs are
// committed so builds need no renderer. Chromium draws the SVG exactly as the editor shows it.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../../e2e/support/chromium.mjs';
import { icnsFile, icoFile } from './containers.mjs';

const mark = readFileSync('public/favicon.svg', 'utf8');
const markUrl = `data:image/svg+xml;base64,${Buffer.from(mark).toString('base64')}`;
// The mark's own background colour, used to fill maskable icons to the edge.
const markColour = /fill="(#[0-9a-f]{6})"/i.exec(mark)[1];

const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags });
const page = await browser.newPage();

/** A transparent PNG of `html` laid out in a width × height box. */
async function render(width, height, html) {
  await page.setViewportSize({ width, height });
  await page.setContent(`<!doctype html><style>html,body{margin:0;background:transparent}</style>${html}`);
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode())));
  return page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width, height } });
}

const plain = (size) => render(size, size, `<img src="${markUrl}" width="${size}" height="${size}">`);
// Maskable icons keep the mark inside the central safe circle (80 % of the side).
const maskable = (size) =>
  render(
    size,
    size,
    `<div style="width:${size}px;height:${size}px;background:${markColour};display:grid;place-items:center">` +
      `<img src="${markUrl}" width="${Math.round(size * 0.7)}" height="${Math.round(size * 0.7)}"></div>`,
  );

const sizes = [16, 32, 48, 64, 128, 180, 192, 256, 512, 1024];
const png = {};
// One page renders one image at a time.
for (const size of sizes) png[size] = await plain(size);

const web = {
  'public/favicon.ico': icoFile([png[16], png[32], png[48]]),
  'public/icon_16.png': png[16],
  'public/icon_32.png': png[32],
  'public/icon_180.png': png[180],
  'public/icon_192.png': png[192],
  'public/icon_192_maskable.png': await maskable(192),
  'public/icon_512.png': png[512],
  'public/icon_512_maskable.png': await maskable(512),
  'public/preview.png': await render(
    1200,
    630,
    `<div style="width:1200px;height:630px;background:#141418;display:flex;align-items:center;justify-content:center;gap:48px;` +
      `font:600 72px/1 system-ui,sans-serif;color:#f2f2f5"><img src="${markUrl}" width="200" height="200">Project Ostrel</div>`,
  ),
};
const desktop = {
  'host/resources/icons/32x32/ostrel.png': png[32],
  'host/resources/icons/128x128/ostrel.png': png[128],
  // The 128-pixel icon at double density.
  'host/resources/icons/128x128@2/ostrel.png': png[256],
  'host/resources/icons/ostrel.icns': icnsFile([png[16], png[32], png[64], png[128], png[256], png[512], png[1024]]),
  'host/resources/icons/ostrel.ico': icoFile([png[16], png[32], png[48], png[256]]),
};

for (const [path, content] of Object.entries({ ...web, ...desktop })) {
  mkdirSync(path.slice(0, path.lastIndexOf('/')), { recursive: true });
  writeFileSync(path, content);
}
await browser.close();
console.log(`wrote ${Object.keys(web).length + Object.keys(desktop).length} icon files`);
