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
 * Why a typed project name cannot be used, or null. `taken` are the names (and, in browser
 * storage, the folder names) of listed projects; `current` is the name being renamed, which may
 * be kept. "." and ".." pass the character rule but would name the parent folder, so they are
 * refused as invalid too.
 */
export function projectNameProblem(typed: string, taken: Iterable<string>, current?: string): HubText | null {
  const name = typed.trim();
  if (!name) return { key: 'hub.validation.required' };
  if (name.length > maxProjectNameLength) return { key: 'hub.validation.tooLong', values: { max: maxProjectNameLength } };
  if (!allowedName.test(name) || /^\.+$/.test(name)) return { key: 'hub.validation.invalid' };
  if (name !== current && [...taken].includes(name)) return { key: 'hub.validation.exists', values: { name } };
  return null;
}

/** True when a name passes the same checks without any name being taken. */
export function isUsableProjectName(name: string): boolean {
  return projectNameProblem(name, []) === null;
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
