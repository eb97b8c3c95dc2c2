import { KeyedError } from '../keyedError';
import { checkPath, parsePath } from '../paths';
import { newRecordId, parseJsonOrNull, type ProjectFiles } from './backend';

/**
 * The files every new project starts with. Templates add their own content on top of these; the
 * identity keys are what makes a folder a project.
 */
export async function writeNewProjectFiles(backend: ProjectFiles, name: string): Promise<void> {
  await backend.writeJson(['project.json'], { name, id: newRecordId(), created: Date.now() });
  await backend.writeJson(['file-metas.json'], { version: 1, assets: {} });
  await backend.createFolder(['assets']);
}

/** A new project's folder would land on an existing one in the picked parent folder. */
export function folderExists(name: string): KeyedError {
  return new KeyedError({ key: 'hub.errors.folderExists', values: { name } }, `A folder named "${name}" already exists there.`);
}

export interface ArchiveFile {
  path: string[];
  bytes: Uint8Array;
}

/**
 * Reads a project archive and checks every entry's path before anything is written, so an
 * archive with "../" or absolute names is refused whole. The name as stored in the archive is
 * checked, not the one the zip library tidied up.
 */
export async function readProjectArchive(archive: Blob | ArrayBuffer | Uint8Array): Promise<ArchiveFile[]> {
  const { default: Zip } = await import('jszip');
  const zip = await Zip.loadAsync(archive);
  const entries = Object.values(zip.files).filter((entry) => !entry.dir);
  const paths = entries.map((entry) => {
    const stored = (entry as { unsafeOriginalName?: string }).unsafeOriginalName ?? entry.name;
    return checkPath(parsePath(stored));
  });
  return Promise.all(entries.map(async (entry, i) => ({ path: [...paths[i]!], bytes: await entry.async('uint8array') })));
}

/** Writes an archive's files into the open, empty project; a fresh id and the given name, `created` kept. */
export async function writeProjectArchive(backend: ProjectFiles, files: ArchiveFile[], name: string): Promise<void> {
  for (const file of files) await backend.writeBytes(file.path, file.bytes);
  const settings = parseJsonOrNull<Record<string, unknown>>(await backend.readText(['project.json']));
  const merged = settings && typeof settings === 'object' && !Array.isArray(settings) ? settings : {};
  await backend.writeJson(['project.json'], {
    ...merged,
    name,
    id: newRecordId(),
    created: typeof merged.created === 'number' ? merged.created : Date.now(),
  });
}
