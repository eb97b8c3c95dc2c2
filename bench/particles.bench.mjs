// Frame cost of the particle engine in headless Chromium: one engine on an 800×600 canvas at 200,
// 1,000 and 5,000 live particles, median of (step + draw + raster flush) per frame, in CPU time
// of the page's main thread. The anchor is the frame budget we hold it to: 8 ms for 5,000
// particles on this machine. Also reports the prewarm of the heaviest configuration the editor
// allows, which runs while a scene mounts.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';

const GOAL_MS = 8;
const SIZES = [200, 1000, 5000];

const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  args: chromiumFlags,
});

try {
  const tab = await browser.newPage();
  await tab.addScriptTag({ path: 'runtime-templates/managers/particleEngine.js' });
  await tab.waitForFunction(() => typeof window.ParticleEngine === 'function');

  // Wall-clock time on this shared two-core machine swings with whatever else runs, so each frame
  // is also measured as CPU time of the page's main thread (where an unaccelerated canvas is
  // rasterised when it is read back), less the cost of an empty round trip.
  const cdp = await tab.context().newCDPSession(tab);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const threadTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value * 1000;
  const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
  async function cpuPerCall(expression, calls) {
    const times = [];
    for (let i = 0; i < calls; i++) {
      const before = await threadTime();
      await tab.evaluate(expression);
      times.push((await threadTime()) - before);
    }
    return times;
  }
  const overhead = median(await cpuPerCall('0', 60));

  const results = {};
  for (const count of SIZES) {
    await tab.evaluate((count) => {
      // A fresh canvas per size, so one run's readbacks cannot change how the next one renders.
      const canvas = document.createElement('canvas');
      canvas.width = 800;
      canvas.height = 600;
      document.body.append(canvas);
      const ctx = canvas.getContext('2d');
      // A busy, colourful emitter: every particle changes size, colour and alpha each frame.
      const engine = new window.ParticleEngine(ctx, {
        autoplay: false,
        maxParticles: count,
        emissionRate: count / 4,
        lifetimeMin: 4000,
        lifetimeMax: 6000,
        sizeStart: 10,
        sizeEnd: 2,
        colorStart: '#ff8800',
        colorEnd: '#2266ff',
        gravity: 20,
        noise: 30,
      });
      for (let i = 0; i < count; i++) engine.spawn();
      window.bench = { engine, canvas, wall: [] };
      window.benchFrame = () => {
        const start = performance.now();
        engine.step(1000 / 60);
        engine.draw();
        ctx.getImageData(0, 0, 1, 1); // waits for the canvas to be rasterised
        window.bench.wall.push(performance.now() - start);
      };
      for (let i = 0; i < 20; i++) window.benchFrame(); // warm-up
      window.bench.wall.length = 0;
    }, count);
    const cpu = (await cpuPerCall('benchFrame()', 150)).map((t) => Math.max(0, t - overhead));
    const wall = await tab.evaluate(() => {
      window.bench.engine.stop();
      window.bench.canvas.remove();
      return window.bench.wall;
    });
    results[count] = { cpu: median(cpu), wall: median(wall) };
    console.log(
      `${count} particles: median frame ${results[count].cpu.toFixed(2)} ms of CPU ` + `(wall clock ${results[count].wall.toFixed(2)} ms)`,
    );
  }

  // The heaviest prewarm the editor allows, while a scene mounts: the longest single slice of it
  // (one frame's stall) and how many frames pass before the first drawn one.
  const prewarm = await tab.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 800;
    canvas.height = 600;
    const ctx = canvas.getContext('2d');
    const mountStart = performance.now();
    const engine = new window.ParticleEngine(ctx, {
      prewarm: true,
      maxParticles: 5000,
      emissionRate: 1000,
      lifetimeMin: 20000,
      lifetimeMax: 20000,
      noise: 500,
      gravity: 100,
    });
    let longest = performance.now() - mountStart;
    const slice = engine.continuePrewarm.bind(engine);
    engine.continuePrewarm = () => {
      const start = performance.now();
      slice();
      longest = Math.max(longest, performance.now() - start);
    };
    let frames = 0;
    while (engine.prewarmLeft > 0) {
      await new Promise((done) => requestAnimationFrame(done));
      frames++;
    }
    const total = performance.now() - mountStart;
    engine.stop();
    return { longest, frames, total };
  });
  console.log(
    `prewarm, heaviest editor configuration (5,000 particles, 20 s lifetime, noise): ` +
      `longest frame slice ${prewarm.longest.toFixed(1)} ms, first drawn frame after ${prewarm.frames} frames ` +
      `(${prewarm.total.toFixed(0)} ms)`,
  );

  // Other work on the machine slows every figure here; the load shows how much to trust them.
  console.log(
    `load average during the run: ${loadavg()
      .map((l) => l.toFixed(1))
      .join(' ')}`,
  );
  const figure = results[5000].cpu;
  console.log(`5000 particles: ${figure.toFixed(2)} ms median frame (CPU); ratio ${(figure / GOAL_MS).toFixed(2)} vs ${GOAL_MS} ms goal`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
