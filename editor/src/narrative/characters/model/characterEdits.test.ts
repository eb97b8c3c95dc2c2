import { describe, expect, it } from 'vitest';
import { defaultCharacter } from './characterDocument';
import {
  addProperty,
  addTag,
  addVariant,
  nameProblem,
  removeProperty,
  removeVariant,
  setPropertyType,
  setPropertyValue,
  setVariantImage,
} from './characterEdits';

const blank = defaultCharacter('hero');

describe('character edits', () => {
  it.each([
    ['', ['a'], 'required'],
    ['a', ['a', 'b'], 'taken'],
    ['c', ['a', 'b'], null],
  ])('finds the problem of the name %j among %j', (name, taken, problem) => expect(nameProblem(name, taken)).toBe(problem));

  it('keeps properties per owner: the character and each variant', () => {
    let doc = addVariant(blank, 'happy');
    doc = addProperty(doc, null, 'age');
    doc = addProperty(doc, 'happy', 'intensity');
    doc = setPropertyType(doc, 'happy', 'intensity', 'number');
    doc = setPropertyValue(doc, 'happy', 'intensity', '7');
    doc = setPropertyValue(doc, null, 'age', '40');
    expect(doc.properties).toEqual({ age: { type: 'string', value: '40' } });
    expect(doc.variants.happy).toEqual({ image: '', properties: { intensity: { type: 'number', value: 7 } } });
    expect(blank.variants).toEqual({});
  });

  it.each([
    ['a number typed into a number property', 'number', '2.5', 2.5],
    ['an emptied number property', 'number', '', ''],
    ['text typed into a text property', 'string', '2.5', '2.5'],
    ['a path into a file property', 'file', 'assets/a.png', 'assets/a.png'],
  ] as const)('stores %s', (_what, type, typed, value) => {
    const doc = setPropertyValue(setPropertyType(addProperty(blank, null, 'p'), null, 'p', type), null, 'p', typed);
    expect(doc.properties.p).toEqual({ type, value });
  });

  it('empties the value when the type changes', () => {
    const doc = setPropertyValue(addProperty(blank, null, 'p'), null, 'p', 'text');
    expect(setPropertyType(doc, null, 'p', 'file').properties.p).toEqual({ type: 'file', value: '' });
  });

  it('hands back the same document for edits that change nothing', () => {
    const doc = addVariant(addProperty(blank, null, 'p'), 'v');
    expect(addProperty(doc, null, 'p')).toBe(doc);
    expect(addProperty(doc, null, '')).toBe(doc);
    expect(addVariant(doc, 'v')).toBe(doc);
    expect(removeProperty(doc, null, 'q')).toBe(doc);
    expect(removeVariant(doc, 'w')).toBe(doc);
    expect(setPropertyType(doc, null, 'p', 'string')).toBe(doc);
    expect(setVariantImage(doc, 'v', '')).toBe(doc);
    expect(addTag(addTag(doc, 'Big  Hat'), ' big hat ').tags).toEqual(['big_hat']);
    expect(addTag(doc, '   ')).toBe(doc);
  });

  it("loses a removed variant's properties when it is added again", () => {
    const doc = addProperty(addVariant(blank, 'v'), 'v', 'p');
    expect(addVariant(removeVariant(doc, 'v'), 'v').variants.v).toEqual({ image: '', properties: {} });
  });
});
