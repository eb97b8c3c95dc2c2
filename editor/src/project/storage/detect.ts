import type { BackendKind, StorageBackend } from './backend';
import { BrowserBackend } from './browserBackend';
import { DesktopBackend } from './desktopBackend';
import { DeviceBackend } from './deviceBackend';
import { hostBridge } from './hostBridge';

/** A fresh back-end of the kind, with no project open. The desktop one exists only inside the host. */
export function createBackend(kind: BackendKind): StorageBackend {
  switch (kind) {
    case 'desktop': {
      const bridge = hostBridge();
      if (!bridge) throw new Error('Desktop projects open only inside the desktop host.');
      return new DesktopBackend(bridge);
    }
    case 'browser':
      return new BrowserBackend();
    case 'device':
      return new DeviceBackend();
  }
}

let shared: StorageBackend | null = null;

/** The desktop back-end inside the host, the origin-private one otherwise; one instance until the project closes. */
export function defaultBackend(): StorageBackend {
  shared ??= createBackend(hostBridge() ? 'desktop' : 'browser');
  return shared;
}

export function discardDefaultBackend(): void {
  shared = null;
}
