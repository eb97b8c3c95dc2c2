// A built game opened as authors first open it: index.html straight from disk, no server.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, screenshotDir, type Session } from '../support/browser';
import { serveFolder } from '../support/staticServer.mjs';
import { buildTemplateGame } from '../support/templateGame';
import type { Game } from '../support/game';

declare const SceneManager: Game['SceneManager'];
declare const AudioManager: Game['AudioManager'];
declare const Revealer: Game['Revealer'];
declare const Assets: Game['Assets'];

interface Played {
  el: HTMLMediaElement;
  src: string;
  outcome: 'pending' | 'playing' | 'refused';
}

declare global {
  interface Window {
    mediaPlays: Played[];
  }
}

// Records every media element the game starts, and whether the browser let it play.
function recordMediaPlays() {
  const plays: Played[] = (window.mediaPlays = []);
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
    const entry: Played = { el: this, src: decodeURI(this.src), outcome: 'pending' };
    plays.push(entry);
    const started = play.call(this);
    started.then(
      () => (entry.outcome = 'playing'),
      () => (entry.outcome = 'refused'),
    );
    return started;
  };
}

describe('a built template opened from disk in Chromium', () => {
  const work = mkdtempSync(join(tmpdir(), 'ostrel-disk-'));
  let browser: Session;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    rmSync(work, { recursive: true, force: true });
  });

  /** Builds the template and opens its index.html by a file: address; `problems` collects what went wrong. */
  async function openFromDisk(template: string) {
    const id = template.split('/').pop()!;
    const gameDir = resolve(`build/disk-games/${id}`);
    const build = buildTemplateGame(template, work, gameDir);
    expect(build.status, build.log).toBe(0);
    const page = await browser.context.newPage();
    const problems: string[] = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (['error', 'warning'].includes(message.type())) problems.push(`console ${message.type()}: ${message.text()}`);
    });
    page.on('requestfailed', (request) => problems.push(`failed: ${request.url()}`));
    await page.addInitScript(recordMediaPlays);
    await page.goto(pathToFileURL(join(gameDir, 'index.html')).href);
    expect(await page.evaluate(() => location.protocol)).toBe('file:');
    return { page, problems };
  }

  const plays = (page: Page) =>
    page.evaluate(() => window.mediaPlays.map(({ src, outcome }) => `${outcome} ${src.replace(/^.*\/assets\//, '')}`));
  const overlayIdle = (page: Page) =>
    page.waitForFunction(() => {
      const overlay = document.getElementById('fade-overlay')!;
      return !overlay.classList.contains('visible') && getComputedStyle(overlay).opacity === '0';
    });

  it('plays the Basic Template to its first choice with music, ambience and effects on media elements', async () => {
    const { page, problems } = await openFromDisk('templates/basic_template');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'main_menu', null, { timeout: 20_000 });
    await overlayIdle(page);
    await page.click('.scene-start_button');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'game');
    await overlayIdle(page);

    // The chapter came from its script copy: the dialogue reads on to the choice.
    for (let i = 0; i < 40 && !(await page.locator('.choice').count()); i++) {
      await page.click('.scene-dialogue_text').catch(() => {});
      await page.waitForTimeout(250);
    }
    await expect.poll(() => page.locator('.choice').allTextContents()).toEqual(['I came to see the lamps.', 'I want to write a story.']);
    await page.waitForTimeout(600); // the buttons slide in
    await page.screenshot({ path: join(screenshotDir, 'disk-basic_template-choice.png') });

    await page.locator('.choice').nth(1).click();
    await expect
      .poll(() => plays(page))
      .toEqual(
        expect.arrayContaining([
          'playing audio/music/evening_theme.ogg',
          'playing audio/ambient/night_air.ogg',
          'playing audio/sfx/click.wav',
          'playing audio/sfx/chime.wav',
        ]),
      );

    // The music's element takes its bus and the master volume once the fade-in is over.
    const musicVolume = () => page.evaluate(() => window.mediaPlays.find((entry) => entry.src.endsWith('evening_theme.ogg'))!.el.volume);
    await expect.poll(musicVolume).toBe(1);
    await page.evaluate(() => {
      AudioManager.SetMasterVolume(0.5);
      AudioManager.SetMusicVolume(0.4);
    });
    expect(await musicVolume()).toBeCloseTo(0.2);
    expect(problems).toEqual([]);
  });

  it('plays the Basic Narrative template from its title to the first choice, with its music and chime', async () => {
    const { page, problems } = await openFromDisk('templates/basic_narrative');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title', null, { timeout: 20_000 });
    await overlayIdle(page);
    await page.locator('.scene-btn-begin').click();
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'story');
    for (let i = 0; i < 200 && !(await page.locator('.scene-choices button').count()); i++) {
      await page
        .locator('.scene-con-panel')
        .click({ position: { x: 16, y: 16 }, timeout: 500 })
        .catch(() => {});
      await page.waitForTimeout(150);
    }
    expect(await page.locator('.scene-choices button').allTextContents()).toEqual([
      'Take the hand lantern down to the cove',
      'Stay and keep the great lamp burning',
    ]);
    await page.screenshot({ path: join(screenshotDir, 'disk-basic_narrative-choice.png') });
    await expect
      .poll(() => plays(page))
      .toEqual(expect.arrayContaining(['playing audio/music/harbour_lullaby.ogg', 'playing audio/sfx/chime.ogg']));
    expect(problems).toEqual([]);
  });

  it('reads a chapter from its script copy when a served page gets no answer to the fetch', async () => {
    const { page } = await openFromDisk('templates/basic_template');
    await page.close();
    const server = await serveFolder('build/disk-games/basic_template');
    try {
      const served = await browser.context.newPage();
      await served.route('**/*.oxcp', (route) => route.abort('internetdisconnected'));
      await served.goto(server.url);
      await served.waitForFunction(() => typeof Revealer === 'object');
      const chapter = await served.evaluate(() =>
        Assets.LoadFile('meeting_lumen', 'chapter').then((data) => (data as { name: string }).name),
      );
      expect(chapter).toBe('Meeting Lumen');
      await served.close();
    } finally {
      await server.close();
    }
  });

  it('says on the stage that a data file it cannot read needs a web server', async () => {
    const { page, problems } = await openFromDisk('templates/basic_template');
    await page.waitForFunction(() => typeof Revealer === 'object');
    const failure = await page.evaluate(() => Revealer.StartRevealChapterByPath('assets/chapters/missing.oxcp').then(() => 'settled'));
    expect(failure).toBe('settled');
    const notice = page.locator('#ox-notice');
    await expect
      .poll(() => notice.textContent())
      .toBe('Open this game through a web server: "assets/chapters/missing.oxcp" cannot be read from disk.');
    expect(await notice.isVisible()).toBe(true);
    await page.screenshot({ path: join(screenshotDir, 'disk-notice.png') });
    // Only the missing file itself is reported (by the browser, the revealer and the notice).
    expect(problems.filter((line) => !/missing\.oxcp|ERR_FILE_NOT_FOUND|Chapter "null" not provided/.test(line))).toEqual([]);
  });
});
