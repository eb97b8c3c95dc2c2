import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ProjectDocumentError, useProjectStore } from './projectStore';
import { RegistryReadError } from './registry/registryFiles';
import { ProjectSettingsError } from './settings/projectSettings';
import { DesktopBackend } from './storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from './storage/testing/folderBridge';

let scope: string;
let folder: string;

beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-store-'));
  folder = join(scope, 'My Game');
  mkdirSync(folder);
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

const version = readFileSync('VERSION', 'utf8').trim();
/** Every file below a folder with its bytes, and every folder, by relative path. */
function tree(root: string, prefix = ''): Record<string, string> {
  const found: Record<string, string> = {};
  for (const entry of readdirSync(join(root, prefix), { withFileTypes: true })) {
    const path = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) Object.assign(found, { [`${path}/`]: '' }, tree(root, path));
    else found[path] = readFileSync(join(root, path), 'utf8');
  }
  return found;
}

const settingsOnDisk = () => JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8'));

async function open(settings?: object | string) {
  if (settings !== undefined) {
    writeFileSync(join(folder, 'project.json'), typeof settings === 'string' ? settings : JSON.stringify(settings));
  }
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const store = useProjectStore();
  await store.openProject(backend);
  return store;
}

describe('project store settings', () => {
  it('opens a bare project with defaults, keeps unknown keys and stamps the version on save', async () => {
    const store = await open({ name: 'Bare', id: '7d705a10', created: 1, 'git.branch': 'dev', 'project.name': 'old' });
    expect([store.projectName, store.projectID]).toEqual(['Bare', '7d705a10']);
    expect(store.readProjectSettings('display.width', 1280)).toBe(1280);
    await store.writeProjectSettings({ 'display.width': 1920, 'display.height': 1080, 'story.textSpeed': undefined });
    expect(settingsOnDisk()).toEqual({
      name: 'Bare',
      id: '7d705a10',
      created: 1,
      'git.branch': 'dev',
      'project.name': 'old',
      'build.splashScreens': [],
      'display.width': 1920,
      'display.height': 1080,
      'project.ostrelVersion': version,
    });
    expect(readFileSync(join(folder, 'project.json'), 'utf8')).toContain('\n  "name": "Bare"');
  });

  it('names a project whose settings hold no name after its folder', async () => {
    const store = await open({});
    expect(store.projectName).toBe('My Game');
    expect(settingsOnDisk()).toEqual({ 'build.splashScreens': [], 'project.ostrelVersion': version });
  });

  // A project that lost its files must not open as a blank one whose next save writes over them.
  it.each([
    ['missing', () => writeFileSync(join(folder, 'assets', 'a.png'), 'x'), 'hub.errors.settingsMissing'],
    ['not JSON', () => writeFileSync(join(folder, 'project.json'), '{ "name": "half'), 'hub.errors.settingsNotJson'],
    ['an array', () => writeFileSync(join(folder, 'project.json'), '[]'), 'hub.errors.settingsNotObject'],
    ['unreadable', () => mkdirSync(join(folder, 'project.json')), 'hub.errors.settingsUnreadable'],
  ])('refuses to open when project.json is %s, says why in the interface texts and writes nothing', async (_what, arrange, key) => {
    mkdirSync(join(folder, 'assets'));
    arrange();
    const before = tree(folder);
    const failure = await open().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ProjectSettingsError);
    expect((failure as ProjectSettingsError).text.key).toBe(key);
    expect(tree(folder)).toEqual(before);
    expect(useProjectStore().isProjectLoaded).toBe(false);
  });

  it('refuses to open when file-metas.json cannot be read, and writes nothing', async () => {
    writeFileSync(join(folder, 'project.json'), '{"name":"Kept"}');
    mkdirSync(join(folder, 'file-metas.json'));
    const before = tree(folder);
    const failure = await open().catch((error: unknown) => error);
    expect((failure as RegistryReadError).text.key).toBe('hub.errors.registryUnreadable');
    expect(tree(folder)).toEqual(before);
  });

  // Shown as empty, a damaged list would be written over by the next edit.
  it.each([
    ['styles.json', '[{ "key": "base", "css": ['],
    ['styles.json', '{"key": "base"}'],
    ['variables.json', '{ "gold": 5,'],
    ['variables.json', '[1]'],
  ])('refuses to open when %s holds %s, names the file and writes nothing', async (file, text) => {
    writeFileSync(join(folder, 'project.json'), '{"name":"Kept"}');
    writeFileSync(join(folder, file), text);
    const before = tree(folder);
    const failure = await open().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ProjectDocumentError);
    expect((failure as ProjectDocumentError).text).toEqual({
      key: 'hub.errors.documentUnreadable',
      values: { file, detail: expect.any(String) },
    });
    expect((failure as Error).message).toContain(file);
    expect(tree(folder)).toEqual(before);
    expect(useProjectStore().isProjectLoaded).toBe(false);
  });

  it.each([
    ['neither older switch', {}, []],
    ['the product splash', { 'build.includeOstrelSplashScreen': true }, [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }]],
    [
      'both',
      { 'build.includeOstrelSplashScreen': true, 'build.includeMadeByHumansSplashScreen': true },
      [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }, { builtin: 'madeByHumans' }],
    ],
    [
      'an existing list',
      { 'build.includeOstrelSplashScreen': true, 'build.splashScreens': [{ path: 'assets/s.oxsc' }] },
      [{ path: 'assets/s.oxsc' }],
    ],
  ])('upgrades the splash list from %s', async (_what, settings, expected) => {
    await open(settings);
    const stored = settingsOnDisk();
    expect(stored['build.splashScreens']).toEqual(expected);
    for (const key of Object.keys(settings)) expect(stored).toHaveProperty(key);
  });

  it('gates editor types by their module', async () => {
    const store = await open({ 'modules.spine': true });
    const gate = (type: string) => store.isEditorTypeModuleEnabled(type);
    expect(['chapter', 'scene3d', 'model', 'spineAtlas', 'scene', 'image'].map(gate)).toEqual([true, false, false, true, true, true]);
    await store.writeProjectSettings({ 'modules.narrative': false, 'modules.3d': true });
    store.refreshEnabledModules();
    expect(['chapter', 'character', 'scene3d'].map(gate)).toEqual([false, false, true]);
  });

  it.each([
    ['text that is not JSON', '{ "name": "half', /"project.json" is not valid JSON/],
    ['an array', '[1, 2]', /must hold one JSON object/],
  ])('stops on a project.json holding %s and leaves it untouched', async (_what, text, message) => {
    await expect(open(text)).rejects.toThrow(message);
    expect(readFileSync(join(folder, 'project.json'), 'utf8')).toBe(text);
    expect(useProjectStore().isProjectLoaded).toBe(false);
  });

  it('stops on a project.json it cannot read instead of starting a fresh one', async () => {
    mkdirSync(join(folder, 'project.json'));
    await expect(open()).rejects.toThrow(/"project.json" could not be read/);
    expect(readdirSync(join(folder, 'project.json'))).toEqual([]);
  });

  it('keeps the last of two quick writes', async () => {
    const store = await open({});
    await Promise.all([store.writeProjectSetting('build.startScene', 'First'), store.writeProjectSetting('build.startScene', 'Second')]);
    expect(settingsOnDisk()['build.startScene']).toBe('Second');
  });

  it('reads styles and variables from the files, not from the remembered snapshot', async () => {
    writeFileSync(join(folder, 'styles.json'), JSON.stringify([{ name: 'edited outside' }]));
    writeFileSync(join(folder, 'variables.json'), JSON.stringify({ gold: 5 }));
    const store = useProjectStore();
    store.styles = [{ name: 'stale snapshot' }];
    store.variables = { gold: 0 };
    await open({});
    expect(store.styles).toEqual([{ name: 'edited outside' }]);
    expect(store.variables).toEqual({ gold: 5 });
  });
});
