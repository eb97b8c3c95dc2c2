/**
 * The page's side of the desktop host's bridge.
 *
 * The host injects one global, `__OSTREL_BRIDGE__`, before the page's scripts run, and only into
 * its main window. Its presence is how the editor knows it runs on the desktop. Every call is
 * `invoke(operation, args)` and settles: it resolves with the result or rejects with the host's
 * error text (an unknown operation or a path outside the access policy is rejected by name).
 *
 * The operations and their arguments are declared once, in the host's "operations.json"; the
 * host, this client and the test double are each checked against it.
 */
import { isDesktop } from './environment';

type OperationTable = typeof import('../../../../host/src/bridge/operations.json');
export type BridgeOperation = keyof OperationTable['operations'];
export type BridgeCommand = keyof OperationTable['commands'];
/** The arguments an operation declares, by name. */
type ArgumentsOf<Operation extends BridgeOperation> = { [Name in keyof OperationTable['operations'][Operation]]?: unknown };

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileStat {
  size: number;
  isDirectory: boolean;
  isFile: boolean;
  /** Milliseconds since the epoch, or null where the file system keeps none. */
  mtime: number | null;
  atime: number | null;
  birthtime: number | null;
}

export interface WindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  /** "#rrggbb" the window shows until the page paints. */
  background?: string;
}

/** Every operation the editor uses; paths are absolute paths of the host's file system. */
export interface HostBridge {
  exists(path: string): Promise<boolean>;
  readDir(path: string): Promise<DirEntry[]>;
  readFile(path: string): Promise<Uint8Array>;
  readTextFile(path: string): Promise<string>;
  /** Writes are atomic on the host: a temporary file in the same folder renamed over the target. */
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
  writeTextFile(path: string, text: string): Promise<void>;
  mkdir(path: string, options?: { recursive?: boolean }): Promise<void>;
  remove(path: string, options?: { recursive?: boolean }): Promise<void>;
  rename(from: string, to: string): Promise<void>;
  stat(path: string): Promise<FileStat>;
  join(...segments: string[]): Promise<string>;
  tempDir(): Promise<string>;
  /** The native folder chooser; null when the user cancels. */
  pickFolder(): Promise<string | null>;
  reveal(paths: string[]): Promise<void>;
  openUrl(url: string): Promise<void>;
  createWindow(options: WindowOptions): Promise<void>;
  listWindows(): Promise<string[]>;
  closeWindow(label: string): Promise<void>;
  /** The native parts (menu bar, select pop-ups, dialogs) follow the editor's theme. */
  setTheme(theme: 'dark' | 'light'): Promise<void>;
  /** The host's own commands (`start_game_preview`, `stop_game_preview`). */
  command<T = unknown>(name: BridgeCommand, args?: Record<string, unknown>): Promise<T>;
}

export type Invoke = (operation: string, args?: Record<string, unknown>) => Promise<unknown>;

interface InjectedBridge {
  invoke: Invoke;
}

declare global {
  interface Window {
    __OSTREL_BRIDGE__?: InjectedBridge;
  }
}

let cached: HostBridge | null = null;

/** The bridge of the desktop host, or null in an ordinary browser. */
export function hostBridge(): HostBridge | null {
  if (!isDesktop()) return null;
  cached ??= createHostBridge(window.__OSTREL_BRIDGE__!.invoke);
  return cached;
}

/** Builds the typed client over a raw `invoke`; tests pass their own. */
export function createHostBridge(invoke: Invoke): HostBridge {
  // Only declared operations with their declared argument names compile here.
  const call = <Operation extends BridgeOperation>(operation: Operation, args?: ArgumentsOf<Operation>) =>
    // eslint-disable-next-line @typescript-eslint/no-explicit-any -- each method's declared type says what the host returns
    invoke(operation, args) as Promise<any>;
  return {
    exists: (path) => call('exists', { path }),
    readDir: (path) => call('read_dir', { path }),
    // The host's bridge script moves file bodies as raw bytes (an ArrayBuffer back, the
    // Uint8Array as the request body), never as JSON.
    readFile: async (path) => new Uint8Array((await call('read_file', { path })) as ArrayBuffer),
    readTextFile: (path) => call('read_text_file', { path }),
    writeFile: (path, bytes) => call('write_file', { path, bytes }),
    writeTextFile: (path, text) => call('write_text_file', { path, text }),
    mkdir: (path, options) => call('mkdir', { path, recursive: options?.recursive ?? false }),
    remove: (path, options) => call('remove', { path, recursive: options?.recursive ?? false }),
    rename: (from, to) => call('rename', { from, to }),
    stat: (path) => call('stat', { path }),
    join: (...segments) => call('join', { segments }),
    tempDir: () => call('temp_dir'),
    pickFolder: () => call('pick_folder'),
    reveal: (paths) => call('reveal', { paths }),
    openUrl: (url) => call('open_url', { url }),
    createWindow: (options) => call('create_window', { ...options }),
    listWindows: () => call('list_windows'),
    closeWindow: (label) => call('close_window', { label }),
    setTheme: (theme) => call('set_theme', { theme }),
    command: (name, args) => call('command', { name, args: args ?? {} }),
  };
}
