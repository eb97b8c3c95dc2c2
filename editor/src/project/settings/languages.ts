import type { Composer } from 'vue-i18n';
import { editorSettings, readEditorSetting, type SettingsStore } from './editorSettings';

/** The interface languages, each shown in its own name. */
export const interfaceLanguages = [
  { code: 'en', label: 'English' },
  { code: 'fr', label: 'Français' },
  { code: 'de', label: 'Deutsch' },
  { code: 'es', label: 'Español' },
  { code: 'ja', label: '日本語' },
  { code: 'zh', label: '中文' },
  { code: 'ga', label: 'Gaeilge' },
  { code: 'mi', label: 'Te Reo Māori' },
  { code: 'tr', label: 'Türkçe' },
] as const;

const known = new Set<string>(interfaceLanguages.map((l) => l.code));

export function storedLanguage(store: SettingsStore = editorSettings): string {
  const code = readEditorSetting('language', store);
  return known.has(code) ? code : 'en';
}

/** Switches every text at once (missing texts fall back to English) and remembers the choice. */
export function setLanguage(i18n: Pick<Composer, 'locale'>, code: string, store: SettingsStore = editorSettings): void {
  if (!known.has(code)) return;
  i18n.locale.value = code;
  store.set('language', code);
}
