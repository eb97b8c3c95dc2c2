// Clip-level edits of the animation window: naming, copying, deleting, the default clip and the
// duration. Pure functions over the animator's data; the store wraps each in one scene edit.
import { animationId, type AnimatorData, type Clip } from '../../animation/clips';

export const MIN_DURATION_MS = 500;
export const MAX_DURATION_MS = 6000;
export const DURATION_STEP_MS = 10;
/** Keyframes closer than this after a duration change collapse into the earlier one. */
export const MERGE_MS = 4;

/** `base` when no clip holds it, else `base` and the first free number from 2. */
export function uniqueClipName(clips: readonly Clip[], base = 'Animation'): string {
  const taken = new Set(clips.map((clip) => clip.name));
  if (!taken.has(base)) return base;
  for (let n = 2; ; n++) if (!taken.has(`${base} ${n}`)) return `${base} ${n}`;
}

/** A deep copy with fresh clip, track, keyframe and marker ids. */
export function copyClip(clip: Clip, name: string): Clip {
  const copy = structuredClone(clip) as Clip;
  copy.id = animationId('ancl-');
  copy.name = name;
  for (const track of copy.properties) {
    track.id = animationId('anp-');
    for (const keyframe of track.keyframes) keyframe.id = animationId('ank-');
  }
  for (const marker of copy.events) marker.id = animationId('ane-');
  return copy;
}

/** Inserts a copy after `clipId`; returns the copy, or null when the clip is gone. */
export function duplicateClip(data: AnimatorData, clipId: string): Clip | null {
  const index = data.clips.findIndex((clip) => clip.id === clipId);
  if (index < 0) return null;
  const copy = copyClip(data.clips[index]!, uniqueClipName(data.clips, data.clips[index]!.name));
  data.clips.splice(index + 1, 0, copy);
  return copy;
}

/** Removes a clip (and the default mark it held); returns the clip to select next. */
export function deleteClip(data: AnimatorData, clipId: string): string | null {
  data.clips = data.clips.filter((clip) => clip.id !== clipId);
  if (data.defaultClipId === clipId) data.defaultClipId = null;
  return data.clips[0]?.id ?? null;
}

/** A duration the editor accepts: whole steps of 10 ms between 500 and 6000. */
export function clampDuration(ms: number): number {
  if (!Number.isFinite(ms)) return 1000;
  const stepped = Math.round(ms / DURATION_STEP_MS) * DURATION_STEP_MS;
  return Math.min(MAX_DURATION_MS, Math.max(MIN_DURATION_MS, stepped));
}

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

/**
 * Sets the duration, keeping keyframes and markers at the same absolute times where they still
 * fit, then drops keyframes that landed within 4 ms of the one kept before them on their track.
 */
export function setClipDuration(clip: Clip, ms: number): void {
  const next = clampDuration(ms);
  const previous = clip.durationMs > 0 ? clip.durationMs : next;
  if (next === clip.durationMs) return;
  const rescale = (time: number) => clamp01((time * previous) / next);
  const gap = MERGE_MS / next;
  for (const track of clip.properties) {
    const sorted = track.keyframes.map((keyframe) => ({ ...keyframe, time: rescale(keyframe.time) })).sort((a, b) => a.time - b.time);
    const kept: typeof sorted = [];
    for (const keyframe of sorted) {
      const last = kept[kept.length - 1];
      if (last && keyframe.time - last.time < gap) continue;
      kept.push(keyframe);
    }
    track.keyframes = kept;
  }
  clip.events = clip.events.map((marker) => ({ ...marker, time: rescale(marker.time) })).sort((a, b) => a.time - b.time);
  clip.durationMs = next;
}
