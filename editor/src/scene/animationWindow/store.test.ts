// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import { nextTick } from 'vue';
import { makeNode, newSceneDocument } from '../document/sceneDocument';
import type { RootNode, SceneNode } from '../document/nodeTypes';
import { useSceneEditStore } from '../sceneEditor/store';
import { useAnimationWindowStore } from './store';

let root: RootNode;

beforeEach(() => {
  setActivePinia(createPinia());
  root = newSceneDocument('Scene').root;
  const animator = Object.assign(makeNode('animator', root), { id: 'anim' });
  // The older single-clip form, as files of earlier versions hold it.
  animator.props = { animatedProperties: { properties: [], durationMs: 800, autoplay: true } } as never;
  animator.children.push(Object.assign(makeNode('text', root), { id: 'label' }));
  root.children.push(animator, Object.assign(makeNode('text', root), { id: 'other' }));
  useSceneEditStore().sceneRoot = root;
});

const stored = () =>
  (useSceneEditStore().sceneRoot.children[0] as SceneNode).props as { animatedProperties: { clips: { id: string; name: string }[] } };

describe('the animation window store', () => {
  it('follows the scene selection and shows the default clip', async () => {
    const scene = useSceneEditStore();
    const window = useAnimationWindowStore();
    scene.select('anim');
    await nextTick();
    expect(window.animatorId).toBe('anim');
    expect(window.clip).toMatchObject({ name: 'Animation', durationMs: 800 });
    scene.select('other');
    await nextTick();
    expect([window.animatorId, window.clip]).toEqual([null, null]);
  });

  it('lets the animator go when the scene window closes', async () => {
    const scene = useSceneEditStore();
    const window = useAnimationWindowStore();
    scene.select('anim');
    await nextTick();
    expect(window.animatorId).toBe('anim');
    scene.forget();
    await nextTick();
    expect([window.animatorId, window.clip, window.playback]).toEqual([null, null, 'stopped']);
  });

  it('writes an older form back as clips on the first edit, keeping the shown clip, and marks the scene dirty', async () => {
    const scene = useSceneEditStore();
    const window = useAnimationWindowStore();
    scene.select('anim');
    await nextTick();
    const shownId = window.clipId;
    expect(window.addClip('   ')).toBe(false);
    expect(scene.isDirty).toBe(false);

    window.selectClip(shownId);
    window.addTrackFor('opacity', 'label');
    expect(scene.isDirty).toBe(true);
    expect(stored().animatedProperties.clips.map((clip) => clip.id)).toEqual([shownId]);
    expect(window.clip?.properties.map((track) => track.targetNodeId)).toEqual(['label']);
    expect(window.selectedTrackIds).toEqual([window.clip!.properties[0]!.id]);

    expect(window.addClip(` ${window.nextClipName()} `)).toBe(true);
    expect(stored().animatedProperties.clips.map((clip) => clip.name)).toEqual(['Animation', 'Animation 2']);
    window.deleteShownClip();
    expect(window.clipId).toBe(shownId);
  });

  it('holds a finite clip on its last frame and wraps a looping one', async () => {
    const scene = useSceneEditStore();
    const window = useAnimationWindowStore();
    scene.select('anim');
    await nextTick();
    window.seek(700);
    expect(window.playback).toBe('paused');
    window.play();
    window.advance(150);
    expect([window.playback, window.playheadMs]).toEqual(['paused', 800]);
    // From the end, play starts over.
    window.play();
    expect(window.playheadMs).toBe(0);
    window.toggleLoop();
    window.advance(900);
    expect([window.playback, window.playheadMs]).toEqual(['playing', 100]);
  });
});
