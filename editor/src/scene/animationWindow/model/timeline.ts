// The timeline's geometry: zoom in px per ms, the ruler's tick step and labels, and the navigator.

export const INITIAL_ZOOM = 0.15;
export const MIN_ZOOM = 0.01;
export const MAX_ZOOM = 2;
export const ZOOM_FACTOR = 0.7;
/** Room after the clip's end so that the last keyframe is not cut in half. */
export const CONTENT_PADDING_PX = 6;
export const MIN_TICK_SPACING_PX = 60;
export const MIN_THUMB_FRACTION = 0.02;

const RULER_STEPS_MS = [10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 30000];

export const clampZoom = (zoom: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));

export const contentWidth = (durationMs: number, zoom: number) => durationMs * zoom + CONTENT_PADDING_PX;

/** The zoom that shows the whole clip in `visibleWidth`. */
export const fitZoom = (visibleWidth: number, durationMs: number) =>
  clampZoom(Math.max(0, visibleWidth - CONTENT_PADDING_PX) / Math.max(1, durationMs));

/** Zoom after the visible width or the duration changed: never narrower than the clip. */
export const zoomToFit = (zoom: number, visibleWidth: number, durationMs: number) => Math.max(zoom, fitZoom(visibleWidth, durationMs));

/** The first step whose ticks lie at least 60 px apart (the largest when none does). */
export function rulerStep(zoom: number): number {
  return RULER_STEPS_MS.find((step) => step * zoom >= MIN_TICK_SPACING_PX) ?? RULER_STEPS_MS[RULER_STEPS_MS.length - 1]!;
}

export function rulerLabel(ms: number): string {
  if (ms < 1000) return `${ms}ms`;
  const seconds = ms / 1000;
  return `${Number.isInteger(seconds) ? seconds : seconds.toFixed(1)}s`;
}

export function rulerTicks(durationMs: number, zoom: number): { ms: number; x: number; label: string }[] {
  const step = rulerStep(zoom);
  const ticks = [];
  for (let ms = 0; ms <= durationMs; ms += step) ticks.push({ ms, x: ms * zoom, label: rulerLabel(ms) });
  return ticks;
}

/** A pointer's x in the content (scroll included) as a time on the clip. */
export const timeAt = (x: number, zoom: number, durationMs: number) => Math.min(durationMs, Math.max(0, x / zoom));

export const timeDisplay = (ms: number) => `${Math.round(ms)}ms`;

/** The navigator thumb as fractions of the bar: where the visible part starts and how wide it is. */
export function navigatorThumb(scrollLeft: number, visibleWidth: number, content: number): { start: number; width: number } {
  const width = Math.min(1, Math.max(MIN_THUMB_FRACTION, content > 0 ? visibleWidth / content : 1));
  const start = content > 0 ? Math.min(1 - width, Math.max(0, scrollLeft / content)) : 0;
  return { start, width };
}

/** The zoom at which `fraction` of the bar shows `visibleWidth` px of a clip of `durationMs`. */
export function zoomForThumb(fraction: number, visibleWidth: number, durationMs: number): number {
  const content = visibleWidth / Math.max(MIN_THUMB_FRACTION, Math.min(1, fraction));
  return clampZoom((content - CONTENT_PADDING_PX) / Math.max(1, durationMs));
}
