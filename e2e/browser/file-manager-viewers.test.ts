import { readFileSync } from 'node:fs';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, toneWav } from '../support/browserProject';

const projectName = 'Opening Files';
const sansPath = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const notes = 'Tide tables\nHigh water at noon.\n';

/** Puts a picture, a WAV tone, a font and a text file into "assets/media", as if copied in from outside. */
async function writeMedia(page: Page) {
  await page.evaluate(
    async ({ folder, font, notes, tone }) => {
      const canvas = new OffscreenCanvas(120, 80);
      const context = canvas.getContext('2d')!;
      context.fillStyle = '#d03030';
      context.fillRect(0, 0, 60, 80);
      context.fillStyle = '#3060d0';
      context.fillRect(60, 0, 60, 80);
      const picture = await canvas.convertToBlob({ type: 'image/png' });

      const files: Record<string, BlobPart> = {
        'harbour.png': picture,
        'tone.wav': Uint8Array.from(atob(tone), (char) => char.charCodeAt(0)),
        'DejaVuSans.ttf': Uint8Array.from(atob(font), (char) => char.charCodeAt(0)),
        'notes.txt': notes,
      };
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(folder)).getDirectoryHandle('assets');
      const media = await assets.getDirectoryHandle('media', { create: true });
      for (const [name, body] of Object.entries(files)) {
        const writable = await (await media.getFileHandle(name, { create: true })).createWritable();
        await writable.write(body);
        await writable.close();
      }
    },
    { folder: projectName, font: readFileSync(sansPath).toString('base64'), notes, tone: toneWav(1) },
  );
}

/** How many pixels of the waveform's canvases are drawn (not transparent). */
const drawnPixels = (viewer: Locator) =>
  viewer.locator('.audio-viewer__waveform').evaluate((host) => {
    const shadow = host.firstElementChild?.shadowRoot;
    let drawn = 0;
    for (const canvas of shadow?.querySelectorAll('canvas') ?? []) {
      if (!canvas.width || !canvas.height) continue;
      const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
      for (let i = 3; i < data.length; i += 4) if (data[i]! > 0) drawn++;
    }
    return drawn;
  });

// Every viewer opened the way a user opens a file: from its tile in the file manager, by
// double-click or by Enter, against Chromium's real storage, decoders and font loader.
describe('opening each kind of file from the file manager', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  const errors: string[] = [];

  const tile = (name: string) => files.getByRole('option', { name, exact: true });
  const close = (window: Locator) => window.getByRole('button', { name: 'Close' }).click();

  /** Selects a tile and opens it with Enter, from the keyboard. */
  async function openWithEnter(name: string) {
    await tile(name).click();
    await files.press('Enter');
  }

  const readStored = (name: string) =>
    page.evaluate(
      async ({ folder, name }) => {
        const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
        const media = await (await (await projects.getDirectoryHandle(folder)).getDirectoryHandle('assets')).getDirectoryHandle('media');
        return (await (await media.getFileHandle(name)).getFile()).text();
      },
      { folder: projectName, name },
    );

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    await writeMedia(page);
    const panel = page.locator('.bottom-panel');
    files = panel.getByRole('listbox', { name: 'Files' });
    // Listing "assets" again shows the new folder.
    await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
    await tile('media').dblclick();
    await tile('notes.txt').waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/file-manager-viewers-failed.png` });
  });

  it('shows a picture in the image viewer', async () => {
    await tile('harbour.png').dblclick();
    const window = page.getByRole('dialog', { name: 'Image - harbour' });
    const picture = window.locator('img.image-viewer__media');
    await expect
      .poll(() => picture.evaluate((image: HTMLImageElement) => [image.complete, image.naturalWidth, image.naturalHeight]))
      .toEqual([true, 120, 80]);
    await page.screenshot({ path: `${screenshotDir}/file-manager-open-image.png` });
    await close(window);
  });

  it('draws the waveform of a sound opened with Enter', async () => {
    await openWithEnter('tone.wav');
    const window = page.getByRole('dialog', { name: 'Audio - tone' });
    await expect.poll(() => drawnPixels(window), { timeout: 15_000 }).toBeGreaterThan(500);
    await page.screenshot({ path: `${screenshotDir}/file-manager-open-audio.png` });
    await close(window);
  });

  it('shows a font under its family with the size waterfall', async () => {
    await tile('DejaVuSans.ttf').dblclick();
    const window = page.getByRole('dialog', { name: 'Font - DejaVuSans' });
    await window.getByText(/^DejaVuSans · \d+(\.\d)? KB$/).waitFor();
    expect(await window.getByText('Size Waterfall').isVisible()).toBe(true);
    expect(await window.getByText('96px').count()).toBeGreaterThan(0);
    const family = await window
      .locator('.font-viewer__preview')
      .evaluate((element) => getComputedStyle(element).fontFamily.replace(/"/g, ''));
    expect(family).toBe('DejaVuSans');
    expect(await page.evaluate(() => document.fonts.check('48px "DejaVuSans"'))).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/file-manager-open-font.png` });
    await close(window);
  });

  it('edits and saves a text file, and shows the change when reopened from the file manager', async () => {
    await openWithEnter('notes.txt');
    const window = page.getByRole('dialog', { name: 'Text - notes' });
    const content = window.getByRole('textbox', { name: 'Text of notes.txt' });
    await content.waitFor();
    expect(await content.textContent()).toContain('High water at noon.');
    await window.getByRole('button', { name: 'Enable editing' }).click();
    await content.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('Low water at six.');
    await window.getByRole('img', { name: 'Unsaved changes' }).waitFor();
    await page.keyboard.press('Control+s');
    await expect.poll(() => readStored('notes.txt')).toBe(`${notes}Low water at six.`);
    await window.getByRole('img', { name: 'Unsaved changes' }).waitFor({ state: 'detached' });
    await close(window);
    await window.waitFor({ state: 'detached' });

    await tile('notes.txt').dblclick();
    await content.waitFor();
    expect(await content.textContent()).toContain('Low water at six.');
    await page.screenshot({ path: `${screenshotDir}/file-manager-open-text.png` });
    expect(errors).toEqual([]);
  });
});
