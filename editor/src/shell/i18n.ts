import { createI18n } from 'vue-i18n';
import en from './locales/en.json';
import fr from './locales/fr.json';
import de from './locales/de.json';
import es from './locales/es.json';
import ja from './locales/ja.json';
import zh from './locales/zh.json';
import ga from './locales/ga.json';
import mi from './locales/mi.json';
import tr from './locales/tr.json';

/** The interface languages, in the order the preferences list them. */
export const languages = [
  { code: 'en', name: 'English' },
  { code: 'fr', name: 'Français' },
  { code: 'de', name: 'Deutsch' },
  { code: 'es', name: 'Español' },
  { code: 'ja', name: '日本語' },
  { code: 'zh', name: '中文' },
  { code: 'ga', name: 'Gaeilge' },
  { code: 'mi', name: 'Te Reo Māori' },
  { code: 'tr', name: 'Türkçe' },
] as const;

export type LanguageCode = (typeof languages)[number]['code'];

export const messages = { en, fr, de, es, ja, zh, ga, mi, tr };

export function isLanguageCode(code: unknown): code is LanguageCode {
  return languages.some((language) => language.code === code);
}

/** English is the reference language and the fallback for every other one. */
export function createShellI18n(locale: string = 'en') {
  return createI18n({
    legacy: false,
    locale: isLanguageCode(locale) ? locale : 'en',
    fallbackLocale: 'en',
    messages,
    missingWarn: false,
    fallbackWarn: false,
  });
}

/** The application's one localisation, shared by components and by services outside them. */
export const i18n = createShellI18n();

/** Translates outside components (dialog and menu services). */
export const t = (key: string, named?: Record<string, unknown>): string =>
  named ? i18n.global.t(key, named) : i18n.global.t(key);
