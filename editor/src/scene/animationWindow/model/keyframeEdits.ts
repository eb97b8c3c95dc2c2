// Edits of keyframes and event markers shared by the dope sheet, the graph editor and the
// keyframe inspector. Every function mutates the clip it is given: the window runs them inside
// one scene edit, which records the change for undo.
import { DEFAULT_EASE, animationId, newEventMarker, valueAt, type Clip, type Ease, type Keyframe, type Track } from '../../animation/clips';

export const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

/** Keyframes closer than this many pixels after a single drag become one. */
export const MERGE_PX = 8;
/** How far "Duplicate keyframe" puts the copy, in pixels. */
export const DUPLICATE_PX = 24;
/** The closest a range scale brings the selection's ends together (normalised time). */
export const MIN_SCALE_SPAN = 0.001;

export interface KeyframeRef {
  track: Track;
  keyframe: Keyframe;
}

/** The selected keyframes that still exist, in track then time order. */
export function keyframesById(clip: Clip, ids: Iterable<string>): KeyframeRef[] {
  const wanted = new Set(ids);
  return clip.properties.flatMap((track) =>
    track.keyframes.filter((keyframe) => wanted.has(keyframe.id)).map((keyframe) => ({ track, keyframe })),
  );
}

export function sortKeyframes(track: Track): void {
  track.keyframes.sort((a, b) => a.time - b.time);
}

/**
 * Sorts the track and merges keyframes that lie within `distance` (normalised time) of the
 * previously kept one; `survivorId`, the keyframe just dragged, always stays.
 */
export function sortAndMerge(track: Track, survivorId: string, distance: number): void {
  sortKeyframes(track);
  const kept: Keyframe[] = [];
  for (const keyframe of track.keyframes) {
    const previous = kept[kept.length - 1];
    if (previous && keyframe.time - previous.time <= distance) {
      if (keyframe.id === survivorId) kept[kept.length - 1] = keyframe;
      continue;
    }
    kept.push(keyframe);
  }
  track.keyframes = kept;
}

/**
 * Adds a keyframe at `time` holding the given value, or the track's value there, with the default
 * easing. Ids may be made before the edit runs, so that the pane can select what the edit adds.
 */
export function addKeyframe(track: Track, time: number, value?: number | string, id = animationId('ank-')): Keyframe {
  const at = clamp01(time);
  const keyframe: Keyframe = { id, time: at, value: value ?? valueAt(track, at), easeOut: [...DEFAULT_EASE] };
  track.keyframes.push(keyframe);
  sortKeyframes(track);
  return keyframe;
}

export function deleteKeyframes(clip: Clip, ids: Iterable<string>): void {
  const doomed = new Set(ids);
  for (const track of clip.properties) track.keyframes = track.keyframes.filter((keyframe) => !doomed.has(keyframe.id));
}

export interface KeyframeChange {
  time?: number;
  value?: number | string;
  easeOut?: Ease;
}

/**
 * Applies the changes a pointer gesture or a field produced and keeps every touched track sorted.
 * With `mergeDistance`, a change of one keyframe's time also merges its neighbours into it.
 */
export function applyKeyframeChanges(clip: Clip, changes: ReadonlyMap<string, KeyframeChange>, mergeDistance?: number): void {
  const touched = new Set<Track>();
  for (const { track, keyframe } of keyframesById(clip, changes.keys())) {
    const change = changes.get(keyframe.id)!;
    if (change.time !== undefined) keyframe.time = clamp01(change.time);
    if (change.value !== undefined) keyframe.value = change.value;
    if (change.easeOut) keyframe.easeOut = [...change.easeOut];
    touched.add(track);
  }
  const [onlyId] = changes.keys();
  for (const track of touched) {
    if (mergeDistance !== undefined && changes.size === 1 && onlyId) sortAndMerge(track, onlyId, mergeDistance);
    else sortKeyframes(track);
  }
}

/* ---------- range scaling ---------- */

export interface TimeSpan {
  start: number;
  end: number;
}

/** The selection's earliest and latest time, or null when it does not span two different times. */
export function selectionSpan(times: readonly number[]): TimeSpan | null {
  if (times.length < 2) return null;
  const start = Math.min(...times);
  const end = Math.max(...times);
  return end > start ? { start, end } : null;
}

/**
 * The times after dragging one end of the span by `delta`: every time is scaled about the
 * opposite end, and the dragged end stays on its side, at least MIN_SCALE_SPAN away.
 */
export function scaleTimes(times: ReadonlyMap<string, number>, span: TimeSpan, edge: 'start' | 'end', delta: number): Map<string, number> {
  const anchor = edge === 'end' ? span.start : span.end;
  const moved =
    edge === 'end'
      ? Math.min(1, Math.max(anchor + MIN_SCALE_SPAN, span.end + delta))
      : Math.max(0, Math.min(anchor - MIN_SCALE_SPAN, span.start + delta));
  const factor = (moved - anchor) / ((edge === 'end' ? span.end : span.start) - anchor);
  return new Map([...times].map(([id, time]) => [id, clamp01(anchor + (time - anchor) * factor)]));
}

/* ---------- copy and paste ---------- */

export interface CopiedKeyframe {
  trackId: string;
  /** Normalised time after the earliest copied keyframe. */
  offset: number;
  value: number | string;
  easeOut: Ease;
}

export function copyKeyframes(clip: Clip, ids: Iterable<string>): CopiedKeyframe[] {
  const refs = keyframesById(clip, ids);
  if (refs.length === 0) return [];
  const earliest = Math.min(...refs.map(({ keyframe }) => keyframe.time));
  return refs.map(({ track, keyframe }) => ({
    trackId: track.id,
    offset: keyframe.time - earliest,
    value: keyframe.value,
    easeOut: [...keyframe.easeOut] as Ease,
  }));
}

/** Adds the copied keyframes at `time` + their offsets to the tracks they came from; returns the new ids. */
export function pasteKeyframes(
  clip: Clip,
  copied: readonly CopiedKeyframe[],
  time: number,
  ids = copied.map(() => animationId('ank-')),
): string[] {
  const pasted: string[] = [];
  for (const [index, entry] of copied.entries()) {
    const track = clip.properties.find((candidate) => candidate.id === entry.trackId);
    if (!track) continue;
    const keyframe: Keyframe = {
      id: ids[index]!,
      time: clamp01(time + entry.offset),
      value: entry.value,
      easeOut: [...entry.easeOut],
    };
    track.keyframes.push(keyframe);
    pasted.push(keyframe.id);
  }
  for (const track of clip.properties) sortKeyframes(track);
  return pasted;
}

/** Copies one keyframe `distance` later, or as far earlier when later would pass the end; returns the copy's id. */
export function duplicateKeyframe(clip: Clip, id: string, distance: number, copyId = animationId('ank-')): string | null {
  const [ref] = keyframesById(clip, [id]);
  if (!ref) return null;
  const { track, keyframe } = ref;
  const time = keyframe.time + distance > 1 ? keyframe.time - distance : keyframe.time + distance;
  const copy: Keyframe = { ...keyframe, id: copyId, time: clamp01(time), easeOut: [...keyframe.easeOut] };
  track.keyframes.push(copy);
  sortKeyframes(track);
  return copy.id;
}

/* ---------- event markers ---------- */

export const sortMarkers = (clip: Clip) => clip.events.sort((a, b) => a.time - b.time);

export function addMarker(clip: Clip, time: number, id?: string): string {
  const marker = newEventMarker(time);
  if (id) marker.id = id;
  clip.events.push(marker);
  sortMarkers(clip);
  return marker.id;
}

export function setMarker(clip: Clip, id: string, change: { time?: number; handler?: string }): void {
  const marker = clip.events.find((candidate) => candidate.id === id);
  if (!marker) return;
  if (change.time !== undefined) marker.time = clamp01(change.time);
  if (change.handler !== undefined) marker.handler = change.handler;
  sortMarkers(clip);
}

export function deleteMarker(clip: Clip, id: string): void {
  clip.events = clip.events.filter((marker) => marker.id !== id);
}

/**
 * The markers the playhead passed moving forward from `fromMs` to `toMs` (a step back passes
 * none), so the event lane can flash them.
 */
export function passedMarkers(clip: Clip, fromMs: number, toMs: number): string[] {
  if (!(toMs > fromMs)) return [];
  return clip.events
    .filter((marker) => fromMs < marker.time * clip.durationMs && marker.time * clip.durationMs <= toMs)
    .map((marker) => marker.id);
}

/** What the handler field keeps of typed text: letters, digits, "_" and parentheses; whitespace becomes "_". */
export const filterHandlerInput = (text: string) => text.replace(/\s/g, '_').replace(/[^\p{L}\p{N}_()]/gu, '');
