import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { serveSources } from '../support/serve';
import { openModulePage, useChromiumSession } from '../support/session';
import { conformanceCases } from '../../editor/src/project/storage/testing/conformance';

// The origin-private and device back-ends, run for real in Chromium's origin-private storage.
describe('browser storage back-ends in Chromium', () => {
  const session = useChromiumSession(serveSources);
  let page: Page;

  beforeAll(async () => {
    page = await openModulePage(session, 'storage');
  });

  const cases = conformanceCases.map((c, index) => [c.name, index] as const);

  describe.each(['browser', 'device'] as const)('%s back-end conformance', (kind) => {
    it.each(cases)('%s', async (_name, index) => {
      const failure = await page.evaluate(
        async ({ kind, index }) => {
          const { BrowserBackend, DeviceBackend, conformanceCases } = window.storageModules;
          const folderName = `${kind}-case-${index}`;
          const opfs = await navigator.storage.getDirectory();
          let backend;
          if (kind === 'browser') {
            await (await opfs.getDirectoryHandle('projects', { create: true })).getDirectoryHandle(folderName, { create: true });
            backend = new BrowserBackend();
            if (!(await backend.openProject(folderName))) return 'could not open the project';
          } else {
            // A device folder stands in for one picked on the disk: the back-end only sees a handle.
            backend = new DeviceBackend();
            await backend.adoptFolder(await opfs.getDirectoryHandle(folderName, { create: true }));
          }
          try {
            await conformanceCases[index]!.run(backend);
            return null;
          } catch (error) {
            return String((error as Error).stack ?? error);
          }
        },
        { kind, index },
      );
      expect(failure).toBeNull();
    });
  });

  it('throws "No project open" for file operations before a project is open', async () => {
    const message = await page.evaluate(async () => {
      const backend = new window.storageModules.BrowserBackend();
      return backend.writeText(['a.txt'], 'x').then(
        () => 'written',
        (error: Error) => error.message,
      );
    });
    expect(message).toBe('No project open');
  });

  it('lists, renames, remembers and deletes origin-private projects', async () => {
    const result = await page.evaluate(async () => {
      const { BrowserBackend } = window.storageModules;
      const backend = new BrowserBackend();
      const before = Date.now();
      await backend.createProject('Listed Game');
      await (
        await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')
      ).getDirectoryHandle('bare folder', { create: true });
      const renamed = await backend.renameProject('Listed Game', 'Shown Name');
      const list = await backend.listProjects();
      const listed = list.find((item) => item.id === 'Listed Game');
      const bare = list.find((item) => item.id === 'bare folder');

      await backend.openProject('Listed Game');
      await backend.saveSession();
      const restored = await new BrowserBackend().restoreSession();
      await backend.deleteProject('Listed Game');
      const afterDelete = await new BrowserBackend().restoreSession();
      const stillListed = (await backend.listProjects()).some((item) => item.id === 'Listed Game');
      return {
        renamed,
        listed,
        bare,
        before,
        restored,
        afterDelete,
        stillListed,
        sortedNewestFirst: list.every((item, i) => i === 0 || list[i - 1]!.modified >= item.modified),
      };
    });
    expect(result.renamed).toBe(true);
    expect(result.listed).toMatchObject({ id: 'Listed Game', name: 'Shown Name', description: '' });
    expect(result.bare!.name).toBe('bare folder');
    expect(result.bare!.modified).toBeGreaterThanOrEqual(result.before);
    expect(result.sortedNewestFirst).toBe(true);
    expect(result.restored).toBe(true);
    expect(result.afterDelete).toBe(false);
    expect(result.stillListed).toBe(false);
  });

  it('keeps device files when a device project is removed, and remembers the last one', async () => {
    const result = await page.evaluate(async () => {
      const { DeviceBackend } = window.storageModules;
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('device-kept', { create: true });
      const backend = new DeviceBackend();
      const id = await backend.adoptFolder(folder);
      const again = await backend.adoptFolder(folder);
      await backend.writeJson(['project.json'], { name: 'Disk Game' });
      await backend.saveSession();
      const restorer = new DeviceBackend();
      const restored = await restorer.restoreSession();
      const listed = (await restorer.listProjects()).filter((item) => item.id === id);
      await restorer.deleteProject(id);
      const restoredAfterRemoval = await new DeviceBackend().restoreSession();
      const fileStays = (await (await folder.getFileHandle('project.json')).getFile()).size > 0;
      const databases = (await indexedDB.databases()).filter((db) => db.name === 'revealer_fs');
      return {
        sameRecord: id === again,
        restored,
        listed,
        restoredAfterRemoval,
        fileStays,
        lastKey: localStorage.getItem('fsa_last_project_id'),
        databases,
      };
    });
    expect(result.sameRecord).toBe(true);
    expect(result.restored).toBe(true);
    expect(result.listed).toEqual([expect.objectContaining({ name: 'Disk Game' })]);
    expect(result.restoredAfterRemoval).toBe(false);
    expect(result.fileStays).toBe(true);
    expect(result.lastKey).toBeNull();
    expect(result.databases).toEqual([{ name: 'revealer_fs', version: 2 }]);
  });

  it('downloads the whole project as one archive and serves file URLs with the stored bytes', async () => {
    const result = await page.evaluate(async () => {
      const { BrowserBackend, buildDownload, JSZip } = window.storageModules;
      const backend = new BrowserBackend();
      await backend.createProject('Zipped');
      await backend.writeJson(['assets', 'chapters', 'one.oxcp'], { nodes: [] });
      await backend.writeText(['assets', 'images', 'Logo.png'], 'PNGDATA');
      const whole = await buildDownload(backend, [[]], 'Zipped', 'ostrel');
      const names = Object.keys((await JSZip.loadAsync(whole!.blob)).files)
        .filter((n) => !n.endsWith('/'))
        .sort();
      const mixed = await buildDownload(backend, [['assets', 'images'], ['project.json']]);
      const mixedNames = Object.keys((await JSZip.loadAsync(mixed!.blob)).files)
        .filter((n) => !n.endsWith('/'))
        .sort();
      const single = await buildDownload(backend, [['assets', 'images', 'Logo.png']]);
      const url = await backend.getFileUrl(['assets', 'images', 'Logo.png']);
      const fetched = await (await fetch(url!)).text();
      backend.revokeFileUrl(url!);
      return { fileName: whole!.fileName, names, mixedName: mixed!.fileName, mixedNames, single: single!.fileName, fetched };
    });
    expect(result.fileName).toBe('Zipped.ostrel');
    expect(result.names).toEqual(['assets/chapters/one.oxcp', 'assets/images/Logo.png', 'file-metas.json', 'project.json']);
    expect(result.mixedName).toBe('download.zip');
    expect(result.mixedNames).toEqual(['images/Logo.png', 'project.json']);
    expect(result.single).toBe('Logo.png');
    expect(result.fetched).toBe('PNGDATA');

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.evaluate(async () => {
        const backend = new window.storageModules.BrowserBackend();
        await backend.openProject('Zipped');
        await backend.downloadFiles([[]], 'Zipped', 'ostrel');
      }),
    ]);
    expect(download.suggestedFilename()).toBe('Zipped.ostrel');
  });

  it('registers a project font and adds it to the page as a font face', async () => {
    const font = Array.from(readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'));
    const result = await page.evaluate(async (bytes) => {
      const { BrowserBackend, RegistryFiles, documentFontLoader } = window.storageModules;
      const backend = new BrowserBackend();
      await backend.createProject('Fonts');
      await backend.writeBytes(['assets', 'fonts', 'DejaVuSans.ttf'], new Uint8Array(bytes));
      const files = new RegistryFiles(backend, documentFontLoader());
      await files.rebuild();
      const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, '') === 'DejaVuSans');
      return {
        props: files.registry.get('assets/fonts/DejaVuSans.ttf')?.props,
        loaded: faces.map((face) => face.status),
        usable: document.fonts.check('16px "DejaVuSans"'),
      };
    }, font);
    expect(result.props).toEqual({ fontFamily: 'DejaVuSans' });
    expect(result.loaded).toEqual(['loaded']);
    expect(result.usable).toBe(true);
  });
});
