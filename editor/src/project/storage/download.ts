import { fileName, joinPath, type ProjectPath } from '../paths';
import type JSZip from 'jszip';
import type { ProjectFiles } from './backend';

export interface Download {
  blob: Blob;
  fileName: string;
}

/**
 * What `downloadFiles` hands to the browser: the whole project when the root is listed, the file
 * itself for a single file, otherwise one archive with each folder under its own name.
 */
export async function buildDownload(
  backend: ProjectFiles,
  paths: ProjectPath[],
  archiveName = 'download',
  extension = 'zip',
): Promise<Download | null> {
  const archiveFileName = `${archiveName}.${extension}`;
  const { default: Zip } = await import('jszip');
  const zip = new Zip();

  if (paths.some((path) => path.length === 0)) {
    await addFolder(backend, zip, [], []);
    return { blob: await zip.generateAsync({ type: 'blob' }), fileName: archiveFileName };
  }

  if (paths.length === 1) {
    const only = paths[0]!;
    if (!(await isFolder(backend, only))) {
      const blob = await backend.readBytes(only);
      return blob ? { blob, fileName: fileName(only) } : null;
    }
  }

  for (const path of paths) {
    if (await isFolder(backend, path)) {
      await addFolder(backend, zip, path, [fileName(path)]);
    } else {
      const blob = await backend.readBytes(path);
      if (blob) zip.file(fileName(path), blob);
    }
  }
  return { blob: await zip.generateAsync({ type: 'blob' }), fileName: archiveFileName };
}

async function isFolder(backend: ProjectFiles, path: ProjectPath): Promise<boolean> {
  const parent = path.slice(0, -1);
  const entries = await backend.readDir(parent);
  return entries.some((entry) => entry.id === joinPath(path) && entry.kind === 'directory');
}

async function addFolder(backend: ProjectFiles, zip: JSZip, folder: ProjectPath, prefix: string[]): Promise<void> {
  for (const entry of await backend.readDir(folder)) {
    const target = [...prefix, entry.name].join('/');
    if (entry.kind === 'directory') {
      zip.folder(target);
      await addFolder(backend, zip, entry.fullPath, [...prefix, entry.name]);
    } else {
      const blob = await backend.readBytes(entry.fullPath);
      if (blob) zip.file(target, blob);
    }
  }
}

/** Starts a browser download through a temporary link; its URL is released right after the click. */
export function saveBlob(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}
