import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import {
  previewProjectFiles as fixtureFiles,
  previewProjectName as projectName,
  writeBrowserProjectFiles,
} from '../support/previewProject';

// Play from the built editor against Chromium's real origin-private storage and preview worker.
describe('playing a project in the browser editor', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];
  const dialog = (name: string): Locator => page.getByRole('dialog', { name });
  const play = () => page.getByRole('button', { name: 'Play in editor' });

  /** Writes (text) or removes (null) files of the project folder in origin-private storage. */
  async function writeProjectFiles(files: Record<string, string | null>) {
    await writeBrowserProjectFiles(page, projectName, files);
  }

  /** Opens the project from the hub's list; without a registry the editor rebuilds it from the files. */
  async function openFromHub() {
    await page.locator(`[data-project="${projectName}"]`).getByRole('button', { name: projectName }).click();
    await play().waitFor();
  }

  async function closeProject() {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Close Project' }).click();
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
  }

  async function dismiss(name: string) {
    await dialog(name).getByRole('button', { name: 'OK' }).click();
    await dialog(name).waitFor({ state: 'detached' });
  }

  beforeAll(async () => {
    page = await session.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
    await writeProjectFiles(fixtureFiles());
    await page.reload();
    await openFromHub();
  });

  /** A page on the preview site (the receiver, opened on its own: it then does nothing), to look at its cache. */
  async function previewSitePage(): Promise<Page> {
    const site = await session.context.newPage();
    await site.goto(`${session.previewUrl}preview-receiver.html`);
    return site;
  }

  it("plays the start scene in a pop-up served from the preview site's cache", async () => {
    // A file of an earlier preview that this build does not have.
    const site = await previewSitePage();
    await site.evaluate(async () => {
      const cache = await caches.open('game-preview-active');
      await cache.put(new URL('assets/scenes/gone.js', document.baseURI).href, new Response('old'));
    });
    const popup = page.waitForEvent('popup');
    await play().click();
    const game = await popup;
    await expect.poll(() => game.locator('[data-started="yes"]').textContent(), { timeout: 30_000 }).toBe('Harbour at dawn');
    expect(game.url()).toBe(new URL('game-preview/index.html', session.previewUrl).href);
    expect(await game.title()).toBe(projectName);
    expect(await game.evaluate(() => [window.innerWidth, window.innerHeight])).toEqual([800, 450]);
    await game.waitForFunction(() => !document.getElementById('fade-overlay')?.classList.contains('visible'));
    await game.screenshot({ path: `${screenshotDir}/game-preview-popup.png` });
    // Idle again once the game shows.
    await expect.poll(() => play().isEnabled()).toBe(true);

    const cached = await site.evaluate(async () => {
      const cache = await caches.open('game-preview-active');
      const keys = (await cache.keys()).map((request) => new URL(request.url).pathname);
      const index = await cache.match(new URL('index.html', document.baseURI).href);
      return { keys, type: index?.headers.get('Content-Type') };
    });
    expect(cached.type).toBe('text/html; charset=utf-8');
    expect(cached.keys).toContain('/assets/scenes/title.js');
    expect(cached.keys).not.toContain('/assets/scenes/gone.js');
    // Nothing of the game is left on the editor's origin, and the receiver's frame is gone.
    expect(await page.evaluate(() => caches.has('game-preview-active'))).toBe(false);
    expect(await page.locator('iframe').count()).toBe(0);
    await site.close();
    await game.close();
  });

  it('reports a blocked pop-up as a failed preview', async () => {
    await page.evaluate(() => {
      window.open = () => null;
    });
    await play().click();
    await dialog('Preview Failed')
      .getByText('Could not open the preview window - your browser may have blocked the popup. Allow popups for this page and try again.')
      .waitFor();
    await dismiss('Preview Failed');
  });

  it('shows the game in the inline frame in embedded mode, and closes it', async () => {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Preferences' }).click();
    await page.locator('[data-key="gamePreview_mode"]').selectOption('embedded');
    await dialog('Preferences').getByRole('button', { name: 'Close' }).click();

    await play().click();
    const frame = page.frameLocator(`iframe[title="${projectName}"]`);
    await expect.poll(() => frame.locator('[data-started="yes"]').textContent(), { timeout: 30_000 }).toBe('Harbour at dawn');
    const box = await page.getByRole('dialog', { name: projectName }).boundingBox();
    expect(box && [Math.round(box.width), Math.round(box.height)]).toEqual([800 + 2, 450 + 40 + 2]);
    await page.waitForTimeout(300); // the fade-in
    await page.screenshot({ path: `${screenshotDir}/game-preview-inline.png` });

    await page.getByRole('dialog', { name: projectName }).getByRole('button', { name: 'Close' }).click();
    await page.locator(`iframe[title="${projectName}"]`).waitFor({ state: 'detached' });
  });

  it('stops with "Scene Validation Failed" naming the scene whose script does not parse', async () => {
    await closeProject();
    const broken = JSON.parse(fixtureFiles()['assets/scenes/Title.oxsc']!);
    broken.name = 'Harbour Night';
    broken.root.props.script = 'onStart() {\n  this.x = ;\n},';
    await writeProjectFiles({ 'assets/scenes/Night.oxsc': JSON.stringify(broken), 'file-metas.json': null });
    await openFromHub();
    await play().click();
    await dialog('Scene Validation Failed').getByText('Harbour Night: Unexpected token (line 2, column 12)').waitFor();
    await dismiss('Scene Validation Failed');
    expect(await page.locator('iframe').count()).toBe(0);
  });

  it('without a start scene, builds nothing and opens the project settings on the Build tab; without an open scene, Preview Current stops', async () => {
    await closeProject();
    const settings = JSON.parse(fixtureFiles()['project.json']!);
    await writeProjectFiles({ 'project.json': JSON.stringify({ ...settings, 'build.startScene': '' }) });
    await openFromHub();
    await play().click();
    await dialog('No Start Scene Set')
      .getByText('Set a start scene in Project Settings → Build before you can play your project.')
      .waitFor();
    await dismiss('No Start Scene Set');
    await expect.poll(() => page.getByRole('tab', { name: 'Build' }).getAttribute('aria-selected')).toBe('true');

    // Preview Current needs an open scene instead.
    await page.getByRole('button', { name: 'Preview options' }).click();
    await page.getByRole('menuitem', { name: 'Preview Current' }).click();
    await dialog('No Start Scene Set').getByText('Open a scene to preview it.').waitFor();
    await dismiss('No Start Scene Set');
    expect(await page.locator('iframe').count()).toBe(0);
    expect(errors).toEqual([]);
  });
});
