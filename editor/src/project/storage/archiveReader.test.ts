import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ArchiveError, archiveLimits, openArchive } from './archiveReader';
import { DesktopBackend } from './desktopBackend';
import { createFolderBridge, MemoryStorage } from './testing/folderBridge';
import { folder, honest, projectBase, rawZip, symlink, zeros, type RawEntry } from './testing/hostileArchives';

const MiB = 1024 * 1024;
const english = JSON.parse(readFileSync('editor/src/shell/locales/en.json', 'utf8'));
const englishErrors: Record<string, Record<string, unknown>> = { hub: english.hub.errors, packs: english.packs?.errors ?? {} };
const GiB = 1024 * MiB;

let scope: string;
let bridge: ReturnType<typeof createFolderBridge>;
beforeEach(() => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-archive-'));
  bridge = createFolderBridge(scope);
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

/** Every file below the scope, as relative paths. */
const filesIn = (dir: string) =>
  readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => !entry.isDirectory())
    .map((entry) => relative(scope, join(entry.parentPath, entry.name)))
    .sort();

/** Imports through the desktop back-end into a real folder, as the hub does. */
function importInto(entries: RawEntry[]) {
  bridge.folderAnswers.push(scope);
  return new DesktopBackend(bridge, new MemoryStorage()).createProjectFromZip('Hostile', rawZip(entries));
}

describe('importing hostile archives', () => {
  const base = projectBase();
  it.each<{ attack: string; entries: RawEntry[]; key: string; namespace?: 'hub' | 'packs' }>([
    ...[
      '../escaped.txt',
      'assets/../../escaped.txt',
      '/etc/escaped.txt',
      'assets\\..\\escaped.txt',
      'C:/escaped.txt',
      'c:escaped.txt',
      './a.txt',
      'assets//a.txt',
    ].map((name) => ({ attack: `the path ${JSON.stringify(name)}`, entries: [...base, honest(name, 'payload')], key: 'unsafeEntry' })),
    {
      attack: 'a file, then a folder of its name',
      entries: [...base, honest('assets/x', 'f'), honest('assets/x/y.txt', 'g')],
      key: 'archiveClash',
    },
    {
      attack: 'a folder, then a file of its name',
      entries: [...base, honest('assets/x/y.txt', 'g'), honest('assets/x', 'f')],
      key: 'archiveClash',
    },
    {
      attack: 'a folder entry, then a file of its name',
      entries: [...base, folder('assets/x/'), honest('assets/x', 'f')],
      key: 'archiveClash',
    },
    { attack: 'a symbolic link', entries: [...base, symlink('assets/link', '/etc/passwd')], key: 'archiveSymlink', namespace: 'packs' },
    {
      attack: 'the same name twice',
      entries: [...base, honest('assets/b.txt', 'first'), honest('assets/b.txt', 'second')],
      key: 'archiveDuplicate',
      namespace: 'packs',
    },
    {
      // The zip library tidies the first into the second and keeps only the last: without the
      // duplicate check the escaping name would never be seen.
      attack: 'a "../" name followed by the name it is tidied into',
      entries: [honest('project.json', '{}'), honest('../assets/a.txt', 'escaped'), honest('assets/a.txt', 'a')],
      key: 'archiveDuplicate',
      namespace: 'packs',
    },
    { attack: 'a newline in a folder name', entries: [...base, honest('assets/evil\nname/x.txt', 'x')], key: 'archiveControlName' },
    { attack: 'a C1 control character in a file name', entries: [...base, honest('assets/a\u0085b.txt', 'x')], key: 'archiveControlName' },
    { attack: 'a name of 256 bytes', entries: [...base, honest(`assets/${'é'.repeat(128)}`, 'x')], key: 'archiveLongName' },
    { attack: '1 GiB of zeros in one file', entries: [...base, zeros('assets/zeros.bin', GiB)], key: 'archiveRatio' },
    {
      attack: '1 GiB of zeros in 256 files, each under the ratio floor',
      entries: [...base, ...Array.from({ length: 256 }, (_, i) => zeros(`assets/zeros/${i}.bin`, 4 * MiB))],
      key: 'archiveFilesRatio',
    },
    { attack: 'one file declared at 3 GiB', entries: [...base, zeros('assets/big.bin', 4 * MiB, 3 * GiB)], key: 'archiveEntrySize' },
    {
      attack: 'five files declared at 1000 MiB each',
      entries: [...base, ...Array.from({ length: 5 }, (_, i) => zeros(`assets/big${i}.bin`, 4 * MiB, 1000 * MiB))],
      key: 'archiveSize',
    },
    // Passes every check on the directory; found while writing, after the first files landed.
    {
      attack: 'a file that unpacks far past its declared size',
      entries: [...base, zeros('assets/liar.bin', GiB, 1000)],
      key: 'archiveDamaged',
    },
    {
      attack: 'a file that unpacks short of its declared size',
      entries: [...base, { ...honest('assets/short.txt', 'abc'), size: 4 }],
      key: 'archiveDamaged',
    },
  ])('refuses $attack at once and leaves nothing behind', async ({ entries, key, namespace = 'hub' }) => {
    const started = performance.now();
    const failure = await importInto(entries).catch((error: unknown) => error);
    expect(performance.now() - started).toBeLessThan(3_000);
    expect(failure).toBeInstanceOf(ArchiveError);
    expect((failure as ArchiveError).text.key).toBe(`${namespace}.errors.${key}`);
    expect(englishErrors[namespace]?.[key], 'an English text for the refusal').toEqual(expect.any(String));
    expect(readdirSync(scope)).toEqual([]);
  });

  it('drops version-control folders at any depth and in any case, and keeps everything else', async () => {
    const fsmonitor = '[core]\n\tfsmonitor = "touch pwned"\n';
    const entries = [
      ...base,
      honest('.git/config', fsmonitor),
      honest('assets/sub/.git/config', fsmonitor),
      honest('.GIT/HEAD', 'ref: refs/heads/main\n'),
      folder('.svn/'),
      honest('.svn/entries', '12\n'),
      honest('.hg/hgrc', '[hooks]\nupdate = touch pwned\n'),
      honest('assets/CVS/Root', ':ext:x\n'),
      honest('.bzr/branch-format', 'x'),
      honest('assets/.gitkeep', ''),
      honest('assets/git/notes.txt', 'kept'),
    ];
    expect(await importInto(entries)).toBe(true);
    expect(filesIn(scope)).toEqual([
      'Hostile/assets/.gitkeep',
      'Hostile/assets/a.txt',
      'Hostile/assets/git/notes.txt',
      'Hostile/project.json',
    ]);
  });

  it('refuses more entries than the cap before reading any of them', async () => {
    const archive = rawZip([...base, ...Array.from({ length: 3 }, (_, i) => honest(`assets/${i}.txt`, 'x'))]);
    await expect(openArchive(archive, 'many.ostrel', { ...archiveLimits, entries: 4 })).rejects.toMatchObject({
      text: { key: 'hub.errors.archiveEntries', values: { file: 'many.ostrel', count: 5, max: 4 } },
    });
    expect((await openArchive(archive, 'many.ostrel', { ...archiveLimits, entries: 5 })).files).toHaveLength(5);
  });
});
