// The build's tools under Node: the native oxc minifier and zlib, far faster than Terser and
// compression in JavaScript (a 200-scene project minifies in a fraction of a second instead of
// several seconds), and an archive written straight to its file instead of being copied into
// memory twice more.
import { openAsBlob } from 'node:fs';
import { open } from 'node:fs/promises';
import { crc32, deflateRawSync } from 'node:zlib';
import type { BuildTools } from '../../editor/src/build/buildTypes';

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

/** Batches under the system's limit of buffers per write. */
const writeBatch = 1024;

async function writeParts(file: string, parts: readonly Uint8Array[]): Promise<void> {
  const handle = await open(file, 'w');
  try {
    for (let start = 0; start < parts.length; start += writeBatch) {
      const batch = parts.slice(start, start + writeBatch);
      let written = (await handle.writev(batch)).bytesWritten;
      // A short write leaves the rest of the batch to write piece by piece.
      for (const part of batch) {
        if (written >= part.length) {
          written -= part.length;
          continue;
        }
        for (let offset = written; offset < part.length;) offset += (await handle.write(part, offset)).bytesWritten;
        written = 0;
      }
    }
  } finally {
    await handle.close();
  }
}

/**
 * The tools for one build. Given `archiveFile`, the archive is written to that file and the
 * build's blob reads from it; otherwise it is kept in memory.
 */
export function createNodeTools(archiveFile?: string): BuildTools {
  return {
    minifyScript,
    crc32: (bytes) => crc32(bytes),
    // Synchronous: on the libuv pool the hand-offs cost more than the compression of a game's files.
    deflateRaw: async (bytes) => deflateRawSync(bytes, { level: 6 }),
    async archiveBlob(parts) {
      if (!archiveFile) return new Blob(parts as Uint8Array<ArrayBuffer>[], { type: 'application/zip' });
      await writeParts(archiveFile, parts);
      return openAsBlob(archiveFile, { type: 'application/zip' });
    },
  };
}
