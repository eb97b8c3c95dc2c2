import { KeyedError } from '../keyedError';
import { checkName } from '../paths';
import { newRecordId, type ProjectListItem } from './backend';
import { handlePermitted, HandleBackend, readProjectCard } from './handleBackend';
import { allRecords, deleteRecord, getRecord, putRecord } from './handleStore';
import { checkedArchive, type ArchiveSource } from './archiveReader';
import { fillNewProject, folderExists, writeNewProjectFiles } from './newProject';
import { renameInSettings } from './browserBackend';
import { folderPicker } from './environment';

export const lastDeviceProjectKey = 'fsa_last_project_id';

export interface DeviceRecord {
  id: string;
  name: string;
  handle: FileSystemDirectoryHandle;
}

/** The folder picker; null when the user cancels it. */
async function pickFolder(): Promise<FileSystemDirectoryHandle | null> {
  const picker = folderPicker();
  if (!picker) throw new KeyedError({ key: 'hub.noFolderAccess' }, 'This browser cannot open folders on the device.');
  try {
    return await picker({ mode: 'readwrite' });
  } catch (error) {
    if ((error as DOMException).name === 'AbortError') return null;
    throw error;
  }
}

/** Projects are folders on the user's disk; their handles are remembered in IndexedDB. */
export class DeviceBackend extends HandleBackend {
  readonly kind = 'device' as const;
  readonly capabilities = {
    projectPaths: false,
    reveal: false,
    deletesFiles: false,
    folderNamesTaken: false,
    git: true,
  } as const;
  private recordId = '';

  constructor(private readonly storage: Storage = localStorage) {
    super();
  }

  async restoreSession(): Promise<boolean> {
    const id = this.storage.getItem(lastDeviceProjectKey);
    if (!id) return false;
    try {
      return await this.openRecord(id, false);
    } catch (error) {
      console.error('restoreSession:', error);
      return false;
    }
  }

  async saveSession(): Promise<void> {
    if (this.recordId) this.storage.setItem(lastDeviceProjectKey, this.recordId);
  }

  async clearSession(): Promise<void> {
    this.storage.removeItem(lastDeviceProjectKey);
    this.root = null;
    this.recordId = '';
  }

  async listProjects(): Promise<ProjectListItem[]> {
    const records = await allRecords<DeviceRecord>('recentHandles');
    return Promise.all(
      records.map(async (record) => {
        const card = (await handlePermitted(record.handle, false)) ? await readProjectCard(record.handle) : null;
        return { id: record.id, name: card?.name ?? record.name, modified: card?.modified ?? 0 };
      }),
    );
  }

  async openProject(idOrPath = ''): Promise<boolean> {
    if (idOrPath && (await getRecord<DeviceRecord>('recentHandles', idOrPath))) return this.openRecord(idOrPath, true);
    const folder = await pickFolder();
    if (!folder) return false;
    await this.adoptFolder(folder);
    return true;
  }

  /**
   * Makes a folder handle the open project and remembers it. Choosing a folder that is already
   * known reuses its record, so the list never shows one folder twice.
   */
  async adoptFolder(folder: FileSystemDirectoryHandle): Promise<string> {
    const records = await allRecords<DeviceRecord>('recentHandles');
    let known: DeviceRecord | undefined;
    for (const record of records) {
      if (await record.handle.isSameEntry(folder).catch(() => false)) known = record;
    }
    const name = (await readProjectCard(folder))?.name ?? folder.name;
    const record: DeviceRecord = { id: known?.id ?? newRecordId(), name, handle: folder };
    await putRecord('recentHandles', record.id, record);
    this.root = folder;
    this.recordId = record.id;
    return record.id;
  }

  async createProject(name: string): Promise<boolean> {
    const folder = (await this.newProjectFolder(name))?.folder;
    if (!folder) return false;
    this.root = folder;
    await writeNewProjectFiles(this, name);
    await this.adoptFolder(folder);
    await this.saveSession();
    return true;
  }

  async createProjectFromZip(name: string, source: ArchiveSource): Promise<boolean> {
    const archive = await checkedArchive(source);
    const made = await this.newProjectFolder(name);
    if (!made) return false;
    const { parent, folder } = made;
    this.root = folder;
    await fillNewProject(this, archive, name, async () => {
      this.root = null;
      await parent.removeEntry(name, { recursive: true });
    });
    await this.adoptFolder(folder);
    await this.saveSession();
    return true;
  }

  /** Forgets the project; its files stay on the disk. */
  async deleteProject(id: string): Promise<void> {
    await deleteRecord('recentHandles', id);
    if (this.storage.getItem(lastDeviceProjectKey) === id) this.storage.removeItem(lastDeviceProjectKey);
    if (this.recordId === id) {
      this.root = null;
      this.recordId = '';
    }
  }

  async renameProject(id: string, newName: string): Promise<boolean> {
    const record = await getRecord<DeviceRecord>('recentHandles', id);
    if (!record || !(await handlePermitted(record.handle, true))) return false;
    if (!(await renameInSettings(record.handle, newName))) return false;
    await putRecord('recentHandles', id, { ...record, name: newName });
    return true;
  }

  override async initRepository(): Promise<void> {
    const { initRepository } = await import('../git/initRepository');
    await initRepository(this.project());
  }

  private async openRecord(id: string, ask: boolean): Promise<boolean> {
    const record = await getRecord<DeviceRecord>('recentHandles', id);
    if (!record || !(await handlePermitted(record.handle, ask))) return false;
    this.root = record.handle;
    this.recordId = id;
    return true;
  }

  /** The new project's folder in a parent the user picks, with that parent; null when the picker was cancelled. */
  private async newProjectFolder(name: string): Promise<{ parent: FileSystemDirectoryHandle; folder: FileSystemDirectoryHandle } | null> {
    checkName(name);
    const parent = await pickFolder();
    if (!parent) return null;
    const exists = await parent.getDirectoryHandle(name).then(
      () => true,
      () => false,
    );
    if (exists) throw folderExists(name);
    return { parent, folder: await parent.getDirectoryHandle(name, { create: true }) };
  }
}
