import { defineStore } from 'pinia';
import { markRaw, shallowRef } from 'vue';
import type { ProjectPath } from './paths';
import { documentFontLoader, type FontLoader } from './registry/fonts';
import { ProjectFiles, type EntryRef } from './registry/projectFiles';
import type { AssetEntry } from './registry/registry';
import type { StorageBackend } from './storage/backend';
import { createDeviceBackend, defaultBackend, deviceBackendAvailable, discardDefaultBackend } from './storage/detect';
import { isEditorTypeEnabled, readEnabledModules, type EnabledModules } from './settings/modules';
import { ProjectSettings, type SettingsObject } from './settings/projectSettings';
import { upgradedSplashList } from './settings/splash';
import { StyleHistory, type StyleRecord } from '../narrative/styles/styleHistory';
import { WriteQueue } from './writeQueue';
import { newDocumentText } from './skeletons';

/** The fields of this store that survive a reload (see the persisted working state). */
export const persistedProjectFields = ['projectName', 'projectID', 'styles', 'variables'] as const;

function pageFontLoader(): FontLoader | null {
  return typeof document !== 'undefined' && typeof FontFace !== 'undefined' ? documentFontLoader() : null;
}

/** The one owner of the open project: its back-end, settings and registry. */
export const useProjectStore = defineStore('project', () => {
  const backend = shallowRef<StorageBackend | null>(null);
  const files = shallowRef<ProjectFiles | null>(null);
  const settings = shallowRef<ProjectSettings | null>(null);
  // Bumped after every settings save so computed reads of the cache refresh.
  const settingsRevision = shallowRef(0);

  const state = {
    projectName: shallowRef(''),
    projectID: shallowRef(''),
    styles: shallowRef<unknown[]>([]),
    variables: shallowRef<Record<string, unknown>>({}),
  };
  const fileMetas = shallowRef<readonly AssetEntry[]>([]);
  const fileListRevision = shallowRef(0);
  const enabledModules = shallowRef<EnabledModules>({});
  const isProjectLoaded = shallowRef(false);
  const openError = shallowRef('');

  function requireFiles(): ProjectFiles {
    if (!files.value) throw new Error('No project open');
    return files.value;
  }

  function refreshLists() {
    fileMetas.value = [...(files.value?.registry.list() ?? [])];
    fileListRevision.value++;
  }

  // ── settings ──

  function readProjectSettings<T>(key: string, fallback: T): T {
    void settingsRevision.value;
    return settings.value ? settings.value.read(key, fallback) : fallback;
  }

  async function writeProjectSettings(values: SettingsObject): Promise<void> {
    if (!settings.value) throw new Error('No project open');
    const saved = settings.value.writeMany(values);
    settingsRevision.value++;
    await saved;
  }

  const writeProjectSetting = (key: string, value: unknown) => writeProjectSettings({ [key]: value });

  function refreshEnabledModules() {
    enabledModules.value = readEnabledModules(readProjectSettings);
  }

  const isEditorTypeModuleEnabled = (editorType: string) => isEditorTypeEnabled(enabledModules.value, editorType);

  // ── opening and closing ──

  /**
   * Opens the project the back-end has open. Settings and registry are read first; when either
   * cannot be read the open stops, the files stay untouched and the store is left as it was.
   * Styles and variables always come from the project's files, also when restoring, so edits
   * made outside the editor are not reverted by the remembered snapshot.
   */
  async function openProject(source: StorageBackend): Promise<void> {
    const queue = new WriteQueue();
    const nextSettings = new ProjectSettings(source, queue);
    const nextFiles: ProjectFiles = markRaw(new ProjectFiles(source, pageFontLoader(), queue, () => {
      if (files.value === nextFiles) refreshLists();
    }));
    await nextSettings.load();
    await nextFiles.load();
    files.value = nextFiles;
    backend.value = markRaw(source);
    settings.value = markRaw(nextSettings);
    settingsRevision.value++;

    state.projectID.value = readProjectSettings('id', '');
    state.projectName.value = readProjectSettings('name', source.folderName());
    state.styles.value = (await source.readFile<unknown[]>(['styles.json'])) ?? [];
    styleHistory.reset(state.styles.value as StyleRecord[]);
    state.variables.value = (await source.readFile<Record<string, unknown>>(['variables.json'])) ?? {};
    const splash = upgradedSplashList(readProjectSettings, (key) => nextSettings.has(key));
    if (splash) await writeProjectSetting('build.splashScreens', splash);
    refreshEnabledModules();
    refreshLists();
    isProjectLoaded.value = true;
    openError.value = '';
    await source.saveSession();
  }

  /** Reopens the last project at start-up: the default back-end first, then a device folder. */
  async function restoreLastProject(): Promise<boolean> {
    const candidates: (() => StorageBackend)[] = [defaultBackend];
    if (deviceBackendAvailable()) candidates.push(createDeviceBackend);
    for (const make of candidates) {
      const candidate = make();
      if (!(await candidate.restoreSession().catch(() => false))) continue;
      try {
        await openProject(candidate);
        return true;
      } catch (error) {
        openError.value = (error as Error).message;
        console.error('restoreLastProject:', error);
        return false;
      }
    }
    return false;
  }

  // Text styles. Every change rewrites "styles.json" through that file's write queue, so writes land
  // in order; the promise tells whether this one reached the disk, and a failure is logged.
  const styleHistory = new StyleHistory();

  async function writeStyles(): Promise<boolean> {
    try {
      await requireFiles().writeDocument(['styles.json'], styleHistory.styles);
      return true;
    } catch (error) {
      console.error('"styles.json" could not be written:', error);
      return false;
    }
  }

  function stylesChanged(write: boolean): Promise<boolean> {
    state.styles.value = [...styleHistory.styles];
    return write ? writeStyles() : Promise.resolve(true);
  }

  const addStyle = (record: StyleRecord, write = true) => {
    styleHistory.add(record);
    return stylesChanged(write);
  };
  const removeStyle = (key: string, write = true) => {
    styleHistory.remove(key);
    return stylesChanged(write);
  };
  const undoStyles = () => (styleHistory.undo() ? stylesChanged(true) : Promise.resolve(true));
  const redoStyles = () => (styleHistory.redo() ? stylesChanged(true) : Promise.resolve(true));

  async function closeProject(): Promise<void> {
    await files.value?.queue.idle();
    await backend.value?.clearSession();
    discardDefaultBackend();
    backend.value = null;
    files.value = null;
    settings.value = null;
    settingsRevision.value++;
    state.projectName.value = '';
    state.projectID.value = '';
    isProjectLoaded.value = false;
    refreshLists();
  }

  // ── files and registry ──

  const getFilesOfType = (type: string) => {
    void fileListRevision.value;
    return files.value?.registry.filesOfType(type) ?? [];
  };
  const getFileMeta = (path: string) => files.value?.registry.get(path);
  const onBus = (bus: 'sfx' | 'music' | 'ambient' | 'voice') => () => {
    void fileListRevision.value;
    return files.value?.registry.audioOnBus(bus) ?? [];
  };

  return {
    ...state,
    backend,
    fileMetas,
    fileListRevision,
    enabledModules,
    isProjectLoaded,
    openError,
    readProjectSettings,
    writeProjectSetting,
    writeProjectSettings,
    refreshEnabledModules,
    isEditorTypeModuleEnabled,
    openProject,
    restoreLastProject,
    addStyle,
    removeStyle,
    undoStyles,
    redoStyles,
    closeProject,
    getFilesOfType,
    getFileMeta,
    allFonts: () => getFilesOfType('font'),
    allCharacters: () => getFilesOfType('character'),
    allSFX: onBus('sfx'),
    allMusic: onBus('music'),
    allAmbient: onBus('ambient'),
    allVoice: onBus('voice'),
    /** Writes a whole document through the project's per-path queue. */
    writeDocument: (path: ProjectPath, content: unknown) => requireFiles().writeDocument(path, content),
    updateMeta: (entry: AssetEntry) => requireFiles().updateMeta(entry),
    rebuildFileMetas: () => requireFiles().rebuild(),
    /** Without content, documents of a kind with a skeleton start from it (sized to the project's stage). */
    createFile: (folder: ProjectPath, name: string, content?: unknown) => requireFiles().createFile(folder, name,
      content ?? newDocumentText(name, {
        displayWidth: readProjectSettings('display.width', 1280),
        displayHeight: readProjectSettings('display.height', 720),
      }) ?? undefined),
    createFolder: (folder: ProjectPath) => requireFiles().createFolder(folder),
    uploadFile: (folder: ProjectPath, file: File) => requireFiles().uploadFile(folder, file),
    duplicateFile: (entry: EntryRef) => requireFiles().duplicateFile(entry.fullPath),
    renameEntry: (entry: EntryRef, newName: string) => requireFiles().renameEntry(entry, newName),
    moveEntries: (entries: EntryRef[], target: ProjectPath) => requireFiles().moveEntries(entries, target),
    deleteEntries: (entries: EntryRef[]) => requireFiles().deleteEntries(entries),
    readDir: (folder: ProjectPath) => requireFiles().readDir(folder),
    /** Syntax-checks the script of every scene that is not a sub-scene; run before each preview. */
    validateAllScenes: async () => {
      // The parser loads with the check, not with the editor's first screen.
      const { validateAllScenes } = await import('../scene/document/sceneFiles');
      return validateAllScenes({ backend: backend.value, getFilesOfType });
    },
  };
});
