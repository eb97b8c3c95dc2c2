import { KeyedError } from '../keyedError';
import { parsePath } from '../paths';
import type { BackendCapabilities, BackendKind, ProjectCatalogue, ProjectListItem, StorageBackend } from '../storage/backend';
import { createBackend, defaultBackend } from '../storage/detect';
import { storagePersisted } from '../storage/browserBackend';
import { saveBlob } from '../storage/download';
import { deviceBackendAvailable, deviceFolderPickerAvailable, isDesktop, isEmbeddedInItch } from '../storage/environment';
import { openArchive, type ArchiveSource, type CheckedArchive } from '../storage/archiveReader';
import { importedProjectName, isProjectArchive, type HubText } from './hubModel';

/** A project as the hub shows it: the back-end's list item, where it lives, what its storage can do, and whether it was found. */
export interface HubProject extends ProjectListItem {
  source: BackendKind;
  capabilities: BackendCapabilities;
  missing?: boolean;
}

export type NewProjectStorage = 'device' | 'browser';

/** What the application is asked to open: a back-end with the project already open. */
export interface OpenRequest {
  backend: StorageBackend;
  initGit: boolean;
}

/** Where the hub runs, for what it offers. */
export interface HubPlace {
  desktop: boolean;
  /** Device folders can be opened and created here. */
  deviceFolders: boolean;
  /** Why device folders cannot be used here (a text key), or null when they can. */
  deviceReason: 'hub.noFolderAccess' | 'hub.embeddedFolderAccess' | null;
}

export function hubPlace(): HubPlace {
  const desktop = isDesktop();
  return {
    desktop,
    deviceFolders: deviceBackendAvailable(),
    deviceReason: desktop
      ? null
      : !deviceFolderPickerAvailable()
        ? 'hub.noFolderAccess'
        : isEmbeddedInItch()
          ? 'hub.embeddedFolderAccess'
          : null,
  };
}

/** A failure the hub itself finds, as a text of the interface's tables. */
export class HubError extends KeyedError {
  override name = 'HubError';
  constructor(text: HubText) {
    super(text);
  }
}

/**
 * What to show for a failure: keyed failures (the hub's and the storage back-ends') translated,
 * anything else (the system's own errors) by its message.
 */
export function failureMessage(error: unknown, translate: (key: string, values: Record<string, string | number>) => string): string {
  if (error instanceof KeyedError) return translate(error.text.key, error.text.values ?? {});
  return (error as Error)?.message ?? String(error);
}

/** The default back-end's projects, then (in browsers that can) the remembered device folders. */
export async function listHubProjects(): Promise<HubProject[]> {
  const listed: HubProject[] = [];
  for (const catalogue of hubCatalogues()) {
    // Device folders are an extra: their list failing leaves the default one.
    const items = catalogue === defaultBackend() ? await catalogue.listProjects() : await catalogue.listProjects().catch(() => []);
    listed.push(...items.map((item) => ({ ...item, source: catalogue.kind, capabilities: catalogue.capabilities })));
  }
  return listed;
}

/** The default back-end, then (in browsers that can) the remembered device folders. */
function hubCatalogues(): ProjectCatalogue[] {
  const main = defaultBackend();
  return !isDesktop() && deviceBackendAvailable() ? [main, createBackend('device')] : [main];
}

/** The back-end that lists the project. */
function catalogueOf(project: HubProject): ProjectCatalogue {
  const main = defaultBackend();
  return project.source === main.kind ? main : createBackend(project.source);
}

const idOf = (project: HubProject) => project.path ?? project.id;

/** Folders known by their path that are gone, or out of the host's reach, are missing. */
export async function folderMissing(project: HubProject): Promise<boolean> {
  if (!project.capabilities.projectPaths || !project.path) return false;
  return catalogueOf(project)
    .projectMissing(project.path)
    .catch(() => true);
}

/** Shows the project's folder in the system's file manager, where its storage can. */
export async function revealProject(project: HubProject): Promise<void> {
  if (project.capabilities.reveal) await catalogueOf(project).revealProject(idOf(project));
}

/** A back-end of its own with the listed project open, for reading its icon or exporting it. */
async function openedCopy(project: HubProject): Promise<StorageBackend | null> {
  let backend: StorageBackend;
  try {
    backend = createBackend(project.source);
  } catch {
    return null;
  }
  return (await backend.openProject(idOf(project)).catch(() => false)) ? backend : null;
}

/** A temporary URL of the project's icon, or null; the caller releases it with `URL.revokeObjectURL`. */
export async function projectIconUrl(project: HubProject): Promise<string | null> {
  if (!project.icon || project.missing) return null;
  try {
    const backend = await openedCopy(project);
    return backend ? await backend.getFileUrl(parsePath(project.icon)) : null;
  } catch {
    return null;
  }
}

/**
 * Whether the browser keeps its storage (asked for with the first browser project), for the
 * storage hint; null where it cannot say, as on the desktop.
 */
export const browserStorageKept = (): Promise<boolean | null> => (isDesktop() ? Promise.resolve(null) : storagePersisted());

/** The bytes of a template's archive, carried beside the interface. */
export async function fetchTemplate(id: string): Promise<ArrayBuffer> {
  const response = await fetch(new URL(`templates/${id}.zip`, document.baseURI)).catch((error: unknown) => {
    // The network's own reason stands in for a status the server never sent.
    throw new HubError({ key: 'hub.errors.templateMissing', values: { id, status: (error as Error)?.message ?? String(error) } });
  });
  if (!response.ok) throw new HubError({ key: 'hub.errors.templateMissing', values: { id, status: response.status } });
  return response.arrayBuffer();
}

/**
 * Creates a project from an archive where the user asked for it and says what to open, or null
 * when a folder picker was cancelled (the dialog then stays open).
 */
export async function createProject(
  name: string,
  archive: ArchiveSource,
  storage: NewProjectStorage,
  initGit: boolean,
): Promise<OpenRequest | null> {
  // The storage choice is the browser edition's; the desktop edition always picks a folder.
  const backend = storage === 'device' && !isDesktop() ? createBackend('device') : defaultBackend();
  if (!(await backend.createProjectFromZip(name, archive))) return null;
  return { backend, initGit: initGit && backend.capabilities.git };
}

/**
 * Imports a ".ostrel" file. In a browser the project goes to browser storage under a free
 * name; on the desktop into a folder the user picks. Archives that are not projects, or that the
 * archive checks refuse (unsafe or clashing names, too large, too compressed), are refused with a
 * message before anything is written.
 */
export async function importProject(file: File): Promise<OpenRequest | null> {
  let archive: CheckedArchive;
  try {
    archive = await openArchive(file, file.name);
  } catch (error) {
    console.error('import:', error);
    if (error instanceof KeyedError) throw error;
    throw new HubError({ key: 'hub.errors.unreadable', values: { file: file.name } });
  }
  if (!isProjectArchive(archive.files.map((entry) => entry.path))) {
    throw new HubError({ key: 'hub.errors.notProject', values: { file: file.name } });
  }
  let archiveName: unknown;
  try {
    const settings = archive.files.find((entry) => entry.path.length === 1 && entry.path[0] === 'project.json');
    archiveName = (JSON.parse(new TextDecoder().decode(await archive.read(settings!))) as { name?: unknown }).name;
  } catch {
    archiveName = undefined;
  }
  // Listed afresh: the hub's own list may still be loading.
  const listed = await listHubProjects();
  const name = importedProjectName(
    file.name,
    archiveName,
    listed.filter((item) => item.source !== 'device').map((item) => item.id),
  );
  if (!name) throw new HubError({ key: 'hub.errors.noName', values: { file: file.name } });
  const main = defaultBackend();
  try {
    if (!(await main.createProjectFromZip(name, archive))) return null;
  } catch (error) {
    if (error instanceof KeyedError) throw error;
    // The storage's own reason (full, refused) is kept as the detail of a message that says what to do.
    console.error('import:', error);
    throw new HubError({ key: 'hub.errors.importWrite', values: { file: file.name, detail: (error as Error)?.message ?? String(error) } });
  }
  return { backend: main, initGit: false };
}

/**
 * Saves the whole project as "<name>.ostrel" through the download path: browsers download it,
 * and the desktop host answers a download with its native save dialog.
 */
export async function exportProject(project: HubProject, save: (blob: Blob, fileName: string) => void = saveBlob): Promise<void> {
  const backend = await openedCopy(project);
  if (!backend) throw new HubError({ key: 'hub.errors.exportOpen', values: { name: project.name } });
  const { projectArchiveDownload } = await import('../../build/archive/archiveDownloads');
  let download;
  try {
    download = await projectArchiveDownload(backend, project.name);
  } catch (error) {
    console.error('export:', error);
    throw new HubError({ key: 'hub.errors.exportPack', values: { name: project.name } });
  }
  save(download.blob, download.fileName);
}

/** Renames through the back-end that lists the project; false when it did not happen. */
export async function renameProject(project: HubProject, newName: string): Promise<boolean> {
  return catalogueOf(project)
    .renameProject(idOf(project), newName)
    .catch(() => false);
}

/** Projects whose storage `deletesFiles` are deleted; the others only leave the list. */
export async function deleteProject(project: HubProject): Promise<void> {
  await catalogueOf(project).deleteProject(idOf(project));
}

/**
 * Opens a listed project in the back-end that lists it, or null when it cannot be opened (gone,
 * or access refused); a failure of the storage itself rejects.
 */
export async function openRequestFor(project: HubProject): Promise<OpenRequest | null> {
  const backend = project.source === 'device' ? createBackend('device') : defaultBackend();
  const opened =
    project.source === 'device' ? await backend.openProject(project.id).catch(() => false) : await backend.openProject(idOf(project));
  return opened ? { backend, initGit: false } : null;
}

/** "Open Folder": a device folder chosen with the picker. */
export async function openDeviceFolder(): Promise<OpenRequest | null> {
  const device = createBackend('device');
  return (await device.openProject('')) ? { backend: device, initGit: false } : null;
}
