import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game } from '../support/game';

declare const SceneManager: Game['SceneManager'];
declare const Store: Game['Store'];

const fixture = 'e2e/fixtures/projects/two-scenes';
const gamesDir = 'build/cli-games';

/** Runs the command line as a user would, from the repository root. */
const ostrel = (...args: string[]) => spawnSync('node', ['scripts/ostrel.mjs', ...args], { encoding: 'utf8' });

// The fixture built twice: as its settings say (prod with minification) and with --dev.
const variants = [
  { name: 'prod', flags: [], mode: 'Mode: prod (minify)' },
  { name: 'dev', flags: ['--dev'], mode: 'Mode: dev' },
];
const logs = new Map<string, string>();

function buildGames() {
  rmSync(gamesDir, { recursive: true, force: true });
  mkdirSync(gamesDir, { recursive: true });
  for (const variant of variants) {
    const run = ostrel('build', fixture, '--out-dir', join(gamesDir, variant.name), ...variant.flags);
    if (run.status !== 0) throw new Error(`ostrel build ${variant.flags.join(' ')} failed:\n${run.stdout}${run.stderr}`);
    logs.set(variant.name, run.stdout);
  }
  return serveFolder(gamesDir);
}

describe('games built by the command line, in Chromium', () => {
  const session = useChromiumSession(buildGames);
  let page: Page;
  let problems: string[];

  beforeEach(async () => {
    await page?.close();
    page = await session.context.newPage();
    problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    // Failed requests are caught as responses: Chromium's own favicon request is no page request
    // but still logs a load error, so load errors are left to the response check.
    page.on('console', (message) => {
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) problems.push(`console: ${message.text()}`);
    });
    page.on(
      'response',
      (response) => response.status() >= 400 && problems.push(`${response.status()} ${new URL(response.url()).pathname}`),
    );
  });

  const waitForOverlayIdle = () =>
    page.waitForFunction(() => {
      const overlay = document.getElementById('fade-overlay')!;
      return !overlay.classList.contains('visible') && getComputedStyle(overlay).opacity === '0';
    });

  it.each(variants)('$name: the start scene shows, a click moves to the second scene, nothing fails', async ({ name, mode }) => {
    expect(logs.get(name)).toContain(mode);
    expect(logs.get(name)).toMatch(/Build complete - \d+\.\d KB/);

    await page.goto(`${session.url}${name}/`);
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title_screen');
    await waitForOverlayIdle();
    const heading = page.locator('.scene-tex-heading');
    expect(await heading.textContent()).toBe('Two Scenes');
    // The font and the picture arrive under their built names.
    const faces = await page.evaluate(async () => (await document.fonts.load('48px "NovaMono-400"')).map((face) => face.status));
    expect(faces).toEqual(['loaded']);
    expect(await page.locator('.scene-ima-lantern').evaluate((image: HTMLImageElement) => image.naturalWidth)).toBe(64);
    expect(await page.evaluate(() => Store.Get('visits'))).toBe(1);

    await page.click('.scene-but-start');
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'second');
    await expect.poll(() => page.locator('.scene-tex-message').textContent()).toBe('The second scene');
    expect(problems).toEqual([]);
  });

  it('minifies the production build only', () => {
    const scene = (variant: string) => readFileSync(join(gamesDir, variant, 'assets/scenes/title_screen.js'), 'utf8');
    // Comments and locals go; the scene's style text keeps its own lines either way.
    for (const text of ['RENDER', 'const root =']) {
      expect(scene('dev')).toContain(text);
      expect(scene('prod')).not.toContain(text);
    }
    expect(readFileSync(join(gamesDir, 'prod/assets/chapters/intro.oxcp'))).toEqual(
      readFileSync(join(fixture, 'assets/chapters/Intro.oxcp')),
    );
  });
});

describe('the command line reports a failed build', () => {
  const work = mkdtempSync(join(tmpdir(), 'ostrel-cli-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('exits non-zero with the message when project.json is missing, writing nothing', () => {
    const project = join(work, 'no-settings');
    cpSync(fixture, project, { recursive: true });
    rmSync(join(project, 'project.json'));
    const out = join(work, 'game.zip');
    const run = ostrel('build', project, '--out', out);
    expect(run.status).toBe(1);
    expect(run.stdout).toContain('✗ Build failed: project.json not found in project root');
    expect(run.stderr).toContain('ostrel: project.json not found in project root\n');
    expect(existsSync(out)).toBe(false);
  });
});
