import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { parse } from 'acorn';
import JSZip from 'jszip';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { BuildLogRecord, BuildRequest, BuildResources, BuildTools, CompileCache } from '../buildTypes';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { assembleGame, buildProject } from './buildProject';
import { createNodeTools } from '../../../../scripts/cli/nodeTools';
import { pageTools } from '../tools/pageTools';
import { bytes, fixtureProject, memorySource, registry, scene, splashResources, text, type Files } from './testing/memoryProject';

// The first minified build runs Terser over the whole runtime: seconds on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let resources: BuildResources;
beforeAll(async () => {
  resources = await splashResources();
});

interface Run {
  result: Awaited<ReturnType<typeof buildProject>>;
  logs: BuildLogRecord[];
  progress: number[];
  files: Record<string, string>;
  zip: JSZip | null;
  raw: Uint8Array | null;
}

async function build(files: Files, request: Partial<BuildRequest> = {}, tools: BuildTools = pageTools): Promise<Run> {
  const logs: BuildLogRecord[] = [];
  const progress: number[] = [];
  const result = await buildProject({
    targetId: 'html-basic', projectName: 'Demo', source: memorySource(files), resources,
    onLog: (record) => logs.push(record), onProgress: (percent) => progress.push(percent), ...request,
  }, tools);
  if (!result.ok) return { result, logs, progress, files: {}, zip: null, raw: null };
  const raw = new Uint8Array(await result.blob.arrayBuffer());
  const zip = await JSZip.loadAsync(raw);
  const out: Record<string, string> = {};
  for (const file of Object.values(zip.files)) if (!file.dir) out[file.name] = await file.async('string');
  return { result, logs, progress, files: out, zip, raw };
}

const messages = (logs: BuildLogRecord[], level?: string) => logs.filter((r) => !level || r.level === level).map((r) => r.message);

/** Compression method of every entry, from the archive's central directory (0 stored, 8 deflated). */
function compressionMethods(archive: Uint8Array): Record<string, number> {
  const view = new DataView(archive.buffer, archive.byteOffset, archive.byteLength);
  const methods: Record<string, number> = {};
  for (let at = 0; at + 46 <= archive.length; at++) {
    if (view.getUint32(at, true) !== 0x02014b50) continue;
    const nameLength = view.getUint16(at + 28, true);
    methods[new TextDecoder().decode(archive.subarray(at + 46, at + 46 + nameLength))] = view.getUint16(at + 10, true);
  }
  return methods;
}

const runtimeFiles = [
  'index.html', 'main.js', 'managers/application.js', 'managers/audioManager.js', 'managers/dragDropManager.js',
  'managers/inputManager.js', 'managers/particleEngine.js', 'managers/saveManager.js', 'managers/sceneManager.js',
  'meta.json', 'revealer.js', 'runtime.js', 'sceneBase.js', 'store.js', 'style.css',
];

describe('a production build of a small project', () => {
  let run: Run;
  beforeAll(async () => {
    run = await build(fixtureProject());
  });

  it('writes the runtime, compiled scenes, the splash pack and the copied assets, and nothing else', () => {
    expect(run.result.ok).toBe(true);
    expect(Object.keys(run.files).sort()).toEqual([
      'assets/audio/music/main_theme.mp3', 'assets/fonts/lora-700italic.woff', 'assets/images/logo_mark.svg',
      'assets/images/ui/logo.png', 'assets/scenes/intro.js', 'assets/scenes/level_two.js', 'assets/scenes/main_menu.js',
      'assets/scenes/ostrel_splash.js', ...runtimeFiles,
    ].sort());
  });

  it('reports its steps, lines and progress in order', () => {
    expect(messages(run.logs, 'step')).toEqual([
      '── Initialising build ──', '── Reading project data ──', '── Collecting assets ──', '── Copying assets ──',
      '── Processing templates ──', '── Compressing ──',
    ]);
    const all = messages(run.logs);
    expect(all.slice(0, 9)).toEqual([
      '── Initialising build ──', 'Target:  html-basic', '── Reading project data ──', 'file-metas.json  ✓', 'project.json  ✓',
      'Mode: prod (minify)', 'variables.json - 2 variable(s)', 'styles.json   - 2 style(s)', '── Collecting assets ──',
    ]);
    expect(all).toEqual(expect.arrayContaining([
      '8 file(s) flagged for build', 'image - images/ui/logo.png', 'audio - audio/music/main_theme.mp3',
      'Injected built-in splash "ostrel" (build-only)', 'main_menu.oxsc → assets/scenes/main_menu.js',
      'hero.oxch → characterManager["hero"]', '  + assets/images/ui/logo.png',
      'Splash scene "gone" has no matching compiled scene - dropping it from the boot stack',
      'revealer.js template → revealer.js',
      '3D module disabled - skipping ox3dPlayer.js/three.js', 'Spine module disabled - skipping spinePlayerLoader.js/spine-player',
      'meta.json ✓',
    ]));
    expect(all.indexOf('particleEngine.js template → managers/particleEngine.js')).toBeLessThan(all.indexOf('main.js template → main.js'));
    expect(messages(run.logs, 'success')).toEqual([expect.stringMatching(/^Build complete - \d+\.\d KB$/)]);
    expect(messages(run.logs, 'error')).toEqual([]);
    expect(run.logs.every((r) => typeof r.time === 'number' && r.time > 0)).toBe(true);

    expect(run.progress.slice(0, 6)).toEqual([5, 25, 40, 50, 65, 80]);
    const compressing = run.progress.slice(6, -1);
    expect(compressing.every((p, i) => p >= 80 && p <= 99 && (i === 0 || p > compressing[i - 1]!))).toBe(true);
    expect(run.progress.at(-1)).toBe(100);
  });

  it('loads the splash stack and the start scene with the page and leaves the other scenes to load on demand', () => {
    const index = run.files['index.html']!;
    const sceneTags = [...index.matchAll(/<script src="assets\/scenes\/([^"]+)\.js"><\/script>/g)].map((m) => m[1]);
    // Compile order: project scenes in registry order, then the injected splash.
    expect(sceneTags).toEqual(['main_menu', 'intro', 'ostrel_splash']);
    expect(index).toContain('<script src="revealer.js"></script>');
    expect(index).not.toContain('importmap');
    expect(index).toContain('<title>Demo</title>');
    // Minified, yet the values are all there.
    expect(run.files['managers/sceneManager.js']).toMatch(/\["ostrel_splash","intro"\]/);
    expect(run.files['managers/sceneManager.js']).toMatch(/"main_menu"/);
  });

  it('writes the manifest once, into store.js, with every entry', () => {
    const store = run.files['store.js']!;
    for (const name of ['logo.png', 'main_theme.mp3', 'main_menu.oxsc', 'shared.oxss', 'hero.oxch', 'logo_mark.svg', 'ostrel_splash.oxsc']) {
      expect(store).toContain(name);
    }
    expect(run.files['runtime.js']).not.toContain('logo.png');
    // The shared script went into the scene that refers to it, the character into the registry.
    expect(run.files['assets/scenes/main_menu.js']).toContain('onEnter');
    expect(store).toContain('assets/characters/hero/big_smile.png');
  });

  it('stores media that is already compressed and deflates the rest', () => {
    const methods = compressionMethods(run.raw!);
    expect(methods['images/ui/logo.png'] ?? methods['assets/images/ui/logo.png']).toBe(0);
    expect(methods['assets/audio/music/main_theme.mp3']).toBe(0);
    expect(methods['assets/fonts/lora-700italic.woff']).toBe(8);
    expect(methods['store.js']).toBe(8);
  });

  it('minifies scripts and the style sheet but keeps what they mean', () => {
    expect(run.files['main.js']).not.toContain('Scales the stage');
    expect(() => parse(run.files['main.js']!, { ecmaVersion: 'latest' })).not.toThrow();
    expect(run.files['style.css']).toContain('width:800px');
    expect(run.files['style.css']).toContain("#app{font-family:'Lora-700italic',serif;color:white;}");
    expect(run.files['style.css']).toContain('.style-link:hover{color:red;}');
    expect(run.files['style.css']).toContain('@font-face{font-family:"Lora-700italic";src:url("assets/fonts/lora-700italic.woff") format("woff");font-weight:700;font-style:italic;}');
  });

  it('writes meta.json from the settings', () => {
    const meta = JSON.parse(run.files['meta.json']!);
    expect(Object.keys(meta)).toEqual(['project', 'contentWarnings', 'build']);
    expect(meta.project).toMatchObject({ name: 'Demo', version: '1.0.0', author: '', generativeAIUsed: false });
    expect(meta.contentWarnings.horror.bodyHorror).toBe(false);
    expect(new Date(meta.build.builtAt).toISOString()).toBe(meta.build.builtAt);
  });
});

describe('build modes', () => {
  it.each([
    ['preview', { previewMode: true }, {}, 'Mode: dev', false],
    ['dev build', {}, { 'build.buildType': 'dev' }, 'Mode: dev', false],
    ['prod without minify', {}, { 'build.minify': false }, 'Mode: prod', false],
    ['prod', {}, {}, 'Mode: prod (minify)', true],
  ] as const)('%s', async (_name, request, settings, mode, minified) => {
    const run = await build(fixtureProject(settings), request);
    expect(messages(run.logs, 'info')).toContain(mode);
    expect(run.files['main.js']!.includes('Scales the stage')).toBe(!minified);
    expect(run.files['style.css']!.includes('\n')).toBe(!minified);
  });

  it('index.html is the same text with and without minification', async () => {
    const plain = await build(fixtureProject({ 'build.minify': false }));
    const minified = await build(fixtureProject());
    expect(minified.files['index.html']).toBe(plain.files['index.html']);
  });

  it('a preview shows no splash but still carries the built-in splash, compiled', async () => {
    const run = await build(fixtureProject(), { previewMode: true });
    expect(run.files['managers/sceneManager.js']).toContain('const splashStack = [];');
    expect(run.files['managers/sceneManager.js']).toContain('const autoAdvance = {};');
    expect(run.files['assets/scenes/ostrel_splash.js']).toContain('SceneManager.Register("ostrel_splash"');
    expect(run.files['assets/images/logo_mark.svg']).toContain('<svg');
    expect(run.files['index.html']).not.toContain('ostrel_splash');
    expect(messages(run.logs, 'warn')).toEqual([]);
  });

  it('splash screens asked for in a preview are shown with their auto-advance times', async () => {
    const run = await build(fixtureProject(), { previewMode: true, includeSplashScreens: true });
    const manager = run.files['managers/sceneManager.js']!;
    expect(manager).toContain('const splashStack = ["ostrel_splash","intro"];');
    expect(manager).toContain('const autoAdvance = {"ostrel_splash":4,"intro":2};');
    expect(manager).toContain('const firstScene = "main_menu";');
  });

  it('a start-scene override replaces the project start scene', async () => {
    const run = await build(fixtureProject(), { previewMode: true, startSceneOverride: 'Level Two' });
    expect(run.files['managers/sceneManager.js']).toContain('const firstScene = "level_two";');
    expect(run.files['index.html']).toContain('<script src="assets/scenes/level_two.js"></script>');
  });
});

describe('the 3D and Spine modules', () => {
  const three = ['vendor/three/three.module.js', 'vendor/three/three.core.js', 'vendor/three/examples/jsm/loaders/GLTFLoader.js',
    'vendor/three/examples/jsm/utils/BufferGeometryUtils.js', 'vendor/three/examples/jsm/utils/SkeletonUtils.js', 'vendor/three/LICENSE', 'managers/ox3dPlayer.js'];
  const spine = ['managers/spinePlayerLoader.js', 'managers/spineAtlas.js', 'vendor/spine/spine-player.js', 'vendor/spine/LICENSE'];
  const library = (path: string) => readFileSync(join('node_modules', path), 'utf8');

  it.each([
    ['neither', {}, [], ''],
    ['3D', { 'modules.3d': true }, three, '{"imports": {"three":"./vendor/three/three.module.js","three/addons/":"./vendor/three/examples/jsm/"}}'],
    ['Spine', { 'modules.spine': true }, spine, '{"imports": {"@esotericsoftware/spine-player":"./vendor/spine/spine-player.js"}}'],
    ['both', { 'modules.3d': true, 'modules.spine': true }, [...three, ...spine], '{"imports": {"three":"./vendor/three/three.module.js","three/addons/":"./vendor/three/examples/jsm/","@esotericsoftware/spine-player":"./vendor/spine/spine-player.js"}}'],
  ] as const)('%s: ships exactly the module files, their script elements and the import map', async (_name, settings, files, imports) => {
    const extra: readonly string[] = files;
    const run = await build(fixtureProject(settings), { previewMode: true });
    expect(run.result.ok).toBe(true);
    const runtime = Object.keys(run.files).filter((path) => !path.startsWith('assets/'));
    expect(runtime.sort()).toEqual([...runtimeFiles, ...extra].sort());
    const page = run.files['index.html']!;
    expect(page.includes('<script type="module" src="managers/ox3dPlayer.js"></script>')).toBe(extra.includes('managers/ox3dPlayer.js'));
    expect(page.includes('<script type="module" src="managers/spinePlayerLoader.js"></script>')).toBe(extra.includes('managers/spineAtlas.js'));
    if (imports) expect(page).toContain(`<script type="importmap">\n${imports}\n</script>`);
    else expect(page).not.toContain('importmap');
    // Every relative import of a shipped module names a file the game has.
    for (const path of extra.filter((file) => file.endsWith('.js'))) {
      for (const [, imported] of run.files[path]!.matchAll(/\bfrom\s*["'](\.[^"']+)["']/g))
        expect(Object.keys(run.files), `${path} imports ${imported}`).toContain(join(dirname(path), imported!));
    }
  });

  it('a dev build carries the libraries unchanged; a production build minifies them as modules', async () => {
    const plain = await build(fixtureProject({ 'modules.3d': true, 'modules.spine': true }), { previewMode: true });
    expect(plain.files['vendor/three/three.core.js']).toBe(library('three/build/three.core.js'));
    expect(plain.files['vendor/spine/spine-player.js']).toBe(library('@esotericsoftware/spine-player/dist/esm/spine-player.mjs'));
    const minified = await build(fixtureProject({ 'modules.spine': true }));
    const player = minified.files['vendor/spine/spine-player.js']!;
    expect(player.length).toBeLessThan(plain.files['vendor/spine/spine-player.js']!.length * 0.7);
    expect(() => parse(player, { ecmaVersion: 'latest', sourceType: 'module' })).not.toThrow();
    expect(player).toMatch(/export\s*\{[^}]*\bSpinePlayer\b/);
    expect(minified.files['vendor/spine/LICENSE']).toBe(library('@esotericsoftware/spine-player/LICENSE'));
  }, 240_000);
});

describe('failures and warnings', () => {
  const without = (files: Files, path: string) => Object.fromEntries(Object.entries(files).filter(([p]) => p !== path));
  const withFile = (files: Files, path: string, content: string) => ({ ...files, [path]: content });
  const unflagged = (files: Files, path: string) => {
    const registryData = JSON.parse(files['file-metas.json'] as string) as { assets: Record<string, { path: string; copyToBuild: boolean }> };
    for (const record of Object.values(registryData.assets)) if (record.path === path) record.copyToBuild = false;
    return withFile(files, 'file-metas.json', text(registryData));
  };

  it.each([
    ['no registry', without(fixtureProject(), 'file-metas.json'), 'file-metas.json not found in project root'],
    ['no project.json', without(fixtureProject(), 'project.json'), 'project.json not found in project root'],
    ['a broken project.json', withFile(fixtureProject(), 'project.json', '{\n  "name": "Demo",\n}'), expect.stringMatching(/^project\.json is not valid JSON: .* \(line 3, column 1\)$/)],
    ['a broken registry', withFile(fixtureProject(), 'file-metas.json', '{"version": 1, "assets": {'), expect.stringMatching(/^file-metas\.json is not valid JSON: /)],
    ['no start scene', fixtureProject({ 'build.startScene': '' }), 'No start scene configured - set one in Project Settings (Build tab) and save before building.'],
    ['unknown start scene', fixtureProject({ 'build.startScene': 'Finale' }), 'Start scene "finale" not found among compiled scenes.'],
  ])('%s fails with a "Build failed" line', async (_name, files, error) => {
    const run = await build(files);
    expect(run.result).toEqual({ ok: false, error });
    expect(run.logs.at(-1)).toMatchObject({ level: 'error', message: `Build failed: ${(run.result as { error: string }).error}` });
  });

  it.each([
    ['no start scene', fixtureProject({ 'build.startScene': '' })],
    ['unknown start scene', fixtureProject({ 'build.startScene': 'Finale' })],
    ['a start scene that is not flagged for the build', unflagged(fixtureProject(), 'assets/scenes/Main Menu.oxsc')],
  ])('%s fails before any file is collected, copied or compiled', async (_name, files) => {
    const run = await build(files);
    expect(run.result.ok).toBe(false);
    const steps = messages(run.logs, 'step');
    expect(steps).not.toContain('── Collecting assets ──');
    expect(steps).not.toContain('── Copying assets ──');
    expect(messages(run.logs).some((m) => m.includes('→') || m.includes(' + '))).toBe(false);
    expect(run.progress.at(-1)).toBeLessThan(25);
  });

  it.each([
    ['a scene that is not JSON', 'assets/scenes/Intro.oxsc', '{ not json', /^intro\.oxsc - build failed: /],
    ['a character that is not JSON', 'assets/characters/Hero.oxch', '[', /^hero\.oxch - build failed: /],
  ])('%s stops the build at its own error line', async (_name, path, content, line) => {
    const run = await build(withFile(fixtureProject(), path, content));
    expect(run.result.ok).toBe(false);
    expect(messages(run.logs, 'error')).toEqual([expect.stringMatching(line)]);
    expect(messages(run.logs).some((m) => m.startsWith('Build failed'))).toBe(false);
  });

  it('standalone targets assemble the game under "game/" and end with the exact message when the player is not carried', async () => {
    for (const [targetId, platform, path] of [
      ['standalone-mac', 'Mac', '/runtime-shells/mac/OstrelPlayer'],
      ['standalone-windows', 'Windows', '/runtime-shells/windows/OstrelPlayer.exe'],
      ['standalone-linux', 'Linux', '/runtime-shells/linux/OstrelPlayer'],
    ] as const) {
      const run = await build(fixtureProject(), { targetId });
      const error = `Standalone ${platform} shell binary not found at ${path} - build it first (see game-shell/README.md)`;
      expect(run.result).toEqual({ ok: false, error });
      expect(run.logs.slice(-2).map((r) => [r.level, r.message])).toEqual([['step', `── Packaging standalone ${platform} shell ──`], ['error', error]]);
    }
    const request = { targetId: 'standalone-mac', projectName: 'Demo', source: memorySource(fixtureProject()), resources } as const;
    const names = (await assembleGame(request, pageTools, () => {}, () => {})).files.map((file) => file.path);
    expect(names).toContain('game/index.html');
    expect(names).toContain('game/assets/scenes/main_menu.js');
    expect(names.every((name) => name.startsWith('game/'))).toBe(true);
  });

  it.each([
    ['standalone-mac', '/runtime-shells/mac/OstrelPlayer', ['OstrelPlayer', 'shell.config.json', 'Play.command', 'README.txt'], ['OstrelPlayer', 'Play.command']],
    ['standalone-windows', '/runtime-shells/windows/OstrelPlayer.exe', ['OstrelPlayer.exe', 'shell.config.json', 'README.txt'], ['OstrelPlayer.exe']],
    ['standalone-linux', '/runtime-shells/linux/OstrelPlayer', ['OstrelPlayer', 'shell.config.json', 'README.txt'], ['OstrelPlayer']],
  ] as const)('%s puts the carried player, its config and notes beside "game/"', async (targetId, binaryPath, rootNames, executables) => {
    const player = bytes(300);
    const asked: string[] = [];
    const carried: BuildResources = { ...resources, shellBinary: async (path) => (asked.push(path), player) };
    const run = await build(fixtureProject({ 'display.width': '1280', 'display.height': 720 }), { targetId, projectName: 'Harbour Tale', resources: carried });
    expect(run.result.ok).toBe(true);
    expect(asked).toEqual([binaryPath]);
    const names = Object.keys(run.zip!.files).filter((name) => !name.startsWith('game/'));
    expect(names).toEqual(rootNames);
    expect(run.zip!.file('game/index.html')).not.toBeNull();
    expect(await run.zip!.file(rootNames[0])!.async('uint8array')).toEqual(player);
    for (const name of names) {
      expect(run.zip!.files[name]!.unixPermissions, name).toBe((executables as readonly string[]).includes(name) ? 0o100755 : 0o100644);
    }
    expect(run.files['shell.config.json']).toBe('{\n  "title": "Harbour Tale",\n  "width": 1280,\n  "height": 720\n}');
    expect(run.files['README.txt']!.split('\n')[0]).toBe('Harbour Tale');
    expect(messages(run.logs, 'info').slice(-rootNames.length)).toEqual(rootNames.map((name) => `${name} ✓`));
  });

  it('a standalone player without display settings opens 1024×768; Play.command runs the player beside it', async () => {
    const carried: BuildResources = { ...resources, shellBinary: async () => bytes(10) };
    const run = await build(fixtureProject({ 'display.width': 'wide', 'display.height': null }), { targetId: 'standalone-mac', resources: carried });
    expect(JSON.parse(run.files['shell.config.json']!)).toEqual({ title: 'Demo', width: 1024, height: 768 });
    expect(run.files['Play.command']).toBe(
      '#!/bin/bash\ncd "$(dirname "$0")"\nxattr -d com.apple.quarantine OstrelPlayer 2>/dev/null\nchmod +x OstrelPlayer\nopen OstrelPlayer',
    );
  });

  it('goes on past unreadable files, missing packs and scripts, refused paths and colliding names, naming each', async () => {
    const files = fixtureProject({
      'build.splashScreens': [{ builtin: 'ostrel' }, { builtin: 'ostrel', autoAdvanceSeconds: 3 }, { builtin: 'madeByHumans' }],
    });
    const shadow = { id: 'hero_1', name: 'Shadow', type: 'marker', props: { referenceable: true }, children: [] };
    files['assets/scenes/Main Menu.oxsc'] = scene('', [{ id: 'hero-1', name: 'Hero', props: { referenceable: true }, children: [shadow] }], { scriptRef: 'assets/scripts/Nowhere.oxss' });
    files['assets/images/ui/logo.png'] = bytes(10);
    const registryData = JSON.parse(files['file-metas.json'] as string);
    registryData.assets['gone'] = { path: 'assets/images/Deleted.png', type: 'image', copyToBuild: true, props: {} };
    registryData.assets['evil'] = { path: 'assets/../../etc/passwd', type: 'other', copyToBuild: true, props: {} };
    registryData.assets['twin'] = { path: 'assets/images/ui/logo.png', type: 'image', copyToBuild: true, props: {} };
    files['file-metas.json'] = text(registryData);
    const run = await build(files);

    expect(run.result.ok).toBe(true);
    expect(messages(run.logs, 'warn')).toEqual([
      'Refused path "assets/../../etc/passwd" in file-metas.json, skipping',
      'Could not read assets/images/Deleted.png, skipping',
      'Built-in splash "madeByHumans" not found - skipping',
      'main_menu.oxsc - shared script "assets/scripts/Nowhere.oxss" not found, using empty script',
      'main_menu.oxsc - nodes "Hero" and "Shadow" both become this.dom.hero_1 in the scene script; the second would never mount',
      '"assets/images/UI/Logo.PNG" and "assets/images/ui/logo.png" both become assets/images/ui/logo.png - the later one is kept',
      'Splash scene "made_by_humans_splash" has no matching compiled scene - dropping it from the boot stack',
    ]);
    // The pack listed twice is injected once; the later of two colliding files wins.
    expect(messages(run.logs).filter((m) => m.startsWith('Injected built-in splash'))).toHaveLength(1);
    expect(run.files['assets/images/ui/logo.png']).toHaveLength(10);
    expect(run.files['store.js']!.match(/"assets\/images\/ui\/logo\.png"/g)).toHaveLength(2);
  });

  it('a scene whose script does not parse is named in a warning, minified or not, by either tools', async () => {
    for (const [settings, tools] of [[{}, pageTools], [{ 'build.minify': false }, pageTools], [{ 'build.minify': false }, createNodeTools()]] as const) {
      const run = await build(withFile(fixtureProject(settings), 'assets/scenes/Level Two.oxsc', scene('broken() { return ( },')), {}, tools);
      expect(run.result.ok).toBe(true);
      expect(messages(run.logs, 'warn')).toEqual([
        expect.stringMatching(/^level_two\.oxsc - the scene script does not parse \(.+\); the scene will not load$/),
        'Splash scene "gone" has no matching compiled scene - dropping it from the boot stack',
      ]);
      expect(run.files['assets/scenes/level_two.js']).toContain('broken()');
    }
  });

  it('the older registry form, a plain list of records, builds too', async () => {
    const files = fixtureProject();
    const stored = JSON.parse(files['file-metas.json'] as string).assets;
    files['file-metas.json'] = text(Object.entries(stored).map(([id, record]) => ({ id, ...(record as object) })));
    const run = await build(files);
    expect(run.result.ok).toBe(true);
    expect(run.files['assets/scenes/main_menu.js']).toBeDefined();
  });
});

describe('compiled scenes kept between builds', () => {
  /** A cache in memory that counts the scenes the builds compiled. */
  function memoryCache(): CompileCache & { compiled: number; entries: Map<string, Uint8Array> } {
    const decoder = new TextDecoder();
    return {
      compiled: 0,
      entries: new Map(),
      keyOf: (inputs) => JSON.stringify(inputs.map((input) => (typeof input === 'string' ? input : decoder.decode(input)))),
      get(key) {
        return this.entries.get(key);
      },
      set(key, bytes) {
        this.compiled++;
        this.entries.set(key, bytes);
      },
    };
  }
  const game = (run: Run) => ({ ...run.files, 'meta.json': undefined });
  // A missing shared script and a script that does not parse: both warnings must come back from the cache.
  const project = (settings: object = {}) => ({
    ...fixtureProject(settings),
    'assets/scenes/Main Menu.oxsc': scene('', [], { scriptRef: 'assets/scripts/Nowhere.oxss' }),
    'assets/scenes/Level Two.oxsc': scene('broken() { return ( },'),
  });

  it.each([
    ['a preview', { previewMode: true }],
    ['a minified production build', {}],
  ])('%s made again from the cache is the game and the log of a build without it', async (_name, request) => {
    const cache = memoryCache();
    const tools = { ...pageTools, compileCache: cache };
    const first = await build(project(), request, tools);
    expect(cache.compiled).toBe(4);
    const again = await build(project(), request, tools);
    expect(cache.compiled).toBe(4);
    const uncached = await build(project(), request);
    for (const run of [first, again]) {
      expect(game(run)).toEqual(game(uncached));
      expect(messages(run.logs)).toEqual(messages(uncached.logs));
    }
    expect(messages(again.logs, 'warn')).toEqual(expect.arrayContaining([
      'main_menu.oxsc - shared script "assets/scripts/Nowhere.oxss" not found, using empty script',
      expect.stringMatching(/^level_two\.oxsc - the scene script does not parse/),
    ]));
  });

  const damaged = { damaged: true };
  it.each([
    ['an edited scene', { 'assets/scenes/Intro.oxsc': scene('onStart() { log("changed"); },') }, 1],
    ['an edited shared script', { 'assets/scripts/Shared.oxss': 'onEnter() { return 43; },' }, 4],
    ['changed styles', { 'styles.json': text([{ key: 'base', css: ['color: black'] }]) }, 4],
    ['a kept scene that no longer reads', damaged, 4],
  ])('%s is compiled again', async (_name, change, recompiled) => {
    const cache = memoryCache();
    const tools = { ...pageTools, compileCache: cache };
    await build(project(), { previewMode: true }, tools);
    if (change === damaged) for (const key of cache.entries.keys()) cache.entries.set(key, new TextEncoder().encode('{"problem":'));
    const changed = change === damaged ? project() : { ...project(), ...change };
    const run = await build(changed, { previewMode: true }, tools);
    expect(cache.compiled - 4).toBe(recompiled);
    expect(game(run)).toEqual(game(await build(changed, { previewMode: true })));
  });
});

describe('reading the project', () => {
  it('reads flagged files a few at a time and still logs them in registry order', async () => {
    const files = fixtureProject();
    for (let i = 0; i < 30; i++) files[`assets/images/p${String(i).padStart(2, '0')}.png`] = bytes(10, i);
    files['file-metas.json'] = registry(Object.keys(files).filter((p) => p.startsWith('assets/')), ['assets/notes.txt']);
    const inner = memorySource(files);
    let inFlight = 0;
    let most = 0;
    let n = 0;
    const source = {
      readText: inner.readText,
      async readBytes(path: readonly string[]) {
        most = Math.max(most, ++inFlight);
        // Later reads finish first.
        await new Promise((resolve) => setTimeout(resolve, 40 - (n++ % 8) * 5));
        inFlight--;
        return inner.readBytes(path);
      },
    };
    const run = await build(files, { source, previewMode: true });
    expect(most).toBe(8);
    const images = messages(run.logs).filter((m) => /^image - images\/p\d+/.test(m));
    expect(images).toEqual(Array.from({ length: 30 }, (_, i) => `image - images/p${String(i).padStart(2, '0')}.png`));
  });

  it('a bare project builds with the defaults: 1024×768, no variables, no styles, no modules', async () => {
    const files: Files = {
      'project.json': text({ 'build.startScene': 'Only', 'modules.narrative': false }),
      'assets/Only.oxsc': scene(),
    };
    files['file-metas.json'] = registry(['assets/Only.oxsc']);
    const run = await build(files, { previewMode: true });
    expect(messages(run.logs, 'info')).toEqual(expect.arrayContaining([
      'variables.json - 0 variable(s)', 'styles.json   - 0 style(s)', 'Narrative module disabled - skipping revealer.js',
    ]));
    expect(run.files['style.css']).toContain('width: 1024px;\n\theight: 768px;');
    expect(run.files['main.js']).toContain('const width = 1024;\n\tconst height = 768;');
    expect(run.files['store.js']).toContain('Object.assign(Object.create(null), {})');
    expect(run.files['index.html']).toContain('<title>My Project</title>');
    expect(run.files['index.html']).toContain('<script src="managers/particleEngine.js"></script>\n\n\n\n\n<script src="sceneBase.js"></script>');
    expect(run.files['revealer.js']).toBeUndefined();
    expect(JSON.parse(run.files['meta.json']!).project.name).toBe('');
  });
});

describe('values that would break the page or its scripts', () => {
  const hostile = `</title><script>alert("x")</script> & 'Q' \\ \u2028 "`;

  it('a hostile project name stays text in the page and a string in the scripts', async () => {
    const run = await build(fixtureProject({ name: hostile, 'project.version': '1"; alert(1); "', 'build.minify': false }));
    const index = run.files['index.html']!;
    expect(index).toContain('<title>&lt;/title&gt;&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;Q&#39; \\ \u2028 &quot;</title>');
    const runtime = parse(run.files['runtime.js']!, { ecmaVersion: 'latest' }) as unknown as { body: { declarations: { init: { value: unknown } }[] }[] };
    expect(runtime.body[0]!.declarations[0]!.init.value).toBe(hostile);
    const main = parse(run.files['main.js']!, { ecmaVersion: 'latest' }) as unknown as { body: { declarations?: { init: { value: unknown } }[] }[] };
    expect(main.body[0]!.declarations![0]!.init.value).toBe('1"; alert(1); "');
    expect(JSON.parse(run.files['meta.json']!).project.name).toBe(hostile);
  });

  it('scenes whose keys are no identifiers register and boot', async () => {
    const files = fixtureProject({ 'build.startScene': '2nd Act', 'build.splashScreens': [{ path: 'assets/scenes/Level-2.oxsc' }], 'build.minify': false });
    files['assets/scenes/2nd Act.oxsc'] = scene();
    files['assets/scenes/Level-2.oxsc'] = scene();
    files['file-metas.json'] = registry(Object.keys(files).filter((p) => p.startsWith('assets/')), ['assets/notes.txt']);
    const run = await build(files);
    expect(run.result.ok).toBe(true);

    // Run the compiled scenes and the page's boot lines the way the page does: each scene registers once.
    const registered: [string, unknown][] = [];
    const window = { scenes: {} as Record<string, unknown> };
    const SceneManager = { Register: (key: string, value: unknown) => registered.push([key, value]) };
    const main = run.files['main.js']!;
    const registrations = main.slice(0, main.indexOf('AudioManager.LoadSettings')).split('\n').filter((l) => l.startsWith('SceneManager.Register'));
    const code = [run.files['assets/scenes/2nd_act.js'], run.files['assets/scenes/level-2.js'], ...registrations].join('\n;\n');
    new Function('window', 'scenes', 'SceneManager', code)(window, window.scenes, SceneManager);
    expect(registered.map(([key]) => key).sort()).toEqual(['2nd_act', 'level-2']);
    expect(typeof (new Map(registered).get('2nd_act') as { render?: unknown }).render).toBe('function');
    expect(run.files['index.html']).toContain('<script src="assets/scenes/level-2.js"></script>');
  });

  it('a start scene whose name has a dot is found', async () => {
    const files = fixtureProject({ 'build.startScene': 'Act 2.5' });
    files['assets/scenes/Act 2.5.oxsc'] = scene();
    files['file-metas.json'] = registry(Object.keys(files).filter((p) => p.startsWith('assets/')), ['assets/notes.txt']);
    const run = await build(files, { previewMode: true });
    expect(run.files['managers/sceneManager.js']).toContain('const firstScene = "act_2.5";');
  });
});

describe('reading through a storage back-end', () => {
  let scope: string;
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  it('builds a project folder opened by the desktop back-end', async () => {
    scope = mkdtempSync(join(tmpdir(), 'ostrel-build-'));
    const folder = join(scope, 'Demo');
    for (const [path, content] of Object.entries(fixtureProject())) {
      mkdirSync(dirname(join(folder, path)), { recursive: true });
      writeFileSync(join(folder, path), content);
    }
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    expect(await backend.openProject(folder)).toBe(true);
    const direct = await build(fixtureProject(), { previewMode: true });
    const logs: BuildLogRecord[] = [];
    const result = await buildProject({ targetId: 'html-basic', projectName: 'Demo', source: backend.buildSource(), resources, previewMode: true, onLog: (r) => logs.push(r) }, pageTools);
    expect(result.ok).toBe(true);
    const zip = await JSZip.loadAsync(await (result as { blob: Blob }).blob.arrayBuffer());
    expect(Object.keys(zip.files).filter((n) => !zip.files[n]!.dir).sort()).toEqual(Object.keys(direct.files).sort());
    expect(await zip.file('assets/images/ui/logo.png')!.async('uint8array')).toEqual(fixtureProject()['assets/images/UI/Logo.PNG']);
    // Backend paths pass the validator too: a refused path never reaches the bridge.
    await expect(backend.buildSource().readText(['..', 'x'])).rejects.toThrow(/Invalid path/);
  });
});

describe('data files of a game opened from disk', () => {
  it('ships each chapter and 3D scene also as a script that hands over its exact text, and media only as it is', async () => {
    // Text that a copy as an object literal would alter or break: quotes, a closing script tag, line
    // separators, a "__proto__" key (a literal would set the prototype instead).
    const chapter = '{"name": "Q \\"x\\" </script>\u2028\u2029", "__proto__": {"polluted": true}, "nodes": []}\n';
    const files = fixtureProject();
    files['assets/chapters/First Meeting.oxcp'] = chapter;
    files['assets/rooms/Hall.ox3d'] = text({ root: { children: [] } });
    files['file-metas.json'] = registry(Object.keys(files).filter((path) => path.startsWith('assets/')), ['assets/notes.txt']);
    const run = await build(files);
    expect(run.result.ok).toBe(true);
    expect(Object.keys(run.files).filter((path) => path.startsWith('assets/') && path.endsWith('.js') && !path.startsWith('assets/scenes/')).sort())
      .toEqual(['assets/chapters/first_meeting.oxcp.js', 'assets/rooms/hall.ox3d.js']);
    expect(run.files['assets/chapters/first_meeting.oxcp']).toBe(chapter);

    // Run as the page would: the script files its text under its own address.
    const data = new Map<string, string>();
    const page = { ostrelGameData: data };
    const address = 'file:///game/assets/chapters/first_meeting.oxcp.js';
    new Function('window', 'document', run.files['assets/chapters/first_meeting.oxcp.js']!)(page, { currentScript: { src: address } });
    expect([...data.keys()]).toEqual([address]);
    expect(data.get(address)).toBe(chapter);
  });
});
