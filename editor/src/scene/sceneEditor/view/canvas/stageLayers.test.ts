// @vitest-environment happy-dom
import { flushPromises } from '@vue/test-utils';
import { reactive } from 'vue';
import { describe, expect, it } from 'vitest';
import { newClip, newTrack } from '../../../animation/clips';
import type { RootNode, SceneNode } from '../../../document/nodeTypes';
import { makeNode, newSceneDocument } from '../../../document/sceneDocument';
import { StageRenderer } from './stageRenderer';

function drawn() {
  const root = reactive(newSceneDocument('s').root) as RootNode;
  const animator = Object.assign(makeNode('animator', root), { id: 'anim' });
  const box = Object.assign(makeNode('container', root), { id: 'box' });
  const label = Object.assign(makeNode('text', root), { id: 'label' });
  box.children.push(label);
  animator.children.push(box);
  const clip = Object.assign(newClip('Walk'), { id: 'c1' });
  clip.properties.push(Object.assign(newTrack('opacity'), { id: 'own' }), Object.assign(newTrack('x', 'label'), { id: 'aim' }));
  animator.props = { animatedProperties: { clips: [clip], defaultClipId: null } };
  root.children.push(animator);
  const host = document.createElement('div');
  document.body.append(host);
  const renderer = new StageRenderer(host, {
    fileUrl: async () => null,
    releaseUrl: () => undefined,
    loadScene: async () => null,
    particleEngine: async () => null,
    text: (key) => key,
  });
  renderer.mount(root, 'scenes/a.oxsc', () => []);
  const node = (id: string) => host.shadowRoot!.querySelector<HTMLElement>(`[data-node-id="${id}"]`)!;
  const liveClip = () =>
    ((root.children[0] as SceneNode).props as { animatedProperties: { clips: (typeof clip)[] } }).animatedProperties.clips[0]!;
  /** The classes from an element up to the animator's element, innermost first. */
  const path = (id: string) => {
    const classes: string[] = [];
    for (let at = node(id).parentElement; at && at !== node('anim'); at = at.parentElement)
      classes.push(at.dataset.nodeId ?? at.className.replace(/^scene-anim-clip-c1-/, ''));
    return classes;
  };
  return { renderer, node, path, liveClip, root };
}

describe('animation layers on the canvas', () => {
  it('nests own layers inside the animator and wraps targets, as the game does', async () => {
    const { node, path, renderer } = drawn();
    await flushPromises();
    expect(path('box')).toEqual(['layer-0']);
    expect(path('label')).toEqual(['layer-1', 'box', 'layer-0']);
    // The playing class survives a redraw of the animator's element.
    renderer.setPlayingClass('anim', 'scene-anim--playing-c1');
    expect(node('anim').classList.contains('scene-anim--playing-c1')).toBe(true);
    renderer.dispose();
  });

  it('wraps a masked node in its mask layer outside the animation layers, with the game’s mask rule', async () => {
    const { node, path, renderer, root } = drawn();
    const mask = Object.assign(makeNode('image', root as never), { id: 'shade' });
    mask.props = { ...mask.props, src: 'assets/images/shade.png', maskMode: 'add', maskTargetId: 'label' };
    root.children.push(mask);
    await flushPromises();
    expect(path('label')).toEqual(['layer-1', 'scene-label-mask-shade', 'box', 'layer-0']);
    const shadow = node('label').getRootNode() as ShadowRoot;
    const sheet = [...shadow.adoptedStyleSheets[0]!.cssRules].map((rule) => rule.cssText).join('\n');
    expect(sheet).toContain('.scene-label-mask-shade');
    renderer.dispose();
  });

  it('follows muting, removal and a target leaving the animator', async () => {
    const { node, path, liveClip, renderer, root } = drawn();
    await flushPromises();
    liveClip().properties[0]!.enabled = false;
    await flushPromises();
    // The remaining layer is renumbered from 0 and the box sits straight in the animator.
    expect(path('box')).toEqual([]);
    expect(path('label')).toEqual(['layer-0', 'box']);

    liveClip().properties[0]!.enabled = true;
    liveClip().properties.splice(1, 1);
    await flushPromises();
    expect(path('label')).toEqual(['box', 'layer-0']);

    liveClip().properties.push(Object.assign(newTrack('y', 'box'), { id: 'aim2' }));
    await flushPromises();
    expect(path('box')).toEqual(['layer-1', 'layer-0']);
    // Moved out of the animator: no longer wrapped.
    const animator = root.children[0]!;
    root.children.push(animator.children.pop()!);
    await flushPromises();
    expect(liveClip().properties.length).toBe(2);
    expect(node('box').parentElement!.classList.contains('ox-stage-root')).toBe(true);
    // The moved node is still found by id, for the preview and the selection outline.
    expect(renderer.elementById('box')).toBe(node('box'));
    renderer.dispose();
  });
});
