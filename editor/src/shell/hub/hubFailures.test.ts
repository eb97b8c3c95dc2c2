import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createShellI18n, messages } from '../i18n';
import { failureMessage, HubError } from '../../project/hub/hubProjects';
import { KeyedError } from '../../project/keyedError';

/**
 * Every keyed failure the hub and the storage back-ends raise, read from their source: the key
 * and the names of the values it is raised with.
 */
function raisedFailures(): { key: string; values: string[] }[] {
  const folders = ['editor/src/project/hub', 'editor/src/project/storage'];
  const failures = new Map<string, string[]>();
  for (const folder of folders) {
    for (const name of readdirSync(folder).filter((file) => file.endsWith('.ts') && !file.endsWith('.test.ts'))) {
      const source = readFileSync(join(folder, name), 'utf8');
      for (const match of source.matchAll(/new (?:HubError|KeyedError)\(\s*\{\s*key: '([\w.]+)'(?:,\s*values: \{([^}]*)\})?/g)) {
        const values = (match[2] ?? '')
          .split(',')
          .map((entry) => entry.split(':')[0]!.trim())
          .filter(Boolean);
        failures.set(match[1]!, values.sort());
      }
    }
  }
  return [...failures].map(([key, values]) => ({ key, values }));
}

function lookUp(table: unknown, key: string): unknown {
  return key.split('.').reduce<unknown>((node, part) => (node as Record<string, unknown> | undefined)?.[part], table);
}

const failures = raisedFailures();
const locales = Object.keys(messages);

describe('hub failures', () => {
  it('are found in the hub and the storage back-ends', () => {
    expect(failures.map((failure) => failure.key)).toEqual(
      expect.arrayContaining(['hub.errors.notProject', 'hub.errors.folderExists', 'hub.validation.exists', 'hub.noFolderAccess']),
    );
  });

  it.each(failures.flatMap((failure) => locales.map((locale) => [failure.key, locale, failure.values] as const)))(
    '%s has a %s text that uses exactly the values it is raised with',
    (key, locale, values) => {
      const text = lookUp(messages[locale as keyof typeof messages], key);
      expect(typeof text).toBe('string');
      const placeholders = [...(text as string).matchAll(/\{(\w+)\}/g)].map((match) => match[1]!);
      expect([...new Set(placeholders)].sort()).toEqual(values);

      const { t } = createShellI18n(locale).global;
      const given = Object.fromEntries(values.map((name) => [name, `<${name}>`]));
      const shown = failureMessage(new KeyedError({ key, values: given }), t);
      for (const name of values) expect(shown).toContain(`<${name}>`);
      expect(shown).not.toMatch(/[{}]/);
    },
  );

  it.each([
    [
      'en',
      '"Story.ostrel" is not a project archive: it needs "project.json" and an "assets" folder. Choose a .ostrel file made with Export in this editor.',
    ],
    [
      'fr',
      "« Story.ostrel » n'est pas une archive de projet : il lui faut « project.json » et un dossier « assets ». Choisissez un fichier .ostrel créé avec Exporter dans cet éditeur.",
    ],
    [
      'ja',
      '「Story.ostrel」はプロジェクトアーカイブではありません: 「project.json」と「assets」フォルダーが必要です。このエディターの「エクスポート」で作成した .ostrel ファイルを選んでください。',
    ],
  ])('are shown in the interface language (%s)', (locale, shown) => {
    const { t } = createShellI18n(locale).global;
    const failure = new HubError({ key: 'hub.errors.notProject', values: { file: 'Story.ostrel' } });
    expect(failureMessage(failure, t)).toBe(shown);
    // Failures from elsewhere keep their own message.
    expect(failureMessage(new Error('disk full'), t)).toBe('disk full');
  });
});
