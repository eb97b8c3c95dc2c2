// What the dope sheet and the graph editor do from menus and keys: each action emits one edit for
// the window to apply and then selects what it made. New ids are made before the edit, so the
// edit gives the same result however often the window runs it.
import { shallowRef } from 'vue';
import { animationId, type Clip } from '../../../animation/clips';
import {
  DUPLICATE_PX,
  addKeyframe,
  addMarker,
  applyKeyframeChanges,
  copyKeyframes,
  deleteKeyframes,
  deleteMarker,
  duplicateKeyframe,
  keyframesById,
  pasteKeyframes,
  setMarker,
  type CopiedKeyframe,
  type KeyframeChange,
} from '../../model/keyframeEdits';
import type { MenuItem } from '../../../../shell/menus/menuModel';
import type { PaneProps, PaneSelection } from './paneContract';

/** Copied keyframes, shared by both panes so a copy in one pastes in the other. */
export const keyframeClipboard = shallowRef<CopiedKeyframe[]>([]);

export interface PaneEmitter {
  (event: 'edit', apply: (clip: Clip) => void): void;
  (event: 'select', selection: PaneSelection): void;
  (event: 'seek', ms: number): void;
}

type Translate = (key: string) => string;

/** Pixels per unit of normalised time. */
export const pxPerTime = (props: PaneProps) => props.clip.durationMs * props.zoom;

export function paneActions(props: PaneProps, emit: PaneEmitter, t: Translate) {
  const edit = (apply: (clip: Clip) => void) => emit('edit', apply);
  const track = (clip: Clip, id: string) => clip.properties.find((candidate) => candidate.id === id);

  const actions = {
    addKeyframe(trackId: string, time: number, value?: number | string) {
      const id = animationId('ank-');
      edit((clip) => {
        const target = track(clip, trackId);
        if (target) addKeyframe(target, time, value, id);
      });
      emit('select', { keyframeIds: [id], markerId: null });
    },
    copy() {
      const copied = copyKeyframes(props.clip, props.selectedKeyframeIds);
      if (copied.length) keyframeClipboard.value = copied;
    },
    paste(time: number) {
      const copied = keyframeClipboard.value;
      const live = copied.filter((entry) => track(props.clip, entry.trackId));
      if (!live.length) return;
      const ids = live.map(() => animationId('ank-'));
      edit((clip) => pasteKeyframes(clip, live, time, ids));
      emit('select', { keyframeIds: ids, markerId: null });
    },
    duplicate(keyframeIds: readonly string[]) {
      const pairs = keyframeIds.map((id) => [id, animationId('ank-')] as const);
      if (!pairs.length) return;
      const distance = DUPLICATE_PX / pxPerTime(props);
      edit((clip) => pairs.forEach(([id, copyId]) => duplicateKeyframe(clip, id, distance, copyId)));
      emit('select', { keyframeIds: pairs.map(([, copyId]) => copyId), markerId: null });
    },
    deleteKeyframes(keyframeIds: readonly string[]) {
      if (!keyframeIds.length) return;
      const ids = [...keyframeIds];
      edit((clip) => deleteKeyframes(clip, ids));
      emit('select', { keyframeIds: props.selectedKeyframeIds.filter((id) => !ids.includes(id)) });
    },
    /** Delete or Backspace: the selected marker first, otherwise the selected keyframes. */
    deleteSelection() {
      const markerId = props.selectedMarkerId;
      if (markerId && props.clip.events.some((marker) => marker.id === markerId)) actions.deleteMarker(markerId);
      else actions.deleteKeyframes(props.selectedKeyframeIds);
    },
    /** Moves the selected keyframes (or the selected marker) by `ms` and, with `value`, changes their values. */
    nudge(ms: number, value = 0) {
      const dt = ms / props.clip.durationMs;
      const markerId = props.selectedMarkerId;
      const marker = props.clip.events.find((candidate) => candidate.id === markerId);
      if (marker) {
        const time = marker.time + dt;
        edit((clip) => setMarker(clip, marker.id, { time }));
        return;
      }
      const changes = new Map<string, KeyframeChange>();
      for (const { keyframe } of keyframesById(props.clip, props.selectedKeyframeIds)) {
        const change: KeyframeChange = { time: keyframe.time + dt };
        if (value && typeof keyframe.value === 'number') change.value = keyframe.value + value;
        changes.set(keyframe.id, change);
      }
      if (changes.size) edit((clip) => applyKeyframeChanges(clip, changes));
    },
    addMarker(time: number) {
      const id = animationId('ane-');
      edit((clip) => addMarker(clip, time, id));
      emit('select', { markerId: id, keyframeIds: [] });
    },
    deleteMarker(id: string) {
      edit((clip) => deleteMarker(clip, id));
      if (props.selectedMarkerId === id) emit('select', { markerId: null });
    },
  };

  const menus = {
    keyframe: (keyframeId: string): MenuItem[] => [
      { label: t('animationPanes.copyKeyframe'), action: actions.copy },
      { label: t('animationPanes.duplicateKeyframe'), action: () => actions.duplicate([keyframeId]) },
      {
        label: t('animationPanes.deleteKeyframe'),
        danger: true,
        dividerBefore: true,
        action: () => actions.deleteKeyframes(props.selectedKeyframeIds),
      },
    ],
    /** `add` is missing where no single track lies under the pointer; `reason` says why. */
    lane: (time: number, add: (() => void) | null, reason = ''): MenuItem[] => [
      { label: t('animationPanes.addKeyframe'), disabled: !add, tooltip: add ? undefined : reason, action: add ?? undefined },
      {
        label: t('animationPanes.pasteKeyframe'),
        disabled: !keyframeClipboard.value.length,
        tooltip: keyframeClipboard.value.length ? undefined : t('animationPanes.clipboardEmpty'),
        action: () => actions.paste(time),
      },
    ],
    eventLane: (time: number): MenuItem[] => [{ label: t('animationPanes.addEventMarker'), action: () => actions.addMarker(time) }],
    marker: (id: string): MenuItem[] => [
      { label: t('animationPanes.deleteEventMarker'), danger: true, action: () => actions.deleteMarker(id) },
    ],
  };

  return { actions, menus };
}
