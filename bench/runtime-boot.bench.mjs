// How fast the game runtime starts and how much of it a player downloads. The fixture game is
// served on loopback and opened in headless Chromium ten times; the figure is the median time from
// navigation to the start scene's onEnter. The start scene is always shown through the boot's
// fixed fade (1 s out, 1 s hold), so that time is reported and the remainder is the runtime's own
// share, compared with the 100 ms budget. Size: the runtime files gzipped one by one, as written
// unminified and as a production build minifies them, compared with the 50 KB budget.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { minify } from 'terser';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { buildFixtureGame, runtimeFiles } from '../e2e/support/fixtureGame.mjs';
import { serveFolder } from '../e2e/support/staticServer.mjs';
import { median } from './support/stats.mjs';

const RUNS = 10;
const BOOT_FADE_MS = 2000;
const TIME_BUDGET_MS = 100;
const SIZE_BUDGET_KB = 50;

const gameDir = buildFixtureGame('build/bench-runtime-game');

let rawBytes = 0;
let minifiedBytes = 0;
for (const file of runtimeFiles) {
  const text = readFileSync(join(gameDir, file), 'utf8');
  rawBytes += gzipSync(text, { level: 9 }).length;
  let shipped = text;
  if (file.endsWith('.js')) {
    shipped = (await minify(text, { compress: true, mangle: true })).code ?? text;
  }
  minifiedBytes += gzipSync(shipped, { level: 9 }).length;
}

const server = await serveFolder(gameDir);
const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args: chromiumFlags });
const enterTimes = [];
const scriptsDone = [];
try {
  for (let run = 0; run < RUNS; run++) {
    const page = await context.newPage();
    await page.goto(server.url);
    const handle = await page.waitForFunction(() => window.fixtureEvents?.find(([name]) => name === 'title.onEnter')?.[1], null, {
      timeout: 10_000,
    });
    enterTimes.push(await handle.jsonValue());
    scriptsDone.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd));
    await page.close();
  }
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(gameDir, { recursive: true, force: true });
}

const enter = median(enterTimes);
const runtimeShare = enter - BOOT_FADE_MS;
// From the end of script loading to onEnter, less the fade: the runtime's own work on the page.
const ownWork = median(enterTimes.map((t, i) => t - scriptsDone[i] - BOOT_FADE_MS));
const kb = (bytes) => (bytes / 1024).toFixed(1);
console.log(`runs: ${enterTimes.map((t) => t.toFixed(1)).join(', ')} ms to onEnter`);
console.log(`scripts run and first switch started (DOMContentLoaded): median ${median(scriptsDone).toFixed(1)} ms`);
console.log(`navigation -> start scene onEnter: median ${enter.toFixed(1)} ms, of which ${BOOT_FADE_MS} ms boot fade`);
console.log(`after the scripts have loaded, less the fade: median ${ownWork.toFixed(1)} ms`);
console.log(
  `runtime files gzip -9: ${kb(rawBytes)} KB as written, ${kb(minifiedBytes)} KB minified (${runtimeFiles.length} files, no Revealer/3D/Spine)`,
);
console.log(
  `first scene ${runtimeShare.toFixed(1)} ms beyond the ${BOOT_FADE_MS} ms boot fade, runtime ${kb(minifiedBytes)} KB gzip minified; ` +
    `ratio ${(runtimeShare / TIME_BUDGET_MS).toFixed(2)} vs ${TIME_BUDGET_MS} ms budget, ${(minifiedBytes / 1024 / SIZE_BUDGET_KB).toFixed(2)} vs ${SIZE_BUDGET_KB} KB budget`,
);
