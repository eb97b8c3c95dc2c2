// The build's tools in the page: Terser for scripts, the browser's compression streams for
// DEFLATE and a table-driven CRC-32. Loaded with the build, never with the editor's first screen.
import CRC32 from 'crc-32';
import type { BuildTools, FileContent } from '../buildTypes';

// Most runtime files and scenes are the same from build to build and Terser takes seconds over
// them (the revealer alone about three), so results are kept for the next build, up to a total
// amount of source text; the least recently used go first.
const cacheLimit = 16_000_000;
const cache = new Map<string, Promise<string>>();
let cachedText = 0;

function describeError(error: unknown): Error {
  const e = error as { message?: string; line?: number; col?: number };
  const where = typeof e?.line === 'number' ? ` (line ${e.line}, column ${(e.col ?? 0) + 1})` : '';
  return new Error(`${e?.message ?? String(error)}${where}`);
}

async function runTerser(code: string, asModule: boolean): Promise<string> {
  const { minify } = await import('terser');
  let result;
  try {
    result = await minify(code, { compress: true, mangle: true, module: asModule });
  } catch (error) {
    throw describeError(error);
  }
  if (result.code === undefined) throw new Error('no output');
  return result.code;
}

/**
 * Compression and mangling with Terser's defaults otherwise, so the top-level names of classic
 * scripts survive and stay callable from scene code; modules are minified in module mode.
 */
function minifyScript(code: string, asModule: boolean): Promise<string> {
  const key = `${asModule ? 'module' : 'script'}:${code}`;
  const cached = cache.get(key);
  if (cached) {
    cache.delete(key);
    cache.set(key, cached);
    return cached;
  }
  const result = runTerser(code, asModule);
  cache.set(key, result);
  cachedText += key.length;
  for (const oldest of cache.keys()) {
    if (cachedText <= cacheLimit || oldest === key) break;
    cache.delete(oldest);
    cachedText -= oldest.length;
  }
  return result;
}

async function deflateRaw(bytes: Uint8Array): Promise<Uint8Array> {
  // The stream's default is zlib's level 6.
  const stream = new Blob([bytes as Uint8Array<ArrayBuffer>]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

/** The page reads every file into memory: its sources hand out no files to copy. */
function bytesOf(content: FileContent): Uint8Array<ArrayBuffer> {
  if (content instanceof Uint8Array) return content as Uint8Array<ArrayBuffer>;
  throw new Error('The page copies no file by reference.');
}

export const pageTools: BuildTools = {
  minifyScript,
  crc32: (content) => CRC32.buf(bytesOf(content)) >>> 0,
  deflateRaw,
  archiveBlob: async (parts) => new Blob(Array.from(parts, bytesOf), { type: 'application/zip' }),
};
