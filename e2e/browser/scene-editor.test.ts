import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject } from '../support/browserProject';

const projectName = 'Scene Editor Game';

describe('the scene editor in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  let sceneWindow: Locator;
  let tree: Locator;
  const errors: string[] = [];

  const entry = (name: string) => files.getByRole('option', { name, exact: true });
  const row = (name: string) => tree.getByRole('treeitem', { name, exact: true });
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await entry('scenes').dblclick();
    await entry('Main Menu.oxsc').dblclick();
    sceneWindow = page.locator('.scene-editor');
    tree = sceneWindow.getByRole('tree', { name: 'Scene tree' });
    await tree.getByRole('treeitem', { name: 'Root' }).waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/scene-editor-failed.png` });
  });

  /** Waits out the undo history's quiet time, so the next edit is its own step. */
  const pause = () => page.waitForTimeout(600);
  const menuItem = (name: string) => page.getByRole('menuitem', { name, exact: true });

  it('opens a template scene from the file manager and selects nodes with the pointer and the keys', async () => {
    await expect.poll(() => tree.getByRole('treeitem').count()).toBeGreaterThan(5);
    await row('Title').click();
    await expect.poll(() => row('Title').getAttribute('aria-selected')).toBe('true');
    const inspector = sceneWindow.getByRole('complementary', { name: 'Inspector' });
    await expect.poll(() => inspector.getByLabel('Name', { exact: true }).inputValue()).toBe('Title');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => row('Tagline').getAttribute('aria-selected')).toBe('true');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent)).toContain(
      'Tagline',
    );
    await page.keyboard.press('Home');
    await expect.poll(() => row('Root').getAttribute('aria-selected')).toBe('true');
  });

  it('stores each view option and panel change at once, and collapses panels to edge buttons', async () => {
    const setting = (key: string) => page.evaluate((name) => localStorage.getItem(`app_settings_scene_editor.${name}`), key);
    await sceneWindow.getByRole('button', { name: 'View options' }).click();
    await menuItem('Grid').click();
    expect(await setting('show_grid')).toBe('false');
    await sceneWindow.getByRole('button', { name: 'View options' }).click();
    await menuItem('Reference Image').hover();
    await menuItem('Show Reference Bar').click();
    expect(await setting('show_ref_bar')).toBe('true');
    await sceneWindow.getByRole('button', { name: 'Drop reference image here' }).waitFor();

    // The tree's handle takes the keys too; the width stays within its limits.
    const handle = sceneWindow.getByRole('separator', { name: 'Resize scene tree' });
    await handle.focus();
    for (let i = 0; i < 30; i++) await page.keyboard.press('ArrowRight');
    expect(await setting('tree_panel_width')).toBe('480');
    await sceneWindow.getByRole('button', { name: 'Hide scene tree' }).click();
    expect(await setting('tree_collapsed')).toBe('true');
    await sceneWindow.getByRole('button', { name: 'Show scene tree' }).click();
    await tree.waitFor();
    expect(await setting('tree_collapsed')).toBe('false');
    await handle.focus();
    for (let i = 0; i < 15; i++) await page.keyboard.press('ArrowLeft');
    expect(await setting('tree_panel_width')).toBe('240');
  });

  it('adds, duplicates and deletes through the context menu and the keys, with undo and redo', async () => {
    await row('Root').click({ button: 'right' });
    await menuItem('Add Object').hover();
    await menuItem('Image').click();
    await expect.poll(() => row('image').getAttribute('aria-selected')).toBe('true');
    await pause();

    await row('image').click();
    await page.keyboard.press('Control+D');
    await expect.poll(() => row('image 1').getAttribute('aria-selected')).toBe('true');
    await pause();

    await row('image 1').click({ button: 'right' });
    await menuItem('Delete').click();
    await expect.poll(() => row('image 1').count()).toBe(0);
    await pause();

    await row('image').click();
    await page.keyboard.press('Delete');
    await expect.poll(() => row('image').count()).toBe(0);
    await expect.poll(() => row('Root').getAttribute('aria-selected')).toBe('true');
    await pause();

    await page.keyboard.press('Control+Z');
    await expect.poll(() => row('image').count()).toBe(1);
    await page.keyboard.press('Control+Z');
    await expect.poll(() => row('image 1').count()).toBe(1);
    await page.keyboard.press('Control+Shift+Z');
    await expect.poll(() => row('image 1').count()).toBe(0);
    await page.keyboard.press('Control+Shift+Z');
    await expect.poll(() => row('image').count()).toBe(0);
    await page.keyboard.press('Control+Z');
    await expect.poll(() => row('image').count()).toBe(1);
    expect(errors).toEqual([]);
  });

  it('converts a node to a scene file beside this one and shows it in the file manager', async () => {
    await row('Menu Buttons').click({ button: 'right' });
    await menuItem('Convert to Scene').click();
    const box = dialog().getByRole('textbox');
    await expect.poll(() => box.inputValue()).toBe('Menu Buttons');
    await box.fill('');
    await dialog().getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => dialog().innerText()).toContain('Name cannot be empty');
    await box.fill('Button Panel');
    await box.press('Enter');
    await entry('Button Panel.oxsc').waitFor();
    // The node is now an instance: its children live in the new file.
    await expect.poll(() => row('Menu Buttons').getAttribute('aria-selected')).toBe('true');
    expect(await row('Start').count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('turns an image dropped from the file manager on a row into a node there, and reorders rows by dragging', async () => {
    await page.locator('.bottom-panel').getByRole('treeitem', { name: 'images' }).click();
    // Edits within 500 ms of each other are one undo step: the conversion before stays its own.
    await pause();
    await entry('icon.svg').dragTo(row('Tagline'), { targetPosition: { x: 60, y: 2 } });
    await expect.poll(() => row('image 1').getAttribute('aria-selected')).toBe('true');
    const order = () => tree.getByRole('treeitem').evaluateAll((rows) => rows.map((each) => each.getAttribute('aria-label')));
    expect((await order()).slice(0, 4)).toEqual(['Root', 'Title', 'image 1', 'Tagline']);
    await pause();

    // The bottom 28 % of a row drops after it.
    const version = await row('Version').boundingBox();
    await row('image 1').dragTo(row('Version'), { targetPosition: { x: 60, y: version!.height - 2 } });
    await expect
      .poll(async () => (await order()).slice(0, 7))
      .toEqual(['Root', 'Title', 'Tagline', 'Menu Buttons', 'Version', 'image 1', 'Made With']);
    await page.keyboard.press('Control+Z');
    await expect.poll(async () => (await order()).slice(0, 4)).toEqual(['Root', 'Title', 'image 1', 'Tagline']);
    await page.keyboard.press('Control+Z');
    await expect.poll(() => row('image 1').count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('resumes the unsaved edits with their mark after a reload, and saving clears the mark', async () => {
    const unsaved = page.getByLabel('Unsaved changes', { exact: true });
    await unsaved.waitFor();
    await page.waitForTimeout(400);
    await page.reload();
    await tree.getByRole('treeitem', { name: 'Root' }).waitFor();
    await row('image').waitFor();
    await unsaved.waitFor();
    expect(await row('Start').count()).toBe(0);

    // Pointing the window at another scene while dirty asks; keeping the changes keeps the scene.
    await page.locator('.bottom-panel').getByRole('treeitem', { name: 'scenes', exact: true }).click();
    await entry('Game.oxsc').dblclick();
    await expect.poll(() => dialog().innerText()).toContain('This scene has unsaved changes. Discard them and switch scenes?');
    await dialog().getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => page.getByText('Scene - Main Menu').count()).toBe(1);
    await row('image').waitFor();

    await row('image').click();
    await page.keyboard.press('Control+S');
    await unsaved.waitFor({ state: 'detached' });
    await page.screenshot({ path: '/work/shots/scene-editor.png' });
    expect(errors).toEqual([]);
  });
});
