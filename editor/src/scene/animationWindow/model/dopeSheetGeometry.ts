// Where things sit in the dope sheet: the event lane on top, then one lane per track.
import type { Track } from '../../animation/clips';
import type { Point, Rect } from './keyframeTool';
import { selectionSpan } from './keyframeEdits';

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

/** The keyframe or marker drawn nearest to x, within KEYFRAME_RADIUS; later ones are drawn on top and win ties. */
export function nearestAt(items: readonly { id: string; time: number }[], x: number, pxPerTime: number): string | null {
  let best: { id: string; distance: number } | null = null;
  for (const item of items) {
    const distance = Math.abs(item.time * pxPerTime - x);
    if (distance <= KEYFRAME_RADIUS && (!best || distance <= best.distance)) best = { id: item.id, distance };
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

/** How far from a range handle's line a press still grabs it, and the height of its grips. */
const HANDLE_REACH = 5;
export const HANDLE_GRIP = 7;

export interface ScaleBand {
  start: number;
  end: number;
  top: number;
  bottom: number;
}

/** Where the range-scale handles stand: at the earliest and latest selected time, over the lanes holding the selection. */
export function scaleBand(tracks: readonly Track[], selectedIds: ReadonlySet<string>, pxPerTime: number): ScaleBand | null {
  const times: number[] = [];
  const lanes: number[] = [];
  tracks.forEach((track, index) => {
    for (const keyframe of track.keyframes) {
      if (!selectedIds.has(keyframe.id)) continue;
      times.push(keyframe.time);
      lanes.push(index);
    }
  });
  const span = selectionSpan(times);
  if (!span) return null;
  return {
    start: span.start * pxPerTime,
    end: span.end * pxPerTime,
    top: laneTop(Math.min(...lanes)),
    bottom: laneTop(Math.max(...lanes)) + LANE_HEIGHT,
  };
}

/** The handle whose grip (at the band's top or bottom edge, clear of the keyframes) is under the point. */
export function scaleHandleAt(band: ScaleBand | null, point: Point): 'start' | 'end' | null {
  if (!band) return null;
  const onGrip =
    (point.y >= band.top && point.y <= band.top + HANDLE_GRIP) || (point.y >= band.bottom - HANDLE_GRIP && point.y <= band.bottom);
  if (!onGrip) return null;
  if (Math.abs(point.x - band.start) <= HANDLE_REACH) return 'start';
  if (Math.abs(point.x - band.end) <= HANDLE_REACH) return 'end';
  return null;
}
