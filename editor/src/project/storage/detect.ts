import type { StorageBackend } from './backend';
import { BrowserBackend } from './browserBackend';
import { DesktopBackend } from './desktopBackend';
import { DeviceBackend, deviceFolderPickerAvailable } from './deviceBackend';
import { hostBridge } from './hostBridge';

/** Domains of the publishing site whose game pages may embed the browser edition. */
export const itchDomains = ['itch.io', 'itch.zone', 'hwcdn.net'];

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

/** Device folders need the folder picker and do not work inside the publishing site's frame. */
export function deviceBackendAvailable(): boolean {
  return deviceFolderPickerAvailable() && !isEmbeddedInItch();
}

let shared: StorageBackend | null = null;

/** The desktop back-end inside the host, the origin-private one otherwise; one instance until the project closes. */
export function defaultBackend(): StorageBackend {
  if (!shared) {
    const bridge = hostBridge();
    shared = bridge ? new DesktopBackend(bridge) : new BrowserBackend();
  }
  return shared;
}

export function createDeviceBackend(): DeviceBackend {
  return new DeviceBackend();
}

export function discardDefaultBackend(): void {
  shared = null;
}
