// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia } from 'pinia';
import { nextTick, reactive } from 'vue';
import { describe, expect, it } from 'vitest';
import { createShellI18n } from '../../../../shell/i18n';
import type { RootNode, SceneNode } from '../../../document/nodeTypes';
import { makeNode, newSceneDocument } from '../../../document/sceneDocument';
import SceneCanvas from './SceneCanvas.vue';

type Edit = [string, (node: SceneNode) => void, string, boolean];

function setUp() {
  const root = reactive(newSceneDocument('s').root) as RootNode;
  const box = Object.assign(makeNode('container', root), { id: 'box', x: 100, y: 100, w: 200, h: 100 });
  const label = Object.assign(makeNode('text', root), { id: 'label', x: 10, xUnit: '%', y: 10, w: 50, h: 20 });
  (label.props as { content: string }).content = '';
  box.children.push(label);
  root.children.push(box);
  const edits: Edit[] = [];
  const wrapper = mount(SceneCanvas, {
    props: {
      root,
      selectedId: '__root__',
      display: { width: 1280, height: 720 },
      scenePath: 'scenes/a.oxsc',
      options: { showGrid: true, showOutlines: true, snapEnabled: false, showOriginGuides: false, reference: null },
      onEdit: (...edit: Edit) => {
        edits.push(edit);
        // What the scene editor does with an edit: apply it to its document.
        const node = root.children.find((n) => n.id === edit[0]) ?? root.children[0]!.children.find((n) => n.id === edit[0]);
        edit[1](node!);
      },
      onSelect: (id: string) => wrapper.setProps({ selectedId: id }),
    },
    global: { plugins: [createPinia(), createShellI18n('en')] },
    attachTo: document.body,
  });
  const shadow = () => wrapper.get('.stage-host').element.shadowRoot!;
  const element = (id: string) => shadow().querySelector<HTMLElement>(`[data-node-id="${id}"]`)!;
  const builds = () => Number((wrapper.get('.stage-host').element as HTMLElement).dataset.sheetBuilds);
  return { root, wrapper, edits, element, builds };
}

const pointer = (type: string, x: number, y: number, extra: Record<string, unknown> = {}) =>
  new PointerEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true, pointerId: 1, ...extra });

describe('the scene canvas', () => {
  it('draws the nodes with their placement and the editor’s differences', async () => {
    const { element, wrapper } = setUp();
    await flushPromises();
    expect(element('box').style.left).toBe('100px');
    expect(element('box').classList.contains('scene-box')).toBe(true);
    // Percent units as the game writes them; an empty text shows the word "Text".
    expect(element('label').style.left).toBe('10%');
    expect(element('label').textContent).toBe('Text');
    expect(element('box').contains(element('label'))).toBe(true);
    expect(wrapper.get('.size-label').text()).toBe('1280×720');
    wrapper.unmount();
  });

  it('turns a drag into edits of one gesture, restyling only the dragged element', async () => {
    const { root, wrapper, edits, element, builds } = setUp();
    await flushPromises();
    const sheetBuilds = builds();
    const canvas = wrapper.get('.scene-canvas').element;
    // At the initial zoom 0.48 and pan 40,40 the box's centre (200,150) is at 136,112 on screen.
    canvas.dispatchEvent(pointer('pointerdown', 136, 112));
    await nextTick();
    expect(wrapper.emitted('select')).toEqual([['box']]);
    for (const x of [146, 160, 184]) canvas.dispatchEvent(pointer('pointermove', x, 112));
    canvas.dispatchEvent(pointer('pointerup', 184, 136));
    await flushPromises();

    expect(edits.map(([id, , , done]) => [id, done])).toEqual([
      ['box', false],
      ['box', false],
      ['box', false],
      ['box', true],
    ]);
    expect(new Set(edits.map(([, , key]) => key)).size).toBe(1);
    expect(root.children[0]).toMatchObject({ x: 200, y: 150 });
    expect(element('box').style.left).toBe('200px');
    expect(builds()).toBe(sheetBuilds);

    // A CSS-bearing change does rebuild the sheet.
    root.children[0]!.props.css = ['filter: blur(2px)'];
    await flushPromises();
    expect(builds()).toBe(sheetBuilds + 1);
    wrapper.unmount();
  });

  it('draws a new document in place of the old one and stops following the old one', async () => {
    const { root, wrapper, element, builds } = setUp();
    await flushPromises();
    const next = reactive(newSceneDocument('t').root) as RootNode;
    next.children.push(Object.assign(makeNode('image', next), { id: 'picture' }));
    await wrapper.setProps({ root: next });
    await flushPromises();
    expect(element('box')).toBeNull();
    expect(element('picture').textContent).toBe('[ no source ]');
    const after = builds();
    root.children[0]!.props.css = ['color: red'];
    root.children.push(Object.assign(makeNode('text', root), { id: 'late' }));
    await flushPromises();
    expect(builds()).toBe(after);
    expect(element('late')).toBeNull();
    wrapper.unmount();
  });

  it('nudges the selected node with the arrow keys, one undo step per press', async () => {
    const { root, wrapper, edits } = setUp();
    await wrapper.setProps({ selectedId: 'box' });
    const canvas = wrapper.get('.scene-canvas');
    await canvas.trigger('keydown', { key: 'ArrowRight' });
    await canvas.trigger('keydown', { key: 'ArrowDown', shiftKey: true });
    expect(edits.map(([, , , done]) => done)).toEqual([true, true]);
    expect(new Set(edits.map(([, , key]) => key)).size).toBe(2);
    expect(root.children[0]).toMatchObject({ x: 101, y: 110 });
    wrapper.unmount();
  });
});
