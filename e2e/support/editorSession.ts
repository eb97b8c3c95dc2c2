import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll } from 'vitest';
import type { BrowserContext } from 'playwright-core';
import { launchChromium, screenshotDir, type Session } from './browser';
import { serveBuiltEditor } from './serve';

export interface EditorSession {
  /** The built editor's address on loopback. */
  readonly url: string;
  /** A fresh Chromium profile, shared by the tests of one file. */
  readonly context: BrowserContext;
}

/**
 * Serves the built editor and starts Chromium for the tests of one file; both stop after them.
 * Call it inside a describe block.
 */
export function useBuiltEditorInChromium(): EditorSession {
  let server: Awaited<ReturnType<typeof serveBuiltEditor>> | undefined;
  let browser: Session | undefined;
  beforeAll(async () => {
    mkdirSync(screenshotDir, { recursive: true });
    server = await serveBuiltEditor();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get url() {
      if (!server) throw new Error('the editor is not served yet');
      return server.url;
    },
    get context() {
      if (!browser) throw new Error('Chromium has not started yet');
      return browser.context;
    },
  };
}
