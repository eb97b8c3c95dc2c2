import { createI18n } from 'vue-i18n';
import en from './locales/en.json';

/** English is the reference language and the fallback for every other locale. */
export function createShellI18n(locale = 'en') {
  return createI18n({
    legacy: false,
    locale,
    fallbackLocale: 'en',
    messages: { en },
  });
}
