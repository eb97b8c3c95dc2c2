import { parsePath } from '../paths';
import type { ProjectListItem, StorageBackend } from '../storage/backend';
import { BrowserBackend } from '../storage/browserBackend';
import { DesktopBackend } from '../storage/desktopBackend';
import { createDeviceBackend, defaultBackend, deviceBackendAvailable } from '../storage/detect';
import { buildDownload, saveBlob } from '../storage/download';
import { hostBridge } from '../storage/hostBridge';
import { readProjectArchive } from '../storage/newProject';
import { importedProjectName, isProjectArchive, type HubText } from './hubModel';

/** A project as the hub shows it: the back-end's list item, where it lives, and whether it was found. */
export interface HubProject extends ProjectListItem {
  source: 'desktop' | 'browser' | 'device';
  missing?: boolean;
}

export type NewProjectStorage = 'device' | 'browser';

/** What the application is asked to open. */
export type OpenRequest =
  | { kind: 'open'; idOrPath: string; initGit: boolean }
  | { kind: 'openWithBackend'; backend: StorageBackend; initGit: boolean };

/** A failure the hub shows to the user, as a text of the interface's tables. */
export class HubError extends Error {
  override name = 'HubError';
  constructor(readonly text: HubText) {
    super(text.key);
  }
}

/** What to show for a failure: the hub's own texts translated, anything else by its message. */
export function failureMessage(error: unknown, translate: (key: string, values: Record<string, string | number>) => string): string {
  if (error instanceof HubError) return translate(error.text.key, error.text.values ?? {});
  return (error as Error)?.message ?? String(error);
}

/** The default back-end's projects, then (in browsers that can) the remembered device folders. */
export async function listHubProjects(): Promise<HubProject[]> {
  const main = defaultBackend();
  const listed: HubProject[] = (await main.listProjects()).map((item) => ({ ...item, source: main.kind }));
  if (main.kind === 'browser' && deviceBackendAvailable()) {
    const device = await createDeviceBackend().listProjects().catch(() => []);
    listed.push(...device.map((item) => ({ ...item, source: 'device' as const })));
  }
  return listed;
}

/** Desktop folders that are gone, or outside the host's scope, are missing. */
export async function folderMissing(project: HubProject): Promise<boolean> {
  const bridge = hostBridge();
  if (project.source !== 'desktop' || !bridge || !project.path) return false;
  return !(await bridge.exists(project.path).catch(() => false));
}

/** A back-end of its own with the listed project open, for reading its icon or exporting it. */
async function openedCopy(project: HubProject): Promise<StorageBackend | null> {
  const bridge = hostBridge();
  const backend: StorageBackend | null = project.source === 'device' ? createDeviceBackend()
    : project.source === 'desktop' ? (bridge ? new DesktopBackend(bridge) : null)
    : new BrowserBackend();
  if (!backend) return null;
  return (await backend.openProject(project.path ?? project.id).catch(() => false)) ? backend : null;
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

/** The bytes of a template's archive, carried beside the interface. */
export async function fetchTemplate(id: string): Promise<ArrayBuffer> {
  const response = await fetch(new URL(`templates/${id}.zip`, document.baseURI));
  if (!response.ok) throw new HubError({ key: 'hub.errors.templateMissing', values: { id, status: response.status } });
  return response.arrayBuffer();
}

/**
 * Creates a project from an archive where the user asked for it and says what to open, or null
 * when a folder picker was cancelled (the dialog then stays open).
 */
export async function createProject(name: string, archive: ArrayBuffer | Uint8Array | Blob,
  storage: NewProjectStorage, initGit: boolean): Promise<OpenRequest | null> {
  const main = defaultBackend();
  if (main.kind === 'desktop') {
    return (await main.createProjectFromZip(name, archive)) ? { kind: 'openWithBackend', backend: main, initGit } : null;
  }
  if (storage === 'device') {
    const device = createDeviceBackend();
    return (await device.createProjectFromZip(name, archive)) ? { kind: 'openWithBackend', backend: device, initGit } : null;
  }
  await main.createProjectFromZip(name, archive);
  return { kind: 'open', idOrPath: name, initGit };
}

/**
 * Imports a ".ostrel" file. In a browser the project goes to browser storage under a free
 * name; on the desktop into a folder the user picks. Archives that are not projects, or whose
 * entries would leave the project folder, are refused with a message before anything is written.
 */
export async function importProject(file: File): Promise<OpenRequest | null> {
  let files;
  try {
    files = await readProjectArchive(file);
  } catch (error) {
    console.error('import:', error);
    const unsafe = (error as Error).name === 'PathError';
    throw new HubError({ key: unsafe ? 'hub.errors.unsafeEntry' : 'hub.errors.unreadable', values: { file: file.name } });
  }
  if (!isProjectArchive(files.map((entry) => entry.path))) {
    throw new HubError({ key: 'hub.errors.notProject', values: { file: file.name } });
  }
  let archiveName: unknown;
  try {
    const settings = files.find((entry) => entry.path.length === 1 && entry.path[0] === 'project.json');
    archiveName = (JSON.parse(new TextDecoder().decode(settings!.bytes)) as { name?: unknown }).name;
  } catch {
    archiveName = undefined;
  }
  // Listed afresh: the hub's own list may still be loading.
  const listed = await listHubProjects();
  const name = importedProjectName(file.name, archiveName, listed.filter((item) => item.source !== 'device').map((item) => item.id));
  if (!name) throw new HubError({ key: 'hub.errors.noName', values: { file: file.name } });
  const main = defaultBackend();
  if (!(await main.createProjectFromZip(name, file))) return null;
  return main.kind === 'desktop' ? { kind: 'openWithBackend', backend: main, initGit: false } : { kind: 'open', idOrPath: name, initGit: false };
}

/**
 * Saves the whole project as "<name>.ostrel" through the download path: browsers download it,
 * and the desktop host answers a download with its native save dialog.
 */
export async function exportProject(project: HubProject, save: (blob: Blob, fileName: string) => void = saveBlob): Promise<void> {
  const backend = await openedCopy(project);
  if (!backend) throw new HubError({ key: 'hub.errors.exportOpen', values: { name: project.name } });
  const download = await buildDownload(backend, [[]], project.name, 'ostrel');
  if (!download) throw new HubError({ key: 'hub.errors.exportPack', values: { name: project.name } });
  save(download.blob, download.fileName);
}

/** Renames through the back-end that lists the project; false when it did not happen. */
export async function renameProject(project: HubProject, newName: string): Promise<boolean> {
  const backend = project.source === 'device' ? createDeviceBackend() : defaultBackend();
  return backend.renameProject(project.path ?? project.id, newName).catch(() => false);
}

/** Browser projects are deleted; device and desktop projects only leave the list. */
export async function deleteProject(project: HubProject): Promise<void> {
  const backend = project.source === 'device' ? createDeviceBackend() : defaultBackend();
  await backend.deleteProject(project.path ?? project.id);
}

/** Opens a listed project as the application wants it, or null when it cannot be opened. */
export async function openRequestFor(project: HubProject): Promise<OpenRequest | null> {
  if (project.source !== 'device') return { kind: 'open', idOrPath: project.path ?? project.id, initGit: false };
  const device = createDeviceBackend();
  return (await device.openProject(project.id).catch(() => false)) ? { kind: 'openWithBackend', backend: device, initGit: false } : null;
}

/** "Open Folder": a device folder chosen with the picker. */
export async function openDeviceFolder(): Promise<OpenRequest | null> {
  const device = createDeviceBackend();
  return (await device.openProject('')) ? { kind: 'openWithBackend', backend: device, initGit: false } : null;
}
