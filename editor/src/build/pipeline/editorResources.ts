import type { BuildResources } from '../buildTypes';

/**
 * What the editor carries for builds, fetched beside the interface: the built-in splash packs are
 * zipped into "splash/<id>.zip" by the editor build. Outside a page (the command line) there is
 * nothing beside the interface, and every pack is missing.
 */
export const editorResources: BuildResources = {
  async splashPack(id) {
    if (!/^[A-Za-z0-9_-]+$/.test(id) || typeof document === 'undefined') return null;
    try {
      const response = await fetch(new URL(`splash/${id}.zip`, document.baseURI));
      return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch {
      return null;
    }
  },
};
