// Project archives (".ostrel") and packs (".ox-pack"): a folder of the project zipped as it is,
// with the build's zip writer. The hub, the main menu, the file manager and the command line all
// come here, so an archive is the same whichever of them made it.
import type { ProjectPath } from '../../project/paths';
import type { ProjectFiles } from '../../project/storage/backend';
import { isVersionControlPath } from '../../project/storage/archiveReader';
import { packExtension } from '../packs/credits';
import { writeZip, type ArchiveFile, type ZipCodec } from './writeZip';

/** A folder tree to zip: the open project's files in the editor, a folder on disk in the command line. */
export interface FolderReader {
  list(folder: ProjectPath): Promise<readonly { name: string; kind: 'file' | 'directory' }[]>;
  /** The file's bytes; null when it went away since it was listed. */
  read(path: ProjectPath): Promise<Uint8Array | null>;
}

export const projectArchiveExtension = 'ostrel';
export { packExtension };

/**
 * Every file below `folder`, named by `prefix` followed by its path inside the folder. Files are
 * DEFLATE-compressed where that shrinks them (the writer stores the others). Version-control
 * folders stay out: imports drop them anyway, and they can outweigh the project.
 */
export async function folderFiles(reader: FolderReader, folder: ProjectPath, prefix: readonly string[] = []): Promise<ArchiveFile[]> {
  const files: ArchiveFile[] = [];
  const entries = [...(await reader.list(folder))].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  for (const entry of entries) {
    const path = [...folder, entry.name];
    const name = [...prefix, entry.name];
    if (isVersionControlPath([entry.name])) continue;
    if (entry.kind === 'directory') {
      files.push(...(await folderFiles(reader, path, name)));
      continue;
    }
    const content = await reader.read(path);
    if (content) files.push({ path: name.join('/'), content, store: false });
  }
  return files;
}

/** The whole project, paths relative to its root. */
export async function projectArchive(reader: FolderReader, codec: ZipCodec): Promise<Blob> {
  return writeZip(await folderFiles(reader, []), codec);
}

/** A folder of the project as a pack: one top-level folder, named as the folder is. */
export async function packArchive(reader: FolderReader, folder: ProjectPath, codec: ZipCodec): Promise<Blob> {
  const name = folder[folder.length - 1];
  if (!name) throw new Error('The project root is not a pack folder.');
  return writeZip(await folderFiles(reader, folder, [name]), codec);
}

/** "<name>.<extension>", or "project" for a name that cannot be a file name. */
export function archiveFileName(name: string, extension: string): string {
  const usable = name.trim() !== '' && !/[/\\\0]/.test(name) && name !== '.' && name !== '..';
  return `${usable ? name : 'project'}.${extension}`;
}

/** The open project's files as a folder tree to zip. */
export function projectFilesReader(files: Pick<ProjectFiles, 'readDir' | 'readBytes'>): FolderReader {
  return {
    list: (folder) => files.readDir(folder, { details: false }),
    read: async (path) => {
      const blob = await files.readBytes(path);
      return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
    },
  };
}
