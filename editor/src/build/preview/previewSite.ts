/**
 * The preview site: a second origin where a game played in the browser edition runs, so its
 * scripts cannot read the editor's storage (every project lives there) or reach its window.
 * The editor hands the built files to a small receiver page on that origin, which fills the
 * cache its own service worker serves the game from.
 */

const loopbackHosts = new Set(['127.0.0.1', 'localhost', '[::1]']);

/**
 * Where the preview site lives (a folder address ending in "/"), or null when there is none.
 * `configured` (set at build time) wins: "off" turns the site off; any other value must be an
 * http(s) address on another origin than the editor's. Without it, an editor served on a
 * loopback port N has its preview site on port N + 1 of the same host, the same path (our own
 * servers serve it there).
 */
export function resolvePreviewSite(editorBase: string, configured: string): URL | null {
  const editor = new URL(editorBase);
  const folder = (url: URL) => new URL('.', url);
  if (configured.trim()) {
    if (configured.trim() === 'off') return null;
    const site = new URL(configured.trim(), editor);
    if ((site.protocol !== 'https:' && site.protocol !== 'http:') || site.origin === editor.origin) return null;
    if (!site.pathname.endsWith('/')) site.pathname += '/';
    site.search = site.hash = '';
    return site;
  }
  if (editor.protocol !== 'http:' || !loopbackHosts.has(editor.hostname) || !editor.port) return null;
  const port = Number(editor.port);
  if (port >= 65535) return null;
  const site = folder(editor);
  site.port = String(port + 1);
  site.search = site.hash = '';
  return site;
}

/** One file for the receiver: its archive path, Content-Type and bytes (moved, not copied). */
export interface SiteFile {
  path: string;
  type: string;
  body: ArrayBuffer;
}

/** What the editor needs of its page to reach the receiver. */
export interface SitePage {
  document: Document;
  window: Window;
}

/** The receiver's messages and ours; the types are checked on both sides. */
export const siteMessages = { ready: 'ostrel-preview-ready', fill: 'ostrel-preview-fill', filled: 'ostrel-preview-filled', failed: 'ostrel-preview-failed' } as const;

export class PreviewSiteError extends Error {
  constructor(
    readonly reason: 'timeout' | 'failed',
    message: string,
  ) {
    super(message);
  }
}

/**
 * Loads the receiver in a hidden frame, sends it the files once it says it is ready and resolves
 * when it has stored them. Only messages from the receiver's own frame and the site's origin
 * count, so neither another page nor a game on the preview origin can answer for it. The frame
 * is removed afterwards: a game later shown in the inline frame must find no receiver to drive.
 */
export function handToPreviewSite(
  site: URL,
  files: SiteFile[],
  page: SitePage,
  timeouts: { readyMs: number; fillMs: number },
  onReady: () => void = () => {},
): Promise<void> {
  const frame = page.document.createElement('iframe');
  frame.hidden = true;
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  // The receiver needs its origin's storage and service worker, and nothing of the editor's.
  frame.setAttribute('sandbox', 'allow-scripts allow-same-origin');
  frame.src = new URL('preview-receiver.html', site).href;
  const id = Math.random().toString(36).slice(2);
  let sent = false;
  return new Promise<void>((resolve, reject) => {
    let timer = setTimeout(() => finish(new PreviewSiteError('timeout', site.origin)), timeouts.readyMs);
    const finish = (error?: Error) => {
      clearTimeout(timer);
      page.window.removeEventListener('message', onMessage);
      frame.remove();
      if (error) reject(error);
      else resolve();
    };
    const onMessage = (event: MessageEvent) => {
      if (event.origin !== site.origin || event.source !== frame.contentWindow) return;
      const data = event.data as { type?: unknown; id?: unknown; message?: unknown } | null;
      if (data?.type === siteMessages.ready) {
        // The buffers move with the first message; a receiver that reloads gets nothing twice.
        if (sent) return;
        sent = true;
        clearTimeout(timer);
        onReady();
        timer = setTimeout(() => finish(new PreviewSiteError('timeout', site.origin)), timeouts.fillMs);
        const transfer = files.map((file) => file.body);
        try {
          frame.contentWindow!.postMessage({ type: siteMessages.fill, id, files }, site.origin, transfer);
        } catch (error) {
          finish(new PreviewSiteError('failed', error instanceof Error ? error.message : String(error)));
        }
      } else if (data?.id === id && data.type === siteMessages.filled) {
        finish();
      } else if (data?.id === id && data.type === siteMessages.failed) {
        finish(new PreviewSiteError('failed', String(data.message)));
      }
    };
    page.window.addEventListener('message', onMessage);
    page.document.body.append(frame);
  });
}
