import { t } from '../../shell/i18n';
import { archiveFiles } from './archive';
import { contentTypeFor } from '../../project/fileKinds';
import { markPreviewStep } from './previewMarks';
import type { PreviewOptions } from './previewOptions';
import { handToPreviewSite, PreviewSiteError, resolvePreviewSite, type SiteFile } from './previewSite';
import { shellConfig } from '../../shell/config';

export const previewCacheName = 'game-preview-active';
export const popupWindowName = 'ostrel-game-preview';
const workerReadyTimeoutMs = 8000;
// Storing a large game on the preview site is bounded too, so Play can never stay busy for good.
const siteFillTimeoutMs = 120_000;

/** Where the game shows: a pop-up window or the inline frame above the editor. */
export type BrowserPreviewMode = 'popup' | 'embedded';

/** What the browser preview needs of the page; the defaults are the page's own. */
export interface BrowserPreviewPage {
  baseUri: string;
  /** The preview site's folder; null where none is configured (see `previewSiteFor`). */
  previewSite: URL | null;
  document: Document;
  window: Window;
  serviceWorker: ServiceWorkerContainer | undefined;
  caches: CacheStorage;
  open(url: string, name: string, features: string): Window | null;
}

export function currentPage(): BrowserPreviewPage {
  return {
    baseUri: document.baseURI,
    previewSite: previewSiteFor(document.baseURI),
    document,
    window,
    serviceWorker: 'serviceWorker' in navigator ? navigator.serviceWorker : undefined,
    caches: window.caches,
    open: (url, name, features) => window.open(url, name, features),
  };
}

/** The configured preview site of an editor page at `baseUri`. */
export function previewSiteFor(baseUri: string): URL | null {
  return resolvePreviewSite(baseUri, shellConfig.previewSiteUrl);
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

/** Reads the archive's files into buffers for the preview site, each with its Content-Type. */
async function siteFiles(archive: Blob): Promise<SiteFile[]> {
  const files = await archiveFiles(archive);
  return Promise.all(
    files.map(async (file) => {
      const bytes = await file.bytes();
      const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      return { path: file.path, type: contentTypeFor(file.path), body: whole ? bytes.buffer : bytes.slice().buffer };
    }),
  );
}

/** Hands the game to the preview site's receiver; its address there is the game's address. */
async function fillPreviewSite(page: BrowserPreviewPage, site: URL, archive: Blob): Promise<string> {
  const files = await siteFiles(archive);
  try {
    await handToPreviewSite(site, files, page, { readyMs: workerReadyTimeoutMs, fillMs: siteFillTimeoutMs }, () =>
      markPreviewStep('serving'),
    );
  } catch (error) {
    if (!(error instanceof PreviewSiteError)) throw error;
    if (error.reason === 'timeout') throw new Error(t('previewSite.timeout', { origin: site.origin }), { cause: error });
    throw new Error(t('previewSite.failed', { message: error.message }), { cause: error });
  }
  return new URL('game-preview/index.html', site).href;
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
  let url: string;
  if (page.previewSite) {
    url = await fillPreviewSite(page, page.previewSite, archive);
    markPreviewStep('unpacked');
  } else {
    // No preview site (a deployment that serves only the editor): the game shares the editor's
    // origin, as before there was one; see shellConfig.previewSiteUrl.
    await withTimeout(page.serviceWorker.ready, workerReadyTimeoutMs, t('preview.workerTimeout'));
    markPreviewStep('serving');
    await fillPreviewCache(page, archive);
    markPreviewStep('unpacked');
    url = new URL('game-preview/index.html', page.baseUri).href;
  }
  if (mode === 'embedded') return { shown: 'inline', url };
  const popup = page.open(url, popupWindowName, `width=${options.width},height=${options.height},popup=1`);
  if (!popup) throw new Error(t('preview.popupBlocked'));
  // Disowned at once, while the pop-up still shows its initial blank page (ours): the game then
  // starts with no opener. Opening with "noopener" would do the same but always returns null,
  // which would hide a blocked pop-up.
  try {
    popup.opener = null;
  } catch {
    // A named pop-up kept from an earlier play is already on the game's origin, and disowned.
  }
  if (!page.previewSite) setPopupTitle(popup, options.title);
  return { shown: 'popup', url };
}

/** Without a preview site the pop-up shares the editor's origin, so its title can be set once its document is the game. */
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
