import type { ProjectPath } from '../../../project/paths';

/**
 * Why a typed name (new folder, new file, rename) is refused, as a locale key, or null. Checked
 * before anything is written, so a refused name never reaches the store.
 */
export function nameProblem(name: string, taken: readonly string[], current?: string): string | null {
  const trimmed = name.trim();
  if (!trimmed) return 'dialog.required';
  if (trimmed === '.' || trimmed === '..') return 'fileManager.name.dots';
  if (/[/\\]/.test(trimmed)) return 'fileManager.name.slash';
  if (trimmed.includes('\0')) return 'fileManager.name.invalid';
  if (trimmed === current) return null;
  // Storage may ignore case (desktop file systems often do): a name differing only in case is taken too.
  const lower = trimmed.toLowerCase();
  const clash = taken.some((other) => other.toLowerCase() === lower && other !== current);
  return clash ? 'fileManager.name.exists' : null;
}

/** True when moving `folder` into `target` would put it inside itself. */
export function isInside(target: ProjectPath, folder: ProjectPath): boolean {
  return target.length >= folder.length && folder.every((part, i) => part === target[i]);
}

/** Why dragged entries cannot be moved into a folder, as a locale key, or null. */
export function moveProblem(entries: readonly { fullPath: ProjectPath; kind: 'file' | 'directory' }[], target: ProjectPath): string | null {
  if (entries.some((entry) => entry.kind === 'directory' && isInside(target, entry.fullPath))) return 'fileManager.move.intoItself';
  if (!entries.some((entry) => entry.kind === 'file')) return 'fileManager.move.onlyFiles';
  return null;
}
