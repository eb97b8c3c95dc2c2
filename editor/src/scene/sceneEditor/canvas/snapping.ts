// Snapping a dragged box to the stage and its parent: three points per axis against the targets,
// the nearest pair within a threshold of screen px wins, each axis on its own.
import type { Rect } from './geometry';

/** Screen px within which a point snaps; divided by the zoom to scene px. */
export const SNAP_DISTANCE = 8;

export interface SnapTargets {
  x: number[];
  y: number[];
}

/** The stage's edges and centre lines, and the parent's edges, in stage coordinates. */
export function snapTargets(stage: { width: number; height: number }, parent: Rect): SnapTargets {
  return {
    x: [0, stage.width / 2, stage.width, parent.x, parent.x + parent.w],
    y: [0, stage.height / 2, stage.height, parent.y, parent.y + parent.h],
  };
}

/** The shift that brings the nearest of `points` onto a target, or 0 when none is within `threshold`. */
export function snapOffset(points: readonly number[], targets: readonly number[], threshold: number): number {
  let best = 0;
  let bestDistance = Infinity;
  for (const point of points) {
    for (const target of targets) {
      const distance = Math.abs(target - point);
      if (distance < threshold && distance < bestDistance) {
        best = target - point;
        bestDistance = distance;
      }
    }
  }
  return best;
}

/** A moved box (stage coordinates) with its left/centre/right and top/middle/bottom snapped. */
export function snapBox(box: Rect, targets: SnapTargets, zoom: number): Rect {
  const threshold = SNAP_DISTANCE / zoom;
  const dx = snapOffset([box.x, box.x + box.w / 2, box.x + box.w], targets.x, threshold);
  const dy = snapOffset([box.y, box.y + box.h / 2, box.y + box.h], targets.y, threshold);
  return { ...box, x: box.x + dx, y: box.y + dy };
}

/** One edge's coordinate snapped to the nearest target within the threshold. */
export const snapEdge = (value: number, targets: readonly number[], zoom: number) =>
  value + snapOffset([value], targets, SNAP_DISTANCE / zoom);
