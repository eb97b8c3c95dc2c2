import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game } from '../support/game';

declare const SceneManager: Game['SceneManager'];
declare const Revealer: { RevealNode(id: string): unknown };

// 47 characters that doubled a string until the page hung for minutes.
const HOSTILE = '{set($s,"ab")}{for ($i in 40)\n{set($s,$s+$s)}\n}';

/** The narrative template with the hostile logic at the head of its first node, built by the command line. */
function buildHostileGame(work: string, gameDir: string) {
  const project = join(work, 'basic_narrative');
  cpSync('templates/basic_narrative', project, { recursive: true });
  const chapterPath = join(project, 'assets/chapters/lighthouse.oxcp');
  const chapter = JSON.parse(readFileSync(chapterPath, 'utf8'));
  chapter.nodes[0].content = HOSTILE + chapter.nodes[0].content;
  writeFileSync(chapterPath, JSON.stringify(chapter, null, 2));
  rmSync(gameDir, { recursive: true, force: true });
  const run = spawnSync('node', ['scripts/ostrel.mjs', 'build', project, '--out-dir', gameDir], { encoding: 'utf8' });
  return { log: run.stdout + run.stderr, status: run.status };
}

describe('a built game with a node past the markup budgets', () => {
  const work = mkdtempSync(join(tmpdir(), 'ostrel-story-limits-'));
  let build = { log: '', status: null as number | null };
  const session = useChromiumSession(async () => {
    build = buildHostileGame(work, 'build/story-limits-game');
    return serveFolder('build/story-limits-game');
  });
  let page: Page;
  const errors: string[] = [];
  beforeAll(async () => {
    page = await session.context.newPage();
    // The game has no icon, so the browser's own favicon request does not count.
    page.on('console', (message) => {
      if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('reports the node and stays responsive; the next node reads as usual', async () => {
    expect(build.status, build.log).toBe(0);
    await page.goto(session.url);
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'title', null, { timeout: 20_000 });
    await page.locator('.scene-btn-begin').click({ timeout: 10_000 });
    await page.waitForFunction(() => SceneManager.GetCurrentScene() === 'story');

    await expect
      .poll(() => errors, { timeout: 10_000 })
      .toContainEqual(expect.stringContaining('[Revealer] Node "start": Story markup stopped: the logic took more than 5000000 steps.'));
    // The page answers at once: nothing is still expanding.
    const started = Date.now();
    await page.evaluate(() => 1);
    expect(Date.now() - started).toBeLessThan(1000);
    expect(await page.locator('.scene-story_text').textContent()).toBe('');
    await page.screenshot({ path: `${screenshotDir}/story-limits-stopped-node.png` });

    await page.evaluate(() => Revealer.RevealNode('tower'));
    await expect.poll(() => page.locator('.scene-story_text').textContent(), { timeout: 20_000 }).toMatch(/^The Lamp Room/);
    expect(errors).toEqual([expect.stringContaining('[Revealer] Node "start": Story markup stopped')]);
  }, 120_000);
});
