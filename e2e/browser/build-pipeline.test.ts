import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { buildProject } from '../../editor/src/build/pipeline/buildProject';
import { pageTools } from '../../editor/src/build/tools/pageTools';
import { fixtureProject, memorySource, registry, scene, splashResources } from '../../editor/src/build/pipeline/testing/memoryProject';
import { serveSources } from '../support/serve';
import { openModulePage, useChromiumSession } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game } from '../support/game';

/* eslint-disable @typescript-eslint/no-explicit-any */
declare const SceneManager: Game['SceneManager'];

/** Builds the fixture project (start scene "2nd Act", two short splash screens) into a folder. */
async function buildIntoFolder(minify: boolean, dir: string): Promise<void> {
  const files = fixtureProject({
    'build.minify': minify,
    'build.startScene': '2nd Act',
    'build.splashScreens': [
      { builtin: 'ostrel', autoAdvanceSeconds: 0.2 },
      { path: 'assets/scenes/Level-2.oxsc', autoAdvanceSeconds: 0.2 },
    ],
  });
  files['assets/scenes/2nd Act.oxsc'] = scene('onMounted2() {},', [{ props: { content: 'Act two begins' } }]);
  files['assets/scenes/Level-2.oxsc'] = scene();
  files['file-metas.json'] = registry(
    Object.keys(files).filter((path) => path.startsWith('assets/')),
    ['assets/notes.txt'],
  );
  const result = await buildProject(
    { targetId: 'html-basic', projectName: 'Demo', source: memorySource(files), resources: await splashResources() },
    pageTools,
  );
  if (!result.ok) throw new Error(result.error);
  const zip = await JSZip.loadAsync(await result.blob.arrayBuffer());
  for (const file of Object.values(zip.files)) {
    if (file.dir) continue;
    mkdirSync(dirname(join(dir, file.name)), { recursive: true });
    writeFileSync(join(dir, file.name), await file.async('uint8array'));
  }
}

/** Both games side by side, minified and not, served from one folder. */
async function serveBothGames() {
  const root = 'build/pipeline-games';
  rmSync(root, { recursive: true, force: true });
  await buildIntoFolder(true, `${root}/min`);
  await buildIntoFolder(false, `${root}/plain`);
  return serveFolder(root);
}

describe('a game made by the build, in Chromium', () => {
  const session = useChromiumSession(serveBothGames);

  it.each(['min', 'plain'])('shows both splash screens, then the start scene, without errors (%s)', async (folder) => {
    const page = await session.context.newPage();
    try {
      const errors: string[] = [];
      page.on('pageerror', (error) => errors.push(error.message));
      page.on('console', (message) => {
        if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(message.text());
      });
      // Every file the game asks for exists; the browser's own favicon request aside.
      page.on('response', (response) => {
        if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) errors.push(`${response.status()} ${response.url()}`);
      });
      const shown: string[] = [];
      await page.exposeFunction('recordScene', (key: string) => shown.push(key));
      await page.addInitScript(() => {
        // Records every scene that reaches the screen, in order.
        let last: string | null = null;
        setInterval(() => {
          const current = typeof SceneManager === 'undefined' ? null : SceneManager.GetCurrentScene();
          if (current && current !== last) (window as any).recordScene((last = current));
        }, 20);
      });
      await page.goto(`${session.url}${folder}/`);
      await page.waitForFunction(() => SceneManager.GetCurrentScene() === '2nd_act', undefined, { timeout: 20_000 });
      expect(await page.locator('.scene-tex-1').last().textContent()).toBe('Act two begins');
      expect(shown).toEqual(['ostrel_splash', 'level-2', '2nd_act']);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  });
});

describe('the build in Chromium, reading a folder handle', () => {
  const session = useChromiumSession(serveSources);

  it.each([
    ['preview', { previewMode: true }],
    ['minified', {}],
  ])('builds a project folder in origin-private storage (%s)', async (_name, options) => {
    const page = await openModulePage(session, 'build');
    try {
      const outcome = await page.evaluate(async (options) => {
        const { buildProject, directorySource, fixtureProject, JSZip, pageTools } = window.buildModules;
        const opfs = await navigator.storage.getDirectory();
        await opfs.removeEntry('project', { recursive: true }).catch(() => {});
        const root = await opfs.getDirectoryHandle('project', { create: true });
        const files = fixtureProject({ 'build.splashScreens': [] });
        // A registered file that is gone from the folder.
        delete files['assets/audio/music/Main Theme.mp3'];
        for (const [path, content] of Object.entries(files)) {
          const parts = path.split('/');
          let folder = root;
          for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
          const writable = await (await folder.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
          await writable.write(content as BlobPart);
          await writable.close();
        }
        const logs: string[] = [];
        const result = await buildProject(
          {
            targetId: 'html-basic',
            projectName: 'Demo',
            source: directorySource(root),
            ...options,
            onLog: (r) => logs.push(`${r.level}: ${r.message}`),
          },
          pageTools,
        );
        if (!result.ok) return { error: result.error, logs };
        const zip = await JSZip.loadAsync(result.blob);
        return {
          files: Object.keys(zip.files)
            .filter((name) => !zip.files[name]!.dir)
            .sort(),
          logoBytes: (await zip.file('assets/images/ui/logo.png')!.async('uint8array')).length,
          main: await zip.file('main.js')!.async('string'),
          logs,
        };
      }, options);
      expect(outcome).not.toHaveProperty('error');
      const built = outcome as { files: string[]; logoBytes: number; main: string; logs: string[] };
      expect(built.files).toEqual(
        expect.arrayContaining(['index.html', 'assets/scenes/main_menu.js', 'assets/images/ui/logo.png', 'store.js']),
      );
      expect(built.files).not.toContain('assets/audio/music/main_theme.mp3');
      expect(built.logoBytes).toBe(2000);
      expect(built.logs.filter((line) => line.startsWith('warn'))).toEqual([
        'warn: Could not read assets/audio/music/Main Theme.mp3, skipping',
      ]);
      expect(built.main.includes('Scales the stage')).toBe('previewMode' in options);
    } finally {
      await page.close();
    }
  });
});
