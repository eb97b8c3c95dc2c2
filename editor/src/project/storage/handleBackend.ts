import type { BuildSource } from '../../build/buildTypes';
import { checkPath, type ProjectPath } from '../paths';
import { directoryEntry, listedFields, noProjectMessage, parseJsonOrNull, type DirectoryEntry, type EntryDetails } from './backend';
import { BaseBackend } from './baseBackend';

/** Parts of the file-system access API that the DOM typings do not carry yet. */
interface PermissionedHandle extends FileSystemHandle {
  queryPermission?(options: { mode: 'readwrite' }): Promise<PermissionState>;
  requestPermission?(options: { mode: 'readwrite' }): Promise<PermissionState>;
  move?(newName: string): Promise<void>;
}

/**
 * Whether a handle may be read and written: granted when asked quietly, or (when `ask` is set)
 * after asking the user. Any error counts as refused. Handles without a permission API are
 * origin-private and always usable.
 */
export async function handlePermitted(handle: FileSystemHandle, ask: boolean): Promise<boolean> {
  const h = handle as PermissionedHandle;
  try {
    if (typeof h.queryPermission !== 'function') return true;
    if ((await h.queryPermission({ mode: 'readwrite' })) === 'granted') return true;
    return ask && typeof h.requestPermission === 'function' && (await h.requestPermission({ mode: 'readwrite' })) === 'granted';
  } catch {
    return false;
  }
}

function isNotFound(error: unknown): boolean {
  return (error as DOMException)?.name === 'NotFoundError';
}

export async function folderAt(root: FileSystemDirectoryHandle, path: ProjectPath, create = false) {
  let folder = root;
  for (const name of path) folder = await folder.getDirectoryHandle(name, { create });
  return folder;
}

export async function fileAt(root: FileSystemDirectoryHandle, path: ProjectPath): Promise<File> {
  const folder = await folderAt(root, path.slice(0, -1));
  return (await folder.getFileHandle(path[path.length - 1]!)).getFile();
}

/** The entry named by the path, file or folder, or null when there is none. */
async function handleAt(root: FileSystemDirectoryHandle, path: ProjectPath): Promise<FileSystemHandle | null> {
  const name = path[path.length - 1]!;
  let folder: FileSystemDirectoryHandle;
  try {
    folder = await folderAt(root, path.slice(0, -1));
  } catch (error) {
    if (isNotFound(error) || (error as DOMException)?.name === 'TypeMismatchError') return null;
    throw error;
  }
  try {
    return await folder.getFileHandle(name);
  } catch (error) {
    if ((error as DOMException)?.name !== 'TypeMismatchError' && !isNotFound(error)) throw error;
    if (isNotFound(error)) return null;
  }
  return folder.getDirectoryHandle(name);
}

/** Writes through a writable stream that is closed also when the write fails; a failed write keeps the old file. */
async function writeAt(root: FileSystemDirectoryHandle, path: ProjectPath, data: string | Blob): Promise<void> {
  const folder = await folderAt(root, path.slice(0, -1), true);
  await writeInto(await folder.getFileHandle(path[path.length - 1]!, { create: true }), data);
}

/** Writes a whole file; on failure the stream is aborted, which closes it and keeps the old content. */
export async function writeInto(file: FileSystemFileHandle, data: string | Blob): Promise<void> {
  const stream = await file.createWritable();
  try {
    await stream.write(data);
  } catch (error) {
    await stream.abort().catch(() => undefined);
    throw error;
  }
  await stream.close();
}

async function copyInto(source: FileSystemHandle, target: FileSystemDirectoryHandle, name: string): Promise<void> {
  if (source.kind === 'file') {
    const file = await (source as FileSystemFileHandle).getFile();
    await writeInto(await target.getFileHandle(name, { create: true }), file);
    return;
  }
  const folder = await target.getDirectoryHandle(name, { create: true });
  for await (const [childName, child] of (source as FileSystemDirectoryHandle).entries()) {
    await copyInto(child, folder, childName);
  }
}

/** Reads a project's listed fields and the date of its "project.json" (null when it has none). */
export async function readProjectCard(folder: FileSystemDirectoryHandle) {
  try {
    const file = await (await folder.getFileHandle('project.json')).getFile();
    return { ...listedFields(parseJsonOrNull(await file.text())), modified: file.lastModified };
  } catch {
    return null;
  }
}

/** File operations on a folder handle, shared by the origin-private and the device back-ends. */
export abstract class HandleBackend extends BaseBackend {
  protected root: FileSystemDirectoryHandle | null = null;

  hasProject(): boolean {
    return this.root !== null;
  }

  folderName(): string {
    return this.root?.name ?? '';
  }

  /** Reads through the folder handle open when the build starts, whatever the back-end opens later. */
  override buildSource(): BuildSource {
    return directorySource(this.project());
  }

  async getAbsolutePath(): Promise<null> {
    return null;
  }

  protected project(): FileSystemDirectoryHandle {
    if (!this.root) throw new Error(noProjectMessage);
    return this.root;
  }

  protected async listFolder(folder: ProjectPath, details: boolean): Promise<DirectoryEntry[]> {
    const handle = await folderAt(this.project(), folder);
    const entries: DirectoryEntry[] = [];
    const files: FileSystemFileHandle[] = [];
    // No await per entry: the names come as fast as the iterator gives them.
    for await (const child of handle.values()) {
      entries.push(directoryEntry(folder, child.name, child.kind));
      if (child.kind === 'file') files.push(child as FileSystemFileHandle);
    }
    if (!details || files.length === 0) return entries;
    const found = await detailsOf(files.map((file) => () => Promise.resolve(file)));
    const byName = new Map(files.map((file, index) => [file.name, found[index]]));
    for (const entry of entries) {
      const known = byName.get(entry.name);
      if (known) Object.assign(entry, known);
    }
    return entries;
  }

  protected async loadDetails(folder: ProjectPath, names: readonly string[]): Promise<(EntryDetails | null)[]> {
    const handle = await folderAt(this.project(), folder);
    return detailsOf(names.map((name) => () => handle.getFileHandle(name)));
  }

  protected async loadText(path: ProjectPath): Promise<string> {
    return (await fileAt(this.project(), path)).text();
  }

  protected async loadBlob(path: ProjectPath): Promise<Blob> {
    return fileAt(this.project(), path);
  }

  protected async loadTextIfExists(path: ProjectPath): Promise<string | null> {
    const handle = await handleAt(this.project(), path);
    if (!handle) return null;
    if (handle.kind !== 'file') throw new Error(`"${path.join('/')}" is a folder.`);
    return (await (handle as FileSystemFileHandle).getFile()).text();
  }

  protected writeData(path: ProjectPath, data: string | Blob): Promise<void> {
    return writeAt(this.project(), path, data);
  }

  protected async makeFolder(folder: ProjectPath): Promise<void> {
    await folderAt(this.project(), folder, true);
  }

  protected async removeEntry(path: ProjectPath, recursive: boolean): Promise<void> {
    const folder = await folderAt(this.project(), path.slice(0, -1));
    await folder.removeEntry(path[path.length - 1]!, { recursive });
  }

  /**
   * Files move with the handle's own move where the browser has one. Folders (and files without
   * it) are copied whole and the original is removed only after the copy succeeded; a failed copy
   * is cleaned up and the original stays.
   */
  protected async moveEntry(from: ProjectPath, to: ProjectPath): Promise<void> {
    const root = this.project();
    const source = await handleAt(root, from);
    if (!source) throw new Error(`"${from.join('/')}" does not exist.`);
    const newName = to[to.length - 1]!;
    const move = (source as PermissionedHandle).move;
    if (source.kind === 'file' && typeof move === 'function') {
      await move.call(source, newName);
      return;
    }
    const parent = await folderAt(root, to.slice(0, -1));
    try {
      await copyInto(source, parent, newName);
    } catch (error) {
      await parent.removeEntry(newName, { recursive: true }).catch(() => undefined);
      throw error;
    }
    await (await folderAt(root, from.slice(0, -1))).removeEntry(from[from.length - 1]!, { recursive: true });
  }

  protected async entryExists(path: ProjectPath): Promise<boolean> {
    return (await handleAt(this.project(), path)) !== null;
  }
}

/** A build source over a folder handle: an unsafe path rejects, any other failure reads as missing. */
/** How many files' details are asked for at once: one at a time each waits a round trip to storage. */
const detailsInFlight = 64;

/** Size and date of each file; null for one that cannot be read (gone since it was listed, a folder). */
async function detailsOf(files: readonly (() => Promise<FileSystemFileHandle>)[]): Promise<(EntryDetails | null)[]> {
  const found: (EntryDetails | null)[] = new Array<EntryDetails | null>(files.length).fill(null);
  let next = 0;
  const worker = async () => {
    while (next < files.length) {
      const index = next++;
      try {
        const file = await (await files[index]!()).getFile();
        found[index] = { size: file.size, modified: file.lastModified };
      } catch {
        // Stays null.
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(detailsInFlight, files.length) }, worker));
  return found;
}

export function directorySource(root: FileSystemDirectoryHandle): BuildSource {
  const read = async <T>(path: ProjectPath, take: (file: File) => Promise<T>): Promise<T | null> => {
    const checked = checkPath(path);
    try {
      return await take(await fileAt(root, checked));
    } catch {
      return null;
    }
  };
  return {
    readText: (path) => read(path, (found) => found.text()),
    readBytes: (path) => read(path, async (found) => new Uint8Array(await found.arrayBuffer())),
  };
}
