// The animation window's state: the active animator and clip, the selected tracks, keyframes and
// marker, the playhead, the zoom and the preview's playback. Every change of the clips goes through
// the scene editor's `edit`, so it marks the scene dirty and lands in the scene's undo history.
import { defineStore } from 'pinia';
import { computed, ref, shallowRef, toRaw, watch } from 'vue';
import { newClip, normaliseAnimatorData, type AnimatorData, type Clip } from '../animation/clips';
import { animatableTargets } from '../animation/compileAnimator';
import type { SceneNode } from '../document/nodeTypes';
import { locate } from '../sceneEditor/model/sceneTree';
import { useSceneEditStore } from '../sceneEditor/store';
import { clampDuration, deleteClip, duplicateClip, setClipDuration, uniqueClipName } from './model/clipEdits';
import { clampZoom, INITIAL_ZOOM, ZOOM_FACTOR, zoomToFit } from './model/timeline';
import { addTrack, clickSelection, moveTrack, removeTrack } from './model/tracks';
import type { PaneSelection } from './view/panes/paneContract';

const propsOf = (node: SceneNode) => node.props as Record<string, unknown>;

export type Playback = 'stopped' | 'playing' | 'paused';

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

export const useAnimationWindowStore = defineStore('animationWindow', () => {
  const scene = useSceneEditStore();

  const animatorId = ref<string | null>(null);
  const clipId = ref<string | null>(null);
  const selectedTrackIds = shallowRef<string[]>([]);
  const selectedKeyframeIds = shallowRef<string[]>([]);
  const selectedMarkerId = ref<string | null>(null);
  const playheadMs = ref(0);
  const zoom = ref(INITIAL_ZOOM);
  const playback = ref<Playback>('stopped');
  /** Bumped by every seek, so the preview moves its animations even to the same time. */
  const seekCount = shallowRef(0);
  /** The timeline's visible width, reported by the view: the fit rule needs it. */
  const visibleWidth = ref(0);

  const animator = computed<SceneNode | null>(() => {
    void scene.revision;
    const node = animatorId.value ? locate(scene.sceneRoot, animatorId.value)?.node : null;
    return node?.type === 'animator' ? node : null;
  });
  const data = computed<AnimatorData | null>(() =>
    animator.value ? normaliseAnimatorData(propsOf(animator.value).animatedProperties) : null,
  );
  const clips = computed(() => data.value?.clips ?? []);
  const clip = computed<Clip | null>(() => clips.value.find((each) => each.id === clipId.value) ?? null);
  const targets = computed(() => (animator.value ? animatableTargets(animator.value) : new Map<string, SceneNode>()));
  const isDefault = computed(() => !!clip.value && data.value?.defaultClipId === clip.value.id);
  const selectedTracks = computed(() => clip.value?.properties.filter((track) => selectedTrackIds.value.includes(track.id)) ?? []);

  function resetSelection(): void {
    selectedTrackIds.value = [];
    selectedKeyframeIds.value = [];
    selectedMarkerId.value = null;
    playheadMs.value = 0;
    playback.value = 'stopped';
  }

  /** Makes `id` the active animator (null releases it): its default clip, else its first, is shown. */
  function setAnimator(id: string | null): void {
    if (id === animatorId.value) return;
    animatorId.value = id;
    resetSelection();
    const shown = data.value;
    clipId.value = shown ? ((shown.clips.find((each) => each.id === shown.defaultClipId) ?? shown.clips[0])?.id ?? null) : null;
  }

  // The window follows the scene editor: an animator selected becomes the active one, anything else releases it.
  watch(
    () => scene.selectedNode,
    (node) => setAnimator(node?.type === 'animator' ? node.id : null),
    { immediate: true },
  );

  function selectClip(id: string | null): void {
    if (id === clipId.value) return;
    clipId.value = id;
    resetSelection();
  }

  /**
   * One scene edit of the animator's clips. An older stored form is written back in the clip form
   * the window shows (same clip ids), so the selection survives the first edit.
   */
  function editData(apply: (data: AnimatorData) => void): void {
    const id = animatorId.value;
    const shown = data.value;
    if (!id || !shown) return;
    scene.edit(id, (node) => {
      const stored = propsOf(node).animatedProperties;
      let target: AnimatorData;
      if (isRecord(stored) && Array.isArray(stored.clips)) {
        target = stored as unknown as AnimatorData;
        for (const each of target.clips) if (!Array.isArray(each.events)) each.events = [];
        target.defaultClipId ??= null;
      } else {
        target = JSON.parse(JSON.stringify(toRaw(shown))) as AnimatorData;
        propsOf(node).animatedProperties = target;
      }
      apply(target);
    });
  }

  /** One scene edit of the shown clip. */
  function editClip(apply: (clip: Clip) => void): void {
    const id = clipId.value;
    if (!id) return;
    editData((target) => {
      const found = target.clips.find((each) => each.id === id);
      if (found) apply(found);
    });
  }

  /* ---------- clips ---------- */

  const nextClipName = () => uniqueClipName(clips.value);

  /** Appends a clip named `name` (trimmed; refused when empty) and shows it. */
  function addClip(name: string): boolean {
    const trimmed = name.trim();
    if (!trimmed || !animator.value) return false;
    const created = newClip(trimmed);
    editData((target) => target.clips.push(created));
    selectClip(created.id);
    return true;
  }

  function renameClip(name: string): boolean {
    const trimmed = name.trim();
    if (!trimmed || !clip.value) return false;
    editClip((target) => (target.name = trimmed));
    return true;
  }

  function duplicateShownClip(): void {
    const id = clipId.value;
    if (!id) return;
    let copyId: string | null = null;
    editData((target) => (copyId = duplicateClip(target, id)?.id ?? null));
    if (copyId) selectClip(copyId);
  }

  function deleteShownClip(): void {
    const id = clipId.value;
    if (!id) return;
    let next: string | null = null;
    editData((target) => (next = deleteClip(target, id)));
    clipId.value = null;
    selectClip(next);
  }

  function toggleDefault(): void {
    const id = clipId.value;
    if (!id) return;
    editData((target) => (target.defaultClipId = target.defaultClipId === id ? null : id));
  }

  function toggleLoop(): void {
    editClip((target) => (target.iterationCount = target.iterationCount === 'infinite' ? 1 : 'infinite'));
  }

  function setDuration(ms: number): void {
    if (!clip.value || clampDuration(ms) === clip.value.durationMs) return;
    editClip((target) => setClipDuration(target, ms));
    playheadMs.value = Math.min(playheadMs.value, clip.value?.durationMs ?? 0);
    fit();
  }

  /* ---------- tracks ---------- */

  function addTrackFor(property: string, target: string | null): void {
    let created: string | null = null;
    editClip((shown) => (created = addTrack(shown, property, target).id));
    if (created) selectedTrackIds.value = [created];
  }

  function editTrack(trackId: string, apply: (track: Clip['properties'][number], clip: Clip) => void): void {
    editClip((shown) => {
      const track = shown.properties.find((each) => each.id === trackId);
      if (track) apply(track, shown);
    });
  }

  const toggleMute = (trackId: string) => editTrack(trackId, (track) => (track.enabled = !track.enabled));
  const setTrackTarget = (trackId: string, target: string | null) => editTrack(trackId, (track) => (track.targetNodeId = target));
  const moveTrackBy = (trackId: string, delta: -1 | 1) => editClip((shown) => moveTrack(shown, trackId, delta));

  function removeTrackById(trackId: string): void {
    const keyframes = new Set(clip.value?.properties.find((track) => track.id === trackId)?.keyframes.map((keyframe) => keyframe.id));
    editClip((shown) => removeTrack(shown, trackId));
    selectedTrackIds.value = selectedTrackIds.value.filter((id) => id !== trackId);
    selectedKeyframeIds.value = selectedKeyframeIds.value.filter((id) => !keyframes.has(id));
  }

  function clickTrack(trackId: string, toggle: boolean): void {
    selectedTrackIds.value = clickSelection(selectedTrackIds.value, trackId, toggle);
  }

  /** A selection change from an editing pane; fields it leaves out stay. */
  function applySelection(selection: PaneSelection): void {
    if (selection.trackIds) selectedTrackIds.value = [...selection.trackIds];
    if (selection.keyframeIds) selectedKeyframeIds.value = [...selection.keyframeIds];
    if (selection.markerId !== undefined) selectedMarkerId.value = selection.markerId;
  }

  /* ---------- time ---------- */

  function seek(ms: number): void {
    const duration = clip.value?.durationMs ?? 0;
    playheadMs.value = Math.min(duration, Math.max(0, Number.isFinite(ms) ? ms : 0));
    // A stopped preview shows the clip at the playhead from the first seek on.
    if (playback.value === 'stopped' && clip.value) playback.value = 'paused';
    seekCount.value++;
  }

  function play(): void {
    if (!clip.value) return;
    // A playhead at the end starts over.
    if (playheadMs.value >= clip.value.durationMs - 0.5) playheadMs.value = 0;
    playback.value = 'playing';
  }
  const pause = () => playback.value === 'playing' && (playback.value = 'paused');
  function stop(): void {
    playback.value = 'stopped';
    playheadMs.value = 0;
  }
  const togglePlay = () => (playback.value === 'playing' ? pause() : play());

  /** Called on every animation frame while playing, with the time since the last one. */
  function advance(elapsedMs: number): void {
    const shown = clip.value;
    if (!shown || playback.value !== 'playing') return;
    const next = playheadMs.value + elapsedMs;
    if (next < shown.durationMs) playheadMs.value = next;
    else if (shown.iterationCount === 'infinite') playheadMs.value = next % shown.durationMs;
    else {
      // A clip played once holds its last frame.
      playheadMs.value = shown.durationMs;
      playback.value = 'paused';
    }
  }

  function fit(): void {
    if (clip.value && visibleWidth.value > 0) zoom.value = clampZoom(zoomToFit(zoom.value, visibleWidth.value, clip.value.durationMs));
  }
  function setVisibleWidth(width: number): void {
    if (width === visibleWidth.value) return;
    visibleWidth.value = width;
    fit();
  }
  const setZoom = (value: number) => (zoom.value = clampZoom(value));
  const zoomIn = () => setZoom(zoom.value / ZOOM_FACTOR);
  const zoomOut = () => setZoom(zoom.value * ZOOM_FACTOR);

  // Another clip shown, or its duration changed: the whole clip must still fit.
  watch(() => clip.value?.durationMs, fit);

  return {
    animatorId,
    clipId,
    selectedTrackIds,
    selectedKeyframeIds,
    selectedMarkerId,
    playheadMs,
    zoom,
    playback,
    seekCount,
    visibleWidth,
    animator,
    data,
    clips,
    clip,
    targets,
    isDefault,
    selectedTracks,
    setAnimator,
    selectClip,
    editData,
    editClip,
    nextClipName,
    addClip,
    renameClip,
    duplicateShownClip,
    deleteShownClip,
    toggleDefault,
    toggleLoop,
    setDuration,
    addTrackFor,
    toggleMute,
    setTrackTarget,
    moveTrackBy,
    removeTrackById,
    clickTrack,
    applySelection,
    seek,
    play,
    pause,
    stop,
    togglePlay,
    advance,
    setVisibleWidth,
    setZoom,
    zoomIn,
    zoomOut,
  };
});
