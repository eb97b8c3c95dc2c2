import { t } from '../../shell/i18n';
import { archiveFiles } from './archive';
import { contentTypeFor } from '../../project/fileKinds';
import { markPreviewStep } from './previewMarks';
import type { PreviewOptions } from './previewOptions';

export const previewCacheName = 'game-preview-active';
export const popupWindowName = 'ostrel-game-preview';
const workerReadyTimeoutMs = 8000;

/** Where the game shows: a pop-up window or the inline frame above the editor. */
export type BrowserPreviewMode = 'popup' | 'embedded';

/** What the browser preview needs of the page; the defaults are the page's own. */
export interface BrowserPreviewPage {
  baseUri: string;
  serviceWorker: ServiceWorkerContainer | undefined;
  caches: CacheStorage;
  open(url: string, name: string, features: string): Window | null;
}

export function currentPage(): BrowserPreviewPage {
  return {
    baseUri: document.baseURI,
    serviceWorker: 'serviceWorker' in navigator ? navigator.serviceWorker : undefined,
    caches: window.caches,
    open: (url, name, features) => window.open(url, name, features),
  };
}

function withTimeout<T>(promise: Promise<T>, ms: number, message: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(message)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

/** Replaces the preview cache's content with the archive's files, each with its Content-Type. */
async function fillPreviewCache(page: BrowserPreviewPage, archive: Blob): Promise<void> {
  const [cache, files] = await Promise.all([page.caches.open(previewCacheName), archiveFiles(archive)]);
  const stale = await cache.keys();
  await Promise.all(stale.map((request) => cache.delete(request)));
  await Promise.all(
    files.map(async (file) => {
      const response = new Response(await file.bytes(), { headers: { 'Content-Type': contentTypeFor(file.path) } });
      await cache.put(new URL(file.path, page.baseUri).href, response);
    }),
  );
}

/** Where the browser preview ended up: the inline frame's address, or a pop-up that was opened. */
export type BrowserPreviewResult = { shown: 'inline'; url: string } | { shown: 'popup'; url: string };

/**
 * Puts a built game where the preview worker serves it and opens it, in a pop-up or (embedded
 * mode) leaves it to the caller to show in the inline frame.
 */
export async function playInBrowser(
  archive: Blob,
  options: PreviewOptions,
  mode: BrowserPreviewMode,
  page: BrowserPreviewPage = currentPage(),
): Promise<BrowserPreviewResult> {
  if (!page.serviceWorker) throw new Error(t('preview.noServiceWorker'));
  await withTimeout(page.serviceWorker.ready, workerReadyTimeoutMs, t('preview.workerTimeout'));
  markPreviewStep('serving');
  await fillPreviewCache(page, archive);
  markPreviewStep('unpacked');
  const url = new URL('game-preview/index.html', page.baseUri).href;
  if (mode === 'embedded') return { shown: 'inline', url };
  const popup = page.open(url, popupWindowName, `width=${options.width},height=${options.height},popup=1`);
  if (!popup) throw new Error(t('preview.popupBlocked'));
  setPopupTitle(popup, options.title);
  return { shown: 'popup', url };
}

/** The pop-up shares the editor's origin, so its title can be set once its document is the game. */
function setPopupTitle(popup: Window, title: string): void {
  const apply = () => {
    try {
      popup.document.title = title;
    } catch {
      // A pop-up that navigated elsewhere is no longer ours to name.
    }
  };
  apply();
  popup.addEventListener?.('load', apply, { once: true });
}
