import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext } from 'playwright-core';
import { chromiumFlags as flags, chromiumPath } from './chromium.mjs';

export { chromiumPath };

export interface Session {
  context: BrowserContext;
  close(): Promise<void>;
}

/** Starts Chromium with a fresh profile that is deleted on close. */
export async function launchChromium(): Promise<Session> {
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: flags,
    viewport: { width: 1280, height: 800 },
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Screenshots go to a git-ignored folder so a person can look at what a test saw. */
export const screenshotDir = 'build/screenshots';
