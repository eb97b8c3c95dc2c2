import { describe, expect, it } from 'vitest';
import { clip, times, track } from '../testing/clipBuilder';
import {
  addKeyframe,
  applyKeyframeChanges,
  copyKeyframes,
  duplicateKeyframe,
  filterHandlerInput,
  passedMarkers,
  pasteKeyframes,
  scaleTimes,
  selectionSpan,
} from './keyframeEdits';

describe('moving keyframes', () => {
  // 8 px at 0.15 px/ms on a 1000 ms clip is 8 / 150 of the timeline.
  const merge = 8 / 150;
  it.each([
    [
      'drops a neighbour within the distance, keeping the dragged one',
      [0, 0.5, 0.9],
      { 'a-k2': 0.52 },
      [
        ['a-k0', 0],
        ['a-k2', 0.52],
      ],
    ],
    ['keeps the dragged one when it lands between two close neighbours', [0.4, 0.44, 0.9], { 'a-k2': 0.42 }, [['a-k2', 0.42]]],
    [
      're-sorts a keyframe dragged past another',
      [0.2, 0.5, 0.9],
      { 'a-k2': 0.1 },
      [
        ['a-k2', 0.1],
        ['a-k0', 0.2],
        ['a-k1', 0.5],
      ],
    ],
    [
      'clamps to the end of the clip',
      [0, 0.5],
      { 'a-k1': 1.4 },
      [
        ['a-k0', 0],
        ['a-k1', 1],
      ],
    ],
  ])('%s', (_, keys, moved, expected) => {
    const subject = clip([
      track(
        'a',
        'x',
        keys.map((time) => [time, 0]),
      ),
    ]);
    applyKeyframeChanges(subject, new Map(Object.entries(moved).map(([id, time]) => [id, { time }])), merge);
    expect(times(subject.properties[0]!)).toEqual(expected);
  });

  it('merges only after a single keyframe moved', () => {
    const subject = clip([
      track('a', 'x', [
        [0, 0],
        [0.5, 0],
        [0.9, 0],
      ]),
    ]);
    applyKeyframeChanges(
      subject,
      new Map([
        ['a-k0', { time: 0.51 }],
        ['a-k2', { time: 0.95 }],
      ]),
      merge,
    );
    expect(times(subject.properties[0]!)).toEqual([
      ['a-k1', 0.5],
      ['a-k0', 0.51],
      ['a-k2', 0.95],
    ]);
  });

  it('adds a keyframe holding the track value at that time, sorted in', () => {
    const subject = track('a', 'x', [
      [0, 0],
      [1, 100],
    ]);
    const added = addKeyframe(subject, 0.5);
    expect(added.value).toBeCloseTo(50);
    expect(added.easeOut).toEqual([0.42, 0, 0.58, 1]);
    expect(subject.keyframes.map((keyframe) => keyframe.time)).toEqual([0, 0.5, 1]);
  });
});

describe('range scaling', () => {
  const selection = new Map([
    ['a', 0.2],
    ['b', 0.4],
    ['c', 0.6],
  ]);
  it.each([
    ['stretches from the start when the end moves', 'end', 0.2, { a: 0.2, b: 0.5, c: 0.8 }],
    ['shrinks towards the end when the start moves', 'start', 0.2, { a: 0.4, b: 0.5, c: 0.6 }],
    ['never brings the ends closer than 0.001', 'start', 0.9, { a: 0.599, b: 0.5995, c: 0.6 }],
    ['stops the dragged end at the clip end', 'end', 0.9, { a: 0.2, b: 0.6, c: 1 }],
  ] as const)('%s', (_, edge, delta, expected) => {
    const scaled = scaleTimes(selection, selectionSpan([...selection.values()])!, edge, delta);
    for (const [id, time] of Object.entries(expected)) expect(scaled.get(id)).toBeCloseTo(time, 9);
  });

  it('has no span for one time or keyframes at the same time', () => {
    expect(selectionSpan([0.3])).toBeNull();
    expect(selectionSpan([0.3, 0.3])).toBeNull();
  });
});

describe('copy and paste', () => {
  const source = () =>
    clip([
      track('a', 'x', [
        [0.3, 10],
        [0.8, 20],
      ]),
      track('b', 'opacity', [[0.5, 0.5]]),
    ]);

  it('pastes each keyframe on its own track at the paste time plus its offset, clamped', () => {
    const subject = source();
    const copied = copyKeyframes(subject, ['a-k0', 'b-k0']);
    expect(copied.map((entry) => [entry.trackId, entry.offset])).toEqual([
      ['a', 0],
      ['b', 0.2],
    ]);
    const pasted = pasteKeyframes(subject, copied, 0.9);
    const [a, b] = subject.properties;
    expect(a!.keyframes.find((keyframe) => keyframe.id === pasted[0])).toMatchObject({ time: 0.9, value: 10 });
    expect(b!.keyframes.find((keyframe) => keyframe.id === pasted[1])).toMatchObject({ time: 1, value: 0.5 });
    expect(a!.keyframes.map((keyframe) => keyframe.time)).toEqual([0.3, 0.8, 0.9]);
  });

  it('skips keyframes of tracks removed since the copy', () => {
    const subject = source();
    const copied = copyKeyframes(subject, ['a-k0', 'b-k0']);
    subject.properties.splice(1, 1);
    expect(pasteKeyframes(subject, copied, 0)).toHaveLength(1);
  });

  it.each([
    ['later', 0.5, 0.66],
    ['earlier when later would pass the end', 0.9, 0.74],
  ])('duplicates %s', (_, time, expected) => {
    const subject = clip([track('a', 'x', [[time, 5]])]);
    const id = duplicateKeyframe(subject, 'a-k0', 24 / 150)!;
    expect(subject.properties[0]!.keyframes.find((keyframe) => keyframe.id === id)!.time).toBeCloseTo(expected);
  });
});

describe('event markers', () => {
  it('flashes only markers the playhead passed going forward', () => {
    const subject = clip([]);
    subject.events = [
      { id: 'm1', time: 0.25, handler: '' },
      { id: 'm2', time: 0.5, handler: '' },
    ];
    expect(passedMarkers(subject, 200, 250)).toEqual(['m1']);
    expect(passedMarkers(subject, 250, 600)).toEqual(['m2']);
    expect(passedMarkers(subject, 600, 100)).toEqual([]);
  });

  it.each([
    ['onHit', 'onHit'],
    ['say hello', 'say_hello'],
    ['play(2)', 'play(2)'],
    ['a-b.c;$', 'abc'],
    ['grüße', 'grüße'],
  ])('keeps %j as %j in the handler field', (typed, kept) => expect(filterHandlerInput(typed)).toBe(kept));
});
