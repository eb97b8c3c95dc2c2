// Pieces several node types compile the same way.
import type { SceneNode } from '../document/nodeTypes';
import { num } from '../compiler/emit';

/** How a disabled control looks and that it takes no pointer. */
export const disabledLine = 'opacity: 0.45; pointer-events: none;';

/** A canvas's drawing size: the node's numbers, rounded, at least 1 (percent sizes are read as px). */
export const canvasSize = (node: SceneNode, v: string) => [
  `${v}.width = ${Math.max(1, Math.round(num(node.w, 1)))};`,
  `${v}.height = ${Math.max(1, Math.round(num(node.h, 1)))};`,
];

export const fitOptions = [{ value: 'contain' }, { value: 'cover' }, { value: 'fill' }] as const;
