// Which scenes a game loads with its page and the order it shows them in: the splash stack, the
// start scene, and the rest loaded by the scene manager on first use.
import type { SplashEntry } from '../../project/settings/splash';
import { keyFromPath } from '../../scene/document/sceneKey';
import { normaliseName } from './buildEntries';

/** Built-in splash screens are compiled under these keys, whatever their scene file is called. */
export const builtinSplashKeys: Readonly<Record<string, string>> = {
  ostrel: 'ostrel_splash',
  madeByHumans: 'made_by_humans_splash',
};

export function splashKeyOf(entry: SplashEntry): string {
  if (entry.builtin) return builtinSplashKeys[entry.builtin] ?? keyFromPath(entry.builtin);
  return keyFromPath(entry.path ?? '');
}

/** The splash entries of a project setting; anything that is not a list of objects counts as none. */
export function splashEntriesOf(value: unknown): SplashEntry[] {
  return Array.isArray(value) ? value.filter((entry): entry is SplashEntry => typeof entry === 'object' && entry !== null) : [];
}

/**
 * The compiled scene a start-scene setting names. The setting holds the file name without its
 * extension, so "Act 2.5" names the scene "Act 2.5.oxsc" (key "act_2.5"); reading it as a file
 * name would cut ".5" off. Older settings that kept the extension still match.
 */
export function startSceneKey(name: string, compiled: ReadonlySet<string>): string {
  const asName = normaliseName(name.trim());
  return compiled.has(asName) ? asName : keyFromPath(name);
}

export interface BootPlan {
  /** Splash keys in list order, only those with a compiled scene. */
  splashStack: string[];
  /** Splash keys without a compiled scene. */
  dropped: string[];
  /** Scenes loaded with the page: the splash stack and the start scene, in compile order. */
  eager: string[];
  autoAdvance: Record<string, number>;
}

export function bootPlan(splashList: readonly SplashEntry[], startKey: string, compiledKeys: readonly string[]): BootPlan {
  const compiled = new Set(compiledKeys);
  const keys = splashList.map(splashKeyOf);
  const splashStack = keys.filter((key) => compiled.has(key));
  const dropped = keys.filter((key) => !compiled.has(key));
  const eagerSet = new Set([...splashStack, startKey]);
  const eager = [...new Set(compiledKeys)].filter((key) => eagerSet.has(key));
  const autoAdvance: Record<string, number> = {};
  splashList.forEach((entry, i) => {
    const seconds = Number(entry.autoAdvanceSeconds);
    if (seconds > 0) autoAdvance[keys[i]!] = seconds;
  });
  return { splashStack, dropped, eager, autoAdvance };
}
