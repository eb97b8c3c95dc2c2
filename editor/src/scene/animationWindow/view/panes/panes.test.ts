// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia } from 'pinia';
import { reactive, type Component } from 'vue';
import { afterEach, describe, expect, it } from 'vitest';
import { createShellI18n } from '../../../../shell/i18n';
import { closeContextMenu, openMenu } from '../../../../shell/menus/contextMenu';
import type { Clip } from '../../../animation/clips';
import { EVENT_LANE_HEIGHT, LANE_HEIGHT } from '../../model/dopeSheetGeometry';
import { GRAPH_HEIGHT } from '../../model/graphRange';
import { clip as makeClip, times, track } from '../../testing/clipBuilder';
import DopeSheet from './DopeSheet.vue';
import GraphEditor from './GraphEditor.vue';
import KeyframeInspector from './KeyframeInspector.vue';
import type { PaneSelection } from './paneContract';

afterEach(() => closeContextMenu());

/** Mounts a pane the way the window does: edits change the clip, selections come back as props. */
function mountPane(pane: Component, clip: Clip, shownTrackIds = clip.properties.map((entry) => entry.id)) {
  const state = reactive({
    clip,
    selectedTrackIds: [] as string[],
    selectedKeyframeIds: [] as string[],
    selectedMarkerId: null as string | null,
  });
  let edits = 0;
  const wrapper = mount(pane, {
    props: {
      clip: state.clip,
      tracks: state.clip.properties.filter((entry) => shownTrackIds.includes(entry.id)),
      zoom: 0.15,
      playheadMs: 0,
      selectedTrackIds: [],
      selectedKeyframeIds: [],
      selectedMarkerId: null,
      onEdit: async (apply: (clip: Clip) => void) => {
        edits++;
        apply(state.clip);
        await wrapper.setProps({
          clip: { ...state.clip },
          tracks: state.clip.properties.filter((entry) => shownTrackIds.includes(entry.id)),
        });
      },
      onSelect: async (selection: PaneSelection) => {
        if (selection.trackIds) state.selectedTrackIds = selection.trackIds;
        if (selection.keyframeIds) state.selectedKeyframeIds = selection.keyframeIds;
        if (selection.markerId !== undefined) state.selectedMarkerId = selection.markerId;
        await wrapper.setProps({
          selectedTrackIds: [...state.selectedTrackIds],
          selectedKeyframeIds: [...state.selectedKeyframeIds],
          selectedMarkerId: state.selectedMarkerId,
        });
      },
    },
    global: { plugins: [createPinia(), createShellI18n('en')], directives: { tooltip: {} } },
    attachTo: document.body,
  });
  return { wrapper, state, edits: () => edits };
}

// happy-dom lays nothing out: a pane's box starts at 0, 0, so client coordinates are pane coordinates.
const mouse = (type: string, x: number, y: number, extra: Record<string, unknown> = {}) =>
  new (type.startsWith('pointer') ? PointerEvent : MouseEvent)(type, {
    clientX: x,
    clientY: y,
    button: 0,
    bubbles: true,
    pointerId: 1,
    ...extra,
  });
const lane = (index: number) => EVENT_LANE_HEIGHT + index * LANE_HEIGHT + LANE_HEIGHT / 2;

describe('the dope sheet', () => {
  const fixture = () =>
    makeClip([
      track('a', 'opacity', [
        [0, 1],
        [1, 1],
      ]),
      track('b', 'x', [
        [0, 0],
        [1, 100],
      ]),
    ]);

  it('adds a keyframe holding the track’s value where a lane is double-clicked, and selects it', async () => {
    const { wrapper, state, edits } = mountPane(DopeSheet, fixture());
    wrapper.element.dispatchEvent(mouse('dblclick', 75, lane(1)));
    await flushPromises();
    expect(edits()).toBe(1);
    const added = state.clip.properties[1]!.keyframes[1]!;
    expect(added).toMatchObject({ time: 0.5, easeOut: [0.42, 0, 0.58, 1] });
    expect(added.value).toBeCloseTo(50);
    expect(state.selectedKeyframeIds).toEqual([added.id]);
    expect(state.selectedTrackIds).toEqual(['b']);
    // The selected diamond is drawn apart, centred at 75 px.
    expect(wrapper.findAll('[data-track="b"] .ds-chosen')[0]!.attributes('d')).toMatch(/^M75 /);
    wrapper.unmount();
  });

  it('drags a keyframe as one edit and deletes the selection with the keyboard', async () => {
    const { wrapper, state, edits } = mountPane(DopeSheet, fixture());
    const element = wrapper.element as HTMLElement;
    element.dispatchEvent(mouse('pointerdown', 150, lane(0)));
    for (const x of [140, 120, 90]) element.dispatchEvent(mouse('pointermove', x, lane(0)));
    element.dispatchEvent(mouse('pointerup', 90, lane(0)));
    await flushPromises();
    expect(edits()).toBe(1);
    expect(times(state.clip.properties[0]!)).toEqual([
      ['a-k0', 0],
      ['a-k1', 0.6],
    ]);
    element.dispatchEvent(new KeyboardEvent('keydown', { key: 'Delete', bubbles: true }));
    await flushPromises();
    expect(times(state.clip.properties[0]!)).toEqual([['a-k0', 0]]);
    wrapper.unmount();
  });

  it('offers the keyframe menu on a keyframe and duplicates 24 px later', async () => {
    const { wrapper, state } = mountPane(DopeSheet, fixture());
    wrapper.element.dispatchEvent(mouse('contextmenu', 0, lane(1)));
    await flushPromises();
    expect(openMenu.value!.items.map((item) => item.label)).toEqual(['Copy keyframe', 'Duplicate keyframe', 'Delete keyframe']);
    openMenu.value!.items[1]!.action!();
    await flushPromises();
    expect(state.clip.properties[1]!.keyframes.map((keyframe) => keyframe.time)).toEqual([0, 0.16, 1]);
    wrapper.unmount();
  });

  it('adds a marker on the event lane and deletes it before any keyframe', async () => {
    const { wrapper, state } = mountPane(DopeSheet, fixture());
    const element = wrapper.element as HTMLElement;
    element.dispatchEvent(mouse('pointerdown', 0, lane(0)));
    element.dispatchEvent(mouse('pointerup', 0, lane(0)));
    element.dispatchEvent(mouse('dblclick', 30, EVENT_LANE_HEIGHT / 2));
    await flushPromises();
    expect(state.clip.events).toEqual([expect.objectContaining({ time: 0.2, handler: '' })]);
    expect(state.selectedMarkerId).toBe(state.clip.events[0]!.id);
    element.dispatchEvent(new KeyboardEvent('keydown', { key: 'Backspace', bubbles: true }));
    await flushPromises();
    expect(state.clip.events).toEqual([]);
    expect(state.clip.properties[0]!.keyframes).toHaveLength(2);
    wrapper.unmount();
  });
});

describe('the graph editor', () => {
  it.each([
    ['no track is selected', [], 'Select a track to view its curve'],
    ['only colour tracks are selected', ['c'], "Colour tracks don't have a curve - use the Dope Sheet instead"],
  ])('explains itself when %s', (_, shown, text) => {
    const subject = makeClip([track('c', 'color', [[0, '#ff0000']])]);
    const { wrapper } = mountPane(GraphEditor, subject, shown);
    expect(wrapper.text()).toBe(text);
    wrapper.unmount();
  });

  it('adds a keyframe at the double-clicked time and value of its one curve', async () => {
    const { wrapper, state } = mountPane(
      GraphEditor,
      makeClip([
        track('a', 'opacity', [
          [0, 0],
          [1, 1],
        ]),
      ]),
    );
    // The range of opacity is 0–1 widened by 12 %: the middle of the graph is 0.5.
    wrapper.element.dispatchEvent(mouse('dblclick', 75, GRAPH_HEIGHT / 2));
    await flushPromises();
    expect(state.clip.properties[0]!.keyframes[1]).toMatchObject({ time: 0.5, value: 0.5 });
    wrapper.unmount();
  });
});

describe('the keyframe inspector', () => {
  it('edits a marker’s time and filtered handler, and offers the handler stub', async () => {
    const subject = makeClip([]);
    subject.events = [{ id: 'm', time: 0.25, handler: '' }];
    const { wrapper, state } = mountPane(KeyframeInspector, subject);
    expect(wrapper.text()).toBe('No keyframe selected');
    await wrapper.setProps({ selectedMarkerId: 'm' });
    const [time, handler] = wrapper.findAll('input');
    expect((time!.element as HTMLInputElement).value).toBe('250');
    await time!.setValue('400');
    await handler!.setValue('on hit!');
    expect((handler!.element as HTMLInputElement).value).toBe('on_hit');
    await flushPromises();
    expect(state.clip.events[0]).toMatchObject({ time: 0.4, handler: 'on_hit' });
    expect(wrapper.get('button').text()).toBe('Add on_hit() to scene code');
    wrapper.unmount();
  });

  it('shows a number field with the property’s range and unit, or a colour picker', async () => {
    const subject = makeClip([track('a', 'rotation', [[0, 12.5]]), track('c', 'color', [[0, '#ff000080']])]);
    const { wrapper, state } = mountPane(KeyframeInspector, subject);
    await wrapper.setProps({ selectedKeyframeIds: ['a-k0'] });
    const value = wrapper.findAll('input')[1]!;
    expect(value.attributes()).toMatchObject({ type: 'number', min: '-180', max: '180', step: '0.01' });
    expect(wrapper.text()).toContain('deg');
    await value.setValue('90');
    expect(state.clip.properties[0]!.keyframes[0]!.value).toBe(90);
    await wrapper.setProps({ selectedKeyframeIds: ['c-k0'] });
    const picker = wrapper.findAll('input')[1]!;
    expect(picker.attributes('type')).toBe('color');
    expect((picker.element as HTMLInputElement).value).toBe('#ff0000');
    wrapper.unmount();
  });
});
