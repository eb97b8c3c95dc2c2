// Animator clips: the data held by animator nodes, reading older forms, values along a track and
// the cubic-bezier easing that CSS applies to the same keyframes in the built game.

export type Ease = [number, number, number, number];

export interface Keyframe {
  id: string;
  time: number;
  value: number | string;
  easeOut: Ease;
}

export interface Track {
  id: string;
  property: string;
  enabled: boolean;
  targetNodeId: string | null;
  keyframes: Keyframe[];
}

export interface EventMarker {
  id: string;
  time: number;
  handler: string;
}

export interface Clip {
  id: string;
  name: string;
  properties: Track[];
  events: EventMarker[];
  durationMs: number;
  iterationCount: number | 'infinite';
  fillMode: string;
}

export interface AnimatorData {
  clips: Clip[];
  defaultClipId: string | null;
}

export interface AnimatableProperty {
  key: string;
  label: string;
  kind: 'number' | 'color';
  unit: string;
  min?: number;
  max?: number;
  defaultValue: number | string;
  cssProperty: string;
  cssValue: (value: number | string) => string;
}

const fn =
  (name: string, unit = '') =>
  (value: number | string) =>
    `${name}(${value}${unit})`;
const plain = (value: number | string) => String(value);

function numberProperty(
  key: string,
  label: string,
  unit: string,
  min: number,
  max: number,
  defaultValue: number,
  cssProperty: string,
  cssValue: AnimatableProperty['cssValue'],
): AnimatableProperty {
  return { key, label, kind: 'number', unit, min, max, defaultValue, cssProperty, cssValue };
}
function colorProperty(key: string, label: string, cssProperty: string): AnimatableProperty {
  return { key, label, kind: 'color', unit: '', defaultValue: '#ffffff', cssProperty, cssValue: plain };
}

export const animatableProperties: AnimatableProperty[] = [
  numberProperty('opacity', 'Opacity', '', 0, 1, 1, 'opacity', plain),
  numberProperty('x', 'X', 'px', -200, 200, 0, 'transform', fn('translateX', 'px')),
  numberProperty('y', 'Y', 'px', -200, 200, 0, 'transform', fn('translateY', 'px')),
  numberProperty('scaleX', 'Scale X', '', 0, 2, 1, 'transform', fn('scaleX')),
  numberProperty('scaleY', 'Scale Y', '', 0, 2, 1, 'transform', fn('scaleY')),
  numberProperty('rotation', 'Rotation', 'deg', -180, 180, 0, 'transform', fn('rotate', 'deg')),
  numberProperty('skewX', 'Skew X', 'deg', -45, 45, 0, 'transform', fn('skewX', 'deg')),
  numberProperty('skewY', 'Skew Y', 'deg', -45, 45, 0, 'transform', fn('skewY', 'deg')),
  colorProperty('backgroundColor', 'Background Colour', 'background-color'),
  colorProperty('color', 'Colour', 'color'),
  numberProperty('blur', 'Blur', 'px', 0, 20, 0, 'filter', fn('blur', 'px')),
  numberProperty('brightness', 'Brightness', '', 0, 2, 1, 'filter', fn('brightness')),
  numberProperty('contrast', 'Contrast', '', 0, 2, 1, 'filter', fn('contrast')),
  numberProperty('saturate', 'Saturate', '', 0, 3, 1, 'filter', fn('saturate')),
  numberProperty('grayscale', 'Grayscale', '', 0, 1, 0, 'filter', fn('grayscale')),
  numberProperty('hueRotate', 'Hue Rotate', 'deg', -180, 180, 0, 'filter', fn('hue-rotate', 'deg')),
  colorProperty('borderColor', 'Border Colour', 'border-color'),
];

const trackColours = [
  '#f43f5e',
  '#f59e0b',
  '#22d3ee',
  '#4ade80',
  '#a78bfa',
  '#f472b6',
  '#60a5fa',
  '#34d399',
  '#fb923c',
  '#c084fc',
  '#facc15',
];

export function animatableProperty(key: string): AnimatableProperty {
  const found = animatableProperties.find((property) => property.key === key);
  if (!found) throw new Error(`Unknown animatable property: ${key}`);
  return found;
}

export function trackColour(key: string): string {
  return trackColours[animatableProperties.indexOf(animatableProperty(key)) % trackColours.length]!;
}

export const DEFAULT_EASE: Ease = [0.42, 0, 0.58, 1];

export const animationId = (prefix: 'ancl-' | 'anp-' | 'ank-' | 'ane-') => prefix + crypto.randomUUID().slice(0, 8);

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

export function newClip(name: string): Clip {
  return { id: animationId('ancl-'), name, properties: [], events: [], durationMs: 1000, iterationCount: 1, fillMode: 'forwards' };
}

export function newTrack(property: string, targetNodeId: string | null = null): Track {
  const value = animatableProperty(property).defaultValue;
  const keyframe = (time: number): Keyframe => ({ id: animationId('ank-'), time, value, easeOut: [...DEFAULT_EASE] });
  return { id: animationId('anp-'), property, enabled: true, targetNodeId, keyframes: [keyframe(0), keyframe(1)] };
}

export function newEventMarker(time: number): EventMarker {
  return { id: animationId('ane-'), time: clamp01(time), handler: '' };
}

const isObject = (value: unknown): value is Record<string, any> => typeof value === 'object' && value !== null && !Array.isArray(value); // eslint-disable-line @typescript-eslint/no-explicit-any

/** Brings any stored form of an animator's data to the clip form. */
export function normaliseAnimatorData(value: unknown): AnimatorData {
  if (!isObject(value)) return { clips: [], defaultClipId: null };
  if (Array.isArray(value.clips)) {
    return {
      ...value,
      clips: value.clips.map((clip: Clip) => (Array.isArray(clip?.events) ? clip : { ...clip, events: [] })),
      defaultClipId: value.defaultClipId ?? null,
    } as AnimatorData;
  }
  if (Array.isArray(value.properties)) {
    // The older single-clip form.
    const clip: Clip = {
      id: animationId('ancl-'),
      name: 'Animation',
      properties: value.properties,
      events: [],
      durationMs: value.durationMs ?? 1000,
      iterationCount: value.iterationCount ?? 1,
      fillMode: value.fillMode ?? 'forwards',
    };
    return { clips: [clip], defaultClipId: value.autoplay === true ? clip.id : null };
  }
  return { clips: [], defaultClipId: null };
}

/* ---------- easing ---------- */

/** The y of the CSS cubic-bezier curve (x1, y1, x2, y2) at x = u. */
export function cubicBezier(ease: readonly number[], u: number): number {
  const [x1 = 0, y1 = 0, x2 = 1, y2 = 1] = ease;
  const t = clamp01(u);
  // Polynomial coefficients of the curve with ends (0,0) and (1,1).
  const cx = 3 * x1,
    bx = 3 * (x2 - x1) - cx,
    ax = 1 - cx - bx;
  const cy = 3 * y1,
    by = 3 * (y2 - y1) - cy,
    ay = 1 - cy - by;
  const x = (s: number) => ((ax * s + bx) * s + cx) * s;
  const y = (s: number) => ((ay * s + by) * s + cy) * s;
  const slope = (s: number) => (3 * ax * s + 2 * bx) * s + cx;
  const epsilon = 1e-6;
  let s = t;
  for (let i = 0; i < 8; i++) {
    const error = x(s) - t;
    if (Math.abs(error) < epsilon) return y(s);
    const d = slope(s);
    if (Math.abs(d) < epsilon) break;
    s -= error / d;
  }
  let low = 0,
    high = 1;
  s = t;
  for (let i = 0; i < 20; i++) {
    const value = x(s);
    if (Math.abs(value - t) < epsilon) break;
    if (value < t) low = s;
    else high = s;
    s = (low + high) / 2;
  }
  return y(s);
}

/* ---------- colours ---------- */

type Rgba = [number, number, number, number];

/** Reads rgb(), rgba() and 3-, 6- or 8-digit hex colours; alpha as 0..1. Null for anything else. */
export function parseColour(text: unknown): Rgba | null {
  if (typeof text !== 'string') return null;
  const value = text.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/.exec(value);
  if (hex) {
    let digits = hex[1]!;
    if (digits.length === 3) digits = [...digits].map((d) => d + d).join('');
    const channel = (i: number) => parseInt(digits.slice(i * 2, i * 2 + 2), 16);
    return [channel(0), channel(1), channel(2), digits.length === 8 ? channel(3) / 255 : 1];
  }
  const functional = /^rgba?\(\s*([^)]*)\)$/.exec(value);
  if (!functional) return null;
  const parts = functional[1]!
    .split(/\s*[,/]\s*|\s+/)
    .filter(Boolean)
    .map(Number);
  if ((parts.length !== 3 && parts.length !== 4) || parts.some((n) => !Number.isFinite(n))) return null;
  return [parts[0]!, parts[1]!, parts[2]!, parts[3] ?? 1];
}

function formatColour([r, g, b, a]: Rgba): string {
  const byte = (n: number) =>
    Math.min(255, Math.max(0, Math.round(n)))
      .toString(16)
      .padStart(2, '0');
  return `#${byte(r)}${byte(g)}${byte(b)}${a >= 1 ? '' : byte(a * 255)}`;
}

function mixColours(a: string, b: string, u: number): string {
  const from = parseColour(a);
  const to = parseColour(b);
  if (!from || !to) return u < 0.5 ? a : b;
  return formatColour(from.map((channel, i) => channel + (to[i]! - channel) * u) as Rgba);
}

/** The track's value at normalised time `time`. */
export function valueAt(track: Track, time: number): number | string {
  const property = animatableProperty(track.property);
  const keyframes = [...track.keyframes].sort((a, b) => a.time - b.time);
  if (keyframes.length === 0) return property.defaultValue;
  const first = keyframes[0]!;
  const last = keyframes[keyframes.length - 1]!;
  if (keyframes.length === 1 || time <= first.time) return first.value;
  if (time >= last.time) return last.value;
  const index = keyframes.findIndex((keyframe, i) => i > 0 && keyframes[i - 1]!.time < time && time <= keyframe.time);
  const a = keyframes[index - 1]!;
  const b = keyframes[index]!;
  const span = b.time - a.time;
  const u = cubicBezier(a.easeOut ?? DEFAULT_EASE, span > 0 ? (time - a.time) / span : 0);
  if (property.kind === 'color') return mixColours(String(a.value), String(b.value), u);
  const from = Number(a.value);
  return from + (Number(b.value) - from) * u;
}
