// Writing the entries into the game: scenes compiled, characters gathered, other files copied.
import { dataScriptOf, outputPathOf, type BuildEntry } from '../game/buildEntries';
import { characterKey, gameCharacter } from '../game/characters';
import { minifyOrKeep, type ScriptMinifier } from '../templates/minify';
import { BuildStop, messageOf, type GameArchive, type Log } from './buildContext';
import { fileText, sceneCompiler, sceneKeyOfEntry, type SceneOptions } from './compileScenes';

export interface CopyOptions extends SceneOptions {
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
const textOf = (code: string | Uint8Array) => (typeof code === 'string' ? code : decoder.decode(code));

/** Runs `step`; any failure is logged against the file and ends the build. */
function orStop<T>(name: string, log: Log, step: () => T): T {
  try {
    return step();
  } catch (error) {
    log('error', `${name} - build failed: ${messageOf(error)}`);
    throw new BuildStop(messageOf(error));
  }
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
      // A preview is served, so it never needs the copy (and its files may not be read yet).
      const script = entry.content instanceof Uint8Array ? dataScriptOf(entry, textOf(entry.content)) : null;
      if (script) archive.write(script.path, script.code, entry.source);
    }
  }
  return { compiledKeys, characters };
}
