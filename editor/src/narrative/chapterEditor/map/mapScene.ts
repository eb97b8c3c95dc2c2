/**
 * What the map knows about a chapter between frames: node ids by index, every connection's curve,
 * and what a point or a box hits. Built once per structure (the node list, ids and link lists) and
 * then kept up to date by position: a frame after a drag recomputes only the curves of the nodes
 * that moved, never all 12,000.
 */
import type { ChapterGroup, ChapterNode } from '../../chapter/chapterDocument';
import {
  BROKEN_MARKER,
  CARD_HEIGHT,
  CARD_WIDTH,
  GROUP_CORNER,
  HANDLE_HIT_RADIUS,
  arrowOnCurve,
  connectionCurve,
  curveBounds,
  handleCentre,
  nodeAreas,
  rectsOverlap,
  selfLoop,
  type Point,
  type Rect,
} from './geometry';

/** Per connection, in one flat array: the curve's 8 numbers, the arrow (x, y, angle) and the bounds. */
const STRIDE = 15;
export const Slot = {
  StartX: 0,
  StartY: 1,
  C1X: 2,
  C1Y: 3,
  C2X: 4,
  C2Y: 5,
  EndX: 6,
  EndY: 7,
  ArrowX: 8,
  ArrowY: 9,
  ArrowAngle: 10,
  MinX: 11,
  MinY: 12,
  MaxX: 13,
  MaxY: 14,
} as const;
export type Slot = (typeof Slot)[keyof typeof Slot];

export type MapNode = Pick<ChapterNode, 'id' | 'x' | 'y' | 'connections'> & Partial<Pick<ChapterNode, 'tags' | 'note' | 'brokenLinks'>>;

export class MapScene {
  nodes: readonly MapNode[] = [];
  /** Index of each node by id (the first node with that id, as links resolve). */
  readonly indexOf = new Map<string, number>();
  /** Source and target node index of each connection; equal for a self-loop. */
  linkSource = new Int32Array(0);
  linkTarget = new Int32Array(0);
  geometry = new Float64Array(0);
  /** The connections that start or end at each node. */
  private linksOf: number[][] = [];
  private seenX = new Float64Array(0);
  private seenY = new Float64Array(0);
  private seenConnections: unknown[] = [];
  private seenIds: string[] = [];
  /** Everything the nodes draw (cards, markers, self-loops, tags, notes) lies inside these bounds. */
  bounds: Rect = { x: 0, y: 0, width: 0, height: 0 };
  /** Curves recomputed by the last `sync` (for tests and the benchmark's sanity). */
  lastRecomputed = 0;

  get linkCount() {
    return this.linkSource.length;
  }

  /**
   * Brings the scene up to date with the node list. Returns true when anything changed. A change
   * of the list, an id or a link list rebuilds everything; moved nodes recompute their own curves.
   */
  sync(nodes: readonly MapNode[]): boolean {
    if (this.structureChanged(nodes)) {
      this.rebuild(nodes);
      return true;
    }
    const moved: number[] = [];
    for (let i = 0; i < nodes.length; i++) {
      const node = nodes[i]!;
      if (node.x !== this.seenX[i] || node.y !== this.seenY[i]) {
        moved.push(i);
        this.seenX[i] = node.x;
        this.seenY[i] = node.y;
      }
    }
    if (moved.length === 0) {
      this.lastRecomputed = 0;
      return false;
    }
    const links = new Set<number>();
    for (const i of moved) for (const link of this.linksOf[i]!) links.add(link);
    for (const link of links) this.layoutLink(link);
    this.lastRecomputed = links.size;
    this.measure();
    return true;
  }

  private structureChanged(nodes: readonly MapNode[]) {
    if (nodes !== this.nodes || nodes.length !== this.seenIds.length) return true;
    for (let i = 0; i < nodes.length; i++) {
      const node = nodes[i]!;
      if (node.id !== this.seenIds[i] || node.connections !== this.seenConnections[i]) return true;
    }
    return false;
  }

  private rebuild(nodes: readonly MapNode[]) {
    this.nodes = nodes;
    this.indexOf.clear();
    const count = nodes.length;
    this.seenX = new Float64Array(count);
    this.seenY = new Float64Array(count);
    this.seenIds = new Array<string>(count);
    this.seenConnections = new Array<unknown>(count);
    this.linksOf = Array.from({ length: count }, () => []);
    for (let i = 0; i < count; i++) {
      const node = nodes[i]!;
      if (!this.indexOf.has(node.id)) this.indexOf.set(node.id, i);
      this.seenX[i] = node.x;
      this.seenY[i] = node.y;
      this.seenIds[i] = node.id;
      this.seenConnections[i] = node.connections;
    }
    const sources: number[] = [];
    const targets: number[] = [];
    for (let i = 0; i < count; i++) {
      const connections = nodes[i]!.connections;
      if (!Array.isArray(connections)) continue;
      for (const id of connections) {
        const target = this.indexOf.get(id);
        if (target === undefined) continue;
        const link = sources.length;
        sources.push(i);
        targets.push(target);
        this.linksOf[i]!.push(link);
        if (target !== i) this.linksOf[target]!.push(link);
      }
    }
    this.linkSource = Int32Array.from(sources);
    this.linkTarget = Int32Array.from(targets);
    this.geometry = new Float64Array(sources.length * STRIDE);
    for (let link = 0; link < sources.length; link++) this.layoutLink(link);
    this.lastRecomputed = sources.length;
    this.measure();
  }

  private measure() {
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (const node of this.nodes) {
      let bottom = node.y + CARD_HEIGHT;
      if (node.tags?.length || node.note) {
        const areas = nodeAreas(node);
        const last = areas.note ?? areas.tags!;
        bottom = last.y + last.height;
      }
      if (node.x < minX) minX = node.x;
      if (node.y < minY) minY = node.y;
      if (node.x + CARD_WIDTH > maxX) maxX = node.x + CARD_WIDTH;
      if (bottom > maxY) maxY = bottom;
    }
    if (minX > maxX) {
      this.bounds = { x: 0, y: 0, width: 0, height: 0 };
      return;
    }
    // Above: the self-loop's arrow and the markers; right: the loop and the handle.
    this.bounds = { x: minX - 4, y: minY - 40, width: maxX - minX + 44, height: maxY - minY + 44 };
  }

  private layoutLink(link: number) {
    const source = this.nodes[this.linkSource[link]!]!;
    const target = this.nodes[this.linkTarget[link]!]!;
    const g = this.geometry;
    const o = link * STRIDE;
    if (source === target) {
      const loop = selfLoop(source);
      const r = loop.radius;
      // A loop keeps its arc's centre where a curve keeps its first control point.
      g.set(
        [
          loop.start.x,
          loop.start.y,
          loop.centre.x,
          loop.centre.y,
          0,
          0,
          loop.end.x,
          loop.end.y,
          loop.arrow.x,
          loop.arrow.y,
          loop.arrow.angle,
        ],
        o,
      );
      g.set([loop.centre.x - r, loop.centre.y - r - 8, loop.centre.x + r + 8, loop.centre.y + r], o + Slot.MinX);
      return;
    }
    const curve = connectionCurve(source, target);
    const arrow = arrowOnCurve(curve);
    const box = curveBounds(curve);
    g[o + Slot.StartX] = curve.start.x;
    g[o + Slot.StartY] = curve.start.y;
    g[o + Slot.C1X] = curve.c1.x;
    g[o + Slot.C1Y] = curve.c1.y;
    g[o + Slot.C2X] = curve.c2.x;
    g[o + Slot.C2Y] = curve.c2.y;
    g[o + Slot.EndX] = curve.end.x;
    g[o + Slot.EndY] = curve.end.y;
    g[o + Slot.ArrowX] = arrow.x;
    g[o + Slot.ArrowY] = arrow.y;
    g[o + Slot.ArrowAngle] = arrow.angle;
    // The arrow head reaches 8 units past the curve.
    g[o + Slot.MinX] = box.x - 8;
    g[o + Slot.MinY] = box.y - 8;
    g[o + Slot.MaxX] = box.x + box.width + 8;
    g[o + Slot.MaxY] = box.y + box.height + 8;
  }

  /** Reads one number of a connection's geometry. */
  slot(link: number, slot: Slot) {
    return this.geometry[link * STRIDE + slot]!;
  }

  linkVisible(link: number, r: Rect) {
    const o = link * STRIDE;
    const g = this.geometry;
    return (
      g[o + Slot.MaxX]! >= r.x && g[o + Slot.MinX]! <= r.x + r.width && g[o + Slot.MaxY]! >= r.y && g[o + Slot.MinY]! <= r.y + r.height
    );
  }
}

/** A node's card contains the point. */
export const onCard = (node: Point, p: Point) =>
  p.x >= node.x && p.x <= node.x + CARD_WIDTH && p.y >= node.y && p.y <= node.y + CARD_HEIGHT;

export const cardRect = (node: Point): Rect => ({ x: node.x, y: node.y, width: CARD_WIDTH, height: CARD_HEIGHT });

/** What a press at a canvas point hits, topmost first: nodes drawn later lie on top. */
export type MapHit =
  | { kind: 'handle'; nodeId: string }
  | { kind: 'brokenMarker'; nodeId: string }
  | { kind: 'node'; nodeId: string }
  | { kind: 'groupCorner'; groupId: string; corner: Corner }
  | { kind: 'group'; groupId: string }
  | { kind: 'canvas' };

export type Corner = 'nw' | 'ne' | 'sw' | 'se';

/**
 * The hit at a canvas point. Handle and marker sizes are given in canvas units by the caller's
 * zoom (`handleRadius`), so a handle stays pressable when zoomed out.
 */
export function hitTest(
  nodes: readonly MapNode[],
  groups: readonly ChapterGroup[],
  p: Point,
  options: { handles?: boolean; handleRadius?: number } = {},
): MapHit {
  const handleRadius = options.handleRadius ?? HANDLE_HIT_RADIUS;
  for (let i = nodes.length - 1; i >= 0; i--) {
    const node = nodes[i]!;
    // Cheap rejection first: most nodes are nowhere near.
    if (p.x < node.x - handleRadius || p.x > node.x + CARD_WIDTH + handleRadius || p.y < node.y - 14 || p.y > node.y + CARD_HEIGHT)
      continue;
    if (options.handles !== false) {
      const handle = handleCentre(node);
      if (Math.hypot(p.x - handle.x, p.y - handle.y) <= handleRadius) return { kind: 'handle', nodeId: node.id };
    }
    if (node.brokenLinks?.length) {
      const m = BROKEN_MARKER;
      if (p.x >= node.x + m.x && p.x <= node.x + m.x + m.width && p.y >= node.y + m.y && p.y <= node.y + m.y + m.height)
        return { kind: 'brokenMarker', nodeId: node.id };
    }
    if (onCard(node, p)) return { kind: 'node', nodeId: node.id };
  }
  for (let i = groups.length - 1; i >= 0; i--) {
    const corner = groupCornerAt(groups[i]!, p);
    if (corner) return { kind: 'groupCorner', groupId: groups[i]!.id, corner };
  }
  for (let i = groups.length - 1; i >= 0; i--) {
    const g = groups[i]!;
    if (p.x >= g.x && p.x <= g.x + g.width && p.y >= g.y && p.y <= g.y + g.height) return { kind: 'group', groupId: g.id };
  }
  return { kind: 'canvas' };
}

/** Corner handles are 8 × 8, centred on the corners. */
export function groupCornerAt(g: Rect, p: Point): Corner | null {
  const half = GROUP_CORNER / 2;
  const near = (cx: number, cy: number) => Math.abs(p.x - cx) <= half && Math.abs(p.y - cy) <= half;
  if (near(g.x, g.y)) return 'nw';
  if (near(g.x + g.width, g.y)) return 'ne';
  if (near(g.x, g.y + g.height)) return 'sw';
  if (near(g.x + g.width, g.y + g.height)) return 'se';
  return null;
}

/** The topmost node whose card holds the point, other than `except` (the connection drag's drop target). */
export function nodeAt<T extends MapNode>(nodes: readonly T[], p: Point, except?: string): T | undefined {
  for (let i = nodes.length - 1; i >= 0; i--) {
    const node = nodes[i]!;
    if (node.id !== except && onCard(node, p)) return node;
  }
  return undefined;
}

/** Ids of the nodes whose card overlaps the box, in list order. */
export function nodesInBox(nodes: readonly MapNode[], box: Rect): string[] {
  return nodes.filter((node) => rectsOverlap(cardRect(node), box)).map((node) => node.id);
}

/** The rectangle after dragging one corner to a point: the opposite corner stays, each side at least `min`. */
export function resizeFromCorner(start: Rect, corner: Corner, p: Point, min = 20): Rect {
  const right = start.x + start.width;
  const bottom = start.y + start.height;
  const west = corner === 'nw' || corner === 'sw';
  const north = corner === 'nw' || corner === 'ne';
  const x = west ? Math.min(p.x, right - min) : start.x;
  const y = north ? Math.min(p.y, bottom - min) : start.y;
  const width = west ? right - x : Math.max(min, p.x - start.x);
  const height = north ? bottom - y : Math.max(min, p.y - start.y);
  return { x, y, width, height };
}

export type Direction = 'left' | 'right' | 'up' | 'down';

/**
 * The node the arrow key moves the focus to: the nearest card centre that lies in the key's
 * direction (within 45° of it), with sideways distance counting double so a row wins over a diagonal.
 */
export function nearestInDirection<T extends MapNode>(
  nodes: readonly T[],
  from: Point,
  direction: Direction,
  except?: string,
): T | undefined {
  let best: T | undefined;
  let bestScore = Infinity;
  for (const node of nodes) {
    if (node.id === except) continue;
    const dx = node.x + CARD_WIDTH / 2 - from.x;
    const dy = node.y + CARD_HEIGHT / 2 - from.y;
    const along = direction === 'left' ? -dx : direction === 'right' ? dx : direction === 'up' ? -dy : dy;
    const across = direction === 'left' || direction === 'right' ? Math.abs(dy) : Math.abs(dx);
    if (along <= 0 || across > along) continue;
    const score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = node;
    }
  }
  return best;
}
