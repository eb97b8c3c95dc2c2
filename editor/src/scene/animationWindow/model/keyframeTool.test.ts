import { describe, expect, it } from 'vitest';
import type { Clip } from '../../animation/clips';
import { clip, times, track } from '../testing/clipBuilder';
import { EVENT_LANE_HEIGHT, LANE_HEIGHT, keyframesInRect } from './dopeSheetGeometry';
import { KeyframeTool, type Hit, type ToolContext } from './keyframeTool';

// Two lanes of a 1000 ms clip at 0.15 px/ms: 150 px of timeline.
const lane = (index: number) => EVENT_LANE_HEIGHT + index * LANE_HEIGHT + LANE_HEIGHT / 2;
const fixture = () =>
  clip([
    track('a', 'x', [
      [0, 0],
      [0.2, 10],
      [1, 0],
    ]),
    track('b', 'opacity', [
      [0.1, 1],
      [0.6, 0],
    ]),
  ]);

function context(subject: Clip, selected: string[] = [], graph = false): ToolContext {
  return {
    clip: subject,
    pxPerTime: 150,
    selectedKeyframeIds: selected,
    valuePerPixel: () => (graph ? 0.5 : 0),
    keyframesIn: (rect) => keyframesInRect(subject.properties, rect, 150),
    selectsTrack: !graph,
  };
}

/** Presses at `from` on `hit`, moves through `path` and releases at the last point. */
function gesture(tool: KeyframeTool, hit: Hit, ctx: ToolContext, from: [number, number], path: [number, number][], shift = false) {
  const down = tool.down(hit, { x: from[0], y: from[1], shift }, ctx);
  for (const [x, y] of path) tool.move({ x, y, shift });
  const [x, y] = path[path.length - 1] ?? from;
  return { down, up: tool.up({ x, y, shift }) };
}

describe('the keyframe pointer tool', () => {
  it.each([
    ['covering both lanes from 10 to 100 px', [10, lane(0) - 5], [[100, lane(1)]], false, ['a-k1', 'b-k0', 'b-k1']],
    ['covering one lane', [0, lane(1) - 3], [[160, lane(1) + 3]], false, ['b-k0', 'b-k1']],
    ['with Shift, adding to the selection', [10, lane(1)], [[20, lane(1) + 1]], true, ['a-k2', 'b-k0']],
    ['smaller than 2 px without Shift, clearing it', [10, lane(1)], [[11, lane(1) + 1]], false, []],
  ] as const)('selects by marquee %s', (_, from, path, shift, expected) => {
    const { up } = gesture(
      new KeyframeTool(),
      { kind: 'empty' },
      context(fixture(), ['a-k2']),
      [...from],
      path.map((p) => [...p]),
      shift,
    );
    expect(up.select?.keyframeIds).toEqual(expected);
  });

  it('selects a clicked keyframe and its track, and a plain click narrows a selection', () => {
    const tool = new KeyframeTool();
    const hit: Hit = { kind: 'keyframe', keyframeId: 'b-k0', trackId: 'b' };
    const { down, up } = gesture(tool, hit, context(fixture(), ['a-k1', 'b-k0']), [15, lane(1)], [[16, lane(1)]]);
    expect(down.select).toMatchObject({ trackIds: ['b'], keyframeIds: ['a-k1', 'b-k0'] });
    expect(up).toEqual({ select: { keyframeIds: ['b-k0'] } });
    expect(tool.down(hit, { x: 15, y: lane(1), shift: true }, context(fixture(), ['a-k1', 'b-k0'])).select?.keyframeIds).toEqual(['a-k1']);
  });

  it('ignores movement of 2 px and moves the whole selection beyond it', () => {
    const subject = fixture();
    const hit: Hit = { kind: 'keyframe', keyframeId: 'a-k1', trackId: 'a' };
    expect(gesture(new KeyframeTool(), hit, context(subject, ['a-k1', 'b-k0']), [30, lane(0)], [[32, lane(0)]]).up.edit).toBeUndefined();
    const { up } = gesture(new KeyframeTool(), hit, context(subject, ['a-k1', 'b-k0']), [30, lane(0)], [[45, lane(0) + 7]]);
    up.edit!(subject);
    expect(times(subject.properties[0]!)).toEqual([
      ['a-k0', 0],
      ['a-k1', 0.3],
      ['a-k2', 1],
    ]);
    expect(times(subject.properties[1]!)).toEqual([
      ['b-k0', 0.2],
      ['b-k1', 0.6],
    ]);
  });

  it('merges keyframes within 8 px into one dragged alone', () => {
    const subject = fixture();
    const hit: Hit = { kind: 'keyframe', keyframeId: 'a-k1', trackId: 'a' };
    // From 30 px to 5 px: 5 px from the keyframe at 0.
    gesture(new KeyframeTool(), hit, context(subject), [30, lane(0)], [[5, lane(0)]]).up.edit!(subject);
    expect(times(subject.properties[0]!)).toEqual([
      ['a-k1', 0.033333],
      ['a-k2', 1],
    ]);
  });

  it('moves values with vertical movement in the graph, upwards increasing', () => {
    const subject = fixture();
    const hit: Hit = { kind: 'keyframe', keyframeId: 'a-k1', trackId: 'a' };
    gesture(new KeyframeTool(), hit, context(subject, [], true), [30, 100], [[30, 80]]).up.edit!(subject);
    expect(subject.properties[0]!.keyframes[1]).toMatchObject({ time: 0.2, value: 20 });
  });

  it('scales the selection from a range handle and previews before it commits', () => {
    const subject = fixture();
    const tool = new KeyframeTool();
    tool.down({ kind: 'scale', edge: 'end' }, { x: 90, y: 0, shift: false }, context(subject, ['b-k0', 'b-k1']));
    const preview = tool.move({ x: 105, y: 0, shift: false }).preview;
    expect(preview?.keyframes?.get('b-k1')?.time).toBeCloseTo(0.7);
    expect(times(subject.properties[1]!)).toEqual([
      ['b-k0', 0.1],
      ['b-k1', 0.6],
    ]);
    tool.up({ x: 105, y: 0, shift: false }).edit!(subject);
    expect(times(subject.properties[1]!)).toEqual([
      ['b-k0', 0.1],
      ['b-k1', 0.7],
    ]);
  });

  it('drags a marker clamped to the clip and re-sorts the markers on release', () => {
    const subject = fixture();
    subject.events = [
      { id: 'm1', time: 0.2, handler: '' },
      { id: 'm2', time: 0.5, handler: '' },
    ];
    const { down, up } = gesture(new KeyframeTool(), { kind: 'marker', markerId: 'm1' }, context(subject), [30, 5], [[400, 5]]);
    expect(down.select).toEqual({ markerId: 'm1', keyframeIds: [] });
    up.edit!(subject);
    expect(subject.events.map((marker) => [marker.id, marker.time])).toEqual([
      ['m2', 0.5],
      ['m1', 1],
    ]);
  });
});
