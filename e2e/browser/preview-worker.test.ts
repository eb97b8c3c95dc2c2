import { describe, expect, it } from 'vitest';
import { useBuiltEditorInChromium } from '../support/session';

describe('the game preview worker', () => {
  const editor = useBuiltEditorInChromium();

  it('runs on the preview site, registered by the receiver the editor frames, and answers game-preview/ paths from its cache', async () => {
    const editorPage = await editor.context.newPage();
    await editorPage.goto(editor.url);
    await editorPage.getByRole('tab', { name: 'My Projects' }).waitFor();
    const registeredHere = await editorPage.evaluate(async (receiver) => {
      const frame = document.createElement('iframe');
      const ready = new Promise((resolve) =>
        addEventListener('message', (event) => event.source === frame.contentWindow && resolve(event.data)),
      );
      frame.src = receiver;
      document.body.append(frame);
      return { ready: await ready, editorWorkers: (await navigator.serviceWorker.getRegistrations()).length };
    }, `${editor.previewUrl}preview-receiver.html`);
    // No worker on the editor's own origin: games are never served there.
    expect(registeredHere).toEqual({ ready: { type: 'ostrel-preview-ready' }, editorWorkers: 0 });

    const page = await editor.context.newPage();
    await page.goto(`${editor.previewUrl}preview-receiver.html`);
    const answers = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open('game-preview-active');
      await cache.put(
        new URL('index.html', document.baseURI).href,
        new Response('<h1>game</h1>', { headers: { 'Content-Type': 'text/html' } }),
      );
      const read = async (path: string) => {
        const response = await fetch(new URL(path, document.baseURI));
        return {
          status: response.status,
          type: response.headers.get('Content-Type'),
          body: await response.text(),
        };
      };
      // The page must be controlled for its own fetches to reach the worker.
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
      return {
        root: await read('game-preview/'),
        missing: await read('game-preview/assets/x.js'),
        editor: await read('index.html'),
      };
    });
    expect(answers.root).toEqual({ status: 200, type: 'text/html', body: '<h1>game</h1>' });
    expect(answers.missing).toEqual({
      status: 404,
      type: 'text/plain',
      body: 'Game preview file not found: assets/x.js',
    });
    // The site's other files are left to its server.
    expect(answers.editor.status).toBe(200);
  });
});
