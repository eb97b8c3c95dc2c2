import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, storedText } from '../support/browserProject';

describe('the splash list of the Build tab', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', 'Splash Game');
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/splash-list-failed.png` });
  });

  it('is edited with the keyboard alone and saved into the project', async () => {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Project Settings' }).click();
    const settings = page.getByRole('dialog', { name: 'Project Settings' });
    await settings.getByRole('tab', { name: 'Build' }).click();
    const rows = settings.locator('.splash-row');
    // The template starts with the built-in splash; removing it leaves the list empty.
    await rows.first().getByRole('button', { name: 'Remove' }).focus();
    await page.keyboard.press('Enter');
    await settings.getByText('No splash screens: the game opens on its start scene.').waitFor();

    // The insert menu opens from its button and its one item is chosen with Enter.
    await settings.getByRole('button', { name: 'Insert a built-in splash' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('menuitem', { name: 'Ostrel' }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent?.trim())).toBe('Ostrel');
    await page.keyboard.press('Enter');
    await rows.first().getByText('Ostrel (built-in)').waitFor();
    expect(await rows.first().getByRole('spinbutton').inputValue()).toBe('4');

    await settings.getByRole('button', { name: 'Add Splash Screen' }).focus();
    await page.keyboard.press('Enter');
    const scene = rows.nth(1).getByRole('combobox');
    await scene.selectOption({ index: 1 });
    await rows.nth(1).getByRole('button', { name: 'Move up' }).focus();
    await page.keyboard.press('Enter');
    // The focus follows the moved row.
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest('.splash-row')?.getAttribute('data-index'))).toBe('0');
    await page.screenshot({ path: `${screenshotDir}/splash-list.png` });

    await settings.getByRole('button', { name: 'Save Settings' }).click();
    await expect
      .poll(async () => JSON.parse((await storedText(page, 'Splash Game', 'project.json'))!)['build.splashScreens'])
      .toEqual([{ path: expect.stringMatching(/\.oxsc$/) }, { builtin: 'ostrel', autoAdvanceSeconds: 4 }]);
    expect(errors).toEqual([]);
  });
});
