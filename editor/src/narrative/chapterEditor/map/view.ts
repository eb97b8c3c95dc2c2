/**
 * Pan and zoom of the chapter map. The pan is in screen pixels relative to the map's top-left
 * corner; the graph is drawn translated by it and scaled by the zoom.
 */
import { CARD_HEIGHT, CARD_WIDTH, type Point, type Rect } from './geometry';

export interface MapView {
  x: number;
  y: number;
  zoom: number;
}

export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 5;
export const ZOOM_STEP = 1.2;

export const clampZoom = (zoom: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));

/** A point of the map element (pixels from its top-left corner) in canvas units. */
export const screenToCanvas = (view: MapView, p: Point): Point => ({ x: (p.x - view.x) / view.zoom, y: (p.y - view.y) / view.zoom });
export const canvasToScreen = (view: MapView, p: Point): Point => ({ x: p.x * view.zoom + view.x, y: p.y * view.zoom + view.y });

/** The canvas area a map of this size shows. */
export function visibleRect(view: MapView, width: number, height: number): Rect {
  return { x: -view.x / view.zoom, y: -view.y / view.zoom, width: width / view.zoom, height: height / view.zoom };
}

/** Zoom 1 with the start card's centre at a third of the width and half the height. */
export function resetView(start: Point | undefined, width: number, height: number): MapView {
  if (!start) return { x: 0, y: 0, zoom: 1 };
  return { x: width / 3 - (start.x + CARD_WIDTH / 2), y: height / 2 - (start.y + CARD_HEIGHT / 2), zoom: 1 };
}

/** Sets the zoom (clamped) keeping the screen point `about` over the same canvas point. */
export function zoomAbout(view: MapView, zoom: number, about: Point): MapView {
  const next = clampZoom(zoom);
  const ratio = next / view.zoom;
  return { x: about.x - (about.x - view.x) * ratio, y: about.y - (about.y - view.y) * ratio, zoom: next };
}

/**
 * A wheel step: with Ctrl (a trackpad pinch) the zoom follows the delta finely, otherwise it
 * steps by 10 % per notch; the point under the pointer stays put.
 */
export function wheelZoom(view: MapView, deltaY: number, ctrl: boolean, at: Point): MapView {
  const factor = ctrl ? 1 - 0.01 * deltaY : deltaY > 0 ? 0.9 : 1.1;
  return zoomAbout(view, view.zoom * factor, at);
}

/** The "+" and "−" buttons: ×1.2 and ÷1.2 about the map's centre. */
export function stepZoom(view: MapView, direction: 1 | -1, width: number, height: number): MapView {
  const zoom = direction > 0 ? view.zoom * ZOOM_STEP : view.zoom / ZOOM_STEP;
  return zoomAbout(view, zoom, { x: width / 2, y: height / 2 });
}

/** Two-finger pinch: the zoom follows the ratio of finger distances, about the midpoint at the start. */
export function pinchView(start: MapView, startDistance: number, distance: number, midpoint: Point): MapView {
  return zoomAbout(start, start.zoom * (distance / Math.max(1, startDistance)), midpoint);
}

/** Pans so the canvas point lies at the map's centre. */
export function centreOn(view: MapView, p: Point, width: number, height: number): MapView {
  return { x: width / 2 - p.x * view.zoom, y: height / 2 - p.y * view.zoom, zoom: view.zoom };
}

/** Pans the least needed so the rectangle (with a margin) is in view; the view itself when it already is. */
export function panToShow(view: MapView, r: Rect, width: number, height: number, margin = 24): MapView {
  const left = r.x * view.zoom + view.x;
  const top = r.y * view.zoom + view.y;
  const right = left + r.width * view.zoom;
  const bottom = top + r.height * view.zoom;
  let dx = 0;
  let dy = 0;
  if (left < margin) dx = margin - left;
  else if (right > width - margin) dx = width - margin - right;
  if (top < margin) dy = margin - top;
  else if (bottom > height - margin) dy = height - margin - bottom;
  return dx || dy ? { ...view, x: view.x + dx, y: view.y + dy } : view;
}
