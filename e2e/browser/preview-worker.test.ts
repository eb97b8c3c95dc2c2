import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type Session } from '../support/browser';
import { serveBuiltEditor } from '../support/serve';

describe('the game preview worker', () => {
  let server: Awaited<ReturnType<typeof serveBuiltEditor>>;
  let browser: Session;

  beforeAll(async () => {
    server = await serveBuiltEditor();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  it('registers at start-up and answers game-preview/ paths from the preview cache', async () => {
    const page = await browser.context.newPage();
    await page.goto(server.url);
    const answers = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open('game-preview-active');
      await cache.put(
        new URL('index.html', document.baseURI).href,
        new Response('<h1>game</h1>', { headers: { 'Content-Type': 'text/html' } }),
      );
      const read = async (path: string) => {
        const response = await fetch(new URL(path, document.baseURI));
        return { status: response.status, type: response.headers.get('Content-Type'), body: await response.text() };
      };
      // The page must be controlled for its own fetches to reach the worker.
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
      return { root: await read('game-preview/'), missing: await read('game-preview/assets/x.js'), editor: await read('index.html') };
    });
    expect(answers.root).toEqual({ status: 200, type: 'text/html', body: '<h1>game</h1>' });
    expect(answers.missing).toEqual({ status: 404, type: 'text/plain', body: 'Game preview file not found: assets/x.js' });
    expect(answers.editor.status).toBe(200);
    expect(answers.editor.body).toContain('<div id="app">');
  });
});
