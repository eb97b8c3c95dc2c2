import { checkName, type ProjectPath } from '../paths';
import {
  directoryEntry,
  listedFields,
  noProjectMessage,
  parseJsonOrNull,
  type DirectoryEntry,
  type EntryDetails,
  type ProjectListItem,
} from './backend';
import { BaseBackend } from './baseBackend';
import type { HostBridge } from './hostBridge';
import { blobTypeFor } from '../fileKinds';
import { checkedArchive, type ArchiveSource } from './archiveReader';
import { fillNewProject, folderExists, writeNewProjectFiles } from './newProject';

export const lastProjectKey = 'desktopLastProject';
export const recentProjectsKey = 'desktopRecentProjects';
export const maxRecentProjects = 10;

interface RecentProject {
  name: string;
  path: string;
}

const absolutePath = /^([/\\]|[A-Za-z]:)/;

/** The last component of an absolute path, whichever separator the system uses. */
function lastComponent(path: string): string {
  return path.split(/[/\\]/).filter(Boolean).pop() ?? path;
}

/** A project is an ordinary folder, reached only through the host's bridge. */
export class DesktopBackend extends BaseBackend {
  readonly kind = 'desktop' as const;
  readonly capabilities = {
    projectPaths: true,
    reveal: true,
    deletesFiles: false,
    folderNamesTaken: false,
    git: false,
  } as const;
  private basePath = '';

  constructor(
    private readonly bridge: HostBridge,
    private readonly storage: Storage = localStorage,
  ) {
    super();
  }

  hasProject(): boolean {
    return this.basePath !== '';
  }

  folderName(): string {
    return this.basePath ? lastComponent(this.basePath) : '';
  }

  // ── sessions and the known-project list ──

  async restoreSession(): Promise<boolean> {
    const last = this.storage.getItem(lastProjectKey);
    if (last && (await this.folderExists(last))) {
      this.basePath = last;
      return true;
    }
    this.storage.removeItem(lastProjectKey);
    return false;
  }

  async saveSession(): Promise<void> {
    if (!this.basePath) return;
    this.storage.setItem(lastProjectKey, this.basePath);
    const path = this.basePath;
    const others = this.recentProjects().filter((project) => project.path !== path);
    const list = [{ name: lastComponent(path), path }, ...others].slice(0, maxRecentProjects);
    this.storage.setItem(recentProjectsKey, JSON.stringify(list));
  }

  async clearSession(): Promise<void> {
    this.storage.removeItem(lastProjectKey);
    this.basePath = '';
  }

  async listProjects(): Promise<ProjectListItem[]> {
    return Promise.all(
      this.recentProjects().map(async ({ name, path }) => {
        const item: ProjectListItem = { id: path, name, modified: 0, path };
        try {
          const file = await this.bridge.join(path, 'project.json');
          if (!(await this.bridge.exists(file))) return item;
          const fields = listedFields(parseJsonOrNull(await this.bridge.readTextFile(file)));
          if (fields.name) item.name = fields.name;
          if (fields.icon) item.icon = fields.icon;
          item.modified = (await this.bridge.stat(file)).mtime ?? 0;
        } catch {
          // The remembered name and an unknown date are all the hub can show.
        }
        return item;
      }),
    );
  }

  async openProject(idOrPath = ''): Promise<boolean> {
    if (absolutePath.test(idOrPath)) {
      if (!(await this.folderExists(idOrPath))) return false;
      this.basePath = idOrPath;
      return true;
    }
    const chosen = await this.bridge.pickFolder();
    if (!chosen) return false;
    this.basePath = chosen;
    return true;
  }

  async createProject(name: string): Promise<boolean> {
    const folder = await this.newProjectFolder(name);
    if (!folder) return false;
    this.basePath = folder;
    await writeNewProjectFiles(this, name);
    return true;
  }

  async createProjectFromZip(name: string, source: ArchiveSource): Promise<boolean> {
    const archive = await checkedArchive(source);
    const folder = await this.newProjectFolder(name);
    if (!folder) return false;
    this.basePath = folder;
    await fillNewProject(this, archive, name, async () => {
      this.basePath = '';
      await this.bridge.remove(folder, { recursive: true });
    });
    return true;
  }

  async deleteProject(id: string): Promise<void> {
    const list = this.recentProjects().filter((project) => project.path !== id);
    this.storage.setItem(recentProjectsKey, JSON.stringify(list));
  }

  async renameProject(id: string, newName: string): Promise<boolean> {
    try {
      const file = await this.bridge.join(id, 'project.json');
      const text = (await this.bridge.exists(file)) ? await this.bridge.readTextFile(file) : '{}';
      const settings = JSON.parse(text) as Record<string, unknown>;
      settings.name = newName;
      await this.bridge.writeTextFile(file, JSON.stringify(settings, null, 2));
      const list = this.recentProjects().map((project) => (project.path === id ? { ...project, name: newName } : project));
      this.storage.setItem(recentProjectsKey, JSON.stringify(list));
      return true;
    } catch (error) {
      console.error('renameProject:', error);
      return false;
    }
  }

  /** Folders that are gone, or outside the host's scope, are missing. */
  override async projectMissing(path: string): Promise<boolean> {
    return !(await this.folderExists(path));
  }

  override async revealProject(path: string): Promise<void> {
    await this.bridge.reveal([path]);
  }

  async getAbsolutePath(path: ProjectPath): Promise<string | null> {
    try {
      return await this.absolute(path);
    } catch {
      return null;
    }
  }

  // Downloads belong to the browser editions; the desktop edition writes files where the user picks.
  override async downloadFiles(): Promise<void> {}

  // ── file operations ──

  protected async listFolder(folder: ProjectPath): Promise<DirectoryEntry[]> {
    const entries = await this.bridge.readDir(await this.absolute(folder));
    return entries.map((entry) => directoryEntry(folder, entry.name, entry.isDirectory ? 'directory' : 'file'));
  }

  protected async loadDetails(folder: ProjectPath, names: readonly string[]): Promise<(EntryDetails | null)[]> {
    return Promise.all(
      names.map(async (name) => {
        try {
          const stat = await this.bridge.stat(await this.absolute([...folder, name]));
          return stat.isFile ? { size: stat.size, modified: stat.mtime ?? 0 } : null;
        } catch {
          return null;
        }
      }),
    );
  }

  protected async loadText(path: ProjectPath): Promise<string> {
    return this.bridge.readTextFile(await this.absolute(path));
  }

  protected async loadBlob(path: ProjectPath): Promise<Blob> {
    const bytes = await this.bridge.readFile(await this.absolute(path));
    return new Blob([bytes as BlobPart], { type: blobTypeFor(path[path.length - 1] ?? '') });
  }

  protected async loadTextIfExists(path: ProjectPath): Promise<string | null> {
    const file = await this.absolute(path);
    if (!(await this.bridge.exists(file))) return null;
    return this.bridge.readTextFile(file);
  }

  protected async writeData(path: ProjectPath, data: string | Blob): Promise<void> {
    await this.makeFolder(path.slice(0, -1));
    const file = await this.absolute(path);
    if (typeof data === 'string') await this.bridge.writeTextFile(file, data);
    else await this.bridge.writeFile(file, new Uint8Array(await data.arrayBuffer()));
  }

  protected async makeFolder(folder: ProjectPath): Promise<void> {
    await this.bridge.mkdir(await this.absolute(folder), { recursive: true });
  }

  protected async removeEntry(path: ProjectPath, recursive: boolean): Promise<void> {
    await this.bridge.remove(await this.absolute(path), { recursive });
  }

  protected async moveEntry(from: ProjectPath, to: ProjectPath): Promise<void> {
    await this.bridge.rename(await this.absolute(from), await this.absolute(to));
  }

  protected async entryExists(path: ProjectPath): Promise<boolean> {
    return this.bridge.exists(await this.absolute(path));
  }

  // ── helpers ──

  private async absolute(path: ProjectPath): Promise<string> {
    if (!this.basePath) throw new Error(noProjectMessage);
    return path.length ? this.bridge.join(this.basePath, ...path) : this.basePath;
  }

  /** A refused existence test (outside the host's scope) counts as missing. */
  private async folderExists(path: string): Promise<boolean> {
    try {
      return await this.bridge.exists(path);
    } catch {
      return false;
    }
  }

  private async newProjectFolder(name: string): Promise<string | null> {
    checkName(name);
    const parent = await this.bridge.pickFolder();
    if (!parent) return null;
    const folder = await this.bridge.join(parent, name);
    if (await this.folderExists(folder)) throw folderExists(name);
    await this.bridge.mkdir(folder, { recursive: true });
    return folder;
  }

  private recentProjects(): RecentProject[] {
    const list = parseJsonOrNull<unknown>(this.storage.getItem(recentProjectsKey));
    if (!Array.isArray(list)) return [];
    return list.filter((item): item is RecentProject => typeof item?.path === 'string' && typeof item?.name === 'string');
  }
}
