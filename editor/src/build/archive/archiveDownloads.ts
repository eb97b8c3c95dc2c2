// The archives the editor hands to the user, zipped in the page. Loaded when first asked for.
import type { ProjectPath } from '../../project/paths';
import type { ProjectFiles } from '../../project/storage/backend';
import type { Download } from '../../project/storage/download';
import { pageTools } from '../tools/pageTools';
import { archiveFileName, packArchive, packExtension, projectArchive, projectArchiveExtension, projectFilesReader } from './folderArchive';

/** The whole project as "<project name>.ostrel". */
export async function projectArchiveDownload(files: ProjectFiles, projectName: string): Promise<Download> {
  return { blob: await projectArchive(projectFilesReader(files), pageTools), fileName: archiveFileName(projectName, projectArchiveExtension) };
}

/** A folder as "<folder name>.ox-pack". */
export async function packDownload(files: ProjectFiles, folder: ProjectPath): Promise<Download> {
  const name = folder[folder.length - 1] ?? '';
  return { blob: await packArchive(projectFilesReader(files), folder, pageTools), fileName: archiveFileName(name, packExtension) };
}
