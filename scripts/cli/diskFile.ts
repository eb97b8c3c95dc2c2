// Files of the project folder that a build copies into its archive without holding them in
// memory: read piece by piece into one reused buffer when the archive is written. And writing
// many buffers to a file in few system calls.
import { closeSync, constants, fstatSync, openSync, readSync, writeSync, writevSync } from 'node:fs';
import type { SourceFile } from '../../editor/src/build/buildTypes';

export class DiskFile implements SourceFile {
  /** The checksum for the archive's records, once taken; a later copy must match it. */
  crc: number | null = null;

  constructor(
    readonly path: string,
    readonly length: number,
  ) {}
}

export const notRegularReason = 'it is not a regular file';

/** A FIFO, device or socket among the project's files: reading one could wait forever or never end. */
export class NotRegularFile extends Error {
  override name = 'NotRegularFile';
  constructor() {
    super(notRegularReason);
  }
}

/**
 * Opens a file for reading only when it is a regular file. The open itself does not wait (a FIFO
 * without a writer would block it), and the check is made on the opened file, so nothing can be
 * swapped in between; the caller closes the descriptor.
 */
export function openRegularFile(file: string): number {
  const fd = openSync(file, constants.O_RDONLY | (constants.O_NONBLOCK ?? 0));
  try {
    if (!fstatSync(fd).isFile()) throw new NotRegularFile();
    return fd;
  } catch (error) {
    closeSync(fd);
    throw error;
  }
}

/** The failure of a build whose project file changed between its checksum and its copy. */
export const changedError = (file: DiskFile) => new Error(`"${file.path}" changed while the game was being built`);

const piece = Buffer.allocUnsafe(1 << 20);

/** Hands each piece of the file to `use`, in order; throws when the file is no longer its recorded size. */
export function eachPiece(file: DiskFile, use: (bytes: Uint8Array) => void): void {
  let fd: number;
  try {
    fd = openRegularFile(file.path);
  } catch (error) {
    // Replaced by something else since it was checked: as much a change as a new length.
    if (error instanceof NotRegularFile) throw changedError(file);
    throw error;
  }
  try {
    let total = 0;
    for (let count; (count = readSync(fd, piece, 0, piece.length, null)) > 0;) {
      total += count;
      if (total > file.length) break;
      use(piece.subarray(0, count));
    }
    if (total !== file.length) throw changedError(file);
  } finally {
    closeSync(fd);
  }
}

/** Buffers per write, under the system's limit. */
const writeBatch = 1024;

/** Writes the buffers whole, one system call per batch of them unless one comes back short. */
export function writeAll(fd: number, buffers: readonly Uint8Array[]): void {
  for (let start = 0; start < buffers.length; start += writeBatch) {
    const batch = buffers.slice(start, start + writeBatch);
    let written = writevSync(fd, batch);
    for (const buffer of batch) {
      if (written >= buffer.length) {
        written -= buffer.length;
        continue;
      }
      for (let offset = written; offset < buffer.length;) offset += writeSync(fd, buffer, offset);
      written = 0;
    }
  }
}
