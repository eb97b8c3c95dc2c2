import { handleFs } from './handleFs';

/** The branch a new repository starts on; the project settings name the same default. */
export const defaultBranch = 'main';

/**
 * Makes the folder a git repository ("<folder>/.git"). A folder that already is one is left as
 * it is. The library loads only when a repository is asked for.
 */
export async function initRepository(folder: FileSystemDirectoryHandle): Promise<void> {
  // The library and its hashing code expect Node's Buffer; pages have none.
  const { Buffer } = await import('buffer');
  (globalThis as { Buffer?: unknown }).Buffer ??= Buffer;
  const { default: git } = await import('isomorphic-git');
  await git.init({ fs: handleFs(folder), dir: '/', defaultBranch });
}
