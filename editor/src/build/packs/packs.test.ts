import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { honest, rawZip, zeros } from '../../project/storage/testing/hostileArchives';
import { pageTools } from '../tools/pageTools';
import { packArchive, projectFilesReader } from '../archive/folderArchive';
import { creditsForDialog, creditsText, parseCredits, splitTags } from './credits';
import { importPack } from './packImport';

const proposal = { folderName: 'Forest', author: 'Project Author', generativeAIUsed: true };

describe('pack credits', () => {
  it('start from the project for a folder without a record, and keep the first export\'s time on every later one', () => {
    const first = creditsForDialog(null, proposal, 1000);
    expect(first).toMatchObject({ version: 1, name: 'Forest', author: 'Project Author', packVersion: '1.0.0', generativeAIUsed: true, created: 1000 });
    const edited = { ...first, license: 'CC-BY 4.0', tags: splitTags(' trees, , night ,'), credits: 'Drawn by Ana' };
    expect(edited.tags).toEqual(['trees', 'night']);

    const again = creditsForDialog(creditsText(edited), { ...proposal, author: 'Someone Else' }, 9000);
    expect(again).toEqual(edited);
    expect(parseCredits(creditsText(again), 12_000)).toEqual(edited);
  });

  it('are written as the file describes them: every field, in order, indented by two spaces', () => {
    const text = creditsText(creditsForDialog(null, proposal, 5));
    expect(Object.keys(JSON.parse(text))).toEqual([
      'version', 'name', 'author', 'packVersion', 'license', 'description', 'website', 'contactEmail', 'tags', 'credits', 'generativeAIUsed', 'created',
    ]);
    expect(text).toMatch(/^{\n {2}"version": 1,\n/);
  });

  it.each([
    ['tags', '{"tags": "a, b"}'],
    ['tags', '{"tags": ["a", 2]}'],
    ['created', '{"created": "yesterday"}'],
    ['generativeAIUsed', '{"generativeAIUsed": "no"}'],
    ['name', '{"name": null}'],
    ['version', '{"version": "1"}'],
  ])('refuse a record whose "%s" has the wrong type, naming the field', (field, text) => {
    expect(() => parseCredits(text, 0)).toThrow(expect.objectContaining({ field, text: expect.objectContaining({ values: expect.objectContaining({ field }) }) }));
  });

  it('let the export dialog start from the usable fields of a damaged record', () => {
    const record = creditsForDialog('{"name": "Kept", "tags": "not a list", "created": 77}', proposal, 1);
    expect(record).toMatchObject({ name: 'Kept', tags: [], created: 77, author: '' });
    expect(creditsForDialog('not json', proposal, 3)).toMatchObject({ name: 'Forest', created: 3 });
  });
});

describe('pack import into a project folder', () => {
  let scope: string;
  let project: string;
  let backend: DesktopBackend;
  beforeEach(async () => {
    scope = mkdtempSync(join(tmpdir(), 'ostrel-packs-'));
    project = join(scope, 'p');
    mkdirSync(join(project, 'assets'), { recursive: true });
    writeFileSync(join(project, 'project.json'), '{"name":"P"}');
    backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    expect(await backend.openProject(project)).toBe(true);
  });
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  const assetsFiles = () =>
    readdirSync(join(project, 'assets'), { recursive: true, withFileTypes: true })
      .map((entry) => relative(join(project, 'assets'), join(entry.parentPath, entry.name)) + (entry.isDirectory() ? '/' : ''))
      .sort();

  it('round-trips an exported folder: one top folder, a free name beside a taken one, the credits read back', async () => {
    mkdirSync(join(project, 'assets/Forest/trees'), { recursive: true });
    writeFileSync(join(project, 'assets/Forest/trees/oak.txt'), 'oak');
    const record = { ...creditsForDialog(null, proposal, 42), description: 'Woods' };
    writeFileSync(join(project, 'assets/Forest/credits.oxcd'), creditsText(record));
    const pack = await packArchive(projectFilesReader(backend), ['assets', 'Forest'], pageTools);
    expect(Object.keys((await JSZip.loadAsync(await pack.arrayBuffer())).files)).toEqual(['Forest/credits.oxcd', 'Forest/trees/oak.txt']);

    const imported = await importPack(backend, pack, 'Forest.ox-pack');
    expect(imported).toEqual({ folder: 'Forest (2)', credits: record });
    expect(readFileSync(join(project, 'assets/Forest (2)/trees/oak.txt'), 'utf8')).toBe('oak');
  });

  it('names a pack with files at its top after the zip file', async () => {
    const bytes = rawZip([honest('a.png', 'a'), honest('sub/b.png', 'b')]);
    expect(await importPack(backend, bytes, 'Props.zip')).toEqual({ folder: 'Props', credits: null });
    expect(assetsFiles()).toEqual(['Props/', 'Props/a.png', 'Props/sub/', 'Props/sub/b.png']);
  });

  it.each([
    ['a file that is no zip', new TextEncoder().encode('hello'), 'packs.errors.notZip'],
    ['an empty zip', rawZip([]), 'packs.errors.empty'],
    ['a "../" entry', rawZip([honest('Pack/a.txt', 'a'), honest('Pack/../../evil.txt', 'x')]), 'hub.errors.unsafeEntry'],
    ['a 1 GiB zip bomb', rawZip([honest('Pack/a.txt', 'a'), zeros('Pack/zeros.bin', 1024 * 1024 * 1024)]), 'hub.errors.archiveRatio'],
    ['credits with a wrong type', rawZip([honest('Pack/credits.oxcd', '{"tags": 3}'), honest('Pack/a.txt', 'a')]), 'packs.errors.creditsField'],
    // Only found while writing: the files before it landed and are taken away again.
    ['a file that unpacks past its declared size', rawZip([honest('Pack/a.txt', 'a'), zeros('Pack/liar.bin', 64 * 1024 * 1024, 10)]), 'hub.errors.archiveDamaged'],
  ])('refuses %s with its reason and leaves the assets folder as it was', async (_, bytes, key) => {
    const failure = await importPack(backend, bytes, 'Pack.ox-pack').catch((error: unknown) => error);
    expect(failure).toMatchObject({ text: { key } });
    expect(assetsFiles()).toEqual([]);
  });

  it('takes an empty folder of the pack\'s name as it is, and keeps it when the import fails', async () => {
    mkdirSync(join(project, 'assets/Pack'));
    const liar = rawZip([honest('Pack/a.txt', 'a'), zeros('Pack/liar.bin', 64 * 1024 * 1024, 10)]);
    await expect(importPack(backend, liar, 'x.zip')).rejects.toBeInstanceOf(Error);
    expect(assetsFiles()).toEqual(['Pack/']);
    expect((await importPack(backend, rawZip([honest('Pack/a.txt', 'a')]), 'x.zip')).folder).toBe('Pack');
  });
});
