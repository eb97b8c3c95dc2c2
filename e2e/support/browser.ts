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

export interface LaunchOptions {
  /** Flags added to ours. */
  args?: string[];
  /** Playwright defaults to leave out, such as its autoplay policy that lets audio start unasked. */
  ignoreDefaultArgs?: string[];
}

/** Starts Chromium with a fresh profile that is deleted on close. */
export async function launchChromium(options: LaunchOptions = {}): Promise<Session> {
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: [...flags, ...(options.args ?? [])],
    ignoreDefaultArgs: options.ignoreDefaultArgs,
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
