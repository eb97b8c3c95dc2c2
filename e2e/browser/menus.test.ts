import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import {
  previewProjectFiles as fixtureFiles,
  previewProjectName as projectName,
  writeBrowserProjectFiles,
} from '../support/previewProject';

// The main menu and the title bar of the built editor, worked with a real pointer in Chromium.
describe('the main menu and the title bar', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];
  const mainMenu = () => page.locator('.title-bar__mark');
  const submenu = () => page.locator('.menu--submenu');
  const center = async (locator: Locator) => {
    const box = (await locator.boundingBox())!;
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };

  beforeAll(async () => {
    page = await session.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
    await writeBrowserProjectFiles(page, projectName, fixtureFiles());
    await page.reload();
    await page.locator(`[data-project="${projectName}"]`).getByRole('button', { name: projectName }).click();
    await mainMenu().waitFor();
  });

  // From the parent's middle to a submenu item, in small steps as a hand moves: straight across,
  // and diagonally down over the parent's next item.
  it.each([
    ['Import', 'Ostrel Pack'],
    ['Import', 'RenPy Script'],
    ['Help', 'Story Markup Reference'],
  ])('keeps the %s submenu open while the pointer moves into it to "%s"', async (parent, target) => {
    await mainMenu().click();
    const opener = page.locator('.menu:not(.menu--submenu) .menu__item', { hasText: parent });
    await opener.hover();
    const item = submenu().locator('.menu__item', { hasText: target });
    await item.waitFor();
    const from = await center(opener);
    const to = await center(item);
    await page.mouse.move(from.x, from.y);
    await page.mouse.move(to.x, to.y, { steps: 12 });
    // Longer than any grace period: the submenu must still be there.
    await page.waitForTimeout(400);
    expect(await item.isVisible()).toBe(true);
    if (parent === 'Import') {
      // Both imports are available: neither item is greyed out.
      expect(await item.getAttribute('aria-disabled')).not.toBe('true');
      await page.keyboard.press('Escape');
      return;
    }
    const tab = page.context().waitForEvent('page');
    await item.click();
    const opened = await tab;
    expect(new URL(opened.url()).pathname).toBe('/revealer-reference.html');
    await opened.close();
    expect(await page.locator('.menu').count()).toBe(0);
  });

  it('keeps Play in the title bar at 800 px, and it starts a preview', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    const play = page.getByRole('button', { name: 'Play in editor' });
    await expect.poll(() => play.isVisible()).toBe(true);
    await page.locator('.title-bar').screenshot({ path: `${screenshotDir}/title-bar-narrow.png` });
    const popup = page.waitForEvent('popup');
    await play.click();
    const game = await popup;
    await expect.poll(() => game.locator('[data-started="yes"]').textContent(), { timeout: 30_000 }).toBe('Harbour at dawn');
    await game.close();
    // The managers left the title bar; the main menu still has them.
    await mainMenu().click();
    await page.getByRole('menuitem', { name: 'Styles Manager' }).waitFor();
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  // The language select is found by its key, so the Preferences window is reached whatever the language.
  it.each([
    ['fr', 'Aide'],
    ['ja', 'ヘルプ'],
  ])('sizes the menus to their labels, so the %s labels show whole', async (language, help) => {
    if (!(await page.locator('select[data-key="language"]').count())) {
      await mainMenu().click();
      await page.getByRole('menuitem', { name: 'Preferences' }).click();
      await page.getByRole('dialog', { name: 'Preferences' }).getByRole('tab', { name: 'Language' }).click();
    }
    await page.locator('select[data-key="language"]').selectOption(language);
    await mainMenu().click();
    await page.locator('.menu__item', { hasText: help }).hover();
    await submenu().waitFor();
    const cut = await page.$$eval('.menu__label', (labels) =>
      labels.filter((label) => label.scrollWidth > label.clientWidth).map((label) => label.textContent),
    );
    expect(cut).toEqual([]);
    // Each menu stays on the page.
    for (const box of await page.locator('.menu').evaluateAll((menus) => menus.map((menu) => menu.getBoundingClientRect().toJSON()))) {
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(1280);
    }
    await page.screenshot({ path: `${screenshotDir}/menu-${language}.png` });
    await page.keyboard.press('Escape');
    expect(errors).toEqual([]);
  });
});
