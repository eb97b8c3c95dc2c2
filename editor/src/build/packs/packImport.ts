// Importing a pack: a zip checked whole by the archive reader, unpacked into a new folder below
// "assets". Everything is decided before the first write (the folder, the credits), and a failure
// while writing removes the folder again, so a refused pack leaves nothing behind.
import { KeyedError } from '../../project/keyedError';
import { baseNameOf, componentProblem, type ProjectPath } from '../../project/paths';
import { ArchiveError, openArchive, type ArchivedFile, type CheckedArchive } from '../../project/storage/archiveReader';
import type { ProjectFiles } from '../../project/storage/backend';
import { creditsFileName, CreditsError, parseCredits, type PackCredits } from './credits';

export interface PackImported {
  /** The created folder's name below "assets". */
  folder: string;
  credits: PackCredits | null;
}

export type PackTarget = Pick<ProjectFiles, 'readDir' | 'createFolder' | 'writeBytes' | 'deleteEntry'>;

/** A pack refused before or while it was written; nothing of it stays in the project. */
export class PackError extends KeyedError {
  override name = 'PackError';
}

const assets = ['assets'];

/**
 * The files with the pack's own top folder stripped, and the name the imported folder takes:
 * that folder's name, or else the uploaded file's name without its extension ("pack" when that
 * is empty or unusable).
 */
export function packLayout(files: readonly ArchivedFile[], uploadName: string): { baseName: string; paths: string[][] } {
  const top = files[0]?.path[0];
  if (top !== undefined && files.every((file) => file.path.length > 1 && file.path[0] === top)) {
    return { baseName: top, paths: files.map((file) => file.path.slice(1)) };
  }
  const fromFile = baseNameOf(uploadName).trim();
  return { baseName: fromFile && componentProblem(fromFile) === null ? fromFile : 'pack', paths: files.map((file) => [...file.path]) };
}

/** "<base>", else "<base> (2)", "<base> (3)" … : the first name below "assets" that holds nothing. */
export async function freeFolderName(files: Pick<ProjectFiles, 'readDir'>, baseName: string): Promise<string> {
  const taken = new Map((await files.readDir(assets, { details: false })).map((entry) => [entry.name, entry.kind]));
  for (let n = 1; ; n++) {
    const name = n === 1 ? baseName : `${baseName} (${n})`;
    const kind = taken.get(name);
    if (kind === undefined) return name;
    // An empty folder of the name is used as it is; a file of the name is never replaced.
    if (kind === 'directory' && (await files.readDir([...assets, name], { details: false })).length === 0) return name;
  }
}

/** The pack's credits: its "credits.oxcd" nearest the top; a wrong field refuses the pack. */
async function readCredits(archive: CheckedArchive, paths: readonly string[][], now: number): Promise<PackCredits | null> {
  let best = -1;
  paths.forEach((path, index) => {
    if (path[path.length - 1] === creditsFileName && (best < 0 || path.length < paths[best]!.length)) best = index;
  });
  if (best < 0) return null;
  const text = new TextDecoder().decode(await archive.read(archive.files[best]!));
  try {
    return parseCredits(text, now);
  } catch (error) {
    // A file that is no JSON leaves the pack without credits; a field of the wrong type is refused.
    if (error instanceof CreditsError && error.field !== null) throw error;
    return null;
  }
}

/** Imports a pack file into "assets/<name>"; rejects with a KeyedError the editor translates. */
export async function importPack(files: PackTarget, archiveBytes: Blob | Uint8Array, uploadName: string, now = Date.now()): Promise<PackImported> {
  let archive: CheckedArchive;
  try {
    archive = await openArchive(archiveBytes, uploadName);
  } catch (error) {
    if (error instanceof ArchiveError) throw error;
    throw new PackError({ key: 'packs.errors.notZip' }, `Not a valid zip/pack file: ${(error as Error)?.message}`);
  }
  if (archive.files.length === 0) throw new PackError({ key: 'packs.errors.empty' }, 'The pack is empty.');
  const { baseName, paths } = packLayout(archive.files, uploadName);
  const credits = await readCredits(archive, paths, now);

  const folder = await freeFolderName(files, baseName);
  const target: ProjectPath = [...assets, folder];
  const existed = (await files.readDir(assets, { details: false })).some((entry) => entry.name === folder);
  try {
    await files.createFolder(target);
    const made = new Set<string>();
    for (const [index, file] of archive.files.entries()) {
      const path = paths[index]!;
      for (let depth = 1; depth < path.length; depth++) {
        const parent = path.slice(0, depth).join('/');
        if (made.has(parent)) continue;
        await files.createFolder([...target, ...path.slice(0, depth)]);
        made.add(parent);
      }
      await files.writeBytes([...target, ...path], await archive.read(file));
    }
  } catch (error) {
    // Leaves the project as it was: the new folder goes, a folder that was empty stays empty.
    await files.deleteEntry(target, true).catch(() => undefined);
    if (existed) await files.createFolder(target).catch(() => undefined);
    throw error;
  }
  return { folder, credits };
}
