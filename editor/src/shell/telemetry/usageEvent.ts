import { ostrelVersion } from '../../version';

/** Connection settings of the maker's usage database; all empty means no event is ever sent. */
export interface UsageDatabaseConfig {
  apiKey: string;
  authDomain: string;
  projectId: string;
  appId: string;
}

export interface AppOpenEvent {
  type: 'app_open';
  installId: string;
  version: string;
  platform: 'desktop' | 'web';
  source: 'standalone' | 'itch' | 'website';
  os: 'macos' | 'unknown';
  locale: string;
}

const installIdKey = 'ostrel_install_id';

/** A random id made on the first start and kept for every later report. */
export function installId(storage: Storage = localStorage): string {
  let id = storage.getItem(installIdKey);
  if (!id) {
    id = crypto.randomUUID();
    storage.setItem(installIdKey, id);
  }
  return id;
}

/** The publishing site and its file servers, where the web edition may be embedded. */
export function isPublishingSiteHost(hostname: string): boolean {
  return /(^|\.)itch\.io$/.test(hostname) || /(^|\.)itch\.zone$/.test(hostname) || /(^|\.)hwcdn\.net$/.test(hostname);
}

export interface Environment {
  desktop: boolean;
  hostname: string;
  userAgent: string;
  locale: string;
}

/** The fields of one start-up report, apart from the server's timestamp. */
export function appOpenEvent(environment: Environment, id: string): AppOpenEvent {
  return {
    type: 'app_open',
    installId: id,
    version: ostrelVersion,
    platform: environment.desktop ? 'desktop' : 'web',
    source: environment.desktop ? 'standalone' : isPublishingSiteHost(environment.hostname) ? 'itch' : 'website',
    os: environment.userAgent.includes('Mac') ? 'macos' : 'unknown',
    locale: environment.locale,
  };
}

export function isConfigured(config: UsageDatabaseConfig): boolean {
  return Boolean(config.apiKey && config.projectId);
}

/** Adds one document to "usage_events". Loads the database client only when configured. */
export async function recordAppOpen(config: UsageDatabaseConfig, event: AppOpenEvent): Promise<void> {
  if (!isConfigured(config)) return;
  try {
    const [{ initializeApp }, { addDoc, collection, getFirestore, serverTimestamp }] = await Promise.all([
      import('firebase/app'),
      import('firebase/firestore'),
    ]);
    const app = initializeApp(config, 'usage');
    await addDoc(collection(getFirestore(app), 'usage_events'), { ...event, timestamp: serverTimestamp() });
  } catch (error) {
    console.warn('usageStats: failed to record app open', error);
  }
}
