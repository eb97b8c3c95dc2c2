import { mkdir, readdir, readFile, rename, rm, stat, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { dirname, isAbsolute, join, relative, resolve, sep } from 'node:path';
import type { HostBridge } from '../hostBridge';

/**
 * A real implementation of the host's bridge on Node's file system, for running the desktop
 * back-end against real folders in tests. Like the host it refuses paths outside its scope and
 * writes atomically; `pickFolder` answers from a queue the test fills.
 */
export function createFolderBridge(scope: string): HostBridge & { folderAnswers: (string | null)[] } {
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

  return {
    folderAnswers,
    exists: async (path) => existsSync(inScope(path)),
    readDir: async (path) => (await readdir(inScope(path), { withFileTypes: true })).map((entry) => ({
      name: entry.name,
      isDirectory: entry.isDirectory(),
      isFile: entry.isFile(),
      isSymlink: entry.isSymbolicLink(),
    })),
    readFile: async (path) => new Uint8Array(await readFile(inScope(path))),
    readTextFile: (path) => readFile(inScope(path), 'utf8'),
    writeFile: (path, bytes) => atomicWrite(path, bytes),
    writeTextFile: (path, text) => atomicWrite(path, text),
    mkdir: async (path, options) => void (await mkdir(inScope(path), { recursive: options?.recursive ?? false })),
    remove: (path, options) => rm(inScope(path), { recursive: options?.recursive ?? false }),
    rename: (from, to) => rename(inScope(from), inScope(to)),
    stat: async (path) => {
      const info = await stat(inScope(path));
      return { size: info.size, isDirectory: info.isDirectory(), isFile: info.isFile(), mtime: info.mtimeMs,
        atime: info.atimeMs, birthtime: info.birthtimeMs };
    },
    join: async (...segments) => segments.join(sep),
    tempDir: async () => scope,
    pickFolder: async () => folderAnswers.shift() ?? null,
    reveal: unsupported,
    openUrl: unsupported,
    createWindow: unsupported,
    listWindows: unsupported,
    closeWindow: unsupported,
    command: unsupported,
  };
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
