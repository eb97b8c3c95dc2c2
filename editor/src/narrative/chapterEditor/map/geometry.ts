/**
 * Geometry of the chapter map in canvas units: cards, their decorations, connection curves and
 * the areas under a card that tags and notes take. Pure functions; the renderer and hit testing
 * read the same numbers, so what is drawn is what a press hits.
 */

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const CARD_WIDTH = 150;
export const CARD_HEIGHT = 60;
export const CARD_RADIUS = 8;
export const GRID_SIZE = 20;
export const HANDLE_RADIUS = 6;
export const HANDLE_HIT_RADIUS = 12;
export const CONTROL_DISTANCE = 50;
export const ARROW_T = 0.7;
export const DROP_RING_RADIUS = 36;
export const GROUP_CORNER = 8;
export const GROUP_MIN_SIZE = 20;
/** The broken-link marker, relative to the card's top-left corner. */
export const BROKEN_MARKER: Rect = { x: 110, y: -14, width: 40, height: 28 };
/** The arrow head in arrow coordinates (pointing along +x). */
export const ARROW_HEAD: readonly Point[] = [
  { x: 8, y: 0 },
  { x: -8, y: -8 },
  { x: -8, y: 8 },
];

export type Edge = 'right' | 'left' | 'bottom' | 'top';

const OUTWARD: Record<Edge, Point> = {
  right: { x: 1, y: 0 },
  left: { x: -1, y: 0 },
  bottom: { x: 0, y: 1 },
  top: { x: 0, y: -1 },
};

export const cardCentre = (node: Point): Point => ({ x: node.x + CARD_WIDTH / 2, y: node.y + CARD_HEIGHT / 2 });
export const handleCentre = (node: Point): Point => ({ x: node.x + CARD_WIDTH, y: node.y + CARD_HEIGHT / 2 });

/** The edge a connection leaves from when it heads at angle `a` (radians, y downwards). */
export function edgeForAngle(a: number): Edge {
  if (Math.abs(a) < Math.PI / 4) return 'right';
  if (Math.abs(a) > (3 * Math.PI) / 4) return 'left';
  return a > 0 ? 'bottom' : 'top';
}

export function edgeMiddle(node: Point, edge: Edge): Point {
  switch (edge) {
    case 'right':
      return { x: node.x + CARD_WIDTH, y: node.y + CARD_HEIGHT / 2 };
    case 'left':
      return { x: node.x, y: node.y + CARD_HEIGHT / 2 };
    case 'bottom':
      return { x: node.x + CARD_WIDTH / 2, y: node.y + CARD_HEIGHT };
    case 'top':
      return { x: node.x + CARD_WIDTH / 2, y: node.y };
  }
}

/** A cubic Bézier curve: start, two control points, end. */
export interface Curve {
  start: Point;
  c1: Point;
  c2: Point;
  end: Point;
}

/** The curve of a connection between two different cards, anchored by the angle between their centres. */
export function connectionCurve(source: Point, target: Point): Curve {
  const a = Math.atan2(target.y - source.y, target.x - source.x);
  const back = Math.atan2(source.y - target.y, source.x - target.x);
  const sourceEdge = edgeForAngle(a);
  const targetEdge = edgeForAngle(back);
  const start = edgeMiddle(source, sourceEdge);
  const end = edgeMiddle(target, targetEdge);
  const out = OUTWARD[sourceEdge];
  const into = OUTWARD[targetEdge];
  return {
    start,
    c1: { x: start.x + out.x * CONTROL_DISTANCE, y: start.y + out.y * CONTROL_DISTANCE },
    c2: { x: end.x + into.x * CONTROL_DISTANCE, y: end.y + into.y * CONTROL_DISTANCE },
    end,
  };
}

export function curvePoint({ start, c1, c2, end }: Curve, t: number): Point {
  const u = 1 - t;
  const a = u * u * u;
  const b = 3 * u * u * t;
  const c = 3 * u * t * t;
  const d = t * t * t;
  return { x: a * start.x + b * c1.x + c * c2.x + d * end.x, y: a * start.y + b * c1.y + c * c2.y + d * end.y };
}

/** The direction of the curve at t, in radians. */
export function curveAngle({ start, c1, c2, end }: Curve, t: number): number {
  const u = 1 - t;
  const dx = 3 * u * u * (c1.x - start.x) + 6 * u * t * (c2.x - c1.x) + 3 * t * t * (end.x - c2.x);
  const dy = 3 * u * u * (c1.y - start.y) + 6 * u * t * (c2.y - c1.y) + 3 * t * t * (end.y - c2.y);
  return Math.atan2(dy, dx);
}

export interface ArrowPlacement extends Point {
  angle: number;
}

export const arrowOnCurve = (curve: Curve): ArrowPlacement => ({ ...curvePoint(curve, ARROW_T), angle: curveAngle(curve, ARROW_T) });

/** The arrow head's three corners in canvas units. */
export function arrowHead({ x, y, angle }: ArrowPlacement): Point[] {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return ARROW_HEAD.map((p) => ({ x: x + p.x * cos - p.y * sin, y: y + p.x * sin + p.y * cos }));
}

/** Bounds of a curve: its control polygon's box always holds it. */
export function curveBounds({ start, c1, c2, end }: Curve): Rect {
  const x = Math.min(start.x, c1.x, c2.x, end.x);
  const y = Math.min(start.y, c1.y, c2.y, end.y);
  return { x, y, width: Math.max(start.x, c1.x, c2.x, end.x) - x, height: Math.max(start.y, c1.y, c2.y, end.y) - y };
}

/** A node linking to itself: an arc of radius 25 over the top-right corner and a fixed arrow. */
export interface SelfLoop {
  start: Point;
  end: Point;
  radius: number;
  /** The SVG path of the loop, as written in the file format's drawing rules. */
  svgPath: string;
  /** The same arc for a canvas: centre, angles, counter-clockwise. */
  centre: Point;
  startAngle: number;
  endAngle: number;
  counterClockwise: boolean;
  arrow: ArrowPlacement;
}

export const SELF_LOOP_RADIUS = 25;

/**
 * Centre of the SVG arc from p1 to p2 with equal radii and no rotation (the SVG endpoint to centre
 * conversion); the flags pick one of the two circles through both points.
 */
export function arcCentre(p1: Point, p2: Point, r: number, largeArc: boolean, sweep: boolean): Point {
  const mx = (p1.x + p2.x) / 2;
  const my = (p1.y + p2.y) / 2;
  const dx = (p1.x - p2.x) / 2;
  const dy = (p1.y - p2.y) / 2;
  const half = Math.hypot(dx, dy);
  const h = Math.sqrt(Math.max(0, r * r - half * half));
  const sign = largeArc === sweep ? -1 : 1;
  // (dy, -dx) / half is a unit vector perpendicular to the chord.
  return { x: mx + (sign * h * dy) / half, y: my - (sign * h * dx) / half };
}

export function selfLoop(node: Point): SelfLoop {
  const start = { x: node.x + 150, y: node.y + 21 };
  const end = { x: node.x + 120, y: node.y };
  const r = SELF_LOOP_RADIUS;
  const centre = arcCentre(start, end, r, true, false);
  return {
    start,
    end,
    radius: r,
    svgPath: `M ${start.x} ${start.y} A ${r} ${r} 0 1 0 ${end.x} ${end.y}`,
    centre,
    startAngle: Math.atan2(start.y - centre.y, start.x - centre.x),
    endAngle: Math.atan2(end.y - centre.y, end.x - centre.x),
    // SVG's sweep flag 0 runs towards decreasing angles, which on a y-down canvas is counter-clockwise.
    counterClockwise: true,
    arrow: { x: node.x + 140, y: node.y - 28, angle: (170 * Math.PI) / 180 },
  };
}

/** The curve that follows the pointer while a connection is dragged out of a handle. */
export function liveCurve(start: Point, end: Point): Curve {
  const k = Math.min(0.5 * Math.abs(end.x - start.x), 120);
  return { start, c1: { x: start.x + k, y: start.y }, c2: { x: end.x - k, y: end.y }, end };
}

export const TAG_GAP = 6;
export const TAGS_PER_ROW = 3;
export const TAG_ROW = 24;
export const NOTE_LINE = 13;
export const NOTE_CHARS_PER_LINE = 25;

export const tagAreaHeight = (tagCount: number) => (tagCount > 0 ? Math.ceil(tagCount / TAGS_PER_ROW) * TAG_ROW + 8 : 0);

/** Height of a note: every line takes at least one row of 25 characters. */
export function noteHeight(note: string): number {
  const rows = note.split('\n').reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / NOTE_CHARS_PER_LINE)), 0);
  return rows * NOTE_LINE + 8;
}

export interface NodeAreas {
  tags: Rect | null;
  note: Rect | null;
}

/** Where a node's tag chips and note sit under its card. */
export function nodeAreas(node: Point & { tags?: readonly string[]; note?: string }): NodeAreas {
  const tagCount = node.tags?.length ?? 0;
  let top = node.y + CARD_HEIGHT + TAG_GAP;
  let tags: Rect | null = null;
  if (tagCount > 0) {
    tags = { x: node.x, y: top, width: CARD_WIDTH, height: tagAreaHeight(tagCount) };
    top += tags.height + TAG_GAP;
  }
  const note = node.note ? { x: node.x, y: top, width: CARD_WIDTH, height: noteHeight(node.note) } : null;
  return { tags, note };
}

/** The chip of the tag at `index` inside the tag area: three to a row, 20 high. */
export function tagChip(area: Rect, index: number): Rect {
  const column = index % TAGS_PER_ROW;
  const row = Math.floor(index / TAGS_PER_ROW);
  const width = (CARD_WIDTH - 8 - 2 * 5) / TAGS_PER_ROW;
  return { x: area.x + 4 + column * (width + 5), y: area.y + 4 + row * TAG_ROW, width, height: 20 };
}

/** Wraps a note into rows of at most 25 characters, as its height counts them. */
export function noteRows(note: string): string[] {
  const rows: string[] = [];
  for (const line of note.split('\n')) {
    if (!line) rows.push('');
    for (let i = 0; i < line.length; i += NOTE_CHARS_PER_LINE) rows.push(line.slice(i, i + NOTE_CHARS_PER_LINE));
  }
  return rows;
}

export const rectsOverlap = (a: Rect, b: Rect) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

export const rectContains = (r: Rect, p: Point) => p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;

/** The rectangle two corners span, whichever way the box was drawn. */
export function rectFromCorners(a: Point, b: Point): Rect {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), width: Math.abs(b.x - a.x), height: Math.abs(b.y - a.y) };
}
