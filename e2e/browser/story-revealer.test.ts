import { cpSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { revealerScript } from '../../editor/src/build/revealerScript';
import { screenshotDir } from '../support/browser';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';

// A page of its own with the runtime's first script and stand-ins for the rest of the core; once
// the fixture game has the runtime, this test belongs there.
function buildStoryFixture(outDir = 'build/story-fixture'): string {
  rmSync(outDir, { recursive: true, force: true });
  cpSync('e2e/fixtures/story', outDir, { recursive: true });
  cpSync('runtime-templates/managers/application.js', join(outDir, 'application.js'));
  writeFileSync(join(outDir, 'revealer.js'), revealerScript());
  return outDir;
}

describe('the Revealer in Chromium', () => {
  const session = useChromiumSession(() => serveFolder(buildStoryFixture()));

  it('types a chapter, waits for a click and follows the chosen option', async () => {
    const page = await session.context.newPage();
    const errors: string[] = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);

    const text = page.locator('#story-text');
    await expect.poll(() => text.textContent()).toBe('Hello Zoë, welcome to the harbour.');
    expect(await page.locator('#story-text .style-b').textContent()).toBe('the harbour');
    await expect.poll(() => page.evaluate('storyEvents.at(-1)')).toBe('WaitingForClick');

    await page.locator('#stage').click();
    await expect.poll(() => page.locator('#choices button').allTextContents()).toEqual(['Take the ferry', 'Stay in town']);
    expect(await text.textContent()).toBe('Hello Zoë, welcome to the harbour.The ferry leaves soon.\n');

    await page.screenshot({ path: `${screenshotDir}/story-revealer-options.png` });

    await page.locator('#choices button', { hasText: 'Take the ferry' }).click();
    await expect.poll(() => text.textContent()).toBe('The sea is calm. Visits: 1');
    expect(await page.evaluate('storyEvents')).toEqual(['NodeStart', 'WaitingForClick', 'NodeEnd', 'OptionsReady', 'NodeStart', 'NodeEnd']);
    expect(errors).toEqual([]);
  });
});
