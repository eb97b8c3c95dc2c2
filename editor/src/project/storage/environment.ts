// What the page can tell about where the editor runs, without touching any storage.

/** Domains of the publishing site whose game pages may embed the browser edition. */
export const itchDomains = ['itch.io', 'itch.zone', 'hwcdn.net'];

/** True inside the desktop host's main window, which alone has the bridge. */
export function isDesktop(): boolean {
  return typeof window !== 'undefined' && typeof window.__OSTREL_BRIDGE__?.invoke === 'function';
}

/**
 * True when the editor runs in a frame of the publishing site's game page. If the test itself
 * fails (a cross-origin parent can throw), the editor counts as embedded.
 */
export function isEmbeddedInItch(win: Window = window, domains = itchDomains): boolean {
  try {
    if (win.self === win.top) return false;
    const referrer = win.document.referrer.toLowerCase();
    return domains.some((domain) => referrer.includes(domain.toLowerCase()));
  } catch {
    return true;
  }
}

type DirectoryPicker = (options: { mode: 'readwrite' }) => Promise<FileSystemDirectoryHandle>;

/** The browser's folder picker, or null where it has none. */
export function folderPicker(): DirectoryPicker | null {
  const picker = (globalThis as { showDirectoryPicker?: DirectoryPicker }).showDirectoryPicker;
  return typeof picker === 'function' ? picker.bind(globalThis) : null;
}

export function deviceFolderPickerAvailable(): boolean {
  return folderPicker() !== null;
}

/** Device folders need the folder picker and do not work inside the publishing site's frame. */
export function deviceBackendAvailable(): boolean {
  return deviceFolderPickerAvailable() && !isEmbeddedInItch();
}
