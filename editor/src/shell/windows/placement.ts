/**
 * Where floating windows go: initial placement, the edge targets of a title-bar drag, and
 * resizing from edges and corners. Pure geometry in page pixels.
 */

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PageSize {
  width: number;
  height: number;
}

export type Placement = 'maximised' | 'right' | 'centred' | 'cascade';
export type WindowState = 'normal' | 'maximised' | 'left' | 'right';
export type EdgeTarget = 'left' | 'right' | 'top' | 'bottom' | null;
export type ResizeHandle = 'n' | 's' | 'e' | 'w' | 'ne' | 'nw' | 'se' | 'sw';

/** A page this narrow or narrower keeps every window maximised. */
export const narrowPageWidth = 900;
export const minimumWindowSize = { width: 100, height: 80 } as const;

/** Space above windows (the title bar) and the margins the placement rules keep. */
const topBand = 70;
const rightMargin = 20;
const bottomReserve = 120;
const cascadeStep = 20;
const cascadeOffset = 30;

export function isNarrow(page: PageSize): boolean {
  return page.width <= narrowPageWidth;
}

export interface InitialPlacement {
  placement: Placement;
  size: { width: number; height: number };
  page: PageSize;
  /** Height of the open bottom panel, 0 when none is open. */
  bottomPanelHeight: number;
  cascadeSlot: number;
}

export function initialPlacement(input: InitialPlacement): { rect: Rect; state: WindowState } {
  const { placement, size, page, bottomPanelHeight, cascadeSlot } = input;
  const rect: Rect = { x: 0, y: 0, width: size.width, height: size.height };
  const state: WindowState = placement === 'maximised' || isNarrow(page) ? 'maximised' : 'normal';
  switch (placement) {
    case 'right':
      rect.x = page.width - size.width - rightMargin;
      rect.y = topBand;
      rect.height = page.height - bottomReserve - bottomPanelHeight;
      break;
    case 'centred':
      rect.x = (page.width - size.width) / 2;
      rect.y = topBand;
      rect.height = page.height - bottomReserve - bottomPanelHeight;
      break;
    case 'cascade':
    case 'maximised':
      // A maximised window keeps a cascade rectangle to restore to.
      rect.x = rect.y = cascadeStep * cascadeSlot + cascadeOffset;
      // On a small workspace the window opens shorter rather than with its buttons cut off.
      rect.width = Math.max(minimumWindowSize.width, Math.min(rect.width, page.width - rect.x));
      rect.height = Math.max(minimumWindowSize.height, Math.min(rect.height, page.height - rect.y));
      break;
  }
  return { rect, state };
}

/** Distances from the page edges at which a dragged title bar snaps. */
const sideSnap = 4;
const topBottomSnap = 40;

/**
 * Clamps the pointer of a title-bar drag to the page and names the edge it is over. The top
 * and bottom bands also hold the pointer back so the title bar cannot leave the page.
 */
export function dragTarget(pointer: { x: number; y: number }, page: PageSize): { x: number; y: number; target: EdgeTarget } {
  const x = Math.min(Math.max(pointer.x, 0), page.width);
  let y = Math.min(Math.max(pointer.y, 0), page.height);
  let target: EdgeTarget = null;
  if (x <= sideSnap) target = 'left';
  else if (x >= page.width - sideSnap) target = 'right';
  if (y < topBottomSnap) {
    target = 'top';
    y = topBottomSnap;
  } else if (y > page.height - topBottomSnap) {
    target = 'bottom';
    y = page.height - topBottomSnap;
  }
  return { x, y, target };
}

/** The state a drag released over an edge puts the window in. */
export function stateForTarget(target: EdgeTarget): WindowState {
  switch (target) {
    case 'top':
    case 'bottom':
      return 'maximised';
    case 'left':
      return 'left';
    case 'right':
      return 'right';
    default:
      return 'normal';
  }
}

/** Resizes from a handle by a pointer movement; the opposite edge stays where it was. */
export function resize(start: Rect, handle: ResizeHandle, dx: number, dy: number): Rect {
  let { x, y, width, height } = start;
  if (handle.includes('e')) width = Math.max(minimumWindowSize.width, start.width + dx);
  if (handle.includes('s')) height = Math.max(minimumWindowSize.height, start.height + dy);
  if (handle.includes('w')) {
    width = Math.max(minimumWindowSize.width, start.width - dx);
    x = start.x + start.width - width;
  }
  if (handle.includes('n')) {
    height = Math.max(minimumWindowSize.height, start.height - dy);
    y = start.y + start.height - height;
  }
  return { x, y, width, height };
}

/** The rectangle a window fills in a non-normal state; normal windows keep their own. */
export function stateRect(state: WindowState, own: Rect, workspace: PageSize): Rect {
  switch (state) {
    case 'maximised':
      return { x: 0, y: 0, width: workspace.width, height: workspace.height };
    case 'left':
      return { x: 0, y: 0, width: workspace.width / 2, height: workspace.height };
    case 'right':
      return { x: workspace.width / 2, y: 0, width: workspace.width / 2, height: workspace.height };
    case 'normal':
      return own;
  }
}
