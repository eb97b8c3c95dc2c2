import { ostrelVersion } from '../../version';

/**
 * True when `candidate` names a later version than `current`: dot-separated numbers compared
 * from the left, a missing number counting as 0. Any part that is not a number makes it not newer.
 */
export function isNewerVersion(candidate: string, current: string = ostrelVersion): boolean {
  const parse = (version: string) => version.split('.').map((part) => (/^\d+$/.test(part) ? Number(part) : NaN));
  const a = parse(candidate);
  const b = parse(current);
  if (a.some(Number.isNaN) || b.some(Number.isNaN)) return false;
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const difference = (a[i] ?? 0) - (b[i] ?? 0);
    if (difference !== 0) return difference > 0;
  }
  return false;
}

export interface AvailableUpdate {
  version: string;
  downloadUrl: string;
}

/**
 * Fetches the maker's version document and reports a newer version, or null. The link goes into
 * the editor's page, so only an https address is accepted.
 */
export async function checkForUpdate(documentUrl: string, fetcher: typeof fetch = fetch): Promise<AvailableUpdate | null> {
  if (!documentUrl) return null;
  try {
    const response = await fetcher(documentUrl, { cache: 'no-store' });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const document: unknown = await response.json();
    if (typeof document !== 'object' || document === null) throw new Error('not an object');
    const { version, downloadUrl } = document as Record<string, unknown>;
    if (typeof version !== 'string' || typeof downloadUrl !== 'string') throw new Error('missing fields');
    if (!isNewerVersion(version)) return null;
    if (new URL(downloadUrl).protocol !== 'https:') return null;
    return { version, downloadUrl };
  } catch (error) {
    console.warn('checkForUpdate: failed to check for a newer version', error);
    return null;
  }
}
