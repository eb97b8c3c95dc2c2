import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { defaultArchiveName, main, parseCommand, usage, type CommandContext } from './main';

describe('parseCommand', () => {
  it.each([
    [['build', 'game'], { projectFolder: 'game', targetId: 'html-basic', dev: false, preview: false }],
    [
      ['build', 'game', '--target', 'standalone-mac', '--out', 'a.zip', '--dev'],
      { projectFolder: 'game', targetId: 'standalone-mac', out: 'a.zip', dev: true, preview: false },
    ],
    [
      ['build', '--out-dir', 'site', 'game', '--preview'],
      { projectFolder: 'game', targetId: 'html-basic', outDir: 'site', dev: false, preview: true },
    ],
    [['build', 'game'], { cache: true }],
    [['build', 'game', '--no-cache'], { cache: false }],
  ])('%j', (argv, expected) => {
    expect(parseCommand(argv)).toEqual(expect.objectContaining(expected));
  });

  it('answers --help with nothing to run', () => {
    expect(parseCommand(['build', '--help'])).toBeNull();
    expect(parseCommand(['-h'])).toBeNull();
  });

  it('warns in its help that the Mac and Windows targets cannot finish here', () => {
    expect(usage).toMatch(/standalone-mac and standalone-windows assemble the game, then fail with\s+"binary not found"/);
  });

  it.each([
    [[], 'No command given.'],
    [['make', 'game'], 'Unknown command "make".'],
    [['build'], 'No project folder given.'],
    [['build', 'a', 'b'], 'Unexpected argument "b".'],
    [['build', 'game', '--target', 'html'], 'Unknown target "html".'],
    [['build', 'game', '--out', 'a.zip', '--out-dir', 'site'], 'not both'],
    [['build', 'game', '--out='], '--out needs a path.'],
    [['build', 'game', '--minify'], "Unknown option '--minify'"],
  ])('refuses %j', (argv, message) => {
    expect(() => parseCommand(argv)).toThrow(message);
  });
});

describe('defaultArchiveName', () => {
  it.each([
    ['Lantern Night', 'Lantern Night_build.zip'],
    ['../escape', 'project_build.zip'],
    ['a/b', 'project_build.zip'],
    ['..', 'project_build.zip'],
    ['C:game', 'project_build.zip'],
  ])('%j → %j', (name, file) => {
    expect(defaultArchiveName(name)).toBe(file);
  });
});

describe('main', () => {
  const work = mkdtempSync(join(tmpdir(), 'ostrel-main-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  function runMain(argv: string[], cache?: CommandContext['cache']) {
    const out = { text: '' };
    const err = { text: '' };
    const code = main(argv, {
      repoRoot: process.cwd(),
      stdout: { isTTY: false, write: (text) => (out.text += text) },
      stderr: { write: (text) => (err.text += text) },
      cache,
    });
    return code.then((status) => ({ status, stdout: out.text, stderr: err.text }));
  }

  const prodArchive = join(work, 'game.zip');
  let prodRun: Awaited<ReturnType<typeof runMain>>;
  let printedDirectly: unknown[][] = [];
  beforeAll(async () => {
    // Everything the build says goes through its log, so nothing lands inside the progress line.
    const spies = (['log', 'info', 'warn', 'error'] as const).map((method) => vi.spyOn(console, method));
    try {
      prodRun = await runMain(['build', 'e2e/fixtures/projects/two-scenes', '--out', prodArchive]);
    } finally {
      printedDirectly = spies.flatMap((spy) => spy.mock.calls);
      for (const spy of spies) spy.mockRestore();
    }
  }, 60_000);

  it('builds the fixture project into an archive through the real pipeline', async () => {
    expect(prodRun.status).toBe(0);
    expect(printedDirectly).toEqual([]);
    expect(prodRun.stdout).toMatch(/^── Initialising build ──\n {2}Target: {2}html-basic\n/);
    expect(prodRun.stdout).toContain(`Wrote ${prodArchive}`);
    const zip = await JSZip.loadAsync(readFileSync(prodArchive));
    expect(Object.keys(zip.files)).toEqual(
      expect.arrayContaining([
        'index.html',
        'revealer.js',
        'meta.json',
        'assets/scenes/title_screen.js',
        'assets/scenes/second.js',
        'assets/images/lantern_icon.svg',
        'assets/fonts/novamono-400.woff2',
        'assets/chapters/intro.oxcp',
      ]),
    );
    expect(Object.keys(zip.files)).not.toContain('assets/fonts/novamono-ofl.txt');
    expect(JSON.parse(await zip.file('meta.json')!.async('string')).project).toMatchObject({ name: 'Two Scenes', version: '1.2.0' });
  });

  it('stores a preview build without compression, as it is unpacked at once', async () => {
    const preview = join(work, 'preview.zip');
    const run = await runMain(['build', 'e2e/fixtures/projects/two-scenes', '--preview', '--out', preview]);
    expect(run.stdout).toContain('Mode: dev');
    const verbatim = async (file: string) => {
      const bytes = readFileSync(file);
      const html = await (await JSZip.loadAsync(bytes)).file('index.html')!.async('nodebuffer');
      return bytes.includes(html);
    };
    expect(await verbatim(preview)).toBe(true);
    expect(await verbatim(prodArchive)).toBe(false);
  }, 60_000);

  it('keeps the compiled scenes in its cache folder for the next build, unless told not to', async () => {
    const cache = { version: 'test', folder: join(work, 'cache') };
    const entries = async (file: string) => {
      const zip = await JSZip.loadAsync(readFileSync(file));
      return Promise.all(
        Object.values(zip.files)
          .filter((entry) => entry.name !== 'meta.json')
          .map(async (entry) => [entry.name, await entry.async('string')]),
      );
    };
    await runMain(['build', 'e2e/fixtures/projects/two-scenes', '--no-cache', '--out', join(work, 'uncached.zip')], cache);
    expect(existsSync(cache.folder)).toBe(false);
    for (const run of ['first', 'second']) {
      expect((await runMain(['build', 'e2e/fixtures/projects/two-scenes', '--out', join(work, `${run}.zip`)], cache)).status).toBe(0);
      expect(await entries(join(work, `${run}.zip`))).toEqual(await entries(join(work, 'uncached.zip')));
    }
    expect(readdirSync(cache.folder)).toEqual([expect.stringMatching(/^scenes-\w+\.cache$/)]);
  }, 60_000);

  /** A copy of the fixture whose settings still have the switch that came before the splash list. */
  function olderProject(): string {
    const folder = join(work, 'older');
    cpSync('e2e/fixtures/projects/two-scenes', folder, { recursive: true });
    const { 'build.splashScreens': _list, ...settings } = JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8'));
    writeFileSync(join(folder, 'project.json'), JSON.stringify({ ...settings, 'build.includeOstrelSplashScreen': true }, null, 2));
    return folder;
  }

  it.each([
    ['a shipped template', () => 'templates/basic_narrative'],
    ['a project from before the splash list', olderProject],
  ])(
    'builds %s with its splash, as the editor does, and leaves the project folder as it was',
    async (_what, folderOf) => {
      const folder = folderOf();
      const settings = readFileSync(join(folder, 'project.json'), 'utf8');
      const archive = join(work, `${basename(folder)}-splash.zip`);
      const run = await runMain(['build', folder, '--out', archive]);
      expect(run.status).toBe(0);
      expect(run.stdout).toContain('Injected built-in splash "ostrel"');
      const zip = await JSZip.loadAsync(readFileSync(archive));
      expect(zip.file('assets/scenes/ostrel_splash.js')).not.toBeNull();
      expect(await zip.file('managers/sceneManager.js')!.async('string')).toContain('ostrel_splash');
      expect(readFileSync(join(folder, 'project.json'), 'utf8')).toBe(settings);
    },
    60_000,
  );

  it.each([
    [['build', 'e2e/fixtures/projects/none'], 1, 'ostrel: "e2e/fixtures/projects/none" is not a project folder.\n'],
    [
      ['build', 'e2e/fixtures/projects/two-scenes', '--out-dir', 'e2e/fixtures/projects/two-scenes/assets'],
      1,
      'overlaps the project folder',
    ],
    [['build', 'e2e/fixtures/projects/two-scenes', '--out-dir', 'e2e/fixtures'], 1, 'overlaps the project folder'],
    [['build', 'e2e/fixtures/projects/two-scenes', '--out-dir', 'editor'], 1, 'which a build does not write'],
    [['build'], 2, 'Usage: ostrel build'],
  ])('stops before building: %j', async (argv, status, message) => {
    const run = await runMain(argv);
    expect(run.status).toBe(status);
    expect(run.stderr).toContain(message);
    expect(run.stdout).toBe('');
  });

  /** A fresh copy of the fixture, changed by `change`. */
  function hostileProject(name: string, change: (folder: string) => void): string {
    const folder = join(work, name);
    cpSync('e2e/fixtures/projects/two-scenes', folder, { recursive: true });
    change(folder);
    return folder;
  }

  /**
   * Puts a FIFO in the file's place. A reader that blocked on it is let go after a few seconds by
   * a writer of our own, so a regression shows as a slow run rather than a hung test.
   */
  function fifoInstead(folder: string, path: string): () => void {
    const file = join(folder, path);
    rmSync(file);
    expect(spawnSync('mkfifo', [file]).status).toBe(0);
    const releaser = spawn('sh', ['-c', 'sleep 4; exec 3>"$0"', file], { stdio: 'ignore' });
    return () => releaser.kill();
  }

  const settingsWith = (folder: string, change: (settings: Record<string, unknown>) => void) => {
    const settings = JSON.parse(readFileSync(join(folder, 'project.json'), 'utf8'));
    change(settings);
    writeFileSync(join(folder, 'project.json'), JSON.stringify(settings, null, 2));
  };

  const injection = '#000;}body{background:url(https://example.invalid/x)}#app{';
  it.each([
    {
      attack: 'a FIFO as project.json',
      prepare: (folder: string) => fifoInstead(folder, 'project.json'),
      status: 1,
      stderr: /^ostrel: ".*project\.json" is not a regular file\.\n$/,
    },
    {
      attack: 'a FIFO as a registered scene',
      prepare: (folder: string) => fifoInstead(folder, 'assets/scenes/Second.oxsc'),
      status: 0,
      stdout: 'Refused to read assets/scenes/Second.oxsc: it is not a regular file',
    },
    {
      attack: 'a FIFO as a registered image',
      prepare: (folder: string) => fifoInstead(folder, 'assets/images/Lantern Icon.svg'),
      status: 0,
      stdout: 'Refused to read assets/images/Lantern Icon.svg: it is not a regular file',
    },
    {
      attack: 'project.json with a trailing comma',
      prepare: (folder: string) => writeFileSync(join(folder, 'project.json'), '{\n  "name": "Broken",\n}\n'),
      status: 1,
      stderr: /^ostrel: project\.json is not valid JSON: .* at position 22 \(line 3, column 1\)\n$/,
    },
    {
      attack: 'a background colour that breaks out of its CSS rule',
      prepare: (folder: string) => settingsWith(folder, (settings) => (settings['display.backgroundColor'] = injection)),
      status: 0,
      stdout: `display.backgroundColor ${JSON.stringify(injection)} is not a colour`,
      css: 'background:#000000;',
    },
  ])(
    '$attack: refused in its own words, at once',
    async ({ attack, prepare, status, stdout, stderr, css }) => {
      let release: (() => void) | void = undefined;
      const folder = hostileProject(attack.replace(/\W+/g, '-'), (project) => (release = prepare(project)));
      const archive = join(work, `${basename(folder)}.zip`);
      const started = Date.now();
      try {
        const run = await runMain(['build', folder, '--out', archive]);
        expect(Date.now() - started).toBeLessThan(3_000);
        expect(run.status).toBe(status);
        if (stdout) expect(run.stdout).toContain(stdout);
        if (stderr) expect(run.stderr).toMatch(stderr);
        if (css) {
          const sheet = await (await JSZip.loadAsync(readFileSync(archive))).file('style.css')!.async('string');
          expect(sheet).toContain(css);
          expect(sheet).not.toContain('example.invalid');
        }
      } finally {
        (release as (() => void) | undefined)?.();
      }
    },
    30_000,
  );
});
