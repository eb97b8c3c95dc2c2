import type { ProjectPath } from '../../../project/paths';

export interface TreeRow {
  name: string;
  path: ProjectPath;
  /** 0 for the root row. */
  depth: number;
  open: boolean;
  loading: boolean;
  /** null while unknown. */
  hasChildren: boolean | null;
}

export const rootRow = (): TreeRow => ({ name: 'assets', path: ['assets'], depth: 0, open: false, loading: false, hasChildren: null });

/** Rows are indented 4 + 14 × depth pixels. */
export const rowIndent = (depth: number) => 4 + 14 * depth;

const samePath = (a: ProjectPath, b: ProjectPath) => a.length === b.length && a.every((part, i) => part === b[i]);

export function rowIndexOf(rows: readonly TreeRow[], path: ProjectPath): number {
  return rows.findIndex((row) => samePath(row.path, path));
}

/** Folder names in the language's order. */
export function sortFolderNames(names: readonly string[], locale: string): string[] {
  const collator = new Intl.Collator(locale, { numeric: true, sensitivity: 'base' });
  return [...names].sort(collator.compare);
}

/** Opens a row: its sub-folders (sorted) go below it at depth + 1, whether they have children unknown. */
export function expandRow(rows: readonly TreeRow[], index: number, subFolders: readonly string[], locale: string): TreeRow[] {
  const row = rows[index];
  if (!row) return [...rows];
  const children = sortFolderNames(subFolders, locale).map<TreeRow>((name) => ({
    name,
    path: [...row.path, name],
    depth: row.depth + 1,
    open: false,
    loading: false,
    hasChildren: null,
  }));
  const collapsed = collapseRow(rows, index);
  return [
    ...collapsed.slice(0, index),
    { ...row, open: true, loading: false, hasChildren: children.length > 0 },
    ...children,
    ...collapsed.slice(index + 1),
  ];
}

/** Closes a row: every following row of greater depth goes. */
export function collapseRow(rows: readonly TreeRow[], index: number): TreeRow[] {
  const row = rows[index];
  if (!row) return [...rows];
  let end = index + 1;
  while (end < rows.length && rows[end]!.depth > row.depth) end++;
  return [...rows.slice(0, index), { ...row, open: false }, ...rows.slice(end)];
}

export function withRow(rows: readonly TreeRow[], path: ProjectPath, change: Partial<TreeRow>): TreeRow[] {
  return rows.map((row) => (samePath(row.path, path) ? { ...row, ...change } : row));
}
