import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createShellI18n, messages } from '../i18n';
import { interfaceLanguages as languages } from '../../project/settings/languages';

type Table = { [key: string]: string | Table };

function keysOf(table: Table, prefix = ''): string[] {
  return Object.entries(table).flatMap(([key, value]) =>
    typeof value === 'string' ? [`${prefix}${key}`] : keysOf(value, `${prefix}${key}.`),
  );
}

/** Every source file of the editor that may show texts. */
function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.(vue|ts)$/.test(entry.name) && !entry.name.endsWith('.test.ts') ? [path] : [];
  });
}

function valuesOf(table: Table): string[] {
  return Object.values(table).flatMap((value) => (typeof value === 'string' ? [value] : valuesOf(value)));
}

const english = keysOf(messages.en as Table);

describe('interface texts', () => {
  it('has a table for each of the nine languages', () => {
    expect(Object.keys(messages).sort()).toEqual(languages.map((language) => language.code).sort());
  });

  it.each(languages.filter((language) => language.code !== 'en').map((language) => language.code))(
    'the %s table has every English text',
    (code) => {
      const table = new Set(keysOf(messages[code] as Table));
      expect(english.filter((key) => !table.has(key))).toEqual([]);
    },
  );

  it('uses no text key that English lacks', () => {
    const known = new Set(english);
    const used = new Set<string>();
    for (const file of sourceFiles('editor/src')) {
      const source = readFileSync(file, 'utf8');
      // t('key'), $t('key'), titleKey: 'key' and the like: every quoted dotted key in a call to t.
      for (const match of source.matchAll(/\bt\(\s*'([a-zA-Z0-9_]+(?:\.[a-zA-Z0-9_]+)+)'/g)) used.add(match[1]!);
      for (const match of source.matchAll(/Key:?\s*[(:]?\s*'([a-zA-Z0-9_]+(?:\.[a-zA-Z0-9_]+)+)'/g)) used.add(match[1]!);
      for (const match of source.matchAll(/kind\('([a-zA-Z0-9_.]+)'/g)) used.add(match[1]!);
    }
    expect([...used].filter((key) => !known.has(key))).toEqual([]);
  });

  it('writes no text straight into a template', () => {
    const raw: string[] = [];
    for (const file of sourceFiles('editor/src').filter((path) => path.endsWith('.vue'))) {
      const template = /<template>([\s\S]*)<\/template>/.exec(readFileSync(file, 'utf8'))?.[1] ?? '';
      const text = template
        .replace(/<!--[\s\S]*?-->/g, '')
        .replace(/\{\{[\s\S]*?\}\}/g, '')
        .replace(/<(?:"[^"]*"|'[^']*'|[^'">])*>/g, '')
        .trim();
      if (/\p{L}/u.test(text)) raw.push(`${file}: ${text.slice(0, 60)}`);
    }
    expect(raw).toEqual([]);
  });
});

describe('counted texts', () => {
  // The count picks the form through the language's own plural rules: French counts 0 as one, English does not.
  it.each([
    ['en', 0, '0 splash screens before the start scene'],
    ['en', 1, '1 splash screen before the start scene'],
    ['en', 2, '2 splash screens before the start scene'],
    ['fr', 0, '0 écran de démarrage avant la scène de départ'],
    ['fr', 1, '1 écran de démarrage avant la scène de départ'],
    ['fr', 3, '3 écrans de démarrage avant la scène de départ'],
    ['de', 1, '1 Startbildschirm vor der Startszene'],
    ['de', 4, '4 Startbildschirme vor der Startszene'],
    ['es', 1, '1 pantalla de presentación antes de la escena inicial'],
    ['es', 2, '2 pantallas de presentación antes de la escena inicial'],
    ['ja', 5, '開始シーンの前に 5 件のスプラッシュ画面'],
  ])('%s with %i', (code, count, expected) => {
    expect(createShellI18n(code).global.t('projectSettings.build.splashCount', count)).toBe(expected);
  });

  it('writes no "(s)"-style plural into any table', () => {
    const texts = Object.values(messages).flatMap((table) => valuesOf(table as Table));
    expect(texts.filter((text) => /\p{L}\((?:s|e|es|n)\)/u.test(text))).toEqual([]);
  });
});
