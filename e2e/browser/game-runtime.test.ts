import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { buildFixtureGame } from '../support/fixtureGame.mjs';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game, MountedScene } from '../support/game';

// The fixture game's globals, as scene scripts see them.
/* eslint-disable @typescript-eslint/no-explicit-any */
declare const SceneManager: Game['SceneManager'];
declare const SaveManager: Game['SaveManager'];
declare const Store: Game['Store'];
declare const scenes: Game['scenes'] & { title: MountedScene<'tex_heading' | 'tex_badge', { clicks: number }> };
declare const appVersion: Game['appVersion'];
declare const ostrelVersion: Game['ostrelVersion'];
declare const fixtureEvents: [string, number][];

describe('the game runtime in Chromium', () => {
  const session = useChromiumSession(() => serveFolder(buildFixtureGame()));
  let page: Page;
  let consoleLines: { type: string; text: string }[];
  let pageErrors: string[];
  let failedRequests: string[];

  beforeEach(async () => {
    await page?.close();
    page = await session.context.newPage();
    consoleLines = [];
    pageErrors = [];
    failedRequests = [];
    page.on('response', (response) => response.status() >= 400 && failedRequests.push(new URL(response.url()).pathname));
    page.on('console', (message) => consoleLines.push({ type: message.type(), text: message.text() }));
    page.on('pageerror', (error) => pageErrors.push(error.message));
  });

  /** Opens the game and waits until the start scene has run its start hooks and the fade is over. */
  async function openGame() {
    await page.goto(session.url);
    await page.waitForFunction(() => (window as any).fixtureEvents?.some(([name]: [string]) => name === 'title.onEnter'));
    await waitForOverlayIdle();
  }

  async function waitForOverlayIdle() {
    await page.waitForFunction(() => {
      const overlay = document.getElementById('fade-overlay')!;
      return !overlay.classList.contains('visible') && getComputedStyle(overlay).opacity === '0';
    });
  }

  const events = () => page.evaluate(() => fixtureEvents.map(([name]) => name));

  it('boots into the start scene, logging with the caller location', async () => {
    await openGame();
    expect(await page.evaluate(() => SceneManager.GetCurrentScene())).toBe('title');
    expect(await page.locator('#scene-container > .title-container').count()).toBe(1);
    expect(await page.evaluate(() => [appVersion, ostrelVersion])).toEqual(['1.0.0', '0.8.7']);
    expect(consoleLines).toContainEqual({ type: 'log', text: expect.stringMatching(/^\[title\.js:\d+\] Welcome 1$/) });
    expect(consoleLines).toContainEqual({ type: 'log', text: expect.stringMatching(/^\[sceneManager\.js:\d+\] Scene registered: title$/) });
    expect(pageErrors).toEqual([]);
    // Every request of the page succeeds. Chromium's own favicon request (a 404 here) is not a page
    // request, so its console line is the one load error let through below.
    expect(failedRequests).toEqual([]);
    expect(consoleLines.filter((line) => line.type === 'error' && !line.text.startsWith('Failed to load resource'))).toEqual([]);
  });

  it('scales and centres the stage when the window changes size', async () => {
    await openGame();
    const stage = () =>
      page.evaluate(() => {
        const box = document.getElementById('game')!.getBoundingClientRect();
        return [box.left, box.top, box.width, box.height];
      });
    await page.setViewportSize({ width: 1000, height: 1000 });
    await expect.poll(stage).toEqual([0, 218.75, 1000, 562.5]);
    await page.setViewportSize({ width: 1920, height: 1080 });
    await expect.poll(stage).toEqual([0, 0, 1920, 1080]);
    await page.setViewportSize({ width: 1280, height: 800 });
    await expect.poll(stage).toEqual([0, 40, 1280, 720]);
  });

  it('switches scenes through a real fade, fetching the next scene on first use', async () => {
    await openGame();
    expect(await page.locator('script[src="assets/scenes/level.js"]').count()).toBe(0);
    await page.mouse.click(100 + 120, 40 + 300 + 40); // the Play button, below the 40 px letterbox bar
    // Mid fade-out the overlay is partly opaque and catches the pointer.
    await page.waitForFunction(() => {
      const opacity = Number(getComputedStyle(document.getElementById('fade-overlay')!).opacity);
      return opacity > 0.1 && opacity < 0.9;
    });
    expect(await page.evaluate(() => document.getElementById('fade-overlay')!.classList.contains('visible'))).toBe(true);
    expect(await page.evaluate(() => SceneManager.GetCurrentScene())).toBe('title');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'level');
    await waitForOverlayIdle();
    expect(await events()).toEqual(['title.onEnter', 'title.onExit', 'level.onEnter']);
    expect(await page.locator('script[src="assets/scenes/level.js"]').count()).toBe(1);
    expect(await page.locator('#scene-container > *').count()).toBe(1);
    // The new scene starts right after the old one leaves, behind the overlay.
    const [exitedAt, enteredAt] = await page.evaluate(() => [fixtureEvents[1]![1], fixtureEvents[2]![1]]);
    expect(enteredAt! - exitedAt!).toBeLessThan(500);
    await page.screenshot({ path: `${screenshotDir}/game-runtime-level.png` });
  });

  it('blocks clicks on the scene while a fade runs', async () => {
    await openGame();
    const countButton = { x: 400 + 120, y: 40 + 300 + 40 };
    const clicks = () => page.evaluate(() => scenes.title.clicks);
    await page.mouse.click(countButton.x, countButton.y);
    expect(await clicks()).toBe(1);

    await page.evaluate(() => {
      SceneManager.SwitchScene('title', 1, 1);
    });
    await page.waitForFunction(() => document.getElementById('fade-overlay')!.classList.contains('visible'));
    const reset = await page.evaluate(() => scenes.title.clicks);
    for (let i = 0; i < 3; i++) await page.mouse.click(countButton.x, countButton.y);
    // All three clicks happened inside the three-second fade.
    expect(await page.evaluate(() => document.getElementById('fade-overlay')!.classList.contains('visible'))).toBe(true);
    expect(await clicks()).toBe(reset);
    await waitForOverlayIdle();
    await page.mouse.click(countButton.x, countButton.y);
    expect(await clicks()).toBe(reset + 1);
  });

  it('stays on the current scene when the next scene file is missing', async () => {
    await openGame();
    const outcome = await page.evaluate(() =>
      SceneManager.SwitchScene('lost', 0.2, 0).then(
        () => 'resolved',
        (error: Error) => error.message,
      ),
    );
    expect(outcome).toMatch(/^Failed to load scene script: http:\/\/127\.0\.0\.1:\d+\/assets\/scenes\/lost\.js$/);
    await waitForOverlayIdle();
    expect(await page.evaluate(() => SceneManager.GetCurrentScene())).toBe('title');
    expect(await page.locator('#scene-container > .title-container').count()).toBe(1);
    expect(await events()).toEqual(['title.onEnter']);
    expect(consoleLines).toContainEqual({
      type: 'error',
      text: expect.stringMatching(/^\[sceneManager\.js:\d+\] Cannot switch to scene "lost":/),
    });
    expect(failedRequests).toEqual(['/assets/scenes/lost.js']);
  });

  it('loads a save made in another scene', async () => {
    await openGame();
    await page.evaluate(() => {
      Store.Get<string[]>('inventory').push('key');
      SaveManager.Save(1);
      return SceneManager.SwitchScene('level', 0);
    });
    await page.evaluate(() => {
      Store.Set('visits', 40);
      Store.Get<string[]>('inventory').push('sword');
    });
    expect(await page.evaluate(() => SaveManager.GetSlotInfo(1)?.scene)).toBe('title');
    expect(await page.evaluate(() => SaveManager.Load(1))).toBe(true);
    await page.waitForFunction(() => document.querySelector('#scene-container > .title-container'));
    await waitForOverlayIdle();
    expect(await events()).toEqual(['title.onEnter', 'title.onExit', 'level.onEnter', 'level.onExit', 'title.onEnter']);
    expect(await page.evaluate(() => Store.GetState())).toMatchObject({ scene: 'title', visits: 2, inventory: ['key'], paused: false });
    expect(await page.locator('#scene-container > *').count()).toBe(1);
    expect(pageErrors).toEqual([]);
  });

  it('resolves setState on its own animation, restarts it, and never hangs', async () => {
    await openGame();
    const timings = await page.evaluate(async () => {
      const heading = scenes.title.dom.tex_heading;
      const time = async (run: () => Promise<unknown>) => {
        const start = performance.now();
        await run();
        return Math.round(performance.now() - start);
      };
      const result: Record<string, unknown> = {};
      // The badge inside the heading ends its own 50 ms animation first; that must not count.
      const badge = scenes.title.dom.tex_badge;
      badge.style.animation = 'none';
      void badge.offsetWidth;
      badge.style.animation = '';
      result.own = await time(() => heading.setState('show'));
      result.sameAgainNoRepeat = await time(() => heading.setState('show', false));
      let firstSettled = 0;
      heading.setState('show').then(() => (firstSettled = performance.now()));
      await new Promise((r) => setTimeout(r, 100));
      const restartedAt = performance.now();
      result.restarted = await time(() => heading.setState('show'));
      result.firstSettledAfterRestart = Math.round(firstSettled - restartedAt);
      result.noAnimation = await time(() => heading.setState('still'));
      result.unknownKeyframes = await time(() => heading.setState('ghost'));
      const hidden = heading.setState('show');
      await new Promise((r) => setTimeout(r, 50));
      heading.hide();
      result.cancelled = await time(() => hidden);
      heading.show();
      result.state = heading.getState();
      return result;
    });
    expect(timings.own).toBeGreaterThanOrEqual(350);
    expect(timings.sameAgainNoRepeat).toBeLessThan(50);
    expect(timings.restarted).toBeGreaterThanOrEqual(350); // the restarted animation runs in full
    expect(timings.firstSettledAfterRestart).toBeGreaterThanOrEqual(0);
    expect(timings.firstSettledAfterRestart).toBeLessThan(50);
    expect(timings.noAnimation).toBeLessThan(50);
    expect(timings.unknownKeyframes).toBeLessThan(50);
    expect(timings.cancelled).toBeLessThan(250); // the animation itself had 350 ms to go
    expect(timings.state).toBe('show');
  });

  it('keeps DOM nodes and event listeners flat over 200 scene switches', async () => {
    await openGame();
    const cdp = await session.context.newCDPSession(page);
    const switchMany = (count: number) =>
      page.evaluate(async (n) => {
        for (let i = 0; i < n; i++) await SceneManager.SwitchScene(i % 2 ? 'title' : 'level', 0);
      }, count);
    const counters = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const { nodes, jsEventListeners } = await cdp.send('Memory.getDOMCounters');
      return { nodes, jsEventListeners };
    };
    await switchMany(10);
    const before = await counters();
    await switchMany(200);
    const after = await counters();
    expect(after.jsEventListeners).toBe(before.jsEventListeners);
    expect(after.nodes).toBeLessThanOrEqual(before.nodes + 10);
    expect(await page.locator('#scene-container > *').count()).toBe(1);
    expect(await page.locator('head script').count()).toBe(1); // the lazily loaded scene, once
    await cdp.detach();
  });
});
