import type { EntryRef } from '../../../project/registry/registryFiles';

/** The entry actions of the file manager; each menu shows a subset. */
export type EntryAction = 'open' | 'editAsText' | 'duplicate' | 'rename' | 'download' | 'exportPack' | 'openLocation' | 'delete';

export interface MenuContext {
  /** The back-end can show a file in the system's file manager (desktop). */
  canReveal: boolean;
}

/** The one folder every project needs: no menu offers to delete it. */
export const isAssetsRoot = (entry: EntryRef) =>
  entry.kind === 'directory' && entry.fullPath.length === 1 && entry.fullPath[0] === 'assets';

/** The actions offered for a selection, in menu order. */
export function entryActions(selection: readonly EntryRef[], context: MenuContext): EntryAction[] {
  if (selection.length === 0) return [];
  const single = selection.length === 1;
  const singleFile = single && selection[0]!.kind === 'file';
  const actions: EntryAction[] = [];
  if (single) actions.push('open');
  if (singleFile) actions.push('editAsText', 'duplicate');
  if (single) actions.push('rename');
  actions.push('download');
  if (single && selection[0]!.kind === 'directory') actions.push('exportPack');
  if (single && context.canReveal) actions.push('openLocation');
  if (!selection.some(isAssetsRoot)) actions.push('delete');
  return actions;
}

/** The kinds of file the Create submenu offers, in order; `id` is the editor type, whose module gates it. */
export const createKinds = [
  { id: 'scene', extension: 'oxsc', labelKey: 'fileManager.create.scene' },
  { id: 'scene3d', extension: 'ox3d', labelKey: 'fileManager.create.scene3d' },
  { id: 'chapter', extension: 'oxcp', labelKey: 'fileManager.create.chapter' },
  { id: 'character', extension: 'oxch', labelKey: 'fileManager.create.character' },
  { id: 'sceneScript', extension: 'oxss', labelKey: 'fileManager.create.sceneScript' },
] as const;

export type CreateKind = (typeof createKinds)[number];
