import { describe, expect, it } from 'vitest';
import { formatFileSize } from './fileSize';

describe('formatFileSize', () => {
  it.each([
    [0, 1, true, '0 B'],
    [1023, 1, true, '1023 B'],
    [1024, 1, true, '1.0 KB'],
    [1536, 2, false, '1.5 KB'],
    [500, 2, false, '0.5 KB'],
    [1024 * 1024 - 1, 1, true, '1024.0 KB'],
    [1024 * 1024, 1, true, '1.0 MB'],
    [3.456 * 1024 * 1024, 2, false, '3.46 MB'],
  ] as const)('%d bytes (MB decimals %d, bytes %s) → %s', (bytes, megabyteDecimals, showBytes, shown) => {
    expect(formatFileSize(bytes, { megabyteDecimals, showBytes })).toBe(shown);
  });
});
