// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { describe, expect, it, vi } from 'vitest';
import ImagePicker from './ImagePicker.vue';

const images = ['a.png', 'b.png', 'c.png', 'd.png', 'e.png', 'f.png'].map((name) => ({ path: `assets/images/${name}`, name }));

function mountPicker(value = '') {
  const releaseUrl = vi.fn();
  const wrapper = mount(ImagePicker, {
    props: {
      images,
      modelValue: value,
      'onUpdate:modelValue': (path: string) => wrapper.setProps({ modelValue: path }),
      loadUrl: async (path: string) => `blob:${path}`,
      releaseUrl,
      noneLabel: 'None',
      emptyLabel: 'No images',
      labelledby: 'label',
    },
    attachTo: document.body,
  });
  return { wrapper, releaseUrl, combobox: wrapper.get('[role="combobox"]') };
}

describe('image picker', () => {
  // The grid has four columns and starts with "None", so c.png (the value) is option 3 and f.png option 6.
  it.each([
    [['ArrowDown', 'ArrowRight', 'Enter'], 'assets/images/d.png'],
    [['Enter', 'ArrowLeft', 'ArrowDown', ' '], 'assets/images/f.png'],
    [['End', 'ArrowUp', 'Enter'], 'assets/images/b.png'],
    [['ArrowDown', 'ArrowRight', 'Escape'], 'assets/images/c.png'],
    [['Home', 'Enter'], ''],
  ])('keys %j choose %j', async (keys, chosen) => {
    const { wrapper, combobox } = mountPicker('assets/images/c.png');
    for (const key of keys) await combobox.trigger('keydown', { key });
    expect(wrapper.props('modelValue')).toBe(chosen);
    expect(combobox.attributes('aria-expanded')).toBe('false');
  });

  it('shows thumbnails, marks the chosen image, and releases every URL when it goes', async () => {
    const { wrapper, releaseUrl, combobox } = mountPicker('assets/images/b.png');
    await combobox.trigger('click');
    await flushPromises();
    expect(combobox.text()).toBe('b.png');
    expect(wrapper.findAll('[role="option"] img').map((img) => img.attributes('src'))).toEqual(images.map((image) => `blob:${image.path}`));
    expect(wrapper.get('[aria-selected="true"]').text()).toBe('b.png');

    await wrapper.findAll('[role="option"]')[4]!.trigger('click');
    expect(wrapper.props('modelValue')).toBe('assets/images/d.png');
    wrapper.unmount();
    expect(releaseUrl.mock.calls.map(([url]) => url).sort()).toEqual(images.map((image) => `blob:${image.path}`));
  });
});
