// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { mount, type VueWrapper } from '@vue/test-utils';
import { nextTick } from 'vue';
import DialogHost from './DialogHost.vue';
import { currentDialog, settleDialog, showConfirmDialog, showPromptDialog, showWarningDialog } from './dialogService';
import { initialSelection } from './dialogModel';
import { i18n } from '../i18n';
import { tooltip } from '../ui/tooltip';

let host: VueWrapper | undefined;
function mountHost() {
  host = mount(DialogHost, { attachTo: document.body, global: { plugins: [i18n], directives: { tooltip } } });
  return host;
}
afterEach(() => {
  while (currentDialog.value) settleDialog({ action: null, input: '' });
  host?.unmount();
});

const settle = async () => {
  await nextTick();
  await nextTick();
};

describe('dialogs', () => {
  it.each([
    ['story.oxcp', true, [0, 5]],
    ['archive.tar.gz', true, [0, 11]],
    ['.hidden', true, [0, 7]],
    ['noext', true, [0, 5]],
    ['story.oxcp', false, [0, 10]],
  ] as const)('selects %s with the file-name option %s as %o', (text, fileName, range) => {
    expect(initialSelection(text, fileName)).toEqual(range);
  });

  it('confirms only through the confirm button', async () => {
    const wrapper = mountHost();
    const confirmed = showConfirmDialog('Delete', 'Really?', { confirmLabel: 'Delete', danger: true });
    await settle();
    const buttons = wrapper.findAll('button');
    expect(buttons.map((button) => button.text())).toEqual(['Cancel', 'Delete']);
    await buttons[1]!.trigger('click');
    await expect(confirmed).resolves.toBe(true);

    const dismissed = showConfirmDialog('Delete', 'Really?');
    await settle();
    await wrapper.find('[role="dialog"]').trigger('keydown', { key: 'Escape' });
    await expect(dismissed).resolves.toBe(false);
  });

  it('validates a prompt, clears the message on typing and resolves the trimmed text on Enter', async () => {
    const wrapper = mountHost();
    const answer = showPromptDialog('Rename', {
      initialValue: '',
      validate: (text) => (text.includes('/') ? 'No slashes' : undefined),
    });
    await settle();
    const input = wrapper.find('input');
    await input.trigger('keydown', { key: 'Enter' });
    expect(wrapper.find('[role="alert"]').text()).toBe('This field is required');

    await input.setValue('a/b');
    await input.trigger('keydown', { key: 'Enter' });
    expect(wrapper.find('[role="alert"]').text()).toBe('No slashes');
    await input.setValue('a/b ');
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);

    await input.setValue('  chapter two  ');
    await input.trigger('keydown', { key: 'Enter' });
    await expect(answer).resolves.toBe('chapter two');
  });

  it('shows one dialog at a time, in the order asked', async () => {
    const wrapper = mountHost();
    const first = showWarningDialog('First', 'one');
    const second = showWarningDialog('Second', 'two');
    await settle();
    expect(wrapper.find('h2').text()).toBe('First');
    await wrapper.find('button').trigger('click');
    await first;
    await settle();
    expect(wrapper.find('h2').text()).toBe('Second');
    await wrapper.find('button').trigger('click');
    await expect(second).resolves.toBeUndefined();
    expect(currentDialog.value).toBeNull();
  });

  it('closes on a backdrop click only when allowed', async () => {
    const wrapper = mountHost();
    void showWarningDialog('Stay', 'put');
    await settle();
    await wrapper.find('.dialog-backdrop').trigger('mousedown');
    expect(currentDialog.value).not.toBeNull();
  });
});
