// Reading and writing the timing of a CSS `animation` (or `transition`) value in place: every
// change replaces the token it was read from, so the rest of the author's text stays as typed.

export type Curve = [number, number, number, number];
export type Direction = 'normal' | 'reverse' | 'alternate' | 'alternate-reverse';
export type FillMode = 'none' | 'forwards' | 'backwards' | 'both';

export interface AnimationTiming {
  curve: Curve;
  /** Seconds. */
  duration: number;
  /** Seconds. */
  delay: number;
  repeat: number | 'infinite';
  direction: Direction;
  fill: FillMode;
}

export const curvePresets: readonly { id: string; curve: Curve }[] = [
  { id: 'linear', curve: [0, 0, 1, 1] },
  { id: 'ease', curve: [0.25, 0.1, 0.25, 1] },
  { id: 'in', curve: [0.42, 0, 1, 1] },
  { id: 'out', curve: [0, 0, 0.58, 1] },
  { id: 'inOut', curve: [0.42, 0, 0.58, 1] },
];

const keywordCurves: Record<string, Curve> = {
  'ease-in-out': [0.42, 0, 0.58, 1],
  'ease-in': [0.42, 0, 1, 1],
  'ease-out': [0, 0, 0.58, 1],
  ease: [0.25, 0.1, 0.25, 1],
  linear: [0, 0, 1, 1],
};
const defaultCurve: Curve = [0.42, 0, 0.58, 1];
export const directions: readonly Direction[] = ['normal', 'reverse', 'alternate', 'alternate-reverse'];
export const fillModes: readonly FillMode[] = ['none', 'forwards', 'backwards', 'both'];

interface Token {
  text: string;
  start: number;
  end: number;
}

/** Where each field was read from; null when the value does not name it. */
interface Sources {
  curve: Token | null;
  duration: Token | null;
  delay: Token | null;
  repeat: Token | null;
  direction: Token | null;
  fill: Token | null;
}

const timePattern = /^(\d*\.?\d+)(ms|s)$/i;
const numberPattern = /^\d*\.?\d+$/;

function tokens(text: string): Token[] {
  // The property name ("animation:") is not part of the value.
  const head = /^\s*[\w-]+\s*:/.exec(text);
  const from = head ? head[0].length : 0;
  const pattern = /cubic-bezier\([^)]*\)|[^\s,;]+/gi;
  pattern.lastIndex = from;
  const found: Token[] = [];
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    found.push({ text: match[0], start: match.index, end: match.index + match[0].length });
  }
  return found;
}

function sources(text: string): Sources {
  const all = tokens(text);
  const times = all.filter((token) => timePattern.test(token.text));
  const lower = (token: Token) => token.text.toLowerCase();
  return {
    curve: all.find((token) => lower(token).startsWith('cubic-bezier(')) ?? all.find((token) => lower(token) in keywordCurves) ?? null,
    duration: times[0] ?? null,
    delay: times[1] ?? null,
    repeat: all.find((token) => lower(token) === 'infinite' || numberPattern.test(token.text)) ?? null,
    direction: all.find((token) => (directions as readonly string[]).includes(lower(token))) ?? null,
    fill: all.find((token) => (fillModes as readonly string[]).includes(lower(token))) ?? null,
  };
}

function seconds(token: Token | null): number {
  const match = token ? timePattern.exec(token.text) : null;
  if (!match) return 0;
  const value = Number(match[1]);
  return match[2]!.toLowerCase() === 'ms' ? value / 1000 : value;
}

function curveOf(token: Token | null): Curve {
  if (!token) return [...defaultCurve];
  const keyword = keywordCurves[token.text.toLowerCase()];
  if (keyword) return [...keyword];
  const numbers = token.text
    .slice(token.text.indexOf('(') + 1, -1)
    .split(',')
    .map((part) => Number(part.trim()));
  return numbers.length === 4 && numbers.every(Number.isFinite) ? (numbers as Curve) : [...defaultCurve];
}

export function readAnimation(text: string): AnimationTiming {
  const found = sources(text);
  const repeat = found.repeat?.text.toLowerCase();
  return {
    curve: curveOf(found.curve),
    duration: seconds(found.duration),
    delay: seconds(found.delay),
    repeat: repeat === undefined ? 1 : repeat === 'infinite' ? 'infinite' : Number(repeat),
    direction: (found.direction?.text.toLowerCase() as Direction | undefined) ?? 'normal',
    fill: (found.fill?.text.toLowerCase() as FillMode | undefined) ?? 'none',
  };
}

const round3 = (value: number) => Math.round(value * 1000) / 1000;
const timeText = (value: number) => `${round3(value)}s`;

function formatted<K extends keyof AnimationTiming>(field: K, value: AnimationTiming[K]): string {
  switch (field) {
    case 'curve':
      return `cubic-bezier(${(value as Curve).map(round3).join(', ')})`;
    case 'duration':
    case 'delay':
      return timeText(value as number);
    default:
      return String(value);
  }
}

/** Puts `token` in place of `source`, or before the final semicolon (at the end without one). */
function put(text: string, source: Token | null, token: string): string {
  if (source) return text.slice(0, source.start) + token + text.slice(source.end);
  const body = text.replace(/\s+$/, '');
  if (body.endsWith(';')) return `${body.slice(0, -1).replace(/\s+$/, '')} ${token};`;
  return `${body} ${token}`;
}

/** Writes one field into the value, keeping every other token as it was. */
export function writeAnimation<K extends keyof AnimationTiming>(text: string, field: K, value: AnimationTiming[K]): string {
  let found = sources(text);
  if (field === 'delay' && !found.duration) {
    // A lone time would be read as the duration: give the delay one to follow.
    text = put(text, null, '1s');
    found = sources(text);
  }
  return put(text, found[field], formatted(field, value));
}

/** Curve limits: x within 0 to 1, y within −1 to 2. */
export function clampCurve(curve: Curve): Curve {
  const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, Number.isFinite(value) ? value : min));
  return [clamp(curve[0], 0, 1), clamp(curve[1], -1, 2), clamp(curve[2], 0, 1), clamp(curve[3], -1, 2)];
}
