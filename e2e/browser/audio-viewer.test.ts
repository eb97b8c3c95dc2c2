import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, toneWav } from '../support/browserProject';

const projectName = 'Audio Check';

/** Writes files into the browser project: a swelling tone, and bytes that are not audio. */
async function writeAudioFiles(page: Page) {
  await page.evaluate(
    async ({ folder, tone }) => {
      const files: Record<string, BlobPart> = {
        'tone.wav': Uint8Array.from(atob(tone), (char) => char.charCodeAt(0)),
        'broken.wav': 'RIFF this is not audio at all',
      };
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(folder)).getDirectoryHandle('assets', { create: true });
      for (const [name, body] of Object.entries(files)) {
        const writable = await (await assets.getFileHandle(name, { create: true })).createWritable();
        await writable.write(body);
        await writable.close();
      }
    },
    { folder: projectName, tone: toneWav(1.5, true) },
  );
}

/** Opens audio windows the way a restored project does: from the stored workspace, after a reload. */
async function reopenWith(page: Page, names: string[]) {
  await page.evaluate((names) => {
    const stored = JSON.parse(localStorage.getItem('project') ?? '{}');
    stored.openFilesAndWindows = names.map((name, index) => ({
      id: crypto.randomUUID(),
      path: ['assets', name],
      extension: 'wav',
      editorType: 'audio',
      singleton: false,
      order: index + 1,
      openPosition: index + 1,
    }));
    localStorage.setItem('project', JSON.stringify(stored));
  }, names);
  await page.reload();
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

const regionCount = (viewer: Locator) =>
  viewer
    .locator('.audio-viewer__waveform')
    .evaluate((host) => host.firstElementChild?.shadowRoot?.querySelectorAll('[part~="region"]').length ?? 0);

describe('the audio viewer in the built editor', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];
  const scripts: string[] = [];
  const tone = () => page.getByRole('dialog', { name: 'Audio - tone' });
  const time = (viewer: Locator) => viewer.getByTestId('audio-time').textContent();

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('request', (request) => request.resourceType() === 'script' && scripts.push(request.url()));
    // Counts the temporary URLs of audio blobs still held, to see the viewer release them.
    await page.addInitScript(() => {
      const held = new Set<string>();
      const create = URL.createObjectURL.bind(URL);
      const revoke = URL.revokeObjectURL.bind(URL);
      URL.createObjectURL = (object: Blob | MediaSource) => {
        const url = create(object);
        if (object instanceof Blob && object.type.startsWith('audio/')) held.add(url);
        return url;
      };
      URL.revokeObjectURL = (url: string) => {
        held.delete(url);
        revoke(url);
      };
      Object.assign(window, { heldAudioUrls: () => held.size });
    });
    await page.goto(editor.url);
    await createBrowserProject(page, 'Blank Project', projectName);
    await writeAudioFiles(page);
  });

  it('loads neither the viewer nor wavesurfer.js until an audio window opens', async () => {
    const viewerCode = /AudioViewer|waveformAdapter/;
    expect(scripts.filter((url) => viewerCode.test(url))).toEqual([]);
    await reopenWith(page, ['tone.wav']);
    await expect.poll(() => drawnPixels(tone()), { timeout: 15_000 }).toBeGreaterThan(500);
    const loaded = scripts.filter((url) => viewerCode.test(url)).map((url) => /(AudioViewer|waveformAdapter)/.exec(url)![1]);
    expect(new Set(loaded)).toEqual(new Set(['AudioViewer', 'waveformAdapter']));
  });

  it('draws the waveform of a generated WAV with its size and type, and plays it', async () => {
    const viewer = tone();
    expect(await viewer.locator('.viewer__detail').textContent()).toBe('64.6 KB · audio/wav');
    expect(await time(viewer)).toMatch(/0:00\.000 \/ 0:01\.500/);
    // The viewer has the focus as it opens, so its keys work at once.
    expect(await viewer.locator('.audio-viewer').evaluate((element) => element === document.activeElement)).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/audio-viewer.png` });

    await viewer.getByRole('button', { name: 'Play' }).click();
    await expect.poll(() => time(viewer)).not.toMatch(/^\s*0:00\.000/);
    await viewer.getByRole('button', { name: 'Pause' }).waitFor();

    // Space pauses while the viewer (not a button) has the focus; Home returns to the start.
    await viewer.locator('.audio-viewer').focus();
    await page.keyboard.press('Space');
    await viewer.getByRole('button', { name: 'Play' }).waitFor();
    await page.keyboard.press('Home');
    await expect.poll(() => time(viewer)).toMatch(/^\s*0:00\.000/);
    expect(errors).toEqual([]);
  });

  it('fits the waveform to its area when the window grows', async () => {
    const viewer = tone();
    const fits = () =>
      viewer.locator('.audio-viewer__wave').evaluate((area) => {
        const wave = area.querySelector('.audio-viewer__waveform')!.getBoundingClientRect().height;
        return Math.round(area.clientHeight - 24 - wave);
      });
    const before = (await viewer.locator('.audio-viewer__waveform').boundingBox())!.height;
    expect(await fits()).toBe(0);
    await viewer.getByRole('button', { name: 'Maximise' }).click();
    await expect.poll(fits).toBe(0);
    expect((await viewer.locator('.audio-viewer__waveform').boundingBox())!.height).toBeGreaterThan(before + 100);
    await viewer.getByRole('button', { name: 'Restore' }).click();
    await expect.poll(fits).toBe(0);
  });

  it('shows the time under the pointer and marks one region per drag', async () => {
    const viewer = tone();
    const wave = viewer.locator('.audio-viewer__waveform');
    const box = (await wave.boundingBox())!;
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await expect.poll(() => viewer.getByRole('tooltip').textContent()).toMatch(/0:00\.7[45]\d/);

    for (const [from, to] of [
      [0.1, 0.3],
      [0.5, 0.9],
    ] as const) {
      await page.mouse.move(box.x + box.width * from, y);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * to, y, { steps: 8 });
      await page.mouse.up();
    }
    await expect.poll(() => regionCount(viewer)).toBe(1);
    await page.screenshot({ path: `${screenshotDir}/audio-viewer-region.png` });

    await page.mouse.move(box.x + box.width / 2, box.y - 40);
    await expect.poll(() => viewer.getByRole('tooltip').count()).toBe(0);
  });

  it('closes with Escape the way the close button does, releasing the file', async () => {
    const heldUrls = () => page.evaluate(() => (window as unknown as { heldAudioUrls(): number }).heldAudioUrls());
    // The viewer released the URL it read the file through; the player holds the one it plays.
    expect(await heldUrls()).toBe(1);
    await tone().locator('.audio-viewer').focus();
    await page.keyboard.press('Escape');
    await expect.poll(() => tone().count()).toBe(0);
    expect(await heldUrls()).toBe(0);
    await expect.poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('project') ?? '{}').openFilesAndWindows.length)).toBe(0);
  });

  it('shows the decoder’s error in the wave area for a file that is not audio', async () => {
    await reopenWith(page, ['broken.wav']);
    const viewer = page.getByRole('dialog', { name: 'Audio - broken' });
    const alert = viewer.getByRole('alert');
    await expect.poll(() => alert.textContent(), { timeout: 15_000 }).toMatch(/decode/i);
    expect(await viewer.locator('.audio-viewer__wave').getByRole('alert').count()).toBe(1);
    expect(await viewer.getByRole('button', { name: 'Play' }).isDisabled()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/audio-viewer-error.png` });
  });
});
