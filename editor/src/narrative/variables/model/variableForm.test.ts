import { describe, expect, it } from 'vitest';
import { emptyForm, formFor, readForm, type VariableForm } from './variableForm';

const table = { score: 3, hero: 'Wren' };
const form = (fields: Partial<VariableForm>): VariableForm => ({ ...emptyForm(), name: 'x', ...fields });

describe('the variable form', () => {
  it.each([
    ['a string as typed', { type: 'string', text: '  spaced ' }, '  spaced '],
    ['an empty number as 0', { type: 'number', number: '' }, 0],
    ['a number with spaces around it', { type: 'number', number: ' -1.5e2 ' }, -150],
    ['false', { type: 'boolean', boolean: false }, false],
    ['a list of its items', { type: 'array', items: ['a', '', 'b'] }, ['a', '', 'b']],
    ['an object from JSON', { type: 'object', json: '{"name": "John", "age": 30}' }, { name: 'John', age: 30 }],
    ['null from JSON', { type: 'object', json: 'null' }, null],
    ['only the chosen type', { type: 'number', text: 'left over', number: '7' }, 7],
  ] as const)('stores %s', (_what, fields, value) => {
    expect(readForm(form(fields as Partial<VariableForm>), table, true)).toEqual({ ok: true, name: 'x', value });
  });

  it.each([
    ['an empty name', { name: '   ', type: 'string' }, 'nameRequired'],
    ['a name the table has, when adding', { name: 'score', type: 'number', number: '1' }, 'nameTaken'],
    ['text in the number field', { type: 'number', number: '12abc' }, 'numberInvalid'],
    ['an infinite number', { type: 'number', number: '1e999' }, 'numberInvalid'],
    ['invalid JSON', { type: 'object', json: '{name: John}' }, 'formatInvalid'],
    ['an empty object field', { type: 'object', json: '' }, 'formatInvalid'],
    // The empty name is told before a bad value, and a bad value before a clash.
    ['an empty name with a bad value', { name: '', type: 'number', number: 'x' }, 'nameRequired'],
    ['a clash with a bad value', { name: 'score', type: 'number', number: 'x' }, 'numberInvalid'],
  ] as const)('refuses %s', (_what, fields, error) => {
    expect(readForm(form(fields as Partial<VariableForm>), table, true)).toEqual({ ok: false, error });
  });

  it('saves an edited variable under its own name, type changes included', () => {
    expect(readForm(form({ name: 'score', type: 'string', text: 'high' }), table, false)).toEqual({
      ok: true,
      name: 'score',
      value: 'high',
    });
  });

  it.each([
    ['hi', { type: 'string', text: 'hi' }],
    [0, { type: 'number', number: '0' }],
    [false, { type: 'boolean', boolean: false }],
    [['a', 2, { b: 1 }], { type: 'array', items: ['a', '2', '{"b":1}'] }],
    [{ a: [1] }, { type: 'object', json: '{\n  "a": [\n    1\n  ]\n}' }],
    [null, { type: 'object', json: 'null' }],
  ])('fills the form for %j', (value, fields) => {
    expect(formFor('v', value)).toMatchObject({ name: 'v', ...fields });
  });

  it('round-trips every stored type through the form unchanged', () => {
    for (const value of ['', 4, true, ['x', 'y'], { k: { deep: [1, null] } }, null]) {
      expect(readForm(formFor('v', value), {}, true)).toEqual({ ok: true, name: 'v', value });
    }
  });
});
