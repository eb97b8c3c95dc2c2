import type { MenuItem } from '../../../shell/menus/menuModel';
import { ROOT_ID, type SceneNode } from '../../document/nodeTypes';
import { nodeDescriptors, type NodeType } from '../../nodes';
import { addableTypes, showsOtherFile } from '../model/sceneTree';

export interface NodeMenuActions {
  add(parentId: string, type: NodeType): void;
  toggleLock(id: string): void;
  duplicate(id: string): void;
  convert(id: string): void;
  remove(id: string): void;
}

/**
 * The context menu of a node (tree row or canvas) or of the root: "Add Object" where children can
 * go, then, below the root, lock, duplicate, convert and delete.
 */
export function nodeMenuItems(
  node: SceneNode,
  enabledModules: Readonly<Record<string, boolean>>,
  actions: NodeMenuActions,
  t: (key: string) => string,
): MenuItem[] {
  const items: MenuItem[] = [];
  if (!showsOtherFile(node)) {
    items.push({
      label: t('sceneEditor.menu.addObject'),
      children: addableTypes(enabledModules).map((type) => ({
        label: t(nodeDescriptors[type].labelKey),
        action: () => actions.add(node.id, type),
      })),
    });
  }
  if (node.id === ROOT_ID) return items;
  items.push(
    {
      label: t(node.locked ? 'sceneEditor.unlock' : 'sceneEditor.lock'),
      action: () => actions.toggleLock(node.id),
      dividerBefore: items.length > 0,
    },
    { label: t('sceneEditor.menu.duplicate'), action: () => actions.duplicate(node.id) },
    { label: t('sceneEditor.menu.convert'), action: () => actions.convert(node.id), invisible: showsOtherFile(node) },
    { label: t('sceneEditor.menu.delete'), action: () => actions.remove(node.id), danger: true, dividerBefore: true },
  );
  return items;
}
