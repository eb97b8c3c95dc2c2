// @vitest-environment happy-dom
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { currentDialog, settleDialog } from '../dialogs/dialogService';
import { useFileManagerStore } from './store';

let scope: string;
let folder: string;

beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-files-'));
  folder = join(scope, 'Game');
  mkdirSync(join(folder, 'assets', 'images', 'ui'), { recursive: true });
  writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d' }));
  writeFileSync(join(folder, 'assets', 'images', 'bg.png'), 'png');
});
afterEach(async () => {
  while (currentDialog.value) settleDialog({ action: null, input: '' });
  // Registering and reading sizes go on after a listing shows; let them end before the folder goes.
  await expect.poll(() => opened === null || (opened.detailsComplete && !opened.listing)).toBe(true);
  await new Promise((resolve) => setTimeout(resolve, 50));
  opened = null;
  rmSync(scope, { recursive: true, force: true });
});

let opened: ReturnType<typeof useFileManagerStore> | null = null;

async function openManager() {
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const project = useProjectStore();
  await project.openProject(backend);
  const store = useFileManagerStore();
  opened = store;
  await store.reset();
  return { project, store };
}

/** Waits for the dialog the store is about to show. */
async function nextDialog() {
  await expect.poll(() => currentDialog.value).not.toBeNull();
  return currentDialog.value!.request;
}

const registered = () =>
  Object.values(JSON.parse(readFileSync(join(folder, 'file-metas.json'), 'utf8')).assets as Record<string, { path: string }>).map(
    (a) => a.path,
  );

describe('file manager store on a real folder', () => {
  it('registers files copied in from outside once their folder is listed', async () => {
    const { store } = await openManager();
    writeFileSync(join(folder, 'assets', 'images', 'ui', 'copied.png'), 'png');
    expect(registered()).not.toContain('assets/images/ui/copied.png');
    await store.navigate(['assets', 'images', 'ui']);
    expect(store.visible.map((entry) => entry.name)).toEqual(['copied.png']);
    // Registered after the folder is shown, so a big folder's first screen never waits for it.
    await expect.poll(registered).toContain('assets/images/ui/copied.png');
    expect(store.treeRows.map((row) => row.name)).toEqual(['assets', 'images']);
  });

  it('shows a folder never listed from the registry at once, then as storage lists it', async () => {
    const { store } = await openManager();
    rmSync(join(folder, 'assets', 'images', 'bg.png'));
    writeFileSync(join(folder, 'assets', 'images', 'new.png'), 'png');
    const names = () => store.visible.map((entry) => entry.name);
    const listed = store.navigate(['assets', 'images']);
    // Only what the registry knows: the empty sub-folder and the file copied in are not there yet.
    expect(names()).toEqual(['bg.png']);
    await listed;
    expect(names()).toEqual(['ui', 'new.png']);
  });

  it('shows the names first, fills sizes and dates as they are read, and sorts by size once all are in', async () => {
    writeFileSync(join(folder, 'assets', 'images', 'a.txt'), 'x'.repeat(900));
    writeFileSync(join(folder, 'assets', 'images', 'c.txt'), 'x');
    const { store } = await openManager();
    store.sortKey = 'size';
    await store.navigate(['assets', 'images']);
    const shown = () => store.visible.map((entry) => entry.name);
    const sizes = () => store.visible.filter((entry) => entry.kind === 'file').map((entry) => store.detailsOf(entry)?.size);
    // The desktop host lists no sizes, so every one is still to be read here.
    expect(store.detailsComplete).toBe(false);
    expect(sizes()).toEqual([undefined, undefined, undefined]);
    expect(shown()).toEqual(['ui', 'a.txt', 'bg.png', 'c.txt']);
    await expect.poll(() => store.detailsComplete).toBe(true);
    expect(shown()).toEqual(['ui', 'c.txt', 'bg.png', 'a.txt']);
    expect(sizes()).toEqual([1, 3, 900]);
    expect(store.detailsOf(store.visible[1]!)!.modified).toBeGreaterThan(Date.now() - 3_600_000);
  });

  it('refuses a taken or malformed name in the dialog, before anything is written', async () => {
    const { store } = await openManager();
    const creating = store.createFolder();
    const { input } = await nextDialog();
    expect(['images', 'IMAGES', '..', 'a\\b', 'Props'].map((name) => input!.validate!(name))).toEqual(
      [
        'An item with this name already exists in this folder.',
        'An item with this name already exists in this folder.',
        '"." and ".." cannot be used as names.',
        'A name cannot contain "/" or "\\".',
        undefined,
      ].map((message) => message ?? null),
    );
    settleDialog({ action: 'ok', input: 'Props' });
    expect(await creating).toBe(true);
    expect(existsSync(join(folder, 'assets', 'Props'))).toBe(true);
    expect(store.treeRows.map((row) => row.name)).toEqual(['assets', 'images', 'Props']);
  });

  it('stops an upload at the first failure and names the files stored before it', async () => {
    const { store } = await openManager();
    const uploading = store.upload(
      [
        { folder: ['Pack', 'sfx'], file: new File(['a'], 'one.wav') },
        { folder: [], file: new File(['b'], 'bad\\name.txt') },
        { folder: [], file: new File(['c'], 'three.txt') },
      ],
      ['assets'],
    );
    const { title, message } = await nextDialog();
    expect(title).toBe('Upload Stopped');
    expect(message).toContain('"bad\\name.txt" could not be stored');
    expect(message).toMatch(/Stored before it:\nPack\/sfx\/one\.wav$/);
    settleDialog({ action: 'ok', input: '' });
    expect(await uploading).toBe(false);
    expect(readFileSync(join(folder, 'assets', 'Pack', 'sfx', 'one.wav'), 'utf8')).toBe('a');
    expect(existsSync(join(folder, 'assets', 'three.txt'))).toBe(false);
    expect(registered()).toContain('assets/Pack/sfx/one.wav');
  });

  it('deletes a folder after its confirmation and never offers to delete "assets"', async () => {
    const { store } = await openManager();
    const images = store.visible.find((entry) => entry.name === 'images')!;
    const removing = store.remove([images]);
    const { title, message } = await nextDialog();
    expect([title, message]).toEqual(['Delete folder', 'Delete "images"? All contents will be removed. This cannot be undone.']);
    settleDialog({ action: 'confirm', input: '' });
    expect(await removing).toBe(true);
    expect(existsSync(join(folder, 'assets', 'images'))).toBe(false);
    expect(registered()).not.toContain('assets/images/bg.png');

    await store.navigate([]);
    const assets = store.visible.find((entry) => entry.name === 'assets')!;
    expect(await store.remove([assets])).toBe(false);
    expect(currentDialog.value).toBeNull();
  });
});
