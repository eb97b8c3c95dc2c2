import { previewCacheName, previewSiteFor } from '../build/preview/browserPreview';
import { isDesktop } from '../project/storage/environment';

/** Start-up steps of the application. */

/**
 * Registers the preview service worker where the browser has service workers. The desktop
 * edition previews through the host's loopback server, and its app scheme cannot host a worker.
 * With a preview site the worker runs there (its receiver registers it), never on the editor's
 * origin, and games cached here by an older version are dropped.
 */
export async function registerPreviewWorker(): Promise<void> {
  if (!('serviceWorker' in navigator) || isDesktop()) return;
  try {
    if (previewSiteFor(document.baseURI)) {
      await caches.delete(previewCacheName);
      return;
    }
    await navigator.serviceWorker.register(new URL('game-preview-sw.js', document.baseURI));
  } catch (error) {
    console.warn('game-preview service worker registration failed:', error);
  }
}
