import { describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { ostrelVersion } from '../../editor/src/version';

describe('the built editor in Chromium', () => {
  const editor = useBuiltEditorInChromium();

  it('shows the product name and version without console errors', async () => {
    const page = await editor.context.newPage();
    const errors: string[] = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));

    await page.goto(editor.url);
    await expect.poll(() => page.locator('h1').textContent()).toBe('Project Ostrel');
    expect(await page.textContent('body')).toContain(ostrelVersion);

    await page.screenshot({ path: `${screenshotDir}/editor-first-screen.png` });
    expect(errors).toEqual([]);
  });
});
