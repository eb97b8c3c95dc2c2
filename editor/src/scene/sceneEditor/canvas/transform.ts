// The maths of the canvas's drag gestures: moving, resizing in the node's rotated frame, rotating
// and moving a particles node's spawn area. Inputs and results in px; the caller stores them in
// the node's own units (`writeBox`).
import { rotate, type Point, type Rect } from './geometry';
import { snapBox, snapEdge, type SnapTargets } from './snapping';

export const MIN_SIZE = 10;
export const ROTATE_STEP = 15;

export type Handle = 'tl' | 't' | 'tr' | 'r' | 'br' | 'b' | 'bl' | 'l';
export const HANDLES: readonly Handle[] = ['tl', 't', 'tr', 'r', 'br', 'b', 'bl', 'l'];

/**
 * A moved node's box in its parent's coordinates: the start box plus the pointer's movement on
 * screen divided by the zoom, snapped when `targets` are given (stage coordinates).
 */
export function moveBox(start: Rect, parent: Point, delta: Point, zoom: number, targets: SnapTargets | null): Rect {
  const moved = { ...start, x: start.x + delta.x / zoom, y: start.y + delta.y / zoom };
  if (!targets) return moved;
  const snapped = snapBox({ ...moved, x: parent.x + moved.x, y: parent.y + moved.y }, targets, zoom);
  return { ...moved, x: snapped.x - parent.x, y: snapped.y - parent.y };
}

export interface ResizeInput {
  /** The box at the start of the drag, in the parent's coordinates. */
  start: Rect;
  /** The parent's top-left on the stage, for snapping. */
  parent: Point;
  handle: Handle;
  /** The pointer's movement on screen since the drag began. */
  delta: Point;
  zoom: number;
  rotation: number;
  /** The transform origin, percent of the box. */
  origin: Point;
  /** Keep the aspect ratio (corner handles); snapping is off meanwhile. */
  keepAspect: boolean;
  targets: SnapTargets | null;
}

export function resizeBox(input: ResizeInput): Rect {
  const { start, parent, handle, zoom, rotation, origin } = input;
  // The pointer's movement in the node's own frame.
  const local = rotate({ x: input.delta.x / zoom, y: input.delta.y / zoom }, -rotation);
  const west = handle.includes('l');
  const east = handle.includes('r');
  const north = handle.includes('t');
  const south = handle.includes('b');
  let left = start.x;
  let right = start.x + start.w;
  let top = start.y;
  let bottom = start.y + start.h;
  if (west) left += local.x;
  if (east) right += local.x;
  if (north) top += local.y;
  if (south) bottom += local.y;

  const corner = (west || east) && (north || south);
  const aspect = input.keepAspect && corner && start.w > 0 && start.h > 0;
  // Edges of a rotated node are not lines on the stage's axes, so they have nothing to snap to.
  if (!aspect && input.targets && rotation % 360 === 0) {
    const { x: tx, y: ty } = input.targets;
    if (west) left = snapEdge(parent.x + left, tx, zoom) - parent.x;
    if (east) right = snapEdge(parent.x + right, tx, zoom) - parent.x;
    if (north) top = snapEdge(parent.y + top, ty, zoom) - parent.y;
    if (south) bottom = snapEdge(parent.y + bottom, ty, zoom) - parent.y;
  }

  let w = right - left;
  let h = bottom - top;
  if (aspect) {
    // Follow whichever side changed more, relative to its size at the start.
    const ratio = start.w / start.h;
    if (Math.abs(w / start.w - 1) >= Math.abs(h / start.h - 1)) h = w / ratio;
    else w = h * ratio;
    const grow = Math.max(MIN_SIZE / w, MIN_SIZE / h, 1);
    w *= grow;
    h *= grow;
  } else {
    w = Math.max(w, MIN_SIZE);
    h = Math.max(h, MIN_SIZE);
  }
  // The sides not dragged stay put.
  let x = west ? right - w : left;
  let y = north ? bottom - h : top;
  if (!west && !east) {
    x = start.x;
    w = start.w;
  }
  if (!north && !south) {
    y = start.y;
    h = start.h;
  }
  if (rotation % 360 !== 0) {
    // The node turns about its origin point: keep that point where it was.
    x = start.x + (origin.x / 100) * (start.w - w);
    y = start.y + (origin.y / 100) * (start.h - h);
  }
  return { x, y, w, h };
}

/** An angle in degrees in −180…180, where 180 reads as −180. */
export function normaliseAngle(degrees: number): number {
  const turned = (((degrees + 180) % 360) + 360) % 360;
  return turned - 180;
}

const angleAbout = (centre: Point, p: Point) => (Math.atan2(p.y - centre.y, p.x - centre.x) * 180) / Math.PI;

/** The rotation after turning the pointer from `from` to `to` about `centre` (screen points). */
export function rotateBy(startRotation: number, centre: Point, from: Point, to: Point, snap: boolean): number {
  let angle = startRotation + angleAbout(centre, to) - angleAbout(centre, from);
  if (snap) angle = Math.round(angle / ROTATE_STEP) * ROTATE_STEP;
  // Rounding keeps float noise (−0, 44.99999) out of the document.
  return Math.round(normaliseAngle(angle) * 1000) / 1000 || 0;
}

const clampPercent = (value: number) => Math.round(Math.min(100, Math.max(0, value)) * 100) / 100;

/** The spawn area's centre (percent of the box) after dragging it by `delta` screen px. */
export function moveSpawnOffset(start: Point, size: { w: number; h: number }, delta: Point, zoom: number, rotation: number): Point {
  const local = rotate({ x: delta.x / zoom, y: delta.y / zoom }, -rotation);
  return {
    x: clampPercent(start.x + (size.w ? (local.x / size.w) * 100 : 0)),
    y: clampPercent(start.y + (size.h ? (local.y / size.h) * 100 : 0)),
  };
}
