import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, screenshotDir, type Session } from '../support/browser';
import { serveBuiltEditor } from '../support/serve';
import { ostrelVersion } from '../../editor/src/version';

describe('the built editor in Chromium', () => {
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

  it('shows the product name and version without console errors', async () => {
    const page = await browser.context.newPage();
    const errors: string[] = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));

    await page.goto(server.url);
    await expect.poll(() => page.locator('h1').textContent()).toBe('Project Ostrel');
    expect(await page.textContent('body')).toContain(ostrelVersion);

    mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: `${screenshotDir}/editor-first-screen.png` });
    expect(errors).toEqual([]);
  });
});
