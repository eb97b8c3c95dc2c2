import { checkName, checkPath, type ProjectPath } from '../paths';
import type { BuildSource } from '../../build/buildTypes';
import type { ArchiveSource } from './archiveReader';
import {
  parseJsonOrNull,
  type BackendCapabilities,
  type BackendKind,
  type DirectoryEntry,
  type EntryDetails,
  type ProjectListItem,
  type ReadDirOptions,
  type StorageBackend,
} from './backend';
import { buildDownload, saveBlob } from './download';

/**
 * What every back-end does the same way, written once on top of the few operations that differ.
 * Subclasses check nothing themselves: every public entry point here checks its paths and names.
 */
export abstract class BaseBackend implements StorageBackend {
  abstract readonly kind: BackendKind;
  abstract readonly capabilities: BackendCapabilities;
  abstract hasProject(): boolean;
  abstract folderName(): string;
  abstract restoreSession(): Promise<boolean>;
  abstract saveSession(): Promise<void>;
  abstract clearSession(): Promise<void>;
  abstract listProjects(): Promise<ProjectListItem[]>;
  abstract openProject(idOrPath?: string): Promise<boolean>;
  abstract createProject(name: string): Promise<boolean>;
  abstract createProjectFromZip(name: string, archive: ArchiveSource): Promise<boolean>;
  abstract deleteProject(id: string): Promise<void>;
  abstract renameProject(id: string, newName: string): Promise<boolean>;
  abstract getAbsolutePath(path: ProjectPath): Promise<string | null>;

  /** With `details` false a back-end may leave out size and date (`loadDetails` reads them). */
  protected abstract listFolder(folder: ProjectPath, details: boolean): Promise<DirectoryEntry[]>;
  protected abstract loadDetails(folder: ProjectPath, names: readonly string[]): Promise<(EntryDetails | null)[]>;
  protected abstract loadText(path: ProjectPath): Promise<string>;
  protected abstract loadBlob(path: ProjectPath): Promise<Blob>;
  /** Null when nothing exists at the path; throws on any other failure. */
  protected abstract loadTextIfExists(path: ProjectPath): Promise<string | null>;
  protected abstract writeData(path: ProjectPath, data: string | Blob): Promise<void>;
  protected abstract makeFolder(folder: ProjectPath): Promise<void>;
  protected abstract removeEntry(path: ProjectPath, recursive: boolean): Promise<void>;
  protected abstract moveEntry(from: ProjectPath, to: ProjectPath): Promise<void>;
  protected abstract entryExists(path: ProjectPath): Promise<boolean>;

  async readDir(folder: ProjectPath, options: ReadDirOptions = {}): Promise<DirectoryEntry[]> {
    try {
      return await this.listFolder(checkPath(folder), options.details ?? true);
    } catch {
      return [];
    }
  }

  async readDetails(folder: ProjectPath, names: readonly string[]): Promise<(EntryDetails | null)[]> {
    try {
      const checked = checkPath(folder);
      return await this.loadDetails(checked, names.map(checkName));
    } catch {
      return names.map(() => null);
    }
  }

  async readJson<T = unknown>(path: ProjectPath): Promise<T | null> {
    return parseJsonOrNull<T>(await this.readText(path));
  }

  async readText(path: ProjectPath): Promise<string | null> {
    try {
      return await this.loadText(fileTarget(path));
    } catch {
      return null;
    }
  }

  async readBytes(path: ProjectPath): Promise<Blob | null> {
    try {
      return await this.loadBlob(fileTarget(path));
    } catch {
      return null;
    }
  }

  async readTextIfExists(path: ProjectPath): Promise<string | null> {
    return this.loadTextIfExists(fileTarget(path));
  }

  async writeText(path: ProjectPath, text: string): Promise<void> {
    return this.writeData(fileTarget(path), text);
  }

  async writeJson(path: ProjectPath, value: unknown): Promise<void> {
    return this.writeData(fileTarget(path), JSON.stringify(value, null, 2));
  }

  async writeBytes(path: ProjectPath, bytes: Blob | Uint8Array | ArrayBuffer): Promise<void> {
    const blob = bytes instanceof Blob ? bytes : new Blob([bytes as BlobPart]);
    return this.writeData(fileTarget(path), blob);
  }

  async createFile(folder: ProjectPath, name: string, text = ''): Promise<void> {
    return this.writeText([...checkPath(folder), checkName(name)], text);
  }

  async createFolder(folder: ProjectPath): Promise<void> {
    return this.makeFolder(checkPath(folder));
  }

  async deleteEntry(path: ProjectPath, recursive = true): Promise<void> {
    return this.removeEntry(fileTarget(path), recursive);
  }

  async renameEntry(path: ProjectPath, newName: string): Promise<void> {
    const from = fileTarget(path);
    const to = [...from.slice(0, -1), checkName(newName)];
    if (to[to.length - 1] === from[from.length - 1]) return;
    // Replacing whatever already has the new name would lose it; the caller asks the user instead.
    if (await this.entryExists(to)) throw new Error(`"${newName}" already exists in this folder.`);
    if (!(await this.entryExists(from))) throw new Error(`"${from.join('/')}" does not exist.`);
    await this.moveEntry(from, to);
  }

  async fileExists(path: ProjectPath): Promise<boolean> {
    try {
      return await this.entryExists(checkPath(path));
    } catch {
      return false;
    }
  }

  async uploadFile(folder: ProjectPath, file: File): Promise<void> {
    await this.writeBytes([...checkPath(folder), checkName(file.name)], file);
  }

  async getFileUrl(path: ProjectPath): Promise<string | null> {
    const blob = await this.readBytes(path);
    return blob ? URL.createObjectURL(blob) : null;
  }

  revokeFileUrl(url: string): void {
    URL.revokeObjectURL(url);
  }

  async downloadFiles(paths: ProjectPath[], archiveName = 'download', extension = 'zip'): Promise<void> {
    const download = await buildDownload(this, paths, archiveName, extension);
    if (download) saveBlob(download.blob, download.fileName);
  }

  /** Reads through this back-end; an unsafe path rejects, any other failure reads as missing. */
  buildSource(): BuildSource {
    return {
      readText: async (path) => this.readText(checkPath(path)),
      readBytes: async (path) => {
        const blob = await this.readBytes(checkPath(path));
        return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
      },
    };
  }

  async projectMissing(_id: string): Promise<boolean> {
    return false;
  }

  async revealProject(_id: string): Promise<void> {
    throw new Error(`The ${this.kind} storage cannot show folders in the file manager.`);
  }

  async initRepository(): Promise<void> {
    throw new Error(`The ${this.kind} storage cannot make a git repository.`);
  }
}

/** A path that names a file or folder inside the project: checked, and never the root itself. */
function fileTarget(path: ProjectPath): string[] {
  if (path.length === 0) throw new Error('The project folder itself cannot be used as a file.');
  return [...checkPath(path)];
}
