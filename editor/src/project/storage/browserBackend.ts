import { KeyedError } from '../keyedError';
import { checkName } from '../paths';
import type { ProjectListItem } from './backend';
import { folderAt, handlePermitted, HandleBackend, readProjectCard, writeInto } from './handleBackend';
import { deleteRecord, getRecord, putRecord } from './handleStore';
import { checkedArchive, type ArchiveSource } from './archiveReader';
import { fillNewProject, writeNewProjectFiles } from './newProject';

export const projectsFolderName = 'projects';
const sessionKey = 'projectHandle';

/** Projects live in the origin-private file system, one folder each under "projects". */
export class BrowserBackend extends HandleBackend {
  readonly kind = 'browser' as const;
  // A repository is made only in a folder on the device, never in the browser's own storage.
  readonly capabilities = {
    projectPaths: false,
    reveal: false,
    deletesFiles: true,
    folderNamesTaken: true,
    git: false,
  } as const;
  private projectsFolder: FileSystemDirectoryHandle | null = null;

  private async projects(): Promise<FileSystemDirectoryHandle> {
    this.projectsFolder ??= await (await navigator.storage.getDirectory()).getDirectoryHandle(projectsFolderName, { create: true });
    return this.projectsFolder;
  }

  private async projectFolder(name: string): Promise<FileSystemDirectoryHandle | null> {
    try {
      return await folderAt(await this.projects(), [checkName(name)]);
    } catch {
      return null;
    }
  }

  async restoreSession(): Promise<boolean> {
    try {
      const handle = await getRecord<FileSystemDirectoryHandle>('handles', sessionKey);
      // A stored handle of a project deleted since then no longer resolves under "projects".
      if (handle && (await handlePermitted(handle, true)) && (await this.projectFolder(handle.name))) {
        this.root = handle;
        return true;
      }
      await deleteRecord('handles', sessionKey);
    } catch (error) {
      console.error('restoreSession:', error);
    }
    return false;
  }

  async saveSession(): Promise<void> {
    if (this.root) await putRecord('handles', sessionKey, this.root);
  }

  async clearSession(): Promise<void> {
    this.root = null;
    await deleteRecord('handles', sessionKey);
  }

  async listProjects(): Promise<ProjectListItem[]> {
    const items: ProjectListItem[] = [];
    for await (const [name, handle] of (await this.projects()).entries()) {
      if (handle.kind !== 'directory') continue;
      const card = await readProjectCard(handle as FileSystemDirectoryHandle);
      const item: ProjectListItem = {
        id: name,
        name: card?.name ?? name,
        modified: card?.modified ?? Date.now(),
        description: card?.description ?? '',
      };
      if (card?.icon) item.icon = card.icon;
      items.push(item);
    }
    return items.sort((a, b) => b.modified - a.modified);
  }

  async openProject(name = ''): Promise<boolean> {
    const folder = await this.projectFolder(name);
    if (!folder) return false;
    this.root = folder;
    return true;
  }

  async createProject(name: string): Promise<boolean> {
    const first = await this.isEmpty();
    this.root = await this.newProjectFolder(name);
    await writeNewProjectFiles(this, name);
    if (first) await requestPersistentStorage();
    return true;
  }

  async createProjectFromZip(name: string, source: ArchiveSource): Promise<boolean> {
    const archive = await checkedArchive(source);
    const first = await this.isEmpty();
    this.root = await this.newProjectFolder(name);
    await fillNewProject(this, archive, name, async () => {
      this.root = null;
      await (await this.projects()).removeEntry(name, { recursive: true });
    });
    if (first) await requestPersistentStorage();
    return true;
  }

  private async isEmpty(): Promise<boolean> {
    for await (const [, handle] of (await this.projects()).entries()) if (handle.kind === 'directory') return false;
    return true;
  }

  async deleteProject(id: string): Promise<void> {
    await (await this.projects()).removeEntry(checkName(id), { recursive: true });
    if (this.root?.name === id) this.root = null;
  }

  async renameProject(id: string, newName: string): Promise<boolean> {
    const folder = await this.projectFolder(id);
    if (!folder) return false;
    return renameInSettings(folder, newName);
  }

  private async newProjectFolder(name: string): Promise<FileSystemDirectoryHandle> {
    checkName(name);
    if (await this.projectFolder(name)) {
      throw new KeyedError({ key: 'hub.validation.exists', values: { name } }, `A project named "${name}" already exists.`);
    }
    return (await this.projects()).getDirectoryHandle(name, { create: true });
  }
}

/**
 * Asks the browser to keep this origin's storage out of its automatic clean-up. Asked once, with
 * the first project: Firefox answers with a prompt, and a refusal is final until the user
 * changes it in the browser. Null where the browser has no such request.
 */
export async function requestPersistentStorage(): Promise<boolean | null> {
  if (typeof navigator === 'undefined' || typeof navigator.storage?.persist !== 'function') return null;
  try {
    return await navigator.storage.persist();
  } catch (error) {
    console.warn('persistent storage:', error);
    return null;
  }
}

/** Whether the browser has agreed to keep this origin's storage; null where it cannot say. */
export async function storagePersisted(): Promise<boolean | null> {
  if (typeof navigator === 'undefined' || typeof navigator.storage?.persisted !== 'function') return null;
  return navigator.storage.persisted().catch(() => null);
}

/**
 * Sets `name` in a project's "project.json", keeping every other key; false when it cannot be
 * read or written. A missing file is not made afresh: a file holding only the name would let the
 * project open as a blank one.
 */
export async function renameInSettings(folder: FileSystemDirectoryHandle, newName: string): Promise<boolean> {
  try {
    const settings = JSON.parse(await (await (await folder.getFileHandle('project.json')).getFile()).text()) as unknown;
    if (!settings || typeof settings !== 'object' || Array.isArray(settings)) throw new Error('"project.json" must hold one JSON object.');
    (settings as Record<string, unknown>).name = newName;
    await writeInto(await folder.getFileHandle('project.json', { create: true }), JSON.stringify(settings, null, 2));
    return true;
  } catch (error) {
    console.error('renameProject:', error);
    return false;
  }
}
