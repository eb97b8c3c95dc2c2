// How the chapter map holds up at 5,000 nodes and 12,000 links. A browser-edition project gets a
// generated chapter in origin-private storage; the built editor opens it from the file manager in
// headless Chromium. Figures: the time from double-clicking the file to the frame after the first
// painted map (budget 500 ms); then panning and wheel-zooming with the whole map in view (zoom
// 10 %) and at 100 %, and dragging one node at 100 %, one input event per frame. The work of a
// frame is the event's handling (with the reactions it sets off) plus the map's paint in the next
// frame, timed between animation-frame callbacks queued around it (budget 16 ms); frame intervals
// are reported beside it. Run after `npx vite build --config editor/vite.config.ts`; an argument
// names another built editor folder.
import { createBrowserProject, openBuiltEditor } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const NODES = 5_000;
const LINKS = 12_000;
const COLUMNS = 71;
const FRAMES = 120;
const OPEN_BUDGET_MS = 500;
const FRAME_BUDGET_MS = 16;
const PROJECT = 'Bench Chapter';
const FILE = 'big.oxcp';

/** A chapter on a grid: each node links right, down and diagonally until there are 12,000 links. */
function generateChapter() {
  const id = (i) => `scene_${i}`;
  const nodes = [];
  let links = 0;
  for (let i = 0; i < NODES; i++) {
    const targets = [];
    for (const j of [i + 1, i + COLUMNS, i + COLUMNS + 1]) {
      if (j >= NODES || links >= LINKS) continue;
      targets.push(id(j));
      links++;
    }
    const node = {
      id: id(i),
      x: (i % COLUMNS) * 170,
      y: Math.floor(i / COLUMNS) * 100,
      content: `Passage ${i}: the road forks here.\n${targets.map((t) => `<link ${t}>${t}</link>`).join('\n')}`,
      connections: targets,
      brokenLinks: [],
    };
    if (i === 0) node.isStartNode = true;
    if (i % 97 === 0) node.tags = ['forest', 'night'];
    if (i % 89 === 0) node.note = 'Check the pacing here.';
    nodes.push(node);
  }
  return { name: 'Big Chapter', description: '', nodes, id: 'bench-chapter', tags: [], groups: [] };
}

const { server, context, close } = await openBuiltEditor();
try {
  const page = await context.newPage();
  await page.goto(server.url);
  await createBrowserProject(page, 'Blank Project', PROJECT);

  const text = JSON.stringify(generateChapter(), null, 2);
  await page.evaluate(
    async ({ project, file, text }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const chapters = await assets.getDirectoryHandle('chapters', { create: true });
      const writable = await (await chapters.getFileHandle(file, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project: PROJECT, file: FILE, text },
  );

  const panel = page.locator('.bottom-panel');
  await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
  await panel.getByRole('option', { name: 'chapters', exact: true }).dblclick();
  await panel.getByRole('option', { name: FILE, exact: true }).waitFor();

  const open = await page.evaluate(
    (file) =>
      new Promise((resolve) => {
        performance.clearMarks('chapter-map-painted');
        const tile = document.querySelector(`[role="option"][aria-label="${file}"]`);
        const start = performance.now();
        tile.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
        const check = () => {
          if (performance.getEntriesByName('chapter-map-painted').length)
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
          else requestAnimationFrame(check);
        };
        check();
      }),
    FILE,
  );
  const canvas = page.locator('.chapter-map canvas.map-canvas');
  await canvas.waitFor();
  const box = await canvas.boundingBox();

  /**
   * Drives the map with one event per frame and times each frame's work: the event's handling
   * (and the microtasks it queues) plus the animation-frame callbacks between one queued before
   * the event and one queued after it, which is where the map paints.
   */
  const drive = (kind) =>
    page.evaluate(
      async ({ kind, frames }) => {
        const canvas = document.querySelector('.chapter-map canvas.map-canvas');
        const rect = canvas.getBoundingClientRect();
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const pointer = (type, x, y, extra = {}) =>
          new PointerEvent(type, {
            bubbles: true,
            pointerId: 7,
            pointerType: 'mouse',
            clientX: rect.left + x,
            clientY: rect.top + y,
            ...extra,
          });
        const cx = rect.width / 2;
        const cy = rect.height / 2;
        if (kind === 'pan') canvas.dispatchEvent(pointer('pointerdown', cx, cy, { button: 1, buttons: 4 }));
        // The start node's centre lies at a third of the width after the view is reset.
        if (kind === 'drag') canvas.dispatchEvent(pointer('pointerdown', rect.width / 3, cy, { button: 0, buttons: 1 }));
        await frame();
        const work = [];
        const intervals = [];
        let last = performance.now();
        for (let i = 0; i < frames; i++) {
          await new Promise((resolve) => setTimeout(resolve));
          let before = 0;
          let after = 0;
          requestAnimationFrame((now) => {
            before = performance.now();
            intervals.push(now - last);
            last = now;
          });
          const start = performance.now();
          const swing = Math.sin((i / frames) * Math.PI * 4);
          if (kind === 'pan') canvas.dispatchEvent(pointer('pointermove', cx + swing * 200, cy + swing * 80, { buttons: 4 }));
          else if (kind === 'drag')
            canvas.dispatchEvent(pointer('pointermove', rect.width / 3 + swing * 150 + 10, cy + swing * 60, { buttons: 1 }));
          else
            canvas.dispatchEvent(
              new WheelEvent('wheel', {
                bubbles: true,
                cancelable: true,
                clientX: rect.left + cx,
                clientY: rect.top + cy,
                deltaY: i % 20 < 10 ? -8 : 8,
                ctrlKey: true,
              }),
            );
          await Promise.resolve();
          await Promise.resolve();
          const handled = performance.now() - start;
          await new Promise((resolve) =>
            requestAnimationFrame(() => {
              after = performance.now();
              resolve();
            }),
          );
          work.push(handled + (after - before));
        }
        if (kind === 'pan') canvas.dispatchEvent(pointer('pointerup', cx, cy, { button: 1 }));
        if (kind === 'drag') canvas.dispatchEvent(pointer('pointerup', rect.width / 3, cy, { button: 0 }));
        await frame();
        return { work, intervals };
      },
      { kind, frames: FRAMES },
    );
  const setZoom = async (keys, centre = false) => {
    await canvas.focus();
    await page.keyboard.press('0');
    for (const key of keys) await page.keyboard.press(key);
    // A press on the minimap's middle centres the view on the middle of the chapter.
    if (centre) await page.locator('.chapter-map .map-minimap').click({ position: { x: 100, y: 75 } });
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));
  };
  // How much of the chapter a 10 % view centred on it holds.
  const chapter = generateChapter();
  const right = Math.max(...chapter.nodes.map((node) => node.x + 150));
  const bottom = Math.max(...chapter.nodes.map((node) => node.y + 60));
  const [halfWidth, halfHeight] = [box.width / 0.1 / 2, box.height / 0.1 / 2];
  const inView = chapter.nodes.filter(
    (node) => Math.abs(node.x + 75 - right / 2) <= halfWidth + 75 && Math.abs(node.y + 30 - bottom / 2) <= halfHeight + 30,
  ).length;

  const runs = {};
  await setZoom(Array(13).fill('-'), true); // 1 / 1.2^13 ≈ 9 % → clamped to 10 %, the least there is
  runs['pan, whole map'] = await drive('pan');
  runs['zoom, whole map'] = await drive('zoom');
  await setZoom([]);
  runs['pan at 100 %'] = await drive('pan');
  runs['zoom at 100 %'] = await drive('zoom');
  await setZoom([]);
  runs['drag one node at 100 %'] = await drive('drag');

  console.log(
    `${NODES} nodes, ${LINKS} links; map ${Math.round(box.width)} × ${Math.round(box.height)} px; at 10 % ${inView} of ${NODES} nodes in view`,
  );
  for (const [name, { work, intervals }] of Object.entries(runs))
    console.log(
      `${name}: work per frame median ${median(work).toFixed(1)} ms, p95 ${percentile(work, 0.95).toFixed(1)} ms; ` +
        `frame interval median ${median(intervals).toFixed(1)} ms`,
    );
  const panWorst = Math.max(
    ...['pan, whole map', 'zoom, whole map', 'pan at 100 %', 'zoom at 100 %'].map((name) => median(runs[name].work)),
  );
  const drag = median(runs['drag one node at 100 %'].work);
  console.log(
    `open to first painted map ${open.toFixed(0)} ms; pan/zoom worst median ${panWorst.toFixed(1)} ms; drag median ${drag.toFixed(1)} ms`,
  );
  console.log(
    `ratio ${(open / OPEN_BUDGET_MS).toFixed(2)} vs ${OPEN_BUDGET_MS} ms open, ${(panWorst / FRAME_BUDGET_MS).toFixed(2)} vs ${FRAME_BUDGET_MS} ms pan`,
  );
} finally {
  await close();
}
