// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mount } from '@vue/test-utils';
import { defineComponent, h, nextTick, ref, withDirectives } from 'vue';
import { shownTooltip, tooltip, tooltipDelay } from './tooltip';

const Host = defineComponent(() => () => withDirectives(h('button'), [[tooltip, 'Unsaved changes']]));
const Labelled = defineComponent(
  () => () => withDirectives(h('button', 'Display'), [[tooltip, 'Resolution and scaling', undefined, { description: true }]]),
);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  shownTooltip.value = null;
});

describe('tooltips', () => {
  it.each(['pointerenter', 'focusin'])('shows after the pointer or focus rests (%s)', async (event) => {
    const button = mount(Host, { attachTo: document.body }).find('button');
    await button.trigger(event);
    vi.advanceTimersByTime(tooltipDelay - 1);
    expect(shownTooltip.value).toBeNull();
    vi.advanceTimersByTime(1);
    expect(shownTooltip.value?.text).toBe('Unsaved changes');
  });

  it.each(['pointerleave', 'focusout', 'pointerdown', 'click'])('hides on %s, also before it showed', async (event) => {
    const button = mount(Host, { attachTo: document.body }).find('button');
    await button.trigger('pointerenter');
    vi.advanceTimersByTime(tooltipDelay);
    await button.trigger(event);
    expect(shownTooltip.value).toBeNull();

    await button.trigger('pointerenter');
    await button.trigger(event);
    vi.advanceTimersByTime(tooltipDelay);
    expect(shownTooltip.value).toBeNull();
  });

  it.each([
    ['names an element without a name of its own', Host, { 'aria-label': 'Unsaved changes' }],
    ['describes an element that has a name', Labelled, { 'aria-label': undefined, 'aria-description': 'Resolution and scaling' }],
  ])('%s', (_, component, attributes) => {
    const button = mount(component).find('button');
    for (const [name, value] of Object.entries(attributes)) expect(button.attributes(name)).toBe(value);
  });

  // The name must follow the text (language, state) and never hide an item's own words.
  it.each([
    ['an icon button', () => h('button'), { 'aria-label': ['Maximise', 'Restore'], 'aria-description': [undefined, undefined] }],
    [
      'an item with words',
      () => h('button', 'Import Pack'),
      { 'aria-label': [undefined, undefined], 'aria-description': ['Maximise', 'Restore'] },
    ],
    ['a button its author named', () => h('button', { 'aria-label': 'Close' }), { 'aria-label': ['Close', 'Close'] }],
  ])('on %s, a changed text changes the name or description it gives', async (_, render, expected) => {
    const text = ref('Maximise');
    const button = mount(defineComponent(() => () => withDirectives(render(), [[tooltip, text.value]]))).find('button');
    const seen = () => Object.fromEntries(Object.keys(expected).map((name) => [name, button.attributes(name)]));
    const first = seen();
    text.value = 'Restore';
    await nextTick();
    const second = seen();
    for (const [name, [before, after]] of Object.entries(expected)) {
      expect([first[name], second[name]]).toEqual([before, after]);
    }
  });
});
