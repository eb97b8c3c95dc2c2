// How fast the animation window follows a scrub of the playhead. A browser-edition project gets a
// scene whose animator holds a clip of 40 tracks with 200 keyframes each (on its own content and on
// three nodes inside it); the built editor is opened in headless Chromium, the animator is opened in
// the animation window, and the ruler is dragged by one pointer event at the start of each frame. A
// frame is timed from that event through the seek, the window's update and the paused animations'
// new time to the style of every animated layer read back after it (budget 16 ms). Run after
// `npx vite build --config editor/vite.config.ts`; an argument names another built editor folder.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { serveFolder } from '../e2e/support/staticServer.mjs';
import { createBrowserProject } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const TRACKS = 40;
const KEYFRAMES = 200;
const SCRUB_FRAMES = 180;
const FRAME_BUDGET_MS = 16;
const PROJECT = 'Bench Animation';
const PROPERTIES = ['opacity', 'x', 'y', 'scaleX', 'scaleY', 'rotation', 'skewX', 'skewY', 'blur', 'brightness'];

function benchScene() {
  const node = (type, id, props = {}, children = []) => ({
    name: id,
    id,
    type,
    visible: true,
    x: 200,
    y: 200,
    w: 200,
    h: 60,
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
  const targets = [null, 'txt-a', 'txt-b', 'txt-c'];
  const tracks = [];
  for (let t = 0; t < TRACKS; t++) {
    const keyframes = [];
    for (let k = 0; k < KEYFRAMES; k++)
      keyframes.push({ id: `ank-${t}-${k}`, time: k / (KEYFRAMES - 1), value: (k % 2) * 0.5 + 0.5, easeOut: [0.42, 0, 0.58, 1] });
    tracks.push({
      id: `anp-${t}`,
      property: PROPERTIES[t % PROPERTIES.length],
      enabled: true,
      targetNodeId: targets[Math.floor(t / PROPERTIES.length)],
      keyframes,
    });
  }
  const clip = {
    id: 'ancl-bench',
    name: 'Bench',
    properties: tracks,
    events: [],
    durationMs: 6000,
    iterationCount: 1,
    fillMode: 'forwards',
  };
  const texts = ['txt-a', 'txt-b', 'txt-c'].map((id) => node('text', id, { content: id }));
  const animator = node('animator', 'ani-bench', { animatedProperties: { clips: [clip], defaultClipId: null } }, texts);
  animator.w = 0;
  animator.h = 0;
  return {
    version: 1,
    name: 'Animated',
    description: '',
    refImage: { path: '' },
    root: { ...node('container', '__root__', { bgColor: '#20222a' }, [animator]), name: 'Animated', w: 1280, h: 720 },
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
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await createBrowserProject(page, 'Basic Template', PROJECT);
  await page.evaluate(
    async ({ project, text }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const scenes = await assets.getDirectoryHandle('scenes');
      const writable = await (await scenes.getFileHandle('Animated.oxsc', { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project: PROJECT, text: JSON.stringify(benchScene()) },
  );

  const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
  await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
  await files.getByRole('option', { name: 'Animated.oxsc', exact: true }).dblclick();
  const tree = page.locator('.scene-editor').getByRole('tree', { name: 'Scene tree' });
  await tree.getByRole('treeitem', { name: 'ani-bench', exact: true }).click();
  await page.getByRole('button', { name: 'Edit Animation' }).click();
  const panel = page.locator('.bottom-panel');
  await page.waitForFunction((tracks) => document.querySelectorAll('.bottom-panel .track-row').length === tracks, TRACKS);
  await panel.getByRole('slider', { name: 'Timeline ruler' }).waitFor();

  const scrub = await page.evaluate(
    ({ frames }) =>
      new Promise((resolve) => {
        const ruler = document.querySelector('.timeline-ruler');
        // Synthetic pointers cannot be captured; the ruler follows them all the same.
        ruler.setPointerCapture = () => undefined;
        const stage = document.querySelector('.scene-canvas .stage-host').shadowRoot;
        const layers = () => stage.querySelectorAll('[data-ox-layer]');
        const rect = ruler.getBoundingClientRect();
        const event = (type, x) =>
          new PointerEvent(type, { clientX: x, clientY: rect.top + 8, button: 0, buttons: 1, pointerId: 9, bubbles: true });
        const times = [];
        const intervals = [];
        let last = performance.now();
        let frame = 0;
        let sample = '';
        let start = 0;
        const after = new MessageChannel();
        // After the event's task and its microtasks (the window's and the preview's updates).
        after.port1.onmessage = () => {
          let text = '';
          for (const layer of layers()) {
            const style = getComputedStyle(layer);
            text += style.transform + style.opacity + style.filter;
          }
          sample = text.slice(0, 40);
          void ruler.offsetWidth;
          times.push(performance.now() - start);
        };
        const step = (now) => {
          intervals.push(now - last);
          last = now;
          const x = rect.left + 4 + ((frame * 7) % Math.max(1, rect.width - 8));
          if (++frame > frames) {
            ruler.dispatchEvent(event('pointerup', x));
            setTimeout(() => resolve({ times, intervals: intervals.slice(1), layers: layers().length, sample }), 50);
            return;
          }
          start = performance.now();
          ruler.dispatchEvent(event(frame === 1 ? 'pointerdown' : 'pointermove', x));
          after.port2.postMessage(null);
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    { frames: SCRUB_FRAMES },
  );
  // Whether the scrub reached the canvas at all: the animations are paused at the last seek.
  const paused = await page.evaluate(() => {
    const element = document.querySelector('.scene-canvas .stage-host').shadowRoot.querySelector('[data-node-id="ani-bench"]');
    return element.getAnimations({ subtree: true }).filter((animation) => animation.playState === 'paused').length;
  });

  const frameMedian = median(scrub.times);
  const p95 = percentile(scrub.times, 0.95);
  console.log(
    `scrub over ${SCRUB_FRAMES} frames, ${TRACKS} tracks × ${KEYFRAMES} keyframes (${scrub.layers} layers, ${paused} paused animations): ` +
      `frame (event → seek → window update → animation time → layer styles) median ${frameMedian.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms; ` +
      `frame interval median ${median(scrub.intervals).toFixed(1)} ms`,
  );
  console.log(`ratio ${(frameMedian / FRAME_BUDGET_MS).toFixed(2)} vs ${FRAME_BUDGET_MS} ms`);
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
