import { mkdirSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { revealerScript } from '../../editor/src/build/revealerScript';
import { launchChromium, screenshotDir, type Session } from '../support/browser';

// A page of its own with stand-ins for the runtime core; once the fixture game has the runtime,
// this test belongs there.
const fixtureRoot = 'e2e/fixtures/story';
const types: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.oxcp': 'application/json; charset=utf-8',
};

function serveFixture(): Promise<{ url: string; server: Server }> {
  const revealer = revealerScript();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname)).replace(/^\/+/, '');
    let body: string | null = null;
    if (path === 'revealer.js') body = revealer;
    else if (!path.startsWith('..')) {
      try {
        body = readFileSync(join(fixtureRoot, path || 'index.html'), 'utf8');
      } catch {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[extname(path || 'index.html')] ?? 'text/plain' }).end(body);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as AddressInfo;
      resolve({ url: `http://127.0.0.1:${port}/`, server });
    }),
  );
}

describe('the Revealer in Chromium', () => {
  let fixture: Awaited<ReturnType<typeof serveFixture>>;
  let browser: Session;

  beforeAll(async () => {
    fixture = await serveFixture();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    fixture?.server.close();
  });

  it('types a chapter, waits for a click and follows the chosen option', async () => {
    const page = await browser.context.newPage();
    const errors: string[] = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(fixture.url);

    const text = page.locator('#story-text');
    await expect.poll(() => text.textContent()).toBe('Hello Zoë, welcome to the harbour.');
    expect(await page.locator('#story-text .style-b').textContent()).toBe('the harbour');
    await expect.poll(() => page.evaluate('storyEvents.at(-1)')).toBe('WaitingForClick');

    await page.locator('#stage').click();
    await expect.poll(() => page.locator('#choices button').allTextContents()).toEqual(['Take the ferry', 'Stay in town']);
    expect(await text.textContent()).toBe('Hello Zoë, welcome to the harbour.The ferry leaves soon.\n');

    mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: `${screenshotDir}/story-revealer-options.png` });

    await page.locator('#choices button', { hasText: 'Take the ferry' }).click();
    await expect.poll(() => text.textContent()).toBe('The sea is calm. Visits: 1');
    expect(await page.evaluate('storyEvents')).toEqual([
      'NodeStart', 'WaitingForClick', 'NodeEnd', 'OptionsReady', 'NodeStart', 'NodeEnd',
    ]);
    expect(errors).toEqual([]);
  });
});
