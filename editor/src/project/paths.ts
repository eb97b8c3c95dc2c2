/**
 * Project-relative paths: arrays of components below the project root, joined with "/" wherever
 * they are stored or shown. Every path that comes from outside the code (a document, a registry
 * entry, an archive, a typed name) passes `checkPath` before it reaches a storage back-end, so no
 * back-end ever joins "..", an absolute component or a drive onto its base.
 */

export type ProjectPath = readonly string[];

/** A refused path or name; the message is meant for the user. */
export class PathError extends Error {
  override name = 'PathError';
}

const driveLetter = /^[A-Za-z]:/;

/** The reason a single component is refused, or null when it is acceptable. */
export function componentProblem(component: string): string | null {
  if (component.length === 0) return 'A name cannot be empty.';
  if (component.trim().length === 0) return 'A name cannot be only spaces.';
  if (component === '.' || component === '..') return `"${component}" is not allowed as a name.`;
  if (component.includes('/') || component.includes('\\')) return 'A name cannot contain "/" or "\\".';
  if (component.includes('\0')) return 'A name cannot contain a NUL character.';
  if (driveLetter.test(component)) return 'A name cannot start with a drive letter.';
  return null;
}

/** Throws a PathError unless every component is acceptable; returns the path for chaining. */
export function checkPath(path: ProjectPath): ProjectPath {
  for (const component of path) {
    const problem = componentProblem(component);
    if (problem) throw new PathError(`Invalid path "${path.join('/')}": ${problem}`);
  }
  return path;
}

/** Checks a typed name (new file, rename, duplicate): it must be exactly one valid component. */
export function checkName(name: string): string {
  const problem = componentProblem(name);
  if (problem) throw new PathError(problem);
  return name;
}

/** True when the path passes `checkPath`. */
export function isValidPath(path: ProjectPath): boolean {
  return path.every((component) => componentProblem(component) === null);
}

/**
 * Parses "/"-joined text into a checked path. An empty text is the root. A leading "/" or "\\",
 * a drive letter or any empty component (such as "a//b") is refused rather than tidied away.
 */
export function parsePath(text: string): string[] {
  if (text === '') return [];
  const path = text.split('/');
  checkPath(path);
  return path;
}

export function joinPath(path: ProjectPath): string {
  return path.join('/');
}

/** The last component, or "" for the root. */
export function fileName(path: ProjectPath): string {
  return path[path.length - 1] ?? '';
}

/** Splits a file name at its last "." (a leading dot alone does not start an extension). */
export function splitName(name: string): { base: string; extension: string } {
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return { base: name, extension: '' };
  return { base: name.slice(0, dot), extension: name.slice(dot + 1) };
}

/** The text after the last ".", lower-cased; "" when there is none. */
export function extensionOf(name: string): string {
  return splitName(name).extension.toLowerCase();
}

/** The file name without its extension. */
export function baseNameOf(name: string): string {
  return splitName(name).base;
}

/** True when `path` is `folder` itself or lies below it. */
export function isWithin(path: ProjectPath, folder: ProjectPath): boolean {
  return folder.length <= path.length && folder.every((component, i) => path[i] === component);
}

export function samePath(a: ProjectPath, b: ProjectPath): boolean {
  return a.length === b.length && isWithin(a, b);
}
