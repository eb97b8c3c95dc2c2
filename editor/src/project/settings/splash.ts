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
