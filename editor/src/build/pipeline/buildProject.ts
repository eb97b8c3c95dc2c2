// The build: reads a project, compiles its scenes, fills the runtime templates and returns the
// whole game as one zip archive, reporting a log and a percentage on the way. It runs in the
// editor and in Node (the command line), so nothing here touches the page at load time.
import { parse as parseScript } from 'acorn';
import type JSZip from 'jszip';
import type { BuildLogLevel, BuildRequest, BuildResult, BuildSource } from '../buildTypes';
import { readEnabledModules } from '../../project/settings/modules';
import { normaliseSceneDocument } from '../../scene/document/sceneDocument';
import type { SceneNode } from '../../scene/document/nodeTypes';
import { count3dReferences, countSpineReferences, sceneBuilder, type TextStyle } from '../../scene/compiler/sceneBuilder';
import { keyFromPath } from '../../scene/compiler/emit';
import {
  assetManifest, normalisePath, outputPathOf, projectEntry, type BuildEntry,
} from '../game/buildEntries';
import { bootPlan, builtinSplashKeys, splashEntriesOf, startSceneKey } from '../game/bootScenes';
import { buildMeta } from '../game/buildMeta';
import { characterKey, gameCharacter } from '../game/characters';
import {
  escapeHtml, importMap, jsStringBody, moduleScriptTags, sceneList, sceneRegistry, type Modules,
} from '../game/placeholders';
import { fontFaceRules, textStyleRules } from '../game/styleSheet';
import { fillTemplate, type TemplateValues } from '../templates/fillTemplate';
import { minifyScript } from '../templates/minify';
import { templateOutputs, templateSetFor, type TemplateOutput } from '../templates/templateSet';
import { readSplashPack } from './builtinSplash';
import { editorResources } from './editorResources';
import { registryRecords } from './registryRecords';
import { backendSource, directorySource } from './sources';
import { standaloneShells } from './standaloneShell';

/** A failure whose error line has already been logged; the build ends with its message. */
class BuildStop extends Error {}

/** Files read at once while collecting assets. */
const readConcurrency = 8;

// Already compressed: DEFLATE would spend time for nothing.
const storedExtensions = new Set(['png', 'jpg', 'jpeg', 'webp', 'mp3', 'ogg', 'm4a', 'mp4', 'webm', 'woff2', 'glb']);

const decoder = new TextDecoder();
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function sourceOf(request: BuildRequest): BuildSource {
  if (request.source) return request.source;
  if (request.projectDir) return directorySource(request.projectDir);
  if (request.backend) return backendSource(request.backend);
  throw new Error('No project to build: there is neither a project folder nor a storage back-end.');
}

async function readJson(source: BuildSource, name: string): Promise<unknown> {
  const text = await source.readText([name]);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Starts every task at most `limit` at a time and gives back their promises in input order. */
function bounded<T, R>(items: readonly T[], limit: number, task: (item: T) => Promise<R>): Promise<R>[] {
  let running = 0;
  const waiting: (() => void)[] = [];
  const slot = () => (running < limit ? (running++, Promise.resolve()) : new Promise<void>((resolve) => waiting.push(resolve)));
  const release = () => {
    const next = waiting.shift();
    if (next) next();
    else running--;
  };
  return items.map(async (item) => {
    await slot();
    try {
      return await task(item);
    } finally {
      release();
    }
  });
}

/** Null when the script parses, else the parser's message. */
function scriptProblem(code: string): string | null {
  try {
    parseScript(code, { ecmaVersion: 'latest', sourceType: 'script' });
    return null;
  } catch (error) {
    return messageOf(error);
  }
}

const sceneKeyOfEntry = (entry: BuildEntry) => keyFromPath(entry.name);

export async function buildProject(request: BuildRequest): Promise<BuildResult> {
  const log = (level: BuildLogLevel, message: string) => request.onLog?.({ level, message, time: Date.now() });
  let lastProgress = -1;
  const progress = (percent: number) => {
    if (percent === lastProgress) return;
    lastProgress = percent;
    request.onProgress?.(percent);
  };
  try {
    return await runBuild(request, log, progress);
  } catch (error) {
    const message = messageOf(error);
    if (!(error instanceof BuildStop)) log('error', `Build failed: ${message}`);
    return { ok: false, error: message };
  }
}

type Log = (level: BuildLogLevel, message: string) => void;

async function runBuild(request: BuildRequest, log: Log, progress: (percent: number) => void): Promise<BuildResult> {
  const zip = await assembleGame(request, log, progress);

  const shell = standaloneShells[request.targetId];
  if (shell) {
    log('step', shell.step);
    log('error', shell.missingMessage);
    throw new BuildStop(shell.missingMessage);
  }

  log('step', '── Compressing ──');
  const blob = await zip.generateAsync(
    { type: 'blob', compression: 'DEFLATE', compressionOptions: { level: 6 } },
    (metadata) => progress(80 + Math.floor(metadata.percent * 0.19)),
  );
  log('success', `Build complete - ${(blob.size / 1024).toFixed(1)} KB`);
  progress(100);
  return { ok: true, blob };
}

/**
 * The game itself in an archive not yet compressed: everything up to and including meta.json,
 * under "game/" for the standalone targets. Throws on failure (a BuildStop when it logged the
 * error line itself).
 */
export async function assembleGame(request: BuildRequest, log: Log, progress: (percent: number) => void): Promise<JSZip> {
  const templates = templateSetFor(request.targetId);
  log('step', '── Initialising build ──');
  log('info', `Target:  ${request.targetId}`);
  progress(5);
  log('step', '── Reading project data ──');
  const source = sourceOf(request);
  const resources = request.resources ?? editorResources;

  const registryData = await readJson(source, 'file-metas.json');
  if (!isObject(registryData) && !Array.isArray(registryData)) throw new Error('file-metas.json not found in project root');
  const { records, refused } = registryRecords(registryData);
  log('info', 'file-metas.json  ✓');
  for (const path of refused) log('warn', `Refused path "${path}" in file-metas.json, skipping`);

  const settingsData = await readJson(source, 'project.json');
  if (!isObject(settingsData)) throw new Error('project.json not found in project root');
  log('info', 'project.json  ✓');
  const read = <T>(key: string, fallback: T): T => (settingsData[key] ?? fallback) as T;

  const devMode = request.previewMode === true || read<unknown>('build.buildType', 'prod') === 'dev';
  const minify = !devMode && read<unknown>('build.minify', true) === true;
  log('info', devMode ? 'Mode: dev' : minify ? 'Mode: prod (minify)' : 'Mode: prod');

  const enabled = readEnabledModules(read);
  const modules: Modules = { narrative: enabled.narrative === true, '3d': enabled['3d'] === true, spine: enabled.spine === true };
  const variablesData = await readJson(source, 'variables.json');
  const variables = isObject(variablesData) ? variablesData : {};
  log('info', `variables.json - ${Object.keys(variables).length} variable(s)`);
  const stylesData = await readJson(source, 'styles.json');
  const styles = (Array.isArray(stylesData) ? stylesData.filter(isObject) : []) as unknown as TextStyle[];
  log('info', `styles.json   - ${styles.length} style(s)`);
  const customStyles = textStyleRules(styles);
  progress(25);

  log('step', '── Collecting assets ──');
  const flagged = records.filter((record) => record.copyToBuild === true);
  log('info', `${flagged.length} file(s) flagged for build`);
  const entries: BuildEntry[] = [];
  const reads = bounded(flagged, readConcurrency, (record) => source.readBytes(record.path.split('/')).catch(() => null));
  for (const [i, record] of flagged.entries()) {
    const content = await reads[i]!;
    if (!content) {
      log('warn', `Could not read ${record.path}, skipping`);
      continue;
    }
    const entry = projectEntry(record, content);
    entries.push(entry);
    log('info', `${entry.kind} - ${entry.relativePath}`);
  }
  progress(40);

  const splashList = splashEntriesOf(read<unknown>('build.splashScreens', []));
  const builtins = [...new Set(splashList.map((entry) => entry.builtin).filter((id): id is NonNullable<typeof id> => !!id))];
  for (const id of builtins) {
    const archive = await resources.splashPack(id).catch(() => null);
    const pack = archive ? await readSplashPack(archive, id).catch(() => null) : null;
    if (!pack) {
      log('warn', `Built-in splash "${id}" not found - skipping`);
      continue;
    }
    // The splash stack names the built-in by its fixed key, so the scene takes that name.
    const sceneName = `${builtinSplashKeys[id] ?? keyFromPath(id)}.oxsc`;
    entries.push({
      name: sceneName,
      originalName: pack.scene.originalName,
      kind: 'scene',
      relativePath: `scenes/${sceneName}`,
      content: new TextEncoder().encode(pack.scene.text),
      source: `splash "${id}": ${pack.scene.originalName}`,
    });
    entries.push(...pack.files);
    log('info', `Injected built-in splash "${id}" (build-only)`);
  }

  const manifest = JSON.stringify(assetManifest(entries), null, 2);
  const fonts = fontFaceRules(entries);
  const defaultVariables = JSON.stringify(variables, null, 2);
  progress(50);

  const { default: JSZipClass } = await import('jszip');
  const zip: JSZip = new JSZipClass();
  const gameRoot = request.targetId === 'html-basic' ? '' : 'game/';
  const written = new Map<string, string>();
  const write = (path: string, content: string | Uint8Array, from?: string) => {
    const earlier = written.get(path);
    if (earlier !== undefined && from !== undefined) {
      log('warn', `"${earlier}" and "${from}" both become ${path} - the later one is kept`);
    }
    if (from !== undefined) written.set(path, from);
    const extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
    zip.file(gameRoot + path, content, storedExtensions.has(extension) ? { compression: 'STORE' } : {});
  };

  log('step', '── Copying assets ──');
  const sharedScripts = new Map<string, string>();
  for (const entry of entries) {
    if (entry.kind === 'sceneScript') sharedScripts.set(`assets/${entry.relativePath}`, decoder.decode(entry.content));
  }
  const compiledKeys: string[] = [];
  const characters: Record<string, unknown> = {};
  for (const entry of entries) {
    const name = entry.name;
    if (entry.kind === 'scene') {
      const key = sceneKeyOfEntry(entry);
      let code: string;
      try {
        const parsed: unknown = JSON.parse(decoder.decode(entry.content));
        if (!isObject(parsed) || !isObject(parsed.root)) throw new Error('the file holds no scene root');
        const root: SceneNode = normaliseSceneDocument(parsed, (message) => log('warn', `${name} - ${message}`)).root;
        const scriptRef = root.props.scriptRef;
        if (typeof scriptRef === 'string' && scriptRef) {
          const script = sharedScripts.get(normalisePath(scriptRef));
          if (script === undefined) log('warn', `${name} - shared script "${scriptRef}" not found, using empty script`);
          root.props.script = script ?? '';
        }
        const scenes3d = modules['3d'] ? 0 : count3dReferences(root).length;
        if (scenes3d > 0) {
          log('warn', `${name} - references ${scenes3d} 3D sub-scene(s) but the 3D module is disabled; they will not render in this build.`);
        }
        const spines = modules.spine ? 0 : countSpineReferences(root).length;
        if (spines > 0) {
          log('warn', `${name} - references ${spines} Spine character(s) but the Spine module is disabled; they will not render in this build.`);
        }
        code = sceneBuilder(root, key, styles, modules['3d'], modules.spine);
      } catch (error) {
        log('error', `${name} - build failed: ${messageOf(error)}`);
        throw new BuildStop(messageOf(error));
      }
      // A scene that does not parse never registers in the game; say so instead of shipping it silently.
      let problem: string | null;
      if (minify) {
        const minified = await minifyScript(code);
        problem = minified.error;
        code = minified.code;
      } else {
        problem = scriptProblem(code);
      }
      if (problem) log('warn', `${name} - the compiled scene script does not parse (${problem}); the scene will not load`);
      write(outputPathOf(entry, sceneKeyOfEntry)!, code, entry.source);
      if (!compiledKeys.includes(key)) compiledKeys.push(key);
      log('info', `${name} → assets/scenes/${key}.js`);
    } else if (entry.kind === 'character') {
      let key: string;
      try {
        const character = gameCharacter(JSON.parse(decoder.decode(entry.content)));
        key = characterKey(character);
        characters[key] = character;
      } catch (error) {
        log('error', `${name} - build failed: ${messageOf(error)}`);
        throw new BuildStop(messageOf(error));
      }
      log('info', `${name} → characterManager["${key}"]`);
    } else if (entry.kind !== 'sceneScript') {
      write(outputPathOf(entry, sceneKeyOfEntry)!, entry.content, entry.source);
      log('info', `  + assets/${entry.relativePath}`);
    }
  }

  const includeSplash = request.includeSplashScreens ?? !devMode;
  const bootList = includeSplash ? splashList : [];
  const startName = request.startSceneOverride || read('build.startScene', '');
  if (typeof startName !== 'string' || !startName.trim()) {
    throw new Error('No start scene configured - set one in Project Settings (Build tab) and save before building.');
  }
  const startKey = startSceneKey(startName, new Set(compiledKeys));
  if (!compiledKeys.includes(startKey)) throw new Error(`Start scene "${startKey}" not found among compiled scenes.`);
  const boot = bootPlan(bootList, startKey, compiledKeys);
  for (const key of boot.dropped) log('warn', `Splash scene "${key}" has no matching compiled scene - dropping it from the boot stack`);
  progress(65);

  log('step', '── Processing templates ──');
  const width = String(positiveNumber(read<unknown>('display.width', 1024), 1024));
  const height = String(positiveNumber(read<unknown>('display.height', 768), 768));
  const valuesOf: Record<string, TemplateValues> = {
    'index.html': {
      PROJECT_NAME: escapeHtml(String(read('name', 'My Project'))),
      IMPORT_MAP: importMap(modules),
      ...moduleScriptTags(modules),
      SCENE_LIST: sceneList(boot.eager),
    },
    'style.css': {
      DISPLAY_WIDTH: width,
      DISPLAY_HEIGHT: height,
      BACKGROUND_COLOUR: String(read('display.backgroundColor', '#000000')),
      FONTS: fonts,
      CUSTOM_STYLES: customStyles,
    },
    // No page loads runtime.js together with store.js and it never reads its manifest, so the
    // manifest is written once, into store.js, instead of a second full copy here.
    'runtime.js': { PROJECT_NAME: jsStringBody(String(read('name', 'My Project'))), ASSET_MANIFEST: '[]' },
    'store.js': {
      ASSET_MANIFEST: manifest,
      CHARACTER_REGISTRY: JSON.stringify(characters, null, 2),
      DEFAULT_VARIABLES: defaultVariables,
    },
    'sceneManager.js': {
      SPLASH_SCENES_STACK: JSON.stringify(boot.splashStack),
      FIRST_SCENE: JSON.stringify(startKey),
      SPLASH_AUTO_ADVANCE: JSON.stringify(boot.autoAdvance),
    },
    'main.js': {
      DISPLAY_WIDTH: width,
      DISPLAY_HEIGHT: height,
      APP_VERSION: jsStringBody(String(read('project.version', '0.0.0'))),
      OSTREL_VERSION: jsStringBody(String(read('project.ostrelVersion', 'unknown'))),
      SCENE_REGISTRY: sceneRegistry(boot.eager),
    },
  };
  const writeTemplate = async (output: TemplateOutput) => {
    write(output.path, await fillTemplate(templates, output.template, valuesOf[output.template] ?? {}, minify));
  };
  const moduleGroups = {
    '3d': { on: '3D module enabled - bundled ox3dPlayer.js + three.js', off: '3D module disabled - skipping ox3dPlayer.js/three.js' },
    spine: { on: 'Spine module enabled - bundled spinePlayerLoader.js + spine-player', off: 'Spine module disabled - skipping spinePlayerLoader.js/spine-player' },
  } as const;
  for (const [i, output] of templateOutputs.entries()) {
    if (output.when === 'always' || (output.when === 'narrative' && modules.narrative)) {
      await writeTemplate(output);
      log('info', `${output.template} template → ${output.path}`);
    } else if (output.when === 'narrative') {
      log('info', 'Narrative module disabled - skipping revealer.js');
    } else {
      if (modules[output.when]) await writeTemplate(output);
      // One line per module, after the last of its files.
      if (templateOutputs[i + 1]?.when !== output.when) log('info', moduleGroups[output.when][modules[output.when] ? 'on' : 'off']);
    }
  }

  write('meta.json', JSON.stringify(buildMeta(read, new Date()), null, 2));
  log('info', 'meta.json ✓');
  progress(80);
  return zip;
}

/** A size setting as a number; anything else (text that is not a number, zero, negative) is the default. */
function positiveNumber(value: unknown, fallback: number): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : fallback;
}
