import type { ProjectPath } from '../../../project/paths';

/** The folders visited, with a cursor on the one shown. */
export interface NavHistory {
  readonly folders: readonly ProjectPath[];
  readonly cursor: number;
}

export function startHistory(folder: ProjectPath): NavHistory {
  return { folders: [folder], cursor: 0 };
}

const samePath = (a: ProjectPath, b: ProjectPath) => a.length === b.length && a.every((part, i) => part === b[i]);

/** Drops the folders after the cursor and appends this one (not again when it is the one shown). */
export function navigate(history: NavHistory, folder: ProjectPath): NavHistory {
  const current = history.folders[history.cursor];
  if (current && samePath(current, folder)) return history;
  const folders = [...history.folders.slice(0, history.cursor + 1), folder];
  return { folders, cursor: folders.length - 1 };
}

export const canGoBack = (history: NavHistory) => history.cursor > 0;
export const canGoForward = (history: NavHistory) => history.cursor < history.folders.length - 1;

export function goBack(history: NavHistory): NavHistory {
  return canGoBack(history) ? { ...history, cursor: history.cursor - 1 } : history;
}

export function goForward(history: NavHistory): NavHistory {
  return canGoForward(history) ? { ...history, cursor: history.cursor + 1 } : history;
}

export function currentFolder(history: NavHistory): ProjectPath {
  return history.folders[history.cursor]!;
}

/** After a folder is renamed or deleted, history steps inside it can no longer be visited. */
export function forgetFolder(history: NavHistory, folder: ProjectPath): NavHistory {
  const inside = (path: ProjectPath) => path.length >= folder.length && folder.every((part, i) => part === path[i]);
  const kept = history.folders
    .map((path, index) => ({ path, index }))
    .filter(({ path, index }) => index === history.cursor || !inside(path));
  const folders = kept.filter(({ path }, i) => i === 0 || !samePath(path, kept[i - 1]!.path));
  const cursor = Math.max(
    0,
    folders.findIndex(({ index }) => index === history.cursor),
  );
  return { folders: folders.map(({ path }) => path), cursor };
}
