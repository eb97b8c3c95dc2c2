import { describe, expect, it } from 'vitest';
import { track } from '../testing/clipBuilder';
import { GRAPH_HEIGHT, curveSegments, easeFromHandle, gridLines, trackRange, valueToY } from './graphRange';

describe('a curve’s vertical range', () => {
  it.each([
    ['the default range when the values stay inside it', 'opacity', [0.2, 0.8], -0.12, 1.12],
    ['the lowest value below the default minimum', 'x', [-300, 0], -300 - 500 * 0.12, 200 + 500 * 0.12],
    ['the highest value above the default maximum', 'scaleX', [1, 4], -0.48, 4.48],
    ['values given as text', 'blur', ['30', 0], -3.6, 33.6],
  ])('uses %s', (_, property, values, min, max) => {
    const range = trackRange(
      track(
        't',
        property as string,
        (values as (number | string)[]).map((value, i) => [i, value]),
      ),
    );
    expect(range.min).toBeCloseTo(min as number);
    expect(range.max).toBeCloseTo(max as number);
  });

  it('labels five grid lines from the top value down with two decimals', () => {
    const lines = gridLines({ min: 0, max: 1 });
    expect(lines.map((line) => line.label)).toEqual(['0.90', '0.70', '0.50', '0.30', '0.10']);
    expect(valueToY(0.9, { min: 0, max: 1 })).toBeCloseTo(lines[0]!.y);
  });
});

describe('segment handles', () => {
  const curve = track('t', 'opacity', [
    [0, 0],
    [0.5, 1],
  ]);
  const range = { min: 0, max: 1 };
  const [segment] = curveSegments(curve, range, 400);

  it('places the controls from easeOut scaled to the segment', () => {
    expect(segment!.control1.x).toBeCloseTo(0.42 * 200);
    expect(segment!.control1.y).toBeCloseTo(GRAPH_HEIGHT);
    expect(segment!.control2).toMatchObject({ x: 0.58 * 200, y: 0 });
  });

  it.each([
    ['sets x1, y1 from the first handle', 1, { x: 50, y: GRAPH_HEIGHT / 2 }, [0.25, 0.5, 0.58, 1]],
    ['sets x2, y2 from the second handle', 2, { x: 150, y: -GRAPH_HEIGHT / 2 }, [0.42, 0, 0.75, 1.5]],
    ['clamps x to 0–1 and leaves y free', 1, { x: -80, y: GRAPH_HEIGHT * 1.5 }, [0, -0.5, 0.58, 1]],
    ['clamps x at the far end too', 2, { x: 900, y: 0 }, [0.42, 0, 1, 1]],
  ] as const)('%s', (_, handle, point, ease) => {
    easeFromHandle(segment!, handle, point).forEach((value, i) => expect(value).toBeCloseTo(ease[i]!));
  });

  it('keeps y on a flat segment, where it changes nothing', () => {
    const [flat] = curveSegments(
      track('t', 'opacity', [
        [0, 1],
        [1, 1],
      ]),
      range,
      400,
    );
    expect(easeFromHandle(flat!, 1, { x: 100, y: 3 })).toEqual([0.25, 0, 0.58, 1]);
  });
});
