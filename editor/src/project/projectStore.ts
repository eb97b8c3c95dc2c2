import { defineStore } from 'pinia';
import { markRaw, shallowRef } from 'vue';
import { KeyedError, type LocaleText } from './keyedError';
import type { ProjectPath } from './paths';
import { documentFontLoader, type FontLoader } from './registry/fonts';
import { RegistryFiles, type EntryRef } from './registry/registryFiles';
import type { AssetEntry } from './registry/registry';
import type { DirectoryEntry, ReadDirOptions, StorageBackend } from './storage/backend';
import { createBackend, defaultBackend, discardDefaultBackend } from './storage/detect';
import { deviceBackendAvailable } from './storage/environment';
import { isEditorTypeEnabled, readEnabledModules, type EnabledModules } from './settings/modules';
import { ProjectSettings, type SettingsObject } from './settings/projectSettings';
import { settingDefault } from './settings/settingsSchema';
import { settingsUpgrades } from './settings/settingsUpgrades';
import {
  createStyleHistory,
  styleFormat,
  stylesPath,
  withoutStyle,
  withStyle,
  type StyleList,
  type StyleRecord,
} from '../narrative/styles/styleList';
import type { Transaction } from './documents/history';
import { jsonFormat, loadDocument, type DocumentFormat, type LoadedDocument } from './documents/loadDocument';
import { persistDocument } from './documents/persistDocument';
import { WriteQueue } from './writeQueue';
import { newDocumentText } from './skeletons';

/** The fields of this store that survive a reload (see the persisted working state). */
export const persistedProjectFields = ['projectName', 'projectID', 'styles', 'variables'] as const;

/** "variables.json" holds one JSON object of the story's variables and their start values. */
const variablesFormat = jsonFormat<Record<string, unknown>>(
  (value) => {
    if (!value || typeof value !== 'object' || Array.isArray(value)) throw new Error('"variables.json" must hold one JSON object.');
    return value as Record<string, unknown>;
  },
  () => ({}),
);

/** A project document the open cannot go on without reading, when it exists. */
export class ProjectDocumentError extends KeyedError {
  override name = 'ProjectDocumentError';
}

/**
 * Reads a document the project opens with. A file that exists but cannot be read or parsed stops
 * the open: shown as empty, the next edit would write over the author's recoverable file.
 */
async function loadOpeningDocument<Doc>(
  source: StorageBackend,
  path: ProjectPath,
  format: DocumentFormat<Doc>,
): Promise<LoadedDocument<Doc>> {
  const loaded = await loadDocument(source, path, format);
  if (loaded.source !== 'unreadable') return loaded;
  const file = path.join('/');
  const detail = loaded.error?.message ?? '';
  throw new ProjectDocumentError(
    { key: 'hub.errors.documentUnreadable', values: { file, detail } },
    `"${file}" could not be read (${detail}).`,
  );
}

function pageFontLoader(): FontLoader | null {
  return typeof document !== 'undefined' && typeof FontFace !== 'undefined' ? documentFontLoader() : null;
}

/** The one owner of the open project: its back-end, settings and registry. */
export const useProjectStore = defineStore('project', () => {
  const backend = shallowRef<StorageBackend | null>(null);
  const files = shallowRef<RegistryFiles | null>(null);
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
  /** Why the last project could not be reopened at start-up: a text of the tables, or the system's message. */
  const openError = shallowRef<LocaleText | string>('');

  function requireFiles(): RegistryFiles {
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
   * Opens the project the back-end has open. Settings, registry, styles and variables are read
   * first; when any of them exists but cannot be read the open stops, the files stay untouched and the store is left as it was.
   * Styles and variables always come from the project's files, also when restoring, so edits
   * made outside the editor are not reverted by the remembered snapshot.
   */
  async function openProject(source: StorageBackend): Promise<void> {
    const queue = new WriteQueue();
    const nextSettings = new ProjectSettings(source, queue);
    const nextFiles: RegistryFiles = markRaw(
      new RegistryFiles(source, pageFontLoader(), queue, () => {
        if (files.value === nextFiles) refreshLists();
      }),
    );
    await nextSettings.load();
    // Before the registry, whose load may write: a damaged document stops the open with nothing written.
    const styles = await loadOpeningDocument(source, stylesPath, styleFormat);
    const variables = await loadOpeningDocument(source, ['variables.json'], variablesFormat);
    await nextFiles.load();
    files.value = nextFiles;
    backend.value = markRaw(source);
    settings.value = markRaw(nextSettings);
    settingsRevision.value++;

    state.projectID.value = readProjectSettings('id', '');
    state.projectName.value = readProjectSettings('name', source.folderName());
    styleHistory.dispatch({ origin: 'load', doc: styles.doc, source: styles.source });
    state.variables.value = variables.doc;
    const upgrades = settingsUpgrades(nextSettings.snapshot());
    if (Object.keys(upgrades).length > 0) await writeProjectSettings(upgrades);
    refreshEnabledModules();
    refreshLists();
    isProjectLoaded.value = true;
    openError.value = '';
    await source.saveSession();
  }

  /** Reopens the last project at start-up: the default back-end first, then a device folder. */
  async function restoreLastProject(): Promise<boolean> {
    const candidates: (() => StorageBackend)[] = [defaultBackend];
    if (deviceBackendAvailable()) candidates.push(() => createBackend('device'));
    for (const make of candidates) {
      const candidate = make();
      if (!(await candidate.restoreSession().catch(() => false))) continue;
      try {
        await openProject(candidate);
        return true;
      } catch (error) {
        openError.value = error instanceof KeyedError ? error.text : (error as Error).message;
        console.error('restoreLastProject:', error);
        return false;
      }
    }
    return false;
  }

  // Text styles. Every change rewrites "styles.json" through that file's write queue, so writes land
  // in order; the promise tells whether this one reached the disk, and a failure is logged. A
  // "styles.json" that could not be read is never written over.
  const styleHistory = createStyleHistory();
  const stylesFile = persistDocument(styleHistory, {
    path: stylesPath,
    writer: { writeDocument: (path, content) => requireFiles().writeDocument(path, content) },
  });
  styleHistory.subscribe((transaction) => (state.styles.value = [...transaction.doc]));

  async function stylesWritten(transaction: Transaction<StyleList> | null): Promise<boolean> {
    try {
      if (transaction) await stylesFile.written(transaction);
      return true;
    } catch (error) {
      console.error('"styles.json" could not be written:', error);
      return false;
    }
  }

  /** Adds or replaces a style; with `write` false the change waits for the next written one. */
  const addStyle = (record: StyleRecord, write = true) =>
    stylesWritten(styleHistory.dispatch({ doc: withStyle(styleHistory.doc, record), label: 'style.add', persist: write }));
  const removeStyle = (key: string, write = true) =>
    stylesWritten(styleHistory.dispatch({ doc: withoutStyle(styleHistory.doc, key), label: 'style.remove', persist: write }));
  const undoStyles = () => stylesWritten(styleHistory.undo());
  const redoStyles = () => stylesWritten(styleHistory.redo());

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
    /** Rebuilds the registry from the files; `confirmEmpty` is asked before an empty one is written. */
    rebuildFileMetas: (confirmEmpty?: () => Promise<boolean>) => requireFiles().rebuild(confirmEmpty),
    /** Without content, documents of a kind with a skeleton start from it (sized to the project's stage). */
    createFile: (folder: ProjectPath, name: string, content?: unknown) =>
      requireFiles().createFile(
        folder,
        name,
        content ??
          newDocumentText(name, {
            displayWidth: readProjectSettings('display.width', settingDefault('display.width')),
            displayHeight: readProjectSettings('display.height', settingDefault('display.height')),
          }) ??
          undefined,
      ),
    createFolder: (folder: ProjectPath) => requireFiles().createFolder(folder),
    uploadFile: (folder: ProjectPath, file: File) => requireFiles().uploadFile(folder, file),
    duplicateFile: (entry: EntryRef) => requireFiles().duplicateFile(entry.fullPath),
    renameEntry: (entry: EntryRef, newName: string) => requireFiles().renameEntry(entry, newName),
    moveEntries: (entries: EntryRef[], target: ProjectPath) => requireFiles().moveEntries(entries, target),
    deleteEntries: (entries: EntryRef[]) => requireFiles().deleteEntries(entries),
    readDir: (folder: ProjectPath, options?: ReadDirOptions) => requireFiles().readDir(folder, options),
    /** Lists a folder without registering it: show the names first, then `registerListed` and `readDetails`. */
    listFolder: (folder: ProjectPath) => requireFiles().backend.readDir(folder, { details: false }),
    /** The folder as the registry knows it (registered files, sub-folders holding some), read from memory. */
    registeredListing: (folder: ProjectPath) => requireFiles().registeredListing(folder),
    /** Registers the listed files that have none yet (one registry write); true when any was. */
    registerListed: (entries: readonly DirectoryEntry[]) => requireFiles().registerListed(entries),
    /** Size and date of files in one folder, in the order of `names`; null for one that cannot be read. */
    readDetails: (folder: ProjectPath, names: readonly string[]) => requireFiles().backend.readDetails(folder, names),
    /** A temporary URL of the file's bytes (null when it cannot be read); release it with `revokeFileUrl`. */
    getFileUrl: (path: ProjectPath) => requireFiles().backend.getFileUrl(path),
    revokeFileUrl: (url: string) => backend.value?.revokeFileUrl(url),
    /** The file's bytes, typed by its extension; null when it cannot be read. */
    readFileBlob: (path: ProjectPath) => requireFiles().backend.readBytes(path),
    /** The file's text; null when it does not exist; rejects when it exists but cannot be read. */
    readFileText: (path: ProjectPath) => requireFiles().backend.readTextIfExists(path),
    /** Writes a text file whole through the project's per-path queue. */
    saveFile: (path: ProjectPath, text: string) => requireFiles().writeDocument(path, text),
    /** Offers files as a browser download (one file as it is, several as one archive); nothing on the desktop. */
    downloadFiles: (paths: ProjectPath[], archiveName?: string, extension?: string) =>
      requireFiles().backend.downloadFiles(paths, archiveName, extension),
    /** Shows a project file or folder in the system's file manager; nothing where the back-end cannot. */
    revealEntry: async (path: ProjectPath) => {
      const source = backend.value;
      if (!source?.capabilities.reveal) return;
      const absolute = await source.getAbsolutePath(path);
      if (absolute) await source.revealProject(absolute);
    },
    /** Lists a folder without registering anything in it: the project root holds no assets. */
    readRootDir: (options?: ReadDirOptions) => requireFiles().backend.readDir([], options),
    /** Syntax-checks the script of every scene that is not a sub-scene; run before each preview. */
    validateAllScenes: async () => {
      // The parser loads with the check, not with the editor's first screen.
      const { validateAllScenes } = await import('../scene/document/sceneFiles');
      return validateAllScenes({ backend: backend.value, getFilesOfType });
    },
  };
});
