// Where nodes sit on the stage: boxes in px, absolute (stage) coordinates, rotation and scale
// ignored, as hit testing, snapping and the selection overlay read them.
import type { RootNode, SceneNode } from '../../document/nodeTypes';
import { lengthIn, lengthInPx } from '../../document/sceneDocument';
import { holdsChildren } from '../../nodes';

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface NodeBox {
  node: SceneNode;
  /** The node's box on the stage. */
  box: Rect;
  /** Its parent's box on the stage (the stage itself for children of the root). */
  parent: Rect;
  /** Drawn and clickable: the node and every ancestor visible. */
  shown: boolean;
}

/** The node's box in its parent's coordinates, in px. */
export function localBox(node: SceneNode, parentW: number, parentH: number): Rect {
  return {
    x: lengthInPx(node.x ?? 0, node.xUnit, parentW),
    y: lengthInPx(node.y ?? 0, node.yUnit, parentH),
    w: lengthInPx(node.w ?? 0, node.wUnit, parentW),
    h: lengthInPx(node.h ?? 0, node.hUnit, parentH),
  };
}

/** Every node of this scene (not the contents of instances) with its stage box, in document order. */
export function layoutBoxes(root: RootNode, stage: { width: number; height: number }): NodeBox[] {
  const out: NodeBox[] = [];
  const visit = (parentNode: SceneNode | RootNode, parent: Rect, shown: boolean) => {
    for (const node of parentNode.children ?? []) {
      const local = localBox(node, parent.w, parent.h);
      const box = { x: parent.x + local.x, y: parent.y + local.y, w: local.w, h: local.h };
      const nodeShown = shown && node.visible !== false;
      out.push({ node, box, parent, shown: nodeShown });
      if (holdsChildren(node)) visit(node, box, nodeShown);
    }
  };
  visit(root, { x: 0, y: 0, w: stage.width, h: stage.height }, true);
  return out;
}

export const contains = (r: Rect, p: Point) => p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;

export function rotate(p: Point, degrees: number): Point {
  const a = (degrees * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  return { x: p.x * cos - p.y * sin, y: p.x * sin + p.y * cos };
}

/** Rounded as the document keeps lengths: whole px, or hundredths of a percent. */
const tidy = (value: number, unit: unknown) => (unit === '%' ? Math.round(value * 100) / 100 : Math.round(value * 1000) / 1000);

/** A px length in the node's own unit for that field. */
export const storedLength = (px: number, unit: unknown, parentSize: number) => tidy(lengthIn(px, unit, parentSize), unit);

/** Writes a box (px, parent coordinates) into the node's fields, each in the unit it already has. */
export function writeBox(node: SceneNode, box: Partial<Rect>, parentW: number, parentH: number) {
  if (box.x !== undefined) node.x = storedLength(box.x, node.xUnit, parentW);
  if (box.y !== undefined) node.y = storedLength(box.y, node.yUnit, parentH);
  if (box.w !== undefined) node.w = storedLength(box.w, node.wUnit, parentW);
  if (box.h !== undefined) node.h = storedLength(box.h, node.hUnit, parentH);
}

/**
 * The node pressed at a point when the unrotated boxes miss: the topmost shown, unlocked node
 * whose box, turned about its origin, holds the point.
 */
export function rotatedHitAt(boxes: readonly NodeBox[], p: Point): string | null {
  for (let i = boxes.length - 1; i >= 0; i--) {
    const { node, box, shown } = boxes[i]!;
    if (!shown || node.locked || !node.rotation) continue;
    const origin = { x: box.x + ((node.originX ?? 50) / 100) * box.w, y: box.y + ((node.originY ?? 50) / 100) * box.h };
    const local = rotate({ x: p.x - origin.x, y: p.y - origin.y }, -node.rotation);
    if (contains(box, { x: origin.x + local.x, y: origin.y + local.y })) return node.id;
  }
  return null;
}
