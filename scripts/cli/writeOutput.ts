import { chmod, lstat, mkdir, readdir, readFile, realpath, rename, rm, stat, writeFile } from 'node:fs/promises';
import { basename, dirname, join, resolve, sep } from 'node:path';
import { parsePath } from '../../editor/src/project/paths';

/** Output that the command refuses to write; the message is meant for the user. */
export class OutputError extends Error {
  override name = 'OutputError';
}

/** What a build writes at the top of its output folder (the html target's game root and the package folder). */
const buildRootNames = new Set([
  'index.html',
  'style.css',
  'main.js',
  'store.js',
  'sceneBase.js',
  'runtime.js',
  'revealer.js',
  'meta.json',
  'managers',
  'vendor',
  'assets',
  'game',
]);

const scratchName = (target: string, kind: string) => join(dirname(target), `.${basename(target)}.${kind}-${process.pid}`);

/** The real path of `path`; for a path not made yet, that of its nearest existing folder plus the rest. */
async function realOrResolved(path: string): Promise<string> {
  const absolute = resolve(path);
  try {
    return await realpath(absolute);
  } catch {
    const parent = dirname(absolute);
    return parent === absolute ? absolute : join(await realOrResolved(parent), basename(absolute));
  }
}

const inside = (path: string, folder: string) => path === folder || path.startsWith(folder + sep);

/** Refuses an output that is, holds or lies in the project folder: a build never writes there. */
export async function checkOutsideProject(output: string, projectFolder: string): Promise<void> {
  const [out, project] = await Promise.all([realOrResolved(output), realpath(projectFolder)]);
  if (inside(out, project) || inside(project, out)) {
    throw new OutputError(`Refusing to write the build to "${output}": it overlaps the project folder.`);
  }
}

/**
 * Writes the archive to `file` whole: `write` fills a scratch file beside it, which replaces the
 * file when `write` succeeds. Nothing is left behind when it fails.
 */
export async function writeArchive<T extends { ok: boolean }>(file: string, write: (scratch: string) => Promise<T>): Promise<T> {
  const existing = await stat(file).catch(() => null);
  if (existing?.isDirectory()) throw new OutputError(`"${file}" is a folder; use --out-dir to unpack the build into it.`);
  await mkdir(dirname(resolve(file)), { recursive: true });
  const scratch = scratchName(resolve(file), 'tmp');
  try {
    const result = await write(scratch);
    if (result.ok) await rename(scratch, file);
    return result;
  } finally {
    await rm(scratch, { force: true });
  }
}

/** True when the folder holds a game build: its metadata file says when it was built. */
async function holdsBuild(folder: string): Promise<boolean> {
  for (const meta of ['meta.json', 'game/meta.json']) {
    try {
      const parsed = JSON.parse(await readFile(join(folder, meta), 'utf8'));
      if (typeof parsed?.build?.builtAt === 'string') return true;
    } catch {
      // not this layout
    }
  }
  return false;
}

/**
 * Checks that `folder` may receive a build: it does not exist, is empty, or holds an earlier
 * build and nothing else (only the names a build writes at its top, and its "meta.json").
 * Anything foreign, such as a ".git" folder or a note, makes the command refuse rather than
 * delete it.
 */
export async function checkOutputFolder(folder: string, archiveRootNames: Iterable<string> = []): Promise<void> {
  const info = await lstat(folder).catch(() => null);
  if (!info) return;
  if (info.isSymbolicLink()) throw new OutputError(`"${folder}" is a symbolic link; give the folder it points to.`);
  if (!info.isDirectory()) throw new OutputError(`"${folder}" exists and is not a folder.`);
  const names = await readdir(folder);
  if (names.length === 0) return;
  const allowed = new Set([...buildRootNames, ...archiveRootNames]);
  const foreign = names.find((name) => !allowed.has(name));
  if (foreign !== undefined) {
    throw new OutputError(
      `"${folder}" is not empty and holds "${foreign}", which a build does not write; ` + 'choose an empty or new folder.',
    );
  }
  if (!(await holdsBuild(folder))) {
    throw new OutputError(`"${folder}" is not empty and does not hold an earlier build; choose an empty or new folder.`);
  }
}

/**
 * Unpacks the archive into `folder`, replacing an earlier build there (see `checkOutputFolder`).
 * The files are written into a scratch folder beside it first, so a failure leaves the earlier
 * build as it was. Entry names pass the project-path validator; an archive entry that would land
 * outside the folder is refused.
 */
export async function unpackArchive(bytes: Uint8Array, folder: string): Promise<number> {
  // Loaded here: writing an archive, the common case, never needs it.
  const { default: JSZip } = await import('jszip');
  const zip = await JSZip.loadAsync(bytes);
  const files = Object.values(zip.files).filter((entry) => !entry.dir);
  const paths = files.map((entry) => parsePath(entry.name));
  await checkOutputFolder(
    folder,
    paths.map((path) => path[0]!),
  );

  const target = resolve(folder);
  await mkdir(dirname(target), { recursive: true });
  const scratch = scratchName(target, 'new');
  const previous = scratchName(target, 'old');
  await rm(scratch, { recursive: true, force: true });
  try {
    for (const [index, entry] of files.entries()) {
      const file = join(scratch, ...paths[index]!);
      await mkdir(dirname(file), { recursive: true });
      await writeFile(file, await entry.async('uint8array'));
      // A player program stays executable; only permission bits are taken, never set-id ones.
      if (typeof entry.unixPermissions === 'number') await chmod(file, entry.unixPermissions & 0o777);
    }
    const hadFolder = await lstat(target).then(
      () => true,
      () => false,
    );
    if (hadFolder) await rename(target, previous);
    try {
      await rename(scratch, target);
    } catch (error) {
      if (hadFolder) await rename(previous, target);
      throw error;
    }
    if (hadFolder) await rm(previous, { recursive: true, force: true });
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
  return files.length;
}
