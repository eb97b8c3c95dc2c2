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

  it('opens a template scene with its nodes in the tree', async () => {
    await page.screenshot({ path: '/work/shots/scene-editor.png' });
    expect(await tree.getByRole('treeitem').count()).toBeGreaterThan(1);
    expect(errors).toEqual([]);
  });
});
