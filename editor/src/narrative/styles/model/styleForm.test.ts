import { describe, expect, it } from 'vitest';
import type { StyleRecord } from '../styleList';
import {
  cardStyleOf,
  colourOf,
  copyKey,
  emptyForm,
  extrasCount,
  keyframePresets,
  normaliseStyleKey,
  recordOf,
  renameProblem,
  styleKeyProblem,
  withColour,
  withKeyframePreset,
  zoomed,
} from './styleForm';

const list: StyleRecord[] = [
  { key: 'base', css: ['color: #ffffff', 'font-size: 20px'], font: 'Lora' },
  { key: 'strong', css: ['font-weight: bold'] },
];

describe('style keys', () => {
  it.each([
    ['Big  Shout!', 'big_shout'],
    ['  Lead\tin ', '_lead_in_'],
    ['Ünïcode-Key_2', 'ncode-key_2'],
    ['<b>', 'b'],
    ['!!!', ''],
  ])('normalises %j to %j as it is typed', (typed, key) => expect(normaliseStyleKey(typed)).toBe(key));

  it.each([
    ['', 'stylesManager.errors.keyRequired'],
    ['2nd', 'stylesManager.errors.keyPattern'],
    ['_lead', 'stylesManager.errors.keyPattern'],
    ['strong', 'stylesManager.errors.keyExists'],
    ['STRONG', 'stylesManager.errors.keyExists'],
    ['whisper', null],
  ])('refuses %j when adding with %s', (key, problem) => expect(styleKeyProblem(key, list)).toBe(problem));

  it.each([
    ['  ', 'stylesManager.errors.renameRequired'],
    [' Strong ', null],
    ['base', 'stylesManager.errors.keyExists'],
    ['9lives', 'stylesManager.errors.keyPattern'],
    ['Loud', null],
  ])('checks a rename of "strong" to %j', (typed, problem) => expect(renameProblem(typed, 'strong', list)).toBe(problem));

  it('names copies _copy, then _copy2, _copy3', () => {
    const first = copyKey('strong', list);
    const second = copyKey('strong', [...list, { key: first, css: [] }]);
    const third = copyKey('strong', [...list, { key: first, css: [] }, { key: second, css: [] }]);
    expect([first, second, third]).toEqual(['strong_copy', 'strong_copy2', 'strong_copy3']);
  });
});

describe('the saved record', () => {
  it('drops empty optional fields, an empty group row and an animation without a body', () => {
    const form = {
      ...emptyForm(),
      key: 'Glow',
      font: '  Lora ',
      css: ['color: #ff0'],
      groups: [
        { selector: '   ', css: ['color: red'] },
        { selector: ' :hover ', css: [' ', ''] },
      ],
      animations: [{ key: 'pulse', animation: '' }],
    };
    expect(recordOf(form)).toEqual({ key: 'glow', font: 'Lora', css: ['color: #ff0'] });
    expect(extrasCount(form)).toBe(1);
  });

  it('keeps complete groups with trimmed selectors and complete animations, counting all animations as one extra', () => {
    const form = {
      ...emptyForm(),
      key: 'x',
      description: 'Loud text',
      groups: [{ selector: ' :hover', css: ['color: red'] }],
      animations: [
        { key: 'a', animation: 'to { opacity: 0 }' },
        { key: 'b', animation: 'to { opacity: 1 }' },
      ],
    };
    expect(recordOf(form)).toMatchObject({ description: 'Loud text', groups: [{ selector: ':hover', css: ['color: red'] }] });
    expect(recordOf(form).animations).toHaveLength(2);
    expect(extrasCount(form)).toBe(2);
  });
});

describe('the colour picker', () => {
  it.each([
    [['font-weight: bold', 'Color: #AABBCC;', 'color: red'], '#AABBCC'],
    [['color: red'], ''],
    [['background-color: #000'], ''],
  ])('shows the first "color:" declaration of %j when it is a # colour', (css, shown) => expect(colourOf(css)).toBe(shown));

  it.each([
    [['a: 1', 'color: red', 'color: blue'], '#123456', ['a: 1', 'color: #123456', 'color: blue']],
    [['a: 1'], '#123456', ['a: 1', 'color: #123456']],
    [['color: red', 'a: 1'], '', ['a: 1']],
    [['a: 1'], '', ['a: 1']],
  ])('binds to the first "color:" of %j: %j gives %j', (css, colour, result) => expect(withColour(css, colour)).toEqual(result));
});

it('adds a keyframe preset and its rule once', () => {
  const pulse = keyframePresets.find((preset) => preset.key === 'pulse')!;
  const once = withKeyframePreset({ ...emptyForm(), css: ['animation: pulse 1.5s ease infinite;'] }, pulse);
  const twice = withKeyframePreset(once, pulse);
  expect(twice.animations).toEqual([{ key: 'pulse', animation: '0%, 100% { opacity: 1 } 50% { opacity: 0.4 }' }]);
  expect(twice.css).toEqual(['animation: pulse 1.5s ease infinite;']);
});

it.each([
  [1, 1, 1.1],
  [0.5, -1, 0.5],
  [2.5, 1, 2.5],
  [0.7, -1, 0.6],
])('zooms the preview from %d by step %d to %d', (from, step, to) => expect(zoomed(from, step as 1 | -1)).toBe(to));

it("styles a card with the base style's declarations overlaid with its own", () => {
  expect(cardStyleOf({ key: 'x', css: ['color: #f00', '-webkit-text-stroke: 1px black', 'font-weight: bold;'] }, list)).toEqual({
    color: '#f00',
    fontSize: '20px',
    fontFamily: "'Lora', serif",
    WebkitTextStroke: '1px black',
    fontWeight: 'bold',
  });
});
