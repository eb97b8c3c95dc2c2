import { describe, expect, it } from 'vitest';
import { useBuiltEditorInChromium } from '../support/session';

describe('the game preview worker', () => {
  const editor = useBuiltEditorInChromium();

  it('registers at start-up and answers game-preview/ paths from the preview cache', async () => {
    const page = await editor.context.newPage();
    await page.goto(editor.url);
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
    expect(answers.editor.status).toBe(200);
    expect(answers.editor.body).toContain('<div id="app">');
  });
});
