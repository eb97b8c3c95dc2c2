import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { serveSources } from '../support/serve';
import { openModulePage, useChromiumSession } from '../support/session';

// isomorphic-git over a real folder handle: origin-private folders behave like device folders.
describe('git repositories in folder handles', () => {
  const session = useChromiumSession(serveSources);
  let page: Page;

  beforeAll(async () => {
    page = await openModulePage(session, 'storage');
  });

  it('initialises a repository on "main" in a project folder, and leaves an existing one alone', async () => {
    const result = await page.evaluate(async () => {
      const { initRepository } = window.storageModules;
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('git-project', { create: true });
      await (await folder.getFileHandle('project.json', { create: true })).createWritable().then(async (w) => {
        await w.write('{"name":"Git Project"}');
        await w.close();
      });
      await initRepository(folder);
      const git = await folder.getDirectoryHandle('.git');
      const read = async (name: string) => (await (await git.getFileHandle(name)).getFile()).text();
      const head = await read('HEAD');
      const config = await read('config');
      const refs = await git.getDirectoryHandle('refs');
      const folders = [];
      for await (const name of refs.keys()) folders.push(name);

      // A second run must not rewrite what is there.
      const edited = await git.getFileHandle('HEAD');
      await edited.createWritable().then(async (w) => {
        await w.write('ref: refs/heads/trunk\n');
        await w.close();
      });
      await initRepository(folder);
      return {
        head,
        config,
        refs: folders.sort(),
        again: await read('HEAD'),
        project: await (await (await folder.getFileHandle('project.json')).getFile()).text(),
      };
    });
    expect(result.head).toBe('ref: refs/heads/main\n');
    expect(result.config).toMatch(/\[core\][\s\S]*bare = false/);
    expect(result.refs).toEqual(['heads', 'tags']);
    expect(result.again).toBe('ref: refs/heads/trunk\n');
    expect(result.project).toBe('{"name":"Git Project"}');
  });

  it('answers with the error codes the library tells apart', async () => {
    const codes = await page.evaluate(async () => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('fs-codes', { create: true });
      const fs = window.storageModules.handleFs(root);
      const code = (promise: Promise<unknown>) =>
        promise.then(
          () => 'ok',
          (error: { code?: string }) => error.code ?? String(error),
        );
      return {
        missingFile: await code(fs.readFile('/nope')),
        missingParent: await code(fs.mkdir('/a/b')),
        made: await code(fs.mkdir('/a')),
        exists: await code(fs.mkdir('/a')),
        written: await code(fs.writeFile('/a/f.txt', 'text')),
        text: await fs.readFile('/a/f.txt', { encoding: 'utf8' }),
        bytes: Array.from((await fs.readFile('/a/f.txt')) as Uint8Array),
        stat: await fs.stat('/a/f.txt').then((s) => [s.isFile(), s.isDirectory(), s.size]),
        dirStat: await fs.stat('/a').then((s) => [s.isFile(), s.isDirectory()]),
        missingStat: await code(fs.stat('/a/none')),
        list: await fs.readdir('/a'),
        notEmpty: await code(fs.rmdir('/a')),
        unlinked: await code(fs.unlink('/a/f.txt')),
        removed: await code(fs.rmdir('/a')),
        climb: await code(fs.readFile('/../x')),
      };
    });
    expect(codes).toEqual({
      missingFile: 'ENOENT',
      missingParent: 'ENOENT',
      made: 'ok',
      exists: 'EEXIST',
      written: 'ok',
      text: 'text',
      bytes: [116, 101, 120, 116],
      stat: [true, false, 4],
      dirStat: [false, true],
      missingStat: 'ENOENT',
      list: ['f.txt'],
      notEmpty: 'ENOTEMPTY',
      unlinked: 'ok',
      removed: 'ok',
      climb: 'EINVAL',
    });
  });
});
