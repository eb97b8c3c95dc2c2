import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApp } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import { createPersistPlugin, persistRules } from '../../project/settings/persistedState';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import type { OpenWindow } from '../windows/windowList';
import { persistedWorkspaceFields, useWorkspaceStore } from './workspaceStore';

const window = (id: string, order: number): OpenWindow => ({
  id,
  path: [],
  extension: '',
  editorType: 'other',
  singleton: false,
  order,
  openPosition: 0,
});

/** What earlier versions wrote under "project", when the windows were the project store's. */
const storedBefore = {
  projectName: 'Harbour',
  projectID: 'a1',
  styles: [{ key: 'base' }],
  variables: { gold: 3 },
  isFileManagerOpen: false,
  fileManagerHeight: 300,
  isAnimationWindowOpen: true,
  animationWindowHeight: 200,
  currentPath: ['assets', 'scenes'],
  openFilesAndWindows: [window('preferences', 2), window('buildManager', 3)],
};

describe('the workspace in local storage', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(storage: Storage) {
    const pinia = createPinia();
    pinia.use(createPersistPlugin(storage));
    createApp({}).use(pinia);
    setActivePinia(pinia);
    return { project: useProjectStore(), workspace: useWorkspaceStore() };
  }

  it('is persisted by a rule naming exactly its persisted fields', () => {
    expect(persistRules.workspace).toEqual({ key: 'project', keep: [...persistedWorkspaceFields] });
  });

  it('loads what earlier versions stored and writes the same shape back, whichever store changed', () => {
    const storage = new MemoryStorage();
    storage.setItem('project', JSON.stringify(storedBefore));
    const { project, workspace } = setup(storage);
    expect(workspace.openFilesAndWindows.map((open) => open.id)).toEqual(['preferences', 'buildManager']);
    expect([workspace.isFileManagerOpen, workspace.fileManagerHeight, workspace.currentPath]).toEqual([false, 300, ['assets', 'scenes']]);
    expect([project.projectName, project.variables]).toEqual(['Harbour', { gold: 3 }]);

    workspace.togglePanel('fileBrowser');
    vi.runAllTimers();
    project.projectName = 'Harbour Lights';
    vi.runAllTimers();
    expect(JSON.parse(storage.getItem('project')!)).toEqual({
      ...storedBefore,
      projectName: 'Harbour Lights',
      isFileManagerOpen: true,
      isAnimationWindowOpen: false,
    });
  });
});

describe('windows and panels', () => {
  let scope: string;
  beforeEach(() => {
    setActivePinia(createPinia());
    scope = mkdtempSync(join(tmpdir(), 'ostrel-workspace-'));
    mkdirSync(join(scope, 'Game'));
    writeFileSync(join(scope, 'Game', 'project.json'), '{}');
  });
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  it('closing the project closes its windows; windows restored before it loads stay', async () => {
    const project = useProjectStore();
    const workspace = useWorkspaceStore();
    workspace.openWindow('preferences');
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(join(scope, 'Game'));
    await project.openProject(backend);
    workspace.openWindow('projectSettings');
    expect(workspace.openFilesAndWindows.map((open) => open.id)).toEqual(['preferences', 'projectSettings']);

    await project.closeProject();
    expect(workspace.openFilesAndWindows).toEqual([]);
  });

  it('opens files only for editor types the project has switched on', async () => {
    const project = useProjectStore();
    const workspace = useWorkspaceStore();
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(join(scope, 'Game'));
    await project.openProject(backend);
    await project.writeProjectSettings({ 'modules.3d': false });
    project.refreshEnabledModules();
    expect(workspace.openFile(['assets', 'world.ox3d'])).toBeNull();
    expect(workspace.openFile(['assets', 'intro.oxsc'])).not.toBeNull();
  });

  it.each([
    ['shows the animation window, hiding the file browser', 'animationWindow', [false, true]],
    ['hides the file browser', 'fileBrowser', [false, false]],
  ] as const)('%s', (_name, panel, expected) => {
    const workspace = useWorkspaceStore();
    workspace.togglePanel(panel);
    expect([workspace.isFileManagerOpen, workspace.isAnimationWindowOpen]).toEqual(expected);
  });
});
