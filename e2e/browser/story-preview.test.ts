import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, storeText } from '../support/browserProject';

const projectName = 'Story Preview Story';

// A chapter of our own beside the template's: a visit counter that shows whether Rewind restores
// the variables, and a node of hostile text.
const counterChapter = {
  name: 'counter',
  description: '',
  id: 'counter-chapter',
  tags: [],
  groups: [],
  nodes: [
    {
      id: 'start',
      x: 0,
      y: 0,
      isStartNode: true,
      content: '{set($daysAlone, $daysAlone + 1)}Day {$daysAlone}.\n[LinkOption(next, Onward)]\n[LinkOption(hostile, Trouble)]',
    },
    { id: 'next', x: 300, y: 0, content: '{set($daysAlone, $daysAlone * 10)}Now {$daysAlone}.' },
    {
      id: 'hostile',
      x: 300,
      y: 200,
      content:
        '<script>window.pwned = 1</script> <img src=x onerror="window.pwned = 2">pic</img> ' +
        '{constructor.constructor("window.pwned = 3")()} {print(constructor.constructor("window.pwned = 4")())} done',
    },
  ],
};

describe('the story preview in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  const errors: string[] = [];

  const preview = () => page.getByRole('dialog', { name: 'Preview' });
  const text = () => preview().locator('.story-preview__text');
  const chapterBar = (name: string) =>
    page.getByRole('dialog', { name: `Chapter - ${name}` }).getByRole('toolbar', { name: 'Chapter editor' });

  async function openChapter(name: string) {
    await files.getByRole('option', { name: `${name}.oxcp`, exact: true }).dblclick();
    await chapterBar(name).getByText(name, { exact: true }).waitFor();
  }

  async function play(name: string) {
    await chapterBar(name).getByRole('button', { name: 'Play Chapter' }).click();
    await preview().waitFor();
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(20_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Narrative', projectName);
    await storeText(page, projectName, 'assets/chapters/counter.oxcp', JSON.stringify(counterChapter));
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'chapters', exact: true }).dblclick();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/story-preview-failed.png` });
  });

  it('types the story, waits for clicks, follows a choice and rewinds', async () => {
    await openChapter('lighthouse');
    await play('lighthouse');
    const rewind = preview().getByRole('button', { name: 'Rewind Story' });
    await expect.poll(() => rewind.isDisabled()).toBe(true);
    // Typed word by word: part of the text shows before all of it does.
    await expect.poll(() => text().textContent(), { timeout: 20_000 }).toContain('The storm');
    // About 200 characters at 30 ms each.
    await expect.poll(() => text().textContent(), { timeout: 30_000 }).toContain('for 11 days.');
    await preview().getByRole('status').filter({ hasText: 'Awaiting Click' }).waitFor({ timeout: 30_000 });
    await page.screenshot({ path: '/work/shots/story-preview.png' });

    // The keyboard continues the click wait (the preview has the focus once shown), and Jump to End shows the rest.
    await page.keyboard.press('Enter');
    await expect.poll(() => text().textContent()).not.toContain('The storm');
    await preview().getByRole('button', { name: 'Jump to End' }).click();
    await expect.poll(() => text().textContent()).toContain('Long enough to stop expecting company.');
    const cove = preview().getByRole('button', { name: 'Take the hand lantern down to the cove' });
    await cove.waitFor();
    await cove.focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => text().textContent()).toContain('The cliff path');
    expect(await preview().locator('.story-preview__speaker').textContent()).toBe('');

    await rewind.click();
    await expect.poll(() => text().textContent()).toContain('The storm');
    await expect.poll(() => rewind.isDisabled()).toBe(true);

    // Stop closes the window and the story; the map shows its start flag again.
    await preview().getByRole('button', { name: 'Stop Story' }).click();
    await expect.poll(() => preview().count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('restores the variables on Rewind and keeps hostile text inert', async () => {
    await openChapter('counter');
    await play('counter');
    const jump = preview().getByRole('button', { name: 'Jump to End' });
    await jump.click();
    await expect.poll(() => text().textContent()).toBe('Day 12.\n');
    await preview().getByRole('button', { name: 'Onward' }).click();
    await jump.click();
    await expect.poll(() => text().textContent()).toBe('Now 120.');

    await preview().getByRole('button', { name: 'Rewind Story' }).click();
    await jump.click();
    // Without the restored copy the second visit would count on from 120.
    await expect.poll(() => text().textContent()).toBe('Day 12.\n');

    await preview().getByRole('button', { name: 'Trouble' }).click();
    await jump.click();
    await expect.poll(() => text().textContent()).toContain('done');
    expect(await text().locator('script, img').count()).toBe(0);
    expect(await text().textContent()).toContain('window.pwned = 1');
    const highlighted = text().locator('.story-preview__markup-error');
    expect(await highlighted.allTextContents()).toEqual([
      '{constructor.constructor("window.pwned = 3")()}',
      '{print(constructor.constructor("window.pwned = 4")())}',
    ]);
    await expect.poll(() => preview().getByRole('alert').locator('li').count()).toBe(2);
    expect(await page.evaluate(() => (window as { pwned?: unknown }).pwned)).toBeUndefined();
    await page.screenshot({ path: '/work/shots/story-preview-hostile.png' });

    // Closing the window stops the story.
    await preview().getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => preview().count()).toBe(0);
    await expect.poll(() => page.evaluate(() => document.head.querySelector('style[data-revealer-styles]') === null)).toBe(true);
    expect(errors).toEqual([]);
  });
});
