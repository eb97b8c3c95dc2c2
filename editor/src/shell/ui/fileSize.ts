/**
 * File sizes as the editor shows them: bytes below 1 KiB (or kilobytes, where a window never shows
 * bytes), kilobytes with one decimal below 1 MiB, megabytes above. Windows differ only in the
 * megabytes' decimals and whether small files show bytes.
 */
export function formatFileSize(bytes: number, options: { megabyteDecimals: 1 | 2; showBytes: boolean }): string {
  if (options.showBytes && bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(options.megabyteDecimals)} MB`;
}
