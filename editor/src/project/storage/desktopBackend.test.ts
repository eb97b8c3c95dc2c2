import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DesktopBackend, lastProjectKey, recentProjectsKey } from './desktopBackend';
import { conformanceCases } from './testing/conformance';
import { createFolderBridge, MemoryStorage } from './testing/folderBridge';

let scope: string;
let bridge: ReturnType<typeof createFolderBridge>;
let storage: MemoryStorage;

beforeEach(() => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-desktop-'));
  bridge = createFolderBridge(scope);
  storage = new MemoryStorage();
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

function projectFolder(name: string, settings?: object): string {
  const folder = join(scope, name);
  mkdirSync(folder, { recursive: true });
  if (settings) writeFileSync(join(folder, 'project.json'), JSON.stringify(settings));
  return folder;
}

describe('desktop back-end conformance', () => {
  it.each(conformanceCases.map((c) => [c.name, c] as const))('%s', async (_name, testCase) => {
    const backend = new DesktopBackend(bridge, storage);
    expect(await backend.openProject(projectFolder('p'))).toBe(true);
    await testCase.run(backend);
  });
});

describe('desktop back-end projects and sessions', () => {
  it('keeps one entry per folder, newest first, at most ten', async () => {
    const backend = new DesktopBackend(bridge, storage);
    const folders = Array.from({ length: 11 }, (_, i) => projectFolder(`game ${i}`));
    for (const folder of [folders[0]!, folders[1]!, folders[0]!]) {
      await backend.openProject(folder);
      await backend.saveSession();
    }
    expect(JSON.parse(storage.getItem(recentProjectsKey)!)).toEqual([
      { name: 'game 0', path: folders[0] },
      { name: 'game 1', path: folders[1] },
    ]);
    for (const folder of folders.slice(1)) {
      await backend.openProject(folder);
      await backend.saveSession();
    }
    const list = JSON.parse(storage.getItem(recentProjectsKey)!) as { path: string }[];
    expect(list).toHaveLength(10);
    expect(list[0]!.path).toBe(folders[10]);
    expect(list.map((item) => item.path)).not.toContain(folders[0]);
    expect(storage.getItem(lastProjectKey)).toBe(folders[10]);
  });

  it('restores the last folder, and forgets it once the folder is gone or out of reach', async () => {
    const folder = projectFolder('kept');
    storage.setItem(lastProjectKey, folder);
    const backend = new DesktopBackend(bridge, storage);
    expect(await backend.restoreSession()).toBe(true);
    expect(backend.folderName()).toBe('kept');

    rmSync(folder, { recursive: true });
    expect(await new DesktopBackend(bridge, storage).restoreSession()).toBe(false);
    expect(storage.getItem(lastProjectKey)).toBeNull();

    storage.setItem(lastProjectKey, '/etc');
    expect(await new DesktopBackend(bridge, storage).restoreSession()).toBe(false);
    expect(storage.getItem(lastProjectKey)).toBeNull();
  });

  it('lists names and icons from project.json, and renames without touching the folder', async () => {
    const folder = projectFolder('folder-name', { name: '  Shown Name ', 'project.icon': 'assets/images/icon.png', extra: 1 });
    const plain = projectFolder('no-settings');
    const backend = new DesktopBackend(bridge, storage);
    for (const f of [plain, folder]) {
      await backend.openProject(f);
      await backend.saveSession();
    }
    const [first, second] = await backend.listProjects();
    expect(first).toMatchObject({ id: folder, name: 'Shown Name', icon: 'assets/images/icon.png', path: folder });
    expect(first!.modified).toBeGreaterThan(0);
    expect(second).toEqual({ id: plain, name: 'no-settings', modified: 0, path: plain });

    expect(await backend.renameProject(folder, 'Renamed')).toBe(true);
    expect(JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8'))).toEqual({
      name: 'Renamed',
      'project.icon': 'assets/images/icon.png',
      extra: 1,
    });
    expect((await backend.listProjects())[0]!.name).toBe('Renamed');
    expect(existsSync(folder)).toBe(true);

    writeFileSync(join(plain, 'project.json'), '{ broken');
    expect(await backend.renameProject(plain, 'X')).toBe(false);
    expect(readFileSync(join(plain, 'project.json'), 'utf8')).toBe('{ broken');
  });

  it('opens a typed path only when it exists, and asks for a folder otherwise', async () => {
    const backend = new DesktopBackend(bridge, storage);
    expect(await backend.openProject(join(scope, 'missing'))).toBe(false);
    bridge.folderAnswers.push(null);
    expect(await backend.openProject('')).toBe(false);
    bridge.folderAnswers.push(projectFolder('picked'));
    expect(await backend.openProject('')).toBe(true);
    expect(backend.folderName()).toBe('picked');
  });

  it('creates a project from an archive with a fresh id, and refuses archives that climb out', async () => {
    const zip = new JSZip();
    zip.file('project.json', JSON.stringify({ name: 'Old', id: 'aaaaaaaa', created: 123, 'git.branch': 'main' }));
    zip.file('assets/chapters/first.oxcp', '{}');
    const backend = new DesktopBackend(bridge, storage);
    bridge.folderAnswers.push(scope);
    expect(await backend.createProjectFromZip('Imported', await zip.generateAsync({ type: 'uint8array' }))).toBe(true);
    const settings = JSON.parse(readFileSync(join(scope, 'Imported', 'project.json'), 'utf8'));
    expect(settings).toMatchObject({ name: 'Imported', created: 123, 'git.branch': 'main' });
    expect(settings.id).toMatch(/^[0-9a-f]{8}$/);
    expect(settings.id).not.toBe('aaaaaaaa');
    expect(existsSync(join(scope, 'Imported', 'assets', 'chapters', 'first.oxcp'))).toBe(true);

    const evil = new JSZip();
    evil.file('ok.txt', 'fine');
    evil.file('../escaped.txt', 'bad');
    bridge.folderAnswers.push(scope);
    await expect(backend.createProjectFromZip('Evil', await evil.generateAsync({ type: 'uint8array' }))).rejects.toMatchObject({
      text: { key: 'hub.errors.unsafeEntry' },
    });
    expect(existsSync(join(scope, 'escaped.txt'))).toBe(false);
    expect(existsSync(join(scope, 'Evil'))).toBe(false);
  });

  it('labels file data by extension for use inside the editor', async () => {
    const backend = new DesktopBackend(bridge, storage);
    await backend.openProject(projectFolder('typed'));
    const types: Record<string, string> = {};
    for (const name of ['a.PNG', 'b.jpeg', 'c.svg', 'd.m4a', 'e.md', 'f.json', 'g.oxsc', 'h']) {
      await backend.writeText(['assets', name], 'x');
      types[name] = (await backend.readBytes(['assets', name]))!.type;
    }
    expect(types).toEqual({
      'a.PNG': 'image/png',
      'b.jpeg': 'image/jpeg',
      'c.svg': 'image/svg+xml',
      'd.m4a': 'audio/mp4',
      'e.md': 'text/markdown; charset=utf-8',
      'f.json': 'application/json',
      'g.oxsc': '',
      h: '',
    });
  });
});
