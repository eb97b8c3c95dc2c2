import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { useTemplateGame } from '../support/templateGame';
import type { Game } from '../support/game';

declare const SceneManager: Game['SceneManager'];
declare const Store: Game['Store'];

const template = 'templates/basic_narrative';

describe('the "Basic Narrative" template built and played in Chromium', () => {
  const game = useTemplateGame(template);
  let page: Page;
  beforeAll(() => {
    page = game.page;
  });

  const scene = () => page.evaluate(() => SceneManager.GetCurrentScene());
  const storyText = () => page.locator('.scene-story_text').textContent();
  const choices = () => page.locator('.scene-choices button').allTextContents();

  /**
   * Reads on until the selector shows (choices, a link, the next scene): a click on the panel
   * finishes the typing, and at a click wait it goes on, as a hurried reader does.
   */
  async function readUntil(selector: string) {
    for (let i = 0; i < 200 && !(await page.locator(selector).count()); i++) {
      await page
        .locator('.scene-con-panel')
        .click({ position: { x: 16, y: 16 }, timeout: 500 })
        .catch(() => {}); // refused during a fade
      await page.waitForTimeout(150);
    }
    await page.locator(selector).first().waitFor();
  }

  async function playToEnding(choice: string, link: string) {
    await page.locator('.scene-choices button', { hasText: choice }).click();
    await readUntil('.style-link');
    await expect.poll(() => page.locator('.style-link').textContent()).toBe(link);
    await page.locator('.style-link').click();
    await readUntil('.ending-container');
    await game.overlayIdle();
  }

  it('builds without a warning, the built-in splash included', () => {
    expect(game.build.status, game.build.log).toBe(0);
    expect(game.build.log).toContain('Injected built-in splash "ostrel"');
    expect(game.build.log.split('\n').filter((line) => line.startsWith('! '))).toEqual([]);
  });

  it('plays from the title through a saved choice to one ending, then loads the save and takes the other branch', async () => {
    await page.goto(game.url);
    // The built-in splash first, then the title by itself.
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'ostrel_splash');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title', null, { timeout: 20_000 });
    await game.overlayIdle();
    await page.evaluate(() => document.fonts.ready);
    expect(await page.evaluate(() => ['Cinzel-600', 'Lora-400'].map((family) => document.fonts.check(`20px "${family}"`)))).toEqual([
      true,
      true,
    ]);
    expect(await page.locator('.scene-btn-continue').isDisabled()).toBe(true);
    await page.waitForTimeout(1200); // the entrance animations
    await page.screenshot({ path: `${screenshotDir}/basic_narrative-first-scene.png` });

    // The story types the chapter, printing and testing the story variables.
    await page.locator('.scene-btn-begin').click();
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'story');
    await expect
      .poll(storyText, { timeout: 20_000 })
      .toMatch(/^Night One\nThe storm came in .* Wren trimmed the wick .* signed for 11 days\.$/s);
    // At the click wait, Space reads on as a click does.
    await page.locator('.scene-continue_hint:not(.ox-hidden)').waitFor();
    await page.keyboard.press('Space');
    await expect.poll(storyText).toMatch(/^Long enough/);
    await readUntil('.scene-choices button');
    await expect.poll(storyText).toMatch(/^Long enough to stop expecting company\.\nThen, through the rain, a light: three short flashes/);
    expect(await choices()).toEqual(['Take the hand lantern down to the cove', 'Stay and keep the great lamp burning']);
    expect(await page.locator('.scene-story_text .style-lamp').textContent()).toBe('a light');

    await page.locator('.scene-btn-save').click();
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('myGame_slot_1')!).state))
      .toMatchObject({ scene: 'story', storyNode: 'start', rescued: false });
    await page.screenshot({ path: `${screenshotDir}/basic_narrative-choice.png` });

    await playToEnding('Take the hand lantern down to the cove', 'Bring the boy up to the tower');
    expect(await page.locator('.scene-ending_title').textContent()).toBe('The Lantern in the Cove');

    // Back at the title, Continue restores the save: the same choice, and the other branch.
    await page.locator('.scene-btn-title').click();
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title');
    await game.overlayIdle();
    await page.locator('.scene-btn-continue').click();
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'story');
    await readUntil('.scene-choices button');
    expect(await page.evaluate(() => Store.Get('rescued'))).toBe(false);
    await playToEnding('Stay and keep the great lamp burning', 'Wait for morning');
    expect(await page.locator('.scene-ending_title').textContent()).toBe('The Long Watch');
    expect(await scene()).toBe('ending');
    expect(game.problems).toEqual([]);
  }, 120_000);
});
