import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { useTemplateGame } from '../support/templateGame';
import type { Game } from '../support/game';

/* eslint-disable @typescript-eslint/no-explicit-any */
declare const SceneManager: Game['SceneManager'];
declare const AudioManager: Game['AudioManager'];
declare const Store: Game['Store'];

const template = 'templates/basic_template';

describe('the Basic Template, built and played in Chromium', () => {
  const game = useTemplateGame(template);
  let page: Page;
  const logged: string[] = [];
  beforeAll(() => {
    page = game.page;
    page.on('console', (message) => logged.push(message.text()));
  });

  const scene = () => page.evaluate(() => SceneManager.GetCurrentScene());
  const pictures = 'assets/characters/lumen/images';
  /** Waits for the dialogue to ask for a click, notes what it shows, then clicks it on. */
  async function continueDialogue(): Promise<{ text: string; speaker: string | null; portrait: string | null }> {
    await page.locator('.scene-continue_hint').waitFor({ state: 'visible' });
    const shown = {
      text: (await page.locator('.scene-dialogue_text').textContent())!.trim(),
      speaker: await page.locator('.scene-speaker_name').textContent(),
      portrait: await page.locator('.scene-portrait').getAttribute('src'),
    };
    await page.click('.scene-dialogue_text');
    return shown;
  }

  it('builds for production without a warning, with the built-in splash', () => {
    expect(game.build.status, game.build.log).toBe(0);
    expect(game.build.log).toContain('Mode: prod');
    expect(game.build.log).toContain('Injected built-in splash "ostrel"');
    expect(game.build.log.split('\n').filter((line) => line.startsWith('! '))).toEqual([]);
  });

  it('shows the splash with its mark and font first, then the start menu', async () => {
    await page.goto(game.url);
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'ostrel_splash');
    expect(await page.locator('.ostrel_splash-container img').count()).toBe(4);
    await page.evaluate(() => document.fonts.ready);
    expect(await page.evaluate(() => document.fonts.check('700 40px "Astloch-700"'))).toBe(true);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: join(screenshotDir, 'ostrel-splash.png') });

    // The splash advances itself (its clip's end, or the four-second timer) to the start scene.
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'main_menu', null, { timeout: 15_000 });
    await game.overlayIdle();
    expect(await page.locator('.scene-title').textContent()).toBe('Lantern Square');
    expect(await page.locator('.scene-version_text').textContent()).toBe('Version 1.0.0');
    expect(await page.evaluate(() => document.fonts.check('700 40px "Lora-700"') && document.fonts.check('600 20px "Outfit-600"'))).toBe(
      true,
    );
    await page.screenshot({ path: join(screenshotDir, 'basic_template-first-scene.png') });
  });

  it('opens the settings and binds each slider to its audio bus, saved on this device', async () => {
    await page.click('.scene-settings_button');
    const panel = page.locator('.scene-settings');
    await panel.locator('.scene-vol_music').waitFor({ state: 'visible' });
    // Moving a slider sets its bus at once; letting go saves the volumes.
    for (const [slider, percent] of [
      ['vol_music', '40'],
      ['vol_sfx', '25'],
    ] as const) {
      await panel.locator(`.scene-${slider}`).evaluate((input: HTMLInputElement, value) => {
        input.value = value;
        input.dispatchEvent(new Event('input'));
        input.dispatchEvent(new Event('change'));
      }, percent);
    }
    expect(await panel.locator('.scene-vol_music_value').textContent()).toBe('40%');
    const volumes = await page.evaluate(() => ({
      music: AudioManager.GetMusicVolume(),
      sfx: AudioManager.GetSfxVolume(),
      master: AudioManager.GetMasterVolume(),
      saved: JSON.parse(localStorage.getItem('audioSettings')!),
    }));
    expect(volumes.music).toBeCloseTo(0.4);
    expect(volumes.sfx).toBeCloseTo(0.25);
    expect(volumes.master).toBe(1);
    expect(volumes.saved.music).toBeCloseTo(0.4);
    expect(volumes.saved.sfx).toBeCloseTo(0.25);
    await page.click('.scene-close_button');
    await panel.waitFor({ state: 'hidden' });
  });

  it('plays from Start through a choice to the ending and back to the menu', async () => {
    await page.evaluate(() => {
      const heard: string[] = ((window as any).ambience = []);
      AudioManager.Register('AmbientChanged', (entry: { key: string }) => heard.push(`play ${entry.key}`));
      AudioManager.Register('AmbientStopped', () => heard.push('stop'));
    });
    await page.click('.scene-start_button');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'game');
    await game.overlayIdle();
    // The settings panel of this scene reads the volumes saved a moment ago.
    expect(await page.locator('.scene-settings .scene-vol_music').inputValue()).toBe('40');

    // Each line shows the picture its SetCharacter asked for: a variant, or the default.
    expect(await continueDialogue()).toEqual({
      text: expect.stringMatching(/^Oh! A visitor\./),
      speaker: 'Lumen',
      portrait: `${pictures}/lumen_smile.svg`,
    });
    expect(await continueDialogue()).toMatchObject({
      text: expect.stringMatching(/^This square is a Basic Template/),
      portrait: `${pictures}/lumen_neutral.svg`,
    });

    const choices = page.locator('.choice');
    // They come once the third line is typed, which takes longer than expect.poll's one second.
    await choices.nth(1).waitFor();
    expect(await choices.allTextContents()).toEqual(['I came to see the lamps.', 'I want to write a story.']);
    expect(await page.locator('.scene-portrait').getAttribute('src')).toBe(`${pictures}/lumen_curious.svg`);
    await page.waitForTimeout(600); // the buttons slide in
    await page.screenshot({ path: join(screenshotDir, 'basic_template-story.png') });

    await choices.nth(1).click();
    expect((await continueDialogue()).text).toMatch(/^A writer!/);
    await expect.poll(() => choices.count()).toBe(0);
    // The branch set a story variable that the last node prints.
    expect((await continueDialogue()).text).toMatch(/^You came for a story, and the square is yours now\./);
    expect(await page.evaluate(() => Store.Get('visitorReason'))).toBe('a story');

    await page.locator('.scene-ending').waitFor({ state: 'visible' });
    await page.click('.scene-back_to_menu');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'main_menu');
    expect(await scene()).toBe('main_menu');
    // The square's night air plays in the game only.
    expect(await page.evaluate(() => (window as any).ambience)).toEqual(['play night_air', 'stop']);
    expect(game.problems).toEqual([]);
  });

  it('lets a keyboard player read on with Space and Enter, and registers each scene once', async () => {
    await page.focus('.scene-start_button');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'game');
    await game.overlayIdle();
    const hint = page.locator('.scene-continue_hint');
    // Space first finishes the typing. Whether the typing is still going has to be checked in the
    // same task as the key goes down: from here, the line can finish typing between a check and a
    // press on a loaded machine, and that Space would then move on a line instead.
    const taken = await page.evaluate(
      () =>
        new Promise<boolean>((done) => {
          const step = () => {
            const text = document.querySelector('.scene-dialogue_text')?.textContent ?? '';
            const waiting = document.querySelector('.scene-continue_hint');
            if (text.trim() === '' || !waiting || waiting.checkVisibility()) return void requestAnimationFrame(step);
            // A key the game takes is cancelled (Space would scroll the page otherwise).
            done(!document.body.dispatchEvent(new KeyboardEvent('keydown', { code: 'Space', key: ' ', bubbles: true, cancelable: true })));
          };
          step();
        }),
    );
    expect(taken).toBe(true);
    await hint.waitFor({ state: 'visible' });
    expect(await page.locator('.scene-dialogue_text').textContent()).toMatch(/^\s*Oh! A visitor\./);
    for (const key of ['Space', 'Enter']) {
      await hint.waitFor({ state: 'visible' });
      console.log(
        'DBG before',
        key,
        await page.locator('.scene-dialogue_text').textContent(),
        await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80)),
      );
      await page.keyboard.press(key);
      await hint.waitFor({ state: 'hidden' });
      await page.waitForTimeout(1500);
      console.log('DBG after', key, await page.locator('.scene-dialogue_text').textContent(), await hint.isVisible());
    }
    // The choices come once the third line is typed: longer than expect.poll's one second.
    await page.locator('.choice').nth(1).waitFor();
    expect(await page.locator('.choice').count()).toBe(2);

    const registrations = logged
      .filter((line) => line.includes('Scene registered:'))
      .map((line) => line.split('Scene registered:')[1]!.trim());
    expect(registrations.length).toBeGreaterThan(0);
    expect(registrations).toEqual([...new Set(registrations)]);
    expect(game.problems).toEqual([]);
  });
});
