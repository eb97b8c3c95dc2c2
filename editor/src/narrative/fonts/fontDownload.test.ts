import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeFontService, type FakeFontService } from '../../../../e2e/support/fakeFontService';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { familySheetUrl, previewSheetUrl } from './model/catalogue';
import { downloadFamily, facesOf, FontDownloadError } from './model/download';

let service: FakeFontService;
beforeAll(async () => (service = await startFakeFontService()));
afterAll(() => service.close());

let scope: string;
let folder: string;
beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-fonts-'));
  folder = join(scope, 'Game');
  mkdirSync(folder);
  writeFileSync(join(folder, 'project.json'), '{"name":"Game"}');
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

async function openProject() {
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const store = useProjectStore();
  await store.openProject(backend);
  return store;
}

const download = async (family: string) => {
  const store = await openProject();
  const ports = { fetch, upload: store.uploadFile, writeText: store.saveFile };
  return { store, result: downloadFamily(service.cssUrl, family, ports), retry: () => downloadFamily(service.cssUrl, family, ports) };
};
const fontFolder = (family: string) => join(folder, 'assets', 'fonts', family);

describe('downloading a family', () => {
  it('stores the latin face of each weight and style as a registered font, with a reference style sheet', async () => {
    const { store, result } = await download('Latin Serif');
    expect(await result).toEqual(['LatinSerif-400.woff2', 'LatinSerif-700.woff2', 'LatinSerif-700italic.woff2']);
    expect(readdirSync(fontFolder('Latin Serif')).sort()).toEqual([
      'LatinSerif-400.woff2',
      'LatinSerif-700.woff2',
      'LatinSerif-700italic.woff2',
      'LatinSerif.css',
    ]);
    expect(service.requests.filter((path) => path.startsWith('/files/')).every((path) => path.includes('/latin-'))).toBe(true);
    expect(store.allFonts().map((entry) => [entry.path, entry.props.fontFamily])).toEqual([
      ['assets/fonts/Latin Serif/LatinSerif-400.woff2', 'LatinSerif-400'],
      ['assets/fonts/Latin Serif/LatinSerif-700.woff2', 'LatinSerif-700'],
      ['assets/fonts/Latin Serif/LatinSerif-700italic.woff2', 'LatinSerif-700italic'],
    ]);
    expect(readFileSync(join(fontFolder('Latin Serif'), 'LatinSerif.css'), 'utf8').split('\n\n')[2]).toBe(
      [
        '@font-face {',
        "  font-family: 'Latin Serif';",
        '  font-style: italic;',
        '  font-weight: 700;',
        '  font-display: swap;',
        "  src: url('./LatinSerif-700italic.woff2') format('woff2');",
        '}',
      ].join('\n'),
    );
  });

  it('takes every face once per weight and style when no block is marked latin', async () => {
    const { result } = await download('Unmarked Sans');
    expect(await result).toEqual(['UnmarkedSans-400.woff2', 'UnmarkedSans-700.woff2']);
  });

  it.each([
    ['Broken', 'serviceStatus', 503, 'Google Fonts returned 503'],
    ['Empty', 'noFaces', 0, 'No font data found'],
  ])('fails for %s with its reason and stores nothing', async (family, reason, status, message) => {
    const { result } = await download(family);
    const failure = await result.catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(FontDownloadError);
    expect(failure).toMatchObject({ reason, status, message });
    expect(() => readdirSync(fontFolder(family))).toThrow();
  });

  it('keeps the faces stored before a failed file, and a retry completes the family', async () => {
    const { store, result, retry } = await download('Latin Serif');
    service.failFilesFrom(1, 404);
    await expect(result).rejects.toMatchObject({ reason: 'fileStatus', status: 404, message: 'Font file fetch failed (404)' });
    expect(readdirSync(fontFolder('Latin Serif'))).toEqual(['LatinSerif-400.woff2']);
    expect(store.allFonts()).toHaveLength(1);
    service.failFilesFrom(Infinity, 404);
    await retry();
    expect(store.allFonts()).toHaveLength(3);
  });
});

it('reads the first url, weight and style of each block, defaulting to 400 normal', () => {
  const css = `@font-face { src: local('x'), url("a.woff2") format('woff2'), url(b.woff2); }
/* latin-ext */ @font-face { font-weight: 300; src: url(c.woff2); }`;
  expect(facesOf(css)).toEqual([
    { url: 'a.woff2', weight: '400', style: 'normal' },
    { url: 'c.woff2', weight: '300', style: 'normal' },
  ]);
});

it('asks the service in its query forms', () => {
  expect(familySheetUrl('https://f.test/css2', 'Open Sans')).toBe(
    'https://f.test/css2?family=Open%20Sans:ital,wght@0,100;0,200;0,300;0,400;0,500;0,600;0,700;0,800;0,900;1,100;1,200;1,300;1,400;1,500;1,600;1,700;1,800;1,900&display=swap',
  );
  const families = Array.from({ length: 45 }, (_, n) => ({ family: `F ${n}`, category: 'serif' as const }));
  const url = previewSheetUrl('https://f.test/css2', families);
  expect(url.match(/family=/g)).toHaveLength(40);
  expect(url).toMatch(/^https:\/\/f\.test\/css2\?family=F%200:wght@400&family=F%201:wght@400&.*&display=swap$/);
  expect(previewSheetUrl('https://f.test/css2', [])).toBe('');
});
