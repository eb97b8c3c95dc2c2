// The scene tree as the rows it shows: visible nodes in document order with their depth.
import type { SceneNode } from '../../document/nodeTypes';

export interface TreeRow {
  node: SceneNode;
  depth: number;
  hasChildren: boolean;
  expanded: boolean;
}

/** The rows below the root (which has its own fixed row), skipping children of collapsed nodes. */
export function treeRows(root: SceneNode, collapsed: ReadonlySet<string>): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (node: SceneNode, depth: number) => {
    for (const child of node.children) {
      const hasChildren = child.children.length > 0;
      const expanded = hasChildren && !collapsed.has(child.id);
      rows.push({ node: child, depth, hasChildren, expanded });
      if (expanded) visit(child, depth + 1);
    }
  };
  visit(root, 0);
  return rows;
}
