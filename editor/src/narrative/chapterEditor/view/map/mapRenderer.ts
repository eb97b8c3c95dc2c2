/**
 * Paints the chapter map on a 2D canvas. Only what lies in the visible rectangle is drawn, and
 * connections of one kind go into one path stroked once: 12,000 arrows are one stroke, not
 * 12,000. Zoomed far out, cards become plain rectangles without text (their titles would be a
 * pixel high). Text is painted with fillText, so a node's title, tags or note can never become
 * markup.
 */
import type { ChapterGroup, ChapterNode } from '../../../chapter/chapterDocument';
import { nodeTitle } from '../../../chapter/links';
import {
  BROKEN_MARKER,
  CARD_HEIGHT,
  CARD_RADIUS,
  CARD_WIDTH,
  DROP_RING_RADIUS,
  GRID_SIZE,
  GROUP_CORNER,
  HANDLE_RADIUS,
  arrowHead,
  nodeAreas,
  noteRows,
  tagChip,
  type Curve,
  type Rect,
} from '../../map/geometry';
import { Slot, type MapScene } from '../../map/mapScene';
import { minimapLayout, minimapPoint, minimapViewport, type MinimapLayout } from '../../map/minimap';
import { visibleRect, type MapView } from '../../map/view';

export interface Palette {
  bg: string;
  surface: string;
  text: string;
  muted: string;
  accent: string;
  onAccent: string;
  danger: string;
  warning: string;
  success: string;
  border: string;
  font: string;
}

const TOKENS: Record<keyof Palette, string> = {
  bg: '--color-bg',
  surface: '--color-surface',
  text: '--color-text',
  muted: '--color-text-muted',
  accent: '--color-accent',
  onAccent: '--color-on-accent',
  danger: '--color-danger',
  warning: '--color-warning',
  success: '--color-success',
  border: '--color-border',
  font: '--font-ui',
};

/** The theme's colours, read from the design tokens of the element the map sits in. */
export function readPalette(element: Element): Palette {
  const style = getComputedStyle(element);
  const palette = {} as Palette;
  for (const [key, token] of Object.entries(TOKENS) as [keyof Palette, string][])
    palette[key] = style.getPropertyValue(token).trim() || (key === 'font' ? 'sans-serif' : '#888');
  return palette;
}

export interface MapFrame {
  scene: MapScene;
  nodes: readonly ChapterNode[];
  groups: readonly ChapterGroup[];
  view: MapView;
  width: number;
  height: number;
  pixelRatio: number;
  selection: ReadonlySet<string>;
  playingNodeId: string;
  isPlaying: boolean;
  renamingNodeId: string;
  focusedId: string;
  dropTargetId: string;
  box: Rect | null;
  groupBox: boolean;
  live: Curve | null;
  palette: Palette;
  labels: { start: string };
}

/** Below this zoom cards are drawn as plain blocks. */
const DETAIL_ZOOM = 0.4;
/** Below this zoom the 20-unit grid would be a grey wash of lines. */
const GRID_ZOOM = 0.35;
const TITLE_FONT = 14;
const SMALL_FONT = 11;

/** Titles and chip texts cut to fit with "…", by text and width (measuring is the slow part of text). */
export class TextFitter {
  private cache = new Map<string, string>();
  private font = '';

  fit(ctx: CanvasRenderingContext2D, text: string, width: number): string {
    if (ctx.font !== this.font) {
      this.font = ctx.font;
      this.cache.clear();
    }
    const key = `${width}\u0000${text}`;
    let fitted = this.cache.get(key);
    if (fitted === undefined) {
      fitted = text;
      if (ctx.measureText(text).width > width) {
        let low = 0;
        let high = text.length;
        while (low < high) {
          const middle = (low + high + 1) >> 1;
          if (ctx.measureText(`${text.slice(0, middle)}…`).width <= width) low = middle;
          else high = middle - 1;
        }
        fitted = `${text.slice(0, low)}…`;
      }
      if (this.cache.size > 20_000) this.cache.clear();
      this.cache.set(key, fitted);
    }
    return fitted;
  }
}

/** The map's content: groups, connections and cards, in canvas units (the caller sets the transform). */
export function drawContent(ctx: CanvasRenderingContext2D, frame: MapFrame, visible: Rect, fitter: TextFitter): void {
  const pixel = 1 / frame.view.zoom;
  drawGroups(ctx, frame, visible, pixel);
  drawConnections(ctx, frame, visible, pixel);
  if (frame.view.zoom >= DETAIL_ZOOM) drawDetailedNodes(ctx, frame, visible, fitter);
  else drawBlockNodes(ctx, frame, visible);
}

/** The largest layer kept, in device pixels per side. */
const MAX_LAYER = 4096;

/**
 * Paints frames, keeping the content in a layer of its own. Panning over unchanged content only
 * moves the layer; zooming scales it until the zoom settles and the caller asks for a sharp
 * repaint (`sharpen`). A change of the content repaints just the visible part, so a drag costs
 * one visible repaint per frame; the layer grows to a margin around the view when panning
 * leaves it.
 */
export class MapPainter {
  private layer: HTMLCanvasElement | null = null;
  private layerContext: CanvasRenderingContext2D | null = null;
  /** The canvas area the layer holds, its zoom and pixel ratio, and the content version it shows. */
  private held: { rect: Rect; zoom: number; ratio: number; version: number } | null = null;
  private version = 0;

  /** The content (document, selection, theme, …) changed: the next frame repaints it. */
  contentChanged() {
    this.version++;
  }

  /** Drops the scaled layer left by a zoom so the next frame repaints it sharp. */
  sharpen() {
    if (this.held) this.held = { ...this.held, zoom: NaN };
  }

  /** Paints one frame; returns true when the layer was shown scaled (ask `sharpen` once the zoom settles). */
  paint(ctx: CanvasRenderingContext2D, frame: MapFrame, fitter: TextFitter, contentBounds: Rect): boolean {
    const { view, pixelRatio: ratio, palette } = frame;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = palette.bg;
    ctx.fillRect(0, 0, frame.width, frame.height);
    const visible = visibleRect(view, frame.width, frame.height);
    ctx.setTransform(ratio * view.zoom, 0, 0, ratio * view.zoom, ratio * view.x, ratio * view.y);
    if (view.zoom >= GRID_ZOOM) drawGrid(ctx, visible, palette);

    const needed = intersect(visible, contentBounds);
    let scaled = false;
    if (needed) {
      const held = this.held;
      const current = held !== null && held.version === this.version && held.ratio === ratio;
      const covers = current && contains(held.rect, needed);
      if (!(covers && held.zoom === view.zoom)) {
        if (covers && Number.isFinite(held.zoom) && Math.abs(Math.log(held.zoom / view.zoom)) < Math.log(2)) scaled = true;
        else this.render(frame, fitter, needed, visible, contentBounds, current);
      }
      const layer = this.held!;
      const scale = view.zoom * ratio;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.imageSmoothingEnabled = scaled;
      ctx.drawImage(
        this.layer!,
        0,
        0,
        this.layer!.width,
        this.layer!.height,
        Math.round((layer.rect.x * view.zoom + view.x) * ratio),
        Math.round((layer.rect.y * view.zoom + view.y) * ratio),
        scaled ? layer.rect.width * scale : this.layer!.width,
        scaled ? layer.rect.height * scale : this.layer!.height,
      );
    }
    ctx.setTransform(ratio * view.zoom, 0, 0, ratio * view.zoom, ratio * view.x, ratio * view.y);
    drawOverlays(ctx, frame, 1 / view.zoom);
    return scaled;
  }

  private render(frame: MapFrame, fitter: TextFitter, needed: Rect, visible: Rect, contentBounds: Rect, current: boolean) {
    const { view, pixelRatio: ratio } = frame;
    // Unchanged content that the view left: take a margin of half a view on every side, so the
    // next frames of the pan only move the layer. Changed content: just what is needed now.
    let rect = needed;
    if (current) {
      const margin = {
        x: visible.x - visible.width / 2,
        y: visible.y - visible.height / 2,
        width: visible.width * 2,
        height: visible.height * 2,
      };
      const wide = intersect(margin, contentBounds);
      if (wide && wide.width * view.zoom * ratio <= MAX_LAYER && wide.height * view.zoom * ratio <= MAX_LAYER) rect = wide;
    }
    const scale = view.zoom * ratio;
    // Whole device pixels, so an unscaled layer lands on the pixel grid.
    const x = Math.floor(rect.x * scale) / scale;
    const y = Math.floor(rect.y * scale) / scale;
    const width = Math.ceil((rect.x + rect.width - x) * scale) + 1;
    const height = Math.ceil((rect.y + rect.height - y) * scale) + 1;
    if (!this.layer) {
      this.layer = document.createElement('canvas');
      this.layerContext = this.layer.getContext('2d', { willReadFrequently: true });
    }
    const layer = this.layer;
    const ctx = this.layerContext!;
    if (layer.width !== width || layer.height !== height) {
      layer.width = width;
      layer.height = height;
    } else {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, width, height);
    }
    ctx.setTransform(scale, 0, 0, scale, -x * scale, -y * scale);
    const held = { x, y, width: width / scale, height: height / scale };
    drawContent(ctx, frame, held, fitter);
    this.held = { rect: held, zoom: view.zoom, ratio, version: this.version };
  }
}

function intersect(a: Rect, b: Rect): Rect | null {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  const right = Math.min(a.x + a.width, b.x + b.width);
  const bottom = Math.min(a.y + a.height, b.y + b.height);
  return right > x && bottom > y ? { x, y, width: right - x, height: bottom - y } : null;
}

const contains = (outer: Rect, inner: Rect) =>
  inner.x >= outer.x &&
  inner.y >= outer.y &&
  inner.x + inner.width <= outer.x + outer.width &&
  inner.y + inner.height <= outer.y + outer.height;

function drawGrid(ctx: CanvasRenderingContext2D, r: Rect, palette: Palette) {
  ctx.beginPath();
  const left = Math.floor(r.x / GRID_SIZE) * GRID_SIZE;
  const top = Math.floor(r.y / GRID_SIZE) * GRID_SIZE;
  for (let x = left; x <= r.x + r.width; x += GRID_SIZE) {
    ctx.moveTo(x, r.y);
    ctx.lineTo(x, r.y + r.height);
  }
  for (let y = top; y <= r.y + r.height; y += GRID_SIZE) {
    ctx.moveTo(r.x, y);
    ctx.lineTo(r.x + r.width, y);
  }
  ctx.lineWidth = 0.5;
  ctx.strokeStyle = palette.border;
  ctx.stroke();
}

function drawGroups(ctx: CanvasRenderingContext2D, frame: MapFrame, r: Rect, pixel: number) {
  const { palette } = frame;
  for (const group of frame.groups) {
    if (group.x > r.x + r.width || group.y > r.y + r.height || group.x + group.width < r.x || group.y + group.height < r.y) continue;
    ctx.globalAlpha = 0.08;
    ctx.fillStyle = palette.accent;
    ctx.fillRect(group.x, group.y, group.width, group.height);
    ctx.globalAlpha = 1;
    ctx.lineWidth = Math.max(1, pixel);
    ctx.strokeStyle = palette.accent;
    ctx.strokeRect(group.x, group.y, group.width, group.height);
    ctx.fillStyle = palette.text;
    ctx.font = `600 13px ${palette.font}`;
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(String(group.name ?? ''), group.x + 8, group.y + 16, Math.max(0, group.width - 16));
    ctx.fillStyle = palette.accent;
    const half = GROUP_CORNER / 2;
    for (const [cx, cy] of [
      [group.x, group.y],
      [group.x + group.width, group.y],
      [group.x, group.y + group.height],
      [group.x + group.width, group.y + group.height],
    ] as const)
      ctx.fillRect(cx - half, cy - half, GROUP_CORNER, GROUP_CORNER);
  }
}

function drawConnections(ctx: CanvasRenderingContext2D, frame: MapFrame, r: Rect, pixel: number) {
  const { scene, nodes, selection, palette } = frame;
  const g = scene.geometry;
  const withArrows = frame.view.zoom >= 0.25;
  // Three kinds, each one path: plain, into the selection, out of the selection.
  const lines = [new Path2D(), new Path2D(), new Path2D()];
  const heads = [new Path2D(), new Path2D(), new Path2D()];
  const anySelected = selection.size > 0;
  for (let link = 0; link < scene.linkCount; link++) {
    if (!scene.linkVisible(link, r)) continue;
    const source = scene.linkSource[link]!;
    const target = scene.linkTarget[link]!;
    const kind = anySelected ? (selection.has(nodes[source]!.id) ? 2 : selection.has(nodes[target]!.id) ? 1 : 0) : 0;
    const o = link * 15;
    const line = lines[kind]!;
    if (source === target) {
      const cx = g[o + Slot.C1X]!;
      const cy = g[o + Slot.C1Y]!;
      const sx = g[o + Slot.StartX]!;
      const sy = g[o + Slot.StartY]!;
      line.moveTo(sx, sy);
      line.arc(cx, cy, 25, Math.atan2(sy - cy, sx - cx), Math.atan2(g[o + Slot.EndY]! - cy, g[o + Slot.EndX]! - cx), true);
    } else if (withArrows) {
      line.moveTo(g[o]!, g[o + 1]!);
      line.bezierCurveTo(g[o + 2]!, g[o + 3]!, g[o + 4]!, g[o + 5]!, g[o + 6]!, g[o + 7]!);
    } else {
      // Far out a curve is a few pixels long: a straight line looks the same and rasterises faster.
      line.moveTo(g[o]!, g[o + 1]!);
      line.lineTo(g[o + 6]!, g[o + 7]!);
    }
    if (withArrows) {
      const [a, b, c] = arrowHead({ x: g[o + Slot.ArrowX]!, y: g[o + Slot.ArrowY]!, angle: g[o + Slot.ArrowAngle]! });
      const head = heads[kind]!;
      head.moveTo(a!.x, a!.y);
      head.lineTo(b!.x, b!.y);
      head.lineTo(c!.x, c!.y);
      head.closePath();
    }
  }
  const colours = [palette.muted, palette.success, palette.accent];
  for (let kind = 0; kind < 3; kind++) {
    ctx.lineWidth = Math.max(kind ? 2.5 : 1.5, pixel);
    ctx.strokeStyle = colours[kind]!;
    ctx.stroke(lines[kind]!);
    if (withArrows) {
      ctx.fillStyle = colours[kind]!;
      ctx.fill(heads[kind]!);
    }
  }
}

/** The card and everything under it (tags, note) lies outside the visible rectangle. */
function offScreen(node: ChapterNode, r: Rect) {
  if (node.x > r.x + r.width + 12 || node.x + CARD_WIDTH + 12 < r.x || node.y - 28 > r.y + r.height) return true;
  if (node.y + CARD_HEIGHT >= r.y) return false;
  if (!node.tags?.length && !node.note) return true;
  const areas = nodeAreas(node);
  const bottom = areas.note ? areas.note.y + areas.note.height : areas.tags!.y + areas.tags!.height;
  return bottom < r.y;
}

function drawBlockNodes(ctx: CanvasRenderingContext2D, frame: MapFrame, r: Rect) {
  const { nodes, selection, palette } = frame;
  const plain = new Path2D();
  const marked = new Path2D();
  const broken = new Path2D();
  for (const node of nodes) {
    if (offScreen(node, r)) continue;
    const special = selection.has(node.id) || node.id === frame.playingNodeId || node.id === frame.focusedId;
    (special ? marked : plain).rect(node.x, node.y, CARD_WIDTH, CARD_HEIGHT);
    if (node.brokenLinks?.length)
      broken.rect(node.x + BROKEN_MARKER.x, node.y + BROKEN_MARKER.y, BROKEN_MARKER.width, BROKEN_MARKER.height);
  }
  // Far out an outline would cover the card: the cards are lighter blocks on the background.
  ctx.fillStyle = palette.muted;
  ctx.fill(plain);
  ctx.fillStyle = palette.accent;
  ctx.fill(marked);
  ctx.fillStyle = palette.danger;
  ctx.fill(broken);
}

function drawDetailedNodes(ctx: CanvasRenderingContext2D, frame: MapFrame, r: Rect, fitter: TextFitter) {
  const { nodes, selection, palette } = frame;
  const showStart = !frame.isPlaying;
  ctx.textBaseline = 'middle';
  for (const node of nodes) {
    if (offScreen(node, r)) continue;
    const selected = selection.has(node.id);
    const playing = node.id === frame.playingNodeId;
    ctx.beginPath();
    ctx.roundRect(node.x, node.y, CARD_WIDTH, CARD_HEIGHT, CARD_RADIUS);
    ctx.fillStyle = palette.surface;
    ctx.fill();
    ctx.lineWidth = selected || playing ? 3 : 1;
    ctx.strokeStyle = playing
      ? palette.success
      : selected
        ? palette.accent
        : node.id === frame.dropTargetId
          ? palette.accent
          : palette.border;
    ctx.stroke();

    if (node.id !== frame.renamingNodeId) {
      ctx.fillStyle = palette.text;
      ctx.font = `600 ${TITLE_FONT}px ${palette.font}`;
      ctx.textAlign = 'center';
      ctx.fillText(fitter.fit(ctx, nodeTitle(node.id), CARD_WIDTH - 24), node.x + CARD_WIDTH / 2, node.y + CARD_HEIGHT / 2);
      ctx.textAlign = 'start';
    }
    if (showStart && node.isStartNode)
      drawBadge(ctx, node.x + 8, node.y - 9, frame.labels.start, palette.accent, palette.onAccent, palette.font);
    if (playing) {
      // The playing marker: a play glyph in the card's top-left corner.
      ctx.beginPath();
      ctx.moveTo(node.x + 8, node.y + 6);
      ctx.lineTo(node.x + 18, node.y + 12);
      ctx.lineTo(node.x + 8, node.y + 18);
      ctx.closePath();
      ctx.fillStyle = palette.success;
      ctx.fill();
    }
    if (node.brokenLinks?.length) drawBrokenMarker(ctx, node, palette);
    if (!frame.isPlaying) drawHandle(ctx, node.x + CARD_WIDTH, node.y + CARD_HEIGHT / 2, palette);
    if (node.tags?.length || node.note) drawTagsAndNote(ctx, node, palette, fitter);
  }
}

function drawBadge(ctx: CanvasRenderingContext2D, x: number, y: number, text: string, fill: string, ink: string, font: string) {
  ctx.font = `700 ${SMALL_FONT}px ${font}`;
  const width = ctx.measureText(text).width + 12;
  ctx.beginPath();
  ctx.roundRect(x, y, width, 18, 9);
  ctx.fillStyle = fill;
  ctx.fill();
  ctx.fillStyle = ink;
  ctx.fillText(text, x + 6, y + 9);
}

function drawBrokenMarker(ctx: CanvasRenderingContext2D, node: ChapterNode, palette: Palette) {
  const x = node.x + BROKEN_MARKER.x;
  const y = node.y + BROKEN_MARKER.y;
  ctx.beginPath();
  ctx.roundRect(x, y, BROKEN_MARKER.width, BROKEN_MARKER.height, 6);
  ctx.fillStyle = palette.danger;
  ctx.fill();
  // A broken chain link: two half links apart, with a gap between them.
  ctx.beginPath();
  ctx.lineWidth = 1.8;
  ctx.strokeStyle = palette.onAccent;
  ctx.arc(x + 9, y + 14, 4, Math.PI / 2, (3 * Math.PI) / 2);
  ctx.moveTo(x + 9, y + 10);
  ctx.lineTo(x + 12, y + 10);
  ctx.moveTo(x + 9, y + 18);
  ctx.lineTo(x + 12, y + 18);
  ctx.moveTo(x + 16, y + 8);
  ctx.lineTo(x + 17, y + 11);
  ctx.moveTo(x + 16, y + 20);
  ctx.lineTo(x + 17, y + 17);
  ctx.stroke();
  ctx.fillStyle = palette.onAccent;
  ctx.font = `700 ${SMALL_FONT + 1}px ${palette.font}`;
  ctx.textAlign = 'center';
  ctx.fillText(String(node.brokenLinks.length), x + 29, y + 14.5);
  ctx.textAlign = 'start';
}

function drawHandle(ctx: CanvasRenderingContext2D, x: number, y: number, palette: Palette) {
  ctx.beginPath();
  ctx.arc(x, y, HANDLE_RADIUS, 0, 2 * Math.PI);
  ctx.fillStyle = palette.accent;
  ctx.fill();
  ctx.beginPath();
  ctx.moveTo(x - 3, y);
  ctx.lineTo(x + 3, y);
  ctx.moveTo(x, y - 3);
  ctx.lineTo(x, y + 3);
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = palette.onAccent;
  ctx.stroke();
}

function drawTagsAndNote(ctx: CanvasRenderingContext2D, node: ChapterNode, palette: Palette, fitter: TextFitter) {
  const areas = nodeAreas(node);
  ctx.font = `${SMALL_FONT}px ${palette.font}`;
  if (areas.tags) {
    node.tags!.forEach((tag, index) => {
      const chip = tagChip(areas.tags!, index);
      ctx.beginPath();
      ctx.roundRect(chip.x, chip.y, chip.width, chip.height, 10);
      ctx.fillStyle = palette.border;
      ctx.fill();
      ctx.fillStyle = palette.text;
      ctx.fillText(fitter.fit(ctx, nodeTitle(String(tag)), chip.width - 10), chip.x + 5, chip.y + chip.height / 2);
    });
  }
  if (areas.note) {
    const note = areas.note;
    ctx.beginPath();
    ctx.roundRect(note.x, note.y, note.width, note.height, 4);
    ctx.globalAlpha = 0.18;
    ctx.fillStyle = palette.warning;
    ctx.fill();
    ctx.globalAlpha = 1;
    ctx.fillStyle = palette.text;
    ctx.font = `10px ${palette.font}`;
    noteRows(String(node.note)).forEach((row, index) => ctx.fillText(row, note.x + 5, note.y + 4 + 13 * index + 6.5, note.width - 10));
  }
}

function drawOverlays(ctx: CanvasRenderingContext2D, frame: MapFrame, pixel: number) {
  const { palette } = frame;
  if (frame.focusedId) {
    const index = frame.scene.indexOf.get(frame.focusedId);
    const node = index === undefined ? undefined : frame.nodes[index];
    if (node) {
      ctx.beginPath();
      ctx.roundRect(node.x - 5, node.y - 5, CARD_WIDTH + 10, CARD_HEIGHT + 10, CARD_RADIUS + 4);
      ctx.setLineDash([6 * pixel, 4 * pixel]);
      ctx.lineWidth = 2 * pixel;
      ctx.strokeStyle = palette.accent;
      ctx.stroke();
      ctx.setLineDash([]);
    }
  }
  if (frame.box) {
    const b = frame.box;
    ctx.globalAlpha = 0.12;
    ctx.fillStyle = frame.groupBox ? palette.warning : palette.accent;
    ctx.fillRect(b.x, b.y, b.width, b.height);
    ctx.globalAlpha = 1;
    ctx.setLineDash([4 * pixel, 3 * pixel]);
    ctx.lineWidth = pixel;
    ctx.strokeStyle = frame.groupBox ? palette.warning : palette.accent;
    ctx.strokeRect(b.x, b.y, b.width, b.height);
    ctx.setLineDash([]);
  }
  if (frame.live) {
    const { start, c1, c2, end } = frame.live;
    ctx.beginPath();
    ctx.moveTo(start.x, start.y);
    ctx.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
    ctx.lineWidth = Math.max(2, 2 * pixel);
    ctx.strokeStyle = palette.accent;
    ctx.stroke();
  }
  const dropIndex = frame.dropTargetId ? frame.scene.indexOf.get(frame.dropTargetId) : undefined;
  const drop = dropIndex === undefined ? undefined : frame.nodes[dropIndex];
  if (drop) {
    ctx.beginPath();
    ctx.arc(drop.x + CARD_WIDTH / 2, drop.y + CARD_HEIGHT / 2, DROP_RING_RADIUS, 0, 2 * Math.PI);
    ctx.lineWidth = Math.max(2, 2 * pixel);
    ctx.strokeStyle = palette.accent;
    ctx.stroke();
  }
}

/** The minimap's nodes, drawn once per change of the chapter into a layer of their own. */
export function drawMinimapNodes(
  ctx: CanvasRenderingContext2D,
  nodes: readonly ChapterNode[],
  ratio: number,
  palette: Palette,
): MinimapLayout {
  const layout = minimapLayout(nodes);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  const cards = new Path2D();
  const w = CARD_WIDTH * layout.scale;
  const h = CARD_HEIGHT * layout.scale;
  const radius = Math.min(2, w / 2, h / 2);
  for (const node of nodes) {
    const p = minimapPoint(layout, node);
    cards.roundRect(p.x, p.y, w, h, radius);
  }
  ctx.fillStyle = palette.muted;
  ctx.fill(cards);
  return layout;
}

export function drawMinimapFrame(
  ctx: CanvasRenderingContext2D,
  layer: CanvasImageSource,
  layout: MinimapLayout,
  view: MapView,
  width: number,
  height: number,
  ratio: number,
  palette: Palette,
): void {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  ctx.drawImage(layer, 0, 0);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const outline = minimapViewport(layout, view, width, height);
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = palette.accent;
  ctx.strokeRect(outline.x, outline.y, outline.width, outline.height);
}
