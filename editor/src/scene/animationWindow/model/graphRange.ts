// The graph editor's geometry: each curve's vertical range, where values and times sit in the
// 220 px graph, the Bézier of every segment and the handles that edit its easing.
import { animatableProperty, type Ease, type Keyframe, type Track } from '../../animation/clips';

export const GRAPH_HEIGHT = 220;
/** Widening of the range on both sides, as a share of its size, so extreme keys stay clear of the edges. */
export const RANGE_MARGIN = 0.12;
export const GRID_LINES = 5;

export interface ValueRange {
  min: number;
  max: number;
}

export const isCurveTrack = (track: Track) => animatableProperty(track.property).kind === 'number';

/**
 * From the smaller of the property's default minimum and the lowest value to the larger of its
 * default maximum and the highest value (±1 around a single value), widened by RANGE_MARGIN.
 */
export function trackRange(track: Track): ValueRange {
  const property = animatableProperty(track.property);
  const values = track.keyframes.map((keyframe) => Number(keyframe.value)).filter(Number.isFinite);
  let min = Math.min(property.min ?? Infinity, ...values);
  let max = Math.max(property.max ?? -Infinity, ...values);
  if (!Number.isFinite(min) || !Number.isFinite(max)) [min, max] = [0, 0];
  if (min === max) [min, max] = [min - 1, max + 1];
  const margin = (max - min) * RANGE_MARGIN;
  return { min: min - margin, max: max + margin };
}

export const valueToY = (value: number, range: ValueRange) => GRAPH_HEIGHT - ((value - range.min) / (range.max - range.min)) * GRAPH_HEIGHT;
export const yToValue = (y: number, range: ValueRange) => range.min + ((GRAPH_HEIGHT - y) / GRAPH_HEIGHT) * (range.max - range.min);
/** Values set with the pointer keep three decimals: finer than a pixel in any default range, without float noise. */
export const roundValue = (value: number) => Math.round(value * 1000) / 1000;

/** Value units per pixel of vertical movement (upwards is positive). */
export const valuePerPixel = (range: ValueRange) => (range.max - range.min) / GRAPH_HEIGHT;

/** The labelled grid lines shown with a single curve: evenly spaced inside the graph. */
export function gridLines(range: ValueRange): { y: number; label: string }[] {
  return Array.from({ length: GRID_LINES }, (_, i) => {
    const y = (GRAPH_HEIGHT * (i + 0.5)) / GRID_LINES;
    return { y, label: yToValue(y, range).toFixed(2) };
  });
}

export interface Point {
  x: number;
  y: number;
}

export interface Segment {
  /** The keyframe the segment starts at, whose easeOut shapes it. */
  from: Keyframe;
  start: Point;
  end: Point;
  control1: Point;
  control2: Point;
}

/** The track's segments in graph pixels; `pxPerTime` is the clip's duration times the zoom. */
export function curveSegments(track: Track, range: ValueRange, pxPerTime: number): Segment[] {
  const point = (keyframe: Keyframe): Point => ({ x: keyframe.time * pxPerTime, y: valueToY(Number(keyframe.value), range) });
  const keyframes = [...track.keyframes].sort((a, b) => a.time - b.time);
  return keyframes.slice(1).map((to, i) => {
    const from = keyframes[i]!;
    const start = point(from);
    const end = point(to);
    const [x1, y1, x2, y2] = from.easeOut;
    const at = (u: number, v: number): Point => ({ x: start.x + u * (end.x - start.x), y: start.y + v * (end.y - start.y) });
    return { from, start, end, control1: at(x1, y1), control2: at(x2, y2) };
  });
}

/** The SVG path of a curve: flat before the first and after the last keyframe, cubic Béziers between. */
export function curvePath(track: Track, range: ValueRange, pxPerTime: number): string {
  const keyframes = [...track.keyframes].sort((a, b) => a.time - b.time);
  if (keyframes.length === 0) return '';
  const first = keyframes[0]!;
  const last = keyframes[keyframes.length - 1]!;
  const y0 = valueToY(Number(first.value), range);
  const parts = [`M 0 ${y0}`, `L ${first.time * pxPerTime} ${y0}`];
  for (const segment of curveSegments(track, range, pxPerTime)) {
    const { control1: a, control2: b, end } = segment;
    parts.push(`C ${a.x} ${a.y} ${b.x} ${b.y} ${end.x} ${end.y}`);
  }
  parts.push(`L ${pxPerTime} ${valueToY(Number(last.value), range)}`);
  return parts.join(' ');
}

/**
 * The easing after moving handle 1 or 2 of a segment to `point`: x becomes the share of the
 * segment's time span (clamped to 0–1), y the share of its value change (free; kept as it was on
 * a flat segment, where any y draws the same line).
 */
export function easeFromHandle(segment: Segment, handle: 1 | 2, point: Point): Ease {
  const ease = [...segment.from.easeOut] as Ease;
  const width = segment.end.x - segment.start.x;
  const height = segment.end.y - segment.start.y;
  const xIndex = handle === 1 ? 0 : 2;
  if (width !== 0) ease[xIndex] = Math.min(1, Math.max(0, (point.x - segment.start.x) / width));
  if (height !== 0) ease[xIndex + 1] = (point.y - segment.start.y) / height;
  return ease;
}
