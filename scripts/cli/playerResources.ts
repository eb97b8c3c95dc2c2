import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { BuildResources } from '../../editor/src/build/buildTypes';

/** Where the editor carries each player program, and the file CMake builds it as. */
const builtPlayers: Record<string, string> = { '/runtime-shells/linux/OstrelPlayer': 'OstrelPlayer' };

/**
 * The player programs the host build made (`make host`, into `hostBuild`), by the path the editor
 * carries them under; a player not built (or never buildable here) is missing.
 */
export function builtPlayerBinary(hostBuild: string): NonNullable<BuildResources['shellBinary']> {
  return async (path) => {
    const name = builtPlayers[path];
    if (name === undefined) return null;
    try {
      return new Uint8Array(await readFile(join(hostBuild, name)));
    } catch {
      return null;
    }
  };
}
