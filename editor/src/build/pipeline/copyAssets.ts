// Writing the entries into the game: scenes compiled, characters gathered, other files copied.
import type { SceneNode } from '../../scene/document/nodeTypes';
import { checkSceneScript, normaliseSceneDocument } from '../../scene/document/sceneDocument';
import { count3dReferences, countSpineReferences, sceneBuilder, type TextStyle } from '../../scene/compiler/sceneBuilder';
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
}

export interface CopiedAssets {
  /** Keys of the compiled scenes, in compile order. */
  compiledKeys: string[];
  /** The character table, by key. */
  characters: Record<string, unknown>;
}

const decoder = new TextDecoder();

/** The text of a file the build reads itself: scenes, characters and scripts are always read whole. */
function textOf(entry: BuildEntry): string {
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
  code: string;
  /** Why the scene's script does not parse, or null. */
  problem: string | null;
}

function compileScene(entry: BuildEntry, sharedScripts: ReadonlyMap<string, string>, options: CopyOptions, log: Log): CompiledScene {
  const { name } = entry;
  const parsed: unknown = JSON.parse(textOf(entry));
  if (!isObject(parsed) || !isObject(parsed.root)) throw new Error('the file holds no scene root');
  const root: SceneNode = normaliseSceneDocument(parsed, (message) => log('warn', `${name} - ${message}`)).root;
  const scriptRef = root.props.scriptRef;
  if (typeof scriptRef === 'string' && scriptRef) {
    const script = sharedScripts.get(normalisePath(scriptRef));
    if (script === undefined) log('warn', `${name} - shared script "${scriptRef}" not found, using empty script`);
    root.props.script = script ?? '';
  }
  const { modules } = options;
  const scenes3d = modules['3d'] ? 0 : count3dReferences(root).length;
  if (scenes3d > 0) {
    log('warn', `${name} - references ${scenes3d} 3D sub-scene(s) but the 3D module is disabled; they will not render in this build.`);
  }
  const spines = modules.spine ? 0 : countSpineReferences(root).length;
  if (spines > 0) {
    log('warn', `${name} - references ${spines} Spine character(s) but the Spine module is disabled; they will not render in this build.`);
  }
  const code = sceneBuilder(root, sceneKeyOfEntry(entry), options.styles, modules['3d'], modules.spine);
  // The compiler escapes everything it writes; only the author's script can keep the file from parsing.
  const script = typeof root.props.script === 'string' ? root.props.script.trim() : '';
  return { code, problem: script ? checkSceneScript(script) : null };
}

export async function copyAssets(entries: readonly BuildEntry[], archive: GameArchive, options: CopyOptions, log: Log): Promise<CopiedAssets> {
  const sharedScripts = new Map<string, string>();
  for (const entry of entries) {
    if (entry.kind === 'sceneScript') sharedScripts.set(`assets/${entry.relativePath}`, textOf(entry));
  }
  const compiledKeys: string[] = [];
  const characters: Record<string, unknown> = {};
  for (const entry of entries) {
    const { name } = entry;
    if (entry.kind === 'scene') {
      const key = sceneKeyOfEntry(entry);
      const { code, problem } = orStop(name, log, () => compileScene(entry, sharedScripts, options, log));
      // A scene that does not parse never registers in the game; say so rather than ship it silently.
      if (problem) log('warn', `${name} - the scene script does not parse (${problem}); the scene will not load`);
      // Minifying a broken scene would only fail; any other minifier failure leaves the text as it is.
      const output = options.minifier && !problem ? (await minifyOrKeep(options.minifier, code)).code : code;
      archive.write(outputPathOf(entry, sceneKeyOfEntry)!, output, entry.source);
      if (!compiledKeys.includes(key)) compiledKeys.push(key);
      log('info', `${name} → assets/scenes/${key}.js`);
    } else if (entry.kind === 'character') {
      const character = orStop(name, log, () => gameCharacter(JSON.parse(textOf(entry))));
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
