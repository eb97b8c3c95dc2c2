/**
 * The story state ("story", shared with the node editor and the story preview) and the chapter
 * editor's own editing state ("chapterEditor": selection, title field, saving, loading, history).
 *
 * The story state is kept in local storage (all but `chapters`, `isPlaying` and
 * `currentlyPlayingNodeID`), so an unsaved chapter survives a restart of the editor.
 */
import { defineStore } from 'pinia';
import { computed, ref, shallowRef, toRaw, watch } from 'vue';
import type { ChapterDocument, ChapterNode } from '../chapter/chapterDocument';
import { loadChapter, serialiseChapter } from '../chapter/chapterDocument';
import * as links from '../chapter/links';
import { History } from '../../project/documents/history';
import { joinPath, type ProjectPath } from '../../project/paths';
import { useProjectStore } from '../../project/projectStore';
import { readSetting } from '../../project/settings/settingsSchema';
import {
  addNode,
  canDelete,
  connectNodes,
  deleteNodes,
  duplicateNodes,
  findNode,
  fixBrokenLinks,
  renameNode,
  renameRefusal,
  setNote,
  setStartNode,
  startNodeOf,
  type ConnectTarget,
  type Point,
  type RenameResult,
} from './model/nodes';
import {
  createGroupFromBox,
  deleteGroup,
  moveGroup,
  normaliseRect,
  reconcileMembership,
  renameGroup,
  resizeGroup,
  type Rect,
} from './model/groups';

export interface PlayedNode {
  nodeID: string;
  variables: Record<string, unknown>;
}

export const useStoryStore = defineStore('story', () => {
  const project = useProjectStore();

  const editingChapter = ref<ChapterDocument | null>(null);
  /** The file `editingChapter` was read from: two files with one `id` are still two documents. */
  const editingChapterPath = ref<string[]>([]);
  /** The project of that file: projects made from one template hold chapters with the same path and id. */
  const editingChapterProject = ref('');
  const editingNode = ref<ChapterNode | null>(null);
  const chapterIsDirty = ref(false);
  const isPlaying = ref(false);
  const currentlyPlayingNodeID = ref('');
  const currentPlayingNodeTrigger = ref(0);
  const playHistory = ref<PlayedNode[]>([]);
  // Nothing reads it; it stays for the shape of the state.
  const chapters = ref<unknown[]>([]);
  /**
   * Counts changes made inside `editingChapter` in place. Watchers of the chapter (the undo history,
   * the saved state) watch this and the chapter object, never the whole tree: a drag over a
   * 5,000-node chapter would walk it on every pointer move. Whatever edits the chapter in place
   * calls `touchChapter()`.
   */
  const chapterRevision = ref(0);
  const touchChapter = () => void chapterRevision.value++;

  // `editingNode` is always a node of `editingChapter`: a restored state brings two separate copies
  // (the chapter and the node), and the node editor must edit the chapter itself.
  function rebindEditingNode(): void {
    const chapter = editingChapter.value;
    const node = editingNode.value;
    if (!chapter || !node) return;
    const raw = toRaw(node);
    if (toRaw(chapter).nodes.some((candidate) => candidate === raw)) return;
    editingNode.value = findNode(chapter, node.id) ?? null;
  }
  watch([editingChapter, editingNode], rebindEditingNode, { flush: 'sync' });

  function playStory(nodeId = '', clearHistory = false): void {
    if (clearHistory) playHistory.value = [];
    const id = nodeId || (editingChapter.value ? startNodeOf(editingChapter.value)?.id : undefined) || '';
    if (!id) {
      console.warn('No start node found');
      return;
    }
    currentlyPlayingNodeID.value = id;
    playHistory.value.push({ nodeID: id, variables: {} });
    isPlaying.value = true;
    currentPlayingNodeTrigger.value++;
  }

  function stopStory(): void {
    playHistory.value = [];
    isPlaying.value = false;
    currentlyPlayingNodeID.value = '';
  }

  function replayNode(): void {
    const last = playHistory.value.pop();
    playStory(last?.nodeID ?? '');
  }

  function rewindStory(): void {
    if (playHistory.value.length === 1) return;
    playHistory.value.pop();
    replayNode();
  }

  const getNodeContent = (nodeId: string): string =>
    (editingChapter.value && findNode(editingChapter.value, nodeId)?.content) ?? 'missing node';

  function closeChapter(): void {
    editingChapter.value = null;
    editingChapterPath.value = [];
    editingChapterProject.value = '';
    editingNode.value = null;
    stopStory();
    chapterIsDirty.value = false;
  }

  // The chapter operations, on the chapter being edited.
  const generateUniqueNodeId = (proposal: string) =>
    editingChapter.value ? links.generateUniqueNodeId(editingChapter.value, proposal) : proposal;
  function inPlace<T>(operation: (chapter: ChapterDocument) => T): T | undefined {
    if (!editingChapter.value) return undefined;
    const result = operation(editingChapter.value);
    touchChapter();
    return result;
  }
  const changeNodeID = (oldId: string, newText: string) => inPlace((chapter) => links.changeNodeID(chapter, oldId, newText));
  const linkForm = () => readSetting(project.readProjectSettings, 'story.autoLinkType');
  const addLinkToNode = async (sourceId: string, targetId: string) => {
    const form = linkForm();
    return inPlace((chapter) => links.addLinkToNode(chapter, sourceId, targetId, form));
  };
  const updateConnectedNodes = (nodeId: string) => inPlace((chapter) => links.updateConnectedNodes(chapter, nodeId)) ?? [];
  const updateAllConnections = () => void inPlace((chapter) => links.updateAllConnections(chapter));

  return {
    editingChapter,
    editingChapterPath,
    editingChapterProject,
    editingNode,
    chapterIsDirty,
    isPlaying,
    currentlyPlayingNodeID,
    currentPlayingNodeTrigger,
    playHistory,
    chapters,
    chapterRevision,
    touchChapter,
    playStory,
    stopStory,
    replayNode,
    rewindStory,
    getNodeContent,
    closeChapter,
    rebindEditingNode,
    generateUniqueNodeId,
    changeNodeID,
    linkForm,
    addLinkToNode,
    updateConnectedNodes,
    updateAllConnections,
  };
});

export type SaveStatus = 'idle' | 'saving' | 'saved' | 'error';

/** How long "Saved" stays before the status returns to idle. */
export const savedStatusMs = 2000;
/** Quiet time after the last change before the undo history records it. */
export const snapshotDelayMs = 500;
export const undoSteps = 100;

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** What opening a path found: a chapter, or why not. */
export type OpenOutcome = 'loaded' | 'kept' | 'notFound' | 'stale';

export const useChapterEditorStore = defineStore('chapterEditor', () => {
  const story = useStoryStore();
  const project = useProjectStore();

  const selection = shallowRef<string[]>([]);
  const renamingNodeId = ref('');
  const saveStatus = ref<SaveStatus>('idle');
  const saveError = ref('');
  const loading = ref(false);
  /** Set when the window's file could not be read as a chapter; nothing is shown or saved then. */
  const loadError = ref(false);
  /** True while the window shows `story.editingChapter` (loaded, no error). */
  const ready = computed(() => !loading.value && !loadError.value && !!story.editingChapter);

  // ── undo history: JSON snapshots, recorded after a quiet time ──

  let history = new History<string>('');
  const historyRevision = ref(0);
  let snapshotTimer: ReturnType<typeof setTimeout> | null = null;
  // The raw chapter: serialising through the reactive proxies costs many times more on a big chapter.
  const snapshot = () => (story.editingChapter ? JSON.stringify(toRaw(story.editingChapter)) : '');

  function startHistory(): void {
    cancelSnapshot();
    history = new History<string>(snapshot(), { maxSteps: undoSteps - 1 });
    historyRevision.value++;
  }

  function cancelSnapshot(): void {
    if (snapshotTimer !== null) clearTimeout(snapshotTimer);
    snapshotTimer = null;
  }

  /** Records the chapter now if it differs from the current entry (the history ignores an equal one). */
  function recordSnapshot(): void {
    cancelSnapshot();
    if (!story.editingChapter) return;
    if (history.dispatch({ doc: snapshot(), label: 'chapter.edit' })) historyRevision.value++;
  }

  // Every change of the chapter, the node editor's included, is seen here: a new chapter object or
  // an in-place edit announced by `touchChapter()`.
  watch([() => story.editingChapter, () => story.chapterRevision], () => {
    if (!ready.value) return;
    cancelSnapshot();
    snapshotTimer = setTimeout(recordSnapshot, snapshotDelayMs);
  });

  /** Copies a snapshot's fields onto the chapter object; not recorded itself. */
  function restore(text: string): void {
    const chapter = story.editingChapter;
    if (!chapter || !text) return;
    const fields = JSON.parse(text) as ChapterDocument;
    const editingId = story.editingNode?.id;
    for (const key of Object.keys(chapter)) if (!(key in fields)) delete chapter[key];
    Object.assign(chapter, fields);
    story.editingNode = editingId !== undefined ? (findNode(chapter, editingId) ?? null) : null;
    selection.value = selection.value.filter((id) => findNode(chapter, id));
    story.touchChapter();
    story.chapterIsDirty = true;
    // The watcher's coming snapshot equals the current entry and is dropped.
  }

  function undo(): void {
    if (snapshotTimer !== null) recordSnapshot();
    const step = history.undo();
    if (step) restore(step.doc);
    historyRevision.value++;
  }

  function redo(): void {
    if (snapshotTimer !== null) recordSnapshot();
    const step = history.redo();
    if (step) restore(step.doc);
    historyRevision.value++;
  }

  const canUndo = computed(() => historyRevision.value >= 0 && (history.canUndo || snapshotTimer !== null));
  const canRedo = computed(() => historyRevision.value >= 0 && history.canRedo);

  // ── opening ──

  let newestOpen = 0;

  /**
   * Reads the chapter at `path`. A document with the `id` and file of the chapter in memory (the
   * window restored after a restart) keeps the copy in memory with its unsaved changes; anything
   * else replaces it.
   */
  async function open(path: ProjectPath): Promise<OpenOutcome> {
    const ticket = ++newestOpen;
    loading.value = true;
    loadError.value = false;
    let chapter: ChapterDocument | null = null;
    try {
      const text = await project.readFileText(path);
      chapter = text === null ? null : loadChapter(text);
    } catch (error) {
      console.warn(`chapter "${joinPath(path)}" could not be read:`, error);
    }
    if (ticket !== newestOpen) return 'stale';
    loading.value = false;
    if (!chapter) {
      loadError.value = true;
      return 'notFound';
    }
    const current = story.editingChapter;
    const projectKey = `${project.projectID}/${project.projectName}`;
    if (
      current &&
      current.id === chapter.id &&
      joinPath(story.editingChapterPath) === joinPath(path) &&
      story.editingChapterProject === projectKey
    ) {
      story.rebindEditingNode();
      startHistory();
      return 'kept';
    }
    story.editingChapter = chapter;
    story.editingChapterPath = [...path];
    story.editingChapterProject = projectKey;
    story.isPlaying = false;
    story.editingNode = null;
    story.chapterIsDirty = false;
    saveStatus.value = 'idle';
    saveError.value = '';
    selection.value = [];
    renamingNodeId.value = '';
    startHistory();
    return 'loaded';
  }

  /** The window closed: its history goes, and a later load of another file is not overtaken. */
  function closed(): void {
    newestOpen++;
    cancelSnapshot();
    history = new History<string>('');
    historyRevision.value++;
    clearTimeout(savedTimer);
  }

  // ── saving ──

  let savedTimer: ReturnType<typeof setTimeout> | undefined;
  let pendingSave: Promise<boolean> | null = null;

  /** Writes the chapter to the file it was read from; one save at a time. True when it was written. */
  function save(): Promise<boolean> {
    pendingSave ??= runSave().finally(() => (pendingSave = null));
    return pendingSave;
  }

  async function runSave(): Promise<boolean> {
    const chapter = story.editingChapter;
    const path = [...story.editingChapterPath];
    if (!ready.value || !chapter || !path.length) return false;
    const text = serialiseChapter(chapter);
    saveStatus.value = 'saving';
    saveError.value = '';
    clearTimeout(savedTimer);
    try {
      await project.writeDocument(path, text);
    } catch (error) {
      saveStatus.value = 'error';
      saveError.value = errorText(error);
      return false;
    }
    // An edit made while the file was written is still unsaved.
    if (story.editingChapter === chapter && serialiseChapter(chapter) === text) story.chapterIsDirty = false;
    saveStatus.value = 'saved';
    savedTimer = setTimeout(() => {
      if (saveStatus.value === 'saved') saveStatus.value = 'idle';
    }, savedStatusMs);
    return true;
  }

  // ── editing ──

  /**
   * Runs an operation on the chapter without Vue watching each of its writes (a link scan over
   * thousands of nodes writes two lists per node), then hands out the chapter as a new object once,
   * so the map, the history and the saved state each see one change. Marks the chapter dirty.
   */
  function edit<T>(operation: (chapter: ChapterDocument) => T): T | undefined {
    const chapter = story.editingChapter;
    if (!chapter || !ready.value) return undefined;
    const raw = toRaw(chapter);
    const result = operation(raw);
    story.editingChapter = { ...raw };
    story.chapterIsDirty = true;
    return result;
  }

  const playing = () => story.isPlaying;

  function select(ids: readonly string[]): void {
    if (!playing()) selection.value = [...ids];
  }

  /** A drag step; each step shows at once, and membership is settled when the drag ends. */
  function moveNodes(ids: readonly string[], dx: number, dy: number, done: boolean): void {
    const chapter = story.editingChapter;
    if (!chapter || !ready.value || playing()) return;
    if (dx || dy) {
      const moving = new Set(ids);
      for (const node of chapter.nodes) {
        if (!moving.has(node.id)) continue;
        node.x += dx;
        node.y += dy;
      }
      story.touchChapter();
      story.chapterIsDirty = true;
    }
    if (done) edit((raw) => reconcileMembership(raw, ids));
  }

  function moveGroupBy(groupId: string, dx: number, dy: number, done: boolean): void {
    const chapter = story.editingChapter;
    if (!chapter || !ready.value) return;
    if (dx || dy) {
      moveGroup(chapter, groupId, dx, dy);
      story.touchChapter();
      story.chapterIsDirty = true;
    }
    if (done) selection.value = [];
  }

  function resizeGroupTo(groupId: string, rect: Rect, done: boolean): void {
    const chapter = story.editingChapter;
    if (!chapter || !ready.value) return;
    resizeGroup(chapter, groupId, rect);
    story.touchChapter();
    story.chapterIsDirty = true;
    if (done) edit((raw) => reconcileMembership(raw));
  }

  /** A group over the box (named `name`), when the box is large enough. */
  const createGroup = (rect: Rect, name: string) => {
    const box = normaliseRect(rect);
    if (box.width <= 10 || box.height <= 10) return;
    edit((raw) => createGroupFromBox(raw, rect, name));
  };
  const renameGroupTo = (groupId: string, name: string) => name && edit((raw) => renameGroup(raw, groupId, name));
  const removeGroup = (groupId: string) => edit((raw) => deleteGroup(raw, groupId));

  /** A new node centred on a canvas point: selected alone, its title field open. */
  function addNodeAt(at: Point): string | undefined {
    if (playing()) return undefined;
    const id = edit((raw) => addNode(raw, at));
    if (id === undefined) return undefined;
    selection.value = [id];
    renamingNodeId.value = id;
    return id;
  }

  function connect(sourceId: string, target: ConnectTarget): void {
    if (playing()) return;
    const form = story.linkForm();
    const created = edit((raw) => connectNodes(raw, sourceId, target, form));
    if (!created) return;
    selection.value = [created];
    renamingNodeId.value = created;
  }

  /** The node editor opens on the node, which becomes the selection. */
  function openNode(nodeId: string): void {
    const chapter = story.editingChapter;
    const node = chapter && findNode(chapter, nodeId);
    if (!node || playing()) return;
    story.editingNode = node;
    selection.value = [nodeId];
  }

  function startRename(nodeId: string): void {
    if (!playing() && story.editingChapter && findNode(story.editingChapter, nodeId)) renamingNodeId.value = nodeId;
  }

  /** Commits (or with null cancels) the title field; a refused name leaves the node as it was. */
  function rename(nodeId: string, text: string | null): RenameResult | null {
    renamingNodeId.value = '';
    const chapter = story.editingChapter;
    if (text === null || !chapter) return null;
    const refusal = renameRefusal(toRaw(chapter), nodeId, text);
    if (refusal) return refusal;
    const result = edit((raw) => renameNode(raw, nodeId, text));
    if (!result || 'refused' in result) return result ?? null;
    selection.value = selection.value.map((id) => (id === nodeId ? result.id : id));
    return result;
  }

  /** Copies of the nodes (the selection by default); the copies become the selection. */
  function duplicate(ids: readonly string[] = selection.value): void {
    if (playing() || !ids.length) return;
    const copies = edit((raw) => duplicateNodes(raw, ids));
    if (copies) selection.value = copies;
  }

  /** Deletes the nodes (the selection by default); refused, false, when they include the start node. */
  function remove(ids: readonly string[] = selection.value): boolean {
    if (playing() || !ids.length) return false;
    const editingId = story.editingNode?.id;
    const chapter = story.editingChapter;
    if (!chapter || !canDelete(toRaw(chapter), ids)) return false;
    edit((raw) => deleteNodes(raw, ids));
    if (editingId !== undefined && ids.includes(editingId)) story.editingNode = null;
    selection.value = [];
    return true;
  }

  const makeStartNode = (nodeId: string) => edit((raw) => setStartNode(raw, nodeId));
  const setNodeNote = (nodeId: string, text: string) => edit((raw) => setNote(raw, nodeId, text));
  const fixLinks = (nodeId: string) => edit((raw) => fixBrokenLinks(raw, nodeId)) ?? [];

  /** Test From Here and Jump Here: the preview plays the node with a fresh history. */
  function playFrom(nodeId: string): void {
    selection.value = [];
    story.playStory(nodeId, true);
  }

  /** The play button: stops a running preview, or plays from the one selected node, else the start node. */
  function togglePlay(): void {
    const from = selection.value.length === 1 ? selection.value[0]! : '';
    selection.value = [];
    if (story.isPlaying) story.stopStory();
    else story.playStory(from, true);
  }

  return {
    selection,
    renamingNodeId,
    saveStatus,
    saveError,
    loading,
    loadError,
    ready,
    canUndo,
    canRedo,
    open,
    closed,
    save,
    undo,
    redo,
    recordSnapshot,
    select,
    moveNodes,
    moveGroup: moveGroupBy,
    resizeGroup: resizeGroupTo,
    createGroup,
    renameGroup: renameGroupTo,
    deleteGroup: removeGroup,
    addNodeAt,
    connect,
    openNode,
    startRename,
    rename,
    duplicate,
    remove,
    setStartNode: makeStartNode,
    setNote: setNodeNote,
    fixBrokenLinks: fixLinks,
    playFrom,
    togglePlay,
  };
});
