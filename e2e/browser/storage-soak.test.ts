import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../support/chromium.mjs';
import { screenshotDir } from '../support/browser';
import { serveBuiltEditor } from '../support/serve';

// A long, seeded random session against Chromium's real origin-private storage in a profile kept
// on disk: the browser is closed and started again on the same folder. After every step, every
// file of every browser project must still hold the bytes last seen, except the files that step
// is meant to write, and those must not come back empty or lose settings keys.
//
// OSTREL_SOAK_SECONDS runs it longer by hand (CI keeps it short); OSTREL_SOAK_SEED replays a run.

const seconds = Number(process.env.OSTREL_SOAK_SECONDS ?? 45);
const seed = Number(process.env.OSTREL_SOAK_SEED ?? Math.floor(Math.random() * 2 ** 31));
const templates = ['Blank Project', 'Basic Narrative', 'Basic Template'];
const languages = ['de', 'es', 'fr', 'ga', 'ja', 'mi', 'tr', 'zh'];

/** A small seeded generator (mulberry32), so a failing run can be replayed from its seed. */
function generator(start: number) {
  let state = start >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
  return { pick: <T>(list: readonly T[]): T => list[Math.floor(next() * list.length)]!, chance: (p: number) => next() < p };
}

interface StoredFile {
  size: number;
  hash: string;
  /** The parsed settings, kept for project.json only. */
  settings?: Record<string, unknown>;
}
type Snapshot = Record<string, Record<string, StoredFile>>;

/** Every file under "projects" in origin-private storage, by project folder and path. */
function snapshot(page: Page): Promise<Snapshot> {
  return page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const projects = await root.getDirectoryHandle('projects', { create: true });
    const found: Record<string, Record<string, { size: number; hash: string; settings?: Record<string, unknown> }>> = {};
    const walk = async (folder: FileSystemDirectoryHandle, prefix: string, into: (typeof found)[string]) => {
      for await (const [name, handle] of folder.entries()) {
        const path = prefix + name;
        if (handle.kind === 'directory') {
          await walk(handle as FileSystemDirectoryHandle, `${path}/`, into);
          continue;
        }
        const file = await (handle as FileSystemFileHandle).getFile();
        const bytes = await file.arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        const entry: { size: number; hash: string; settings?: Record<string, unknown> } = {
          size: file.size,
          hash: Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join(''),
        };
        if (path === 'project.json') {
          try {
            entry.settings = JSON.parse(new TextDecoder().decode(bytes));
          } catch {
            entry.settings = {};
          }
        }
        into[path] = entry;
      }
    };
    for await (const [name, handle] of projects.entries()) {
      if (handle.kind !== 'directory') continue;
      found[name] = {};
      await walk(handle as FileSystemDirectoryHandle, '', found[name]);
    }
    return found;
  });
}

/**
 * What changed against the recorded files that should not have: a file or project gone, a file
 * rewritten that the step does not write, a written file left empty, or settings that lost a key.
 */
function faults(recorded: Snapshot, now: Snapshot, writes: { folder?: string; paths: readonly string[] }): string[] {
  const found: string[] = [];
  for (const [folder, files] of Object.entries(recorded)) {
    const current = now[folder];
    if (!current) {
      found.push(`project folder "${folder}" is gone`);
      continue;
    }
    for (const [path, before] of Object.entries(files)) {
      const after = current[path];
      if (!after) found.push(`${folder}/${path} is gone (was ${before.size} bytes)`);
      else if (after.hash === before.hash) continue;
      else if (folder !== writes.folder || !writes.paths.includes(path))
        found.push(`${folder}/${path} changed from ${before.size} to ${after.size} bytes`);
      else if (after.size === 0) found.push(`${folder}/${path} was written empty`);
      else if (path === 'project.json') {
        const lost = Object.keys(before.settings ?? {}).filter((key) => !(key in (after.settings ?? {})));
        if (lost.length) found.push(`${folder}/project.json lost ${lost.join(', ')}`);
      }
    }
  }
  return found;
}

describe('browser projects in a long session', () => {
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-soak-'));
  let server: { url: string; close(): Promise<void> };
  let context: BrowserContext;
  let page: Page;
  const errors: string[] = [];

  async function launch() {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      args: chromiumFlags,
      viewport: { width: 1280, height: 800 },
    });
    page = context.pages()[0] ?? (await context.newPage());
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(server.url);
    await page
      .getByRole('button', { name: 'Main menu' })
      .or(page.getByRole('tab', { name: 'My Projects' }))
      .first()
      .waitFor();
  }

  beforeAll(async () => {
    mkdirSync(screenshotDir, { recursive: true });
    server = await serveBuiltEditor();
    await launch();
  });

  afterAll(async () => {
    await context?.close();
    await server?.close();
    rmSync(profile, { recursive: true, force: true });
  });

  it(
    'keeps every file of every project through a seeded random session',
    async () => {
      const random = generator(seed);
      const steps: string[] = [];
      /** The open project's folder, or null in the hub. */
      let open: string | null = null;
      let created = 0;
      let theme: 'dark' | 'light' = 'dark';
      let recorded: Snapshot = {};
      // Every template once first, so each kind of project is in storage for the rest of the run.
      const firstTemplates = [...templates];

      const mainMenu = async (item: string) => {
        await page.getByRole('button', { name: 'Main menu' }).click();
        await page.getByRole('menuitem', { name: item, exact: true }).click();
      };
      const dialog = (name: string) => page.getByRole('dialog', { name, exact: true });
      /** Closes the browser in the middle of a window's work, starts it again and closes that window if it came back. */
      const restartDuring = async (name: string) => {
        await context.close();
        await launch();
        await page.getByRole('button', { name: 'Main menu' }).waitFor();
        if (await dialog(name).isVisible()) await closeWindow(name);
      };
      /** Closes a window; one with unsaved changes asks first, and the answer here is to drop them. */
      const closeWindow = async (name: string) => {
        await dialog(name).getByRole('button', { name: 'Close' }).click();
        const asked = page.getByRole('alertdialog');
        await expect.poll(async () => (await asked.count()) > 0 || (await dialog(name).count()) === 0).toBe(true);
        if (await asked.count()) {
          steps.push('  unsaved changes discarded');
          await asked.getByRole('button', { name: 'Discard' }).click();
        }
        await dialog(name).waitFor({ state: 'detached' });
      };
      /** The name the project's settings give, as the hub and the settings window show it. */
      const shownName = (folder: string) => String(recorded[folder]?.['project.json']?.settings?.name ?? folder);

      const toHub = async () => {
        if (open === null) return;
        await mainMenu('Close Project');
        await page.getByRole('tab', { name: 'My Projects' }).waitFor();
        open = null;
      };
      const openProject = async () => {
        if (open !== null) return open;
        const folder = random.pick(Object.keys(recorded));
        await page.getByRole('tab', { name: 'My Projects' }).click();
        await page.locator(`[data-project="${folder}"] .card__open`).click();
        await page.getByRole('button', { name: 'Main menu' }).waitFor();
        steps.push(`  opened ${folder}`);
        open = folder;
        return folder;
      };
      const openPreferences = async () => {
        if (open === null) {
          await page.getByRole('button', { name: 'Product menu' }).click();
          await page.getByRole('menuitem', { name: 'Preferences' }).click();
        } else await mainMenu('Preferences');
        await dialog('Preferences').waitFor();
        return dialog('Preferences');
      };
      const projectSettings = async (tab: string) => {
        await mainMenu('Project Settings');
        const settings = dialog('Project Settings');
        await settings.getByRole('tab', { name: tab }).click();
        return settings;
      };
      /** Dismisses the one message a step may end with, and returns its title. */
      const dismissMessage = async () => {
        const message = page.getByRole('dialog').filter({ has: page.getByRole('button', { name: 'OK', exact: true }) });
        const title = (await message.getAttribute('aria-label')) ?? (await message.locator('h2, h1').first().textContent());
        await message.getByRole('button', { name: 'OK', exact: true }).click();
        return title ?? '';
      };
      const play = async (mode: 'popup' | 'embedded') => {
        const preferences = await openPreferences();
        await preferences.locator('[data-key="gamePreview_mode"]').selectOption(mode);
        await closeWindow('Preferences');
        const folder = open!;
        const name = shownName(folder);
        const popup = page.waitForEvent('popup', { timeout: 30_000 }).catch(() => null);
        await page.getByRole('button', { name: 'Play in editor' }).click();
        const shown =
          mode === 'popup'
            ? popup.then((game) => game && 'game')
            : page
                .locator(`iframe[title="${name}"]`)
                .waitFor({ timeout: 30_000 })
                .then(() => 'game')
                .catch(() => null);
        const refused = page
          .getByRole('dialog')
          .filter({ has: page.getByRole('button', { name: 'OK', exact: true }) })
          .waitFor({ timeout: 30_000 })
          .then(() => 'message')
          // The one that loses the race times out later; only the winner counts.
          .catch(() => null);
        const outcome = await Promise.race([shown, refused]);
        if (!outcome) throw new Error('Play showed neither the game nor a message');
        if (outcome === 'message') {
          steps.push(`  said: ${await dismissMessage()}`);
          // Without a start scene the settings open on their Build tab.
          if (await dialog('Project Settings').isVisible()) await closeWindow('Project Settings');
          return;
        }
        if (mode === 'popup') {
          const game = (await popup)!;
          await game.waitForLoadState();
          await game.waitForTimeout(1000);
          await game.close();
        } else {
          await page.waitForTimeout(1000);
          await dialog(name).getByRole('button', { name: 'Close' }).click();
          await page.locator(`iframe[title="${name}"]`).waitFor({ state: 'detached' });
        }
      };

      type Step = { name: string; run(): Promise<{ folder?: string; paths: readonly string[] }> };
      const none = { paths: [] };
      const stepList: Step[] = [
        {
          name: 'create',
          async run() {
            await toHub();
            const template = firstTemplates.shift() ?? random.pick(templates);
            const name = `${template} ${++created}`;
            await page.getByRole('tab', { name: 'Templates' }).click();
            await page.getByRole('button', { name: new RegExp(template) }).click();
            const create = dialog('New Project');
            await create.getByLabel('Browser Storage').check();
            await create.getByRole('textbox').fill(name);
            await create.getByRole('button', { name: 'Create Project' }).click();
            await page.getByRole('button', { name: 'Main menu' }).waitFor();
            steps.push(`  ${name}`);
            open = name;
            return { folder: name, paths: [] };
          },
        },
        {
          name: 'rename in the hub',
          async run() {
            await toHub();
            const folder = random.pick(Object.keys(recorded));
            const name = `${folder} renamed ${steps.length}`;
            await page.getByRole('tab', { name: 'My Projects' }).click();
            await page.locator(`[data-project="${folder}"]`).getByRole('button', { name: 'More options' }).click();
            await page.getByRole('menuitem', { name: 'Rename' }).click();
            const prompt = dialog('Rename Project');
            await prompt.getByRole('textbox').fill(name);
            await prompt.getByRole('button', { name: 'Rename' }).click();
            await page.locator(`[data-project="${folder}"]`).getByText(name).waitFor();
            steps.push(`  ${folder} → ${name}`);
            return { folder, paths: ['project.json'] };
          },
        },
        {
          name: 'save settings',
          async run() {
            const folder = await openProject();
            const settings = await projectSettings('Project');
            const field = settings.getByLabel('Project Name');
            const name = `${folder} saved ${steps.length}`;
            await field.fill(name);
            const save = settings.getByRole('button', { name: 'Save Settings' });
            await save.click();
            await expect.poll(() => save.isDisabled()).toBe(true);
            await closeWindow('Project Settings');
            steps.push(`  ${folder} named ${name}`);
            return { folder, paths: ['project.json'] };
          },
        },
        {
          name: 'restart the browser while saving settings',
          async run() {
            const folder = await openProject();
            const settings = await projectSettings('Project');
            await settings.getByLabel('Project Name').fill(`${folder} cut short ${steps.length}`);
            await settings.getByRole('button', { name: 'Save Settings' }).click();
            // No wait: the write may be anywhere when the browser goes; the old or the new file must stay.
            await restartDuring('Project Settings');
            return { folder, paths: ['project.json'] };
          },
        },
        {
          name: 'restart the browser while building',
          async run() {
            const folder = await openProject();
            await mainMenu('Build');
            await dialog('Build').getByRole('button', { name: 'Build Project' }).click();
            await restartDuring('Build');
            return { folder, paths: ['project.json'] };
          },
        },
        {
          name: 'rebuild file metas',
          async run() {
            const folder = await openProject();
            const settings = await projectSettings('Debug');
            await settings.getByRole('button', { name: 'Rebuild', exact: true }).click();
            const asked = page.getByRole('alertdialog');
            await settings.getByText('File metas rebuilt.').or(asked).first().waitFor();
            if (await asked.isVisible()) {
              steps.push('  asked first; cancelled');
              await asked.getByRole('button', { name: 'Cancel' }).click();
            }
            await closeWindow('Project Settings');
            return { folder, paths: ['file-metas.json'] };
          },
        },
        {
          name: 'build',
          async run() {
            const folder = await openProject();
            await mainMenu('Build');
            const build = dialog('Build');
            await build.getByRole('button', { name: 'Build Project' }).click();
            await build.getByText('Done', { exact: true }).or(build.getByRole('alert')).first().waitFor({ timeout: 60_000 });
            steps.push(`  ${(await build.locator('.build-log-line').last().textContent())?.replace(/^\d\d:\d\d:\d\d/, '')}`);
            await closeWindow('Build');
            // The window keeps the chosen build type and minification in the settings.
            return { folder, paths: ['project.json'] };
          },
        },
        {
          name: 'play in a pop-up',
          async run() {
            const folder = await openProject();
            await play('popup');
            return { folder, paths: [] };
          },
        },
        {
          name: 'play embedded',
          async run() {
            const folder = await openProject();
            await play('embedded');
            return { folder, paths: [] };
          },
        },
        {
          name: 'close and reopen the project',
          async run() {
            await toHub();
            const folder = await openProject();
            return { folder, paths: [] };
          },
        },
        {
          name: 'reload the page',
          async run() {
            await page.reload();
            await page
              .getByRole('button', { name: 'Main menu' })
              .or(page.getByRole('tab', { name: 'My Projects' }))
              .first()
              .waitFor();
            if (open !== null) await page.getByRole('button', { name: 'Main menu' }).waitFor();
            return none;
          },
        },
        {
          name: 'restart the browser',
          async run() {
            await context.close();
            await launch();
            // The editor reopens the project that was open when the browser closed.
            if (open !== null) await page.getByRole('button', { name: 'Main menu' }).waitFor();
            return none;
          },
        },
        {
          name: 'switch the theme',
          async run() {
            theme = theme === 'dark' ? 'light' : 'dark';
            const preferences = await openPreferences();
            await preferences.getByRole('tab', { name: 'Theme' }).click();
            await preferences.locator('[data-key="theme"]').selectOption(theme);
            await closeWindow('Preferences');
            expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
            return none;
          },
        },
        {
          name: 'switch the language',
          async run() {
            const language = random.pick(languages);
            const preferences = await openPreferences();
            await preferences.getByRole('tab', { name: 'Language' }).click();
            await preferences.locator('[data-key="language"]').selectOption(language);
            await expect.poll(() => page.evaluate(() => localStorage.getItem('app_settings_language'))).toBe(`"${language}"`);
            // The interface follows at once: the window's own name is no longer the English one.
            await dialog('Preferences').waitFor({ state: 'detached' });
            steps.push(`  ${language}, then English again`);
            // Back to English for the steps that follow, the way a reload reads it.
            await page.evaluate(() => {
              localStorage.removeItem('app_settings_language');
              localStorage.removeItem('windows');
            });
            await page.reload();
            await page
              .getByRole('button', { name: 'Main menu' })
              .or(page.getByRole('tab', { name: 'My Projects' }))
              .first()
              .waitFor();
            if (await dialog('Preferences').isVisible()) await closeWindow('Preferences');
            return none;
          },
        },
      ];

      const check = async (writes: { folder?: string; paths: readonly string[] }) => {
        const now = await snapshot(page);
        const found = faults(recorded, now, writes);
        if (found.length) {
          await page.screenshot({ path: `${screenshotDir}/storage-soak-fault.png` });
          throw new Error(`seed ${seed}: files lost or damaged after\n${steps.join('\n')}\n\n${found.join('\n')}`);
        }
        recorded = now;
      };

      const create = stepList[0]!;
      for (let i = 0; i < templates.length; i++) {
        steps.push(create.name);
        await check(await create.run());
      }
      const until = Date.now() + seconds * 1000;
      while (Date.now() < until) {
        // Creating is rarer, so the projects in storage live through many steps.
        const step = random.chance(0.08) ? create : random.pick(stepList.slice(1));
        steps.push(`${step.name}${open ? ` (${open} open)` : ''}`);
        await check(await step.run());
      }
      console.log(
        `storage soak: seed ${seed}, ${steps.filter((line) => !line.startsWith(' ')).length} steps, ${Object.keys(recorded).length} projects\n${steps.join('\n')}`,
      );
      expect(errors).toEqual([]);
    },
    seconds * 1000 + 240_000,
  );
});
