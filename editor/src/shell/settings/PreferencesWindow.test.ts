// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import { createShellI18n } from '../i18n';
import { isEmbeddedInItch } from '../../project/storage/environment';
import PreferencesWindow from './PreferencesWindow.vue';
import { formatStorageUsage } from '../../project/settings/storageUsage';

beforeEach(() => {
  localStorage.clear();
  setActivePinia(createPinia());
});

function mountPreferences(props: { inItch?: boolean } = {}) {
  const i18n = createShellI18n();
  const wrapper = mount(PreferencesWindow, {
    props: { windowId: 'preferences', path: [], ...props },
    global: { plugins: [createPinia(), i18n] },
  });
  return { wrapper, i18n };
}

const tab = (wrapper: ReturnType<typeof mount>, id: string) => wrapper.get(`[role="tab"][data-tab="${id}"]`).trigger('click');

describe('preferences window', () => {
  it.each([
    [0, '0.0 KB'],
    [1_048_575, '1024.0 KB'],
    [1_048_576, '1.00 MB'],
    [5_500_000, '5.25 MB'],
  ])('shows a storage use of %i bytes as %s', (bytes, text) => {
    expect(formatStorageUsage(bytes)).toBe(text);
  });

  it('opens on Editor and stores each switch the moment it changes', async () => {
    const { wrapper } = mountPreferences();
    expect(wrapper.get('[aria-selected="true"]').text()).toBe('Editor');
    await wrapper.get('[data-key="chapterEditor_showMinimap"] input').setValue(false);
    expect(localStorage.getItem('app_settings_chapterEditor_showMinimap')).toBe('false');
    await wrapper.get('[data-key="gamePreview_mode"]').setValue('embedded');
    expect(localStorage.getItem('app_settings_gamePreview_mode')).toBe('"embedded"');
  });

  it('shows the preview as embedded and locked inside the publishing site, whatever is stored', async () => {
    localStorage.setItem('app_settings_gamePreview_mode', '"popup"');
    const { wrapper } = mountPreferences({ inItch: true });
    const select = wrapper.get<HTMLSelectElement>('[data-key="gamePreview_mode"]');
    expect(select.element.value).toBe('embedded');
    expect(select.attributes('disabled')).toBeDefined();
    expect(wrapper.text()).toContain('Always embedded when running inside itch.io');
    expect(localStorage.getItem('app_settings_gamePreview_mode')).toBe('"popup"');
  });

  it('applies the theme and the language at once', async () => {
    const { wrapper, i18n } = mountPreferences();
    await tab(wrapper, 'theme');
    await wrapper.get('[data-key="theme"]').setValue('light');
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(localStorage.getItem('app_settings_theme')).toBe('"light"');
    await tab(wrapper, 'language');
    await wrapper.get('[data-key="language"]').setValue('de');
    expect(i18n.global.locale.value).toBe('de');
    expect(localStorage.getItem('app_settings_language')).toBe('"de"');
    expect(wrapper.get<HTMLSelectElement>('[data-key="language"]').element.value).toBe('de');
    expect(wrapper.get('[data-key="language"] option[value="de"]').text()).toBe('Deutsch');
  });
});

describe('embedded in the publishing site', () => {
  const framed = (referrer: string) => ({ self: 1, top: 2, document: { referrer } }) as unknown as Window;
  it.each([
    ['a top-level page', { self: 1, top: 1, document: { referrer: 'https://itch.io/' } } as unknown as Window, false],
    ['a frame on the site', framed('HTTPS://someone.ITCH.IO/game'), true],
    ['a frame on its file server', framed('https://html.itch.zone/html/1/index.html'), true],
    ['a frame elsewhere', framed('https://example.org/'), false],
    [
      'a frame whose parent cannot be read',
      {
        get self(): never {
          throw new Error('cross-origin');
        },
      } as unknown as Window,
      true,
    ],
  ])('%s', (_what, win, expected) => {
    expect(isEmbeddedInItch(win)).toBe(expected);
  });
});
