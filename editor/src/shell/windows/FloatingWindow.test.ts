// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { mount } from '@vue/test-utils';
import { createShellI18n } from '../i18n';
import { tooltip } from '../ui/tooltip';
import FloatingWindow from './FloatingWindow.vue';
import { useWindowClose } from './windowContract';

const props = {
  title: 'Preferences',
  size: { width: 400, height: 300 },
  placement: 'cascade' as const,
  cascadeSlot: 0,
  order: 0,
  area: { left: 0, top: 0, width: 1280, height: 800 },
  narrow: false,
  bottomPanelHeight: 0,
};

describe('the window bar for assistive technology', () => {
  it('names its buttons by their current action, in the current language', async () => {
    const i18n = createShellI18n('en');
    const wrapper = mount(FloatingWindow, { props, global: { plugins: [i18n], directives: { tooltip } } });
    const names = () => wrapper.findAll('header button').map((button) => button.attributes('aria-label'));
    expect(names()).toEqual(['Maximise', 'Close']);

    await wrapper.find('header button').trigger('click');
    expect(names()).toEqual(['Restore', 'Close']);

    i18n.global.locale.value = 'fr';
    await wrapper.vm.$nextTick();
    expect(names()).toEqual(['Restaurer', 'Fermer']);
  });
});

describe('closing from inside', () => {
  it('asks to close the way the close button does when the content requests it', async () => {
    const Content = defineComponent(() => {
      const close = useWindowClose();
      return () => h('button', { class: 'content', onClick: close });
    });
    const wrapper = mount(FloatingWindow, {
      props,
      slots: { default: () => h(Content) },
      global: { plugins: [createShellI18n('en')], directives: { tooltip } },
    });
    await wrapper.find('.content').trigger('click');
    await wrapper.find('header button[aria-label="Close"]').trigger('click');
    expect(wrapper.emitted('close')).toHaveLength(2);
  });
});
