import { isDesktop } from '../project/storage/environment';

/** Start-up steps that must run before the application mounts. */

/** Programmatic focus never scrolls the page: the editor is a fixed frame of floating windows. */
export function focusWithoutScrolling(): void {
  const focus = HTMLElement.prototype.focus;
  HTMLElement.prototype.focus = function (this: HTMLElement, options?: FocusOptions) {
    focus.call(this, { ...options, preventScroll: true });
  };
}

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
