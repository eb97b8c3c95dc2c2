import type { BuildResources } from '../buildTypes';

/** A file beside the interface, or null when there is none (or no page to fetch from). */
async function besideInterface(path: string): Promise<Uint8Array | null> {
  if (typeof document === 'undefined') return null;
  try {
    const response = await fetch(new URL(path, document.baseURI));
    // A server that answers every path with the editor's page (a development server) has no such file.
    if (!response.ok || response.headers.get('content-type')?.startsWith('text/html')) return null;
    return new Uint8Array(await response.arrayBuffer());
  } catch {
    return null;
  }
}

/**
 * What the editor carries for builds, fetched beside the interface: the built-in splash packs are
 * zipped into "splash/<id>.zip" by the editor build; the desktop host adds the Linux player at
 * "runtime-shells/linux/OstrelPlayer". Outside a page (the command line) there is nothing beside
 * the interface, and every pack and player is missing.
 */
export const editorResources: BuildResources = {
  async splashPack(id) {
    if (!/^[A-Za-z0-9_-]+$/.test(id)) return null;
    return besideInterface(`splash/${id}.zip`);
  },
  async shellBinary(path) {
    if (!/^\/runtime-shells\/[a-z]+\/[A-Za-z.]+$/.test(path)) return null;
    return besideInterface(path.slice(1));
  },
};
