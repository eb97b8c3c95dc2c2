/** The minimap: the whole chapter in a 200 × 150 box, and the visible part of the map outlined on it. */
import { CARD_HEIGHT, CARD_WIDTH, type Point, type Rect } from './geometry';
import type { MapView } from './view';

export const MINIMAP_WIDTH = 200;
export const MINIMAP_HEIGHT = 150;
const MARGIN = 12;
const INNER_WIDTH = MINIMAP_WIDTH - 2 * MARGIN;
const INNER_HEIGHT = MINIMAP_HEIGHT - 2 * MARGIN;

export interface MinimapLayout {
  bounds: Rect;
  scale: number;
  offsetX: number;
  offsetY: number;
}

export function minimapLayout(nodes: readonly Point[]): MinimapLayout {
  if (nodes.length === 0) {
    const bounds = { x: 0, y: 0, width: 1000, height: 1000 };
    const scale = 0.1;
    return { bounds, scale, ...centred(bounds, scale) };
  }
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const node of nodes) {
    if (node.x < minX) minX = node.x;
    if (node.y < minY) minY = node.y;
    if (node.x + CARD_WIDTH > maxX) maxX = node.x + CARD_WIDTH;
    if (node.y + CARD_HEIGHT > maxY) maxY = node.y + CARD_HEIGHT;
  }
  const bounds = { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
  const scale = Math.min(INNER_WIDTH / (bounds.width || 1), INNER_HEIGHT / (bounds.height || 1));
  return { bounds, scale, ...centred(bounds, scale) };
}

function centred(bounds: Rect, scale: number) {
  return {
    offsetX: MARGIN + (INNER_WIDTH - bounds.width * scale) / 2 - bounds.x * scale,
    offsetY: MARGIN + (INNER_HEIGHT - bounds.height * scale) / 2 - bounds.y * scale,
  };
}

export const minimapPoint = (layout: MinimapLayout, p: Point): Point => ({
  x: p.x * layout.scale + layout.offsetX,
  y: p.y * layout.scale + layout.offsetY,
});

/** The outline of the part of the canvas a map of this size shows. */
export function minimapViewport(layout: MinimapLayout, view: MapView, width: number, height: number): Rect {
  const s = layout.scale;
  return {
    x: (-view.x / view.zoom) * s + layout.offsetX,
    y: (-view.y / view.zoom) * s + layout.offsetY,
    width: (width / view.zoom) * s,
    height: (height / view.zoom) * s,
  };
}

/** The canvas point under a point of the minimap. */
export const minimapToCanvas = (layout: MinimapLayout, p: Point): Point => ({
  x: (p.x - layout.offsetX) / layout.scale,
  y: (p.y - layout.offsetY) / layout.scale,
});
