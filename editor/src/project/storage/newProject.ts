import { KeyedError } from '../keyedError';
import type { CheckedArchive } from './archiveReader';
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

/** Writes a checked archive's files into the open, empty project; a fresh id and the given name, `created` kept. */
export async function writeProjectArchive(backend: ProjectFiles, archive: CheckedArchive, name: string): Promise<void> {
  // One file inflated at a time, so no more than one file's bytes are held.
  for (const file of archive.files) await backend.writeBytes(file.path, await archive.read(file));
  const settings = parseJsonOrNull<Record<string, unknown>>(await backend.readText(['project.json']));
  const merged = settings && typeof settings === 'object' && !Array.isArray(settings) ? settings : {};
  await backend.writeJson(['project.json'], {
    ...merged,
    name,
    id: newRecordId(),
    created: typeof merged.created === 'number' ? merged.created : Date.now(),
  });
}

/**
 * Fills the project folder just made for an archive. Any failure (a file that does not unpack
 * as declared, full storage) removes the folder through `discard` before it is passed on, so
 * no half-written project is left to be listed or opened.
 */
export async function fillNewProject(
  backend: ProjectFiles,
  archive: CheckedArchive,
  name: string,
  discard: () => Promise<void>,
): Promise<void> {
  try {
    await writeProjectArchive(backend, archive, name);
  } catch (error) {
    await discard().catch((cleanup: unknown) => console.error('import: the unfinished project could not be removed:', cleanup));
    throw error;
  }
}
