import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject } from '../support/browserProject';

const projectName = 'Viewer Test';
const sansPath = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const monoPath = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf';

// Pictures, a video and fonts opened in their viewers, the way a restored project reopens its
// windows, against Chromium's real origin-private storage, image decoder and font loader.
describe('the image, video and font viewers in the browser editor', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  /** Writes files into the project folder: base64 bytes, or null to remove one. */
  async function writeFiles(files: Record<string, string | null>) {
    await page.evaluate(
      async ({ folder, files }) => {
        const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
        const root = await projects.getDirectoryHandle(folder);
        for (const [path, base64] of Object.entries(files)) {
          const parts = path.split('/');
          let dir = root;
          for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
          if (base64 === null) {
            await dir.removeEntry(parts.at(-1)!).catch(() => undefined);
            continue;
          }
          const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
          const writable = await (await dir.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
          await writable.write(bytes);
          await writable.close();
        }
      },
      { folder: projectName, files },
    );
  }

  /** Pictures and a short video made by the page itself, as base64. */
  function makeMedia() {
    return page.evaluate(async () => {
      const toBase64 = async (blob: Blob) => {
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        return btoa(text);
      };
      const picture = async (width: number, height: number) => {
        const canvas = new OffscreenCanvas(width, height);
        const context = canvas.getContext('2d')!;
        // Four coloured quarters, so a screenshot shows the picture's orientation and edges.
        context.fillStyle = '#d03030';
        context.fillRect(0, 0, width / 2, height / 2);
        context.fillStyle = '#3060d0';
        context.fillRect(width / 2, 0, width / 2, height / 2);
        context.fillStyle = '#30a050';
        context.fillRect(0, height / 2, width / 2, height / 2);
        // The last quarter stays transparent and shows the checkerboard.
        return toBase64(await canvas.convertToBlob({ type: 'image/png' }));
      };
      const video = await new Promise<Blob>((resolve, reject) => {
        const canvas = document.createElement('canvas');
        canvas.width = 320;
        canvas.height = 180;
        const context = canvas.getContext('2d')!;
        let frame = 0;
        const draw = () => {
          context.fillStyle = frame++ % 2 ? '#204080' : '#802040';
          context.fillRect(0, 0, 320, 180);
        };
        draw();
        const recorder = new MediaRecorder(canvas.captureStream(25), { mimeType: 'video/webm' });
        const chunks: Blob[] = [];
        recorder.ondataavailable = (event) => chunks.push(event.data);
        recorder.onstop = () => resolve(new Blob(chunks, { type: 'video/webm' }));
        recorder.onerror = () => reject(new Error('recording failed'));
        const timer = setInterval(draw, 40);
        recorder.start();
        setTimeout(() => {
          clearInterval(timer);
          recorder.stop();
        }, 800);
      });
      return { big: await picture(2000, 1200), small: await picture(100, 60), video: await toBase64(video) };
    });
  }

  /** Opens one file window as a restored project would: the window list in local storage, then a reload. */
  async function openFile(path: string, editorType: string): Promise<Locator> {
    // Let the editor's own pending snapshot land first so it cannot overwrite ours.
    await page.waitForTimeout(400);
    await page.evaluate(
      ({ path, editorType }) => {
        const stored = JSON.parse(localStorage.getItem('project') ?? '{}');
        const parts = path.split('/');
        const name = parts.at(-1)!;
        stored.openFilesAndWindows = [
          {
            id: crypto.randomUUID(),
            path: parts,
            extension: name.slice(name.lastIndexOf('.') + 1),
            editorType,
            singleton: false,
            order: 1,
            openPosition: 0,
          },
        ];
        localStorage.setItem('project', JSON.stringify(stored));
      },
      { path, editorType },
    );
    await page.reload();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
    const name = path.split('/').at(-1)!;
    const kind = { image: 'Image', video: 'Video', font: 'Font' }[editorType];
    const window = page.getByRole('dialog', { name: `${kind} - ${name.slice(0, name.lastIndexOf('.'))}` });
    await window.waitFor();
    return window;
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Blank Project', projectName);

    const media = await makeMedia();
    await writeFiles({
      'assets/images/big.png': media.big,
      'assets/images/small.png': media.small,
      'assets/images/broken.png': btoa('this is not a picture'),
      'assets/videos/clip.webm': media.video,
      'assets/fonts/DejaVuSans.ttf': readFileSync(sansPath).toString('base64'),
      'assets/fonts/Broken.woff2': btoa('not a font either'),
      // Without a registry the editor rebuilds it from the files on the next open.
      'file-metas.json': null,
    });
    await page.reload();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
    // The registry names the sans font's family; the mono font arrives later and is not registered.
    await page.evaluate(async (folder) => {
      const root = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(folder);
      const handle = await root.getFileHandle('file-metas.json');
      const registry = JSON.parse(await (await handle.getFile()).text());
      for (const asset of Object.values(registry.assets) as { path: string; props: Record<string, unknown> }[]) {
        if (asset.path === 'assets/fonts/DejaVuSans.ttf') asset.props.fontFamily = 'Harbour Sans';
      }
      const writable = await handle.createWritable();
      await writable.write(JSON.stringify(registry, null, 2));
      await writable.close();
    }, projectName);
    await writeFiles({ 'assets/fonts/DejaVuSansMono.ttf': readFileSync(monoPath).toString('base64') });
  });

  const boxes = (window: Locator) =>
    window.evaluate((element) => {
      const box = (selector: string) => element.querySelector(selector)!.getBoundingClientRect().toJSON() as DOMRect;
      return { canvas: box('.image-viewer__canvas'), content: box('[data-test="content"]') };
    });
  const percent = (window: Locator) => window.locator('.image-viewer__percent').textContent();

  it('fits a large picture with 16 px free on each side, zooms about the pointer and stops at the maximum', async () => {
    const window = await openFile('assets/images/big.png', 'image');
    await expect.poll(() => window.getByText('2000 × 1200px').isVisible()).toBe(true);
    const { canvas, content } = await boxes(window);
    // The limiting axis has 16 px on each side; the other is centred with more.
    const free = [content.left - canvas.left, canvas.right - content.right, content.top - canvas.top, canvas.bottom - content.bottom];
    const [left, right, top, bottom] = free;
    expect(Math.min(...free)).toBeCloseTo(16, 0);
    expect(left).toBeCloseTo(right!, 0);
    expect(top).toBeCloseTo(bottom!, 0);
    expect(await window.getByText('PNG', { exact: true }).isVisible()).toBe(true);
    expect(await window.getByText('Scroll to zoom · Drag to pan').isVisible()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/image-viewer-fitted.png` });

    // The picture point under the pointer stays under it while the wheel zooms in and out.
    const pointer = { x: content.left + content.width * 0.3, y: content.top + content.height * 0.7 };
    const pictureAt = async () => {
      const { content: now } = await boxes(window);
      return { x: ((pointer.x - now.left) / now.width) * 2000, y: ((pointer.y - now.top) / now.height) * 1200 };
    };
    const before = await pictureAt();
    await page.mouse.move(pointer.x, pointer.y);
    for (const deltaY of [-100, -100, -100, 100]) {
      await page.mouse.wheel(0, deltaY);
      await page.waitForTimeout(50);
    }
    const after = await pictureAt();
    expect(after.x).toBeCloseTo(before.x, 0);
    expect(after.y).toBeCloseTo(before.y, 0);
    expect((await boxes(window)).content.width).toBeGreaterThan(content.width * 1.2);

    // Dragging moves the picture with the pointer.
    const dragged = (await boxes(window)).content;
    await page.mouse.down();
    await page.mouse.move(pointer.x + 40, pointer.y - 25, { steps: 4 });
    await page.mouse.up();
    const moved = (await boxes(window)).content;
    expect(moved.left - dragged.left).toBeCloseTo(40, 1);
    expect(moved.top - dragged.top).toBeCloseTo(-25, 1);

    // Keys: "1" shows the actual size, "+" up to the maximum, where zoom-in is disabled.
    await page.keyboard.press('1');
    await expect.poll(() => percent(window)).toBe('100%');
    expect(await window.getByRole('button', { name: '100%', pressed: true }).count()).toBe(1);
    const zoomIn = window.getByRole('button', { name: 'Zoom in (+)' });
    for (let step = 0; step < 25; step++) await page.keyboard.press('+');
    await expect.poll(() => percent(window)).toBe('1600%');
    expect(await zoomIn.isDisabled()).toBe(true);
    await page.keyboard.press('+');
    expect(await percent(window)).toBe('1600%');
    await page.keyboard.press('-');
    expect(await percent(window)).toBe('1360%');
    expect(await zoomIn.isDisabled()).toBe(false);

    // Nearest-neighbour scaling shows the pixels; the toggle says what it switches to.
    const smoothing = window.getByRole('button', { name: 'Switch to nearest-neighbor (pixel-perfect)' });
    await smoothing.focus();
    await page.keyboard.press('Enter');
    await window.getByRole('button', { name: 'Switch to linear (smooth)' }).waitFor();
    expect(await window.locator('[data-test="content"]').evaluate((element) => getComputedStyle(element).imageRendering)).toBe('pixelated');
    await page.screenshot({ path: `${screenshotDir}/image-viewer-nearest.png` });

    // "f" fits again, Escape closes the window as its close button does.
    await page.keyboard.press('f');
    await expect.poll(async () => (await boxes(window)).content.width).toBeCloseTo(content.width, 0);
    await page.keyboard.press('Escape');
    await window.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('shows a small picture at 100 % on the checkerboard', async () => {
    const window = await openFile('assets/images/small.png', 'image');
    await window.getByText('100 × 60px').waitFor();
    expect(await percent(window)).toBe('100%');
    const { content } = await boxes(window);
    expect([content.width, content.height]).toEqual([100, 60]);
    await page.screenshot({ path: `${screenshotDir}/image-viewer-small.png` });
  });

  it('says so when a picture cannot be read', async () => {
    const window = await openFile('assets/images/broken.png', 'image');
    await window.getByRole('alert').getByText('Failed to load image').waitFor();
    expect(await window.getByRole('button', { name: 'Zoom in (+)' }).isDisabled()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/image-viewer-broken.png` });
  });

  it('plays a video with its controls and without the smoothing toggle', async () => {
    const window = await openFile('assets/videos/clip.webm', 'video');
    await window.getByText('320 × 180px').waitFor();
    const video = window.locator('video');
    expect(await video.evaluate((element: HTMLVideoElement) => element.controls)).toBe(true);
    // The first frame is decoded and shown, not only the metadata.
    await expect.poll(() => video.evaluate((element: HTMLVideoElement) => element.readyState)).toBeGreaterThanOrEqual(2);
    expect(await window.getByRole('button', { name: /nearest-neighbor|linear/ }).count()).toBe(0);
    expect(await window.getByText('WEBM', { exact: true }).isVisible()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/video-viewer.png` });
  });

  it('shows a registered font under its registry family without loading it again', async () => {
    const window = await openFile('assets/fonts/DejaVuSans.ttf', 'font');
    await window.getByText(/^Harbour Sans · \d+\.\d KB$/).waitFor();
    expect(await window.getByText('Character Set').isVisible()).toBe(true);
    expect(await window.getByText('Size Waterfall').isVisible()).toBe(true);
    expect(await window.getByText('96px').isVisible()).toBe(true);
    // One face of the family: the one the project loaded when it opened.
    const faces = await page.evaluate(() => [...document.fonts].filter((face) => face.family.replace(/"/g, '') === 'Harbour Sans').length);
    expect(faces).toBe(1);
    expect(await page.evaluate(() => document.fonts.check('48px "Harbour Sans"'))).toBe(true);
    // Maximised, the whole specimen shows down to the waterfall's largest row.
    await window.getByRole('button', { name: 'Maximise' }).click();
    await page.screenshot({ path: `${screenshotDir}/font-viewer.png` });
    await window.getByRole('button', { name: 'Restore' }).click();
  });

  it('loads an unregistered font under its file name, and its keys leave typing alone', async () => {
    const window = await openFile('assets/fonts/DejaVuSansMono.ttf', 'font');
    await window.getByText(/^DejaVuSansMono · \d+\.\d KB$/).waitFor();
    const preview = window.locator('.font-viewer__preview');
    expect(await preview.evaluate((element) => getComputedStyle(element).fontFamily.replace(/"/g, ''))).toBe('DejaVuSansMono');
    expect(await page.evaluate(() => document.fonts.check('48px "DejaVuSansMono"'))).toBe(true);

    // The viewer has the focus: keys change size, weight and slant.
    await page.keyboard.press('+');
    await page.keyboard.press('=');
    await page.keyboard.press('b');
    await page.keyboard.press('i');
    await window.getByText('56px', { exact: true }).first().waitFor();
    expect(await preview.evaluate((element) => [getComputedStyle(element).fontWeight, getComputedStyle(element).fontStyle])).toEqual([
      '700',
      'italic',
    ]);

    // In the preview text the same keys are letters.
    const text = window.getByRole('textbox', { name: 'Preview text' });
    await text.fill('');
    await text.pressSequentially('bi-');
    expect(await preview.textContent()).toBe('bi-');
    expect(await window.getByRole('button', { name: 'Bold (B)', pressed: true }).count()).toBe(1);
    await page.screenshot({ path: `${screenshotDir}/font-viewer-keys.png` });
    await page.keyboard.press('Escape');
    await window.waitFor({ state: 'detached' });
  });

  it('says so when a font cannot be loaded', async () => {
    const window = await openFile('assets/fonts/Broken.woff2', 'font');
    await window.getByRole('alert').getByText('Failed to load font.').waitFor();
    await page.screenshot({ path: `${screenshotDir}/font-viewer-broken.png` });
    expect(errors).toEqual([]);
  });
});
