import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { BuildResources } from '../../editor/src/build/buildTypes';
import { zipTemplate } from '../templateArchives';

/**
 * The built-in splash packs as the command line finds them: the folders under `splashRoot`
 * (templates/splash/ in the repository), zipped in memory the way the editor build zips them.
 * The id comes from the project's settings, so it is only ever matched against the folder's
 * listing, never joined onto a path as it stands.
 */
export function splashFolderResources(splashRoot: string): BuildResources {
  return {
    async splashPack(id) {
      const packs = await readdir(splashRoot, { withFileTypes: true }).catch(() => []);
      const pack = packs.find((entry) => entry.isDirectory() && entry.name === id);
      return pack ? zipTemplate(join(splashRoot, pack.name)) : null;
    },
  };
}
