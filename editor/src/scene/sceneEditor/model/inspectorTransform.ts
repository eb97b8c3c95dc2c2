// Pure rules behind the inspector's transform fields: ranges, unit switches that keep the node
// where it is, and origin changes that keep a rotated node in place on screen.
import type { SceneNode, SceneVar, Unit } from '../../document/nodeTypes';
import { lengthIn, lengthInPx } from '../../document/sceneDocument';

export interface Range {
  min: number;
  max: number;
  step: number;
}

export const positionRange = (unit: unknown): Range =>
  unit === '%' ? { min: -200, max: 300, step: 0.1 } : { min: -1000, max: 2000, step: 1 };
export const sizeRange = (unit: unknown): Range => (unit === '%' ? { min: 0, max: 500, step: 0.1 } : { min: 0, max: 2000, step: 1 });

export const transformRanges = {
  rotation: { min: -180, max: 180, step: 1 },
  scaleX: { min: 0, max: 3, step: 0.01 },
  scaleY: { min: 0, max: 3, step: 0.01 },
  skewX: { min: -89, max: 89, step: 1 },
  skewY: { min: -89, max: 89, step: 1 },
  originX: { min: 0, max: 100, step: 1 },
  originY: { min: 0, max: 100, step: 1 },
  opacity: { min: 0, max: 1, step: 0.01 },
  zIndex: { min: -50, max: 50, step: 1 },
} as const satisfies Record<string, Range>;

/**
 * A typed number clamped to its range; null when the text is no number, so the field reverts
 * instead of storing NaN or text.
 */
export function clampNumber(typed: unknown, range: { min?: number; max?: number }): number | null {
  const value = typeof typed === 'number' ? typed : typeof typed === 'string' && typed.trim() !== '' ? Number(typed) : NaN;
  if (!Number.isFinite(value)) return null;
  return Math.min(range.max ?? Infinity, Math.max(range.min ?? -Infinity, value));
}

const round = (value: number, unit: Unit) => (unit === '%' ? Math.round(value * 100) / 100 : Math.round(value * 1000) / 1000);

type Axis = 'x' | 'y' | 'w' | 'h';
const unitKey = { x: 'xUnit', y: 'yUnit', w: 'wUnit', h: 'hUnit' } as const;

/** Switches one length's unit, converting its value so the node neither moves nor resizes. */
export function switchUnit(node: SceneNode, axis: Axis, unit: Unit, parent: { w: number; h: number }): void {
  const from = node[unitKey[axis]] ?? 'px';
  if (from === unit) return;
  const parentSize = axis === 'x' || axis === 'w' ? parent.w : parent.h;
  const px = lengthInPx(node[axis] ?? 0, from, parentSize);
  node[axis] = round(lengthIn(px, unit, parentSize), unit);
  node[unitKey[axis]] = unit;
}

/** The node's linear transform (rotate, scale, skewX, skewY in that order) as [a, b, c, d]. */
function linear(node: SceneNode): [number, number, number, number] {
  const r = ((node.rotation ?? 0) * Math.PI) / 180;
  const mul = (m: number[], n: number[]): [number, number, number, number] => [
    m[0]! * n[0]! + m[2]! * n[1]!,
    m[1]! * n[0]! + m[3]! * n[1]!,
    m[0]! * n[2]! + m[2]! * n[3]!,
    m[1]! * n[2]! + m[3]! * n[3]!,
  ];
  const tan = (deg: number) => Math.tan((deg * Math.PI) / 180);
  let m = mul([Math.cos(r), Math.sin(r), -Math.sin(r), Math.cos(r)], [node.scaleX ?? 1, 0, 0, node.scaleY ?? 1]);
  m = mul(m, [1, 0, tan(node.skewX ?? 0), 1]);
  return mul(m, [1, tan(node.skewY ?? 0), 0, 1]);
}

/**
 * Sets the origin (percent of the node's size) and shifts the position by (I − M)(o₁ − o₂), so
 * every point of a transformed node stays where it is on screen.
 */
export function setOrigin(node: SceneNode, origin: { x?: number; y?: number }, parent: { w: number; h: number }): void {
  const w = lengthInPx(node.w ?? 0, node.wUnit, parent.w);
  const h = lengthInPx(node.h ?? 0, node.hUnit, parent.h);
  const ox = origin.x ?? node.originX ?? 50;
  const oy = origin.y ?? node.originY ?? 50;
  const dx = (((node.originX ?? 50) - ox) / 100) * w;
  const dy = (((node.originY ?? 50) - oy) / 100) * h;
  const [a, b, c, d] = linear(node);
  const shiftX = dx - (a * dx + c * dy);
  const shiftY = dy - (b * dx + d * dy);
  node.originX = ox;
  node.originY = oy;
  if (Math.abs(shiftX) > 1e-9) {
    const xUnit = node.xUnit ?? 'px';
    node.x = round(lengthIn(lengthInPx(node.x ?? 0, xUnit, parent.w) + shiftX, xUnit, parent.w), xUnit);
  }
  if (Math.abs(shiftY) > 1e-9) {
    const yUnit = node.yUnit ?? 'px';
    node.y = round(lengthIn(lengthInPx(node.y ?? 0, yUnit, parent.h) + shiftY, yUnit, parent.h), yUnit);
  }
}

/** A scene variable after a type change: "bool" starts at false, every other type at an empty string. */
export function retypeVariable(variable: SceneVar, type: SceneVar['type']): SceneVar {
  if (variable.type === type) return variable;
  const next: SceneVar = { key: variable.key, type, default: type === 'bool' ? false : '' };
  if (type === 'file') next.fileType = variable.fileType ?? 'image';
  return next;
}

/** A file variable pointed at another kind of file: its default no longer fits, so it is cleared. */
export const refileVariable = (variable: SceneVar, fileType: string): SceneVar =>
  variable.fileType === fileType ? variable : { ...variable, fileType, default: '' };

/** Variable keys keep letters, digits, "_" and "-"; whitespace becomes "_". */
export const variableKey = (typed: string) => typed.replace(/\s/g, '_').replace(/[^A-Za-z0-9_-]/g, '');
