/** The chapter editor's context menus, built from the menu plan and run through the store. */
import { Pencil, Trash2 } from 'lucide-vue-next';
import type { MenuItem } from '../../../shell/menus/menuModel';
import { showPromptDialog } from '../../../shell/dialogs/dialogService';
import type { useChapterEditorStore, useStoryStore } from '../store';
import { findNode, type Point } from '../model/nodes';
import { nodeMenuPlan, type NodeAction } from '../model/menuPlan';

type Translate = (key: string, named?: Record<string, unknown>) => string;

interface MenuContext {
  story: ReturnType<typeof useStoryStore>;
  editor: ReturnType<typeof useChapterEditorStore>;
  t: Translate;
}

/** Asks for a node's note: an empty answer removes it, a dismissed prompt changes nothing. */
export async function editNote({ story, editor, t }: MenuContext, nodeId: string): Promise<void> {
  const node = story.editingChapter && findNode(story.editingChapter, nodeId);
  if (!node) return;
  const note = await showPromptDialog(t('chapterEditor.noteTitle'), { initialValue: node.note ?? '', allowEmpty: true });
  if (note !== null) editor.setNote(nodeId, note);
}

export function nodeMenu(context: MenuContext, nodeId: string): MenuItem[] {
  const { story, editor, t } = context;
  const chapter = story.editingChapter;
  if (!chapter) return [];
  const selection = editor.selection;
  const targets = selection.includes(nodeId) ? [...selection] : [nodeId];
  const actions: Record<NodeAction, () => void> = {
    edit: () => editor.openNode(nodeId),
    rename: () => editor.startRename(nodeId),
    duplicate: () => editor.duplicate(targets),
    note: () => void editNote(context, nodeId),
    removeNote: () => editor.setNote(nodeId, ''),
    fixBrokenLinks: () => editor.fixBrokenLinks(nodeId),
    testFromHere: () => editor.playFrom(nodeId),
    jumpHere: () => editor.playFrom(nodeId),
    setStart: () => editor.setStartNode(nodeId),
    delete: () => editor.remove(targets),
  };
  return nodeMenuPlan(chapter, nodeId, selection, story.isPlaying).map((entry) => ({
    label: t(`chapterEditor.menu.${entry.labelKey}`),
    action: actions[entry.action],
    disabled: entry.disabled,
    danger: entry.danger,
    dividerBefore: entry.dividerBefore,
    tooltip: entry.action === 'delete' && entry.disabled ? t('chapterEditor.startNodeProtected') : undefined,
  }));
}

export function canvasMenu({ editor, t }: MenuContext, at: Point): MenuItem[] {
  return [{ label: t('chapterEditor.menu.addNode'), action: () => editor.addNodeAt(at) }];
}

export function groupMenu({ story, editor, t }: MenuContext, groupId: string): MenuItem[] {
  const group = story.editingChapter?.groups.find((candidate) => candidate.id === groupId);
  if (!group) return [];
  return [
    {
      label: t('chapterEditor.menu.editGroupName'),
      icon: Pencil,
      action: async () => {
        const name = await showPromptDialog(t('chapterEditor.groupNameTitle'), { initialValue: group.name, allowEmpty: true });
        if (name) editor.renameGroup(groupId, name);
      },
    },
    { label: t('chapterEditor.menu.deleteGroup'), icon: Trash2, danger: true, action: () => editor.deleteGroup(groupId) },
  ];
}
