import type { ProjectPath } from '../paths';

/** One entry of a listed folder. */
export interface DirectoryEntry {
  name: string;
  fullPath: string[];
  containingPath: string[];
  /** `fullPath` joined with "/". */
  id: string;
  kind: 'file' | 'directory';
  size?: number;
  modified?: number;
}

/** One known project, as the hub lists it. */
export interface ProjectListItem {
  id: string;
  name: string;
  /** Modification time of "project.json" in ms since the epoch; 0 when unknown. */
  modified: number;
  path?: string;
  icon?: string;
  description?: string;
}

export type BackendKind = 'desktop' | 'browser' | 'device';

/**
 * The one way the editor reaches the files of the open project.
 *
 * Reads never throw: a missing, refused or unreadable file gives null (or an empty list), except
 * `readFileIfExists`, which tells "not there" apart from "could not read it" so callers never
 * replace a file they merely failed to read. Every operation that changes files throws on
 * failure, with the same meaning in every back-end, so callers change their own state (the
 * registry, the settings cache) only after the storage reported success.
 */
export interface StorageBackend {
  readonly kind: BackendKind;
  /** True while a project is open. */
  hasProject(): boolean;
  /** A short name for the open project's folder (its last component), or "". */
  folderName(): string;

  restoreSession(): Promise<boolean>;
  saveSession(): Promise<void>;
  clearSession(): Promise<void>;
  listProjects(): Promise<ProjectListItem[]>;
  openProject(idOrPath?: string): Promise<boolean>;
  createProject(name: string): Promise<boolean>;
  createProjectFromZip(name: string, archive: Blob | ArrayBuffer | Uint8Array): Promise<boolean>;
  deleteProject(id: string): Promise<void>;
  renameProject(id: string, newName: string): Promise<boolean>;

  readDir(folder: ProjectPath): Promise<DirectoryEntry[]>;
  readFile<T = unknown>(path: ProjectPath): Promise<T | null>;
  readFileRaw(path: ProjectPath): Promise<string | null>;
  readFileBlob(path: ProjectPath): Promise<Blob | null>;
  /** The text, null when nothing exists at the path; rejects when the file exists but cannot be read. */
  readFileIfExists(path: ProjectPath): Promise<string | null>;
  writeFile(path: ProjectPath, content: unknown): Promise<void>;
  writeFileBytes(path: ProjectPath, bytes: Blob | Uint8Array | ArrayBuffer): Promise<void>;
  createFile(folder: ProjectPath, name: string, text?: string): Promise<void>;
  createFolder(folder: ProjectPath): Promise<void>;
  deleteEntry(path: ProjectPath, recursive?: boolean): Promise<void>;
  /** Renames a file or folder within its folder; refuses (throws) when the new name is taken. */
  renameEntry(path: ProjectPath, newName: string): Promise<void>;
  /** True when a file or folder exists at the path. */
  fileExists(path: ProjectPath): Promise<boolean>;
  uploadFile(folder: ProjectPath, file: File): Promise<void>;
  getFileUrl(path: ProjectPath): Promise<string | null>;
  revokeFileUrl(url: string): void;
  downloadFiles(paths: ProjectPath[], archiveName?: string, extension?: string): Promise<void>;
  getRawHandle(): FileSystemDirectoryHandle | null;
  getAbsolutePath(path: ProjectPath): Promise<string | null>;
}

/** Raised when a file operation runs before a project is open (browser and device back-ends). */
export const noProjectMessage = 'No project open';

/** Documents are JSON with two-space indentation; text is written as it is. */
export function serialise(content: unknown): string {
  return typeof content === 'string' ? content : JSON.stringify(content, null, 2);
}

export function parseJsonOrNull<T>(text: string | null): T | null {
  if (text === null) return null;
  try {
    return JSON.parse(text) as T;
  } catch {
    return null;
  }
}

export function directoryEntry(folder: ProjectPath, name: string, kind: DirectoryEntry['kind'],
  extra: { size?: number; modified?: number } = {}): DirectoryEntry {
  const fullPath = [...folder, name];
  return { name, fullPath, containingPath: [...folder], id: fullPath.join('/'), kind, ...extra };
}

export function newRecordId(): string {
  return crypto.randomUUID().slice(0, 8);
}

/** The fields the hub shows, taken from a project's "project.json" when it has them. */
export function listedFields(settings: unknown): { name?: string; icon?: string; description?: string } {
  if (!settings || typeof settings !== 'object') return {};
  const record = settings as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === 'string' && value.trim() ? value : undefined);
  return {
    name: text(record.name)?.trim(),
    icon: text(record['project.icon']),
    description: typeof record['project.description'] === 'string' ? (record['project.description'] as string) : undefined,
  };
}
