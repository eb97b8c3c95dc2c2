// Where a build reads the project from: the active storage back-end, or a browser folder handle.
import type { BuildSource } from '../buildTypes';
import { checkPath, type ProjectPath } from '../../project/paths';
import type { StorageBackend } from '../../project/storage/backend';
import { fileAt } from '../../project/storage/handleBackend';

export function backendSource(backend: StorageBackend): BuildSource {
  return {
    readText: async (path) => backend.readFileRaw(checkPath(path)),
    async readBytes(path) {
      const blob = await backend.readFileBlob(checkPath(path));
      return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
    },
  };
}

export function directorySource(root: FileSystemDirectoryHandle): BuildSource {
  const file = async (path: ProjectPath): Promise<File | null> => {
    try {
      return await fileAt(root, checkPath(path));
    } catch {
      return null;
    }
  };
  const read = async <T>(path: ProjectPath, take: (file: File) => Promise<T>): Promise<T | null> => {
    const found = await file(path);
    try {
      return found ? await take(found) : null;
    } catch {
      return null;
    }
  };
  return {
    readText: (path) => read(path, (found) => found.text()),
    readBytes: (path) => read(path, async (found) => new Uint8Array(await found.arrayBuffer())),
  };
}
