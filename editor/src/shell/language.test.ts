// @vitest-environment happy-dom
import { createApp } from 'vue';
import { describe, expect, it } from 'vitest';
import { createShellI18n } from './i18n';
import { createSettingsStore } from '../project/settings/editorSettings';
import { setLanguage, storedLanguage } from '../project/settings/languages';
import { MemoryStorage } from '../project/storage/testing/folderBridge';

describe('interface language', () => {
  it('switches the language at once, remembers it and falls back to English texts', () => {
    const storage = new MemoryStorage();
    const store = createSettingsStore(storage);
    const i18n = createShellI18n(storedLanguage(store));
    createApp({}).use(i18n);
    setLanguage(i18n.global, 'fr', store);
    expect(i18n.global.locale.value).toBe('fr');
    expect(i18n.global.t('app.version')).toBe('version');
    expect(storedLanguage(store)).toBe('fr');
    setLanguage(i18n.global, 'xx', store);
    expect(storedLanguage(store)).toBe('fr');
  });
});
