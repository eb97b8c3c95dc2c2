import { describe, expect, it } from 'vitest';
import {
  arrowHead,
  arrowOnCurve,
  connectionCurve,
  curvePoint,
  liveCurve,
  nodeAreas,
  noteHeight,
  selfLoop,
  tagAreaHeight,
  tagChip,
} from './geometry';

const round = (value: number) => Math.round(value * 1000) / 1000;

describe('connections between cards', () => {
  // Source at (0, 0); its centre is (75, 30). Anchors are edge middles, control points 50 outward.
  it.each([
    ['target to the right', { x: 300, y: 0 }, { x: 150, y: 30 }, { x: 200, y: 30 }, { x: 300, y: 30 }, { x: 250, y: 30 }],
    ['target to the left', { x: -300, y: 0 }, { x: 0, y: 30 }, { x: -50, y: 30 }, { x: -150, y: 30 }, { x: -100, y: 30 }],
    ['target below', { x: 0, y: 300 }, { x: 75, y: 60 }, { x: 75, y: 110 }, { x: 75, y: 300 }, { x: 75, y: 250 }],
    ['target above', { x: 0, y: -300 }, { x: 75, y: 0 }, { x: 75, y: -50 }, { x: 75, y: -240 }, { x: 75, y: -190 }],
    // 45° exactly is not "less than π/4": it goes to the bottom edge.
    ['target on the diagonal', { x: 200, y: 200 }, { x: 75, y: 60 }, { x: 75, y: 110 }, { x: 275, y: 200 }, { x: 275, y: 150 }],
    // Just under 45° stays on the right edge while the target takes its left edge.
    ['target nearly diagonal', { x: 200, y: 199 }, { x: 150, y: 30 }, { x: 200, y: 30 }, { x: 200, y: 229 }, { x: 150, y: 229 }],
  ])('%s', (_, target, start, c1, end, c2) => {
    const curve = connectionCurve({ x: 0, y: 0 }, target);
    expect(curve).toEqual({ start, c1, c2, end });
  });

  it('puts the arrow at t = 0.7, turned along the curve', () => {
    const curve = connectionCurve({ x: 0, y: 0 }, { x: 300, y: 0 });
    const arrow = arrowOnCurve(curve);
    // A straight curve: 0.7 of the way in Bézier terms (not in length) is x = 150 + 150·(3·0.3·0.49·(1/3)+…).
    expect(round(arrow.x)).toBe(round(curvePoint(curve, 0.7).x));
    expect(arrow.y).toBe(30);
    expect(arrow.angle).toBe(0);
    expect(arrowHead({ x: 10, y: 10, angle: Math.PI / 2 }).map((p) => ({ x: round(p.x), y: round(p.y) }))).toEqual([
      { x: 10, y: 18 },
      { x: 18, y: 2 },
      { x: 2, y: 2 },
    ]);
  });

  it('draws a self-loop as the arc over the top-right corner with the fixed arrow', () => {
    const loop = selfLoop({ x: 100, y: 200 });
    expect(loop.svgPath).toBe('M 250 221 A 25 25 0 1 0 220 200');
    expect(loop.arrow).toEqual({ x: 240, y: 172, angle: (170 * Math.PI) / 180 });
    // Both ends and the arrow lie on the circle the canvas draws, which lies above the card's corner.
    for (const p of [loop.start, loop.end, loop.arrow]) expect(Math.hypot(p.x - loop.centre.x, p.y - loop.centre.y)).toBeCloseTo(25, 1);
    expect(loop.centre.y).toBeLessThan(200);
  });

  it.each([
    [{ x: 0, y: 0 }, { x: 100, y: 50 }, 50],
    [{ x: 0, y: 0 }, { x: -400, y: 50 }, 120],
    [{ x: 0, y: 0 }, { x: 0, y: 300 }, 0],
  ])('live curve from %o to %o bends by %d', (start, end, k) => {
    expect(liveCurve(start, end)).toEqual({ start, c1: { x: start.x + k, y: start.y }, c2: { x: end.x - k, y: end.y }, end });
  });
});

describe('tag and note areas under a card', () => {
  it.each([
    [0, 0],
    [1, 32],
    [3, 32],
    [4, 56],
    [7, 80],
  ])('%d tags take %d units', (tags, height) => expect(tagAreaHeight(tags)).toBe(height));

  it.each([
    ['one', 21],
    ['x'.repeat(25), 21],
    ['x'.repeat(26), 34],
    ['a\n\nb', 47],
  ])('note %j is %d high', (note, height) => expect(noteHeight(note)).toBe(height));

  it('stacks tags 6 below the card and the note 6 below the tags', () => {
    expect(nodeAreas({ x: 0, y: 0, tags: ['a', 'b', 'c', 'd'], note: 'n' })).toEqual({
      tags: { x: 0, y: 66, width: 150, height: 56 },
      note: { x: 0, y: 128, width: 150, height: 21 },
    });
    expect(nodeAreas({ x: 0, y: 0, note: 'n' }).note?.y).toBe(66);
    const last = tagChip({ x: 0, y: 66, width: 150, height: 56 }, 3);
    expect(last.y + last.height).toBeLessThanOrEqual(66 + 56);
    expect(
      tagChip({ x: 0, y: 0, width: 150, height: 32 }, 2).x + tagChip({ x: 0, y: 0, width: 150, height: 32 }, 2).width,
    ).toBeLessThanOrEqual(150);
  });
});
