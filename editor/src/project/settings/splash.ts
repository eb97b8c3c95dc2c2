export interface SplashEntry {
  builtin?: 'ostrel' | 'madeByHumans';
  path?: string;
  autoAdvanceSeconds?: number;
}

/**
 * Projects from before the splash list only had two switches. When the list is missing it is
 * built from them (possibly empty); null means the project already has a list and nothing changes.
 */
export function upgradedSplashList(read: <T>(key: string, fallback: T) => T, has: (key: string) => boolean): SplashEntry[] | null {
  if (has('build.splashScreens')) return null;
  const list: SplashEntry[] = [];
  if (read<unknown>('build.includeOstrelSplashScreen', false) === true) list.push({ builtin: 'ostrel', autoAdvanceSeconds: 4 });
  if (read<unknown>('build.includeMadeByHumansSplashScreen', false) === true) list.push({ builtin: 'madeByHumans' });
  return list;
}

/** Switching "Generative AI" on removes the "made by humans" splash scenes the project added itself. */
export function withoutHumanMadeSplashes(list: SplashEntry[]): SplashEntry[] {
  return list.filter((entry) => !entry.path?.endsWith('made_by_humans_splash.oxsc'));
}

/** The seconds a built-in splash gets when it is added: long enough to be seen, short enough not to annoy. */
export const builtinAutoAdvance = 4;
export const maxAutoAdvance = 60;

/** An author's scene, not picked yet. */
export const withAuthorSplash = (list: readonly SplashEntry[]): SplashEntry[] => [...list, { path: '' }];

export const withBuiltinSplash = (list: readonly SplashEntry[], builtin: 'ostrel' | 'madeByHumans' = 'ostrel'): SplashEntry[] => [
  ...list,
  { builtin, autoAdvanceSeconds: builtinAutoAdvance },
];

/** The list with the entry at `index` moved one place up (-1) or down (1); unchanged at either end. */
export function movedSplash(list: readonly SplashEntry[], index: number, by: -1 | 1): SplashEntry[] {
  const to = index + by;
  if (index < 0 || index >= list.length || to < 0 || to >= list.length) return [...list];
  const moved = [...list];
  [moved[index], moved[to]] = [moved[to]!, moved[index]!];
  return moved;
}

export const withoutSplash = (list: readonly SplashEntry[], index: number): SplashEntry[] => list.filter((_, i) => i !== index);

/**
 * The entry advancing by itself after whole `seconds`, 1 to 60; 0 (or anything that is not a
 * positive number) removes the field, so the scene advances itself.
 */
export function withAutoAdvance(entry: SplashEntry, seconds: number): SplashEntry {
  const { autoAdvanceSeconds: _dropped, ...rest } = entry;
  const whole = Number.isFinite(seconds) ? Math.min(Math.round(seconds), maxAutoAdvance) : 0;
  return whole > 0 ? { ...rest, autoAdvanceSeconds: whole } : rest;
}
