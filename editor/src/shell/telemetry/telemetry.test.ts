import { describe, expect, it, vi } from 'vitest';
import { checkForUpdate, isNewerVersion } from './updateCheck';
import { appOpenEvent } from './usageEvent';

describe('version comparison against 0.8.7', () => {
  it.each([
    ['0.8.10', true],
    ['0.9', true],
    ['1.0.0', true],
    ['0.8.7.1', true],
    ['0.8.7', false],
    ['0.8.7.0', false],
    ['0.8.6', false],
    ['0.8.x', false],
    ['v0.9.0', false],
    ['', false],
  ])('%s newer: %s', (candidate, newer) => {
    expect(isNewerVersion(candidate, '0.8.7')).toBe(newer);
  });
});

describe('update check', () => {
  const respond = (body: unknown, ok = true) => vi.fn(async () => ({ ok, status: ok ? 200 : 500, json: async () => body }) as Response);

  it('reports a newer version with an https link, fetched without the cache', async () => {
    const fetcher = respond({ version: '0.8.10', downloadUrl: 'https://example.org/get' });
    await expect(checkForUpdate('https://example.org/v.json', fetcher)).resolves.toEqual({
      version: '0.8.10',
      downloadUrl: 'https://example.org/get',
    });
    expect(fetcher).toHaveBeenCalledWith('https://example.org/v.json', { cache: 'no-store' });
  });

  it.each([
    ['the same version', { version: '0.8.7', downloadUrl: 'https://example.org/get' }],
    ['a script link', { version: '9.0.0', downloadUrl: 'javascript:alert(1)' }],
    ['a plain http link', { version: '9.0.0', downloadUrl: 'http://example.org/get' }],
    ['a document without fields', { hello: 1 }],
  ])('shows nothing for %s', async (_name, body) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(checkForUpdate('https://example.org/v.json', respond(body))).resolves.toBeNull();
    warn.mockRestore();
  });

  it('logs a failure and shows nothing', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(checkForUpdate('https://example.org/v.json', respond({}, false))).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith('checkForUpdate: failed to check for a newer version', expect.any(Error));
    warn.mockRestore();
  });

  it('fetches nothing without an address', async () => {
    const fetcher = respond({});
    await expect(checkForUpdate('', fetcher)).resolves.toBeNull();
    expect(fetcher).not.toHaveBeenCalled();
  });
});

describe('usage event', () => {
  it.each([
    [
      { desktop: true, hostname: 'app', userAgent: 'X11 Linux', locale: 'fr' },
      { platform: 'desktop', source: 'standalone', os: 'unknown' },
    ],
    [
      { desktop: false, hostname: 'html-classic.itch.zone', userAgent: 'Macintosh', locale: 'en' },
      { platform: 'web', source: 'itch', os: 'macos' },
    ],
    [
      { desktop: false, hostname: 'maker.itch.io', userAgent: 'Windows', locale: 'en' },
      { platform: 'web', source: 'itch', os: 'unknown' },
    ],
    [
      { desktop: false, hostname: 'example.org', userAgent: 'Windows', locale: 'en' },
      { platform: 'web', source: 'website', os: 'unknown' },
    ],
    [
      { desktop: false, hostname: 'notitch.io.example.org', userAgent: 'Windows', locale: 'en' },
      { platform: 'web', source: 'website', os: 'unknown' },
    ],
  ])('describes %o', (environment, expected) => {
    expect(appOpenEvent(environment, 'id-1')).toEqual({
      type: 'app_open',
      installId: 'id-1',
      version: '0.8.7',
      locale: environment.locale,
      ...expected,
    });
  });
});
