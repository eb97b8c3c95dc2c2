import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { writeBrowserProjectFiles } from '../support/previewProject';
import { createBrowserProject } from '../support/browserProject';

const project = 'Text Game';
const notesPath = ['assets', 'notes', 'harbour.txt'];
const original = 'Harbour notes\nThe lamp is lit at dusk.\n';

describe('text viewer in the built editor', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Blank Project', project);
    await writeBrowserProjectFiles(page, project, { [notesPath.join('/')]: original });
  });

  /** Opens text windows the way a restored project does: from the persisted window list. */
  async function openTextWindows(paths: string[][]) {
    // Let the store's last snapshot land before the list is replaced.
    await page.waitForTimeout(400);
    await page.evaluate((paths) => {
      const stored = JSON.parse(localStorage.getItem('project') ?? '{}');
      stored.openFilesAndWindows = paths.map((path, index) => ({
        id: path.join('/'),
        path,
        extension: 'txt',
        editorType: 'text',
        singleton: false,
        order: index + 1,
        openPosition: index + 1,
      }));
      localStorage.setItem('project', JSON.stringify(stored));
    }, paths);
    await page.reload();
  }

  const readStored = (path: string[]) =>
    page.evaluate(
      async ({ project, path }) => {
        let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
        dir = await dir.getDirectoryHandle(project);
        for (const part of path.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
        return (await (await dir.getFileHandle(path.at(-1)!)).getFile()).text();
      },
      { project, path },
    );

  const textWindow = () => page.getByRole('dialog', { name: 'Text - harbour' });
  const content = (window: Locator) => window.getByRole('textbox', { name: 'Text of harbour.txt' });
  const headerDot = (window: Locator) => window.getByRole('img', { name: 'Unsaved changes' });
  const titleBarDot = () => page.locator('.title-bar__unsaved');

  it('opens read-only; editing, saving with Ctrl+S and reopening keep the change', async () => {
    await openTextWindows([notesPath]);
    const window = textWindow();
    const text = content(window);
    await text.waitFor();
    expect(await text.textContent()).toContain('The lamp is lit at dusk.');
    expect(await window.getByText('3 lines · 39 B').isVisible()).toBe(true);
    expect(await window.getByText('READ ONLY').isVisible()).toBe(true);
    expect(await window.getByText('Ln 1, Col 1').isVisible()).toBe(true);

    // Typing while read-only changes nothing and marks nothing.
    await text.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('ignored');
    expect(await text.textContent()).not.toContain('ignored');
    expect(await headerDot(window).count()).toBe(0);

    await window.getByRole('button', { name: 'Enable editing' }).click();
    expect(await window.getByText('EDITING').isVisible()).toBe(true);
    await text.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('Boats return at ten.');
    await headerDot(window).waitFor();
    await titleBarDot().waitFor();
    expect(await window.getByText('Ln 3, Col 21').isVisible()).toBe(true);
    await page.keyboard.press('Shift+Home');
    expect(await window.getByText('20 selected').isVisible()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/text-viewer-dirty.png` });

    await page.keyboard.press('Control+s');
    const saved = `${original}Boats return at ten.`;
    await expect.poll(() => readStored(notesPath)).toBe(saved);
    await headerDot(window).waitFor({ state: 'detached' });
    await titleBarDot().waitFor({ state: 'detached' });
    expect(await window.getByRole('button', { name: 'Save (Ctrl+S)' }).isDisabled()).toBe(true);

    await page.reload();
    await content(textWindow()).waitFor();
    expect(await content(textWindow()).textContent()).toContain('Boats return at ten.');
    expect(errors).toEqual([]);
  });

  it('asks before saving over a file that changed in storage since it was loaded', async () => {
    const window = textWindow();
    const text = content(window);
    await text.waitFor();
    await window.getByRole('button', { name: 'Enable editing' }).click();
    await text.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' Mine.');
    await writeBrowserProjectFiles(page, project, { [notesPath.join('/')]: 'Written by another program.\n' });

    await page.keyboard.press('Control+s');
    const question = page.getByRole('dialog', { name: 'File Changed on Disk' });
    await question.waitFor();
    await page.screenshot({ path: `${screenshotDir}/text-viewer-changed-on-disk.png` });
    await question.getByRole('button', { name: 'Cancel' }).click();
    expect(await readStored(notesPath)).toBe('Written by another program.\n');
    expect(await headerDot(window).isVisible()).toBe(true);

    await text.click();
    await page.keyboard.press('Control+s');
    await question.getByRole('button', { name: 'Overwrite' }).click();
    await expect.poll(() => readStored(notesPath)).toBe(`${original}Boats return at ten. Mine.`);
    await headerDot(window).waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('keeps a dirty window open on Cancel and closes it with Escape after Discard', async () => {
    const window = textWindow();
    const text = content(window);
    await text.click();
    await page.keyboard.type('Draft');
    await headerDot(window).waitFor();

    await window.getByRole('button', { name: 'Close' }).click();
    const question = page.getByRole('dialog', { name: 'Unsaved Changes' });
    expect(await question.getByText('Discard unsaved changes?').isVisible()).toBe(true);
    await question.getByRole('button', { name: 'Cancel' }).click();
    expect(await window.isVisible()).toBe(true);

    // The viewer's own keys act while the code editor does not have the focus.
    await window.getByRole('button', { name: 'Toggle word wrap' }).focus();
    await page.keyboard.press('l');
    expect(await window.getByRole('button', { name: 'Toggle line numbers' }).getAttribute('aria-pressed')).toBe('false');
    expect(await window.locator('.cm-lineNumbers').count()).toBe(0);
    await page.keyboard.press('Escape');
    await question.getByRole('button', { name: 'Discard' }).click();
    await window.waitFor({ state: 'detached' });
    await titleBarDot().waitFor({ state: 'detached' });
    expect(await readStored(notesPath)).toBe(`${original}Boats return at ten. Mine.`);
    expect(errors).toEqual([]);
  });

  it('shows the error text for a file that cannot be read and writes nothing', async () => {
    const missing = ['assets', 'notes', 'gone.txt'];
    await openTextWindows([missing]);
    const window = page.getByRole('dialog', { name: 'Text - gone' });
    await window.getByRole('alert').waitFor();
    expect(await window.getByRole('alert').textContent()).toContain('Failed to load file');
    await page.screenshot({ path: `${screenshotDir}/text-viewer-unreadable.png` });
    expect(await window.getByRole('button', { name: 'Save (Ctrl+S)' }).isDisabled()).toBe(true);
    await page.keyboard.press('Control+s');
    await window.getByRole('button', { name: 'Close' }).click();
    await window.waitFor({ state: 'detached' });
    expect(await readStored(missing).catch(() => 'absent')).toBe('absent');
    expect(errors).toEqual([]);
  });

  it('offers the project fonts as editor fonts and shows the text in the chosen one', async () => {
    // A real font file, registered the way the registry stores it, as a project copied in from elsewhere would be.
    const font = readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf').toString('base64');
    await page.evaluate(
      async ({ project, font }) => {
        const root = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(project);
        const fonts = await (await root.getDirectoryHandle('assets')).getDirectoryHandle('fonts', { create: true });
        const writable = await (await fonts.getFileHandle('Ledger Mono.ttf', { create: true })).createWritable();
        await writable.write(Uint8Array.from(atob(font), (c) => c.charCodeAt(0)));
        await writable.close();
        const metasHandle = await root.getFileHandle('file-metas.json');
        const metas = JSON.parse(await (await metasHandle.getFile()).text());
        metas.assets[crypto.randomUUID()] = {
          path: 'assets/fonts/Ledger Mono.ttf',
          type: 'font',
          copyToBuild: true,
          props: { fontFamily: 'Ledger Mono' },
        };
        const metasWritable = await metasHandle.createWritable();
        await metasWritable.write(JSON.stringify(metas));
        await metasWritable.close();
      },
      { project, font },
    );
    await openTextWindows([notesPath]);
    const window = textWindow();
    await content(window).waitFor();
    const choice = window.getByRole('combobox', { name: 'Editor font' });
    expect(await choice.locator('option').allTextContents()).toEqual(['Default font', 'Ledger Mono']);
    await choice.selectOption({ label: 'Ledger Mono' });
    const family = () => window.locator('.cm-scroller').evaluate((element) => getComputedStyle(element).fontFamily);
    await expect.poll(family).toBe('"Ledger Mono", "SF Mono", Monaco, monospace');
    // The face is loaded in the page, so the text really is drawn in it.
    const loaded = () =>
      page.evaluate(() => [...document.fonts].some((face) => face.family.replace(/"/g, '') === 'Ledger Mono' && face.status === 'loaded'));
    await expect.poll(loaded).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/text-viewer-font.png` });
    expect(errors).toEqual([]);
  });
});
