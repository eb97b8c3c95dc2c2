import type JSZip from 'jszip';
import { parsePath } from '../../project/paths';

/** One file of a built game's archive; its bytes are inflated only when asked for. */
export interface ArchiveFile {
  /** The path inside the archive, "/"-separated, for example "assets/scenes/main.js". */
  path: string;
  /** The same path, checked and split: no "..", absolute or empty component can reach a join. */
  parts: string[];
  bytes(): Promise<Uint8Array<ArrayBuffer>>;
}

/** The files of an archive (folder entries left out), in archive order; a bad entry path throws. */
export async function archiveFiles(archive: Blob | Uint8Array): Promise<ArchiveFile[]> {
  const { default: Zip } = await import('jszip');
  const zip: JSZip = await Zip.loadAsync(archive);
  const files: ArchiveFile[] = [];
  zip.forEach((path, entry) => {
    if (!entry.dir) files.push({ path, parts: parsePath(path), bytes: () => entry.async('uint8array') as Promise<Uint8Array<ArrayBuffer>> });
  });
  return files;
}

/**
 * Runs `task` on every item with at most `limit` running at once, and rejects with the first
 * failure once the running tasks have settled (no task starts after a failure).
 */
export async function forEachLimited<T>(items: readonly T[], limit: number, task: (item: T) => Promise<void>): Promise<void> {
  let next = 0;
  let failure: { error: unknown } | null = null;
  const worker = async () => {
    while (!failure && next < items.length) {
      const item = items[next++]!;
      try {
        await task(item);
      } catch (error) {
        failure ??= { error };
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  if (failure) throw (failure as { error: unknown }).error;
}
