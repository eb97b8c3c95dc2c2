// Small clips for the animation window's tests: tracks given as property and keyframe times/values.
import { DEFAULT_EASE, type Clip, type Track } from '../../animation/clips';

export function track(id: string, property: string, keys: [time: number, value: number | string][]): Track {
  return {
    id,
    property,
    enabled: true,
    targetNodeId: null,
    keyframes: keys.map(([time, value], i) => ({ id: `${id}-k${i}`, time, value, easeOut: [...DEFAULT_EASE] })),
  };
}

export function clip(tracks: Track[], durationMs = 1000): Clip {
  return { id: 'ancl-test', name: 'Animation', properties: tracks, events: [], durationMs, iterationCount: 1, fillMode: 'forwards' };
}

/** A track's keyframes as [id, time] pairs, times rounded to hide float noise. */
export const times = (track: Track) => track.keyframes.map((keyframe) => [keyframe.id, Math.round(keyframe.time * 1e6) / 1e6]);
