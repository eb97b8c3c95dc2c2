import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { launchChromium, screenshotDir, type LaunchOptions, type Session } from './browser';
import { serveBuiltEditor } from './serve';

export interface Served {
  url: string;
  /** The game preview site beside the built editor. */
  previewUrl?: string;
  close(): Promise<void>;
}

export interface ChromiumSession {
  /** The served site's address on loopback. */
  readonly url: string;
  /** The game preview site's address, where the served site has one. */
  readonly previewUrl: string;
  /** A fresh Chromium profile, shared by the tests of one file. */
  readonly context: BrowserContext;
}

/**
 * Serves a site and starts Chromium for the tests of one file; both stop after them. Call it
 * inside a describe block, before hooks that use the session.
 */
export function useChromiumSession(serve: () => Promise<Served>, launch?: LaunchOptions): ChromiumSession {
  let server: Served | undefined;
  let browser: Session | undefined;
  beforeAll(async () => {
    mkdirSync(screenshotDir, { recursive: true });
    server = await serve();
    browser = await launchChromium(launch);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get url() {
      if (!server) throw new Error('the site is not served yet');
      return server.url;
    },
    get previewUrl() {
      if (!server?.previewUrl) throw new Error('the site has no preview site');
      return server.previewUrl;
    },
    get context() {
      if (!browser) throw new Error('Chromium has not started yet');
      return browser.context;
    },
  };
}

/**
 * Opens a page of e2e/browser/fixtures/ (served from the sources) that puts editor modules on
 * `window`, and waits until it says it is ready.
 */
export async function openModulePage(session: ChromiumSession, name: 'storage' | 'build'): Promise<Page> {
  const page = await session.context.newPage();
  await page.goto(`${session.url}e2e/browser/fixtures/${name}.html`);
  await page.waitForFunction(() => document.title === 'ready');
  return page;
}

/** The built editor (editor/dist) in Chromium. */
export const useBuiltEditorInChromium = (): ChromiumSession => useChromiumSession(serveBuiltEditor);
