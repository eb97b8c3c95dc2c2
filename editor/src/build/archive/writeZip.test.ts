import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, describe, expect, it } from 'vitest';
import { DiskFile } from '../../../../scripts/cli/diskFile';
import { createNodeTools } from '../../../../scripts/cli/nodeTools';
import { pageTools } from '../tools/pageTools';
import { writeZip, type ArchiveFile } from './writeZip';

const encode = (text: string) => new TextEncoder().encode(text);
// Bytes no compressor can shrink.
const noise = (size: number) => new Uint8Array(randomBytes(size));

const files: ArchiveFile[] = [
  { path: 'index.html', content: encode('<p>hello</p>'.repeat(200)), store: false },
  { path: 'assets/images/Ünïcode name.png', content: noise(5000), store: true },
  { path: 'assets/data/blob.bin', content: noise(3000), store: false },
  { path: 'empty.txt', content: new Uint8Array(), store: false },
];

// The command line's tools write the archive straight to its file.
const archiveFile = join(tmpdir(), `ostrel-zip-${process.pid}.zip`);
afterAll(() => rmSync(archiveFile, { force: true }));

describe.each([
  ['page', pageTools],
  ['node', createNodeTools()],
  ['node (to a file)', createNodeTools(archiveFile)],
] as const)('a zip written with the %s tools', (_name, tools) => {
  it('reads back whole, in order, stored or deflated as fits, and passes zip\'s own test', async () => {
    const progress: number[] = [];
    const blob = await writeZip(files, tools, (done) => progress.push(done));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const zip = await JSZip.loadAsync(bytes);
    expect(Object.keys(zip.files)).toEqual(files.map((file) => file.path));
    for (const file of files) expect(await zip.file(file.path)!.async('uint8array')).toEqual(file.content);
    // Text shrinks; media and what DEFLATE cannot shrink are stored.
    expect(blob.size).toBeLessThan(5000 + 3000 + 1000);
    expect(progress.at(-1)).toBe(1);

    const dir = mkdtempSync(join(tmpdir(), 'ostrel-zip-'));
    try {
      writeFileSync(join(dir, 'game.zip'), bytes);
      const zipFile = join(dir, 'game.zip');
      expect(execFileSync('unzip', ['-t', zipFile], { encoding: 'utf8' })).toMatch(/No errors detected/);
      const methods = execFileSync('unzip', ['-v', zipFile], { encoding: 'utf8' }).match(/\b(Stored|Defl:\w)\b/g);
      expect(methods).toEqual(['Defl:N', 'Stored', 'Stored', 'Stored']);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

it('records each file\'s Unix mode, which unzip restores', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'ostrel-modes-'));
  try {
    const archive = await writeZip(
      [
        { path: 'OstrelPlayer', content: encode('#!/bin/sh\n'), store: false, mode: 0o755 },
        { path: 'game/index.html', content: encode('<p>hi</p>'), store: false },
      ],
      pageTools,
    );
    writeFileSync(join(dir, 'game.zip'), new Uint8Array(await archive.arrayBuffer()));
    execFileSync('unzip', ['-q', join(dir, 'game.zip'), '-d', join(dir, 'out')]);
    expect(statSync(join(dir, 'out/OstrelPlayer')).mode & 0o777).toBe(0o755);
    expect(statSync(join(dir, 'out/game/index.html')).mode & 0o777).toBe(0o644);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

it('refuses more files than a zip without Zip64 can list', async () => {
  const files = Array.from({ length: 65_536 }, (_, i) => ({ path: `f${i}`, content: new Uint8Array(), store: true }));
  await expect(writeZip(files, pageTools)).rejects.toThrow('The game is too large for a zip archive: 65536 files, at most 65535');
});

describe('project files the command line copies from disk', () => {
  const dir = mkdtempSync(join(tmpdir(), 'ostrel-copied-'));
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  /** A file on disk as the folder source hands it out. */
  function onDisk(name: string, content: Uint8Array): DiskFile {
    writeFileSync(join(dir, name), content);
    return new DiskFile(join(dir, name), content.length);
  }

  it.each([['in memory', undefined], ['to a file', join(dir, 'game.zip')]])('go into the archive whole (%s)', async (_mode, output) => {
    // More than one read's worth, so the copy goes piece by piece.
    const picture = noise(1_500_000);
    const files: ArchiveFile[] = [
      { path: 'index.html', content: encode('<p>hi</p>'), store: false },
      { path: 'assets/images/big.png', content: onDisk('big.png', picture), store: true },
      { path: 'assets/images/empty.png', content: onDisk('empty.png', new Uint8Array()), store: true },
    ];
    const zip = await JSZip.loadAsync(await (await writeZip(files, createNodeTools(output))).arrayBuffer(), { checkCRC32: true });
    // Compared as buffers: element by element would take seconds.
    expect(Buffer.from(await zip.file('assets/images/big.png')!.async('uint8array')).equals(picture)).toBe(true);
    expect(await zip.file('assets/images/empty.png')!.async('uint8array')).toEqual(new Uint8Array());
    expect(await zip.file('index.html')!.async('string')).toBe('<p>hi</p>');
  });

  it('are checksummed as they are copied, so the archive holds what was copied', async () => {
    const file = onDisk('edited.png', Uint8Array.of(1, 2, 3, 4));
    writeFileSync(file.path, Uint8Array.of(5, 6, 7, 8));
    const blob = await writeZip([{ path: 'edited.png', content: file, store: true }], createNodeTools(join(dir, 'edited.zip')));
    const zip = await JSZip.loadAsync(await blob.arrayBuffer(), { checkCRC32: true });
    expect(await zip.file('edited.png')!.async('uint8array')).toEqual(Uint8Array.of(5, 6, 7, 8));
  });

  it.each([
    ['in memory', undefined, new Uint8Array(4)],
    ['to a file', join(dir, 'changed.zip'), new Uint8Array(4)],
    ['grown', join(dir, 'grown.zip'), new Uint8Array(9)],
  ])('fail the build when they change between a checksum and their copy (%s)', async (_mode, output, replacement) => {
    const file = onDisk('changing.png', Uint8Array.of(1, 2, 3, 4));
    const tools = createNodeTools(output);
    tools.crc32(file);
    writeFileSync(file.path, replacement);
    await expect(tools.archiveBlob([encode('header'), file])).rejects.toThrow('changed while the game was being built');
  });
});

it('records Unix permissions where given, so unzip makes a program executable', async () => {
  const bytes = new Uint8Array(
    await (
      await writeZip(
        [
          { path: 'Player', content: encode('#!/bin/sh\n'), store: false, mode: 0o755 },
          { path: 'README.txt', content: encode('read me'), store: false },
        ],
        pageTools,
      )
    ).arrayBuffer(),
  );
  const dir = mkdtempSync(join(tmpdir(), 'ostrel-zip-mode-'));
  try {
    writeFileSync(join(dir, 'game.zip'), bytes);
    execFileSync('unzip', ['-q', join(dir, 'game.zip'), '-d', join(dir, 'out')]);
    expect(statSync(join(dir, 'out', 'Player')).mode & 0o777).toBe(0o755);
    // No mode recorded: unzip's default, which is never executable.
    expect(statSync(join(dir, 'out', 'README.txt')).mode & 0o111).toBe(0);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
