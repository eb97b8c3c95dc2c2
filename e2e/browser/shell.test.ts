import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

describe('the application shell', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    // A blank project made in the hub opens in the project editor, and stays the last project,
    // which the editor restores after a reload.
    await page.goto(editor.url);
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('Harbour');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByText('Harbour', { exact: true }).waitFor();
  });

  const windowNamed = (name: string): Locator => page.getByRole('dialog', { name });
  const box = async (locator: Locator) => (await locator.boundingBox())!;

  async function openFromMainMenu(item: string) {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: item }).click();
  }

  /** Presses the top-left corner of the title bar, which the cascade never covers. */
  async function bringToFront(window: Locator) {
    const bar = await box(window.locator('header'));
    await page.mouse.click(bar.x + 6, bar.y + 6);
  }

  async function dragTitle(window: Locator, to: { x: number; y: number }) {
    const bar = await box(window.locator('header'));
    await page.mouse.move(bar.x + 40, bar.y + bar.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.mouse.up();
  }

  it('restores the last project and opens tool windows from the main menu, the last in front', async () => {
    await openFromMainMenu('Project Settings');
    await openFromMainMenu('Preferences');
    const settings = windowNamed('Project Settings');
    const preferences = windowNamed('Preferences');
    await preferences.waitFor();
    const z = async (locator: Locator) => Number(await locator.evaluate((element) => getComputedStyle(element).zIndex));
    expect(await z(preferences)).toBeGreaterThan(await z(settings));
    // Cascade: the second window opens 20 px below and right of the first.
    const [a, b] = [await box(settings), await box(preferences)];
    expect([b.x - a.x, b.y - a.y]).toEqual([20, 20]);
    await page.waitForTimeout(100);
    await page.screenshot({ path: `${screenshotDir}/shell-two-windows.png` });
  });

  it('docks a window dragged to the left edge and maximises one dragged to the top', async () => {
    const preferences = windowNamed('Preferences');
    const workspace = await box(page.locator('.workspace'));
    await dragTitle(preferences, { x: workspace.x + 1, y: workspace.y + 300 });
    expect(await box(preferences)).toMatchObject({ x: workspace.x, width: workspace.width / 2 });

    await dragTitle(preferences, { x: workspace.x + 400, y: workspace.y + 5 });
    expect(await box(preferences)).toMatchObject({ x: workspace.x, y: workspace.y, width: workspace.width });

    // A double-click on the title bar restores it.
    await preferences.locator('header h2').dblclick();
    expect((await box(preferences)).width).toBe(620);
  });

  it('resizes from a corner, never below the minimum size', async () => {
    const preferences = windowNamed('Preferences');
    const start = await box(preferences);
    const corner = await box(preferences.locator('.floating-window__handle--se'));
    await page.mouse.move(corner.x + 5, corner.y + 5);
    await page.mouse.down();
    await page.mouse.move(corner.x + 65, corner.y + 45, { steps: 4 });
    await page.mouse.up();
    expect(await box(preferences)).toMatchObject({
      x: start.x,
      y: start.y,
      width: start.width + 60,
      height: start.height + 40,
    });

    const handle = await box(preferences.locator('.floating-window__handle--se'));
    await page.mouse.move(handle.x + 5, handle.y + 5);
    await page.mouse.down();
    await page.mouse.move(start.x - 500, start.y - 500, { steps: 4 });
    await page.mouse.up();
    expect(await box(preferences)).toMatchObject({ width: 100, height: 80 });
  });

  it('keeps the workspace still when a control of a window hanging off its edge takes the focus', async () => {
    const settings = windowNamed('Project Settings');
    await bringToFront(settings);
    const start = await box(settings);
    const workspace = await box(page.locator('.workspace'));
    // Lower the window until its buttons are below the workspace's edge (a drop in the bottom 40 px would maximise it).
    await dragTitle(settings, { x: start.x + 40, y: workspace.y + workspace.height - 60 });
    const lowered = await box(settings);
    const hidden = settings.getByRole('tab', { name: 'Debug' });
    expect((await box(hidden)).y).toBeGreaterThan(workspace.y + workspace.height);

    await hidden.evaluate((tab: HTMLElement) => tab.focus());
    expect(await hidden.evaluate((tab) => tab === document.activeElement)).toBe(true);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await page.locator('.window-layer').evaluate((layer) => [layer.scrollTop, layer.scrollLeft])).toEqual([0, 0]);
    expect(await box(settings)).toEqual(lowered);
    await dragTitle(settings, { x: start.x + 40, y: start.y + 16 });
  });

  it('asks the editor inside before closing and keeps the window when the user keeps editing', async () => {
    const settings = windowNamed('Project Settings');
    await bringToFront(settings);
    await settings.getByLabel('Project Name').fill('Harbour Lights');
    await settings.getByRole('button', { name: 'Close' }).click();
    const ask = page.getByRole('alertdialog');
    await ask.waitFor();
    await ask.getByRole('button', { name: 'Cancel' }).click();
    expect(await settings.isVisible()).toBe(true);

    await settings.getByRole('button', { name: 'Close' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Discard' }).click();
    await settings.waitFor({ state: 'detached' });
  });

  it('works the main menu from the keyboard', async () => {
    await page.getByRole('button', { name: 'Main menu' }).focus();
    await page.keyboard.press('Enter');
    const first = page.getByRole('menuitem').first();
    await expect.poll(() => first.evaluate((element) => element === document.activeElement)).toBe(true);
    // File Browser, Animation Window, Styles Manager, Font Manager, Variables Manager, Import, Export, Project Settings
    for (let i = 0; i < 7; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await windowNamed('Project Settings').waitFor();

    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.keyboard.press('Escape');
    expect(await page.getByRole('menu').count()).toBe(0);
  });

  it('switches the language at once and keeps the theme across a reload', async () => {
    const preferences = windowNamed('Preferences');
    await bringToFront(preferences);
    await preferences.getByRole('tab', { name: 'Theme' }).click();
    await preferences.locator('select[data-key="theme"]').selectOption('light');
    await preferences.getByRole('tab', { name: 'Language' }).click();
    await preferences.locator('select[data-key="language"]').selectOption('fr');
    await page.getByRole('button', { name: 'Menu principal' }).waitFor();
    await page.reload();
    await page.getByRole('button', { name: 'Menu principal' }).waitFor();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    // Open windows come back with the project.
    await page.getByRole('dialog', { name: 'Préférences' }).waitFor();
    await page.screenshot({ path: `${screenshotDir}/shell-light-french.png` });
    expect(errors).toEqual([]);
  });
});
