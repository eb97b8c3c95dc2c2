// The pointer tool of the dope sheet and the graph editor: a small state machine over what the
// pane says the pointer hit. It answers with a selection to show, a preview to draw while the
// pointer moves, and on release one edit for the window to apply (so a drag is one undo step).
import type { Clip } from '../../animation/clips';
import { easeFromHandle, roundValue, type Segment } from './graphRange';
import {
  MERGE_PX,
  applyKeyframeChanges,
  clamp01,
  keyframesById,
  scaleTimes,
  selectionSpan,
  setMarker,
  type KeyframeChange,
} from './keyframeEdits';

/** A press must move further than this (px) to become a drag. */
export const DRAG_THRESHOLD = 2;

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export type Hit =
  | { kind: 'keyframe'; keyframeId: string; trackId: string }
  | { kind: 'marker'; markerId: string }
  | { kind: 'scale'; edge: 'start' | 'end' }
  | { kind: 'handle'; keyframeId: string; handle: 1 | 2 }
  | { kind: 'empty' };

/** What the pane knows about its drawing when a gesture starts. */
export interface ToolContext {
  clip: Clip;
  /** Pixels per unit of normalised time: the clip's duration times the zoom. */
  pxPerTime: number;
  selectedKeyframeIds: readonly string[];
  /** Value change per pixel of upward movement for a track's keyframes; 0 where values do not move. */
  valuePerPixel: (trackId: string) => number;
  keyframesIn: (rect: Rect) => string[];
  /** The graph segment a keyframe starts, for its easing handles. */
  segmentOf?: (keyframeId: string) => Segment | null;
  /** The dope sheet selects a clicked keyframe's track; the graph keeps its curves. */
  selectsTrack: boolean;
}

export interface PointerInput extends Point {
  shift: boolean;
}

export interface Selection {
  trackIds?: string[];
  keyframeIds?: string[];
  markerId?: string | null;
}

export interface Preview {
  keyframes?: Map<string, KeyframeChange>;
  marker?: { id: string; time: number };
  marquee?: Rect;
}

export interface ToolResult {
  select?: Selection;
  /** What to draw instead of the clip's own data; null ends a preview. */
  preview?: Preview | null;
  edit?: (clip: Clip) => void;
}

type State =
  | { name: 'idle' }
  | {
      name: 'pressed';
      hit: Hit;
      origin: Point;
      shift: boolean;
      context: ToolContext;
      dragIds: string[];
      dragging: boolean;
      preview: Preview | null;
    }
  | { name: 'marquee'; origin: Point; context: ToolContext; shift: boolean; rect: Rect };

const rectOf = (a: Point, b: Point): Rect => ({
  left: Math.min(a.x, b.x),
  top: Math.min(a.y, b.y),
  right: Math.max(a.x, b.x),
  bottom: Math.max(a.y, b.y),
});

export class KeyframeTool {
  state: State = { name: 'idle' };

  down(hit: Hit, input: PointerInput, context: ToolContext): ToolResult {
    const origin = { x: input.x, y: input.y };
    const selected = context.selectedKeyframeIds;
    if (hit.kind === 'empty') {
      this.state = { name: 'marquee', origin, context, shift: input.shift, rect: rectOf(origin, origin) };
      return {};
    }
    if (hit.kind === 'keyframe') {
      const trackIds = context.selectsTrack ? { trackIds: [hit.trackId] } : {};
      if (input.shift) {
        const has = selected.includes(hit.keyframeId);
        const keyframeIds = has ? selected.filter((id) => id !== hit.keyframeId) : [...selected, hit.keyframeId];
        this.state = has
          ? { name: 'idle' }
          : { name: 'pressed', hit, origin, shift: input.shift, context, dragIds: keyframeIds, dragging: false, preview: null };
        return { select: { ...trackIds, keyframeIds, markerId: null } };
      }
      // Pressing a selected keyframe drags the whole selection; a click without a drag narrows it on release.
      const dragIds = selected.includes(hit.keyframeId) ? [...selected] : [hit.keyframeId];
      this.state = { name: 'pressed', hit, origin, shift: input.shift, context, dragIds, dragging: false, preview: null };
      return { select: { ...trackIds, keyframeIds: dragIds, markerId: null } };
    }
    this.state = { name: 'pressed', hit, origin, shift: input.shift, context, dragIds: [...selected], dragging: false, preview: null };
    return hit.kind === 'marker' ? { select: { markerId: hit.markerId, keyframeIds: [] } } : {};
  }

  move(input: PointerInput): ToolResult {
    const state = this.state;
    if (state.name === 'marquee') {
      state.rect = rectOf(state.origin, input);
      return { preview: { marquee: state.rect } };
    }
    if (state.name !== 'pressed') return {};
    const dx = input.x - state.origin.x;
    const dy = input.y - state.origin.y;
    if (!state.dragging && Math.hypot(dx, dy) <= DRAG_THRESHOLD) return {};
    state.dragging = true;
    state.preview = dragPreview(state.hit, state.context, state.dragIds, dx, dy, input);
    return { preview: state.preview };
  }

  up(input: PointerInput): ToolResult {
    const state = this.state;
    this.state = { name: 'idle' };
    if (state.name === 'marquee') {
      const rect = rectOf(state.origin, input);
      const small = rect.right - rect.left < DRAG_THRESHOLD && rect.bottom - rect.top < DRAG_THRESHOLD;
      if (small && !state.shift) return { preview: null, select: { keyframeIds: [], markerId: null } };
      const inside = state.context.keyframesIn(rect);
      const keyframeIds = state.shift ? [...new Set([...state.context.selectedKeyframeIds, ...inside])] : inside;
      return { preview: null, select: { keyframeIds, markerId: null } };
    }
    if (state.name !== 'pressed') return {};
    if (!state.dragging) {
      const { hit } = state;
      if (hit.kind === 'keyframe' && !state.shift && state.dragIds.length > 1) return { select: { keyframeIds: [hit.keyframeId] } };
      return {};
    }
    const preview = state.preview;
    const edit = preview ? commit(state.hit, state.context, state.dragIds, preview) : undefined;
    return { preview: null, edit };
  }

  cancel(): ToolResult {
    const wasActive = this.state.name !== 'idle';
    this.state = { name: 'idle' };
    return wasActive ? { preview: null } : {};
  }
}

function dragPreview(hit: Hit, context: ToolContext, dragIds: string[], dx: number, dy: number, at: Point): Preview | null {
  const { clip, pxPerTime } = context;
  const dt = dx / pxPerTime;
  if (hit.kind === 'marker') {
    const marker = clip.events.find((candidate) => candidate.id === hit.markerId);
    return marker ? { marker: { id: marker.id, time: clamp01(marker.time + dt) } } : null;
  }
  if (hit.kind === 'handle') {
    const segment = context.segmentOf?.(hit.keyframeId);
    if (!segment) return null;
    return { keyframes: new Map([[hit.keyframeId, { easeOut: easeFromHandle(segment, hit.handle, at) }]]) };
  }
  const refs = keyframesById(clip, dragIds);
  if (hit.kind === 'scale') {
    const times = new Map(refs.map(({ keyframe }) => [keyframe.id, keyframe.time]));
    const span = selectionSpan([...times.values()]);
    if (!span) return null;
    const scaled = scaleTimes(times, span, hit.edge, dt);
    return { keyframes: new Map([...scaled].map(([id, time]) => [id, { time }])) };
  }
  const changes = new Map<string, KeyframeChange>();
  for (const { track, keyframe } of refs) {
    const change: KeyframeChange = { time: clamp01(keyframe.time + dt) };
    const perPixel = context.valuePerPixel(track.id);
    if (perPixel !== 0 && typeof keyframe.value === 'number') change.value = roundValue(keyframe.value - dy * perPixel);
    changes.set(keyframe.id, change);
  }
  return { keyframes: changes };
}

function commit(hit: Hit, context: ToolContext, dragIds: string[], preview: Preview): ((clip: Clip) => void) | undefined {
  if (preview.marker) {
    const { id, time } = preview.marker;
    return (clip) => setMarker(clip, id, { time });
  }
  const changes = preview.keyframes;
  if (!changes) return undefined;
  const merge = hit.kind === 'keyframe' && dragIds.length === 1 ? MERGE_PX / context.pxPerTime : undefined;
  return (clip) => applyKeyframeChanges(clip, changes, merge);
}
