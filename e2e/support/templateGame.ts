import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { useChromiumSession } from './session';
import { serveFolder } from './staticServer.mjs';

/**
 * Builds a project template as a user would: copied into `workDir`, built for production by the
 * command line into `gameDir`. Returns the command's output and exit status.
 */
export function buildTemplateGame(template: string, workDir: string, gameDir: string): { log: string; status: number | null } {
  const project = join(workDir, template.split('/').pop()!);
  cpSync(template, project, { recursive: true });
  rmSync(gameDir, { recursive: true, force: true });
  const run = spawnSync('node', ['scripts/ostrel.mjs', 'build', project, '--out-dir', gameDir], { encoding: 'utf8' });
  return { log: run.stdout + run.stderr, status: run.status };
}

/**
 * One template's game for a play-through: built by the command line (as above) into
 * build/template-games/<id>, served on loopback, and a Chromium page that records every page
 * error, logged error or warning and failed request in `problems` (the game has no icon, so the
 * browser's own favicon request does not count).
 */
export function useTemplateGame(template: string) {
  const id = template.split('/').pop()!;
  const work = mkdtempSync(join(tmpdir(), `ostrel-${id}-`));
  const gameDir = `build/template-games/${id}`;
  let build = { log: '', status: null as number | null };
  const session = useChromiumSession(async () => {
    build = buildTemplateGame(template, work, gameDir);
    return serveFolder(gameDir);
  });
  const game = {
    /** The command line's output and exit status. */
    get build() {
      return build;
    },
    get url() {
      return session.url;
    },
    page: undefined as unknown as Page,
    problems: [] as string[],
    /** Waits until no scene fade covers the stage. */
    overlayIdle: () =>
      game.page.waitForFunction(() => {
        const overlay = document.getElementById('fade-overlay')!;
        return !overlay.classList.contains('visible') && getComputedStyle(overlay).opacity === '0';
      }),
  };
  const missingIcon = (url: string) => url !== '' && new URL(url).pathname === '/favicon.ico';
  beforeAll(async () => {
    game.page = await session.context.newPage();
    game.page.on('pageerror', (error) => game.problems.push(`page error: ${error.message}`));
    game.page.on('console', (message) => {
      if (['error', 'warning'].includes(message.type()) && !missingIcon(message.location().url)) {
        game.problems.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    game.page.on('response', (response) => {
      if (response.status() >= 400 && !missingIcon(response.url())) game.problems.push(`${response.status()} ${response.url()}`);
    });
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));
  return game;
}
