import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { asOpened, folderSource } from './folderSource';

describe('folderSource', () => {
  let base: string;
  let project: string;

  beforeAll(() => {
    base = mkdtempSync(join(tmpdir(), 'ostrel-source-'));
    project = join(base, 'project');
    mkdirSync(join(project, 'assets', 'images'), { recursive: true });
    writeFileSync(join(project, 'project.json'), '{"name": "Demo", "build.buildType": "prod"}');
    writeFileSync(join(project, 'assets', 'images', 'Red Dot.png'), Uint8Array.of(1, 2, 3));
    writeFileSync(join(base, 'secret.txt'), 'outside');
    symlinkSync(join(base, 'secret.txt'), join(project, 'assets', 'images', 'escape.png'));
    symlinkSync(join(project, 'assets', 'images', 'Red Dot.png'), join(project, 'assets', 'alias.png'));
    symlinkSync(base, join(project, 'assets', 'up'));
  });
  afterAll(() => rmSync(base, { recursive: true, force: true }));

  it('reads text and bytes of files inside the folder, and gives null for a missing file', async () => {
    const source = await folderSource(project);
    expect(JSON.parse((await source.readText(['project.json']))!)).toMatchObject({ name: 'Demo' });
    expect(await source.readBytes(['assets', 'images', 'Red Dot.png'])).toEqual(Uint8Array.of(1, 2, 3));
    // A link that stays inside the folder is an ordinary file.
    expect(await source.readBytes(['assets', 'alias.png'])).toEqual(Uint8Array.of(1, 2, 3));
    expect(await source.readBytes(['assets', 'gone.png'])).toBeNull();
    expect(await source.readText(['assets'])).toBeNull();
    // Files to copy are checked now and read when the archive is written.
    expect(await source.fileToCopy!(['assets', 'alias.png'])).toMatchObject({
      path: join(project, 'assets', 'images', 'Red Dot.png'),
      length: 3,
    });
    expect(await source.fileToCopy!(['assets', 'gone.png'])).toBeNull();
    expect(await source.fileToCopy!(['assets'])).toBeNull();
  });

  it.each([
    [['..', 'secret.txt'], '"..'],
    [['assets', '..', '..', 'secret.txt'], '"..'],
    [['/etc', 'passwd'], '"/"'],
    [['C:', 'secret.txt'], 'drive letter'],
    [['assets', ''], 'empty'],
    [[], 'not a file'],
    [['assets', 'images', 'escape.png'], 'outside the project folder'],
    [['assets', 'up', 'secret.txt'], 'outside the project folder'],
  ])('refuses %j and says why', async (path, reason) => {
    const refusals: string[] = [];
    const source = await folderSource(project, (_, why) => refusals.push(why));
    expect(await source.readBytes(path)).toBeNull();
    expect(await source.readText(path)).toBeNull();
    expect(await source.fileToCopy!(path)).toBeNull();
    expect(refusals).toHaveLength(3);
    expect(refusals[0]).toContain(reason);
  });

  it('fails for a folder that does not exist', async () => {
    await expect(folderSource(join(base, 'nowhere'))).rejects.toThrow();
  });

  it('asOpened upgrades project.json and replaces the keys it is given, in memory only, and passes a broken file on unchanged', async () => {
    const source = asOpened(await folderSource(project), { 'build.buildType': 'dev' });
    expect(JSON.parse((await source.readText(['project.json']))!)).toEqual({
      name: 'Demo',
      'build.buildType': 'dev',
      'build.splashScreens': [],
    });
    expect(readFileSync(join(project, 'project.json'), 'utf8')).toBe('{"name": "Demo", "build.buildType": "prod"}');
    expect(await source.readBytes(['assets', 'images', 'Red Dot.png'])).toEqual(Uint8Array.of(1, 2, 3));

    const broken = asOpened({ readText: async () => '{"name": ', readBytes: async () => null }, { x: 1 });
    expect(await broken.readText(['project.json'])).toBe('{"name": ');
    const missing = asOpened({ readText: async () => null, readBytes: async () => null }, { x: 1 });
    expect(await missing.readText(['project.json'])).toBeNull();
  });
});
