// How fast the scene editor opens a big scene and follows a drag. A browser-edition project gets a
// generated scene of 1,000 nodes (mixed types, nested three deep); the built editor is opened in
// headless Chromium. Opening: from double-clicking the file to the frame after every node is on
// the canvas (budget 300 ms); the first opening (the editor's code still to load) is reported
// apart. Dragging: one node is dragged by a pointer event at the start of each frame, and a frame
// is timed from that event through the edit, the canvas's update, style, layout and paint to a
// message posted after it (budget 16 ms). Run after `npx vite build --config editor/vite.config.ts`;
// an argument names another built editor folder.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { serveFolder } from '../e2e/support/staticServer.mjs';
import { createBrowserProject } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const RUNS = 5;
const DRAG_FRAMES = 180;
const OPEN_BUDGET_MS = 300;
const FRAME_BUDGET_MS = 16;
const PROJECT = 'Bench Scenes';
const NODES = 1000;
const SCRIPT_LINES = 2000;
const SCRIPT_OPEN_BUDGET_MS = 150;

/** A scene with one text node and a script of SCRIPT_LINES lines (five-line handlers). */
function scriptScene() {
  const lines = [];
  for (let i = 0; lines.length < SCRIPT_LINES; i++) {
    lines.push(
      `// Handler ${i}`,
      `onPress${i}(e) {`,
      `  this.vars.count = (this.vars.count ?? 0) + ${i};`,
      `  log('pressed', ${i});`,
      '},',
    );
  }
  const doc = benchScene();
  doc.name = 'Scripted';
  doc.root = { ...doc.root, name: 'Scripted', children: [], props: { ...doc.root.props, script: lines.join('\n') } };
  return doc;
}

/** 100 containers on the root, each with a container and three other nodes, the inner container with five more. */
function benchScene() {
  const leafTypes = ['text', 'image', 'button', 'checkbox', 'slider', 'textinput', 'video', 'marker', 'text', 'image'];
  let count = 0;
  const node = (type, x, y, w, h, props = {}, children = []) => ({
    name: `${type} ${count}`,
    id: `${type.slice(0, 3)}-bench-${count++}`,
    type,
    visible: true,
    x,
    y,
    w,
    h,
    rotation: 0,
    scaleX: 1,
    scaleY: 1,
    skewX: 0,
    skewY: 0,
    originX: 50,
    originY: 50,
    opacity: 1,
    zIndex: 0,
    props,
    children,
  });
  const leaf = (i, x, y) => {
    const type = leafTypes[i % leafTypes.length];
    const props =
      type === 'text'
        ? { content: `Line ${i}`, fontSize: 14, color: '#fff' }
        : type === 'button'
          ? { action: 'runAction', actionTarget: 'go' }
          : {};
    if (i % 7 === 0) props.css = ['box-shadow: 0 2px 6px rgba(0,0,0,0.4)'];
    return node(type, x, y, 40, 20, props);
  };
  const tops = [];
  for (let t = 0; t < NODES / 10; t++) {
    const inner = node(
      'container',
      30,
      60,
      110,
      60,
      { background: 'rgba(255,255,255,0.05)' },
      [0, 1, 2, 3, 4].map((i) => leaf(t * 5 + i, 4 + i * 20, 8 + (i % 2) * 24)),
    );
    const children = [inner, leaf(t + 1, 30, 10), leaf(t + 2, 80, 10), leaf(t + 3, 30, 125)];
    tops.push(
      node(
        'container',
        20 + (t % 10) * 124,
        20 + Math.floor(t / 10) * 68,
        120,
        150,
        { background: 'rgba(124,111,247,0.12)', borderRadius: 4 },
        children,
      ),
    );
  }
  return {
    version: 1,
    name: 'Bench',
    description: '',
    refImage: { path: '' },
    root: { ...node('container', 0, 0, 1280, 720, { bgColor: '#20222a' }, tops), id: '__root__', name: 'Bench' },
  };
}

const server = await serveFolder(process.argv[2] ?? 'editor/dist');
const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  args: chromiumFlags,
  viewport: { width: 1600, height: 1000 },
});
try {
  const page = await context.newPage();
  await page.goto(server.url);
  await createBrowserProject(page, 'Basic Template', PROJECT);

  // The scene goes straight into storage, as if copied in from outside.
  await page.evaluate(
    async ({ project, text }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const scenes = await assets.getDirectoryHandle('scenes');
      const writable = await (await scenes.getFileHandle('Bench.oxsc', { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project: PROJECT, text: JSON.stringify(benchScene()) },
  );
  await page.evaluate(
    async ({ project, text }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const scenes = await assets.getDirectoryHandle('scenes');
      const writable = await (await scenes.getFileHandle('Scripted.oxsc', { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project: PROJECT, text: JSON.stringify(scriptScene()) },
  );

  const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
  await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
  await files.getByRole('option', { name: 'Bench.oxsc', exact: true }).waitFor();

  /** Double-clicks a scene file and resolves the time until the frame after `nodes` nodes are on the canvas. */
  const open = (name, nodes) =>
    page.evaluate(
      ({ name, nodes }) =>
        new Promise((resolve) => {
          const tile = document.querySelector(`.bottom-panel [role="option"][aria-label="${name}"]`);
          const start = performance.now();
          tile.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
          const check = () => {
            const stage = document.querySelector('.scene-canvas .stage-host')?.shadowRoot;
            const root = stage?.querySelector('.ox-stage-root');
            if (root?.isConnected && stage.querySelectorAll('.ox-node').length >= nodes) {
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            } else requestAnimationFrame(check);
          };
          check();
        }),
      { name, nodes },
    );
  const other = 'Main Menu.oxsc';
  // The other scene's own node count, to know when it has replaced the big one.
  const otherNodes = await page.evaluate(
    async ({ project, name }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const scenes = await assets.getDirectoryHandle('scenes');
      const text = await (await (await scenes.getFileHandle(name)).getFile()).text();
      let n = 0;
      const walk = (node) => (node.children ?? []).forEach((child) => (n++, child.type !== 'scene' && walk(child)));
      walk(JSON.parse(text).root);
      return n;
    },
    { project: PROJECT, name: other },
  );
  const waitForNodes = (nodes) =>
    page.waitForFunction(
      (nodes) => document.querySelector('.scene-canvas .stage-host')?.shadowRoot?.querySelectorAll('.ox-node').length === nodes,
      nodes,
    );

  const first = await open('Bench.oxsc', NODES);
  const opens = [];
  for (let run = 0; run < RUNS; run++) {
    await open(other, 0);
    await waitForNodes(otherNodes);
    opens.push(await open('Bench.oxsc', NODES));
  }

  // Script mode on a 2,000-line script: from the toggle's click to the frame after the editor shows its lines.
  await open('Scripted.oxsc', 0);
  await waitForNodes(0);
  const toggleScript = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          const start = performance.now();
          document.querySelector('[data-testid="script-toggle"]').click();
          const check = () => {
            if (document.querySelector('.scene-script .cm-line'))
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            else requestAnimationFrame(check);
          };
          check();
        }),
    );
  const scriptFirst = await toggleScript();
  const scriptOpens = [];
  for (let run = 0; run < RUNS; run++) {
    await page.locator('[data-testid="script-toggle"]').click();
    await page.locator('.scene-editor .stage-host').waitFor();
    scriptOpens.push(await toggleScript());
  }
  const scriptMedian = median(scriptOpens);

  // Completion on that script: the caret after the "this.vars." of its third line (every scene
  // variable use in the 2,000 lines is scanned), Ctrl+Space. Reported: the completion source's own
  // time (the editor notes it on its element), and from the key until the list is in the page and
  // until the frame after it; those two include CodeMirror's fixed 50 ms wait before an asked-for
  // completion starts.
  await page.locator('.scene-script .cm-content').focus();
  await page.keyboard.press('Control+Home');
  for (const key of ['ArrowDown', 'ArrowDown', 'Home', ...Array(10).fill('ArrowRight')]) await page.keyboard.press(key);
  const completions = [];
  for (let run = 0; run < RUNS; run++) {
    await page.evaluate(() => {
      window.completionTimed = new Promise((resolve) => {
        let start;
        const onKey = (event) => {
          if (event.ctrlKey && event.code === 'Space') start = performance.now();
        };
        window.addEventListener('keydown', onKey, true);
        const observer = new MutationObserver(() => {
          const items = document.querySelectorAll('.cm-tooltip-autocomplete li').length;
          if (start === undefined || !items) return;
          const shown = performance.now() - start;
          observer.disconnect();
          window.removeEventListener('keydown', onKey, true);
          const answer = Number(document.querySelector('.scene-script .cm-editor').dataset.completionMs);
          requestAnimationFrame(() => setTimeout(() => resolve({ answer, shown, painted: performance.now() - start, items })));
        });
        observer.observe(document.body, { childList: true, subtree: true });
      });
    });
    await page.keyboard.press('Control+Space');
    completions.push(await page.evaluate(() => window.completionTimed));
    await page.keyboard.press('Escape');
    await page.locator('.cm-tooltip-autocomplete').waitFor({ state: 'detached' });
  }
  // Back to the big scene (clean, so no question) for the drag.
  await open('Bench.oxsc', NODES);

  // Drag the middle container from its top-left corner, where none of its children lie.
  const drag = await page.evaluate(
    ({ frames }) =>
      new Promise((resolve) => {
        const canvas = document.querySelector('.scene-canvas');
        const host = canvas.querySelector('.stage-host');
        const target = host.shadowRoot.querySelector('[data-node-id="con-bench-550"]') ?? host.shadowRoot.querySelectorAll('.ox-node')[500];
        const rect = target.getBoundingClientRect();
        const x0 = rect.left + 4;
        const y0 = rect.top + 4;
        const event = (type, x, y) =>
          new PointerEvent(type, { clientX: x, clientY: y, button: 0, buttons: 1, pointerId: 7, bubbles: true });
        const buildsBefore = Number(host.dataset.sheetBuilds);
        canvas.dispatchEvent(event('pointerdown', x0, y0));
        const times = [];
        const intervals = [];
        let moved = 0;
        let last = performance.now();
        let frame = 0;
        const after = new MessageChannel();
        after.port1.onmessage = () => {
          times.push(performance.now() - moved);
        };
        const step = (now) => {
          intervals.push(now - last);
          last = now;
          if (++frame > frames) {
            canvas.dispatchEvent(event('pointerup', x0 + frame, y0 + frame / 2));
            const left = target.style.left;
            setTimeout(
              () => resolve({ times, intervals: intervals.slice(1), sheetBuilds: Number(host.dataset.sheetBuilds) - buildsBefore, left }),
              50,
            );
            return;
          }
          moved = performance.now();
          canvas.dispatchEvent(event('pointermove', x0 + frame, y0 + frame / 2));
          after.port2.postMessage(null);
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    { frames: DRAG_FRAMES },
  );

  const openMedian = median(opens);
  const frameMedian = median(drag.times);
  console.log(
    `${NODES}-node scene: first opening (editor code still loading) ${first.toFixed(1)} ms; later openings ${opens.map((t) => t.toFixed(1)).join(', ')} ms, median ${openMedian.toFixed(1)} ms`,
  );
  console.log(
    `drag of one node over ${DRAG_FRAMES} frames: frame (event → edit → canvas update → paint) median ${frameMedian.toFixed(2)} ms, p95 ${percentile(drag.times, 0.95).toFixed(2)} ms; ` +
      `frame interval median ${median(drag.intervals).toFixed(1)} ms; style sheet rebuilt ${drag.sheetBuilds} times while dragging; node ends at left ${drag.left}`,
  );
  console.log(
    `script editor on a ${SCRIPT_LINES}-line script: first use (CodeMirror loading) ${scriptFirst.toFixed(1)} ms; later openings ${scriptOpens.map((t) => t.toFixed(1)).join(', ')} ms, median ${scriptMedian.toFixed(1)} ms (budget ${SCRIPT_OPEN_BUDGET_MS} ms)`,
  );
  console.log(
    `completion after "this.vars." on that script (${completions[0].items} offers): answer ${completions.map((c) => c.answer.toFixed(2)).join(', ')} ms, median ${median(completions.map((c) => c.answer)).toFixed(2)} ms (budget one frame, 16 ms); list in the page ${completions.map((c) => c.shown.toFixed(1)).join(', ')} ms, median ${median(completions.map((c) => c.shown)).toFixed(1)} ms; painted median ${median(completions.map((c) => c.painted)).toFixed(1)} ms`,
  );
  console.log(
    `ratio ${(openMedian / OPEN_BUDGET_MS).toFixed(2)} vs ${OPEN_BUDGET_MS} ms open, ${(frameMedian / FRAME_BUDGET_MS).toFixed(2)} vs ${FRAME_BUDGET_MS} ms drag`,
  );
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
