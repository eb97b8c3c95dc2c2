/**
 * The list of open editor windows and its opening rules. Pure functions over plain data: the
 * project store holds the list (and persists it); these decide what opening, raising and closing
 * do to it.
 */
import { fileKindOf, type AssetType } from '../../project/fileKinds';

/** The editor a file opens in: its registry type, or the text viewer. */
export type EditorType = AssetType | 'text';

/** Windows that show a state of the editor rather than a file or tool, opened by that state. */
export type StateWindowId = 'nodeEditor';

export type ToolWindowId =
  'styleEditor' | 'preferences' | 'projectSettings' | 'buildManager' | 'fontManager' | 'variablesManager' | 'storyPreview';

export interface OpenWindow {
  /** A random UUID for file windows, the joined path for text windows, the tool id for tools. */
  id: string;
  path: string[];
  extension: string;
  editorType: EditorType;
  singleton: boolean;
  /** Stacking order; the highest is in front. */
  order: number;
  /** The cascade slot (0 to 4) taken when the window opened. */
  openPosition: number;
  /** Shown after the kind's title instead of the file name (windows that show no file). */
  title?: string;
}

export interface WindowList {
  windows: OpenWindow[];
  /** The last cascade slot handed out; advances on every opening. */
  cascadeSlot: number;
}

export const cascadeSlots = 5;
/** Orders grow by one on every raise; past this the list is renumbered from `renumberBase`. */
export const renumberThreshold = 40;
const renumberBase = 10;

/** Editor types with at most one window: opening another file of the type replaces the file shown. */
const singletonTypes: ReadonlySet<EditorType> = new Set(['chapter', 'scene', 'scene3d']);

/** The editor type for a file extension (any case), or null when no editor shows it. */
export function editorTypeFor(extension: string): { type: EditorType; singleton: boolean } | null {
  const type = fileKindOf(extension).window;
  return type ? { type, singleton: singletonTypes.has(type) } : null;
}

/** Types that are files of the project but never open in a window of their own. */
const notShownInWindows: ReadonlySet<EditorType> = new Set(['sceneScript', 'model', 'spineSkeleton', 'spineAtlas']);

export function emptyWindowList(): WindowList {
  return { windows: [], cascadeSlot: 0 };
}

function extensionOf(path: string[]): string {
  const name = path[path.length - 1] ?? '';
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

function highestOrder(windows: OpenWindow[]): number {
  return windows.reduce((max, window) => Math.max(max, window.order), 0);
}

function nextSlot(list: WindowList): number {
  return (list.cascadeSlot + 1) % cascadeSlots;
}

export interface OpenFileOptions {
  /** Open the file in the plain text editor whatever its type. */
  asText?: boolean;
  /** False for editor types whose module is switched off in the project. */
  isTypeEnabled?: (type: EditorType) => boolean;
  /** Source of new window ids; defaults to random UUIDs. */
  newId?: () => string;
}

export interface OpenResult {
  list: WindowList;
  /** The window now showing the file, or null when the file is not opened at all. */
  id: string | null;
}

/** Opens a project file in the window its type calls for. */
export function openFile(list: WindowList, path: string[], options: OpenFileOptions = {}): OpenResult {
  const extension = extensionOf(path);
  const known = editorTypeFor(extension);
  if (!options.asText && known) {
    if (notShownInWindows.has(known.type)) return { list, id: null };
    if (options.isTypeEnabled && !options.isTypeEnabled(known.type)) return { list, id: null };
  }

  const slot = nextSlot(list);
  const advanced: WindowList = { ...list, cascadeSlot: slot };

  if (options.asText || !known) {
    const id = path.join('/');
    const existing = list.windows.find((window) => window.id === id);
    if (existing) return { list: moveToFront(advanced, id), id };
    return addWindow(advanced, { id, path, extension: 'txt', editorType: 'text', singleton: false });
  }

  if (known.singleton) {
    const existing = list.windows.find((window) => window.editorType === known.type);
    if (existing) {
      const windows = list.windows.map((window) => (window.id === existing.id ? { ...window, path: [...path], extension } : window));
      return { list: moveToFront({ ...advanced, windows }, existing.id), id: existing.id };
    }
  }

  const samePath = list.windows.find((window) => window.path.join('/') === path.join('/') && window.editorType === known.type);
  if (samePath) return { list: moveToFront(advanced, samePath.id), id: samePath.id };

  const id = (options.newId ?? (() => crypto.randomUUID()))();
  return addWindow(advanced, { id, path: [...path], extension, editorType: known.type, singleton: known.singleton });
}

/** Brings a tool window to the front, opening it when it is not open yet. */
export function openToolWindow(list: WindowList, toolId: ToolWindowId): OpenResult {
  if (list.windows.some((window) => window.id === toolId)) return { list: moveToFront(list, toolId), id: toolId };
  const advanced = { ...list, cascadeSlot: nextSlot(list) };
  return addWindow(advanced, { id: toolId, path: [], extension: '', editorType: 'other', singleton: false });
}

function addWindow(list: WindowList, window: Omit<OpenWindow, 'order' | 'openPosition'>): OpenResult {
  const added: OpenWindow = { ...window, order: highestOrder(list.windows) + 1, openPosition: list.cascadeSlot };
  return { list: { ...list, windows: [...list.windows, added] }, id: added.id };
}

/**
 * Puts a window in front of the others. Orders only grow, so once the front order reaches the
 * threshold every window is renumbered from 10 in its current stacking order first; the visible
 * stacking does not change.
 */
export function moveToFront(list: WindowList, id: string): WindowList {
  const target = list.windows.find((window) => window.id === id);
  if (!target) return list;
  const top = highestOrder(list.windows);
  if (target.order === top && list.windows.filter((window) => window.order === top).length === 1) return list;

  let windows = list.windows;
  if (top >= renumberThreshold) {
    const stacking = [...windows].sort((a, b) => a.order - b.order).map((window) => window.id);
    windows = windows.map((window) => ({ ...window, order: renumberBase + stacking.indexOf(window.id) }));
  }
  const front = highestOrder(windows) + 1;
  return { ...list, windows: windows.map((window) => (window.id === id ? { ...window, order: front } : window)) };
}

export function closeWindow(list: WindowList, id: string): WindowList {
  return { ...list, windows: list.windows.filter((window) => window.id !== id) };
}

/** Moves a window to the start of the list (not its stacking order). */
export function setToTop(list: WindowList, id: string): WindowList {
  const target = list.windows.find((window) => window.id === id);
  if (!target) return list;
  return { ...list, windows: [target, ...list.windows.filter((window) => window.id !== id)] };
}

/** Moves a window to the end of the list (not its stacking order). */
export function setToBottom(list: WindowList, id: string): WindowList {
  const target = list.windows.find((window) => window.id === id);
  if (!target) return list;
  return { ...list, windows: [...list.windows.filter((window) => window.id !== id), target] };
}
