import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

// The Build window of the built editor, building a project kept in origin-private storage.
describe('the build window in Chromium', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  let build: Locator;
  const errors: string[] = [];
  const downloads = mkdtempSync(join(tmpdir(), 'ostrel-build-window-'));

  /** The project's settings as stored in origin-private storage. */
  const storedSettings = () =>
    page.evaluate(async () => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const file = await (await (await projects.getDirectoryHandle('Lantern')).getFileHandle('project.json')).getFile();
      return JSON.parse(await file.text()) as Record<string, unknown>;
    });

  beforeAll(async () => {
    await session.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(session.url).origin });
    page = await session.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);

    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('Lantern');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Build', exact: true }).click();
    build = page.getByRole('dialog', { name: 'Build' });
    await build.waitFor();
  });

  it('opens centred above the file browser, tall enough for its controls and log', async () => {
    const box = (await build.boundingBox())!;
    const panel = (await page.locator('.bottom-panel').boundingBox())!;
    expect(Math.round(box.width)).toBe(680);
    expect(Math.abs(box.x + box.width / 2 - 640)).toBeLessThan(2);
    expect(box.height).toBeGreaterThanOrEqual(320);
    expect(box.y + box.height).toBeLessThanOrEqual(panel.y);
  });

  it("starts empty, on the web target, with the project's output settings", async () => {
    await build.getByText('No log entries yet.').waitFor();
    expect(await build.getByLabel('Build Target').inputValue()).toBe('html-basic');
    expect(await build.getByRole('button', { name: 'Prod' }).getAttribute('aria-pressed')).toBe('true');
    expect(await build.getByRole('switch').isChecked()).toBe(true);
    await build.getByRole('button', { name: 'Dev' }).click();
    await build.getByText('Dev skips minification and asset processing').waitFor();
    expect(await build.getByRole('switch').count()).toBe(0);
    await build.getByRole('button', { name: 'Prod' }).click();
  });

  it('offers the Mac, Windows and (outside the desktop editor) Linux apps disabled, each saying why', async () => {
    const options = build.getByLabel('Build Target').locator('option');
    const shown = await options.evaluateAll((list) =>
      (list as HTMLOptionElement[]).map((option) => [option.value, option.disabled, option.textContent!.trim(), option.title]),
    );
    expect(shown).toEqual([
      ['html-basic', false, 'HTML Web hostable', 'Standalone web build - index.html + assets folder, ready to host anywhere'],
      [
        'standalone-mac',
        true,
        'Mac App - not available: this edition does not include the Mac player',
        'this edition does not include the Mac player',
      ],
      [
        'standalone-windows',
        true,
        'Windows App - not available: this edition does not include the Windows player',
        'this edition does not include the Windows player',
      ],
      [
        'standalone-linux',
        true,
        'Linux App - not available: only the desktop editor includes the Linux player',
        'only the desktop editor includes the Linux player',
      ],
    ]);
  });

  it('shows "Error" and the message when there is no start scene, with the log that led there', async () => {
    await build.getByRole('button', { name: 'Build Project' }).click();
    const alert = build.getByRole('alert');
    await alert.getByText('Error', { exact: true }).waitFor();
    await alert.getByText('No start scene configured - set one in Project Settings (Build tab) and save before building.').waitFor();
    const lines = build.locator('.build-log-line');
    expect(await lines.first().getAttribute('class')).toContain('build-log-line--step');
    expect(await lines.last().getAttribute('class')).toContain('build-log-line--error');
    expect(await lines.last().textContent()).toMatch(/^\d\d:\d\d:\d\d✗Build failed: No start scene configured/);
    expect(await build.getByRole('button', { name: 'Download ZIP' }).count()).toBe(0);
    expect(await storedSettings()).toMatchObject({ 'build.buildType': 'prod', 'build.minify': true });
  });

  it("sets the start scene on the settings' Build tab, builds, and downloads the game", async () => {
    // A scene made the way the editor makes new files: through the project store.
    await page.evaluate(async () => {
      type ProjectStore = { createFile(folder: string[], name: string): Promise<void> };
      type Pinia = { _s: Map<string, ProjectStore> };
      const app = (document.querySelector('#app') as unknown as { __vue_app__: { config: { globalProperties: { $pinia: Pinia } } } })
        .__vue_app__;
      const project = app.config.globalProperties.$pinia._s.get('project')!;
      await project.createFile(['assets', 'scenes'], 'Main Menu.oxsc');
    });
    await build.getByRole('button', { name: 'Open Settings' }).click();
    const settings = page.getByRole('dialog', { name: 'Project Settings' });
    expect(await settings.getByRole('tab', { name: 'Build' }).getAttribute('aria-selected')).toBe('true');
    await settings.getByLabel('Start Scene').selectOption('Main Menu');
    await settings.getByRole('button', { name: 'Save Settings' }).click();
    await expect.poll(async () => (await storedSettings())['build.startScene']).toBe('Main Menu');
    await settings.getByRole('button', { name: 'Close' }).click();

    await build.getByRole('switch').uncheck({ force: true });
    await build.getByRole('button', { name: 'Build Project' }).click();
    await build.getByText('Done', { exact: true }).waitFor();
    expect(await build.locator('progress').getAttribute('value')).toBe('100');
    await build.getByText('100%').waitFor();
    expect(await build.getByRole('alert').count()).toBe(0);
    expect(await build.locator('.build-log-line').last().textContent()).toMatch(/✓Build complete - \d+\.\d KB$/);
    expect(await storedSettings()).toMatchObject({ 'build.buildType': 'prod', 'build.minify': false });
    await page.screenshot({ path: `${screenshotDir}/build-window.png` });

    const [download] = await Promise.all([page.waitForEvent('download'), build.getByRole('button', { name: 'Download ZIP' }).click()]);
    expect(download.suggestedFilename()).toBe('Lantern_build.zip');
    const archive = join(downloads, 'game.zip');
    await download.saveAs(archive);
    const zip = await JSZip.loadAsync(readFileSync(archive));
    expect(Object.keys(zip.files)).toEqual(
      expect.arrayContaining([
        'index.html',
        'style.css',
        'main.js',
        'runtime.js',
        'managers/sceneManager.js',
        'assets/scenes/main_menu.js',
        'meta.json',
      ]),
    );
    // Minify was switched off for this build: the scene file keeps its line breaks.
    expect((await zip.file('assets/scenes/main_menu.js')!.async('string')).split('\n').length).toBeGreaterThan(3);
  });

  it('copies the log as "[HH:MM:SS] <mark> <message>" lines', async () => {
    await build.getByRole('button', { name: 'Copy log' }).click();
    await build.getByRole('button', { name: 'Copied' }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const lines = copied.split('\n');
    expect(lines[0]).toMatch(/^\[\d\d:\d\d:\d\d\] ── ── Initialising build ──$/);
    expect(lines[1]).toMatch(/^\[\d\d:\d\d:\d\d\]   Target:  html-basic$/);
    expect(lines.at(-1)).toMatch(/^\[\d\d:\d\d:\d\d\] ✓ Build complete - \d+\.\d KB$/);
    expect(lines.length).toBe(await build.locator('.build-log-line').count());
    await build.getByRole('button', { name: 'Copy log' }).waitFor({ timeout: 4000 });
    expect(errors).toEqual([]);
  });

  it('wraps a long path in the log with its "+" on the same line', async () => {
    const folder = 'a folder whose name is long enough to wrap in the log';
    await page.evaluate(async (folder) => {
      type ProjectStore = {
        createFolder(folder: string[]): Promise<void>;
        createFile(folder: string[], name: string, content: unknown): Promise<void>;
      };
      type Pinia = { _s: Map<string, ProjectStore> };
      const app = (document.querySelector('#app') as unknown as { __vue_app__: { config: { globalProperties: { $pinia: Pinia } } } })
        .__vue_app__;
      const project = app.config.globalProperties.$pinia._s.get('project')!;
      await project.createFolder(['assets', folder]);
      await project.createFile(['assets', folder], 'harbour lines.json', { lines: [] });
    }, folder);
    await build.getByRole('button', { name: 'Build Project' }).click();
    await build.getByText('Done', { exact: true }).waitFor();
    const line = build.locator('.build-log-line__message', { hasText: `assets/${folder.replace(/ /g, '_')}/` });
    await line.scrollIntoViewIfNeeded();
    // Where the "+" and the first letter of its path are drawn: on one line, the line wrapping later.
    const tops = await line.evaluate((message) => {
      const text = message.firstChild!;
      const at = (index: number) => {
        const range = document.createRange();
        range.setStart(text, index);
        range.setEnd(text, index + 1);
        return Math.round(range.getBoundingClientRect().top);
      };
      const sign = text.textContent!.indexOf('+');
      return { sign: at(sign), path: at(sign + 2), end: at(text.textContent!.length - 1) };
    });
    expect(tops.path).toBe(tops.sign);
    expect(tops.end).toBeGreaterThan(tops.sign);
    await page.screenshot({ path: `${screenshotDir}/build-window-long-path.png` });
    expect(errors).toEqual([]);
  });
});
