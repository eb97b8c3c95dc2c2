// Zip archives from outside the editor (project and pack imports): every entry name is checked
// and the sizes the central directory declares are held to caps before a byte is inflated; then
// each file is inflated as a stream that stops as soon as it outgrows what was declared.
import type JSZip from 'jszip';
import { KeyedError } from '../keyedError';
import { parsePath, PathError } from '../paths';

const MiB = 1024 * 1024;

/**
 * More entries than any project holds: a large game has a few thousand files, and every entry
 * costs a write and a folder check. The central directory is read whole before this is known,
 * but nothing is inflated or written for an archive past it.
 */
export const maxArchiveEntries = 50_000;
/** One file: games load their assets into a browser, where a single file past 1 GiB cannot be used. */
export const maxEntryBytes = 1024 * MiB;
/** The whole project unpacked: beyond what browser storage grants one site, and far beyond any game. */
export const maxArchiveBytes = 4096 * MiB;
/**
 * Unpacked size over packed size. Deflate reaches about 1,030 on zeros; text and JSON stay far
 * below 50, and media barely shrink. Checked for each file and for the whole archive, but only
 * past `ratioFloorBytes`, so small files of spaces or a short silence never trip it.
 */
export const maxCompressionRatio = 200;
export const ratioFloorBytes = 4 * MiB;

export interface ArchiveLimits {
  entries: number;
  entryBytes: number;
  totalBytes: number;
  ratio: number;
  ratioFloorBytes: number;
}

export const archiveLimits: ArchiveLimits = {
  entries: maxArchiveEntries,
  entryBytes: maxEntryBytes,
  totalBytes: maxArchiveBytes,
  ratio: maxCompressionRatio,
  ratioFloorBytes,
};

/**
 * Folders of version-control systems, matched in any letter case (case-insensitive file systems
 * treat ".GIT" as ".git"). Their configuration can name commands that the system runs later, in
 * the folder they were unpacked into, so an import never writes them.
 */
const versionControlNames = new Set(['.git', '.svn', '.hg', 'cvs', '.bzr']);

export function isVersionControlPath(path: readonly string[]): boolean {
  return path.some((component) => versionControlNames.has(component.toLowerCase()));
}

/** C0 and C1 control characters and DEL: a line break in a name reaches folder names and logs. */
// eslint-disable-next-line no-control-regex -- finding them is the point
const controlCharacter = /[\u0000-\u001f\u007f-\u009f]/;
/** What ext4, APFS and NTFS allow for one name; a longer one fails half-way through the writes. */
const maxNameBytes = 255;
const utf8 = new TextEncoder();

/** A refused archive, in the hub's texts; `file` is the archive's own name where it has one. */
export class ArchiveError extends KeyedError {
  override name = 'ArchiveError';
}

export interface ArchivedFile {
  path: string[];
  /** The unpacked size the archive declares. */
  size: number;
}

/** An archive whose names and declared sizes passed; its files are inflated one by one when read. */
export interface CheckedArchive {
  /** The file entries to write, in archive order; folders and version-control files left out. */
  readonly files: readonly ArchivedFile[];
  /** The file's bytes; rejects with an ArchiveError when they do not match what was declared. */
  read(file: ArchivedFile): Promise<Uint8Array>;
}

export type ArchiveSource = Blob | ArrayBuffer | Uint8Array | CheckedArchive;

/** A name as the messages quote it: control characters visible, very long names cut. */
function shown(name: string): string {
  const escaped = JSON.stringify(name).slice(1, -1);
  return escaped.length > 120 ? `${escaped.slice(0, 119)}…` : escaped;
}

const megabytes = (bytes: number) => Math.ceil(bytes / MiB);

/** The options JSZip adds each loaded entry with. */
interface LoadOptions {
  unixPermissions?: unknown;
}

/** The file-type bits of a Unix mode, and their value for a symbolic link. */
const fileTypeBits = 0o170000;
const symbolicLink = 0o120000;

/** What JSZip keeps of a loaded entry: the sizes from the central directory. Not in its types. */
interface LoadedEntry {
  _data?: Promise<unknown> | { compressedSize?: unknown; uncompressedSize?: unknown };
  unsafeOriginalName?: string;
  internalStream(type: 'uint8array'): JSZip.JSZipStreamHelper<Uint8Array>;
}

/**
 * The sizes the central directory declares for a file entry. JSZip reads the four-byte fields as
 * signed numbers (3 GiB comes back negative); the low 32 bits are what the field holds. Every
 * file is stopped at its declared size when inflated, so these bound the work whatever they say.
 */
function declaredSizes(entry: JSZip.JSZipObject): { size: number; packed: number } {
  const data = (entry as unknown as LoadedEntry)._data;
  // A file declared empty is kept as a promise of empty content: its data is never inflated.
  if (data instanceof Promise) return { size: 0, packed: 0 };
  const size = data?.uncompressedSize;
  const packed = data?.compressedSize;
  // Without them nothing could be held to the caps: refused as unreadable.
  if (typeof size !== 'number' || typeof packed !== 'number') throw new Error(`The archive gives no sizes for "${entry.name}".`);
  const unsigned = (field: number) => (field < 0 ? field + 2 ** 32 : field);
  return { size: unsigned(size), packed: unsigned(packed) };
}

/**
 * Opens an archive and checks it whole before anything is written: every entry's name (as
 * stored, not as the zip library tidied it), files and folders of the same name whatever their
 * order, the same name twice, symbolic links, and the entry count, each file's and the total unpacked size and the compression ratios
 * from the central directory. Version-control folders are dropped. `file` names the archive in
 * messages.
 */
export async function openArchive(
  archive: Blob | ArrayBuffer | Uint8Array,
  file = '',
  limits: ArchiveLimits = archiveLimits,
): Promise<CheckedArchive> {
  const { default: Zip } = await import('jszip');
  const data = archive instanceof Blob ? new Uint8Array(await archive.arrayBuffer()) : archive;
  const archiveBytes = data.byteLength;
  const zip: JSZip = new Zip();
  // JSZip keeps one entry per name, the last, and no sign of a symbolic link: every entry is
  // seen here as it is added, before any of that is lost.
  const added: { name: string; unixPermissions: unknown }[] = [];
  const add = zip.file.bind(zip) as (...args: unknown[]) => unknown;
  zip.file = ((...args: unknown[]) => {
    if (args.length >= 2) added.push({ name: String(args[0]), unixPermissions: (args[2] as LoadOptions | undefined)?.unixPermissions });
    return add(...args);
  }) as typeof zip.file;
  await zip.loadAsync(data, { createFolders: false });
  const refuse = (key: string, values: Record<string, string | number>, message: string) =>
    new ArchiveError({ key, values: { file, ...values } }, message);

  const entries = Object.values(zip.files);
  if (entries.length > limits.entries) {
    throw refuse(
      'hub.errors.archiveEntries',
      { count: entries.length, max: limits.entries },
      `The archive holds ${entries.length} entries.`,
    );
  }

  const kept: { file: ArchivedFile; entry: JSZip.JSZipObject; packed: number }[] = [];
  const folders = new Set<string>();
  for (const entry of entries) {
    const stored = entry.dir ? entry.name : ((entry as unknown as LoadedEntry).unsafeOriginalName ?? entry.name);
    if (controlCharacter.test(stored)) {
      throw refuse(
        'hub.errors.archiveControlName',
        { entry: shown(stored) },
        `The entry name "${shown(stored)}" holds a control character.`,
      );
    }
    let path: string[];
    try {
      path = parsePath(entry.dir ? stored.replace(/\/$/, '') : stored);
    } catch (error) {
      if (!(error instanceof PathError)) throw error;
      throw refuse('hub.errors.unsafeEntry', { entry: shown(stored) }, error.message);
    }
    if (path.length === 0) throw refuse('hub.errors.unsafeEntry', { entry: shown(stored) }, 'An entry has an empty name.');
    if (path.some((component) => utf8.encode(component).length > maxNameBytes)) {
      throw refuse('hub.errors.archiveLongName', { entry: shown(stored) }, `The entry name "${shown(stored)}" is too long.`);
    }
    if (isVersionControlPath(path)) continue;
    for (let depth = 1; depth < path.length; depth++) folders.add(path.slice(0, depth).join('/'));
    if (entry.dir) {
      folders.add(path.join('/'));
      continue;
    }
    const { size, packed } = declaredSizes(entry);
    kept.push({ file: { path, size }, entry, packed });
  }

  // After the names' own checks, which say more about an entry whose name was tidied into another.
  const seen = new Set<string>();
  for (const { name, unixPermissions } of added) {
    if (typeof unixPermissions === 'number' && (unixPermissions & fileTypeBits) === symbolicLink) {
      throw refuse('packs.errors.archiveSymlink', { entry: shown(name) }, `"${shown(name)}" is a symbolic link.`);
    }
    if (seen.has(name)) throw refuse('packs.errors.archiveDuplicate', { entry: shown(name) }, `"${shown(name)}" is in the archive twice.`);
    seen.add(name);
  }

  // After every name is known, so the order of the entries makes no difference.
  const clash = kept.find(({ file }) => folders.has(file.path.join('/')));
  if (clash) {
    const entry = shown(clash.file.path.join('/'));
    throw refuse('hub.errors.archiveClash', { entry }, `"${entry}" is both a file and a folder in the archive.`);
  }

  let total = 0;
  for (const { file } of kept) {
    if (file.size > limits.entryBytes) {
      const entry = shown(file.path.join('/'));
      throw refuse(
        'hub.errors.archiveEntrySize',
        { entry, size: megabytes(file.size), max: megabytes(limits.entryBytes) },
        `"${entry}" would unpack to ${file.size} bytes.`,
      );
    }
    total += file.size;
  }
  if (total > limits.totalBytes) {
    throw refuse(
      'hub.errors.archiveSize',
      { size: megabytes(total), max: megabytes(limits.totalBytes) },
      `The archive would unpack to ${total} bytes.`,
    );
  }
  const tooCompressed = (size: number, packed: number) => size > limits.ratioFloorBytes && size > limits.ratio * packed;
  for (const { file, packed } of kept) {
    if (tooCompressed(file.size, packed)) {
      const entry = shown(file.path.join('/'));
      const ratio = packed > 0 ? Math.round(file.size / packed) : file.size;
      throw refuse('hub.errors.archiveRatio', { entry, ratio, max: limits.ratio }, `"${entry}" would grow ${ratio} times when unpacked.`);
    }
  }
  if (tooCompressed(total, archiveBytes)) {
    const ratio = Math.round(total / Math.max(archiveBytes, 1));
    throw refuse('hub.errors.archiveFilesRatio', { ratio, max: limits.ratio }, `The archive would grow ${ratio} times when unpacked.`);
  }

  const entryOf = new Map(kept.map(({ file, entry }) => [file, entry]));
  return {
    files: kept.map(({ file }) => file),
    read(archived) {
      const entry = entryOf.get(archived);
      if (!entry) return Promise.reject(new Error(`"${archived.path.join('/')}" is not a file of this archive.`));
      const damaged = () => {
        const name = shown(archived.path.join('/'));
        return refuse('hub.errors.archiveDamaged', { entry: name }, `"${name}" does not unpack as the archive declares.`);
      };
      return inflate(entry, archived.size, damaged);
    },
  };
}

/**
 * Inflates one entry as a stream, counting: past the declared size it stops (a lying directory
 * cannot make it inflate more than the one block of input in flight, at most about 16 MiB), and
 * a shorter result is refused as well.
 */
function inflate(entry: JSZip.JSZipObject, declared: number, damaged: () => ArchiveError): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    let total = 0;
    let settled = false;
    const stream = (entry as unknown as LoadedEntry).internalStream('uint8array');
    const fail = (error: unknown) => {
      if (settled) return;
      settled = true;
      stream.pause();
      reject(error);
    };
    stream
      .on('data', (chunk) => {
        if (settled) return;
        total += chunk.length;
        if (total > declared) return fail(damaged());
        chunks.push(chunk);
      })
      // Bad deflate data, or the library's own check of the final size.
      .on('error', () => fail(damaged()))
      .on('end', () => {
        if (settled) return;
        if (total !== declared) return fail(damaged());
        settled = true;
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const chunk of chunks) {
          bytes.set(chunk, at);
          at += chunk.length;
        }
        resolve(bytes);
      })
      .resume();
  });
}

/** The archive checked, unless it already is. */
export function checkedArchive(source: ArchiveSource, file = ''): Promise<CheckedArchive> {
  return 'read' in source && typeof source.read === 'function'
    ? Promise.resolve(source)
    : openArchive(source as Blob | ArrayBuffer | Uint8Array, file);
}
