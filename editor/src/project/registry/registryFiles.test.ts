import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DesktopBackend } from '../storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../storage/testing/folderBridge';
import type { FontLoader } from './fonts';
import { RegistryFiles, RegistryReadError } from './registryFiles';

let scope: string;
let backend: DesktopBackend;
let fonts: FontLoader & { families: string[] };
let files: RegistryFiles;

beforeEach(async () => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-registry-'));
  mkdirSync(join(scope, 'game'));
  backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(join(scope, 'game'));
  const families: string[] = [];
  fonts = { families, has: (f) => families.includes(f), load: async (f) => void families.push(f) };
  files = new RegistryFiles(backend, fonts);
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

async function given(tree: Record<string, string>) {
  for (const [path, text] of Object.entries(tree)) await backend.writeText(path.split('/'), text);
  await files.rebuild();
}

const ids = () => Object.fromEntries(files.registry.list().map((e) => [e.path, e.id]));
const onDisk = () => JSON.parse(readFileSync(join(scope, 'game', 'file-metas.json'), 'utf8'));
const file = (entryPath: string) => ({ fullPath: entryPath.split('/'), kind: 'file' as const });
const folder = (entryPath: string) => ({ fullPath: entryPath.split('/'), kind: 'directory' as const });

describe('registry operations keep entries and files in step', () => {
  const table: {
    name: string;
    tree: Record<string, string>;
    run: () => Promise<unknown>;
    entries: Record<string, object>;
    /** Paths whose identifier must survive the operation: [before, after]. */
    keepsId?: [string, string];
    exists?: Record<string, boolean>;
  }[] = [
    {
      name: 'upload types files by their extension',
      tree: {},
      run: async () => {
        await files.uploadFile(['assets', 'images'], new File(['x'], 'Logo.PNG'));
        await files.uploadFile(['assets', 'docs'], new File(['x'], 'notes.txt'));
      },
      entries: {
        'assets/images/Logo.PNG': {
          type: 'image',
          extension: 'png',
          name: 'Logo',
          copyToBuild: true,
          containingPath: ['assets', 'images'],
        },
        'assets/docs/notes.txt': { type: 'other', extension: 'txt', copyToBuild: false, props: {} },
      },
    },
    {
      name: 'a new font gets its family and is loaded',
      tree: {},
      run: () => files.createFile(['assets', 'fonts'], 'NovaMono-400.woff2', 'font'),
      entries: { 'assets/fonts/NovaMono-400.woff2': { type: 'font', props: { fontFamily: 'NovaMono-400' } } },
    },
    {
      name: 'renaming a character to .png keeps its type and id',
      tree: { 'assets/characters/Hero.oxch': '{"key":"hero","variants":{"happy":{}}}' },
      run: () => files.renameEntry(file('assets/characters/Hero.oxch'), 'Hero.png'),
      entries: { 'assets/characters/Hero.png': { type: 'character', extension: 'png', props: { key: 'hero', variants: ['happy'] } } },
      keepsId: ['assets/characters/Hero.oxch', 'assets/characters/Hero.png'],
    },
    {
      name: 'duplicating twice numbers the copies',
      tree: { 'assets/scenes/a.oxsc': '{}' },
      run: async () => {
        expect(await files.duplicateFile(['assets', 'scenes', 'a.oxsc'])).toBe('a copy.oxsc');
        expect(await files.duplicateFile(['assets', 'scenes', 'a.oxsc'])).toBe('a copy 2.oxsc');
      },
      entries: {
        'assets/scenes/a.oxsc': { type: 'scene' },
        'assets/scenes/a copy.oxsc': { type: 'scene' },
        'assets/scenes/a copy 2.oxsc': { type: 'scene' },
      },
    },
    {
      name: 'deleting a folder drops everything below it and nothing beside it',
      tree: { 'assets/sub scenes/x.oxsc': '{}', 'assets/sub scenes/deep/y.png': 'y', 'assets/sub scenes2/z.oxsc': '{}' },
      run: () => files.deleteEntries([folder('assets/sub scenes')]),
      entries: { 'assets/sub scenes2/z.oxsc': { type: 'scene' } },
      exists: { 'assets/sub scenes': false },
    },
    {
      name: 'renaming a folder moves its entries and keeps their ids',
      tree: { 'assets/ui/box.png': 'b', 'assets/uix/other.png': 'o' },
      run: () => files.renameEntry(folder('assets/ui'), 'menu'),
      entries: { 'assets/menu/box.png': { type: 'image' }, 'assets/uix/other.png': { type: 'image' } },
      keepsId: ['assets/ui/box.png', 'assets/menu/box.png'],
    },
    {
      name: 'moving files skips folders and files already there',
      tree: { 'assets/a/one.png': '1', 'assets/b/two.png': '2', 'assets/a/sub/three.png': '3' },
      run: () => files.moveEntries([file('assets/a/one.png'), folder('assets/a/sub'), file('assets/b/two.png')], ['assets', 'b']),
      entries: { 'assets/b/one.png': {}, 'assets/b/two.png': {}, 'assets/a/sub/three.png': {} },
      keepsId: ['assets/a/one.png', 'assets/b/one.png'],
      exists: { 'assets/a/one.png': false },
    },
    {
      name: 'readDir registers unknown files of the listed folder below assets only',
      tree: {},
      run: async () => {
        await backend.writeText(['assets', 'new', 'pic.webp'], 'p');
        await backend.writeText(['assets', 'new', 'deeper', 'skip.png'], 's');
        await backend.writeText(['root-file.txt'], 'r');
        await backend.writeText(['notes', 'outside.png'], 'o');
        await files.readDir(['assets', 'new']);
        await files.readDir([]);
        await files.readDir(['notes']);
      },
      entries: { 'assets/new/pic.webp': { type: 'image' } },
    },
  ];

  it.each(table.map((row) => [row.name, row] as const))('%s', async (_name, row) => {
    await given(row.tree);
    const before = ids();
    await row.run();
    const entries = Object.fromEntries(files.registry.list().map((e) => [e.path, e]));
    expect(Object.keys(entries).sort()).toEqual(Object.keys(row.entries).sort());
    for (const [path, expected] of Object.entries(row.entries)) expect(entries[path]).toMatchObject(expected);
    if (row.keepsId) expect(ids()[row.keepsId[1]]).toBe(before[row.keepsId[0]]);
    for (const [path, exists] of Object.entries(row.exists ?? {})) expect(await backend.fileExists(path.split('/'))).toBe(exists);
    // The file on disk holds exactly the in-memory entries.
    const stored = onDisk();
    expect(stored.version).toBe(1);
    expect(
      Object.values(stored.assets)
        .map((e) => (e as { path: string }).path)
        .sort(),
    ).toEqual(Object.keys(row.entries).sort());
    for (const [id, e] of Object.entries(stored.assets as Record<string, { path: string }>)) {
      expect(Object.keys(e)).toEqual(['path', 'type', 'copyToBuild', 'props']);
      expect(entries[e.path]!.id).toBe(id);
    }
  });
});

describe('refused and failed operations leave the registry alone', () => {
  it('refuses to rename or create onto a taken name', async () => {
    await given({ 'assets/a.png': 'A', 'assets/b.png': 'B' });
    const before = ids();
    await expect(files.renameEntry(file('assets/a.png'), 'b.png')).rejects.toThrow(/already exists/);
    await expect(files.createFile(['assets'], 'a.png', 'new')).rejects.toThrow(/already exists/);
    expect(ids()).toEqual(before);
    expect(await backend.readText(['assets', 'a.png'])).toBe('A');
    expect(await backend.readText(['assets', 'b.png'])).toBe('B');
  });

  it('reports a move onto a taken name and keeps both files', async () => {
    await given({ 'assets/a/same.png': 'from a', 'assets/b/same.png': 'from b' });
    const skipped = await files.moveEntries([file('assets/a/same.png')], ['assets', 'b']);
    expect(skipped).toEqual([{ path: 'assets/a/same.png', reason: '"same.png" already exists in the target folder.' }]);
    expect(await backend.readText(['assets', 'a', 'same.png'])).toBe('from a');
    expect(await backend.readText(['assets', 'b', 'same.png'])).toBe('from b');
    expect(files.registry.list()).toHaveLength(2);
  });

  it('keeps the entry of a file the back-end failed to delete', async () => {
    await given({ 'assets/keep.png': 'k', 'assets/gone.png': 'g' });
    await expect(files.deleteEntries([file('assets/missing.png'), file('assets/gone.png')])).rejects.toThrow(/could not be deleted/);
    expect(files.registry.list().map((e) => e.path)).toEqual(['assets/keep.png']);
  });

  it('writes the registry once per operation, not once per file', async () => {
    await given({ 'assets/1.png': '', 'assets/2.png': '', 'assets/3.png': '' });
    let writes = 0;
    const write = backend.writeText.bind(backend);
    backend.writeText = async (path, text) => {
      if (path.join('/') === 'file-metas.json') writes++;
      return write(path, text);
    };
    await files.deleteEntries(['1', '2', '3'].map((n) => file(`assets/${n}.png`)));
    expect(writes).toBe(1);
    for (const n of ['4', '5', '6']) await backend.writeBytes(['assets', 'new', `${n}.png`], new Uint8Array());
    await files.readDir(['assets', 'new']);
    expect(writes).toBe(2);
  });
});

describe('loading the registry', () => {
  it.each([
    ['an array (older form)', '[{"path":"assets/x.png"}]'],
    ['another version', '{"version":2,"assets":{}}'],
    ['text that is not JSON', '{ broken'],
    ['nothing at all', null],
  ])('rebuilds from the files when it finds %s', async (_what, content) => {
    await backend.writeJson(['assets', 'scenes', 'menu.oxsc'], { root: { props: { subScene: true } } });
    await backend.writeJson(['assets', 'characters', 'hero.oxch'], { key: 'hero', emotes: { sad: 'sad.png', happy: 'h.png' } });
    if (content !== null) await backend.writeText(['file-metas.json'], content);
    await files.load();
    expect(files.registry.filesOfType('subscene').map((e) => e.path)).toEqual(['assets/scenes/menu.oxsc']);
    expect(files.registry.filesOfType('scene')).toEqual([]);
    expect(files.registry.get('assets/characters/hero.oxch')!.props).toEqual({ key: 'hero', variants: ['sad', 'happy'] });
    expect(onDisk().version).toBe(1);
  });

  it.each([
    ['no files, refused', {}, false, true, false],
    ['no files, confirmed', {}, true, true, true],
    ['files present', { 'assets/images/a.png': 'x' }, false, false, true],
  ])('rebuilding from %s: asks only when no file is found, writes only when not refused', async (_what, tree, answer, asked, written) => {
    await given({ 'assets/images/old.png': 'x' });
    await backend.deleteEntry(['assets', 'images', 'old.png'], false);
    for (const [path, text] of Object.entries(tree)) await backend.writeText(path.split('/'), text);
    const before = onDisk();
    let questions = 0;
    const rebuilt = await files.rebuild(async () => (questions++, answer));
    expect([questions > 0, rebuilt]).toEqual([asked, written]);
    if (written) expect(Object.values(onDisk().assets).map((e) => (e as { path: string }).path)).toEqual(Object.keys(tree));
    else expect(onDisk()).toEqual(before);
  });

  it('stops on a registry it cannot read and leaves the file untouched', async () => {
    await backend.createFolder(['file-metas.json']);
    await expect(files.load()).rejects.toThrow(RegistryReadError);
    expect(await backend.readDir(['file-metas.json'])).toEqual([]);
    expect(await backend.fileExists(['file-metas.json'])).toBe(true);
  });

  it('fills a missing font family on load, saves it and loads the face once', async () => {
    await backend.writeText(['assets', 'fonts', 'Nova.ttf'], 'f');
    await backend.writeJson(['file-metas.json'], {
      version: 1,
      assets: { 'b6c1f7d4-0000-4000-8000-000000000000': { path: 'assets/fonts/Nova.ttf', type: 'font', copyToBuild: true } },
    });
    await files.load();
    expect(onDisk().assets['b6c1f7d4-0000-4000-8000-000000000000'].props).toEqual({ fontFamily: 'Nova' });
    await files.loadFonts();
    expect(fonts.families).toEqual(['Nova']);
  });

  it('drops entries whose path would escape the project and keeps one entry per path', async () => {
    await backend.writeJson(['file-metas.json'], {
      version: 1,
      assets: {
        a: { path: 'assets/../../etc/passwd', type: 'other', copyToBuild: false, props: {} },
        b: { path: 'assets/x.png', type: 'image', copyToBuild: true, props: {} },
        c: { path: 'assets/x.png', type: 'image', copyToBuild: true, props: {} },
      },
    });
    await files.load();
    expect(files.registry.list().map((e) => [e.id, e.path])).toEqual([['c', 'assets/x.png']]);
  });
});
