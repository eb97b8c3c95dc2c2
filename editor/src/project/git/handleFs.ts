/**
 * The promise-based file-system calls isomorphic-git expects, over a folder handle (a device
 * folder or an origin-private folder). Paths are "/"-separated and relative to that folder; a
 * leading "/" names the folder itself. Errors carry the Node codes the library tells apart.
 */

interface Stat {
  type: 'file' | 'dir';
  mode: number;
  size: number;
  ino: number;
  mtimeMs: number;
  ctimeMs: number;
  uid: number;
  gid: number;
  dev: number;
  isFile(): boolean;
  isDirectory(): boolean;
  isSymbolicLink(): boolean;
}

type Encoding = { encoding?: string } | string | undefined;

export interface HandleFs {
  readFile(path: string, options?: Encoding): Promise<Uint8Array | string>;
  writeFile(path: string, data: Uint8Array | string, options?: Encoding): Promise<void>;
  unlink(path: string): Promise<void>;
  readdir(path: string): Promise<string[]>;
  mkdir(path: string): Promise<void>;
  rmdir(path: string): Promise<void>;
  stat(path: string): Promise<Stat>;
  lstat(path: string): Promise<Stat>;
  readlink(path: string): Promise<never>;
  symlink(target: string, path: string): Promise<never>;
}

class FsError extends Error {
  constructor(
    readonly code: string,
    path: string,
  ) {
    super(`${code}: ${path}`);
  }
}

/** The Node code for a failure of the folder-handle API. */
function codeOf(error: unknown): string | null {
  switch ((error as DOMException)?.name) {
    case 'NotFoundError':
      return 'ENOENT';
    case 'TypeMismatchError':
      return 'ENOTDIR';
    case 'InvalidModificationError':
      return 'ENOTEMPTY';
    default:
      return null;
  }
}

function parts(path: string): string[] {
  const names = path.split('/').filter((name) => name !== '' && name !== '.');
  if (names.includes('..')) throw new FsError('EINVAL', path);
  return names;
}

const encodingOf = (options: Encoding) => (typeof options === 'string' ? options : options?.encoding);

export function handleFs(root: FileSystemDirectoryHandle): HandleFs {
  /** Runs a handle operation, turning its DOM failures into coded errors. */
  async function guarded<T>(path: string, run: () => Promise<T>): Promise<T> {
    try {
      return await run();
    } catch (error) {
      const code = error instanceof FsError ? null : codeOf(error);
      throw code ? new FsError(code, path) : error;
    }
  }

  async function folder(names: string[]): Promise<FileSystemDirectoryHandle> {
    let current = root;
    for (const name of names) current = await current.getDirectoryHandle(name);
    return current;
  }

  /** The parent folder and the last name; the folder itself has no parent. */
  async function split(path: string): Promise<[FileSystemDirectoryHandle, string]> {
    const names = parts(path);
    const last = names.pop();
    if (last === undefined) throw new FsError('EPERM', path);
    return [await folder(names), last];
  }

  async function entry(path: string): Promise<FileSystemHandle> {
    const names = parts(path);
    if (names.length === 0) return root;
    const [parent, name] = await split(path);
    try {
      return await parent.getFileHandle(name);
    } catch (error) {
      if ((error as DOMException)?.name !== 'TypeMismatchError') throw error;
      return parent.getDirectoryHandle(name);
    }
  }

  async function stat(path: string): Promise<Stat> {
    return guarded(path, async () => {
      const found = await entry(path);
      const file = found.kind === 'file' ? await (found as FileSystemFileHandle).getFile() : null;
      const time = file?.lastModified ?? 0;
      const isFile = file !== null;
      return {
        type: isFile ? 'file' : 'dir',
        mode: isFile ? 0o100644 : 0o40000,
        size: file?.size ?? 0,
        ino: 0,
        mtimeMs: time,
        ctimeMs: time,
        uid: 1,
        gid: 1,
        dev: 1,
        isFile: () => isFile,
        isDirectory: () => !isFile,
        isSymbolicLink: () => false,
      };
    });
  }

  return {
    readFile: (path, options) =>
      guarded(path, async () => {
        const [parent, name] = await split(path);
        const file = await (await parent.getFileHandle(name)).getFile();
        return encodingOf(options) === 'utf8' ? file.text() : new Uint8Array(await file.arrayBuffer());
      }),

    writeFile: (path, data) =>
      guarded(path, async () => {
        const [parent, name] = await split(path);
        const stream = await (await parent.getFileHandle(name, { create: true })).createWritable();
        try {
          await stream.write(typeof data === 'string' ? data : new Blob([data as BlobPart]));
        } catch (error) {
          await stream.abort().catch(() => undefined);
          throw error;
        }
        await stream.close();
      }),

    unlink: (path) =>
      guarded(path, async () => {
        const [parent, name] = await split(path);
        await parent.getFileHandle(name);
        await parent.removeEntry(name);
      }),

    readdir: (path) =>
      guarded(path, async () => {
        const names: string[] = [];
        for await (const name of (await folder(parts(path))).keys()) names.push(name);
        return names;
      }),

    // One level at a time, as Node's mkdir without `recursive`: a missing parent is ENOENT.
    mkdir: (path) =>
      guarded(path, async () => {
        const [parent, name] = await split(path);
        const exists = await entry(path).then(
          () => true,
          (error) => {
            if (codeOf(error) === 'ENOENT') return false;
            throw error;
          },
        );
        if (exists) throw new FsError('EEXIST', path);
        await parent.getDirectoryHandle(name, { create: true });
      }),

    rmdir: (path) =>
      guarded(path, async () => {
        const [parent, name] = await split(path);
        await parent.getDirectoryHandle(name);
        await parent.removeEntry(name);
      }),

    stat,
    lstat: stat,
    // Folder handles have no links.
    readlink: async (path) => {
      throw new FsError('ENOSYS', path);
    },
    symlink: async (_target, path) => {
      throw new FsError('ENOSYS', path);
    },
  };
}
