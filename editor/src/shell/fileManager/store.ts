import { defineStore } from 'pinia';
import { computed, shallowRef, watch } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import { joinPath, type ProjectPath } from '../../project/paths';
import type { EntryRef } from '../../project/registry/registryFiles';
import type { DirectoryEntry, EntryDetails } from '../../project/storage/backend';
import { useAppSettingsStore } from '../../project/settings/appSettings';
import { useWorkspaceStore } from '../workspace/workspaceStore';
import { i18n, t } from '../i18n';
import { closeContextMenu } from '../menus/contextMenu';
import { showConfirmDialog, showErrorDialog, showPromptDialog, showWarningDialog } from '../dialogs/dialogService';
import { detailsOrder, visibleEntries, withDetails, type SortKey, type ViewMode } from './model/listing';
import {
  canGoBack,
  canGoForward,
  currentFolder,
  forgetFolder,
  goBack,
  goForward,
  navigate as navigateIn,
  startHistory,
} from './model/history';
import { collapseRow, expandRow, rootRow, rowIndexOf, withRow, type TreeRow } from './model/tree';
import { isInside, moveProblem, nameProblem } from './model/names';
import { isAssetsRoot, type CreateKind } from './model/menuPlan';

/** A file to upload and the folder it goes to, relative to the folder it was dropped on; no file: an empty folder. */
export interface UploadItem {
  folder: string[];
  file: File | null;
}

const ref = (entry: DirectoryEntry): EntryRef => ({ fullPath: entry.fullPath, kind: entry.kind });
const samePath = (a: ProjectPath, b: ProjectPath) => joinPath(a) === joinPath(b);
const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The file manager's editing state: the folder shown, its entries, selection, history, tree and view. */
export const useFileManagerStore = defineStore('fileManager', () => {
  const project = useProjectStore();
  const workspace = useWorkspaceStore();
  const appSettings = useAppSettingsStore();

  const history = shallowRef(startHistory(workspace.currentPath));
  const entries = shallowRef<DirectoryEntry[]>([]);
  const listing = shallowRef(false);
  const selection = shallowRef<ReadonlySet<string>>(new Set());
  const viewMode = shallowRef<ViewMode>('grid');
  const sortKey = shallowRef<SortKey>('name');
  const ascending = shallowRef(true);
  const filter = shallowRef('');
  const treeRows = shallowRef<TreeRow[]>([rootRow()]);
  // Sub-folder names per folder path, kept until that folder is refreshed.
  const treeCache = new Map<string, string[]>();

  const currentPath = computed(() => currentFolder(history.value));
  // Sizes and dates read after the names (a big folder's names come long before them), by id.
  const details = shallowRef<ReadonlyMap<string, EntryDetails>>(new Map());
  const detailsComplete = shallowRef(true);
  const visible = computed(() => {
    // Sorting by size or date waits for all of them: a list re-sorting batch by batch jumps about.
    const byDetails = sortKey.value === 'size' || sortKey.value === 'modified';
    const source = byDetails && detailsComplete.value ? withDetails(entries.value, details.value) : entries.value;
    return visibleEntries(source, {
      showHidden: appSettings.fileManagerShowHiddenFiles,
      filter: filter.value,
      sortKey: sortKey.value,
      ascending: ascending.value,
      locale: i18n.global.locale.value,
    });
  });
  /** A file's size and date as far as they are known yet. */
  const detailsOf = (entry: DirectoryEntry): EntryDetails | undefined =>
    entry.size !== undefined ? { size: entry.size, modified: entry.modified ?? 0 } : details.value.get(entry.id);
  const selectedEntries = computed(() => visible.value.filter((entry) => selection.value.has(entry.id)));

  // ── listing and navigation ──

  // The last listing of recently shown folders: a folder seen before shows at once while its
  // listing is read again (a big folder in origin-private storage takes seconds to list).
  const recentListings = new Map<string, DirectoryEntry[]>();
  const recentLimit = 16;
  function remember(folder: ProjectPath, found: DirectoryEntry[]) {
    const key = joinPath(folder);
    recentListings.delete(key);
    recentListings.set(key, found);
    if (recentListings.size > recentLimit) recentListings.delete(recentListings.keys().next().value!);
  }

  let listTicket = 0;
  // Set while this store registers a listing, so the change it causes does not list again.
  let registering = false;
  /**
   * Lists the current folder; a listing overtaken by a newer one is dropped. Resolves once the
   * names are shown; after that, without holding anyone up, the files found unregistered are
   * registered (one registry write) and sizes and dates are read in batches in the order shown.
   */
  async function list(): Promise<void> {
    const ticket = ++listTicket;
    const folder = currentPath.value;
    listing.value = true;
    let found: DirectoryEntry[];
    try {
      found = folder.length === 0 ? await project.readRootDir({ details: false }) : await project.listFolder(folder);
      if (ticket !== listTicket) return;
      // Details of the listing shown so far stay until read again, so a repeat visit shows them at once.
      const known = new Map<string, EntryDetails>();
      for (const entry of entries.value) {
        const had = detailsOf(entry);
        if (had && entry.kind === 'file') known.set(entry.id, had);
      }
      details.value = known;
      detailsComplete.value = found.every((entry) => entry.kind !== 'file' || entry.size !== undefined || known.has(entry.id));
      entries.value = found;
      const present = new Set(found.map((entry) => entry.id));
      if ([...selection.value].some((id) => !present.has(id)))
        selection.value = new Set([...selection.value].filter((id) => present.has(id)));
      remember(folder, found);
    } finally {
      if (ticket === listTicket) listing.value = false;
    }
    void completeListing(ticket, folder, found);
  }

  async function completeListing(ticket: number, folder: ProjectPath, found: DirectoryEntry[]): Promise<void> {
    // Registering 10,000 files is a long task of its own: the tiles paint first.
    await afterPaint();
    if (ticket !== listTicket) return;
    // The root holds no assets, so nothing there is registered.
    if (folder.length > 0) {
      registering = true;
      try {
        await project.registerListed(found);
      } catch (error) {
        console.error('registering listed files:', error);
      } finally {
        registering = false;
      }
    }
    await readDetails(ticket, folder, found);
  }

  const detailsBatch = 200;
  /** Reads the sizes and dates a listing lacks, first screen first; stops when a newer listing starts. */
  async function readDetails(ticket: number, folder: ProjectPath, found: DirectoryEntry[]): Promise<void> {
    const missing = detailsOrder(visible.value, found);
    for (let start = 0; start < missing.length && ticket === listTicket; start += detailsBatch) {
      const batch = missing.slice(start, start + detailsBatch);
      const read = await project.readDetails(
        folder,
        batch.map((entry) => entry.name),
      );
      if (ticket !== listTicket) return;
      const next = new Map(details.value);
      batch.forEach((entry, index) => {
        const one = read[index];
        if (one) next.set(entry.id, one);
        else next.delete(entry.id);
      });
      details.value = next;
    }
    if (ticket !== listTicket) return;
    detailsComplete.value = true;
    remember(folder, withDetails(found, details.value));
  }
  function show(next: typeof history.value) {
    history.value = next;
    // The project root is a view, not a place to come back to after a reload.
    if (currentPath.value.length > 0) workspace.currentPath = [...currentPath.value];
    selection.value = new Set();
    closeContextMenu();
    // A folder seen before shows as it was; one never seen shows what the registry knows of it.
    // Either way the real listing follows and replaces it.
    const folder = currentPath.value;
    entries.value = recentListings.get(joinPath(folder)) ?? (folder.length ? project.registeredListing(folder) : []);
    return list();
  }

  const navigate = (folder: ProjectPath) => show(navigateIn(history.value, [...folder]));
  const back = () => (canGoBack(history.value) ? show(goBack(history.value)) : Promise.resolve());
  const forward = () => (canGoForward(history.value) ? show(goForward(history.value)) : Promise.resolve());

  /** Starts over for a newly opened project: the remembered folder, the tree's root row opened when it has sub-folders. */
  async function reset(): Promise<void> {
    treeCache.clear();
    recentListings.clear();
    entries.value = [];
    treeRows.value = [rootRow()];
    history.value = startHistory(workspace.currentPath.length ? workspace.currentPath : ['assets']);
    selection.value = new Set();
    filter.value = '';
    await list();
    // A remembered folder that is gone falls back to "assets".
    if (entries.value.length === 0 && currentPath.value.length > 1 && !(await folderExists(currentPath.value))) {
      history.value = startHistory(['assets']);
      workspace.currentPath = ['assets'];
      await list();
    }
    const subFolders = await subFoldersOf(['assets']);
    if (subFolders.length) treeRows.value = expandRow(treeRows.value, 0, subFolders, i18n.global.locale.value);
    else treeRows.value = withRow(treeRows.value, ['assets'], { hasChildren: false });
    void probeChildren(treeRows.value.filter((row) => row.depth === 1));
  }

  async function folderExists(folder: ProjectPath): Promise<boolean> {
    const parent = await project.readDir(folder.slice(0, -1), { details: false }).catch(() => []);
    return parent.some((entry) => entry.kind === 'directory' && entry.name === folder[folder.length - 1]);
  }

  // Re-list when files change elsewhere (an editor saved a new file, the registry was rebuilt).
  watch(
    () => project.fileListRevision,
    () => {
      if (project.isProjectLoaded && !listing.value && !registering) void list();
    },
  );

  // ── selection ──

  function select(id: string, toggle = false) {
    if (!toggle) {
      selection.value = new Set([id]);
      return;
    }
    const next = new Set(selection.value);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    selection.value = next;
  }
  const selectOnly = (ids: Iterable<string>) => (selection.value = new Set(ids));
  const clearSelection = () => (selection.value = new Set());

  // ── folder tree ──

  async function subFoldersOf(folder: ProjectPath): Promise<string[]> {
    const key = joinPath(folder);
    const cached = treeCache.get(key);
    if (cached) return cached;
    // Through the registry-aware listing, so the tree repairs the folders it looks into as well.
    const found = await project.readDir(folder, { details: false }).catch(() => [] as DirectoryEntry[]);
    const names = found.filter((entry) => entry.kind === 'directory').map((entry) => entry.name);
    treeCache.set(key, names);
    return names;
  }

  async function probeChildren(rows: TreeRow[]) {
    for (const row of rows) {
      const names = await subFoldersOf(row.path);
      treeRows.value = withRow(treeRows.value, row.path, { hasChildren: names.length > 0 });
    }
  }

  async function toggleRow(path: ProjectPath): Promise<void> {
    const index = rowIndexOf(treeRows.value, path);
    const row = treeRows.value[index];
    if (!row) return;
    if (row.open) {
      treeRows.value = collapseRow(treeRows.value, index);
      return;
    }
    treeRows.value = withRow(treeRows.value, path, { loading: true });
    const names = await subFoldersOf(path);
    const at = rowIndexOf(treeRows.value, path);
    if (at < 0) return;
    treeRows.value = expandRow(treeRows.value, at, names, i18n.global.locale.value);
    void probeChildren(treeRows.value.filter((child) => child.depth === row.depth + 1 && samePath(child.path.slice(0, -1), path)));
  }

  /** Drops a folder's cached list and, when its row is open, lists it again. */
  async function refreshFolder(folder: ProjectPath): Promise<void> {
    treeCache.delete(joinPath(folder));
    const row = treeRows.value[rowIndexOf(treeRows.value, folder)];
    if (!row) return;
    if (row.open) {
      const index = rowIndexOf(treeRows.value, folder);
      treeRows.value = collapseRow(treeRows.value, index);
      await toggleRow(folder);
    } else {
      void probeChildren([row]);
    }
  }

  // ── creating ──

  const takenNames = () => entries.value.map((entry) => entry.name);

  /** Shows an operation's failure; returns false so callers can stop. */
  async function failed(titleKey: string, error: unknown): Promise<false> {
    console.error(`${titleKey}:`, error);
    await showErrorDialog(t(titleKey), errorText(error));
    return false;
  }

  async function createFolder(): Promise<boolean> {
    const folder = currentPath.value;
    const taken = takenNames();
    const name = await showPromptDialog(t('fileManager.newFolder.title'), {
      placeholder: t('fileManager.newFolder.placeholder'),
      initialValue: t('fileManager.newFolder.initial'),
      confirmLabel: t('fileManager.create.button'),
      validate: (text) => keyText(nameProblem(text, taken)),
    });
    if (name === null) return false;
    try {
      await project.createFolder([...folder, name]);
    } catch (error) {
      return failed('fileManager.errors.createFailed', error);
    }
    await refreshFolder(folder);
    await list();
    return true;
  }

  async function createFile(kind: CreateKind): Promise<boolean> {
    const folder = currentPath.value;
    const taken = takenNames();
    const name = await showPromptDialog(t('fileManager.newFile.title', { type: t(kind.labelKey) }), {
      placeholder: t('fileManager.newFile.placeholder'),
      initialValue: 'untitled',
      confirmLabel: t('fileManager.create.button'),
      validate: (text) => keyText(nameProblem(`${text.trim()}.${kind.extension}`, taken) ?? nameProblem(text, [])),
    });
    if (name === null) return false;
    const fileName = `${name}.${kind.extension}`;
    try {
      await project.createFile(folder, fileName);
    } catch (error) {
      return failed('fileManager.errors.createFailed', error);
    }
    await list();
    workspace.openFile([...folder, fileName]);
    return true;
  }

  // ── changing entries ──

  async function rename(entry: DirectoryEntry): Promise<boolean> {
    const taken = (await siblingsOf(entry)).map((other) => other.name);
    const name = await showPromptDialog(t('fileManager.rename.title'), {
      initialValue: entry.name,
      selectFileNamePart: true,
      confirmLabel: t('fileManager.rename.button'),
      validate: (text) => keyText(nameProblem(text, taken, entry.name)),
    });
    if (name === null || name === entry.name) return false;
    try {
      await project.renameEntry(ref(entry), name);
    } catch (error) {
      return failed('fileManager.errors.renameFailed', error);
    }
    if (entry.kind === 'directory') {
      const shownInside = isInside(currentPath.value, entry.fullPath);
      history.value = forgetFolder(history.value, entry.fullPath);
      await refreshFolder(entry.containingPath);
      // The folder shown (or one it sits in) was renamed: follow it to its new name.
      if (shownInside) return navigate([...entry.containingPath, name, ...currentPath.value.slice(entry.fullPath.length)]).then(() => true);
    }
    await list();
    return true;
  }

  /** The entries beside this one: the shown list, or the parent's for a tree row of another folder. */
  async function siblingsOf(entry: DirectoryEntry): Promise<DirectoryEntry[]> {
    if (samePath(entry.containingPath, currentPath.value)) return entries.value;
    return project.readDir(entry.containingPath, { details: false }).catch(() => []);
  }

  async function duplicate(entry: DirectoryEntry): Promise<boolean> {
    try {
      const copy = await project.duplicateFile(ref(entry));
      if (copy === null) return failed('fileManager.errors.duplicateFailed', new Error(t('fileManager.errors.unreadable')));
    } catch (error) {
      return failed('fileManager.errors.duplicateFailed', error);
    }
    await list();
    return true;
  }

  /** Asks first (the texts name what goes), then deletes; the "assets" folder is never deleted. */
  async function remove(targets: readonly DirectoryEntry[]): Promise<boolean> {
    if (targets.length === 0 || targets.some((entry) => isAssetsRoot(ref(entry)))) return false;
    const only = targets.length === 1 ? targets[0]! : null;
    const [title, message] = !only
      ? [
          i18n.global.t('fileManager.delete.manyTitle', { n: targets.length }),
          i18n.global.t('fileManager.delete.manyMessage', { n: targets.length }),
        ]
      : only.kind === 'directory'
        ? [t('fileManager.delete.folderTitle'), t('fileManager.delete.folderMessage', { name: only.name })]
        : [t('fileManager.delete.fileTitle'), t('fileManager.delete.fileMessage', { name: only.name })];
    if (!(await showConfirmDialog(title, message, { confirmLabel: t('fileManager.delete.button'), danger: true }))) return false;
    let ok = true;
    try {
      await project.deleteEntries(targets.map(ref));
    } catch (error) {
      ok = await failed('fileManager.errors.deleteFailed', error);
    }
    clearSelection();
    for (const folder of targets.filter((entry) => entry.kind === 'directory')) {
      history.value = forgetFolder(history.value, folder.fullPath);
      await refreshFolder(folder.containingPath);
    }
    const gone = targets.find((entry) => entry.kind === 'directory' && isInside(currentPath.value, entry.fullPath));
    if (gone) {
      await navigate(gone.containingPath);
    } else {
      await list();
    }
    return ok;
  }

  /** Moves the files among the entries into a folder (folders stay); what could not move is reported. */
  async function moveInto(moving: readonly EntryRef[], target: ProjectPath): Promise<boolean> {
    const problem = moveProblem(moving, target);
    if (problem) {
      await showWarningDialog(t('fileManager.move.title'), t(problem));
      return false;
    }
    try {
      const skipped = await project.moveEntries([...moving], target);
      if (skipped.length) {
        await showWarningDialog(
          t('fileManager.move.title'),
          [t('fileManager.move.skipped'), ...skipped.map((s) => `${s.path}: ${s.reason}`)].join('\n'),
        );
      }
    } catch (error) {
      await failed('fileManager.errors.moveFailed', error);
    }
    clearSelection();
    await list();
    return true;
  }

  /**
   * Uploads files into a folder, creating the nested folders they came in. Stops at the first
   * failure and says which files were stored before it, so nothing is silently half-done.
   */
  async function upload(items: readonly UploadItem[], target: ProjectPath = currentPath.value): Promise<boolean> {
    const stored: string[] = [];
    const made = new Set<string>();
    for (const item of items) {
      const folder = [...target, ...item.folder];
      try {
        for (let depth = target.length + 1; depth <= folder.length; depth++) {
          const key = joinPath(folder.slice(0, depth));
          if (made.has(key)) continue;
          await project.createFolder(folder.slice(0, depth));
          made.add(key);
        }
        if (!item.file) continue;
        await project.uploadFile(folder, item.file);
        stored.push(joinPath([...item.folder, item.file.name]));
      } catch (error) {
        const failedName = joinPath(item.file ? [...item.folder, item.file.name] : item.folder);
        const storedText = stored.length ? stored.join('\n') : t('fileManager.upload.noneStored');
        console.error('upload:', error);
        await showErrorDialog(
          t('fileManager.upload.failedTitle'),
          `${t('fileManager.upload.failedMessage', { name: failedName, error: errorText(error) })}\n\n${t('fileManager.upload.stored')}\n${storedText}`,
        );
        break;
      }
    }
    if (made.size) await refreshFolder(target);
    if (samePath(target, currentPath.value) || made.size) await list();
    return stored.length === items.filter((item) => item.file).length;
  }

  // ── opening, downloading ──

  function open(entry: DirectoryEntry, asText = false) {
    if (entry.kind === 'directory') return navigate(entry.fullPath);
    workspace.openFile(entry.fullPath, asText);
    return Promise.resolve();
  }

  async function download(targets: readonly DirectoryEntry[]): Promise<void> {
    if (targets.length === 0) return;
    try {
      if (targets.length === 1 && targets[0]!.kind === 'file') await project.downloadFiles([targets[0]!.fullPath]);
      else
        await project.downloadFiles(
          targets.map((entry) => entry.fullPath),
          project.projectName || 'project',
        );
    } catch (error) {
      await failed('fileManager.errors.downloadFailed', error);
    }
  }

  const reveal = (entry: DirectoryEntry) =>
    project.revealEntry(entry.fullPath).catch((error) => failed('fileManager.errors.revealFailed', error));

  const toggleHidden = () => (appSettings.fileManagerShowHiddenFiles = !appSettings.fileManagerShowHiddenFiles);

  return {
    history,
    entries,
    listing,
    details,
    detailsComplete,
    detailsOf,
    selection,
    viewMode,
    sortKey,
    ascending,
    filter,
    treeRows,
    currentPath,
    visible,
    selectedEntries,
    canGoBack: computed(() => canGoBack(history.value)),
    canGoForward: computed(() => canGoForward(history.value)),
    list,
    navigate,
    back,
    forward,
    reset,
    select,
    selectOnly,
    clearSelection,
    toggleRow,
    refreshFolder,
    createFolder,
    createFile,
    rename,
    duplicate,
    remove,
    moveInto,
    upload,
    open,
    download,
    reveal,
    toggleHidden,
  };
});

/** Resolves once the frame showing the current state has been painted (at once where nothing paints). */
function afterPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function') return Promise.resolve();
  // The first frame may still be the one before the view's update; the second surely follows it.
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve))));
}

function keyText(key: string | null): string | null {
  return key ? t(key) : null;
}
