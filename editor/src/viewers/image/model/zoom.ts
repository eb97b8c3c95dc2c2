// The image viewer's view maths: zoom limits, fitting, and zooming about a point. Pan offsets
// are in screen pixels from the canvas centre; the content is drawn centred, moved by the pan
// and scaled by the zoom about its own centre.

export const minZoom = 0.05;
export const maxZoom = 16;
/** Zooming in multiplies by 1 + step, zooming out by 1 − step. */
export const zoomStep = 0.15;
export const zoomPresets = [25, 50, 100, 200, 400] as const;
/** Space left free around a fitted picture, in total per axis. */
export const fitMargin = 32;

export interface Size {
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

export interface ZoomView {
  zoom: number;
  pan: Point;
}

export const clampZoom = (zoom: number): number => Math.min(maxZoom, Math.max(minZoom, zoom));

export const initialView = (): ZoomView => ({ zoom: 1, pan: { x: 0, y: 0 } });

/** The largest zoom that shows the whole content with the margin, never above 1 (fitting never enlarges). */
export function fitView(area: Size, natural: Size): ZoomView {
  const zoom = Math.min(1, (area.width - fitMargin) / natural.width, (area.height - fitMargin) / natural.height);
  // A content without a size (or a collapsed area) gives no usable ratio; show it as it is.
  return { zoom: Number.isFinite(zoom) ? clampZoom(zoom) : 1, pan: { x: 0, y: 0 } };
}

/**
 * Sets the zoom (clamped). With an anchor (the pointer's offset from the canvas centre) the pan
 * moves so that the content point under the anchor stays where it is.
 */
export function zoomTo(view: ZoomView, zoom: number, anchor?: Point): ZoomView {
  const next = clampZoom(zoom);
  if (!anchor) return { zoom: next, pan: view.pan };
  const ratio = next / view.zoom;
  return {
    zoom: next,
    pan: { x: anchor.x + (view.pan.x - anchor.x) * ratio, y: anchor.y + (view.pan.y - anchor.y) * ratio },
  };
}

export const zoomIn = (view: ZoomView, anchor?: Point): ZoomView => zoomTo(view, view.zoom * (1 + zoomStep), anchor);
export const zoomOut = (view: ZoomView, anchor?: Point): ZoomView => zoomTo(view, view.zoom * (1 - zoomStep), anchor);

export const canZoomIn = (zoom: number): boolean => zoom < maxZoom;
export const canZoomOut = (zoom: number): boolean => zoom > minZoom;

/** The zoom as the toolbar shows it and the presets compare it: a whole percentage. */
export const zoomPercent = (zoom: number): number => Math.round(zoom * 100);

const videoExtensions = new Set(['mp4', 'webm', 'ogv']);

/** Videos play in a video element with the browser's controls; everything else is a picture. */
export const isVideoExtension = (extension: string): boolean => videoExtensions.has(extension.toLowerCase());

export type ImageKeyAction = 'zoomIn' | 'zoomOut' | 'reset' | 'actualSize' | 'fit' | 'close';

const keyActions: Record<string, ImageKeyAction> = {
  '+': 'zoomIn',
  '=': 'zoomIn',
  '-': 'zoomOut',
  '0': 'reset',
  '1': 'actualSize',
  f: 'fit',
  F: 'fit',
  Escape: 'close',
};

/** What a key pressed in the viewer does; chords with Ctrl, Cmd or Alt belong to the browser and the shell. */
export function imageKeyAction(key: { key: string; ctrlKey?: boolean; metaKey?: boolean; altKey?: boolean }): ImageKeyAction | null {
  if (key.ctrlKey || key.metaKey || key.altKey) return null;
  return keyActions[key.key] ?? null;
}
