import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { checkOutputFolder, checkOutsideProject, unpackArchive, writeArchive } from './writeOutput';

let base: string;
beforeEach(() => {
  base = mkdtempSync(join(tmpdir(), 'ostrel-output-'));
});
afterEach(() => rmSync(base, { recursive: true, force: true }));

/** Lays out files below `folder`: path → content. */
function layOut(folder: string, files: Record<string, string>) {
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(folder, path, '..'), { recursive: true });
    writeFileSync(join(folder, path), content);
  }
  return folder;
}

const earlierBuild = {
  'index.html': '<!doctype html>',
  'meta.json': '{"build": {"builtAt": "2026-01-01T00:00:00.000Z"}}',
  'assets/old.png': 'x',
};

async function archive(files: Record<string, string>) {
  const zip = new JSZip();
  for (const [name, content] of Object.entries(files)) zip.file(name, content);
  return zip.generateAsync({ type: 'uint8array' });
}

describe('the output folder', () => {
  it.each([
    ['a folder that does not exist yet', () => join(base, 'new')],
    ['an empty folder', () => (mkdirSync(join(base, 'empty')), join(base, 'empty'))],
    ['an earlier build', () => layOut(join(base, 'game'), earlierBuild)],
    ['an earlier standalone build', () => layOut(join(base, 'pkg'), { 'game/meta.json': earlierBuild['meta.json'], 'README.txt': 'r' })],
  ])('accepts %s', async (_, folder) => {
    await expect(checkOutputFolder(folder(), ['game', 'README.txt'])).resolves.toBeUndefined();
  });

  it.each([
    ['an earlier build beside a .git folder', () => layOut(join(base, 'site'), { ...earlierBuild, '.git/HEAD': 'ref' }), 'holds ".git"'],
    [
      'a folder with only the names of a build but no build metadata',
      () => layOut(join(base, 'web'), { 'index.html': 'mine' }),
      'does not hold an earlier build',
    ],
    ['a file', () => layOut(base, { 'game.zip': 'zip' }) && join(base, 'game.zip'), 'not a folder'],
    [
      'a symbolic link',
      () => (symlinkSync(layOut(join(base, 'real'), earlierBuild), join(base, 'link')), join(base, 'link')),
      'symbolic link',
    ],
  ])('refuses %s', async (_, folder, message) => {
    await expect(checkOutputFolder(folder())).rejects.toThrow(message);
  });

  it('replaces an earlier build whole, dropping files the new one does not have', async () => {
    const folder = layOut(join(base, 'game'), earlierBuild);
    const count = await unpackArchive(
      await archive({ 'index.html': 'new', 'meta.json': earlierBuild['meta.json'], 'assets/scenes/a.js': 'a' }),
      folder,
    );
    expect(count).toBe(3);
    expect(readFileSync(join(folder, 'index.html'), 'utf8')).toBe('new');
    expect(readFileSync(join(folder, 'assets/scenes/a.js'), 'utf8')).toBe('a');
    expect(existsSync(join(folder, 'assets/old.png'))).toBe(false);
    expect(readdirSync(base)).toEqual(['game']);
  });

  it('keeps the permission bits an entry records, and no set-id bits', async () => {
    const zip = new JSZip();
    zip.file('OstrelPlayer', 'elf', { unixPermissions: 0o104755 });
    zip.file('README.txt', 'r');
    const folder = join(base, 'pkg');
    await unpackArchive(await zip.generateAsync({ type: 'uint8array', platform: 'UNIX' }), folder);
    expect(statSync(join(folder, 'OstrelPlayer')).mode & 0o7777).toBe(0o755);
    expect(statSync(join(folder, 'README.txt')).mode & 0o111).toBe(0);
  });

  it('refuses an archive entry that would leave the folder, writing nothing', async () => {
    const folder = join(base, 'out', 'game');
    // JSZip already drops "../" from names on reading; an absolute name is left to us.
    await expect(unpackArchive(await archive({ 'index.html': 'x', '/tmp/evil.js': 'x' }), folder)).rejects.toThrow('Invalid path');
    expect(existsSync(join(base, 'out'))).toBe(false);
  });
});

describe('the output archive', () => {
  const writing =
    (bytes: number[], ok = true) =>
    async (scratch: string) => {
      writeFileSync(scratch, Uint8Array.from(bytes));
      return { ok };
    };

  it('replaces the archive only when writing succeeds, creating its folder, and leaves no scratch file behind', async () => {
    const file = join(base, 'dist', 'game.zip');
    await writeArchive(file, writing([80, 75]));
    await writeArchive(file, writing([80, 75, 3]));
    await writeArchive(file, writing([1], false));
    await expect(writeArchive(file, () => Promise.reject(new Error('disk full')))).rejects.toThrow('disk full');
    expect(readFileSync(file)).toEqual(Buffer.from([80, 75, 3]));
    expect(readdirSync(join(base, 'dist'))).toEqual(['game.zip']);
  });

  it('refuses a folder as the archive before writing anything', async () => {
    mkdirSync(join(base, 'dist'));
    const write = vi.fn(writing([1]));
    await expect(writeArchive(join(base, 'dist'), write)).rejects.toThrow('--out-dir');
    expect(write).not.toHaveBeenCalled();
  });
});

describe('checkOutsideProject', () => {
  it.each([
    ['the project folder itself', 'project', true],
    ['a folder inside it', 'project/assets/build', true],
    ['a folder that holds it', '.', true],
    ['a new folder below a link to it', 'link/new/game', true],
    ['a sibling', 'game', false],
    ['a sibling whose name starts like it', 'project-build', false],
  ])('%s', async (_, output, refused) => {
    mkdirSync(join(base, 'project'));
    symlinkSync(join(base, 'project'), join(base, 'link'));
    const check = checkOutsideProject(join(base, output), join(base, 'project'));
    if (refused) await expect(check).rejects.toThrow('overlaps the project folder');
    else await expect(check).resolves.toBeUndefined();
  });
});
