import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Frame, Page } from 'playwright-core';
import { useBuiltEditorInChromium } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import { previewProjectFiles, previewProjectName as projectName, writeBrowserProjectFiles } from '../support/previewProject';

/**
 * What a script of a played game can reach, run in the game's own page (pop-up or inline frame)
 * as its scene scripts run. Every probe answers what it got, or "denied" when the browser threw.
 */
async function probe(game: Page | Frame) {
  return game.evaluate(async () => {
    const attempt = async (read: () => unknown) => {
      try {
        return await read();
      } catch {
        return 'denied';
      }
    };
    const storageRoot = await navigator.storage.getDirectory();
    const storageNames: string[] = [];
    for await (const name of (storageRoot as unknown as { keys(): AsyncIterable<string> }).keys()) storageNames.push(name);
    return {
      origin: location.origin,
      opener: window.opener === null ? null : 'reachable',
      editorSecret: localStorage.getItem('editor-secret'),
      storageNames,
      parentDocument: await attempt(() => window.parent !== window && window.parent.document.title),
      parentStorage: await attempt(() => window.parent !== window && window.parent.localStorage.length),
      topAddress: await attempt(() => window.top !== window && window.top!.location.href),
      // The receiver's frame is removed after each play: nothing of the editor's page is left to drive.
      siblingFrames: window.parent === window ? 0 : window.parent.frames.length - 1,
      save: localStorage.getItem('harbour-save'),
    };
  });
}

// Play runs the game on the preview site, another origin than the editor's: its scripts cannot read the
// editor's storage (every project lives there) nor reach the editor's window, and the game still plays.
describe('a played game is kept away from the editor', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  let foreign: { url: string; close(): Promise<void> };
  const play = () => page.getByRole('button', { name: 'Play in editor' });
  const started = (game: Page | Frame) =>
    expect.poll(() => game.locator('[data-started="yes"]').textContent(), { timeout: 30_000 }).toBe('Harbour at dawn');

  beforeAll(async () => {
    foreign = await serveFolder('editor/dist');
    page = await session.context.newPage();
    await page.goto(session.url);
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
    await writeBrowserProjectFiles(page, projectName, previewProjectFiles());
    await page.evaluate(() => localStorage.setItem('editor-secret', 'only the editor reads this'));
    await page.reload();
    await page.locator(`[data-project="${projectName}"]`).getByRole('button', { name: projectName }).click();
    await play().waitFor();
  });
  afterAll(() => foreign?.close());

  it("in a pop-up: no opener, none of the editor's storage, and the save kept for the next play", async () => {
    const siteOrigin = new URL(session.previewUrl).origin;
    const popup = page.waitForEvent('popup');
    await play().click();
    const game = await popup;
    await started(game);
    expect(await probe(game)).toEqual({
      origin: siteOrigin,
      opener: null,
      editorSecret: null,
      storageNames: [],
      parentDocument: false,
      parentStorage: false,
      topAddress: false,
      siblingFrames: 0,
      save: null,
    });
    await game.evaluate(() => localStorage.setItem('harbour-save', 'chapter 2'));
    await game.close();

    // Played again (the editor's storage does hold the project): the save is still there.
    expect(await page.evaluate(async () => (await navigator.storage.getDirectory()).getDirectoryHandle('projects').then(() => true))).toBe(
      true,
    );
    const again = page.waitForEvent('popup');
    await play().click();
    const second = await again;
    await started(second);
    expect(await probe(second)).toMatchObject({ opener: null, save: 'chapter 2' });
    await second.close();
  });

  it("in the inline frame: sandboxed, the editor's window denied, and the same saves", async () => {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Preferences' }).click();
    await page.locator('[data-key="gamePreview_mode"]').selectOption('embedded');
    await page.getByRole('dialog', { name: 'Preferences' }).getByRole('button', { name: 'Close' }).click();

    await play().click();
    const element = page.locator(`iframe[title="${projectName}"]`);
    expect(await element.getAttribute('sandbox')).toBe('allow-scripts allow-same-origin allow-pointer-lock allow-forms allow-popups');
    const frame = (await (await element.elementHandle())!.contentFrame())!;
    await started(frame);
    expect(await probe(frame)).toEqual({
      origin: new URL(session.previewUrl).origin,
      opener: null,
      editorSecret: null,
      storageNames: [],
      parentDocument: 'denied',
      parentStorage: 'denied',
      topAddress: 'denied',
      siblingFrames: 0,
      save: 'chapter 2',
    });
    // The sandbox holds: the game cannot move the editor's page elsewhere.
    const editorAddress = page.url();
    await frame.evaluate(() => {
      try {
        window.top!.location.href = 'about:blank';
      } catch {
        // Refused by the sandbox.
      }
    });
    await page.waitForTimeout(300);
    expect(page.url()).toBe(editorAddress);
    await page.getByRole('dialog', { name: projectName }).getByRole('button', { name: 'Close' }).click();
  });

  // The receiver page is swapped for a forgery; the editor must wait for the real receiver and time out.
  it.each([
    [
      "a frame inside the receiver's frame (same origin, another window)",
      () => `<iframe srcdoc="<script>parent.parent.postMessage({ type: 'ostrel-preview-ready' }, '*')</script>"></iframe>`,
    ],
    [
      "the receiver's frame after it moved to another origin",
      () => `<script>location.href = ${JSON.stringify(`${foreign.url}forged.html`)};</script>`,
    ],
  ])('the editor takes no answer from %s', async (_row, forgedReceiver) => {
    const answer = `<script>parent.postMessage({ type: 'ostrel-preview-ready' }, '*');</script>`;
    await page.route(`${session.previewUrl}preview-receiver.html`, (route) =>
      route.fulfill({ contentType: 'text/html', body: forgedReceiver() }),
    );
    await page.route(`${foreign.url}forged.html`, (route) => route.fulfill({ contentType: 'text/html', body: answer }));
    try {
      await play().click();
      const failed = page.getByRole('dialog', { name: 'Preview Failed' });
      await failed
        .getByText(`The game preview site at ${new URL(session.previewUrl).origin} did not answer.`, { exact: false })
        .waitFor({ timeout: 20_000 });
      await failed.getByRole('button', { name: 'OK' }).click();
      expect(await page.locator('iframe').count()).toBe(0);
    } finally {
      await page.unrouteAll();
    }
  });

  it("the receiver takes files only from the editor's origin", async () => {
    // A page on another origin of the same machine frames the receiver and hands it a game.
    const attacker = await session.context.newPage();
    await attacker.goto(`${foreign.url}scene-reference.html`);
    const answers = await attacker.evaluate(async (receiver) => {
      const heard: unknown[] = [];
      addEventListener('message', (event) => heard.push(event.data));
      const frame = document.createElement('iframe');
      frame.src = receiver;
      document.documentElement.append(frame);
      await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
      for (let i = 0; i < 10; i++) {
        const body = new TextEncoder().encode('<h1>planted</h1>').buffer;
        frame.contentWindow!.postMessage(
          { type: 'ostrel-preview-fill', id: 'x', files: [{ path: 'index.html', type: 'text/html', body }] },
          '*',
          [body],
        );
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      return heard;
    }, `${session.previewUrl}preview-receiver.html`);
    expect(answers).toEqual([]);
    await attacker.close();

    const site = await session.context.newPage();
    await site.goto(`${session.previewUrl}preview-receiver.html`);
    const index = await site.evaluate(async () => (await (await caches.open('game-preview-active')).match('index.html'))?.text());
    expect(index).toContain(`<title>${projectName}</title>`);
    await site.close();
  });
});
