import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { writeBrowserProjectFiles } from '../support/previewProject';
import { createBrowserProject } from '../support/browserProject';

const projectName = 'File Manager Game';

/** The project's "file-metas.json" as stored in the origin-private file system. */
async function registryPaths(page: Page): Promise<string[]> {
  return page.evaluate(async (name) => {
    const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
    const file = await (await (await projects.getDirectoryHandle(name)).getFileHandle('file-metas.json')).getFile();
    const parsed = JSON.parse(await file.text()) as { assets: Record<string, { path: string }> };
    return Object.values(parsed.assets).map((entry) => entry.path);
  }, projectName);
}

/** Names in a project folder of the origin-private file system ("" for none). */
async function storedNames(page: Page, folder: string): Promise<string[]> {
  return page.evaluate(
    async ({ name, folder }) => {
      let dir = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(name);
      for (const part of folder.split('/')) dir = await dir.getDirectoryHandle(part);
      const names: string[] = [];
      for await (const key of (dir as unknown as { keys(): AsyncIterable<string> }).keys()) names.push(key);
      return names.sort();
    },
    { name: projectName, folder },
  );
}

describe('the file manager in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let panel: Locator;
  let files: Locator;
  const errors: string[] = [];

  const entry = (name: string) => files.getByRole('option', { name, exact: true });
  // The shell's modal dialog, not the floating windows (which are dialogs too).
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');

  async function prompt(text: string, button: string) {
    const box = dialog().getByRole('textbox');
    await box.fill(text);
    await dialog().getByRole('button', { name: button }).click();
  }

  async function openFolder(name: string) {
    await entry(name).dblclick();
    await expect.poll(() => panel.getByRole('navigation', { name: 'Current folder' }).innerText()).toContain(name);
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    panel = page.locator('.bottom-panel');
    files = panel.getByRole('listbox', { name: 'Files' });
    await entry('images').waitFor();
    // A taller panel, as a user would drag it, so drags need no scrolling.
    const grip = await panel.getByRole('separator').boundingBox();
    await page.mouse.move(grip!.x + 200, grip!.y + 2);
    await page.mouse.down();
    await page.mouse.move(grip!.x + 200, grip!.y - 300, { steps: 4 });
    await page.mouse.up();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/file-manager-failed.png` });
  });

  it('lists "assets" with folders first, navigates with history and shows the tree', async () => {
    const names = await files.getByRole('option').evaluateAll((items) => items.map((item) => item.getAttribute('aria-label')));
    const kinds = await files.getByRole('option').evaluateAll((items) => items.map((item) => item.getAttribute('data-kind')));
    expect(kinds.indexOf('file') === -1 || kinds.lastIndexOf('directory') < kinds.indexOf('file')).toBe(true);
    expect(names).toContain('scenes');
    const tree = panel.getByRole('tree');
    await expect.poll(() => tree.getByRole('treeitem').count()).toBeGreaterThan(1);
    await page.screenshot({ path: `${screenshotDir}/file-manager-grid.png` });

    await openFolder('images');
    await openFolder('ui');
    await panel.getByRole('button', { name: 'Back' }).click();
    await panel.getByRole('button', { name: 'Back' }).click();
    await panel.getByRole('button', { name: 'Forward' }).click();
    await expect.poll(() => panel.getByRole('navigation', { name: 'Current folder' }).innerText()).toMatch(/assets\s*\/\s*images$/);
    // The tree's "assets" row goes back to the root folder.
    await tree.getByRole('button', { name: 'assets', exact: true }).click();
    await entry('images').waitFor();
  });

  it('creates a folder and a scene file, renames and refuses a taken or bad name', async () => {
    await files.click({ button: 'right', position: { x: 5, y: 5 } });
    await page.getByRole('menuitem', { name: 'Create' }).hover();
    await page.screenshot({ path: `${screenshotDir}/file-manager-menu.png` });
    await page.getByRole('menuitem', { name: 'Folder' }).click();
    await expect.poll(() => dialog().getByRole('textbox').inputValue()).toBe('New Folder');
    // A taken name is refused before anything is written.
    await prompt('images', 'Create');
    await expect.poll(() => dialog().innerText()).toContain('already exists');
    await prompt('a/b', 'Create');
    await expect.poll(() => dialog().innerText()).toContain('cannot contain');
    await prompt('Props', 'Create');
    await entry('Props').waitFor();
    expect(await storedNames(page, 'assets')).toContain('Props');

    await files.click({ button: 'right', position: { x: 5, y: 5 } });
    await page.getByRole('menuitem', { name: 'Create' }).hover();
    await page.getByRole('menuitem', { name: 'Scene File' }).click();
    await prompt('Harbour', 'Create');
    // The new file opens in its window kind.
    await page.getByRole('dialog', { name: /Scene - Harbour/ }).waitFor();
    await entry('Harbour.oxsc').waitFor();
    expect(await registryPaths(page)).toContain('assets/Harbour.oxsc');

    await entry('Props').click();
    await files.press('F2');
    await prompt('Scenery', 'Rename');
    await entry('Scenery').waitFor();
    expect(await storedNames(page, 'assets')).toEqual(expect.arrayContaining(['Scenery']));
    expect(await storedNames(page, 'assets')).not.toContain('Props');
  });

  it('moves the files of a dragged selection into a folder, leaving its folders', async () => {
    await writeBrowserProjectFiles(page, projectName, { 'assets/one.txt': 'one', 'assets/two.txt': 'two' });
    await panel.getByRole('button', { name: 'assets', exact: true }).first().click();
    await entry('one.txt').waitFor();
    await entry('one.txt').click();
    await entry('two.txt').click({ modifiers: ['Control'] });
    await entry('chapters').click({ modifiers: ['Control'] });
    await entry('two.txt').dragTo(entry('Scenery'));
    await expect.poll(() => storedNames(page, 'assets/Scenery')).toEqual(['one.txt', 'two.txt']);
    await expect.poll(() => entry('one.txt').count()).toBe(0);
    const registered = await registryPaths(page);
    expect(registered).toEqual(expect.arrayContaining(['assets/Scenery/one.txt', 'assets/Scenery/two.txt']));
    expect(registered).not.toContain('assets/one.txt');
    expect(await storedNames(page, 'assets')).toContain('chapters');
  });

  it('registers files written from outside once their folder is listed', async () => {
    await writeBrowserProjectFiles(page, projectName, { 'assets/Scenery/outside.png': 'not really a picture' });
    expect(await registryPaths(page)).not.toContain('assets/Scenery/outside.png');
    await openFolder('Scenery');
    await entry('outside.png').waitFor();
    await expect.poll(() => registryPaths(page)).toContain('assets/Scenery/outside.png');
  });

  it('uploads a dropped operating-system folder with its nesting', async () => {
    // A drop as the system makes it: a DataTransfer whose item is a folder entry with a nested folder.
    await files.evaluate((area) => {
      const file = (name: string, text: string) => {
        const made = new File([text], name);
        return { isFile: true, isDirectory: false, name, file: (resolve: (f: File) => void) => resolve(made) };
      };
      const folder = (name: string, children: unknown[]) => ({
        isFile: false,
        isDirectory: true,
        name,
        createReader: () => {
          let given = false;
          return { readEntries: (resolve: (e: unknown[]) => void) => resolve(given ? [] : ((given = true), children)) };
        },
      });
      const tree = folder('Dropped', [file('top.txt', 'top'), folder('Inner', [file('deep.txt', 'deep')])]);
      const transfer = new DataTransfer();
      transfer.items.add(new File(['x'], 'placeholder'));
      // The page cannot build a folder entry itself; the system's item answers with this tree.
      const original = DataTransferItem.prototype.webkitGetAsEntry;
      DataTransferItem.prototype.webkitGetAsEntry = function (this: DataTransferItem) {
        return this.getAsFile()?.name === 'placeholder' ? (tree as unknown as FileSystemEntry) : original.call(this);
      };
      area.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      area.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      DataTransferItem.prototype.webkitGetAsEntry = original;
    });
    await entry('Dropped').waitFor();
    await expect.poll(() => storedNames(page, 'assets/Scenery/Dropped/Inner')).toEqual(['deep.txt']);
    expect(await storedNames(page, 'assets/Scenery/Dropped')).toEqual(['Inner', 'top.txt']);
  });

  it('uploads several files through the chooser', async () => {
    const chooser = page.waitForEvent('filechooser');
    await panel.getByRole('button', { name: 'Menu' }).click();
    await page.getByRole('menuitem', { name: 'Upload Files' }).click();
    await (
      await chooser
    ).setFiles([
      { name: 'notes.md', mimeType: 'text/markdown', buffer: Buffer.from('# notes') },
      { name: 'story.twee', mimeType: 'text/plain', buffer: Buffer.from(':: Start\nHello') },
    ]);
    await entry('notes.md').waitFor();
    // A chosen Twee file is imported as a chapter rather than uploaded as it is.
    await dialog().getByText('Passages imported: 1').waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    expect(await storedNames(page, 'assets/chapters')).toContain('imported_story.oxcp');
    expect(await entry('story.twee').count()).toBe(0);
  });

  it('deletes after a confirmation that names the file', async () => {
    await entry('notes.md').click();
    await files.press('Delete');
    await expect.poll(() => dialog().innerText()).toContain('Delete "notes.md"? This cannot be undone.');
    await page.screenshot({ path: `${screenshotDir}/file-manager-delete.png` });
    await dialog().getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => entry('notes.md').count()).toBe(0);
    expect(await storedNames(page, 'assets/Scenery')).not.toContain('notes.md');
  });

  it('offers no way to delete the "assets" folder', async () => {
    const tree = panel.getByRole('tree');
    await tree.getByRole('button', { name: 'assets', exact: true }).click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Rename' }).waitFor();
    expect(await page.getByRole('menuitem', { name: 'Delete' }).count()).toBe(0);
    await page.keyboard.press('Escape');
  });

  it('shows the list view and opens a picture in its viewer window by double-click', async () => {
    await panel.getByRole('button', { name: 'assets', exact: true }).first().click();
    await openFolder('images');
    await openFolder('backgrounds');
    await panel.getByRole('button', { name: 'List view' }).click();
    await expect.poll(() => panel.locator('.fm-list-head').innerText()).toMatch(/Name\s+Type\s+Size\s+Modified/);
    await page.screenshot({ path: `${screenshotDir}/file-manager-list.png` });
    await panel.getByRole('button', { name: 'Grid view' }).click();
    const picture = files
      .getByRole('option')
      .filter({ has: page.locator('img') })
      .first();
    await picture.waitFor();
    const name = (await picture.getAttribute('aria-label'))!;
    await picture.dblclick();
    const viewer = page.getByRole('dialog', { name: `Image - ${name.replace(/\.[^.]+$/, '')}` });
    await viewer.waitFor();
    // Closed again, so that a viewer still loading cannot take the focus from the next test's keys.
    await viewer.getByRole('button', { name: 'Close' }).click();
    await viewer.waitFor({ state: 'detached' });
  });

  it('works from the keyboard and in narrow mode', async () => {
    await files.focus();
    await files.press('Home');
    await files.press('ArrowRight');
    expect(await files.getByRole('option', { selected: true }).count()).toBe(1);
    await files.press('Shift+F10');
    await page.getByRole('menuitem', { name: 'Open' }).waitFor();
    await page.keyboard.press('Escape');
    await files.press('Backspace');
    await expect.poll(() => panel.getByRole('navigation', { name: 'Current folder' }).innerText()).toMatch(/images$/);

    await page.setViewportSize({ width: 800, height: 700 });
    await expect.poll(() => panel.getByRole('tree').count()).toBe(0);
    await panel.getByRole('button', { name: 'New folder' }).waitFor();
    await page.screenshot({ path: `${screenshotDir}/file-manager-narrow.png` });
    await page.setViewportSize({ width: 1280, height: 800 });
    expect(errors).toEqual([]);
  });
});
