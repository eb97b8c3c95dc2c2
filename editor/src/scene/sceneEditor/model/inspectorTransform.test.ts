import { describe, expect, it } from 'vitest';
import { makeNode } from '../../document/sceneDocument';
import type { SceneNode } from '../../document/nodeTypes';
import { localBox } from '../canvas/geometry';
import { clampNumber, retypeVariable, refileVariable, setOrigin, switchUnit, variableKey } from './inspectorTransform';

const parent = { w: 1280, h: 720 };

/** Where the node's local point (fraction of its box) lands on screen, as the browser composes it. */
function screenPoint(node: SceneNode, fx: number, fy: number) {
  const box = localBox(node, parent.w, parent.h);
  const ox = ((node.originX ?? 50) / 100) * box.w;
  const oy = ((node.originY ?? 50) / 100) * box.h;
  // CSS applies the list right to left to the point: skewY, skewX, scale, rotate, about the origin.
  const rad = (deg: number | undefined) => ((deg ?? 0) * Math.PI) / 180;
  let x = fx * box.w - ox;
  let y = fy * box.h - oy;
  y += Math.tan(rad(node.skewY)) * x;
  x += Math.tan(rad(node.skewX)) * y;
  x *= node.scaleX ?? 1;
  y *= node.scaleY ?? 1;
  const r = rad(node.rotation);
  return { x: box.x + ox + x * Math.cos(r) - y * Math.sin(r), y: box.y + oy + x * Math.sin(r) + y * Math.cos(r) };
}

function node(fields: Partial<SceneNode>): SceneNode {
  return Object.assign(makeNode('container', null), { x: 100, y: 50, w: 200, h: 100, originX: 50, originY: 50 }, fields);
}

describe('unit switch', () => {
  it.each([
    ['x', '%', 640, 50],
    ['y', '%', 360, 50],
    ['w', '%', 320, 25],
    ['h', '%', 72, 10],
  ] as const)('%s %s keeps the length', (axis, unit, px, expected) => {
    const n = node({ [axis]: px });
    const before = localBox(n, parent.w, parent.h);
    switchUnit(n, axis, unit, parent);
    expect(n[axis]).toBe(expected);
    expect(localBox(n, parent.w, parent.h)).toEqual(before);
    switchUnit(n, axis, 'px', parent);
    expect(n[axis]).toBe(px);
  });
});

describe('origin change keeps the node on screen', () => {
  it.each([
    { rotation: 0, to: { x: 0, y: 0 } },
    { rotation: 30, to: { x: 0, y: 0 } },
    { rotation: -135, to: { x: 100, y: 20 } },
    { rotation: 45, scaleX: 2, scaleY: 0.5, to: { x: 10 } },
    { rotation: 90, skewX: 20, xUnit: '%' as const, x: 10, to: { y: 100 } },
  ])('%o', ({ to, ...fields }) => {
    const n = node(fields);
    const corners = [screenPoint(n, 0, 0), screenPoint(n, 1, 1)];
    setOrigin(n, to, parent);
    expect(n.originX).toBe(to.x ?? 50);
    const after = [screenPoint(n, 0, 0), screenPoint(n, 1, 1)];
    after.forEach((p, i) => {
      expect(p.x).toBeCloseTo(corners[i]!.x, 1);
      expect(p.y).toBeCloseTo(corners[i]!.y, 1);
    });
  });
});

describe('clamping', () => {
  it.each([
    ['5000', { min: -1000, max: 2000 }, 2000],
    [-3, { min: 0, max: 3 }, 0],
    [' 1.5 ', { min: 0, max: 3 }, 1.5],
    ['abc', { min: 0, max: 3 }, null],
    ['', { min: 0, max: 3 }, null],
    [Number.NaN, {}, null],
    ['Infinity', { min: 0, max: 1 }, null],
  ])('%j in %j → %j', (typed, range, expected) => {
    expect(clampNumber(typed, range)).toBe(expected);
  });
});

describe('scene variables', () => {
  it('resets the default on a type change: bool to false, others to an empty string', () => {
    expect(retypeVariable({ key: 'a', type: 'string', default: 'x' }, 'bool')).toEqual({ key: 'a', type: 'bool', default: false });
    expect(retypeVariable({ key: 'a', type: 'bool', default: true }, 'number')).toEqual({ key: 'a', type: 'number', default: '' });
    expect(retypeVariable({ key: 'a', type: 'number', default: 3 }, 'file')).toEqual({
      key: 'a',
      type: 'file',
      default: '',
      fileType: 'image',
    });
    const same = { key: 'a', type: 'number' as const, default: 3 };
    expect(retypeVariable(same, 'number')).toBe(same);
  });
  it('clears a file default when the file type changes, and cleans keys', () => {
    expect(refileVariable({ key: 'a', type: 'file', fileType: 'image', default: 'a.png' }, 'audio').default).toBe('');
    expect(variableKey('my key!é-2')).toBe('my_key-2');
  });
});
