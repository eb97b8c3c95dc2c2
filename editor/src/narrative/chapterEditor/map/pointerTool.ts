/**
 * The map's pointer tool: one small state per gesture (pointing at a node and dragging it, drawing
 * a box, dragging or resizing a group, dragging out a connection, panning, pinching). It turns
 * pointer input into intents (select, move, connect, open, menus, a new view) and never changes the
 * chapter itself: the component emits the intents and the chapter editor applies them.
 */
import type { ChapterGroup } from '../../chapter/chapterDocument';
import { GROUP_MIN_SIZE, handleCentre, rectFromCorners, type Point, type Rect } from './geometry';
import { hitTest, nodeAt, nodesInBox, resizeFromCorner, type Corner, type MapNode } from './mapScene';
import { pinchView, screenToCanvas, type MapView } from './view';

export interface PointerInput {
  pointerId: number;
  pointerType: string;
  /** 0 left (or a touch), 1 middle, 2 right. */
  button: number;
  shift: boolean;
  /** Ctrl, or Cmd on a Mac. */
  mod: boolean;
  /** Pixels from the map's top-left corner. */
  screen: Point;
  client: Point;
  time: number;
}

export interface ToolContext {
  view: MapView;
  nodes: readonly MapNode[];
  groups: readonly ChapterGroup[];
  selection: readonly string[];
  isPlaying: boolean;
}

export type MapIntent =
  | { type: 'select'; ids: string[] }
  | { type: 'moveNodes'; ids: string[]; dx: number; dy: number; done: boolean }
  | { type: 'moveGroup'; groupId: string; dx: number; dy: number; done: boolean }
  | { type: 'resizeGroup'; groupId: string; rect: Rect; done: boolean }
  | { type: 'createGroup'; rect: Rect }
  | { type: 'connect'; sourceId: string; target: { nodeId: string } | { at: Point } }
  | { type: 'openNode'; nodeId: string }
  | { type: 'nodeMenu'; nodeId: string; client: Point }
  | { type: 'groupMenu'; groupId: string; client: Point }
  | { type: 'canvasMenu'; at: Point; client: Point }
  | { type: 'view'; view: MapView };

export type ToolState =
  | { name: 'idle' }
  | {
      name: 'pointingNode';
      pointerId: number;
      nodeId: string;
      ids: string[];
      grab: Point;
      last: Point;
      startScreen: Point;
      dragging: boolean;
      touch: boolean;
      client: Point;
    }
  | { name: 'boxing'; pointerId: number; start: Point; end: Point; group: boolean; ids: string[] }
  | { name: 'draggingGroup'; pointerId: number; groupId: string; last: Point; moved: boolean }
  | { name: 'resizingGroup'; pointerId: number; groupId: string; start: Rect; corner: Corner; rect: Rect }
  | { name: 'connecting'; pointerId: number; sourceId: string; start: Point; end: Point; hoverId: string }
  | { name: 'panning'; pointerId: number; last: Point }
  | { name: 'pinching'; startView: MapView; startDistance: number; midpoint: Point };

/** A press must travel this far (pixels) before it drags, so a click never moves a node. */
export const DRAG_THRESHOLD = 3;
export const LONG_PRESS_MS = 500;
export const DOUBLE_TAP_MS = 300;

const distance = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

export class PointerTool {
  state: ToolState = { name: 'idle' };
  /** Touch points held now, by pointer id (screen pixels). */
  private touches = new Map<number, Point>();
  private lastTap: { nodeId: string; time: number } | null = null;

  constructor(private readonly context: () => ToolContext) {}

  down(input: PointerInput): MapIntent[] {
    const ctx = this.context();
    const touch = input.pointerType === 'touch';
    if (touch) {
      this.touches.set(input.pointerId, input.screen);
      if (this.touches.size === 2) return this.startPinch(ctx);
      if (this.touches.size > 2) return [];
    }
    if (this.state.name !== 'idle') return [];
    const at = screenToCanvas(ctx.view, input.screen);
    if (input.button === 1 || (input.button === 0 && input.shift && !this.pressesNode(ctx, at))) {
      this.state = { name: 'panning', pointerId: input.pointerId, last: input.screen };
      return [];
    }
    const hit = hitTest(ctx.nodes, ctx.groups, at);
    if (input.button === 2) return this.menuPress(ctx, hit, at, input);
    if (input.button !== 0) return [];
    switch (hit.kind) {
      case 'handle': {
        if (ctx.isPlaying) return [];
        const source = ctx.nodes.find((node) => node.id === hit.nodeId)!;
        this.state = {
          name: 'connecting',
          pointerId: input.pointerId,
          sourceId: hit.nodeId,
          start: handleCentre(source),
          end: at,
          hoverId: '',
        };
        return [];
      }
      case 'node':
      case 'brokenMarker':
        return this.pressNode(ctx, hit.nodeId, at, input);
      case 'groupCorner': {
        if (ctx.isPlaying) return [];
        const group = ctx.groups.find((g) => g.id === hit.groupId)!;
        const rect = { x: group.x, y: group.y, width: group.width, height: group.height };
        this.state = { name: 'resizingGroup', pointerId: input.pointerId, groupId: group.id, start: rect, corner: hit.corner, rect };
        return [];
      }
      case 'group': {
        if (ctx.isPlaying) return [];
        const group = ctx.groups.find((g) => g.id === hit.groupId)!;
        this.state = { name: 'draggingGroup', pointerId: input.pointerId, groupId: group.id, last: at, moved: false };
        return [{ type: 'select', ids: group.nodeIds.filter((id) => ctx.nodes.some((node) => node.id === id)) }];
      }
      case 'canvas':
        if (touch) {
          this.state = { name: 'panning', pointerId: input.pointerId, last: input.screen };
          return [];
        }
        if (ctx.isPlaying && !input.mod) return [];
        this.state = { name: 'boxing', pointerId: input.pointerId, start: at, end: at, group: input.mod, ids: [] };
        return input.mod ? [] : [{ type: 'select', ids: [] }];
    }
  }

  private pressesNode(ctx: ToolContext, at: Point) {
    return nodeAt(ctx.nodes, at) !== undefined;
  }

  private menuPress(ctx: ToolContext, hit: ReturnType<typeof hitTest>, at: Point, input: PointerInput): MapIntent[] {
    if (hit.kind === 'node' || hit.kind === 'brokenMarker' || hit.kind === 'handle') {
      if (ctx.isPlaying) return [];
      const intents: MapIntent[] = [];
      if (!ctx.selection.includes(hit.nodeId)) intents.push({ type: 'select', ids: [hit.nodeId] });
      intents.push({ type: 'nodeMenu', nodeId: hit.nodeId, client: input.client });
      return intents;
    }
    if (hit.kind === 'group' || hit.kind === 'groupCorner') return [{ type: 'groupMenu', groupId: hit.groupId, client: input.client }];
    if (input.mod) return [];
    return [{ type: 'canvasMenu', at, client: input.client }];
  }

  private pressNode(ctx: ToolContext, nodeId: string, at: Point, input: PointerInput): MapIntent[] {
    if (ctx.isPlaying) return [];
    if (input.shift) {
      const ids = ctx.selection.includes(nodeId) ? ctx.selection.filter((id) => id !== nodeId) : [...ctx.selection, nodeId];
      return [{ type: 'select', ids }];
    }
    const keep = ctx.selection.length > 1 && ctx.selection.includes(nodeId);
    const ids = keep ? [...ctx.selection] : [nodeId];
    const node = ctx.nodes.find((candidate) => candidate.id === nodeId)!;
    this.state = {
      name: 'pointingNode',
      pointerId: input.pointerId,
      nodeId,
      ids,
      grab: { x: at.x - node.x, y: at.y - node.y },
      last: at,
      startScreen: input.screen,
      dragging: false,
      touch: input.pointerType === 'touch',
      client: input.client,
    };
    return keep ? [] : [{ type: 'select', ids }];
  }

  /** When a touch press should turn into the node menu, if it is still held by then. */
  get longPressDue(): number | null {
    return this.state.name === 'pointingNode' && this.state.touch && !this.state.dragging ? LONG_PRESS_MS : null;
  }

  /** The long-press timer fired. */
  longPress(): MapIntent[] {
    const s = this.state;
    if (s.name !== 'pointingNode' || s.dragging) return [];
    this.state = { name: 'idle' };
    return [{ type: 'nodeMenu', nodeId: s.nodeId, client: s.client }];
  }

  move(input: PointerInput): MapIntent[] {
    const ctx = this.context();
    if (input.pointerType === 'touch' && this.touches.has(input.pointerId)) {
      this.touches.set(input.pointerId, input.screen);
      if (this.state.name === 'pinching') return this.pinchMove(ctx);
    }
    const s = this.state;
    if (s.name === 'idle' || s.name === 'pinching' || s.pointerId !== input.pointerId) return [];
    const at = screenToCanvas(ctx.view, input.screen);
    switch (s.name) {
      case 'pointingNode': {
        if (!s.dragging && distance(input.screen, s.startScreen) < DRAG_THRESHOLD) return [];
        s.dragging = true;
        let dx: number;
        let dy: number;
        if (s.ids.length > 1) {
          dx = at.x - s.last.x;
          dy = at.y - s.last.y;
        } else {
          // One node follows the pointer, keeping the point it was grabbed by under it.
          const node = ctx.nodes.find((candidate) => candidate.id === s.nodeId);
          if (!node) return [];
          dx = at.x - s.grab.x - node.x;
          dy = at.y - s.grab.y - node.y;
        }
        s.last = at;
        return dx || dy ? [{ type: 'moveNodes', ids: s.ids, dx, dy, done: false }] : [];
      }
      case 'boxing': {
        s.end = at;
        if (s.group) return [];
        const ids = nodesInBox(ctx.nodes, rectFromCorners(s.start, s.end));
        if (ids.length === s.ids.length && ids.every((id, i) => id === s.ids[i])) return [];
        s.ids = ids;
        return [{ type: 'select', ids }];
      }
      case 'draggingGroup': {
        const dx = at.x - s.last.x;
        const dy = at.y - s.last.y;
        s.last = at;
        s.moved = true;
        return dx || dy ? [{ type: 'moveGroup', groupId: s.groupId, dx, dy, done: false }] : [];
      }
      case 'resizingGroup':
        s.rect = resizeFromCorner(s.start, s.corner, at, GROUP_MIN_SIZE);
        return [{ type: 'resizeGroup', groupId: s.groupId, rect: s.rect, done: false }];
      case 'connecting':
        s.end = at;
        s.hoverId = nodeAt(ctx.nodes, at, s.sourceId)?.id ?? '';
        return [];
      case 'panning': {
        const view = { ...ctx.view, x: ctx.view.x + input.screen.x - s.last.x, y: ctx.view.y + input.screen.y - s.last.y };
        s.last = input.screen;
        return [{ type: 'view', view }];
      }
    }
  }

  up(input: PointerInput): MapIntent[] {
    const ctx = this.context();
    const wasTouch = this.touches.delete(input.pointerId);
    const s = this.state;
    if (s.name === 'pinching') {
      if (this.touches.size === 0) this.state = { name: 'idle' };
      return [];
    }
    if (s.name === 'idle' || s.pointerId !== input.pointerId) return [];
    this.state = { name: 'idle' };
    const at = screenToCanvas(ctx.view, input.screen);
    switch (s.name) {
      case 'pointingNode': {
        if (s.dragging) return [{ type: 'moveNodes', ids: s.ids, dx: 0, dy: 0, done: true }];
        if (wasTouch) {
          const double = this.lastTap?.nodeId === s.nodeId && input.time - this.lastTap.time <= DOUBLE_TAP_MS;
          this.lastTap = double ? null : { nodeId: s.nodeId, time: input.time };
          if (double) return [{ type: 'openNode', nodeId: s.nodeId }];
        }
        return [];
      }
      case 'boxing': {
        const rect = rectFromCorners(s.start, at);
        return s.group && rect.width > 10 && rect.height > 10 ? [{ type: 'createGroup', rect }] : [];
      }
      case 'draggingGroup': {
        const intents: MapIntent[] = [];
        if (s.moved) intents.push({ type: 'moveGroup', groupId: s.groupId, dx: 0, dy: 0, done: true });
        intents.push({ type: 'select', ids: [] });
        return intents;
      }
      case 'resizingGroup':
        return [{ type: 'resizeGroup', groupId: s.groupId, rect: s.rect, done: true }];
      case 'connecting': {
        const target = nodeAt(ctx.nodes, at, s.sourceId);
        if (target) return [{ type: 'connect', sourceId: s.sourceId, target: { nodeId: target.id } }];
        if (nodeAt(ctx.nodes, at)?.id === s.sourceId) return [];
        return [{ type: 'connect', sourceId: s.sourceId, target: { at } }];
      }
      case 'panning':
        return [];
    }
  }

  /** The pointer was lost (capture released, window blurred): a drag ends where it is. */
  cancel(input: Pick<PointerInput, 'pointerId'>): MapIntent[] {
    this.touches.delete(input.pointerId);
    const s = this.state;
    if (s.name === 'idle' || (s.name !== 'pinching' && s.pointerId !== input.pointerId)) return [];
    this.state = { name: 'idle' };
    if (s.name === 'pointingNode' && s.dragging) return [{ type: 'moveNodes', ids: s.ids, dx: 0, dy: 0, done: true }];
    if (s.name === 'draggingGroup' && s.moved) return [{ type: 'moveGroup', groupId: s.groupId, dx: 0, dy: 0, done: true }];
    if (s.name === 'resizingGroup') return [{ type: 'resizeGroup', groupId: s.groupId, rect: s.rect, done: true }];
    return [];
  }

  private startPinch(ctx: ToolContext): MapIntent[] {
    // A second finger turns whatever the first one started into a pinch; a node drag ends first.
    const ended =
      this.state.name === 'pointingNode' && this.state.dragging
        ? [{ type: 'moveNodes' as const, ids: this.state.ids, dx: 0, dy: 0, done: true }]
        : [];
    const [a, b] = [...this.touches.values()] as [Point, Point];
    this.state = {
      name: 'pinching',
      startView: ctx.view,
      startDistance: distance(a, b),
      midpoint: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 },
    };
    return ended;
  }

  private pinchMove(ctx: ToolContext): MapIntent[] {
    const s = this.state;
    if (s.name !== 'pinching' || this.touches.size < 2) return [];
    const [a, b] = [...this.touches.values()] as [Point, Point];
    const view = pinchView(s.startView, s.startDistance, distance(a, b), s.midpoint);
    return view.zoom === ctx.view.zoom && view.x === ctx.view.x && view.y === ctx.view.y ? [] : [{ type: 'view', view }];
  }
}
