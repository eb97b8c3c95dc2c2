// Plays the shown clip on the scene canvas: the animator's element gets the clip's playing class,
// and the CSS animations that class starts (the same keyframes the built game plays) are driven
// through the browser's animation objects. The playhead advances on animation frames.
import { onBeforeUnmount, watch } from 'vue';
import { activeStage } from '../../sceneEditor/view/canvas/activeStage';
import type { StageRenderer } from '../../sceneEditor/view/canvas/stageRenderer';
import { useSceneEditStore } from '../../sceneEditor/store';
import { useAnimationWindowStore } from '../store';

export const playingClass = (animatorId: string, clipId: string) => `scene-${animatorId}--playing-${clipId}`;

export function useClipPreview(): void {
  const store = useAnimationWindowStore();
  const scene = useSceneEditStore();
  let shown: { stage: StageRenderer; animatorId: string; className: string } | null = null;
  let frame = 0;
  let syncQueued = 0;

  function release(): void {
    if (!shown) return;
    shown.stage.setPlayingClass(shown.animatorId, null);
    shown.stage.elementById(shown.animatorId)?.style.removeProperty('--oxanim-play-state');
    shown = null;
  }

  /** Puts the canvas in the state the window shows: stopped, or the clip at the playhead, running or held. */
  function sync(): void {
    const stage = activeStage.value;
    const animatorId = store.animatorId;
    const clip = store.clip;
    const className = animatorId && clip ? playingClass(animatorId, clip.id) : null;
    if (shown && (shown.stage !== stage || shown.className !== className || store.playback === 'stopped')) release();
    if (!stage || !animatorId || !className || store.playback === 'stopped') return;
    stage.setPlayingClass(animatorId, className);
    shown = { stage, animatorId, className };
    const element = stage.elementById(animatorId);
    if (!element) return;
    const playing = store.playback === 'playing';
    for (const animation of element.getAnimations({ subtree: true })) {
      if (playing) {
        animation.currentTime = store.playheadMs;
        animation.play();
      } else {
        animation.pause();
        animation.currentTime = store.playheadMs;
      }
    }
  }

  /** After an edit the canvas redraws in a microtask; new layers start at 0, so line them up a frame later. */
  function syncSoon(): void {
    if (syncQueued) return;
    syncQueued = requestAnimationFrame(() => {
      syncQueued = 0;
      sync();
    });
  }

  function loop(): void {
    cancelAnimationFrame(frame);
    if (store.playback !== 'playing') return;
    let last = performance.now();
    const step = (now: number) => {
      if (store.playback !== 'playing') return;
      const wrapped = store.clip?.iterationCount === 'infinite' && store.playheadMs + (now - last) >= (store.clip?.durationMs ?? 0);
      store.advance(now - last);
      last = now;
      // A looping clip starts again from 0 together with its animations.
      if (wrapped) sync();
      if (store.playback === 'playing') frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
  }

  watch(
    () => [store.playback, store.animatorId, store.clipId, store.seekCount, activeStage.value] as const,
    ([playback], previous) => {
      sync();
      if (playback !== previous?.[0]) loop();
    },
    { immediate: true },
  );
  watch(() => scene.revision, syncSoon);

  onBeforeUnmount(() => {
    cancelAnimationFrame(frame);
    cancelAnimationFrame(syncQueued);
    store.stop();
    release();
  });
}
