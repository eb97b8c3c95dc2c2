import type { ProjectFiles } from '../backend';

/**
 * One table of operations that every storage back-end must pass, written without a test framework
 * so the same cases run in Node (desktop back-end on real folders) and inside Chromium
 * (origin-private storage). Each case starts on an open, empty project.
 */
export interface ConformanceCase {
  name: string;
  run(backend: ProjectFiles): Promise<void>;
}

function check(condition: unknown, message: string): asserts condition {
  if (!condition) throw new Error(message);
}

function same(actual: unknown, expected: unknown, what: string): void {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  check(a === e, `${what}: expected ${e}, got ${a}`);
}

async function rejects(action: () => Promise<unknown>, what: string, errorName?: string): Promise<void> {
  try {
    await action();
  } catch (error) {
    if (errorName) same((error as Error).name, errorName, `${what} (error kind)`);
    return;
  }
  throw new Error(`${what}: expected a rejection`);
}

async function listing(backend: ProjectFiles, folder: string[]) {
  const entries = await backend.readDir(folder);
  return entries
    .map(({ name, kind, fullPath, containingPath, id }) => ({ name, kind, fullPath, containingPath, id }))
    .sort((a, b) => a.name.localeCompare(b.name));
}

export const conformanceCases: ConformanceCase[] = [
  {
    name: 'writes text and values and reads them back as text, JSON and bytes',
    async run(backend) {
      await backend.writeJson(['a', 'b', 'doc.json'], { x: 1, list: ['é'] });
      same(await backend.readText(['a', 'b', 'doc.json']), '{\n  "x": 1,\n  "list": [\n    "é"\n  ]\n}', 'JSON text');
      same(await backend.readJson(['a', 'b', 'doc.json']), { x: 1, list: ['é'] }, 'parsed');
      await backend.writeText(['notes.txt'], 'héllo\n');
      same(await (await backend.readBytes(['notes.txt']))?.text(), 'héllo\n', 'bytes');
      await backend.writeText(['notes.txt'], 'hi');
      same(await backend.readText(['notes.txt']), 'hi', 'a shorter rewrite replaces the file whole');
    },
  },
  {
    name: 'answers missing, invalid and refused reads with null or an empty list',
    async run(backend) {
      await backend.writeText(['broken.json'], '{ not json');
      same(await backend.readJson(['broken.json']), null, 'invalid JSON');
      same(await backend.readText(['broken.json']), '{ not json', 'its text');
      same(await backend.readJson(['missing.json']), null, 'missing file');
      same(await backend.readBytes(['missing.bin']), null, 'missing blob');
      same(await backend.readText(['..', 'project.json']), null, 'path outside the project');
      same(await backend.readDir(['no', 'folder']), [], 'missing folder');
      same(await backend.fileExists(['missing.json']), false, 'missing file exists');
    },
  },
  {
    name: 'tells a missing file apart from one that cannot be read',
    async run(backend) {
      same(await backend.readTextIfExists(['project.json']), null, 'missing');
      await backend.writeText(['project.json'], '{}');
      same(await backend.readTextIfExists(['project.json']), '{}', 'present');
      await backend.createFolder(['folder.json']);
      await rejects(() => backend.readTextIfExists(['folder.json']), 'a folder where a file was expected');
    },
  },
  {
    name: 'lists folders with full entries and creates files and folders',
    async run(backend) {
      await backend.createFolder(['assets', 'sub', 'deeper']);
      await backend.createFile(['assets'], 'a.txt', 'x');
      await backend.createFile(['assets', 'empty'], 'e.txt');
      same(
        await listing(backend, ['assets']),
        [
          { name: 'a.txt', kind: 'file', fullPath: ['assets', 'a.txt'], containingPath: ['assets'], id: 'assets/a.txt' },
          { name: 'empty', kind: 'directory', fullPath: ['assets', 'empty'], containingPath: ['assets'], id: 'assets/empty' },
          { name: 'sub', kind: 'directory', fullPath: ['assets', 'sub'], containingPath: ['assets'], id: 'assets/sub' },
        ],
        'listing',
      );
      same(await backend.readText(['assets', 'empty', 'e.txt']), '', 'empty file');
      same(await backend.fileExists(['assets', 'sub', 'deeper']), true, 'nested folder exists');
      same(await backend.fileExists(['assets', 'a.txt']), true, 'file exists');
    },
  },
  {
    name: 'deletes a file, and a folder with everything in it',
    async run(backend) {
      await backend.writeText(['assets', 'keep.txt'], 'k');
      await backend.writeText(['assets', 'gone.txt'], 'g');
      await backend.writeText(['assets', 'sub scenes', 'a', 'b.oxsc'], '{}');
      await backend.deleteEntry(['assets', 'gone.txt']);
      await backend.deleteEntry(['assets', 'sub scenes']);
      same(
        (await listing(backend, ['assets'])).map((entry) => entry.name),
        ['keep.txt'],
        'what is left',
      );
    },
  },
  {
    name: 'renames files and folders within their folder',
    async run(backend) {
      await backend.writeText(['assets', 'Hero.oxch'], '{"key":"hero"}');
      await backend.renameEntry(['assets', 'Hero.oxch'], 'Heroine.oxch');
      same(await backend.readText(['assets', 'Heroine.oxch']), '{"key":"hero"}', 'renamed file');
      same(await backend.fileExists(['assets', 'Hero.oxch']), false, 'old name gone');

      await backend.writeText(['assets', 'ui', 'inner', 'box.png'], 'png');
      await backend.writeText(['assets', 'ui', 'top.txt'], 'top');
      await backend.renameEntry(['assets', 'ui'], 'menu');
      same(await backend.readText(['assets', 'menu', 'inner', 'box.png']), 'png', 'file deep in a renamed folder');
      same(await backend.readText(['assets', 'menu', 'top.txt']), 'top', 'file in a renamed folder');
      same(await backend.fileExists(['assets', 'ui']), false, 'old folder gone');
    },
  },
  {
    name: 'refuses to rename onto a name that exists, and keeps both',
    async run(backend) {
      await backend.writeText(['assets', 'a.txt'], 'A');
      await backend.writeText(['assets', 'b.txt'], 'B');
      await backend.createFolder(['assets', 'folder']);
      await rejects(() => backend.renameEntry(['assets', 'a.txt'], 'b.txt'), 'file onto file');
      await rejects(() => backend.renameEntry(['assets', 'folder'], 'a.txt'), 'folder onto file');
      await rejects(() => backend.renameEntry(['assets', 'missing.txt'], 'c.txt'), 'missing source');
      same(await backend.readText(['assets', 'a.txt']), 'A', 'source kept');
      same(await backend.readText(['assets', 'b.txt']), 'B', 'target kept');
    },
  },
  {
    name: 'refuses unsafe paths and names before touching storage',
    async run(backend) {
      await rejects(() => backend.writeText(['..', 'evil.txt'], 'x'), 'write above the root', 'PathError');
      await rejects(() => backend.writeText(['assets', 'a\\..\\..\\b'], 'x'), 'backslashes', 'PathError');
      await rejects(() => backend.createFile(['assets'], 'sub/evil.txt', 'x'), 'a name with a slash', 'PathError');
      await rejects(() => backend.createFolder(['C:', 'evil']), 'a drive', 'PathError');
      await backend.writeText(['x.txt'], 'x');
      await rejects(() => backend.renameEntry(['x.txt'], '..'), 'rename to ..', 'PathError');
      await rejects(() => backend.deleteEntry([]), 'deleting the project folder');
      same(await backend.readText(['x.txt']), 'x', 'untouched');
    },
  },
  {
    name: 'hands the build what was written, missing files as null, and refuses unsafe paths',
    async run(backend) {
      await backend.writeText(['assets', 'a.txt'], 'héllo');
      const source = backend.buildSource();
      same(await source.readText(['assets', 'a.txt']), 'héllo', 'text');
      same(Array.from((await source.readBytes(['assets', 'a.txt']))!), Array.from(new TextEncoder().encode('héllo')), 'bytes');
      same(await source.readText(['assets', 'missing.txt']), null, 'missing text');
      same(await source.readBytes(['assets', 'missing.png']), null, 'missing bytes');
      await rejects(() => source.readText(['..', 'project.json']), 'a path above the project', 'PathError');
    },
  },
  {
    name: 'uploads a file under its own name with its bytes intact and hands out URLs',
    async run(backend) {
      const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
      await backend.uploadFile(['assets', 'images'], new File([bytes], 'Logo.PNG'));
      const blob = await backend.readBytes(['assets', 'images', 'Logo.PNG']);
      same(Array.from(new Uint8Array(await blob!.arrayBuffer())), Array.from(bytes), 'uploaded bytes');
      const url = await backend.getFileUrl(['assets', 'images', 'Logo.PNG']);
      check(typeof url === 'string' && url.startsWith('blob:'), `a blob URL, got ${url}`);
      backend.revokeFileUrl(url);
      same(await backend.getFileUrl(['assets', 'nothing.png']), null, 'URL of a missing file');
    },
  },
  {
    name: 'lists names alone on request and reads sizes and dates after, null for what is not a readable file',
    async run(backend) {
      await backend.writeText(['d', 'a.txt'], 'hello');
      await backend.createFolder(['d', 'sub']);
      const names = await backend.readDir(['d'], { details: false });
      same(names.map((entry) => `${entry.name}:${entry.kind}`).sort(), ['a.txt:file', 'sub:directory'], 'names and kinds');
      check(
        names.every((entry) => entry.size === undefined && entry.modified === undefined),
        'no details read',
      );
      const [file, gone, folder] = await backend.readDetails(['d'], ['a.txt', 'gone.txt', 'sub']);
      same(file?.size, 5, 'size');
      check(file && file.modified > Date.now() - 3_600_000 && file.modified <= Date.now() + 60_000, `modified ${file?.modified}`);
      same([gone, folder], [null, null], 'a missing file and a folder');
      same(await backend.readDetails(['..'], ['a.txt']), [null], 'a folder outside the project');
    },
  },
];
