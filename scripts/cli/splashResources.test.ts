import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { splashFolderResources } from './splashResources';

describe('splash packs read from the repository', () => {
  let base: string;
  beforeAll(() => {
    base = mkdtempSync(join(tmpdir(), 'ostrel-splash-'));
    mkdirSync(join(base, 'splash', 'ostrel', 'images'), { recursive: true });
    writeFileSync(join(base, 'splash', 'ostrel', 'ostrel_splash.oxsc'), '{}');
    writeFileSync(join(base, 'splash', 'ostrel', 'images', 'logo.svg'), '<svg/>');
    writeFileSync(join(base, 'splash', 'notes.txt'), 'not a pack');
    mkdirSync(join(base, 'elsewhere'));
  });
  afterAll(() => rmSync(base, { recursive: true, force: true }));

  it('zips a pack folder with its files at the archive root', async () => {
    const pack = await splashFolderResources(join(base, 'splash')).splashPack('ostrel');
    const zip = await JSZip.loadAsync(pack!);
    expect(
      Object.values(zip.files)
        .filter((file) => !file.dir)
        .map((file) => file.name)
        .sort(),
    ).toEqual(['images/logo.svg', 'ostrel_splash.oxsc']);
  });

  it.each(['madeByHumans', 'notes.txt', '../elsewhere', '.', ''])('has no pack %j', async (id) => {
    expect(await splashFolderResources(join(base, 'splash')).splashPack(id)).toBeNull();
  });

  it('has no packs at all when the folder is missing', async () => {
    expect(await splashFolderResources(join(base, 'missing')).splashPack('ostrel')).toBeNull();
  });
});
