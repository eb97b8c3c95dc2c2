import { describe, expect, it } from 'vitest';
import { makeNode } from '../../document/sceneDocument';
import { writeBox, type Rect } from './geometry';
import { snapTargets } from './snapping';
import { moveBox, moveSpawnOffset, resizeBox, rotateBy, type ResizeInput } from './transform';

const stage = { width: 1280, height: 720 };
const atStage = { x: 0, y: 0 };
const stageTargets = snapTargets(stage, { x: 0, y: 0, w: 1280, h: 720 });

describe('moving', () => {
  it.each([
    // Centre 25 px from the stage's centre line: snaps at zoom 0.5 only within 16 scene px.
    { name: 'far from every target', start: { x: 500, y: 200, w: 100, h: 50 }, delta: { x: 20, y: 0 }, zoom: 1, to: { x: 520, y: 200 } },
    {
      name: 'centre within 8/zoom at zoom 0.5',
      start: { x: 570, y: 200, w: 100, h: 50 },
      delta: { x: 3, y: 0 },
      zoom: 0.5,
      to: { x: 590, y: 200 },
    },
    {
      name: 'centre 18 px away at zoom 0.5',
      start: { x: 560, y: 200, w: 100, h: 50 },
      delta: { x: 2, y: 0 },
      zoom: 0.5,
      to: { x: 564, y: 200 },
    },
    {
      name: 'centre 12 px away at zoom 1',
      start: { x: 570, y: 200, w: 100, h: 50 },
      delta: { x: 3, y: 0 },
      zoom: 1,
      to: { x: 573, y: 200 },
    },
    {
      name: 'right edge to the stage edge, bottom too',
      start: { x: 1170, y: 660, w: 100, h: 50 },
      delta: { x: 4, y: 4 },
      zoom: 1,
      to: { x: 1180, y: 670 },
    },
  ])('$name', ({ start, delta, zoom, to }) => {
    const box = moveBox(start, atStage, delta, zoom, stageTargets);
    expect({ x: box.x, y: box.y }).toEqual(to);
  });

  it('snaps to the parent edges in stage coordinates and returns parent coordinates', () => {
    const parent: Rect = { x: 200, y: 100, w: 300, h: 200 };
    const targets = snapTargets(stage, parent);
    // The child's left edge lands 3 px right of the parent's left edge (stage x 203): snaps to 200.
    const box = moveBox({ x: 10, y: 50, w: 40, h: 40 }, parent, { x: -7, y: 0 }, 1, targets);
    expect(box).toEqual({ x: 0, y: 50, w: 40, h: 40 });
    expect(moveBox({ x: 10, y: 50, w: 40, h: 40 }, parent, { x: -7, y: 0 }, 1, null).x).toBe(3);
  });
});

describe('resizing', () => {
  const base: Omit<ResizeInput, 'handle' | 'delta'> = {
    start: { x: 100, y: 100, w: 200, h: 100 },
    parent: atStage,
    zoom: 1,
    rotation: 0,
    origin: { x: 50, y: 50 },
    keepAspect: false,
    targets: null,
  };
  it.each([
    { name: 'right edge grows the width only', input: { handle: 'r', delta: { x: 30, y: 99 } }, to: { x: 100, y: 100, w: 230, h: 100 } },
    { name: 'top-left corner moves both sides', input: { handle: 'tl', delta: { x: 20, y: -10 } }, to: { x: 120, y: 90, w: 180, h: 110 } },
    {
      name: 'screen movement is divided by the zoom',
      input: { handle: 'b', delta: { x: 0, y: 25 }, zoom: 0.5 },
      to: { x: 100, y: 100, w: 200, h: 150 },
    },
    {
      name: 'never below 10 px; the far side stays',
      input: { handle: 'l', delta: { x: 400, y: 0 } },
      to: { x: 290, y: 100, w: 10, h: 100 },
    },
    {
      name: 'Shift keeps the aspect, following the side that changed more',
      input: { handle: 'br', delta: { x: 100, y: 10 }, keepAspect: true },
      to: { x: 100, y: 100, w: 300, h: 150 },
    },
    {
      name: 'Shift on a top-left corner keeps the bottom-right corner',
      input: { handle: 'tl', delta: { x: 0, y: 50 }, keepAspect: true },
      to: { x: 200, y: 150, w: 100, h: 50 },
    },
    {
      name: 'Shift turns snapping off',
      input: { handle: 'br', delta: { x: 96, y: 48 }, keepAspect: true, targets: snapTargets(stage, { x: 0, y: 0, w: 1280, h: 720 }) },
      to: { x: 100, y: 100, w: 296, h: 148 },
    },
    {
      name: 'without Shift a dragged edge snaps to the stage centre line',
      input: { handle: 'r', delta: { x: 335, y: 0 }, targets: stageTargets },
      to: { x: 100, y: 100, w: 540, h: 100 },
    },
    {
      // Rotated 90°: the pointer going down on screen is the node's own +x; the width grows
      // and the origin point (the centre here) stays at 200,150.
      name: 'rotated 90°, the right edge follows a downward drag about the origin',
      input: { handle: 'r', delta: { x: 0, y: 40 }, rotation: 90 },
      to: { x: 80, y: 100, w: 240, h: 100 },
    },
    {
      name: 'rotated 90° with the origin at the left edge grows only downwards on screen',
      input: { handle: 'r', delta: { x: 0, y: 40 }, rotation: 90, origin: { x: 0, y: 50 } },
      to: { x: 100, y: 100, w: 240, h: 100 },
    },
  ] as { name: string; input: Partial<ResizeInput>; to: Rect }[])('$name', ({ input, to }) => {
    const box = resizeBox({ ...base, ...input } as ResizeInput);
    for (const key of ['x', 'y', 'w', 'h'] as const) expect(box[key]).toBeCloseTo(to[key], 6);
  });

  it('keeps the origin point of a rotated node where it was', () => {
    const input = { ...base, handle: 'br', delta: { x: 30, y: 70 }, rotation: 37, origin: { x: 20, y: 70 } } as ResizeInput;
    const box = resizeBox(input);
    const originOf = (r: Rect) => ({ x: r.x + 0.2 * r.w, y: r.y + 0.7 * r.h });
    expect(originOf(box).x).toBeCloseTo(originOf(base.start).x, 6);
    expect(originOf(box).y).toBeCloseTo(originOf(base.start).y, 6);
    expect(box.w).not.toBeCloseTo(200, 1);
  });
});

describe('storing results in the node’s units', () => {
  it('writes percent fields as shares of the parent and px fields as px', () => {
    const node = makeNode('image', null);
    Object.assign(node, { xUnit: '%', wUnit: '%', yUnit: 'px', hUnit: 'px' });
    writeBox(node, { x: 320, y: 72.4, w: 128, h: 50 }, 1280, 720);
    expect(node).toMatchObject({ x: 25, xUnit: '%', y: 72.4, w: 10, wUnit: '%', h: 50 });
  });
});

describe('rotating', () => {
  const centre = { x: 0, y: 0 };
  it.each([
    { name: 'a quarter turn', start: 0, to: { x: 0, y: 10 }, snap: false, expected: 90 },
    { name: 'Shift rounds to 15°', start: 0, to: { x: 10, y: 4 }, snap: true, expected: 15 },
    { name: 'past 180 wraps to negative', start: 170, to: { x: 0, y: 10 }, snap: false, expected: -100 },
    { name: '180 reads as −180', start: 90, to: { x: 0, y: 10 }, snap: false, expected: -180 },
  ])('$name', ({ start, to, snap, expected }) => {
    expect(rotateBy(start, centre, { x: 10, y: 0 }, to, snap)).toBeCloseTo(expected, 6);
  });
});

describe('the particles spawn area', () => {
  it.each([
    { delta: { x: 50, y: -20 }, zoom: 1, rotation: 0, to: { x: 75, y: 40 } },
    { delta: { x: 500, y: -500 }, zoom: 1, rotation: 0, to: { x: 100, y: 0 } },
    { delta: { x: 25, y: 0 }, zoom: 0.5, rotation: 0, to: { x: 75, y: 50 } },
    { delta: { x: 0, y: 50 }, zoom: 1, rotation: 90, to: { x: 75, y: 50 } },
  ])('moves by the pointer as a share of the box, clamped: %o', ({ delta, zoom, rotation, to }) => {
    const result = moveSpawnOffset({ x: 50, y: 50 }, { w: 200, h: 200 }, delta, zoom, rotation);
    expect(result.x).toBeCloseTo(to.x, 6);
    expect(result.y).toBeCloseTo(to.y, 6);
  });
});
