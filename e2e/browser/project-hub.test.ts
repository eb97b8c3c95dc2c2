import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { projectBase, rawZip, zeros } from '../../editor/src/project/storage/testing/hostileArchives';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

// The hub of the built editor against Chromium's real origin-private storage, one session from
// the first project to its deletion.
describe('the project hub in Chromium', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];
  const downloads = mkdtempSync(join(tmpdir(), 'ostrel-hub-'));

  beforeAll(async () => {
    page = await session.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);
  });

  const card = (folder: string): Locator => page.locator(`[data-project="${folder}"]`);
  const dialog = (name: string): Locator => page.getByRole('dialog', { name });

  /** The project folders in origin-private storage and the settings of one of them. */
  async function stored(folder?: string) {
    return page.evaluate(async (folder) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects', { create: true });
      const folders: string[] = [];
      for await (const name of projects.keys()) folders.push(name);
      let settings = null;
      if (folder) {
        const file = await (await (await projects.getDirectoryHandle(folder)).getFileHandle('project.json')).getFile();
        settings = JSON.parse(await file.text());
      }
      return { folders: folders.sort(), settings };
    }, folder);
  }

  async function closeProject() {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Close Project' }).click();
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
  }

  /** Creates a project in browser storage from a template under the template's own name, and waits for the editor. */
  async function createFromTemplate(template: string) {
    await page.getByRole('tab', { name: 'Templates' }).click();
    await page.getByRole('button', { name: new RegExp(template) }).click();
    const create = dialog('New Project');
    await create.getByLabel('Browser Storage').check();
    expect(await create.getByRole('textbox').inputValue()).toBe(template);
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
  }

  async function cardMenu(folder: string, item: string) {
    await card(folder).getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitem', { name: item }).click();
  }

  it('creates the first project from the blank template and opens it with the upgraded splash list', async () => {
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = dialog('New Project');
    await create.getByLabel('Browser Storage').check();
    const name = create.getByRole('textbox');
    expect(await name.inputValue()).toBe('Blank Project');

    for (const [typed, message] of [
      ['a/b', 'Name contains invalid characters'],
      ['..', 'Name contains invalid characters'],
      ['x'.repeat(65), 'Name must be 64 characters or fewer'],
      ['  ', 'Project name is required'],
    ]) {
      await name.fill(typed!);
      await name.press('Enter');
      await create.getByRole('alert').getByText(message!).waitFor();
    }
    await name.fill('Harbour Tale');
    await name.press('Enter');

    await page.getByRole('button', { name: 'Main menu' }).waitFor();
    await page.getByText('Harbour Tale', { exact: true }).waitFor();
    const { folders, settings } = await stored('Harbour Tale');
    expect(folders).toEqual(['Harbour Tale']);
    expect(settings).toMatchObject({
      name: 'Harbour Tale',
      'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }],
    });
    expect(settings.id).toMatch(/^[0-9a-f]{8}$/);
    expect(settings.created).toBeGreaterThan(Date.now() - 60_000);
  });

  it('restores the open project after a reload, then lists it in the hub once closed', async () => {
    await page.reload();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
    await page.getByText('Harbour Tale', { exact: true }).waitFor();
    await closeProject();
    await expect(card('Harbour Tale').textContent()).resolves.toMatch(/Harbour Tale.*Just now.*Stored in browser/);
  });

  it('refuses a taken name and renames without moving the folder', async () => {
    await cardMenu('Harbour Tale', 'Rename');
    const prompt = dialog('Rename Project');
    const field = prompt.getByRole('textbox');
    expect(await field.inputValue()).toBe('Harbour Tale');
    await field.fill('Harbour Story');
    await prompt.getByRole('button', { name: 'Rename' }).click();
    await card('Harbour Tale').getByText('Harbour Story').waitFor();
    expect((await stored('Harbour Tale')).settings.name).toBe('Harbour Story');

    // The folder keeps the old name, so a new project may not take it either; the refusal names
    // the project the user sees, not a folder they never saw.
    await page.getByRole('tab', { name: 'Templates' }).click();
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = dialog('New Project');
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('Harbour Tale');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await create
      .getByText('The project "Harbour Story" still keeps the folder "Harbour Tale" from its first name. Choose another name.')
      .waitFor();
    await create.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('tab', { name: 'My Projects' }).click();
  });

  it('exports the project as an archive and imports it again as a copy', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), cardMenu('Harbour Tale', 'Export')]);
    expect(download.suggestedFilename()).toBe('Harbour Story.ostrel');
    const archive = join(downloads, 'exported.ostrel');
    await download.saveAs(archive);
    const zip = await JSZip.loadAsync(readFileSync(archive));
    expect(Object.keys(zip.files)).toEqual(expect.arrayContaining(['project.json', 'assets/chapters/first_chapter.oxcp']));

    // Imported under its own name twice: the second copy gets a counter.
    for (const expected of ['Harbour Story', 'Harbour Story (1)']) {
      await page.locator('input[type=file]').setInputFiles(archive);
      await page.getByRole('button', { name: 'Main menu' }).waitFor();
      const { settings } = await stored(expected);
      expect(settings.name).toBe(expected);
      expect(settings.id).not.toBe((await stored('Harbour Tale')).settings.id);
      await closeProject();
    }
    expect((await stored()).folders).toEqual(['Harbour Story', 'Harbour Story (1)', 'Harbour Tale']);
  });

  it('refuses archives that are not projects or would write outside the project folder', async () => {
    const evil = new JSZip();
    evil.file('project.json', '{"name":"Evil"}');
    evil.file('assets/a.txt', 'a');
    evil.file('../../escaped.txt', 'payload');
    const notProject = new JSZip();
    notProject.file('readme.txt', 'hello');
    for (const [zip, message] of [
      [evil, /outside the project folder/],
      [notProject, /not a project archive/],
    ] as const) {
      await page.locator('input[type=file]').setInputFiles({
        name: 'Evil.ostrel',
        mimeType: 'application/zip',
        buffer: Buffer.from(await zip.generateAsync({ type: 'uint8array' })),
      });
      const failed = dialog('Import Failed');
      await failed.getByText(message).waitFor();
      await failed.getByRole('button', { name: 'OK' }).click();
    }
    const escaped = await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      return root.getFileHandle('escaped.txt').then(
        () => true,
        () => false,
      );
    });
    expect(escaped).toBe(false);
    expect((await stored()).folders).toEqual(['Harbour Story', 'Harbour Story (1)', 'Harbour Tale']);
  });

  it('refuses a zip bomb and an archive that lies about its sizes, leaving no project behind', async () => {
    const before = (await stored()).folders;
    for (const [entries, message] of [
      // 1 GiB of zeros in about a megabyte: refused from the central directory alone.
      [[...projectBase(), zeros('assets/zeros.bin', 1024 * 1024 * 1024)], /"assets\/zeros\.bin" would grow \d+ times when unpacked/],
      // Declares 1,000 bytes and holds a gigabyte: found while writing, after the first files landed.
      [[...projectBase(), zeros('assets/liar.bin', 1024 * 1024 * 1024, 1000)], /"Bomb\.ostrel" is damaged: "assets\/liar\.bin"/],
    ] as const) {
      const started = Date.now();
      await page
        .locator('input[type=file]')
        .setInputFiles({ name: 'Bomb.ostrel', mimeType: 'application/zip', buffer: Buffer.from(rawZip(entries)) });
      const failed = dialog('Import Failed');
      await failed.getByText(message).waitFor();
      expect(Date.now() - started).toBeLessThan(10_000);
      if (message.source.includes('grow')) await page.screenshot({ path: `${screenshotDir}/hub-import-bomb.png` });
      await failed.getByRole('button', { name: 'OK' }).click();
      expect((await stored()).folders).toEqual(before);
    }
    expect(errors).toEqual([]);
  });

  it('tells in the interface language why an archive was refused and what to do', async () => {
    await page.evaluate(() => localStorage.setItem('app_settings_language', '"fr"'));
    await page.reload();
    await page.getByRole('tab', { name: 'Mes projets' }).waitFor();
    const notProject = new JSZip();
    notProject.file('readme.txt', 'hello');
    await page.locator('input[type=file]').setInputFiles({
      name: 'Notes.ostrel',
      mimeType: 'application/zip',
      buffer: Buffer.from(await notProject.generateAsync({ type: 'uint8array' })),
    });
    const failed = dialog("Échec de l'importation");
    await failed
      .getByText(
        "« Notes.ostrel » n'est pas une archive de projet : il lui faut « project.json » et un dossier « assets ». Choisissez un fichier .ostrel créé avec Exporter dans cet éditeur.",
      )
      .waitFor();
    await failed.getByRole('button', { name: 'OK' }).click();
    await page.evaluate(() => localStorage.removeItem('app_settings_language'));
    await page.reload();
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
  });

  it('searches, switches views, and deletes a browser project with its files', async () => {
    await page.getByRole('searchbox').fill('(1)');
    await expect(page.locator('.card').count()).resolves.toBe(1);
    await page.getByRole('searchbox').fill('lighthouse');
    await page.getByText('No projects match "lighthouse"').waitFor();
    await page.getByRole('searchbox').fill('');

    await page.getByRole('button', { name: 'List' }).click();
    expect(await page.evaluate(() => localStorage.getItem('app_settings_hub_viewMode'))).toBe('"list"');

    await cardMenu('Harbour Story (1)', 'Delete');
    const confirm = dialog('Delete Project');
    await confirm.getByText('Are you sure you want to delete Harbour Story (1)? This cannot be undone.').waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await card('Harbour Story (1)').waitFor({ state: 'detached' });
    expect((await stored()).folders).toEqual(['Harbour Story', 'Harbour Tale']);
  });

  it('opens the preferences from the product menu as a centred 620 × 400 window', async () => {
    await page.getByRole('button', { name: 'Product menu' }).click();
    await page.getByRole('menuitem', { name: 'Preferences' }).click();
    const box = (await dialog('Preferences').boundingBox())!;
    const viewport = page.viewportSize()!;
    expect(Math.round(box.width)).toBe(620);
    expect(Math.abs(box.x + box.width / 2 - viewport.width / 2)).toBeLessThan(2);
    await dialog('Preferences').getByRole('button', { name: 'Close' }).click();
    await dialog('Preferences').waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('creates a project from the Basic Template in browser storage and opens it', async () => {
    await createFromTemplate('Basic Template');
    await page.getByText('Basic Template', { exact: true }).waitFor();
    const { settings } = await stored('Basic Template');
    expect(settings).toMatchObject({
      'build.startScene': 'Main Menu',
      'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }],
    });
    const subScene = await page.evaluate(async () => {
      let folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      for (const name of ['Basic Template', 'assets', 'sub scenes']) folder = await folder.getDirectoryHandle(name);
      return JSON.parse(await (await (await folder.getFileHandle('Settings Panel.oxsc')).getFile()).text()).root.props.subScene;
    });
    expect(subScene).toBe(true);
    expect(errors).toEqual([]);
  });

  it('creates a project from Basic Narrative in browser storage; the editor knows its scenes and fonts', async () => {
    await closeProject();
    await createFromTemplate('Basic Narrative');
    const { settings } = await stored('Basic Narrative');
    expect(settings).toMatchObject({ 'build.startScene': 'Title', 'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }] });
    await expect
      .poll(() => page.evaluate(() => ['Cinzel-600', 'Lora-400italic'].map((family) => document.fonts.check(`20px "${family}"`))))
      .toEqual([true, true]);
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Project Settings' }).click();
    await page.getByRole('tab', { name: 'Build' }).click();
    const startScene = page.locator('select[data-key="build.startScene"]');
    expect(await startScene.inputValue()).toBe('Title');
    expect(await startScene.locator('option').allTextContents()).toEqual(expect.arrayContaining(['Title', 'Story', 'Ending']));
    expect(errors).toEqual([]);
  });
});
