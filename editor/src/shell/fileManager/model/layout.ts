/**
 * The grid and the list are virtualised: these functions say which entries a scroll position
 * shows and where each sits, so only those are rendered and box selection needs no DOM.
 */

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Layout {
  /** Entries per row (1 for the list). */
  columns: number;
  itemWidth: number;
  itemHeight: number;
  gap: number;
  padding: number;
}

export const tileSize = { width: 104, height: 112, gap: 8, padding: 8 };
export const listRowHeight = 28;

export function gridLayout(viewportWidth: number): Layout {
  const usable = Math.max(0, viewportWidth - 2 * tileSize.padding + tileSize.gap);
  const columns = Math.max(1, Math.floor(usable / (tileSize.width + tileSize.gap)));
  return { columns, itemWidth: tileSize.width, itemHeight: tileSize.height, gap: tileSize.gap, padding: tileSize.padding };
}

export function listLayout(viewportWidth: number): Layout {
  return { columns: 1, itemWidth: Math.max(0, viewportWidth), itemHeight: listRowHeight, gap: 0, padding: 0 };
}

export function itemRect(layout: Layout, index: number): Rect {
  const row = Math.floor(index / layout.columns);
  const column = index % layout.columns;
  return {
    x: layout.padding + column * (layout.itemWidth + layout.gap),
    y: layout.padding + row * (layout.itemHeight + layout.gap),
    width: layout.itemWidth,
    height: layout.itemHeight,
  };
}

export function contentHeight(layout: Layout, count: number): number {
  const rows = Math.ceil(count / layout.columns);
  return rows === 0 ? 0 : 2 * layout.padding + rows * layout.itemHeight + (rows - 1) * layout.gap;
}

/** The entries [first, end) with any part inside the viewport, plus `overscan` rows each side. */
export function visibleRange(
  layout: Layout,
  count: number,
  scrollTop: number,
  viewportHeight: number,
  overscan = 1,
): { first: number; end: number } {
  const pitch = layout.itemHeight + layout.gap;
  const firstRow = Math.max(0, Math.floor((scrollTop - layout.padding) / pitch) - overscan);
  const lastRow = Math.floor((scrollTop + viewportHeight - layout.padding) / pitch) + overscan;
  return { first: Math.min(count, firstRow * layout.columns), end: Math.min(count, (lastRow + 1) * layout.columns) };
}

/** The index one step away by arrow key, kept inside the list. */
export function stepIndex(layout: Layout, count: number, index: number, key: string): number {
  if (count === 0) return -1;
  if (index < 0) return 0;
  const move: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -layout.columns, ArrowDown: layout.columns };
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  const next = index + (move[key] ?? 0);
  return next < 0 || next >= count ? index : next;
}

// ── box selection ──

/** A box selection starts only once the pointer has moved more than this in either direction. */
export const boxThreshold = 4;

export function boxFrom(start: { x: number; y: number }, end: { x: number; y: number }): Rect | null {
  if (Math.abs(end.x - start.x) <= boxThreshold && Math.abs(end.y - start.y) <= boxThreshold) return null;
  return { x: Math.min(start.x, end.x), y: Math.min(start.y, end.y), width: Math.abs(end.x - start.x), height: Math.abs(end.y - start.y) };
}

export function intersects(a: Rect, b: Rect): boolean {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/** Indices of the entries whose rectangle meets the box (content coordinates). */
export function indicesInBox(layout: Layout, count: number, box: Rect): number[] {
  const { first, end } = visibleRange(layout, count, box.y, box.height, 0);
  const hits: number[] = [];
  for (let index = first; index < end; index++) if (intersects(itemRect(layout, index), box)) hits.push(index);
  return hits;
}
