import { createI18n } from 'vue-i18n';
import { storedLanguage } from '../project/settings/languages';
import en from './locales/en.json';
import fr from './locales/fr.json';
import de from './locales/de.json';
import es from './locales/es.json';
import ja from './locales/ja.json';
import zh from './locales/zh.json';
import ga from './locales/ga.json';
import mi from './locales/mi.json';
import tr from './locales/tr.json';

export const messages = { en, fr, de, es, ja, zh, ga, mi, tr };

// CLDR's order of plural categories; a counted text lists its forms in this order, keeping only
// those its language uses ("one | other" in English, a single form in Japanese).
const categoryOrder: Intl.LDMLPluralRule[] = ['zero', 'one', 'two', 'few', 'many', 'other'];

/** Chooses a text's form by the language's plural rules instead of vue-i18n's English-only default. */
function pluralRule(locale: string) {
  const rules = new Intl.PluralRules(locale);
  const categories = categoryOrder.filter((category) => rules.resolvedOptions().pluralCategories.includes(category));
  return (choice: number, choicesLength: number) => Math.min(categories.indexOf(rules.select(choice)), choicesLength - 1);
}

/** English is the reference language and the fallback for every other one. */
export function createShellI18n(locale: string = 'en') {
  return createI18n({
    legacy: false,
    locale: locale in messages ? locale : 'en',
    fallbackLocale: 'en',
    messages,
    pluralRules: Object.fromEntries(Object.keys(messages).map((code) => [code, pluralRule(code)])),
    missingWarn: false,
    fallbackWarn: false,
  });
}

/** The application's one localisation, shared by components and by services outside them. */
export const i18n = createShellI18n(storedLanguage());

/** Translates outside components (dialog and menu services). */
export const t = (key: string, named?: Record<string, unknown>): string => (named ? i18n.global.t(key, named) : i18n.global.t(key));
