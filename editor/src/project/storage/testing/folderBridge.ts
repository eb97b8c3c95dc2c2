import { mkdir, readdir, readFile, rename, rm, stat, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { dirname, isAbsolute, join, relative, resolve, sep } from 'node:path';
import table from '../../../../../host/src/bridge/operations.json';
import { createHostBridge, type BridgeOperation, type HostBridge, type Invoke } from '../hostBridge';

/** The declared operations and host commands: argument name to type ("string", "boolean?", …). */
export const declaredOperations: Record<string, Record<string, string>> = table.operations;
export const declaredCommands: Record<string, Record<string, string>> = table.commands;

function hasType(value: unknown, type: string): boolean {
  switch (type) {
    case 'string':
      return typeof value === 'string';
    case 'boolean':
      return typeof value === 'boolean';
    case 'number':
      return typeof value === 'number';
    case 'string[]':
      return Array.isArray(value) && value.every((item) => typeof item === 'string');
    case 'bytes':
      return value instanceof Uint8Array || value instanceof ArrayBuffer || Array.isArray(value);
    case 'object':
      return typeof value === 'object' && value !== null && !Array.isArray(value);
    default:
      return false;
  }
}

/**
 * Refuses, as the host does, arguments that are not declared, missing or of another type. A
 * command's own arguments are checked against its declaration too.
 */
export function checkArguments(operation: string, args: Record<string, unknown> = {}): void {
  const declared = declaredOperations[operation];
  if (!declared) throw new Error(`unknown operation: ${operation}`);
  checkAgainst(operation, declared, args);
  if (operation === 'command') {
    const name = args.name as string;
    const command = declaredCommands[name];
    if (!command) throw new Error(`unknown command: ${name}`);
    checkAgainst(name, command, (args.args ?? {}) as Record<string, unknown>);
  }
}

function checkAgainst(what: string, declared: Record<string, string>, args: Record<string, unknown>): void {
  for (const name of Object.keys(args)) {
    if (!(name in declared)) throw new Error(`${what}: unknown argument "${name}"`);
  }
  for (const [name, type] of Object.entries(declared)) {
    const optional = type.endsWith('?');
    const value = args[name];
    if (value === undefined || value === null ? !optional : !hasType(value, optional ? type.slice(0, -1) : type)) {
      throw new Error(`${what}: argument "${name}" must be ${type}`);
    }
  }
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- arguments are checked against the table before a handler runs
type Handlers = { [Operation in BridgeOperation]: (args: Record<string, any>) => Promise<unknown> };

/**
 * A real implementation of the host's bridge operations on Node's file system, for running the
 * desktop back-end against real folders in tests. Like the host it checks every call against the
 * declared operations, refuses paths outside its scope and writes atomically; `pick_folder`
 * answers from a queue the test fills.
 */
export function createFolderInvoke(scope: string): { invoke: Invoke; handlers: Handlers; folderAnswers: (string | null)[] } {
  const inScope = (path: string) => {
    const absolute = resolve(path);
    const rel = relative(resolve(scope), absolute);
    if (!isAbsolute(path) || rel.startsWith('..') || isAbsolute(rel)) throw new Error(`path not allowed: ${path}`);
    return absolute;
  };
  let tempCounter = 0;
  const atomicWrite = async (path: string, data: string | Uint8Array) => {
    const target = inScope(path);
    const temp = join(dirname(target), `.${tempCounter++}.ostrel-tmp`);
    await writeFile(temp, data);
    await rename(temp, target);
  };
  const unsupported = () => Promise.reject(new Error('not offered by the test bridge'));
  const folderAnswers: (string | null)[] = [];

  const handlers: Handlers = {
    exists: async ({ path }) => existsSync(inScope(path)),
    read_dir: async ({ path }) =>
      (await readdir(inScope(path), { withFileTypes: true })).map((entry) => ({
        name: entry.name,
        isDirectory: entry.isDirectory(),
        isFile: entry.isFile(),
        isSymlink: entry.isSymbolicLink(),
      })),
    read_file: async ({ path }) => new Uint8Array(await readFile(inScope(path))),
    read_text_file: ({ path }) => readFile(inScope(path), 'utf8'),
    write_file: ({ path, bytes }) => atomicWrite(path, new Uint8Array(bytes)),
    write_text_file: ({ path, text }) => atomicWrite(path, text),
    mkdir: async ({ path, recursive }) => void (await mkdir(inScope(path), { recursive: recursive ?? false })),
    remove: ({ path, recursive }) => rm(inScope(path), { recursive: recursive ?? false }),
    rename: ({ from, to }) => rename(inScope(from), inScope(to)),
    stat: async ({ path }) => {
      const info = await stat(inScope(path));
      return {
        size: info.size,
        isDirectory: info.isDirectory(),
        isFile: info.isFile(),
        mtime: info.mtimeMs,
        atime: info.atimeMs,
        birthtime: info.birthtimeMs,
      };
    },
    join: async ({ segments }) => segments.join(sep),
    temp_dir: async () => scope,
    pick_folder: async () => folderAnswers.shift() ?? null,
    reveal: unsupported,
    open_url: unsupported,
    create_window: unsupported,
    list_windows: unsupported,
    close_window: unsupported,
    // No native parts to colour here.
    set_theme: async () => null,
    command: unsupported,
  };
  const invoke: Invoke = async (operation, args) => {
    checkArguments(operation, args);
    return handlers[operation as BridgeOperation](args ?? {});
  };
  return { invoke, handlers, folderAnswers };
}

/** The typed client over `createFolderInvoke`, with the picker's answers to fill. */
export function createFolderBridge(scope: string): HostBridge & { folderAnswers: (string | null)[] } {
  const { invoke, folderAnswers } = createFolderInvoke(scope);
  return { ...createHostBridge(invoke), folderAnswers };
}

/** A Storage on a plain Map, for code that keeps its state in local storage. */
export class MemoryStorage implements Storage {
  private readonly items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, String(value));
  }
}
