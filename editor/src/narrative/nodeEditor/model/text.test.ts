import { describe, expect, it } from 'vitest';
import { nodeStatistics, sanitiseTitle, unescapeInsertion, withTag } from './text';

describe('statistics', () => {
  it.each([
    ['empty', '', [0, 0, 1]],
    ['logic is not markup the count removes', '[AwaitClick()]\n/* note */\n<b></b>\n{set($a, 1)}', [12, 2, 1]],
    ['pure actions, tags and comments', '[Pause(1)]\n/* a\nb */<link x></link>\n[AwaitClick()]', [0, 0, 1]],
    ['words across lines', 'One two\nthree', [13, 3, 2]],
    ['tag text counts, the tag does not', 'say <b>loud</b> now', [12, 3, 1]],
    ['an action across lines is removed whole', 'a [Pause(\n1)] b', [4, 2, 1]],
    ['trimmed before counting', '\n\n  hi  \n\n', [2, 1, 1]],
    ['an unclosed comment stays text', '/* open', [7, 2, 1]],
    ['an emoji is one character', 'ok 👍', [4, 2, 1]],
  ])('%s', (_, content, [characters, words, lines]) => {
    expect(nodeStatistics(content)).toEqual({ characters, words, lines });
  });
});

describe('insertion strings', () => {
  it.each([
    ['\\n[AwaitClick()]\\n', '\n[AwaitClick()]\n'],
    ['\\t-\\\\n', '\t-\\n'],
    ['plain', 'plain'],
    ['already\nreal', 'already\nreal'],
  ])('%j inserts %j', (stored, inserted) => {
    expect(unescapeInsertion(stored)).toBe(inserted);
  });
});

describe('title and tags', () => {
  it('replaces each character outside letters, digits, "-" and "." while typing', () => {
    expect(sanitiseTitle('Dark cave #2.b-é')).toBe('Dark_cave__2.b-_');
  });

  it.each([
    [['a'], '  Big  Day ', ['a', 'big_day']],
    [['a'], 'A', ['a']],
    [['a'], '   ', ['a']],
  ])('adds %j + %j as %j', (tags, text, expected) => {
    expect(withTag(tags, text)).toEqual(expected);
  });
});
