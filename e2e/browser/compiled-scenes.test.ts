import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { sceneBuilder } from '../../editor/src/scene/compiler/sceneBuilder';
import { loadSceneText } from '../../editor/src/scene/document/sceneDocument';
import { buildFixtureGame } from '../support/fixtureGame.mjs';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game, MountedScene } from '../support/game';

/* eslint-disable @typescript-eslint/no-explicit-any */
declare const SceneManager: Game['SceneManager'];
declare const scenes: Game['scenes'] & {
  lost: MountedScene<'par_sparks', { count: number; lastEvent: string; beats: number }>;
  level: MountedScene;
};

// The fixture game with two of its manifest's scenes replaced by compiled documents: "lost"
// (a showcase of node families) and "level" (a sub-scene it instances twice).
function buildGameWithCompiledScenes() {
  const dir = buildFixtureGame('build/compiled-scene-game');
  const compile = (file: string, key: string) => {
    const doc = loadSceneText(readFileSync(join('e2e/fixtures/compiled', file), 'utf8'));
    writeFileSync(join(dir, 'assets/scenes', `${key}.js`), sceneBuilder(doc.root, key, [], false, false));
  };
  compile('Showcase.oxsc', 'lost');
  compile('Level.oxsc', 'level');
  return dir;
}

describe('compiled scenes in Chromium', () => {
  const session = useChromiumSession(() => serveFolder(buildGameWithCompiledScenes()));
  let page: Page;
  let pageErrors: string[];

  beforeEach(async () => {
    await page?.close();
    page = await session.context.newPage();
    pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.goto(session.url);
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title');
    await page.evaluate(() => SceneManager.SwitchScene('lost', 0, 0));
    await page.waitForFunction(() => (window as any).panelEnters?.length === 2);
  });

  it('mounts with its CSS and calls script methods from buttons and events', async () => {
    const heading = page.locator('.scene-tex-heading');
    expect(await heading.textContent()).toBe('Quote: \u201c`${not code}`\u201d');
    const styles = await heading.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const parent = el.parentElement!.getBoundingClientRect();
      return {
        color: getComputedStyle(el).color,
        before: getComputedStyle(el, '::before').content,
        left: (box.left - parent.left) / (parent.width / 1280),
      };
    });
    expect(styles).toEqual({ color: 'rgb(255, 204, 0)', before: '"\u201c"', left: 128 });

    await page.click('.scene-but-bump');
    await page.click('.scene-but-bump', { button: 'right' });
    expect(await page.evaluate(() => [scenes.lost.count, scenes.lost.lastEvent])).toEqual([12, 'contextmenu']);
    expect(await page.evaluate(() => typeof scenes.lost.dom.par_sparks._particleEngine?.burst)).toBe('function');
    expect(pageErrors).toEqual([]);
  });

  it('shows one sub-scene twice, each instance with its own variables', async () => {
    const labels = await page.locator('.scene-tex-label').allTextContents();
    expect(labels).toEqual(['Left side', 'Untitled']);
    expect(await page.locator('.scene-sce-left .scene-tex-label').textContent()).toBe('Left side');
    // The registered sub-scene object itself is left as it was.
    expect(await page.evaluate(() => [scenes.level.vars, scenes.lost.attachedScenes.length])).toEqual([{ title: 'Untitled' }, 2]);
  });

  it('plays the default clip, fires its marker once per cycle and stops everything on unmount', async () => {
    expect(await page.locator('.scene-ani-pulse').getAttribute('class')).toContain('scene-ani-pulse--playing-ancl-beat0001');
    const start = await page.evaluate(() => scenes.lost.beats);
    await page.waitForTimeout(1000);
    // A 200 ms cycle with one marker: about five beats a second, never one per frame.
    const beats = (await page.evaluate(() => scenes.lost.beats)) - start;
    expect(beats).toBeGreaterThanOrEqual(3);
    expect(beats).toBeLessThanOrEqual(6);

    await page.evaluate(() => SceneManager.SwitchScene('title', 0, 0));
    expect(await page.evaluate(() => (window as any).panelExits)).toEqual(['Left side', 'Untitled']);
    const after = await page.evaluate(() => [scenes.lost.beats, (window as any).innerBeats]);
    await page.waitForTimeout(400);
    expect(await page.evaluate(() => [scenes.lost.beats, (window as any).innerBeats])).toEqual(after);
    expect(after[1]).toBeGreaterThan(0);
    expect(pageErrors).toEqual([]);
  });
});
