// The build's tools under Node: the native oxc minifier and zlib, far faster than Terser and
// compression in JavaScript (a 200-scene project minifies in a fraction of a second instead of
// several seconds), and an archive written straight to its file, with the project's media copied
// into it from their own files instead of passing through memory.
import { closeSync, openAsBlob, openSync, readFileSync } from 'node:fs';
import { Script } from 'node:vm';
import { crc32, deflateRawSync } from 'node:zlib';
import type { BuildTools, CompileCache, FileContent } from '../../editor/src/build/buildTypes';
import { changedError, DiskFile, eachPiece, writeAll } from './diskFile';

type OxcMinify = typeof import('oxc-minify');
let oxc: Promise<OxcMinify> | null = null;

/**
 * Compression and mangling; top-level names of classic scripts are kept so they stay callable
 * from scene code, and modules are minified in module mode. The minifier loads on first use: a
 * preview never needs it.
 */
async function minifyScript(code: string, asModule: boolean): Promise<string> {
  const { minifySync } = await (oxc ??= import('oxc-minify'));
  const result = minifySync(asModule ? 'module.mjs' : 'script.js', code, { module: asModule, compress: true, mangle: true });
  const [first] = result.errors;
  if (first) throw new Error(first.message);
  return result.code;
}

/**
 * The checksum of bytes or of a file to copy. A file's is taken as it is copied; one asked for
 * before (the archive never does) is read for it and kept to check the copy against.
 */
function checksum(content: FileContent): number {
  if (content instanceof Uint8Array) return crc32(content);
  const file = content as DiskFile;
  if (file.crc === null) {
    let crc = 0;
    eachPiece(file, (bytes) => (crc = crc32(bytes, crc)));
    file.crc = crc;
  }
  return file.crc;
}

/** Records the checksum of a file's copy; a copy that differs from an earlier checksum fails. */
function copied(file: DiskFile, crc: number): void {
  if (file.crc !== null && crc !== file.crc) throw changedError(file);
  file.crc = crc;
}

/** Writes the archive's parts to `path`, copying each project file straight from its own. */
function writeParts(path: string, parts: Iterable<FileContent>): void {
  const fd = openSync(path, 'w');
  try {
    let batch: Uint8Array[] = [];
    const flush = () => {
      writeAll(fd, batch);
      batch = [];
    };
    for (const part of parts) {
      if (part instanceof Uint8Array) {
        batch.push(part);
        continue;
      }
      flush();
      const file = part as DiskFile;
      let crc = 0;
      eachPiece(file, (bytes) => {
        crc = crc32(bytes, crc);
        writeAll(fd, [bytes]);
      });
      copied(file, crc);
    }
    flush();
  } finally {
    closeSync(fd);
  }
}

/** The parts as bytes in memory; files to copy are read whole. */
function inMemory(parts: Iterable<FileContent>): Uint8Array<ArrayBuffer>[] {
  return Array.from(parts, (part) => {
    if (part instanceof Uint8Array) return part as Uint8Array<ArrayBuffer>;
    const file = part as DiskFile;
    const bytes = readFileSync(file.path);
    if (bytes.length !== file.length) throw changedError(file);
    copied(file, crc32(bytes));
    return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength) as Uint8Array<ArrayBuffer>;
  });
}

/**
 * The tools for one build. Given `archiveFile`, the archive is written to that file and the
 * build's blob reads from it; otherwise it is kept in memory.
 */
export function createNodeTools(archiveFile?: string, compileCache?: CompileCache): BuildTools {
  return {
    compileCache,
    // V8 compiles without running: microseconds, where acorn takes hundreds in a fresh process.
    parsesAsScript(code) {
      try {
        new Script(code);
        return true;
      } catch {
        return false;
      }
    },
    minifyScript,
    crc32: checksum,
    // Synchronous: on the libuv pool the hand-offs cost more than the compression of a game's files.
    deflateRaw: async (bytes) => deflateRawSync(bytes, { level: 6 }),
    async archiveBlob(parts) {
      if (!archiveFile) return new Blob(inMemory(parts), { type: 'application/zip' });
      writeParts(archiveFile, parts);
      return openAsBlob(archiveFile, { type: 'application/zip' });
    },
  };
}
