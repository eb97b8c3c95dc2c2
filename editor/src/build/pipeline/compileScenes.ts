// Compiling the project's scenes for the game, and keeping what was compiled for the next build
// where the build has a cache: a scene is taken from there only when its file, the shared
// scripts, the text styles and the module switches are those it was compiled with.
import type { BuildTools, CompileCache } from '../buildTypes';
import type { RootNode } from '../../scene/document/nodeTypes';
import { describeClash, scriptKeyClashes } from '../../scene/document/sceneChecks';
import { checkSceneScript, normaliseSceneDocument, sceneScriptProgram } from '../../scene/document/sceneDocument';
import { compileOwnedScene, moduleReferences, type TextStyle } from '../../scene/compiler/sceneBuilder';
import { keyFromPath } from '../../scene/document/sceneKey';
import { normalisePath, type BuildEntry } from '../game/buildEntries';
import type { Modules } from '../game/placeholders';
import { isObject } from './buildContext';

const decoder = new TextDecoder();
const encoder = new TextEncoder();

/** The text of a file the build reads itself: scenes, characters and scripts are always read whole. */
export function fileText(entry: BuildEntry): string {
  if (!(entry.content instanceof Uint8Array)) throw new Error('the file was not read');
  return decoder.decode(entry.content);
}

export const sceneKeyOfEntry = (entry: BuildEntry) => keyFromPath(entry.name);

export interface SceneOptions {
  modules: Modules;
  styles: TextStyle[];
  /** Null when the build keeps no compiled scenes. */
  cache: CompileCache | null;
  parses?: BuildTools['parsesAsScript'];
}

export interface CompiledScene {
  /** Text, or UTF-8 bytes as the cache keeps them. */
  code: string | Uint8Array;
  /** Why the scene's script does not parse, or null. */
  problem: string | null;
}

type Warn = (message: string) => void;

function compileScene(entry: BuildEntry, sharedScripts: ReadonlyMap<string, string>, options: SceneOptions, warn: Warn): CompiledScene & { code: string } {
  const { name } = entry;
  const parsed: unknown = JSON.parse(fileText(entry));
  if (!isObject(parsed) || !isObject(parsed.root)) throw new Error('the file holds no scene root');
  const root: RootNode = normaliseSceneDocument(parsed, (message) => warn(`${name} - ${message}`)).root;
  const scriptRef = root.props.scriptRef;
  if (typeof scriptRef === 'string' && scriptRef) {
    const script = sharedScripts.get(normalisePath(scriptRef));
    if (script === undefined) warn(`${name} - shared script "${scriptRef}" not found, using empty script`);
    root.props.script = script ?? '';
  }
  for (const clash of scriptKeyClashes(root)) warn(`${name} - ${describeClash(clash)}`);
  const { modules } = options;
  const scenes3d = modules['3d'] ? 0 : moduleReferences(root, '3d').length;
  if (scenes3d > 0) {
    warn(`${name} - references ${scenes3d} 3D sub-scene(s) but the 3D module is disabled; they will not render in this build.`);
  }
  const spines = modules.spine ? 0 : moduleReferences(root, 'spine').length;
  if (spines > 0) {
    warn(`${name} - references ${spines} Spine character(s) but the Spine module is disabled; they will not render in this build.`);
  }
  // Read before compiling: the compiler takes the parsed root over.
  const script = typeof root.props.script === 'string' ? root.props.script.trim() : '';
  const code = compileOwnedScene(root, sceneKeyOfEntry(entry), options.styles, modules['3d'], modules.spine);
  // The compiler escapes everything it writes; only the author's script can keep the file from parsing.
  // A native parser, where the tools have one, clears a sound script at once; ours gives the reason.
  const sound = !script || options.parses?.(sceneScriptProgram(script));
  return { code, problem: sound ? null : checkSceneScript(script) };
}

// A compiled scene as the cache keeps it: a line of JSON with the problem and the warnings its
// compilation gave, then the code as UTF-8, which goes into the archive as it is.
const newline = 0x0a;

function keptBytes(scene: CompiledScene & { code: string }, warnings: string[]): Uint8Array {
  return encoder.encode(`${JSON.stringify({ problem: scene.problem, warnings })}\n${scene.code}`);
}

function keptScene(bytes: Uint8Array): (CompiledScene & { warnings: string[] }) | null {
  const lineEnd = bytes.indexOf(newline);
  if (lineEnd <= 0) return null;
  try {
    const head: unknown = JSON.parse(decoder.decode(bytes.subarray(0, lineEnd)));
    const valid = isObject(head) && (head.problem === null || typeof head.problem === 'string')
      && Array.isArray(head.warnings) && head.warnings.every((warning) => typeof warning === 'string');
    return valid ? { code: bytes.subarray(lineEnd + 1), problem: head.problem as string | null, warnings: head.warnings as string[] } : null;
  } catch {
    return null;
  }
}

/**
 * Compiles scenes, through the cache when the build has one; the warnings of a compilation come
 * back with its result. `sharedScripts` holds the scene scripts by path.
 */
export function sceneCompiler(sharedScripts: ReadonlyMap<string, string>, options: SceneOptions): (entry: BuildEntry, warn: Warn) => CompiledScene {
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
