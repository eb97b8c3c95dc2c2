import { describe, expect, it } from 'vitest';
import en from './en.json';

type Table = { [key: string]: string | Table };

function textsOf(table: Table, prefix = ''): [string, string][] {
  return Object.entries(table).flatMap(([key, value]): [string, string][] =>
    typeof value === 'string' ? [[`${prefix}${key}`, value]] : textsOf(value, `${prefix}${key}.`),
  );
}

// English is the text translators start from, so its slips spread to every other language.
describe('English texts', () => {
  const texts = textsOf(en as Table);

  it.each([
    ['word written twice', /\b(\w+)\s+\1\b/i],
    ['"maybe" for the verb "may be"', /\b(?:there|it|this|that|which|they|you|we|he|she) maybe\b/i],
    ['"it\'s own" for "its own"', /\bit's own\b/i],
    ['"could of" for "could have"', /\b(?:could|should|would|must) of\b/i],
    ['double space between words', /\S {2,}\S/],
  ])('hold no %s', (_, slip) => {
    expect(texts.filter(([, text]) => slip.test(text)).map(([key]) => key)).toEqual([]);
  });
});
