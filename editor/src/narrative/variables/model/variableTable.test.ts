import { describe, expect, it } from 'vitest';
import { summarise, variableType, withoutVariable, withVariable } from './variableTable';

describe('variable cards', () => {
  it.each([
    ['a 60-character string: its first 50 and "..."', 'x'.repeat(60), { kind: 'text', text: `"${'x'.repeat(50)}..."` }],
    ['a 50-character string whole', 'y'.repeat(50), { kind: 'text', text: `"${'y'.repeat(50)}"` }],
    ['a cut that never splits a character outside the BMP', '😀'.repeat(51), { kind: 'text', text: `"${'😀'.repeat(50)}..."` }],
    ['a number as text', 2.5, { kind: 'text', text: '2.5' }],
    ['a boolean as text', false, { kind: 'text', text: 'false' }],
    ['null', null, { kind: 'text', text: 'null' }],
    ['a list by its length', ['a', 1, {}], { kind: 'items', count: 3 }],
    ['an object by its keys', { a: 1 }, { kind: 'keys', count: 1 }],
  ])('summarises %s', (_what, value, summary) => {
    expect(summarise(value)).toEqual(summary);
  });

  it.each([
    ['', 'string'],
    [0, 'number'],
    [true, 'boolean'],
    [[], 'array'],
    [{}, 'object'],
    [null, 'null'],
  ])('types %j as %s', (value, type) => expect(variableType(value)).toBe(type));
});

describe('variable table changes', () => {
  it('replaces a value in its place, appends a new one, and leaves the old table alone', () => {
    const table = { a: 1, b: 2 };
    expect(Object.entries(withVariable(table, 'a', 'x'))).toEqual([
      ['a', 'x'],
      ['b', 2],
    ]);
    expect(Object.keys(withVariable(table, 'c', 3))).toEqual(['a', 'b', 'c']);
    expect(table).toEqual({ a: 1, b: 2 });
  });

  it('removes a name, and hands back the same table when the name is not there', () => {
    const table = { a: 1, b: 2 };
    expect(withoutVariable(table, 'a')).toEqual({ b: 2 });
    expect(withoutVariable(table, 'toString')).toBe(table);
  });
});
