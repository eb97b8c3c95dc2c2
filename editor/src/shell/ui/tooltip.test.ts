// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mount } from '@vue/test-utils';
import { defineComponent, h, withDirectives } from 'vue';
import { shownTooltip, tooltip, tooltipDelay } from './tooltip';

const Host = defineComponent(() => () => withDirectives(h('button', 'b'), [[tooltip, 'Unsaved changes']]));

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
});
