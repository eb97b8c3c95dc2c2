import { accessSync, closeSync, constants, readFileSync, realpathSync, statSync } from 'node:fs';
import { realpath } from 'node:fs/promises';
import { join, sep } from 'node:path';
import type { BuildSource } from '../../editor/src/build/buildTypes';
import { componentProblem, joinPath, type ProjectPath } from '../../editor/src/project/paths';
import type { SettingsObject } from '../../editor/src/project/settings/projectSettings';
import { settingsUpgrades } from '../../editor/src/project/settings/settingsUpgrades';
import { DiskFile, NotRegularFile, notRegularReason, openRegularFile } from './diskFile';

/** Called for a path the source refused to read, with the reason, so the user learns why. */
export type RefusalListener = (path: string, reason: string) => void;

/**
 * Reads a project from a folder on disk. Every path passes the project-path validator and must
 * resolve, symbolic links followed, to a file inside the folder; anything else reads as absent.
 * Throws only when the folder itself cannot be resolved. Reads are synchronous: the command has
 * nothing else to do meanwhile, and each promise-based read costs several trips through the
 * thread pool (a third of the time over a thousand files).
 */
export async function folderSource(folder: string, onRefused: RefusalListener = () => {}): Promise<BuildSource> {
  const root = await realpath(folder);

  function resolveInside(path: ProjectPath): string | null {
    const problem = path.length === 0 ? 'not a file' : path.map(componentProblem).find((reason) => reason !== null);
    if (problem) {
      onRefused(joinPath(path), problem);
      return null;
    }
    let real: string;
    try {
      real = realpathSync.native(join(root, ...path));
    } catch {
      return null; // missing: the build reports it in its own words
    }
    if (!real.startsWith(root + sep)) {
      onRefused(joinPath(path), 'it leads outside the project folder');
      return null;
    }
    return real;
  }

  function readBytes(path: ProjectPath): Uint8Array | null {
    const file = resolveInside(path);
    if (!file) return null;
    let fd: number;
    try {
      fd = openRegularFile(file);
    } catch (error) {
      if (error instanceof NotRegularFile) onRefused(joinPath(path), error.message);
      return null;
    }
    try {
      const bytes = readFileSync(fd);
      return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    } catch {
      return null;
    } finally {
      closeSync(fd);
    }
  }

  // UTF-8 as the page reads files: a leading byte-order mark is dropped.
  const decoder = new TextDecoder();
  return {
    readText: async (path) => {
      const bytes = readBytes(path);
      return bytes && decoder.decode(bytes);
    },
    readBytes: async (path) => readBytes(path),
    // The file is checked now and copied, piece by piece, when the archive is written.
    fileToCopy: async (path) => {
      const file = resolveInside(path);
      if (!file) return null;
      try {
        accessSync(file, constants.R_OK);
        const info = statSync(file);
        if (info.isFile()) return new DiskFile(file, info.size);
        onRefused(joinPath(path), notRegularReason);
        return null;
      } catch {
        return null;
      }
    },
  };
}

/**
 * The project as the editor opens it: "project.json" brought up to the current format, as opening
 * it in the editor does, then with the keys command-line switches replace. Only what the build
 * reads changes; the project folder itself is never written. A missing or unparsable file is
 * passed on unchanged so the build reports it as usual.
 */
export function asOpened(source: BuildSource, overrides: SettingsObject = {}): BuildSource {
  return {
    ...source,
    async readText(path) {
      const text = await source.readText(path);
      if (text === null || joinPath(path) !== 'project.json') return text;
      let settings: unknown;
      try {
        settings = JSON.parse(text);
      } catch {
        return text;
      }
      if (typeof settings !== 'object' || settings === null || Array.isArray(settings)) return text;
      return JSON.stringify({ ...settings, ...settingsUpgrades(settings as SettingsObject), ...overrides }, null, 2);
    },
  };
}
