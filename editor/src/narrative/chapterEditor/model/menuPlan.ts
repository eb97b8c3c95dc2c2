/** Which items a node's menu shows, in order, and which of them are disabled: data the view turns into a menu. */
import type { ChapterDocument } from '../../chapter/chapterDocument';
import { canDelete, findNode } from './nodes';

export type NodeAction =
  'edit' | 'rename' | 'duplicate' | 'note' | 'removeNote' | 'fixBrokenLinks' | 'testFromHere' | 'jumpHere' | 'setStart' | 'delete';

export interface NodeMenuEntry {
  action: NodeAction;
  /** Under the "chapterEditor.menu" namespace. */
  labelKey: string;
  disabled?: boolean;
  danger?: boolean;
  dividerBefore?: boolean;
}

/**
 * The menu of the node `nodeId` with `selection` selected (the menu acts on the whole selection
 * where an item can: duplicate and delete).
 */
export function nodeMenuPlan(chapter: ChapterDocument, nodeId: string, selection: readonly string[], isPlaying: boolean): NodeMenuEntry[] {
  const node = findNode(chapter, nodeId);
  if (!node) return [];
  const several = selection.length > 1;
  const targets = selection.includes(nodeId) ? selection : [nodeId];
  const entries: (NodeMenuEntry | false)[] = [
    { action: 'edit', labelKey: 'edit' },
    { action: 'rename', labelKey: 'rename' },
    { action: 'duplicate', labelKey: several ? 'duplicateNodes' : 'duplicate' },
    { action: 'note', labelKey: node.note ? 'editNote' : 'addNote' },
    !!node.note && { action: 'removeNote', labelKey: 'removeNote' },
    { action: 'fixBrokenLinks', labelKey: 'fixBrokenLinks', disabled: !node.brokenLinks?.length, dividerBefore: true },
    !isPlaying && { action: 'testFromHere', labelKey: 'testFromHere' },
    isPlaying && { action: 'jumpHere', labelKey: 'jumpHere' },
    !node.isStartNode && { action: 'setStart', labelKey: 'setStart' },
    {
      action: 'delete',
      labelKey: several ? 'deleteNodes' : 'delete',
      danger: true,
      disabled: !canDelete(chapter, targets),
      dividerBefore: true,
    },
  ];
  return entries.filter((entry): entry is NodeMenuEntry => !!entry);
}
