// Where things sit in the dope sheet: the event lane on top, then one lane per track.
import type { Track } from '../../animation/clips';
import type { Rect } from './keyframeTool';

export const EVENT_LANE_HEIGHT = 24;
export const LANE_HEIGHT = 29;
/** Half the width of a keyframe's diamond, and how near a press must be to hit it. */
export const KEYFRAME_RADIUS = 6;

export const laneTop = (index: number) => EVENT_LANE_HEIGHT + index * LANE_HEIGHT;

/** The track lane under a height in the pane, or null (event lane, below the last lane). */
export function laneAt(tracks: readonly Track[], y: number): Track | null {
  if (y < EVENT_LANE_HEIGHT) return null;
  return tracks[Math.floor((y - EVENT_LANE_HEIGHT) / LANE_HEIGHT)] ?? null;
}

/** The keyframe drawn nearest to x in a lane, within KEYFRAME_RADIUS; later ones are drawn on top and win ties. */
export function keyframeAt(track: Track, x: number, pxPerTime: number): string | null {
  let best: { id: string; distance: number } | null = null;
  for (const keyframe of track.keyframes) {
    const distance = Math.abs(keyframe.time * pxPerTime - x);
    if (distance <= KEYFRAME_RADIUS && (!best || distance <= best.distance)) best = { id: keyframe.id, distance };
  }
  return best?.id ?? null;
}

/** Every keyframe of the lanes the rectangle covers whose time lies in its horizontal span. */
export function keyframesInRect(tracks: readonly Track[], rect: Rect, pxPerTime: number): string[] {
  return tracks.flatMap((track, index) => {
    const top = laneTop(index);
    if (rect.bottom < top || rect.top > top + LANE_HEIGHT) return [];
    return track.keyframes
      .filter((keyframe) => keyframe.time * pxPerTime >= rect.left && keyframe.time * pxPerTime <= rect.right)
      .map((keyframe) => keyframe.id);
  });
}
