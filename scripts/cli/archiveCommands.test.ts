import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, describe, expect, it } from 'vitest';
import { honest, rawZip, symlink, zeros } from '../../editor/src/project/storage/testing/hostileArchives';
import { main } from './main';

const work = mkdtempSync(join(tmpdir(), 'ostrel-archives-'));
afterAll(() => rmSync(work, { recursive: true, force: true }));

async function run(argv: string[]) {
  const out = { text: '' };
  const err = { text: '' };
  const status = await main(argv, {
    repoRoot: process.cwd(),
    stdout: { isTTY: false, write: (text) => (out.text += text) },
    stderr: { write: (text) => (err.text += text) },
  });
  return { status, stdout: out.text, stderr: err.text };
}

/** Every entry of a built game but its build time, with the text of each script. */
async function gameOf(archive: string): Promise<Record<string, string>> {
  const zip = await JSZip.loadAsync(readFileSync(archive));
  const game: Record<string, string> = {};
  for (const entry of Object.values(zip.files)) {
    if (entry.dir || entry.name === 'meta.json') continue;
    game[entry.name] = entry.name.endsWith('.js') ? await entry.async('string') : String((await entry.async('uint8array')).length);
  }
  return game;
}

describe("the command line's project archives", () => {
  it('exports a template project, imports it again, and the copy builds the same game', async () => {
    const archive = join(work, 'basic.ostrel');
    const exported = await run(['export', 'templates/basic_template', '--out', archive]);
    expect(exported).toMatchObject({ status: 0, stderr: '' });
    const copy = join(work, 'copy');
    expect(await run(['import', archive, copy])).toMatchObject({ status: 0, stderr: '' });

    for (const [folder, out] of [
      ['templates/basic_template', 'original.zip'],
      [copy, 'copy.zip'],
    ] as const) {
      expect((await run(['build', folder, '--no-cache', '--out', join(work, out)])).status).toBe(0);
    }
    const original = await gameOf(join(work, 'original.zip'));
    expect(Object.keys(original)).toContain('index.html');
    expect(await gameOf(join(work, 'copy.zip'))).toEqual(original);
  }, 180_000);

  it('packs a folder under its own name, with its credits', async () => {
    const project = join(work, 'narrative');
    cpSync('templates/blank', project, { recursive: true });
    writeFileSync(join(project, 'assets/chapters/credits.oxcd'), '{"version": 1, "name": "Chapters", "created": 5}');
    const result = await run(['pack', project, 'assets/chapters/', '--out', join(work, 'chapters.ox-pack')]);
    expect(result).toMatchObject({ status: 0, stdout: `Wrote ${join(work, 'chapters.ox-pack')}\n` });
    const zip = await JSZip.loadAsync(readFileSync(join(work, 'chapters.ox-pack')));
    expect(Object.keys(zip.files).sort()).toEqual(['chapters/credits.oxcd', 'chapters/first_chapter.oxcp']);

    expect(await run(['pack', project, 'assets/nowhere'])).toMatchObject({
      status: 1,
      stderr: 'ostrel: "assets/nowhere" is not a folder of the project.\n',
    });
    expect(await run(['pack', project, '../outside'])).toMatchObject({ status: 1 });
    expect(await run(['pack', project])).toMatchObject({
      status: 2,
      stderr: expect.stringContaining('"pack" needs a project folder and the folder to pack.'),
    });
  });

  it.each([
    [
      'a "../" entry',
      [honest('project.json', '{}'), honest('assets/a.txt', 'a'), honest('assets/../../evil.txt', 'x')],
      'outside the project folder',
    ],
    [
      'a symbolic link',
      [honest('project.json', '{}'), honest('assets/a.txt', 'a'), symlink('assets/link', '/etc/passwd')],
      'symbolic link',
    ],
    ['a name twice', [honest('project.json', '{}'), honest('assets/a.txt', 'a'), honest('assets/a.txt', 'b')], 'more than once'],
    ['a 1 GiB zip bomb', [honest('project.json', '{}'), zeros('assets/zeros.bin', 1024 * 1024 * 1024)], 'grow'],
    ['an archive that is no project', [honest('readme.txt', 'hi')], 'not a project archive'],
  ])('refuses to import %s and leaves no folder behind', async (_, entries, reason) => {
    const archive = join(work, 'hostile.ostrel');
    writeFileSync(archive, rawZip(entries));
    const target = join(work, 'hostile');
    const result = await run(['import', archive, target]);
    expect(result.status).toBe(1);
    expect(result.stderr).toMatch(reason);
    expect(existsSync(target)).toBe(false);
    expect(readdirSync(work).filter((name) => name.startsWith('.'))).toEqual([]);
  });
});
