import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from './projectStore';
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

  it('names a project without settings after its folder and creates the file on the first save', async () => {
    const store = await open();
    expect(store.projectName).toBe('My Game');
    expect(settingsOnDisk()).toEqual({ 'build.splashScreens': [], 'project.ostrelVersion': version });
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
