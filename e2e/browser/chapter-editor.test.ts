import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject } from '../support/browserProject';

const projectName = 'Chapter Editor Story';

interface StoredNode {
  id: string;
  isStartNode?: boolean;
  content: string;
}

describe('the chapter editor in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  const errors: string[] = [];

  const window = () => page.getByRole('dialog', { name: 'Chapter - lighthouse' });
  const bar = () => window().getByRole('toolbar', { name: 'Chapter editor' });
  const status = () => bar().getByRole('status');
  const menu = () => page.getByRole('menu');

  /** The chapter file as stored in the origin-private file system. */
  const storedFile = () =>
    page.evaluate(async (name) => {
      let dir = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(name);
      for (const part of ['assets', 'chapters']) dir = await dir.getDirectoryHandle(part);
      return JSON.parse(await (await (await dir.getFileHandle('lighthouse.oxcp')).getFile()).text()) as { nodes: StoredNode[] };
    }, projectName);

  /** The story state the editor keeps in local storage (written a moment after each change). */
  const storedState = () =>
    page.evaluate(
      () => JSON.parse(localStorage.getItem('story') ?? 'null') as Record<string, unknown> & { editingChapter: { nodes: StoredNode[] } },
    );
  const storedIds = async () => (await storedState())?.editingChapter?.nodes.map((node) => node.id);

  async function openChapter() {
    await files.getByRole('option', { name: 'chapters', exact: true }).dblclick();
    await files.getByRole('option', { name: 'lighthouse.oxcp', exact: true }).dblclick();
    await bar().getByText('lighthouse', { exact: true }).waitFor();
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Narrative', projectName);
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await openChapter();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/chapter-editor-failed.png` });
  });

  it('adds, duplicates, moves the start flag and saves through menus and keys; the start node cannot be deleted', async () => {
    await expect.poll(() => status().count()).toBe(0);
    // Nothing selected: the menu key opens the canvas menu (the window has the focus once loaded).
    await page.keyboard.press('Shift+F10');
    await menu().getByRole('menuitem', { name: 'Add Node' }).click();
    await expect.poll(() => status().textContent()).toBe('Unsaved changes');
    // A new node opens its title field; Escape keeps the id it was given.
    await page.getByRole('textbox', { name: 'Node title' }).waitFor();
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+d');
    await expect.poll(storedIds).toEqual(['start', 'cove', 'tower', 'dawn', 'node', 'node_1']);

    // The menu key opens the selected node's menu.
    await page.keyboard.press('Shift+F10');
    await menu().getByRole('menuitem', { name: 'Set as Start Node' }).click();
    await page.keyboard.press('Shift+F10');
    await expect.poll(() => menu().getByRole('menuitem', { name: 'Delete' }).isDisabled()).toBe(true);
    await expect.poll(() => menu().getByRole('menuitem', { name: 'Set as Start Node' }).count()).toBe(0);
    await page.screenshot({ path: '/work/shots/chapter-editor.png' });
    await page.keyboard.press('Escape');
    await page.keyboard.press('Delete');

    await page.keyboard.press('Control+s');
    await expect.poll(() => status().textContent()).toBe('Saved');
    const saved = await storedFile();
    expect(saved.nodes.filter((node) => node.isStartNode).map((node) => node.id)).toEqual(['node_1']);
    expect(saved.nodes.map((node) => node.id)).toContain('node');
    // "Saved" returns to nothing after two seconds.
    await expect.poll(() => status().count(), { timeout: 5000 }).toBe(0);
  });

  it('keeps an unsaved edit over a reload, and undoes it with Ctrl+Z', async () => {
    await bar().getByRole('button', { name: 'Add Node' }).click();
    await expect.poll(storedIds).toContain('node_2');
    await page.reload();
    await bar().getByText('lighthouse', { exact: true }).waitFor();
    await expect.poll(() => status().textContent()).toBe('Unsaved changes');
    expect((await storedFile()).nodes.map((node) => node.id)).not.toContain('node_2');

    // The restored chapter is the one edited: undo goes back to the saved one.
    await bar().getByRole('button', { name: 'Add Node' }).click();
    await expect.poll(storedIds).toContain('node_3');
    // Undo is for the chapter, not the open title field: close it first.
    await page.getByRole('textbox', { name: 'Node title' }).waitFor();
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+z');
    await expect.poll(storedIds).not.toContain('node_3');
    expect(await storedIds()).toContain('node_2');
    await page.keyboard.press('Control+Shift+z');
    await expect.poll(storedIds).toContain('node_3');
  });

  it('asks before closing with unsaved changes, and keeps the window on refusal', async () => {
    const close = window().getByRole('button', { name: 'Close' });
    await close.click();
    const dialog = page.locator('.dialog-backdrop').getByRole('dialog');
    await expect.poll(() => dialog.textContent()).toContain('Discard changes?');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => window().count()).toBe(1);
    await close.click();
    await dialog.getByRole('button', { name: 'Discard' }).click();
    await expect.poll(() => window().count()).toBe(0);
    expect(errors).toEqual([]);
  });
});
