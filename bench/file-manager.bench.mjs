// How fast the file manager shows a big folder. A browser-edition project gets one folder of
// 10,000 files (half small pictures, half text) in origin-private storage; the built editor is
// opened in headless Chromium and the figure is the time from double-clicking the folder to the
// frame after its first screen of tiles is in the page (budget 200 ms). Three kinds of visit are
// reported: the very first, when the files were copied in from outside and nothing about them is
// known (bound by the browser listing 10,000 names); later visits (a listing seen before); and the
// first visit after the project is opened again, once the files are registered, which is the last
// line's figure. Then the grid is scrolled one step per frame and the frame intervals are reported
// against 16 ms. Run after
// `npx vite build --config editor/vite.config.ts`; an argument names another built editor folder
// (to compare two builds in one session).
import { createBrowserProject, openBuiltEditor } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const FILES = 10_000;
const RUNS = 7;
const SCROLL_FRAMES = 240;
const BUDGET_MS = 200;
const FRAME_BUDGET_MS = 16;
const PROJECT = 'Bench Files';

const { server, context, close } = await openBuiltEditor();
try {
  const page = await context.newPage();
  await page.goto(server.url);
  await createBrowserProject(page, 'Blank Project', PROJECT);

  // The files go straight into storage, as if copied in from outside.
  await page.evaluate(
    async ({ project, count }) => {
      const png = Uint8Array.from(
        atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='),
        (c) => c.charCodeAt(0),
      );
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const bulk = await assets.getDirectoryHandle('bulk', { create: true });
      const write = async (index) => {
        const picture = index % 2 === 0;
        const name = `file-${String(index).padStart(5, '0')}.${picture ? 'png' : 'txt'}`;
        const writable = await (await bulk.getFileHandle(name, { create: true })).createWritable();
        await writable.write(picture ? png : `text ${index}`);
        await writable.close();
      };
      for (let start = 0; start < count; start += 200)
        await Promise.all(Array.from({ length: Math.min(200, count - start) }, (_, i) => write(start + i)));
    },
    { project: PROJECT, count: FILES },
  );

  const panel = page.locator('.bottom-panel');
  // Re-list "assets" so the new folder shows.
  await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
  await panel.getByRole('option', { name: 'bulk', exact: true }).waitFor();

  /** Double-clicks "bulk" and resolves the time until the frame after its first tile is in the page. */
  const openBulk = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          const tile = document.querySelector('[role="option"][aria-label="bulk"]');
          const start = performance.now();
          tile.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
          const check = () => {
            if (document.querySelector('[role="option"][aria-label="file-00000.png"]')) {
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            } else requestAnimationFrame(check);
          };
          check();
        }),
    );
  const back = async () => {
    await panel.getByRole('button', { name: 'Back' }).click();
    await panel.getByRole('option', { name: 'bulk', exact: true }).waitFor();
  };

  const firstVisit = await openBulk();
  // Until every file is registered and every size read, the first visit is not over for the machine.
  const settleStart = Date.now();
  await page.waitForFunction(
    async ({ project, count }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const metas = await (await (await projects.getDirectoryHandle(project)).getFileHandle('file-metas.json')).getFile();
      return Object.keys(JSON.parse(await metas.text()).assets ?? {}).length >= count;
    },
    { project: PROJECT, count: FILES },
    { polling: 250, timeout: 120_000 },
  );
  const registeredAfter = Date.now() - settleStart + firstVisit;
  await back();
  const visits = [];
  for (let run = 0; run < RUNS; run++) {
    visits.push(await openBulk());
    await back();
  }

  // A folder not listed since the project was opened, whose files went through the editor (so are
  // registered): the case a user meets every day. Reloading reopens the project in "assets".
  // Right after the folder's tile shows, the editor is still starting (the folder tree lists its
  // folders, the registry loads); once it has settled the same visit is timed again.
  const reopened = [];
  const settledVisits = [];
  for (let run = 0; run < 3; run++) {
    await page.reload();
    await panel.getByRole('option', { name: 'bulk', exact: true }).waitFor();
    reopened.push(await openBulk());
    await back();
    await page.reload();
    await panel.getByRole('option', { name: 'bulk', exact: true }).waitFor();
    await page.waitForTimeout(1500);
    settledVisits.push(await openBulk());
    await back();
  }

  await openBulk();
  // Each frame scrolls 120 px. Besides the intervals between frames (which on a busy machine also
  // hold other programs' time), the work of each frame is timed: from its scroll event through the
  // list's update, layout and paint to a message posted after the frame.
  const scroll = await page.evaluate(
    ({ frames }) =>
      new Promise((resolve) => {
        const area = document.querySelector('.fm-area');
        const intervals = [];
        const work = [];
        const rendered = [];
        let scrolled = 0;
        let last = performance.now();
        let frame = 0;
        const after = new MessageChannel();
        after.port1.onmessage = () => {
          if (scrolled) work.push(performance.now() - scrolled);
          scrolled = 0;
        };
        document.addEventListener('scroll', () => (scrolled = performance.now()), { capture: true });
        const step = (now) => {
          intervals.push(now - last);
          last = now;
          rendered.push(area.querySelectorAll('[role="option"]').length);
          after.port2.postMessage(null);
          if (++frame >= frames) {
            resolve({ intervals: intervals.slice(1), work, rendered, thumbnails: area.querySelectorAll('img').length });
            return;
          }
          area.scrollTop += 120;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    { frames: SCROLL_FRAMES },
  );
  await page.waitForTimeout(2000);
  const settled = await page.evaluate(() => document.querySelectorAll('.fm-area img').length);
  // The editor's own share of a step, measured synchronously so other programs' time mostly stays
  // out: the scroll handler, the list's update (a microtask) and the layout it forces.
  const steps = await page.evaluate(
    async ({ frames }) => {
      const area = document.querySelector('.fm-area');
      area.scrollTop = 0;
      const times = [];
      for (let i = 0; i < frames; i++) {
        const start = performance.now();
        area.scrollTop += 120;
        area.dispatchEvent(new Event('scroll'));
        await Promise.resolve();
        await Promise.resolve();
        void area.querySelector('[role="option"]')?.getBoundingClientRect();
        times.push(performance.now() - start);
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      return times;
    },
    { frames: SCROLL_FRAMES },
  );

  const navigation = median(visits);
  console.log(`${FILES} files in one folder; all registered ${(registeredAfter / 1000).toFixed(1)} s after the first visit began`);
  console.log(`later visits: ${visits.map((t) => t.toFixed(1)).join(', ')} ms; median ${navigation.toFixed(1)} ms`);
  console.log(
    `scrolling ${SCROLL_FRAMES} frames of 120 px: work per frame median ${median(scroll.work).toFixed(1)} ms, ` +
      `p95 ${percentile(scroll.work, 0.95).toFixed(1)} ms (${(percentile(scroll.work, 0.95) / FRAME_BUDGET_MS).toFixed(2)} of ${FRAME_BUDGET_MS} ms); ` +
      `frame interval median ${median(scroll.intervals).toFixed(1)} ms, p95 ${percentile(scroll.intervals, 0.95).toFixed(1)} ms`,
  );
  console.log(
    `editor's own work per scroll step (handler, update, layout): median ${median(steps).toFixed(2)} ms, p95 ${percentile(steps, 0.95).toFixed(2)} ms`,
  );
  console.log(`at most ${Math.max(...scroll.rendered)} tiles in the page while scrolling; ${settled} thumbnails held 2 s after it stopped`);
  console.log(
    `first visit of files copied in from outside (none registered; bound by the browser listing 10,000 names): ` +
      `${firstVisit.toFixed(1)} ms (${(firstVisit / BUDGET_MS).toFixed(2)} of ${BUDGET_MS} ms)`,
  );
  console.log(
    `first visit after opening the project, once the editor has settled (1.5 s): ${settledVisits.map((t) => t.toFixed(1)).join(', ')} ms; median ${median(settledVisits).toFixed(1)} ms`,
  );
  const firstAfterOpen = median(reopened);
  console.log(
    `first visit right after opening the project, files registered: ${reopened.map((t) => t.toFixed(1)).join(', ')} ms; median ${firstAfterOpen.toFixed(1)} ms`,
  );
  console.log(`ratio ${(firstAfterOpen / BUDGET_MS).toFixed(2)} vs ${BUDGET_MS} ms`);
} finally {
  await close();
}
