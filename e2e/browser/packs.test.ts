import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { honest, rawZip, symlink } from '../../editor/src/project/storage/testing/hostileArchives';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, storedText } from '../support/browserProject';

describe('packs and project archives in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  const downloads = mkdtempSync(join(tmpdir(), 'ostrel-packs-'));
  let page: Page;
  let files: Locator;
  let pack: Buffer;
  const errors: string[] = [];
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');
  const entry = (name: string) => files.getByRole('option', { name, exact: true });

  async function mainMenu(submenu: 'Import' | 'Export', item: string) {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: submenu }).hover();
    await page.getByRole('menuitem', { name: item }).click();
  }

  async function importPackFile(name: string, buffer: Buffer) {
    const chooser = page.waitForEvent('filechooser');
    await mainMenu('Import', 'Ostrel Pack');
    await (await chooser).setFiles({ name, mimeType: 'application/zip', buffer });
  }

  async function saved(download: Promise<import('playwright-core').Download>, name: string): Promise<Buffer> {
    const file = join(downloads, name);
    await (await download).saveAs(file);
    return readFileSync(file);
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Blank Project', 'Pack Source');
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
  });
  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/packs-failed.png` });
  });
  afterAll(() => rmSync(downloads, { recursive: true, force: true }));

  it('exports a folder as a pack with the credits the author typed, written back into the folder', async () => {
    await entry('chapters').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Export as Pack' }).click();
    const credits = page.getByRole('dialog', { name: 'Export as Pack' });
    // The dialog proposes the folder's name and starts in its first field.
    await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value)).toBe('chapters');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Ana Reyes');
    await credits.locator('[data-field="license"]').fill('CC-BY 4.0');
    await credits.locator('[data-field="tags"]').fill(' woods, , night ');
    await page.screenshot({ path: `${screenshotDir}/pack-credits-dialog.png` });
    const download = page.waitForEvent('download');
    await credits.locator('[data-field="tags"]').press('Enter');
    pack = await saved(download, 'chapters.ox-pack');
    expect((await download).suggestedFilename()).toBe('chapters.ox-pack');
    expect(Object.keys((await JSZip.loadAsync(pack)).files).sort()).toEqual(['chapters/credits.oxcd', 'chapters/first_chapter.oxcp']);

    const record = JSON.parse((await storedText(page, 'Pack Source', 'assets/chapters/credits.oxcd'))!);
    expect(record).toMatchObject({ version: 1, name: 'chapters', author: 'Ana Reyes', license: 'CC-BY 4.0', tags: ['woods', 'night'] });

    // A second export starts from the stored record and keeps its creation time.
    await entry('chapters').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Export as Pack' }).click();
    expect(await credits.locator('[data-field="author"]').inputValue()).toBe('Ana Reyes');
    const again = page.waitForEvent('download');
    await credits.getByRole('button', { name: 'Export' }).click();
    await again;
    expect(JSON.parse((await storedText(page, 'Pack Source', 'assets/chapters/credits.oxcd'))!).created).toBe(record.created);
  });

  it('imports the pack into another project beside a folder of its name, and shows its credits', async () => {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Close Project' }).click();
    await page.getByRole('tab', { name: 'Templates' }).click();
    await createBrowserProject(page, 'Blank Project', 'Pack Target');

    await importPackFile('chapters.ox-pack', pack);
    await dialog().getByRole('heading', { name: 'Pack Imported' }).waitFor();
    expect(await dialog().innerText()).toContain('"chapters" by Ana Reyes was imported into assets/chapters (2).');
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'detached' });
    expect(await storedText(page, 'Pack Target', 'assets/chapters (2)/first_chapter.oxcp')).not.toBeNull();
    await entry('chapters (2)').waitFor();
  });

  it('refuses a hostile pack with its reason and writes nothing', async () => {
    await importPackFile('trap.ox-pack', Buffer.from(rawZip([honest('trap/a.txt', 'a'), symlink('trap/link', '/etc/passwd')])));
    await dialog().getByRole('heading', { name: 'Import Failed' }).waitFor();
    expect(await dialog().innerText()).toContain('"trap/link" is a symbolic link');
    await dialog().getByRole('button', { name: 'OK' }).click();
    expect(await storedText(page, 'Pack Target', 'assets/trap/a.txt')).toBeNull();
  });

  it('exports the open project as "<project name>.ostrel" from the main menu', async () => {
    const download = page.waitForEvent('download');
    await mainMenu('Export', 'Export Project');
    const archive = await saved(download, 'project.ostrel');
    expect((await download).suggestedFilename()).toBe('Pack Target.ostrel');
    const names = Object.keys((await JSZip.loadAsync(archive)).files);
    expect(names).toEqual(expect.arrayContaining(['project.json', 'file-metas.json', 'assets/chapters (2)/credits.oxcd']));
    expect(errors).toEqual([]);
  });
});
