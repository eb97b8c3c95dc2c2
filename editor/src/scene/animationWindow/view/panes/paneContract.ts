import type { Clip, Track } from '../../../animation/clips';

/**
 * What the animation window hands its editing panes (dope sheet, graph editor, keyframe inspector).
 * The panes are controlled: they draw from these props and change nothing themselves; every edit
 * comes back as `edit`, which the window applies to the animator through the scene editor (so it
 * marks the scene dirty and lands in the scene's undo history).
 */
export interface PaneProps {
  clip: Clip;
  /** Dope sheet: the track rows in list order. Graph editor: the selected tracks. */
  tracks: readonly Track[];
  /** Pixels per millisecond of the shared timeline. */
  zoom: number;
  playheadMs: number;
  selectedTrackIds: readonly string[];
  selectedKeyframeIds: readonly string[];
  selectedMarkerId: string | null;
}

/** A selection change; fields left out stay as they are. */
export interface PaneSelection {
  trackIds?: string[];
  keyframeIds?: string[];
  markerId?: string | null;
}

export interface PaneEmits {
  /** Mutates the clip in place; the window wraps it in one scene edit. */
  edit: [apply: (clip: Clip) => void];
  select: [selection: PaneSelection];
  seek: [ms: number];
}
