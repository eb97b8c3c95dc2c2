// Frame cost of the runtime 3D player in headless Chromium (software WebGL): a scene of 200
// meshes (boxes, spheres, cylinders on a floor) lit by 4 shadow-casting lights (two directional,
// two point) in an 800×450 canvas. Each frame is one render plus a one-pixel read-back, which
// waits for the frame to be drawn; the figure is the median wall-clock time of 40 frames. Also
// reports how long building the scene graph takes. The anchor is one 60 Hz frame: 16 ms.
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { serveFolder } from '../e2e/support/staticServer.mjs';

const GOAL_MS = 16;
const MESHES = Number(process.env.MESHES ?? 200);
const FRAMES = 40;

// The page resolves three.js the way a built game does: through an import map.
const page = `<!DOCTYPE html><html><body style="margin:0">
<canvas id="stage" style="width:800px;height:450px"></canvas>
<script type="importmap">{"imports": {"three": "/node_modules/three/build/three.module.js", "three/addons/": "/node_modules/three/examples/jsm/"}}</script>
<script type="module">import { Ox3dPlayer } from "/runtime-templates/managers/ox3dPlayer.js"; window.Player = Ox3dPlayer;</script>
</body></html>`;

function document3d(meshes) {
  const node = (id, type, props, at = {}) => ({
    id,
    name: id,
    type,
    visible: true,
    x: 0,
    y: 0,
    z: 0,
    rotationX: 0,
    rotationY: 0,
    rotationZ: 0,
    scaleX: 1,
    scaleY: 1,
    scaleZ: 1,
    props,
    children: [],
    ...at,
  });
  const shapes = ['cube', 'sphere', 'cylinder'];
  const children = [node('floor', 'mesh', { shape: 'plane', width: 30, height: 30, color: '#808080' }, { rotationX: -90 })];
  const side = Math.ceil(Math.sqrt(meshes));
  for (let i = 0; i < meshes - 1; i++) {
    children.push(
      node(
        `mesh${i}`,
        'mesh',
        { shape: shapes[i % 3], color: `hsl(${(i * 37) % 360}, 60%, 55%)` },
        {
          x: (i % side) * 1.5 - side * 0.75,
          y: 0.5,
          z: Math.floor(i / side) * 1.5 - side * 0.75,
          rotationY: (i * 13) % 90,
        },
      ),
    );
  }
  children.push(
    node('sun', 'light_directional', { castShadow: true, intensity: 1.5 }, { x: 5, y: 10, z: 4 }),
    node('moon', 'light_directional', { castShadow: true, intensity: 0.5 }, { x: -6, y: 8, z: -3 }),
    node('lampA', 'light_point', { castShadow: true, intensity: 20 }, { x: 3, y: 3, z: 3 }),
    node('lampB', 'light_point', { castShadow: true, intensity: 20 }, { x: -3, y: 3, z: -3 }),
    node('view', 'camera', { isDefault: true, fov: 50 }, { x: 0, y: 14, z: 18, rotationX: -38 }),
  );
  return node('__root__', 'group', { backgroundColor: '#1a1a1a' }, { children });
}

const server = await serveFolder('.');
const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags });
try {
  const tab = await browser.newPage({ viewport: { width: 800, height: 450 } });
  await tab.route('**/ox3d-bench.html', (route) => route.fulfill({ contentType: 'text/html', body: page }));
  tab.on('console', (m) => console.log('page:', m.text().slice(0, 200)));
  tab.on('crash', () => console.log('page crashed'));
  await tab.goto(`${server.url}ox3d-bench.html`);
  await tab.waitForFunction(() => typeof window.Player === 'function');
  const renderer = await tab.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    return gl ? (info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'WebGL 2') : null;
  });
  if (!renderer) throw new Error('headless Chromium has no WebGL here: no frame time to measure');
  console.log(`WebGL: ${renderer}`);

  const builds = await tab.evaluate(async (root) => {
    const times = [];
    // Built three times (the first pays for compiling the shaders); the last player stays for the
    // frames, with its own loop stopped so that frames are timed one by one, not at the display's pace.
    for (let i = 0; i < 3; i++) {
      window.player?.dispose();
      const canvas = document.getElementById('stage').cloneNode();
      document.getElementById('stage').replaceWith(canvas);
      window.player = new window.Player(canvas);
      const start = performance.now();
      await window.player.mount(root);
      times.push(performance.now() - start);
      cancelAnimationFrame(window.player.frame);
      window.player.frame = 0;
      window.player.rendering = false;
    }
    return times;
  }, document3d(MESHES));
  console.log(`scene graph build: ${builds.map((t) => t.toFixed(1)).join(' / ')} ms (first, second, third)`);

  // One frame per call: a render plus a one-pixel read-back, which waits for the frame to be drawn.
  const frame = () =>
    tab.evaluate(() => {
      const { player } = window;
      const gl = player.renderer.getContext();
      const start = performance.now();
      player.renderer.render(player.scene, player.camera);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      return performance.now() - start;
    });
  let times = [];
  try {
    for (let i = 0; i < 5; i++) await frame(); // warm-up
    for (let i = 0; i < FRAMES; i++) times.push(await frame());
  } catch (error) {
    console.log(`frames could not be drawn: ${error.message.split('\n')[0]}`);
    times = [];
  }
  console.log(
    `load average during the run: ${loadavg()
      .map((l) => l.toFixed(1))
      .join(' ')}`,
  );
  if (times.length) {
    times.sort((a, b) => a - b);
    const median = times[times.length >> 1];
    console.log(`frame p90 ${times[Math.floor(times.length * 0.9)].toFixed(2)} ms`);
    console.log(
      `${MESHES} meshes, 4 shadowed lights: ${median.toFixed(2)} ms median frame; ratio ${(median / GOAL_MS).toFixed(2)} vs ${GOAL_MS} ms goal`,
    );
  } else {
    const build = builds.at(-1);
    console.log(
      `${MESHES} meshes, 4 shadowed lights: no frame time (WebGL failed); scene graph build ${build.toFixed(2)} ms; ratio ${(build / GOAL_MS).toFixed(2)} vs ${GOAL_MS} ms`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
