import { describe, expect, it } from 'vitest';
import { newClip, newEventMarker, newTrack, type Clip } from '../../animation/clips';
import { clampDuration, deleteClip, duplicateClip, setClipDuration, uniqueClipName } from './clipEdits';

function clipWith(times: number[], durationMs = 1000): Clip {
  const clip = newClip('Walk');
  clip.durationMs = durationMs;
  const track = newTrack('x');
  track.keyframes = times.map((time, i) => ({ ...track.keyframes[0]!, id: `k${i}`, time, value: i }));
  clip.properties.push(track);
  return clip;
}

describe('clip names', () => {
  it.each([
    [[], 'Animation'],
    [['Animation'], 'Animation 2'],
    [['Animation', 'Animation 2', 'Animation 4'], 'Animation 3'],
    [['Animation 2'], 'Animation'],
  ])('with %j the next is %s', (names, expected) => {
    expect(uniqueClipName(names.map((name) => newClip(name)))).toBe(expected);
  });
});

describe('duplicating and deleting', () => {
  it('copies deeply with fresh ids, after the original, under a free name', () => {
    const walk = clipWith([0, 0.5, 1]);
    walk.events.push(newEventMarker(0.3));
    const run = newClip('Run');
    const data = { clips: [walk, run], defaultClipId: null };
    const copy = duplicateClip(data, walk.id)!;
    expect(data.clips.map((clip) => clip.name)).toEqual(['Walk', 'Walk 2', 'Run']);
    const ids = (clip: Clip) => [
      clip.id,
      ...clip.properties.flatMap((t) => [t.id, ...t.keyframes.map((k) => k.id)]),
      ...clip.events.map((e) => e.id),
    ];
    expect(ids(copy).filter((id) => ids(walk).includes(id))).toEqual([]);
    copy.properties[0]!.keyframes[0]!.value = 99;
    expect(walk.properties[0]!.keyframes[0]!.value).toBe(0);
  });

  it('clears the default mark of a deleted default and selects the first left', () => {
    const [a, b] = [newClip('A'), newClip('B')];
    const data = { clips: [a, b], defaultClipId: a.id };
    expect(deleteClip(data, a.id)).toBe(b.id);
    expect(data.defaultClipId).toBeNull();
    expect(deleteClip(data, b.id)).toBeNull();
  });
});

describe('duration', () => {
  it.each([
    [499, 500],
    [6001, 6000],
    [1234, 1230],
    [1235, 1240],
    [Number.NaN, 1000],
  ])('accepts %d as %d', (typed, expected) => expect(clampDuration(typed)).toBe(expected));

  it('keeps absolute times when growing and clamps when shrinking', () => {
    const clip = clipWith([0, 0.8]);
    clip.events.push(newEventMarker(0.9));
    setClipDuration(clip, 2000);
    expect(clip.properties[0]!.keyframes.map((k) => k.time)).toEqual([0, 0.4]);
    expect(clip.events[0]!.time).toBeCloseTo(0.45);
    setClipDuration(clip, 500);
    expect(clip.properties[0]!.keyframes.map((k) => k.time)).toEqual([0, 1]);
    expect(clip.events[0]!.time).toBe(1);
  });

  it('merges keyframes within 4 ms of the one kept before, keeping the earlier', () => {
    // At 1000 ms: 600, 603 (3 ms after 600: merged), 606 (6 ms after the kept 600: kept), 900, 1000.
    const clip = clipWith([0.6, 0.603, 0.606, 0.9, 1]);
    setClipDuration(clip, 500);
    // At 500 ms all of 600..1000 clamp to the end: only the first survives there.
    expect(clip.properties[0]!.keyframes.map((k) => [k.id, k.time])).toEqual([['k0', 1]]);

    const wide = clipWith([0.6, 0.603, 0.606, 0.9]);
    setClipDuration(wide, 990);
    expect(wide.properties[0]!.keyframes.map((k) => k.id)).toEqual(['k0', 'k2', 'k3']);
  });
});
