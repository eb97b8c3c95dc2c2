// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia } from 'pinia';
import { defineComponent, h, provide, type Component } from 'vue';
import { describe, expect, it } from 'vitest';
import { createShellI18n } from '../../../shell/i18n';
import { tooltip } from '../../../shell/ui/tooltip';
import { windowCloseKey } from '../../../shell/windows/windowContract';
import FontViewer from '../../font/view/FontViewer.vue';
import ImageViewer from './ImageViewer.vue';

/** Mounts a viewer inside a frame that records its close requests, with no project open. */
function mountViewer(viewer: Component, path: string[]) {
  const closed: string[] = [];
  const Frame = defineComponent({
    setup() {
      provide(windowCloseKey, () => closed.push(path.join('/')));
      return () => h(viewer, { windowId: 'w1', path });
    },
  });
  const wrapper = mount(Frame, {
    global: { plugins: [createPinia(), createShellI18n('en')], directives: { tooltip } },
    attachTo: document.body,
  });
  return { wrapper, closed };
}

describe('a viewer restored before its project has opened', () => {
  it.each([
    [ImageViewer, ['assets', 'images', 'sky.png'], 'Loading…'],
    [ImageViewer, ['assets', 'videos', 'intro.webm'], 'Loading…'],
    [FontViewer, ['assets', 'fonts', 'Nova.woff2'], 'Loading font…'],
  ])('waits instead of failing, and Escape still closes it (%#)', async (viewer, path, waiting) => {
    const { wrapper, closed } = mountViewer(viewer, path);
    await flushPromises();
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
    expect(wrapper.get('[role="status"]').text()).toBe(waiting);

    await wrapper.get('[tabindex="0"]').trigger('keydown', { key: 'Escape' });
    expect(closed).toEqual([path.join('/')]);
    wrapper.unmount();
  });
});
