import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { sceneBuilder } from '../../compiler/sceneBuilder';
import type { SceneNode } from '../../document/nodeTypes';
import { sceneFrom } from '../testing/sceneBuilder';
import { completeScript, scriptDomKeys, type CompletionScope } from './scriptCompletion';
import { globalEntries } from './scriptCompletionTables';

const scope: CompletionScope = {
  audio: {
    music: ['Theme Song', 'Thunder', 'Calm'],
    sfx: ['Click', 'Theme Sting'],
    ambient: ['Rain'],
    voice: ['Line 1'],
  },
  sceneVars: [
    { key: 'score', type: 'number' },
    { key: 'playerName', type: 'string' },
  ],
  domKeys: ['root', 'title_text', 'start_button', '3d_view'],
};

/** Completion at the "|" of a text. */
function at(marked: string, options: { explicit?: boolean; inLiteral?: 'string' | 'comment' } = {}) {
  const cursor = marked.indexOf('|');
  const text = marked.slice(0, cursor) + marked.slice(cursor + 1);
  return { text, cursor, answer: completeScript({ text, cursor, ...options }, scope) };
}
const labels = (marked: string, options?: { explicit?: boolean; inLiteral?: 'string' | 'comment' }) =>
  at(marked, options).answer?.options.map((o) => o.label) ?? [];

describe('what is offered where', () => {
  it.each<[string, string, string[]]>([
    ['audio of the call bus, by typed start', 'AudioManager.PlayMusic("th|', ['theme_song', 'thunder']],
    ['audio starts ignore case', "AudioManager.PlaySFX('TH|", ['theme_sting']],
    ['audio with nothing typed', 'AudioManager.PlayAmbient(`|', ['rain']],
    ['no audio name matches', 'AudioManager.PlayVoice("zz|', []],
    ['a stop call takes a fade, not a name', 'AudioManager.StopMusic("|', []],
    [
      'vars: declared, then inferred',
      'this.vars.|\nthis.vars.lives = 3; vars.score++;',
      ['this.vars.score', 'this.vars.playerName', 'this.vars.lives'],
    ],
    ['vars filtered by typed start', 'vars.pl|', ['vars.playerName']],
    ['vars: nothing matches, all offered', 'this.vars.zz|', ['this.vars.score', 'this.vars.playerName']],
    [
      'dom: every key of the built scene',
      'this.dom.|',
      ['this.dom.root', 'this.dom.title_text', 'this.dom.start_button', 'this.dom["3d_view"]'],
    ],
    ['dom shorthand, by typed start', 'dom.sta|', ['dom.start_button']],
    ['globals by case-sensitive start', 'Math.fl|', ['Math.floor()']],
    ['globals: lower case does not match', 'math.fl|', []],
    ['nothing typed, nothing offered', '  |', []],
    ['a word that is no global', 'foo.Math.a|', []],
    ['a longer chain is not vars', 'this.state.vars.|', []],
  ])('%s', (_name, marked, expected) => {
    expect(labels(marked)).toEqual(expected);
  });

  it('offers every element member after a node reference, prefixed with it', () => {
    const all = labels('this.dom.title_text.|');
    expect(all).toHaveLength(40);
    expect(all[0]).toBe('this.dom.title_text.style.display');
    expect(labels('this.root.|')).toHaveLength(40);
    expect(labels('dom["3d_view"].|')[0]).toBe('dom["3d_view"].style.display');
  });

  it.each<[string, string, string[]]>([
    ['a typed start, ignoring case', 'this.dom.title_text.TEXT|', ['this.dom.title_text.textContent']],
    [
      'a dotted start',
      'this.dom.title_text.style.b|',
      ['this.dom.title_text.style.backgroundImage', 'this.dom.title_text.style.backgroundColor'],
    ],
  ])('filters element members by %s', (_name, marked, expected) => {
    expect(labels(marked)).toEqual(expected);
  });

  it('falls back to every element member when nothing matches the typed start', () => {
    expect(labels('this.root.zzz|')).toHaveLength(40);
  });

  it('offers every global when asked with nothing typed, and nothing in a comment', () => {
    expect(labels('|', { explicit: true })).toHaveLength(149);
    expect(labels('// Math.fl|', { inLiteral: 'comment' })).toEqual([]);
    expect(labels('log("Math.fl|', { inLiteral: 'string' })).toEqual([]);
    expect(labels('AudioManager.PlayMusic("th|")', { inLiteral: 'string' })).toEqual(['theme_song', 'thunder']);
  });

  it('gives each offer its detail', () => {
    const detail = (marked: string, label: string) => at(marked).answer?.options.find((o) => o.label === label)?.detail;
    expect(detail('this.vars.|\nvars.lives', 'this.vars.score')).toBe('number');
    expect(detail('this.vars.|\nvars.lives', 'this.vars.lives')).toBe('inferred');
    expect(detail('this.dom.|', 'this.dom.title_text')).toBe('DOM node ref');
    expect(detail('del|', 'delay()')).toBe('(ms) → Promise - await delay(1000)');
  });
});

describe('what accepting inserts', () => {
  /** The text after accepting the first offer, with the selection marked by "[" and "]" (or "|"). */
  function accept(marked: string, label?: string) {
    const { text, answer } = at(marked);
    const chosen = label ? answer!.options.find((o) => o.label === label)! : answer!.options[0]!;
    const inserted = text.slice(0, answer!.from) + chosen.insert + text.slice(answer!.to);
    const anchor = answer!.from + chosen.select.anchor;
    const head = answer!.from + chosen.select.head;
    return anchor === head
      ? inserted.slice(0, anchor) + '|' + inserted.slice(anchor)
      : `${inserted.slice(0, anchor)}[${inserted.slice(anchor, head)}]${inserted.slice(head)}`;
  }

  it.each([
    // The closing quote, parenthesis and semicolon follow the name, over any a bracket-closing editor already typed.
    ['AudioManager.PlayMusic("th|', 'AudioManager.PlayMusic("theme_song");|'],
    ['AudioManager.PlayMusic("th|")', 'AudioManager.PlayMusic("theme_song");|'],
    ["AudioManager.PlaySFX('|');\nnext", "AudioManager.PlaySFX('click');|\nnext"],
    ['this.dom.title_text.text|', 'this.dom.title_text.textContent|'],
    ['this.dom.title_text.classList.a|', 'this.dom.title_text.classList.add("|")'],
    ['Math.flo|', 'Math.floor(|)'],
    ['  await SceneManager.Sw|', '  await SceneManager.SwitchScene|'],
  ])('%s', (marked, expected) => {
    expect(accept(marked)).toBe(expected);
  });

  it('selects the placeholder of a global node helper, to be typed over', () => {
    expect(accept('this.d|', 'this.dom.X.hide()')).toBe('this.dom.[X].hide()');
  });

  it('reaches a node whose key is no identifier with brackets, as the compiled scene names it', () => {
    expect(accept('this.dom.3|', 'this.dom["3d_view"]')).toBe('this.dom["3d_view"]|');
  });
});

describe('node references', () => {
  const node = (id: string, props: Record<string, unknown> = {}): SceneNode => ({ ...sceneFrom([id]).children[0]!, props }) as SceneNode;

  it('offers exactly the keys the compiled scene puts in this.dom', () => {
    const root = sceneFrom([]);
    root.children = [
      node('title-text', { referenceable: true }),
      node('title_text', { referenceable: true }), // the same key: only the first mounts
      node('plain'),
      node('3d', { referenceable: true }),
      node('coin$', { referenceable: true }), // the compiler keeps "$" in the key
      { ...node('group', { referenceable: true }), children: [node('inner.one', { referenceable: true })] },
    ];
    const keys = scriptDomKeys(root);
    expect(keys).toEqual(['root', 'title_text', '3d', 'coin$', 'group', 'inner_one']);

    // Each offer, as a script expression, evaluates to an element in the built scene.
    const compiled = sceneBuilder(root, 'menu');
    const lookups = compiled.slice(compiled.indexOf('this.dom = {'), compiled.indexOf('};', compiled.indexOf('this.dom = {')) + 2);
    const dom = new Function('root', `${lookups.replace('this.dom = ', 'return ')}`)({ querySelector: (s: string) => ({ found: s }) });
    const offers = completeScript({ text: 'this.dom.', cursor: 9 }, { ...scope, domKeys: keys })!.options;
    for (const offer of offers) {
      const read = new Function('dom', `return ${offer.insert.replace(/^this\./, '')};`);
      expect(read(dom), offer.insert).toBeTruthy();
    }
    expect(Object.keys(dom).sort()).toEqual([...keys].sort());
  });
});

describe('the globals offered', () => {
  const api = readFileSync(join(__dirname, '../../../../../runtime-templates/api/runtime.d.ts'), 'utf8');
  const globals = readFileSync(join(__dirname, '../../../../../runtime-templates/api/globals.d.ts'), 'utf8');
  /** The body of an interface of the runtime's API, by name. */
  const membersOf = (name: string) => api.match(new RegExp(`export interface ${name} \\{([\\s\\S]*?)\\n\\}`))?.[1] ?? '';

  it('name only what a built game has', () => {
    const missing = globalEntries
      .map((entry) => entry.label)
      .filter((label) => !/^(Math\.|this\.|const )/.test(label))
      .filter((label) => {
        const [, object, name] = /^([A-Za-z]+)(?:\.([A-Za-z]+))?/.exec(label)!;
        if (!name) return !new RegExp(`declare const ${object}:`).test(globals);
        return (
          !new RegExp(`declare const ${object}:`).test(globals) || !new RegExp(`\\n\\s*(readonly )?${name}[(<:?]`).test(membersOf(object!))
        );
      });
    expect(missing).toEqual([]);
  });
});
