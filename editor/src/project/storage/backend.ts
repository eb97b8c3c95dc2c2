import type { BuildSource } from '../../build/buildTypes';
import type { ProjectPath } from '../paths';
import type { ArchiveSource } from './archiveReader';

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

/** A file's size in bytes and modification time in ms since the epoch. */
export interface EntryDetails {
  size: number;
  modified: number;
}

export interface ReadDirOptions {
  /**
   * False leaves `size` and `modified` out where reading them costs a call per file (a folder
   * handle), so a big folder's names come back at once; `readDetails` reads them after.
   */
  details?: boolean;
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

/** What a back-end can do beyond reading and writing files; callers ask these instead of its kind. */
export interface BackendCapabilities {
  /** Projects are known by an absolute folder path: the hub shows it and can tell a folder that is gone. */
  readonly projectPaths: boolean;
  /** Can show a project's folder in the system's file manager (`revealProject`). */
  readonly reveal: boolean;
  /** Deleting a project removes its files; elsewhere it only leaves the list. */
  readonly deletesFiles: boolean;
  /** A project keeps its folder name after a rename, so both names are taken. */
  readonly folderNamesTaken: boolean;
  /** Can make the open project a git repository (`initRepository`). */
  readonly git: boolean;
}

/**
 * The files of the open project. Paths are project-relative and checked before any storage is
 * touched.
 *
 * Reads never throw: a missing, refused or unreadable file gives null (or an empty list), except
 * `readTextIfExists`, which tells "not there" apart from "could not read it" so callers never
 * replace a file they merely failed to read. Every operation that changes files throws on
 * failure, with the same meaning in every back-end, so callers change their own state (the
 * registry, the settings cache) only after the storage reported success.
 */
export interface ProjectFiles {
  /** `size` and `modified` may be missing (the desktop host lists none); `readDetails` reads them everywhere. */
  readDir(folder: ProjectPath, options?: ReadDirOptions): Promise<DirectoryEntry[]>;
  /** Size and date of files in one folder, in the order of `names`; null for one that cannot be read. */
  readDetails(folder: ProjectPath, names: readonly string[]): Promise<(EntryDetails | null)[]>;
  /** The file parsed as JSON; null when it is missing, unreadable or not JSON. */
  readJson<T = unknown>(path: ProjectPath): Promise<T | null>;
  readText(path: ProjectPath): Promise<string | null>;
  /** The file's bytes, typed by its extension. */
  readBytes(path: ProjectPath): Promise<Blob | null>;
  /** The text, null when nothing exists at the path; rejects when the file exists but cannot be read. */
  readTextIfExists(path: ProjectPath): Promise<string | null>;
  writeText(path: ProjectPath, text: string): Promise<void>;
  /** Writes the value as JSON with two-space indentation. */
  writeJson(path: ProjectPath, value: unknown): Promise<void>;
  writeBytes(path: ProjectPath, bytes: Blob | Uint8Array | ArrayBuffer): Promise<void>;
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
  /** Offers files as a browser download; the desktop edition does nothing here. */
  downloadFiles(paths: ProjectPath[], archiveName?: string, extension?: string): Promise<void>;
  /** The file's path on the host's file system where projects have one, else null. */
  getAbsolutePath(path: ProjectPath): Promise<string | null>;
  /** Where a build reads the open project from. */
  buildSource(): BuildSource;
}

/** The projects a back-end knows, and which one is open. */
export interface ProjectCatalogue {
  readonly kind: BackendKind;
  readonly capabilities: BackendCapabilities;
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
  /**
   * Creates the project from an archive, checked whole before its folder is made; a failure
   * after that removes the folder again. False when a folder picker was cancelled.
   */
  createProjectFromZip(name: string, archive: ArchiveSource): Promise<boolean>;
  deleteProject(id: string): Promise<void>;
  renameProject(id: string, newName: string): Promise<boolean>;
  /** True when a listed project's folder is gone or out of reach (only where `capabilities.projectPaths`). */
  projectMissing(id: string): Promise<boolean>;
  /** Shows a listed project's folder in the system's file manager (only where `capabilities.reveal`). */
  revealProject(id: string): Promise<void>;
  /** Makes the open project a git repository (only where `capabilities.git`). */
  initRepository(): Promise<void>;
}

/** A back-end: the catalogue of projects and the files of the one it has open. */
export interface StorageBackend extends ProjectCatalogue, ProjectFiles {}

/** Raised when a file operation runs before a project is open (browser and device back-ends). */
export const noProjectMessage = 'No project open';

/** Documents are JSON with two-space indentation; text (a document already serialised) is written as it is. */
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

export function directoryEntry(
  folder: ProjectPath,
  name: string,
  kind: DirectoryEntry['kind'],
  extra: { size?: number; modified?: number } = {},
): DirectoryEntry {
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
