import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game } from '../support/game';

/* eslint-disable @typescript-eslint/no-explicit-any */
declare const SceneManager: Game['SceneManager'];
declare const scenes: any;

// A project with the 3D and Spine modules on: "Stage" holds a 3D room (a box, a floor, a shadowed
// light, two copies of one glTF model, two cameras) and a two-bone Spine character; "Empty" holds
// neither; "Broken" holds an unreadable 3D document, a room whose model is missing and a Spine
// character whose atlas names a page that is not there.
const fixture = 'e2e/fixtures/projects/three-spine';
const gamesDir = 'build/three-spine-games';

/** Builds the fixture with the command line, as a development build and as a minified production build. */
function buildGames() {
  rmSync(gamesDir, { recursive: true, force: true });
  mkdirSync(gamesDir, { recursive: true });
  const prodSource = join(gamesDir, 'prod-source');
  cpSync(fixture, prodSource, { recursive: true });
  const settings = JSON.parse(readFileSync(join(prodSource, 'project.json'), 'utf8'));
  writeFileSync(join(prodSource, 'project.json'), JSON.stringify({ ...settings, 'build.buildType': 'prod', 'build.minify': true }));
  for (const [name, source] of [
    ['dev', fixture],
    ['prod', prodSource],
  ]) {
    const run = spawnSync('node', ['scripts/ostrel.mjs', 'build', source!, '--out-dir', join(gamesDir, name!)], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`ostrel build ${source} failed:\n${run.stdout}${run.stderr}`);
  }
  return serveFolder(gamesDir);
}

// Counts WebGL contexts as the page makes them; one that was lost (freed) no longer counts.
function countContexts() {
  const made: WebGLRenderingContext[] = [];
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, kind: string, ...rest: unknown[]) {
    const context = (getContext as any).call(this, kind, ...rest);
    if (context && /webgl/.test(kind) && !made.includes(context)) made.push(context);
    return context;
  } as any;
  (window as any).liveContexts = () => made.filter((context) => !context.isContextLost()).length;
}

describe('3D and Spine nodes in a built game, in Chromium', () => {
  const session = useChromiumSession(buildGames);
  let page: Page;
  let problems: string[];
  let warnings: string[];
  let requests: string[];

  beforeEach(async () => {
    await page?.close();
    page = await session.context.newPage();
    await page.addInitScript(countContexts);
    problems = [];
    warnings = [];
    requests = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'warning' && /^(Ox3dPlayer|Spine):/.test(message.text())) warnings.push(message.text());
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) problems.push(`console: ${message.text()}`);
    });
    page.on('request', (request) => requests.push(new URL(request.url()).pathname));
    page.on(
      'response',
      (response) => response.status() >= 400 && problems.push(`${response.status()} ${new URL(response.url()).pathname}`),
    );
  });

  const open = async (variant: string) => {
    await page.goto(`${session.url}${variant}/`);
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'stage', null, { timeout: 60_000 });
  };

  /** Waits until the stage's 3D room has drawn frames and its Spine character has its skeleton. */
  const stageShowing = () =>
    page.waitForFunction(
      () => {
        const dom = scenes.stage.dom;
        // The predicate must answer at once: the player is noted on the element once it is there.
        const hero = dom?.spi_hero00000001;
        hero?._spinePlayerPromise?.then((player: unknown) => (hero.testPlayer = player));
        return dom?.sce_room000000001?._ox3dPlayer?.framesDrawn > 2 && !!hero?.testPlayer?.skeleton;
      },
      null,
      { timeout: 60_000, polling: 100 },
    );

  it.each(['dev', 'prod'])(
    '%s: mounts both players, unmounts them cleanly and leaves no contexts behind over ten scene switches',
    async (variant) => {
      await open(variant);
      await stageShowing();
      const shown = await page.evaluate(async () => {
        const player = scenes.stage.dom.sce_room000000001._ox3dPlayer;
        const spine = await scenes.stage.dom.spi_hero00000001._spinePlayerPromise;
        const copies: number[] = [];
        player.scene.traverse((object: any) => object.userData.ox3dModelCopy && object.isMesh && copies.push(object.id));
        return {
          fov: player.camera.fov,
          position: player.camera.position.toArray(),
          background: player.scene.background.getHexString(),
          fog: player.scene.fog?.far,
          modelMeshes: copies.length,
          animation: spine.animationState.tracks[0].animation.name,
          live: (window as any).liveContexts(),
        };
      });
      // The camera marked default wins over the first one; each model copy is drawn from one download.
      expect(shown).toEqual({ fov: 40, position: [0, 3, 8], background: '1a1a1a', fog: 50, modelMeshes: 2, animation: 'wave', live: 2 });
      expect(requests.filter((path) => path.endsWith('tri.gltf'))).toHaveLength(1);
      // The atlas page was asked for where the manifest has the image, not beside the atlas.
      expect(requests).toContain('/' + variant + '/assets/images/hero.png');
      await page.screenshot({ path: `build/screenshots/game-3d-spine-${variant}.png` });

      for (let i = 0; i < 10; i++) {
        await page.evaluate(() => SceneManager.SwitchScene('empty', 0, 0));
        await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'empty' && (window as any).liveContexts() === 0, null, {
          timeout: 30_000,
        });
        await page.evaluate(() => SceneManager.SwitchScene('stage', 0, 0));
        await stageShowing();
      }
      expect(await page.evaluate(() => (window as any).liveContexts())).toBe(2);
      await page.evaluate(() => SceneManager.SwitchScene('empty', 0, 0));
      await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'empty');
      expect(await page.evaluate(() => [(window as any).liveContexts(), document.querySelectorAll('canvas').length])).toEqual([0, 0]);
      expect(problems).toEqual([]);
      expect(warnings).toEqual([]);
    },
    240_000,
  );

  it('an unreadable 3D document, a missing model and a missing atlas page are logged by name; the rest plays', async () => {
    await open('dev');
    await page.evaluate(() => SceneManager.SwitchScene('broken', 0, 0));
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'broken');
    await page.waitForFunction(() => scenes.broken.dom.sce_lostmodel0001?._ox3dPlayer?.framesDrawn > 2, null, { timeout: 60_000 });
    const spine = await page.evaluate(async () => {
      const player = await scenes.broken.dom.spi_badatlas00001._spinePlayerPromise;
      return [player, scenes.broken.dom.spi_badatlas00001.childElementCount];
    });
    expect(spine).toEqual([null, 0]);
    expect(await page.locator('.scene-tex-still00000001').textContent()).toBe('The rest plays');
    expect(warnings).toEqual(
      expect.arrayContaining([
        expect.stringMatching(/^Ox3dPlayer: failed to load 3D scene "assets\/rooms\/Broken\.ox3d"/),
        expect.stringMatching(/^Ox3dPlayer: failed to load model "assets\/models\/Gone\.glb"/),
        'Spine: texture page "Gone Page.png" not found',
      ]),
    );
    // The room with the lost model still shows its box.
    expect(
      await page.evaluate(() => scenes.broken.dom.sce_lostmodel0001._ox3dPlayer.scene.getObjectsByProperty('isMesh', true).length),
    ).toBe(1);
    // The only failures are the two missing files themselves.
    expect(problems.sort()).toEqual(['404 /dev/gone.glb', '404 /dev/gone_page']);
  }, 120_000);

  it('a 3D room keeps drawing after its WebGL context is lost and restored', async () => {
    await open('dev');
    await stageShowing();
    const drawn = await page.evaluate(async () => {
      const player = scenes.stage.dom.sce_room000000001._ox3dPlayer;
      const gl = player.renderer.getContext();
      const control = gl.getExtension('WEBGL_lose_context');
      const frames = () => player.framesDrawn;
      const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
      const lost = new Promise((resolve) => player.canvas.addEventListener('webglcontextlost', resolve, { once: true }));
      control.loseContext();
      await lost;
      const atLoss = frames();
      await wait(300);
      const whileLost = frames() - atLoss;
      const restored = new Promise((resolve) => player.canvas.addEventListener('webglcontextrestored', resolve, { once: true }));
      control.restoreContext();
      await restored;
      const atRestore = frames();
      await wait(500);
      return { whileLost, afterRestore: frames() - atRestore, contextLost: gl.isContextLost() };
    });
    expect(drawn.whileLost).toBe(0);
    expect(drawn.afterRestore).toBeGreaterThan(0);
    expect(drawn.contextLost).toBe(false);
    expect(problems).toEqual([]);
  }, 120_000);
});
