import { describe, expect, it } from 'vitest';
import { actionEntries, completeAt, logicEntries } from './completion';

const sources = { variables: ['score', 'Scene', 'name'], styleKeys: ['base', 'link', 'shout'] };
const labels = (before: string, explicit = false) => completeAt(before, sources, explicit)?.options.map((entry) => entry.label) ?? null;

describe('completion', () => {
  it.each([
    ['an action by its first letters, any case', 'Hi [tExt', ['[TextSpeed(30)]']],
    ['every action when none matches', '[zz', actionEntries.map((entry) => entry.label)],
    ['a logic form', 'x {pr', ['{print($var)}']],
    ['every logic form when none matches', '{zz', logicEntries.map((entry) => entry.label)],
    ['variables by prefix, any case', 'Score: $sc', ['$score', '$Scene']],
    ['no variable list when none matches', '$zz', null],
    ['tags and styles, each once', '<', ['<b>', '<i>', '<u>', '<s>', '<link>', '<base>', '<shout>']],
    ['a style by prefix', 'a <sh', ['<shout>']],
    ['nothing after plain text', 'plain words', null],
  ])('offers %s', (_, before, expected) => {
    expect(labels(before)).toEqual(expected);
  });

  it('shows every variable on request even when none matches', () => {
    expect(labels('$zz', true)).toEqual(['$score', '$Scene', '$name']);
  });

  it('replaces from the opening character', () => {
    expect(completeAt('ab {se', sources)?.from).toBe(3);
  });
});
