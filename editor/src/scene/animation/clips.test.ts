import { describe, expect, it } from 'vitest';
import type { SceneNodeOf } from '../document/nodeTypes';
import { cubicBezier, newTrack, normaliseAnimatorData, valueAt, type Ease, type Track } from './clips';
import { compileAnimator } from './compileAnimator';

const linear: Ease = [0, 0, 1, 1];
const track = (property: string, keyframes: [number, number | string, Ease?][]): Track => ({
  id: 'anp-t',
  property,
  enabled: true,
  targetNodeId: null,
  keyframes: keyframes.map(([time, value, ease], i) => ({ id: `ank-${i}`, time, value, easeOut: ease ?? linear })),
});

describe('valueAt', () => {
  it.each([
    ['no keyframes: the default', track('opacity', []), 0.5, 1],
    [
      'before the first',
      track('x', [
        [0.2, 10],
        [0.8, 20],
      ]),
      0.1,
      10,
    ],
    [
      'after the last',
      track('x', [
        [0.2, 10],
        [0.8, 20],
      ]),
      0.9,
      20,
    ],
    [
      'linear midpoint',
      track('x', [
        [0, 0],
        [1, 100],
      ]),
      0.25,
      25,
    ],
    [
      'string numbers parsed',
      track('x', [
        [0, '10'],
        [1, '20'],
      ]),
      0.5,
      15,
    ],
    [
      'keyframes read in time order',
      track('x', [
        [1, 100],
        [0, 0],
      ]),
      0.5,
      50,
    ],
    [
      'eased by the start keyframe',
      track('x', [
        [0, 0, [0.42, 0, 0.58, 1]],
        [1, 100],
      ]),
      0.5,
      50,
    ],
    [
      'colour per channel with alpha',
      track('color', [
        [0, '#ff000080'],
        [1, '#0000ff'],
      ]),
      0.5,
      '#800080c0',
    ],
    [
      'short hex and rgb()',
      track('color', [
        [0, '#fff'],
        [1, 'rgb(0, 0, 0)'],
      ]),
      0.5,
      '#808080',
    ],
    [
      'rgba() to opaque',
      track('color', [
        [0, 'rgba(0, 0, 0, 0)'],
        [1, '#000000'],
      ]),
      1,
      '#000000',
    ],
    [
      'unparsable colour: a before the middle',
      track('color', [
        [0, 'red'],
        [1, '#0000ff'],
      ]),
      0.49,
      'red',
    ],
    [
      'unparsable colour: b from the middle',
      track('color', [
        [0, 'red'],
        [1, '#0000ff'],
      ]),
      0.5,
      '#0000ff',
    ],
  ])('%s', (_label, t, time, expected) => {
    const value = valueAt(t, time);
    if (typeof expected === 'number') expect(value).toBeCloseTo(expected, 4);
    else expect(value).toBe(expected);
  });

  it('rejects an unknown property', () => {
    expect(() => valueAt(track('wobble', [[0, 1]]), 0)).toThrow('Unknown animatable property: wobble');
  });
});

describe('cubicBezier', () => {
  // Reference values of the CSS timing functions.
  it.each([
    [[0.25, 0.1, 0.25, 1], 0.5, 0.8024],
    [[0.42, 0, 1, 1], 0.5, 0.3153],
    [[0, 0, 0.58, 1], 0.5, 0.6847],
    [[0.42, 0, 0.58, 1], 0.25, 0.1292],
    [[0, 0, 1, 1], 0.3, 0.3],
    [[0.42, 0, 0.58, 1], -1, 0],
    [[0.42, 0, 0.58, 1], 2, 1],
    // x = 1 - (1 - s)^3 and y = s^3: s = 1 - 0.5^(1/3) at u = 0.5.
    [[1, 0, 1, 0], 0.5, (1 - Math.cbrt(0.5)) ** 3],
  ])('%j at %f', (ease, u, expected) => {
    expect(cubicBezier(ease, u)).toBeCloseTo(expected, 3);
  });
});

describe('normaliseAnimatorData', () => {
  it('reads the older single-clip form as one clip, the default when it autoplayed', () => {
    const old = { properties: [newTrack('x')], durationMs: 2000, autoplay: true };
    const data = normaliseAnimatorData(old);
    expect(data.clips).toHaveLength(1);
    expect(data.clips[0]).toMatchObject({ name: 'Animation', durationMs: 2000, iterationCount: 1, fillMode: 'forwards', events: [] });
    expect(data.clips[0]!.id).toMatch(/^ancl-[0-9a-f]{8}$/);
    expect(data.defaultClipId).toBe(data.clips[0]!.id);
    expect(normaliseAnimatorData({ properties: [] }).defaultClipId).toBeNull();
  });

  it.each([null, 'x', [], { clipz: [] }])('gives the empty form for %j', (value) => {
    expect(normaliseAnimatorData(value)).toEqual({ clips: [], defaultClipId: null });
  });

  it('fills missing events and default clip', () => {
    const data = normaliseAnimatorData({ clips: [{ id: 'ancl-1', name: 'A', properties: [] }] });
    expect(data.clips[0]!.events).toEqual([]);
    expect(data.defaultClipId).toBeNull();
  });
});

describe('compileAnimator', () => {
  const animator = (tracks: Track[]): SceneNodeOf<'animator'> =>
    ({
      id: 'ani-a',
      type: 'animator',
      props: {
        animatedProperties: {
          defaultClipId: null,
          clips: [{ id: 'ancl-c', name: 'C', durationMs: 1000, iterationCount: 1, fillMode: 'forwards', properties: tracks, events: [] }],
        },
      },
      children: [],
    }) as unknown as SceneNodeOf<'animator'>;

  it('writes a 1000 ms clip as percent blocks and a playing rule', () => {
    const { css } = compileAnimator(
      animator([
        {
          ...track('opacity', [
            [0, 0],
            [0.3333, 0.5],
            [1, 1],
          ]),
          id: 'anp-o',
        },
      ]),
    );
    const text = css.join('\n');
    expect(text).toContain('0% { opacity: 0; animation-timing-function: cubic-bezier(0, 0, 1, 1); }');
    expect(text).toContain('33.3% { opacity: 0.5;');
    expect(text).toMatch(/100% \{ opacity: 1; \}/);
    expect(text).toContain('animation: oxanim-ani-a-ancl-c-anp-o 1000ms linear 1 forwards;');
  });

  it('skips muted tracks and numbers the rest from 0', () => {
    const muted = { ...track('opacity', [[0, 0]]), id: 'anp-m', enabled: false };
    const { layers } = compileAnimator(animator([muted, { ...track('x', [[0, 0]]), id: 'anp-x' }]));
    expect(layers.map((layer) => [layer.track.id, layer.className])).toEqual([['anp-x', 'scene-ani-a-clip-ancl-c-layer-0']]);
  });
});
