import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import JSZip from 'jszip';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

// The 3D-and-Spine fixture project, imported through the hub as a project archive.
const fixture = 'e2e/fixtures/projects/three-spine';

async function projectArchive(): Promise<string> {
  const zip = new JSZip();
  const add = (dir: string) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) add(path);
      else zip.file(relative(fixture, path), readFileSync(path));
    }
  };
  add(fixture);
  const file = join(folder, 'three-spine.ostrel');
  writeFileSync(file, await zip.generateAsync({ type: 'nodebuffer' }));
  return file;
}
const folder = mkdtempSync(join(tmpdir(), 'ostrel-embeds-'));

describe('3D and Spine nodes on the scene canvas', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  it('play with the game’s own player and loader, which load only once such a scene is open', async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(20_000);
    const errors: string[] = [];
    const chunks: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => /^(Ox3dPlayer|Spine):/.test(message.text()) && errors.push(message.text()));
    page.on('request', (request) => {
      const name = new URL(request.url()).pathname.split('/').pop() ?? '';
      if (/^(ox3dPlayer|spinePlayerLoader)-/.test(name)) chunks.push(name.split('-')[0]!);
    });
    await page.goto(editor.url);
    await page.locator('input[type=file]').setInputFiles(await projectArchive());
    await page.getByRole('button', { name: 'Main menu' }).waitFor();

    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
    // A scene without 3D or Spine nodes loads neither library.
    await files.getByRole('option', { name: 'Empty.oxsc', exact: true }).dblclick();
    const canvas = page.locator('.scene-canvas');
    await canvas.locator('[data-node-id="tex-note00000001"]').waitFor();
    expect(chunks).toEqual([]);

    await files.getByRole('option', { name: 'Stage.oxsc', exact: true }).dblclick();
    const room = canvas.locator('[data-node-id="sce-room000000001"]');
    const hero = canvas.locator('[data-node-id="spi-hero00000001"]');
    await expect.poll(() => room.getAttribute('data-ox3d'), { timeout: 60_000 }).toBe('playing');
    await expect
      .poll(async () => [await hero.getAttribute('data-spine-animations'), ...errors], { timeout: 60_000 })
      .toEqual(['wave,rest']);
    expect(await room.evaluate((element) => element.tagName)).toBe('CANVAS');
    expect(await hero.locator('.spine-player canvas').count()).toBe(1);
    expect(chunks.sort()).toEqual(['ox3dPlayer', 'spinePlayerLoader']);
    await page.screenshot({ path: `${screenshotDir}/scene-canvas-embeds.png` });
    expect(errors).toEqual([]);
  }, 180_000);
});
