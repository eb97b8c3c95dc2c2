const mebibyte = 1024 * 1024;

/** Kilobytes with one decimal below 1 MiB, megabytes with two from 1 MiB on. */
export function formatStorageUsage(bytes: number): string {
  return bytes < mebibyte ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / mebibyte).toFixed(2)} MB`;
}

/** The browser's estimate of what this origin stores, or null when it cannot tell. */
export async function estimateStorageUsage(): Promise<number | null> {
  try {
    const estimate = await navigator.storage.estimate();
    return typeof estimate.usage === 'number' ? estimate.usage : null;
  } catch {
    return null;
  }
}
