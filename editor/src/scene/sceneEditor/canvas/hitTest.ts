// What a press on the stage selects: the nodes under the point, the top one first, and cycling
// through them when the press repeats on the same spot.
import { contains, type NodeBox, type Point } from './geometry';

/** Screen px within which a press counts as a repeat of the previous one. */
export const CYCLE_DISTANCE = 4;

/**
 * Ids of the shown, unlocked nodes whose box holds the point: reverse document order, then by
 * z-index from high to low (stable, so equal z-indices keep the later node on top).
 */
export function hitsAt(boxes: readonly NodeBox[], point: Point): string[] {
  const hits = boxes.filter(({ node, box, shown }) => shown && !node.locked && contains(box, point)).reverse();
  const z = (entry: NodeBox) => (typeof entry.node.zIndex === 'number' ? entry.node.zIndex : 0);
  return hits.sort((a, b) => z(b) - z(a)).map(({ node }) => node.id);
}

export interface Press {
  /** Screen position of the press. */
  screen: Point;
  hits: readonly string[];
  selectedId: string;
  /** The node element under the pointer, when the press landed on one (a rotated node outside its box). */
  pressedId: string | null;
  /** Screen position of the previous press, if any. */
  previous: Point | null;
}

/** The node a press selects, or null for the root. */
export function pickAt({ screen, hits, selectedId, pressedId, previous }: Press): string | null {
  if (!hits.length) return pressedId;
  const at = hits.indexOf(selectedId);
  const repeated = previous !== null && Math.hypot(screen.x - previous.x, screen.y - previous.y) <= CYCLE_DISTANCE;
  if (repeated && at >= 0) return hits[(at + 1) % hits.length]!;
  if (at >= 0) return selectedId;
  return hits[0]!;
}
