// Writing the entries into the game: scenes compiled, characters gathered, other files copied.
import type { CompileCache } from '../buildTypes';
import type { SceneNode } from '../../scene/document/nodeTypes';
import { checkSceneScript, normaliseSceneDocument } from '../../scene/document/sceneDocument';
import { compileOwnedScene, count3dReferences, countSpineReferences, type TextStyle } from '../../scene/compiler/sceneBuilder';
import { keyFromPath } from '../../scene/compiler/emit';
import { normalisePath, outputPathOf, type BuildEntry } from '../game/buildEntries';
import { characterKey, gameCharacter } from '../game/characters';
import type { Modules } from '../game/placeholders';
import { minifyOrKeep, type ScriptMinifier } from '../templates/minify';
import { BuildStop, isObject, messageOf, type GameArchive, type Log } from './buildContext';

export interface CopyOptions {
  modules: Modules;
  styles: TextStyle[];
  /** Null when the build does not minify. */
  minifier: ScriptMinifier | null;
  /** Null when the build keeps no compiled scenes. */
  cache: CompileCache | null;
}

export interface CopiedAssets {
  /** Keys of the compiled scenes, in compile order. */
  compiledKeys: string[];
  /** The character table, by key. */
  characters: Record<string, unknown>;
}

const decoder = new TextDecoder();
const encoder = new TextEncoder();

const textOf = (code: string | Uint8Array) => (typeof code === 'string' ? code : decoder.decode(code));

/** The text of a file the build reads itself: scenes, characters and scripts are always read whole. */
function fileText(entry: BuildEntry): string {
  if (!(entry.content instanceof Uint8Array)) throw new Error('the file was not read');
  return decoder.decode(entry.content);
}
const sceneKeyOfEntry = (entry: BuildEntry) => keyFromPath(entry.name);

/** Runs `step`; any failure is logged against the file and ends the build. */
function orStop<T>(name: string, log: Log, step: () => T): T {
  try {
    return step();
  } catch (error) {
    log('error', `${name} - build failed: ${messageOf(error)}`);
    throw new BuildStop(messageOf(error));
  }
}

interface CompiledScene {
  /** Text, or UTF-8 bytes as the cache keeps them. */
  code: string | Uint8Array;
  /** Why the scene's script does not parse, or null. */
  problem: string | null;
}

type Warn = (message: string) => void;

function compileScene(entry: BuildEntry, sharedScripts: ReadonlyMap<string, string>, options: CopyOptions, warn: Warn): CompiledScene {
  const { name } = entry;
  const parsed: unknown = JSON.parse(fileText(entry));
  if (!isObject(parsed) || !isObject(parsed.root)) throw new Error('the file holds no scene root');
  const root: SceneNode = normaliseSceneDocument(parsed, (message) => warn(`${name} - ${message}`)).root;
  const scriptRef = root.props.scriptRef;
  if (typeof scriptRef === 'string' && scriptRef) {
    const script = sharedScripts.get(normalisePath(scriptRef));
    if (script === undefined) warn(`${name} - shared script "${scriptRef}" not found, using empty script`);
    root.props.script = script ?? '';
  }
  const { modules } = options;
  const scenes3d = modules['3d'] ? 0 : count3dReferences(root).length;
  if (scenes3d > 0) {
    warn(`${name} - references ${scenes3d} 3D sub-scene(s) but the 3D module is disabled; they will not render in this build.`);
  }
  const spines = modules.spine ? 0 : countSpineReferences(root).length;
  if (spines > 0) {
    warn(`${name} - references ${spines} Spine character(s) but the Spine module is disabled; they will not render in this build.`);
  }
  // Read before compiling: the compiler takes the parsed root over.
  const script = typeof root.props.script === 'string' ? root.props.script.trim() : '';
  const code = compileOwnedScene(root, sceneKeyOfEntry(entry), options.styles, modules['3d'], modules.spine);
  // The compiler escapes everything it writes; only the author's script can keep the file from parsing.
  return { code, problem: script ? checkSceneScript(script) : null };
}

// A compiled scene as the cache keeps it: a line of JSON with the problem and the warnings its
// compilation gave, then the code as UTF-8, which goes into the archive as it is.
const newline = 0x0a;

function keptBytes(scene: CompiledScene, warnings: string[]): Uint8Array {
  return encoder.encode(`${JSON.stringify({ problem: scene.problem, warnings })}\n${scene.code as string}`);
}

function keptScene(bytes: Uint8Array): (CompiledScene & { warnings: string[] }) | null {
  const lineEnd = bytes.indexOf(newline);
  try {
    const head: unknown = JSON.parse(decoder.decode(bytes.subarray(0, lineEnd)));
    const valid = lineEnd > 0 && isObject(head) && (head.problem === null || typeof head.problem === 'string')
      && Array.isArray(head.warnings) && head.warnings.every((warning) => typeof warning === 'string');
    return valid ? { code: bytes.subarray(lineEnd + 1), problem: head.problem as string | null, warnings: head.warnings as string[] } : null;
  } catch {
    return null;
  }
}

/** Compiles scenes, through the cache when the build has one. */
function sceneCompiler(sharedScripts: ReadonlyMap<string, string>, options: CopyOptions): (entry: BuildEntry, warn: Warn) => CompiledScene {
  const { cache } = options;
  if (!cache) return (entry, warn) => compileScene(entry, sharedScripts, options, warn);
  // What every scene's result also depends on; a change to any shared script recompiles them all.
  const context = cache.keyOf([
    JSON.stringify({ styles: options.styles, modules: [options.modules['3d'], options.modules.spine] }),
    ...[...sharedScripts].flat(),
  ]);
  return (entry, warn) => {
    if (!(entry.content instanceof Uint8Array)) return compileScene(entry, sharedScripts, options, warn);
    const key = cache.keyOf([context, entry.name, entry.content]);
    const bytes = cache.get(key);
    const kept = bytes && keptScene(bytes);
    if (kept) {
      kept.warnings.forEach(warn);
      return kept;
    }
    const warnings: string[] = [];
    const scene = compileScene(entry, sharedScripts, options, (message) => {
      warnings.push(message);
      warn(message);
    });
    const stored = keptBytes(scene, warnings);
    cache.set(key, stored);
    return { code: stored.subarray(stored.indexOf(newline) + 1), problem: scene.problem };
  };
}

export async function copyAssets(entries: readonly BuildEntry[], archive: GameArchive, options: CopyOptions, log: Log): Promise<CopiedAssets> {
  const sharedScripts = new Map<string, string>();
  for (const entry of entries) {
    if (entry.kind === 'sceneScript') sharedScripts.set(`assets/${entry.relativePath}`, fileText(entry));
  }
  const compile = sceneCompiler(sharedScripts, options);
  const compiledKeys: string[] = [];
  const characters: Record<string, unknown> = {};
  for (const entry of entries) {
    const { name } = entry;
    if (entry.kind === 'scene') {
      const key = sceneKeyOfEntry(entry);
      const { code, problem } = orStop(name, log, () => compile(entry, (message) => log('warn', message)));
      // A scene that does not parse never registers in the game; say so rather than ship it silently.
      if (problem) log('warn', `${name} - the scene script does not parse (${problem}); the scene will not load`);
      // Minifying a broken scene would only fail; any other minifier failure leaves the text as it is.
      const output = options.minifier && !problem ? (await minifyOrKeep(options.minifier, textOf(code))).code : code;
      archive.write(outputPathOf(entry, sceneKeyOfEntry)!, output, entry.source);
      if (!compiledKeys.includes(key)) compiledKeys.push(key);
      log('info', `${name} → assets/scenes/${key}.js`);
    } else if (entry.kind === 'character') {
      const character = orStop(name, log, () => gameCharacter(JSON.parse(fileText(entry))));
      const key = characterKey(character);
      characters[key] = character;
      log('info', `${name} → characterManager["${key}"]`);
    } else if (entry.kind !== 'sceneScript') {
      archive.write(outputPathOf(entry, sceneKeyOfEntry)!, entry.content, entry.source);
      log('info', `  + assets/${entry.relativePath}`);
    }
  }
  return { compiledKeys, characters };
}
