/**
 * The hub's rules as plain functions: project-name checks, import naming, archive acceptance,
 * relative times and shortened paths. Texts are returned as locale keys with their values.
 */

import type { LocaleText } from '../keyedError';

export const maxProjectNameLength = 64;

/** A text to show: a locale key and its named values. */
export type HubText = LocaleText;

const allowedName = /^[\w\s\-().]+$/;

/**
 * The names a new or renamed project may not take, each with the shown name of the project that
 * holds it. In browser storage a folder keeps its first name after a rename, so that name stays
 * taken by the project now shown under another one.
 */
export function takenProjectNames(projects: Iterable<{ id: string; name: string; folderNamesTaken: boolean }>): Map<string, string> {
  const taken = new Map<string, string>();
  for (const project of projects) {
    taken.set(project.name, project.name);
    if (project.folderNamesTaken && !taken.has(project.id)) taken.set(project.id, project.name);
  }
  return taken;
}

/**
 * Why a typed project name cannot be used, or null. `taken` maps each taken name to the project
 * holding it (`takenProjectNames`); `current` is the shown name of the project being renamed, which
 * may keep its own names. "." and ".." pass the character rule but would name the parent folder,
 * so they are refused as invalid too.
 */
export function projectNameProblem(typed: string, taken: ReadonlyMap<string, string>, current?: string): HubText | null {
  const name = typed.trim();
  if (!name) return { key: 'hub.validation.required' };
  if (name.length > maxProjectNameLength) return { key: 'hub.validation.tooLong', values: { max: maxProjectNameLength } };
  if (!allowedName.test(name) || /^\.+$/.test(name)) return { key: 'hub.validation.invalid' };
  const holder = taken.get(name);
  if (holder === undefined || holder === current) return null;
  // Speak of the project the user sees, not of a folder name they may never have seen.
  return holder === name
    ? { key: 'hub.validation.exists', values: { name } }
    : { key: 'hub.validation.folderTaken', values: { name, project: holder } };
}

/** True when a name passes the same checks without any name being taken. */
export function isUsableProjectName(name: string): boolean {
  return projectNameProblem(name, new Map()) === null;
}

/**
 * The name an imported archive gets: its own "project.json" name when that is usable, else the
 * file name without ".ostrel"; a name already used as a project's identifier gets " (1)", " (2)", ….
 * Null when neither name is usable.
 */
export function importedProjectName(fileName: string, archiveName: unknown, takenIds: Iterable<string>): string | null {
  const fromFile = fileName.replace(/\.ostrel$/i, '').trim();
  const fromArchive = typeof archiveName === 'string' ? archiveName.trim() : '';
  const base = [fromArchive, fromFile].find((name) => name && isUsableProjectName(name));
  if (!base) return null;
  const taken = new Set(takenIds);
  let name = base;
  for (let counter = 1; taken.has(name); counter++) name = `${base} (${counter})`;
  return name.length <= maxProjectNameLength ? name : null;
}

/** An archive is a project when it holds "project.json" and something below "assets/". */
export function isProjectArchive(paths: readonly (readonly string[])[]): boolean {
  return (
    paths.some((path) => path.length === 1 && path[0] === 'project.json') && paths.some((path) => path.length > 1 && path[0] === 'assets')
  );
}

const minute = 60_000;
const hour = 60 * minute;
const day = 24 * hour;

/** "-" for unknown, then just now, minutes, hours and days ago; a date from a week on. */
export function relativeTime(modified: number, now: number): HubText | { date: Date } {
  if (!modified) return { key: 'hub.time.unknown' };
  const age = Math.max(0, now - modified);
  if (age < minute) return { key: 'hub.time.justNow' };
  if (age < hour) return { key: 'hub.time.minutes', values: { count: Math.floor(age / minute) } };
  if (age < day) return { key: 'hub.time.hours', values: { count: Math.floor(age / hour) } };
  if (age < 7 * day) return { key: 'hub.time.days', values: { count: Math.floor(age / day) } };
  return { date: new Date(modified) };
}

/** A desktop folder shown as "../" and its last two components. */
export function shortPath(path: string): string {
  const parts = path.split(/[/\\]/).filter(Boolean);
  return `../${parts.slice(-2).join('/')}`;
}

/** Case-insensitive substring match on the name; an empty search keeps everything. */
export function matchesSearch(name: string, search: string): boolean {
  return name.toLowerCase().includes(search.trim().toLowerCase());
}
