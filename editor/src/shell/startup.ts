import { isDesktop } from '../project/storage/environment';

/** Start-up steps of the application. */

/**
 * Registers the preview service worker where the browser has service workers. The desktop
 * edition previews through the host's loopback server, and its app scheme cannot host a worker.
 */
export async function registerPreviewWorker(): Promise<void> {
  if (!('serviceWorker' in navigator) || isDesktop()) return;
  try {
    await navigator.serviceWorker.register(new URL('game-preview-sw.js', document.baseURI));
  } catch (error) {
    console.warn('game-preview service worker registration failed:', error);
  }
}
