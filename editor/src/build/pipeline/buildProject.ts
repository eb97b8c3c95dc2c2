// The build: reads a project, compiles its scenes, fills the runtime templates and returns the
// whole game as one zip archive, reporting a log and a percentage on the way. It runs in the
// editor and in Node (the command line), so nothing here touches the page at load time.
import type { BuildRequest, BuildResult, BuildSource, BuildTools } from '../buildTypes';
import { writeZip } from '../archive/writeZip';
import type { AssetEntry } from '../../project/registry/registry';
import { readEnabledModules } from '../../project/settings/modules';
import { readSetting, settingDefault } from '../../project/settings/settingsSchema';
import type { TextStyle } from '../../scene/compiler/sceneBuilder';
import { assetManifest, kindOf, projectEntry, type EntryKind } from '../game/buildEntries';
import { bootPlan, splashEntriesOf, startSceneKey } from '../game/bootScenes';
import { buildMeta } from '../game/buildMeta';
import { cssHexColour, type Modules } from '../game/placeholders';
import { fontFaceRules, textStyleRules } from '../game/styleSheet';
import { templateSetFor, withModuleTemplates } from '../templates/templateSet';
import { BuildStop, GameArchive, isCompressedMedia, isObject, jsonProblem, messageOf, type Log } from './buildContext';
import { builtinSplashEntries, collectProjectFiles } from './collectAssets';
import { sceneKeyOfEntry } from './compileScenes';
import { copyAssets } from './copyAssets';
import { editorResources } from './editorResources';
import { registryRecords } from './registryRecords';
import { packageStandaloneShell, standaloneShells } from './standaloneShell';
import { templateValues, writeTemplates } from './writeTemplates';

async function readJson(source: BuildSource, name: string): Promise<unknown> {
  const text = await source.readText([name]);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/**
 * A file the build cannot go without: absent reads as undefined, but a broken one fails with the
 * parser's reason, so the author looks for the mistake rather than for a missing file.
 */
async function readRequiredJson(source: BuildSource, name: string): Promise<unknown> {
  const text = await source.readText([name]);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch (error) {
    throw new Error(`${name} is not valid JSON: ${jsonProblem(messageOf(error), text)}`, { cause: error });
  }
}

/** The stage colour, or the default with a warning when the setting is not a colour. */
function checkedBackgroundColour(value: unknown, log: Log): string {
  const colour = cssHexColour(value);
  if (colour !== null) return colour;
  const fallback = settingDefault('display.backgroundColor', 'build') as string;
  log('warn', `display.backgroundColor ${JSON.stringify(value)} is not a colour ("#" and six hexadecimal digits) - using ${fallback}`);
  return fallback;
}

/** What the build itself reads: everything else it only copies. */
const readByBuild = new Set<EntryKind>(['scene', 'character', 'sceneScript']);

/** Files that go into the archive as they are: media, and in a preview everything not compiled. */
function copiedAsIs(record: AssetEntry, previewMode: boolean): boolean {
  const name = record.extension ? `${record.name}.${record.extension}` : record.name;
  return !readByBuild.has(kindOf(name)) && (previewMode || isCompressedMedia(name));
}

const startSceneMissing = (key: string) => `Start scene "${key}" not found among compiled scenes.`;

/** The start scene's key, when it is set and names a scene the build will compile; throws otherwise. */
function checkedStartScene(startName: unknown, flagged: readonly AssetEntry[]): string {
  if (typeof startName !== 'string' || !startName.trim()) {
    throw new Error('No start scene configured - set one in Project Settings (Build tab) and save before building.');
  }
  const sceneKeys = new Set(
    flagged.map((record) => projectEntry(record, new Uint8Array())).filter((entry) => entry.kind === 'scene').map(sceneKeyOfEntry),
  );
  const startKey = startSceneKey(startName, sceneKeys);
  if (!sceneKeys.has(startKey)) throw new Error(startSceneMissing(startKey));
  return startKey;
}

/** Builds with the tools of where it runs (the page's or the command line's). */
export async function buildProject(request: BuildRequest, tools: BuildTools): Promise<BuildResult> {
  const log: Log = (level, message) => request.onLog?.({ level, message, time: Date.now() });
  let lastProgress = -1;
  const progress = (percent: number) => {
    if (percent === lastProgress) return;
    lastProgress = percent;
    request.onProgress?.(percent);
  };
  try {
    return await runBuild(request, tools, log, progress);
  } catch (error) {
    const message = messageOf(error);
    if (!(error instanceof BuildStop)) log('error', `Build failed: ${message}`);
    return { ok: false, error: message };
  }
}

async function runBuild(request: BuildRequest, tools: BuildTools, log: Log, progress: (percent: number) => void): Promise<BuildResult> {
  const archive = await assembleGame(request, tools, log, progress);
  let files = archive.files;

  const shell = standaloneShells[request.targetId];
  if (shell) {
    const settings = await readJson(request.source, 'project.json');
    const read = <T>(key: string, fallback: T): T => ((isObject(settings) ? settings[key] : undefined) ?? fallback) as T;
    const resources = request.resources ?? editorResources;
    files = [...(await packageStandaloneShell(shell, { projectName: request.projectName, read, resources }, log)), ...files];
  }

  log('step', '── Compressing ──');
  // A preview is unpacked at once, so compressing it would only cost time.
  if (request.previewMode) files = files.map((file) => ({ ...file, store: true }));
  const blob = await writeZip(files, tools, (done) => progress(80 + Math.floor(done * 100 * 0.19)));
  log('success', `Build complete - ${(blob.size / 1024).toFixed(1)} KB`);
  progress(100);
  return { ok: true, blob };
}

/**
 * The game itself in an archive not yet compressed: everything up to and including meta.json,
 * under "game/" for the standalone targets. Throws on failure (a BuildStop when it logged the
 * error line itself).
 */
export async function assembleGame(
  request: BuildRequest, tools: BuildTools, log: Log, progress: (percent: number) => void,
): Promise<GameArchive> {
  const templates = templateSetFor(request.targetId);
  log('step', '── Initialising build ──');
  log('info', `Target:  ${request.targetId}`);
  progress(5);
  log('step', '── Reading project data ──');
  const { source } = request;

  const registryData = await readRequiredJson(source, 'file-metas.json');
  if (!isObject(registryData) && !Array.isArray(registryData)) throw new Error('file-metas.json not found in project root');
  const { records, refused } = registryRecords(registryData);
  log('info', 'file-metas.json  ✓');
  for (const path of refused) log('warn', `Refused path "${path}" in file-metas.json, skipping`);

  const settings = await readRequiredJson(source, 'project.json');
  if (!isObject(settings)) throw new Error('project.json not found in project root');
  log('info', 'project.json  ✓');
  const read = <T>(key: string, fallback: T): T => (settings[key] ?? fallback) as T;

  const backgroundColour = checkedBackgroundColour(read<unknown>('display.backgroundColor', settingDefault('display.backgroundColor', 'build')), log);
  const devMode = request.previewMode === true || readSetting(read, 'build.buildType', 'build') === 'dev';
  const minify = !devMode && readSetting(read, 'build.minify', 'build');
  log('info', devMode ? 'Mode: dev' : minify ? 'Mode: prod (minify)' : 'Mode: prod');

  const flagged = records.filter((record) => record.copyToBuild === true);
  // Checked before anything is read or compiled, so a build without a start scene fails at once.
  const startKey = checkedStartScene(request.startSceneOverride || read<unknown>('build.startScene', settingDefault('build.startScene', 'build')), flagged);

  const enabled = readEnabledModules(read);
  const modules: Modules = { narrative: enabled.narrative === true, '3d': enabled['3d'] === true, spine: enabled.spine === true };
  const variablesData = await readJson(source, 'variables.json');
  const variables = isObject(variablesData) ? variablesData : {};
  log('info', `variables.json - ${Object.keys(variables).length} variable(s)`);
  const stylesData = await readJson(source, 'styles.json');
  const styles = (Array.isArray(stylesData) ? stylesData.filter(isObject) : []) as unknown as TextStyle[];
  log('info', `styles.json   - ${styles.length} style(s)`);
  const textStyles = textStyleRules(styles);
  progress(25);

  log('step', '── Collecting assets ──');
  log('info', `${flagged.length} file(s) flagged for build`);
  const entries = await collectProjectFiles(source, flagged, log, (record) => copiedAsIs(record, request.previewMode === true));
  progress(40);
  const splashList = splashEntriesOf(read<unknown>('build.splashScreens', settingDefault('build.splashScreens', 'build')));
  entries.push(...await builtinSplashEntries(splashList, request.resources ?? editorResources, log));

  const manifest = assetManifest(entries);
  const fontFaces = fontFaceRules(entries);
  progress(50);

  const archive = new GameArchive(request.targetId === 'html-basic' ? '' : 'game/', log);
  const minifier = minify ? tools.minifyScript : null;

  log('step', '── Copying assets ──');
  const { compiledKeys, characters } = await copyAssets(entries, archive, { modules, styles, minifier, cache: tools.compileCache ?? null, parses: tools.parsesAsScript }, log);

  // A flagged scene that could not be read or compiled is gone by now.
  if (!compiledKeys.includes(startKey)) throw new Error(startSceneMissing(startKey));
  const includeSplash = request.includeSplashScreens ?? !devMode;
  const boot = bootPlan(includeSplash ? splashList : [], startKey, compiledKeys);
  for (const key of boot.dropped) log('warn', `Splash scene "${key}" has no matching compiled scene - dropping it from the boot stack`);
  progress(65);

  log('step', '── Processing templates ──');
  const values = templateValues({ read, backgroundColour, modules, manifest, characters, variables, fontFaces, textStyles, boot, startKey });
  await writeTemplates(archive, await withModuleTemplates(templates, modules), values, modules, minifier, log);

  archive.write('meta.json', JSON.stringify(buildMeta(read, new Date()), null, 2));
  log('info', 'meta.json ✓');
  progress(80);
  return archive;
}
