import { readFileSync } from 'node:fs';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';

const workerSource = readFileSync(new URL('../../../../public/game-preview-sw.js', import.meta.url), 'utf8');

/** A cache that answers keys the way Cache Storage does: relative keys resolve against the worker's address. */
class FakeCache {
  constructor(private readonly base: string, private readonly entries: Map<string, Response>) {}
  async match(key: string): Promise<Response | undefined> {
    return this.entries.get(new URL(key, this.base).href)?.clone();
  }
}

/** Runs the worker script as the browser would at `workerUrl`, with one cache "game-preview-active". */
function loadWorker(workerUrl: string, files: Record<string, { body: string; type: string }>) {
  const listeners = new Map<string, (event: unknown) => void>();
  const calls: string[] = [];
  const entries = new Map(Object.entries(files).map(([path, { body, type }]) =>
    [new URL(path, workerUrl).href, new Response(body, { headers: { 'Content-Type': type } })]));
  const self = {
    location: { href: workerUrl },
    addEventListener: (type: string, listener: (event: unknown) => void) => listeners.set(type, listener),
    skipWaiting: () => calls.push('skipWaiting'),
    clients: { claim: async () => void calls.push('claim') },
  };
  const caches = {
    open: async (name: string) => {
      calls.push(`open ${name}`);
      return new FakeCache(workerUrl, entries);
    },
  };
  runInNewContext(workerSource, { self, caches, URL, Response });

  /** The worker's answer to a fetch, or null when it leaves the request to the browser. */
  async function fetch(url: string): Promise<{ status: number; type: string | null; body: string } | null> {
    let answer: Promise<Response> | null = null;
    listeners.get('fetch')!({ request: { url }, respondWith: (response: Promise<Response>) => (answer = response) });
    if (!answer) return null;
    const response = await (answer as Promise<Response>);
    return { status: response.status, type: response.headers.get('Content-Type'), body: await response.text() };
  }
  return { listeners, calls, fetch };
}

describe('the game preview worker', () => {
  it('takes over at once: skips waiting on install and claims the pages on activate', async () => {
    const worker = loadWorker('http://127.0.0.1:5000/game-preview-sw.js', {});
    worker.listeners.get('install')!({});
    let activated: Promise<unknown> | undefined;
    worker.listeners.get('activate')!({ waitUntil: (promise: Promise<unknown>) => (activated = promise) });
    await activated;
    expect(worker.calls).toEqual(['skipWaiting', 'claim']);
  });

  const page = { body: '<h1>game</h1>', type: 'text/html; charset=utf-8' };
  const script = { body: 'scenes.main = {};', type: 'application/javascript' };
  const files = { 'index.html': page, 'assets/scenes/main.js': script };
  it.each([
    ['at the site root', 'http://127.0.0.1:5000/game-preview-sw.js', 'http://127.0.0.1:5000/'],
    ['under a sub-path', 'https://example.com/tools/ostrel/game-preview-sw.js', 'https://example.com/tools/ostrel/'],
  ])('answers the preview folder from the cache %s', async (_where, workerUrl, editorFolder) => {
    const worker = loadWorker(workerUrl, files);
    const ok = ({ body, type }: { body: string; type: string }) => ({ status: 200, type, body });
    expect(await worker.fetch(`${editorFolder}game-preview/assets/scenes/main.js`)).toEqual(ok(script));
    // The folder itself is its index page, with or without a query.
    expect(await worker.fetch(`${editorFolder}game-preview/`)).toEqual(ok(page));
    expect(await worker.fetch(`${editorFolder}game-preview/?t=1`)).toEqual(ok(page));
    expect(await worker.fetch(`${editorFolder}game-preview/assets/missing.png`)).toEqual({
      status: 404,
      type: 'text/plain',
      body: 'Game preview file not found: assets/missing.png',
    });
    // The editor's own files, and a "game-preview" folder anywhere else, are left to the browser.
    expect(await worker.fetch(`${editorFolder}index.html`)).toBeNull();
    expect(await worker.fetch(`${editorFolder}game-preview`)).toBeNull();
    expect(await worker.fetch('https://elsewhere.example/x/game-preview/index.html')).toBeNull();
    expect(worker.calls.filter((call) => call.startsWith('open '))).toEqual(Array(4).fill('open game-preview-active'));
  });
});
