// Mounts a Spine character (skeleton and atlas) in an element with the Spine web player. A
// module: the game's import map resolves the player, and the editor's canvas preview imports this
// same file. The Spine runtimes are licensed separately (see the README).
import { SpinePlayer } from '@esotericsoftware/spine-player';
import { parseAtlasPageNames } from './spineAtlas.js';

/** The text at `url`; throws when it cannot be read. */
async function readText(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.text();
}

/**
 * Maps each atlas page, as the player will ask for it (the atlas's folder + the page name), to the
 * URL the resolver gives for it. Null when the atlas or one of its pages cannot be read: the
 * player would only fail on it, with an error panel and uncaught errors of its own.
 */
async function pageRedirections(atlasUrl, resolveTextureUrl) {
  let text;
  try {
    text = await readText(atlasUrl);
  } catch (error) {
    console.warn(`Spine: failed to read atlas "${atlasUrl}"`, error);
    return null;
  }
  const folder = atlasUrl.slice(0, atlasUrl.lastIndexOf('/') + 1);
  const redirections = {};
  for (const page of parseAtlasPageNames(text)) {
    const url = await resolveTextureUrl(page);
    // Fetched once here to know it is there; the player's own request then comes from the cache.
    const found = url
      ? await fetch(String(url)).then(
          (response) => response.ok,
          () => false,
        )
      : false;
    if (!found) {
      console.warn(`Spine: texture page "${page}" not found`);
      return null;
    }
    redirections[folder + page] = String(url);
  }
  return redirections;
}

/**
 * Creates a Spine player in `container`. Resolves to the player, or null (after a log line naming
 * the file) when the skeleton, the atlas or a texture page is missing or unreadable: the
 * container then stays empty.
 * @param {HTMLElement} container
 * @param {{ skeletonUrl?: string, atlasUrl?: string, resolveTextureUrl?: (page: string) => unknown, animation?: string, loop?: boolean, [setting: string]: unknown }} options
 */
export async function mountSpinePlayer(container, options = {}) {
  const { skeletonUrl, atlasUrl, resolveTextureUrl, loop, ...settings } = options;
  if (!skeletonUrl || !atlasUrl) {
    console.warn(`Spine: a skeleton and an atlas are needed (skeleton "${skeletonUrl ?? ''}", atlas "${atlasUrl ?? ''}")`);
    return null;
  }
  const rawDataURIs = resolveTextureUrl ? await pageRedirections(String(atlasUrl), resolveTextureUrl) : {};
  if (!rawDataURIs) return null;
  if (String(skeletonUrl).toLowerCase().endsWith('.json')) {
    try {
      JSON.parse(await readText(String(skeletonUrl)));
    } catch (error) {
      console.warn(`Spine: failed to read skeleton "${skeletonUrl}"`, error);
      return null;
    }
  }
  for (const key of Object.keys(settings)) if (settings[key] === undefined) delete settings[key];
  const player = new SpinePlayer(container, {
    skeleton: String(skeletonUrl),
    atlas: String(atlasUrl),
    rawDataURIs,
    showControls: false,
    showLoading: false,
    alpha: true,
    backgroundColor: '#00000000',
    preserveDrawingBuffer: false,
    ...settings,
    success: (ready) => {
      if (settings.animation && loop === false) ready.setAnimation(String(settings.animation), false);
      if (typeof settings.success === 'function') settings.success(ready);
    },
    error: (failed, message) => {
      console.warn(`Spine: "${skeletonUrl}" could not be shown: ${message}`);
      // The player's own error panel is not for players of the game: the node shows nothing.
      failed.dom?.querySelector('.spine-player-error')?.remove();
      if (failed.dom) failed.dom.style.visibility = 'hidden';
      if (typeof settings.error === 'function') settings.error(failed, message);
    },
  });
  // The context goes with the player at once, rather than when the collector finds it: a game
  // that switches scenes would otherwise pile up contexts until the browser drops the oldest.
  const dispose = player.dispose.bind(player);
  let disposed = false;
  player.dispose = () => {
    if (disposed) return;
    disposed = true;
    const gl = player.context?.gl;
    dispose();
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
  };
  return player;
}

window.SpinePlayer = SpinePlayer;
window.mountSpinePlayer = mountSpinePlayer;
