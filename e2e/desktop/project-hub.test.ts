import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { hostBinary, requireDisplay } from '../support/host';
import { poll, pressInWindow, typeInWindow } from '../support/screen';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

// The hub in the real desktop window: projects live in ordinary folders picked with the host's
// folder chooser, and archives leave through its save dialog.
const work = mkdtempSync(join(tmpdir(), 'ostrel-desktop-hub-'));
const parent = join(work, 'Games');
const downloads = join(work, 'Downloads');

/** Throw-away XDG folders, with the save dialog starting in our downloads folder. */
function isolatedEnvironment(): NodeJS.ProcessEnv {
  const config = join(work, 'config');
  mkdirSync(config, { recursive: true });
  mkdirSync(downloads, { recursive: true });
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  return { XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') };
}

describe('the project hub in the desktop window', () => {
  let host: HostSession;

  beforeAll(async () => {
    requireDisplay();
    mkdirSync(parent);
    host = await startHostSession({ binary: hostBinary, env: isolatedEnvironment() });
    await host.navigate('ostrel://app/index.html');
    await until(`return !!document.querySelector('.hub')`);
  });

  afterAll(async () => {
    await host?.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  });

  /** Waits until a page script returns something truthy. */
  async function until(body: string, ...args: unknown[]): Promise<void> {
    const done = await poll(() => host.run<boolean>(body, ...args), Boolean, 30_000);
    if (!done) throw new Error(`the page never answered ${body}`);
  }

  /** Clicks the first control whose label or text starts with `label`. */
  async function click(label: string, within = 'body'): Promise<void> {
    await until(
      `
      const [label, within] = args;
      const scope = document.querySelector(within);
      const control = scope && [...scope.querySelectorAll('button, [role=menuitem], [role=tab]')].find((element) =>
        (element.getAttribute('aria-label') ?? element.textContent ?? '').trim().startsWith(label));
      control?.click();
      return !!control;`,
      label,
      within,
    );
  }

  async function closeProject(): Promise<void> {
    await click('Main menu');
    await click('Close Project');
    await until(`return !!document.querySelector('.hub')`);
  }

  it('creates a project from the blank template in a picked folder and opens it', async () => {
    await click('Blank Project');
    await until(`
      const field = document.querySelector('.new-project input[type=text]');
      if (!field) return false;
      field.value = 'Desktop Tale';
      field.dispatchEvent(new Event('input'));
      return true;`);
    // Version control stays off in the desktop edition.
    expect(await host.run(`return document.querySelector('.new-project input[type=checkbox]').disabled`)).toBe(true);
    await click('Create Project', '.new-project');

    // The host's folder chooser: type the parent folder's path and choose it.
    await pressInWindow('Choose a folder', 'ctrl+l');
    typeInWindow('Choose a folder', `${parent}/`);
    await pressInWindow('Choose a folder', 'Return');
    await until(`return !!document.querySelector('[aria-label="Main menu"]')`);

    const settings = JSON.parse(readFileSync(join(parent, 'Desktop Tale', 'project.json'), 'utf8'));
    expect(settings).toMatchObject({ name: 'Desktop Tale', 'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }] });
    expect(settings.id).toMatch(/^[0-9a-f]{8}$/);
  });

  it('lists the project by its folder, and opens it from the list', async () => {
    await closeProject();
    const folder = join(parent, 'Desktop Tale');
    await until(`return !!document.querySelector(\`[data-project="\${CSS.escape(args[0])}"]\`)`, folder);
    const card = await host.run<string>(`return document.querySelector(\`[data-project="\${CSS.escape(args[0])}"]\`).textContent`, folder);
    expect(card).toContain('Desktop Tale');
    expect(card).toContain('../Games/Desktop Tale');

    await host.run(`document.querySelector(\`[data-project="\${CSS.escape(args[0])}"] .card__open\`).click()`, folder);
    await until(`return !!document.querySelector('[aria-label="Main menu"]')`);
    expect(await host.run(`return document.body.textContent.includes('Desktop Tale')`)).toBe(true);
  });

  it("exports the project through the host's save dialog", async () => {
    await closeProject();
    const folder = join(parent, 'Desktop Tale');
    await host.run(`document.querySelector(\`[data-project="\${CSS.escape(args[0])}"] .card__more\`).click()`, folder);
    await click('Export');
    // The dialog suggests "<name>.ostrel" in the downloads folder; Enter accepts it.
    await pressInWindow('Save', 'Return');
    const archive = join(downloads, 'Desktop Tale.ostrel');
    await poll(() => existsSync(archive) && readFileSync(archive).length > 0, Boolean, 20_000);
    const zip = await JSZip.loadAsync(readFileSync(archive));
    expect(Object.keys(zip.files)).toEqual(
      expect.arrayContaining(['project.json', 'file-metas.json', 'assets/chapters/first_chapter.oxcp']),
    );
  });

  it('builds the project from its folder and saves the game through the save dialog', async () => {
    const folder = join(parent, 'Desktop Tale');
    await host.run(`document.querySelector(\`[data-project="\${CSS.escape(args[0])}"] .card__open\`).click()`, folder);
    await until(`return !!document.querySelector('[aria-label="Main menu"]')`);
    // A start scene, made the way the editor makes new files: through the project store.
    await host.run(`
      const project = document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('project');
      await project.createFile(['assets', 'scenes'], 'Opening.oxsc');
      await project.writeProjectSetting('build.startScene', 'Opening');`);
    await click('Main menu');
    await click('Build');
    await click('Build Project', '.build-window');
    await until(`return document.querySelector('.build-window__done')?.textContent === 'Done'`);

    await click('Download ZIP', '.build-window');
    await pressInWindow('Save', 'Return');
    const archive = join(downloads, 'Desktop Tale_build.zip');
    await poll(() => existsSync(archive) && readFileSync(archive).length > 0, Boolean, 20_000);
    const zip = await JSZip.loadAsync(readFileSync(archive));
    expect(Object.keys(zip.files)).toEqual(expect.arrayContaining(['index.html', 'main.js', 'assets/scenes/opening.js', 'meta.json']));
    expect(JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8'))).toMatchObject({
      'build.buildType': 'prod',
      'build.minify': true,
    });
  });

  it.each(['Basic Narrative', 'Basic Template'])(
    'creates "%s" in a picked folder, opens it and builds it without a warning',
    async (template) => {
      await closeProject();
      // With projects listed the hub opens on "My Projects".
      await click('Templates');
      await click(template);
      await until(`return document.querySelector('.new-project input[type=text]')?.value === args[0]`, template);
      await click('Create Project', '.new-project');
      await pressInWindow('Choose a folder', 'ctrl+l');
      typeInWindow('Choose a folder', `${parent}/`);
      await pressInWindow('Choose a folder', 'Return');
      await until(`return !!document.querySelector('[aria-label="Main menu"]')`);
      expect(existsSync(join(parent, template, 'project.json'))).toBe(true);

      // A production build, so the built-in splash pack is fetched from the host's embedded files.
      await click('Main menu');
      await click('Build');
      await click('Build Project', '.build-window');
      await until(`return !!document.querySelector('.build-window__done, .build-window__error')`);
      const lines = await host.run<string[]>(
        `return [...document.querySelectorAll('.build-log-line')].map((line) => line.className + ' ' + line.textContent)`,
      );
      expect(lines.filter((line) => /build-log-line--(warn|error)/.test(line))).toEqual([]);
      expect(lines.some((line) => line.includes('Injected built-in splash "ostrel"'))).toBe(true);
      expect(await host.run(`return document.querySelector('.build-window__done')?.textContent`)).toBe('Done');
    },
    120_000,
  );
});
