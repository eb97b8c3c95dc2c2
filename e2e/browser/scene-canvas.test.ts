import { mkdirSync } from 'node:fs';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { createBrowserProject, findStoredNode, storedText } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';
import type { Game } from '../support/game';
import { useTemplateGame } from '../support/templateGame';

declare const SceneManager: Game['SceneManager'];

const projectName = 'Canvas Game';
const shots = '/work/shots';

interface StoredNode {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  rotation: number;
  xUnit?: string;
  children: StoredNode[];
}

describe('the scene canvas', () => {
  const editor = useBuiltEditorInChromium();
  const game = useTemplateGame('templates/basic_template');
  let page: Page;
  let canvas: Locator;
  const errors: string[] = [];

  /** A node of the scene as saved in the project's storage. */
  const saved = async (id: string) =>
    findStoredNode<StoredNode>(
      JSON.parse((await storedText(page, projectName, 'assets/scenes/Main Menu.oxsc'))!).root,
      (node) => node.id === id,
    );
  const zoom = async () => Number(await canvas.getAttribute('data-zoom'));
  const centreOf = async (locator: Locator) => {
    const box = (await locator.boundingBox())!;
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const drag = async (from: { x: number; y: number }, by: { x: number; y: number }) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let step = 1; step <= 6; step++) await page.mouse.move(from.x + (by.x * step) / 6, from.y + (by.y * step) / 6);
    await page.mouse.up();
  };
  const save = async (id: string, check: (node: StoredNode) => boolean) => {
    await page.keyboard.press('Control+S');
    await expect.poll(async () => check((await saved(id))!), { timeout: 5000 }).toBe(true);
    return (await saved(id))!;
  };

  beforeAll(async () => {
    mkdirSync(shots, { recursive: true });
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
    await files.getByRole('option', { name: 'Main Menu.oxsc', exact: true }).dblclick();
    canvas = page.locator('.scene-canvas');
    // Playwright's CSS locators reach into the canvas's shadow root.
    await canvas.locator('[data-node-id="title"]').waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/scene-canvas-failed.png` });
  });

  it('draws the template scene as the built game does', async () => {
    // The stage's own text, images and the scene's CSS as the game has them.
    await expect.poll(() => canvas.locator('[data-node-id="title"]').textContent()).toBe('Lantern Square');
    const title = canvas.locator('[data-node-id="title"]');
    expect(await title.evaluate((element) => getComputedStyle(element).textShadow)).toContain('rgba(243, 181, 98, 0.35)');
    // Hidden: transparent, but laid out.
    expect(await canvas.locator('[data-node-id="settings"]').evaluate((element) => getComputedStyle(element).opacity)).toBe('0');
    await page.waitForTimeout(1500);
    await canvas.screenshot({ path: `${shots}/scene-canvas.png` });

    await game.page.goto(game.url);
    await game.page.waitForFunction(() => SceneManager.GetCurrentScene() === 'main_menu', null, { timeout: 15_000 });
    await game.overlayIdle();
    await game.page.waitForTimeout(1500);
    await game.page.screenshot({ path: `${shots}/scene-game.png` });
    expect(errors).toEqual([]);
  });

  it('moves a node by dragging it, stored in its units once saved', async () => {
    const title = canvas.locator('[data-node-id="title"]');
    const z = await zoom();
    await drag(await centreOf(title), { x: 48, y: 30 });
    await canvas.locator('.overlay[data-node-id="title"]').waitFor();
    const node = await save('title', (n) => n.x !== 120);
    expect(node.x).toBeCloseTo(120 + 48 / z, 1);
    expect(node.y).toBeCloseTo(150 + 30 / z, 1);
    expect(node.xUnit ?? 'px').toBe('px');
  });

  it('resizes with Shift keeping the aspect, and rotates with Shift in steps of 15°', async () => {
    const before = (await saved('title'))!;
    await page.keyboard.down('Shift');
    await drag(await centreOf(canvas.locator('.handle-br')), { x: 60, y: 4 });
    await page.keyboard.up('Shift');
    const resized = await save('title', (n) => n.w !== before.w);
    expect(resized.w).toBeGreaterThan(before.w);
    expect(resized.w / resized.h).toBeCloseTo(before.w / before.h, 2);

    const handle = await centreOf(canvas.locator('.rotate-br'));
    await page.keyboard.down('Shift');
    await drag(handle, { x: -40, y: 90 });
    await page.keyboard.up('Shift');
    const rotated = await save('title', (n) => n.rotation !== 0);
    expect(rotated.rotation % 15).toBe(0);
    expect(Math.abs(rotated.rotation)).toBeGreaterThan(0);
    expect(Math.abs(rotated.rotation)).toBeLessThanOrEqual(180);
  });

  it('nudges the selected node with the arrow keys and lets Tab leave the canvas', async () => {
    const before = (await saved('title'))!;
    await canvas.focus();
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Shift+ArrowDown');
    const nudged = await save('title', (n) => n.y !== before.y);
    expect(nudged.x).toBeCloseTo(before.x - 1, 3);
    expect(nudged.y).toBeCloseTo(before.y + 10, 3);

    await canvas.focus();
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.closest('.scene-canvas') === null)).toBe(true);
    expect(errors).toEqual([]);
  });
});
