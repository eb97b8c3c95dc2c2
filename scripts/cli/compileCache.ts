// Compiled scenes kept between command-line builds of a project, so a rebuild compiles only the
// scenes that changed: in a fresh process compiling is most of a preview build. One file per
// project in the user's cache folder holds what the last build used, for one version of the build
// code; anything else in it is dropped, so it never grows beyond one build's scenes.
import { createHash } from 'node:crypto';
import { closeSync, mkdirSync, openSync, readFileSync, renameSync, rmSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import type { CompileCache } from '../../editor/src/build/buildTypes';
import { writeAll } from './diskFile';

/** The system's cache folder for this user, with ours inside. */
export function userCacheFolder(env: NodeJS.ProcessEnv = process.env, platform: NodeJS.Platform = process.platform): string {
  if (env.XDG_CACHE_HOME) return join(env.XDG_CACHE_HOME, 'ostrel');
  if (platform === 'darwin') return join(homedir(), 'Library', 'Caches', 'ostrel');
  if (platform === 'win32' && env.LOCALAPPDATA) return join(env.LOCALAPPDATA, 'ostrel', 'Cache');
  return join(homedir(), '.cache', 'ostrel');
}

export interface ProjectCache extends CompileCache {
  /** Writes what this build used, when that differs from what was read; throws when it cannot. */
  save(): void;
}

/** The first line of the file: JSON naming the build code and the entries' keys and byte lengths, in order. */
interface CacheHead {
  version: string;
  entries: [key: string, length: number][];
}

const newline = 0x0a;

/** The file's entries as UTF-8 bytes; texts follow the head line whole, so reading needs no parsing or unescaping. */
function readEntries(file: string, version: string): Map<string, Uint8Array> {
  const entries = new Map<string, Uint8Array>();
  try {
    const bytes = readFileSync(file);
    const headEnd = bytes.indexOf(newline);
    const head = JSON.parse(bytes.toString('utf8', 0, headEnd)) as Partial<CacheHead> | null;
    if (headEnd < 0 || head?.version !== version || !Array.isArray(head.entries)) return entries;
    let offset = headEnd + 1;
    for (const [key, length] of head.entries) {
      if (typeof key !== 'string' || !Number.isSafeInteger(length) || length < 0 || offset + length > bytes.length) return new Map();
      entries.set(key, bytes.subarray(offset, (offset += length)));
    }
  } catch {
    // missing or unreadable: start empty
  }
  return entries;
}

/**
 * The cache of the project whose real path is `projectPath`, for the build code `version`. A
 * key digests its inputs with their lengths, so no two different input lists share one.
 */
export function openCompileCache(folder: string, projectPath: string, version: string): ProjectCache {
  const file = join(folder, `scenes-${createHash('sha256').update(projectPath).digest('hex').slice(0, 32)}.cache`);
  const kept = readEntries(file, version);
  const used = new Map<string, Uint8Array>();
  let changed = false;
  return {
    keyOf(inputs) {
      const hash = createHash('sha256');
      for (const input of inputs) hash.update(`${typeof input === 'string' ? Buffer.byteLength(input) : input.length}:`).update(input);
      return hash.digest('base64url');
    },
    get(key) {
      const bytes = kept.get(key);
      if (bytes) used.set(key, bytes);
      return bytes;
    },
    set(key, bytes) {
      used.set(key, bytes);
      changed = true;
    },
    save() {
      if (!changed && used.size === kept.size) return;
      mkdirSync(folder, { recursive: true, mode: 0o700 });
      const head: CacheHead = { version, entries: [...used].map(([key, bytes]) => [key, bytes.length]) };
      const scratch = `${file}.${process.pid}.tmp`;
      try {
        const fd = openSync(scratch, 'w', 0o600);
        try {
          writeAll(fd, [Buffer.from(`${JSON.stringify(head)}\n`), ...used.values()]);
        } finally {
          closeSync(fd);
        }
        // A whole file or none: a build running beside this one never reads half of it.
        renameSync(scratch, file);
      } catch (error) {
        rmSync(scratch, { force: true });
        throw error;
      }
    },
  };
}
