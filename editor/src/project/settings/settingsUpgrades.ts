// Older "project.json" files brought up to the current format when a project is opened. The
// editor writes the changes into the file; the command line applies them in memory only, so both
// build the same game from the same folder.
import type { SettingsObject } from './projectSettings';
import { upgradedSplashList } from './splash';

/** The keys to set so the settings read as the current format; empty when they already do. */
export function settingsUpgrades(settings: Readonly<SettingsObject>): SettingsObject {
  // A null value counts as missing, as the project's settings read it.
  const has = (key: string) => settings[key] !== undefined && settings[key] !== null;
  const read = <T>(key: string, fallback: T): T => (has(key) ? (settings[key] as T) : fallback);
  const changes: SettingsObject = {};
  const splash = upgradedSplashList(read, has);
  if (splash) changes['build.splashScreens'] = splash;
  return changes;
}
