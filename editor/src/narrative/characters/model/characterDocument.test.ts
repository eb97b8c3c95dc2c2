import { describe, expect, it } from 'vitest';
import { newDocumentText } from '../../../project/skeletons';
import { defaultCharacter, normaliseKey, normaliseTag, readCharacter, registryPropsUpdate, writeCharacter } from './characterDocument';

describe('character keys and tags as typed', () => {
  it.each([
    ['Old Sailor', 'old_sailor'],
    ['a \t\n b', 'a_b'],
    ['Zoë-2 (main)', 'zo-2_main'],
    ['ÅÄÖ!?', ''],
    ['   ', '_'],
    ['abcdefghijklmnopqrstuvwxyz', 'abcdefghijklmnopqrst'],
  ])('key %j becomes %j', (typed, key) => expect(normaliseKey(typed)).toBe(key));

  it.each([
    ['  Brave  Heart ', 'brave_heart'],
    ['ÉLAN', 'élan'],
    ['x'.repeat(40), 'x'.repeat(30)],
    ['   ', ''],
  ])('tag %j becomes %j', (typed, tag) => expect(normaliseTag(typed)).toBe(tag));
});

describe('reading a character file', () => {
  it.each([
    ['a picture path', 'assets/c/happy.png', { image: 'assets/c/happy.png', properties: {} }],
    [
      'a variant as written',
      { image: 'a.png', properties: { mood: { type: 'number', value: 3 } } },
      { image: 'a.png', properties: { mood: { type: 'number', value: 3 } } },
    ],
    ['no picture', { properties: {} }, { image: '', properties: {} }],
    [
      'bare property values',
      { properties: { level: 2, title: 'Sir', odd: true } },
      {
        image: '',
        properties: {
          level: { type: 'number', value: 2 },
          title: { type: 'string', value: 'Sir' },
          odd: { type: 'string', value: 'true' },
        },
      },
    ],
    [
      'an unknown property type',
      { properties: { p: { type: 'colour', value: '#fff' } } },
      { image: '', properties: { p: { type: 'string', value: '#fff' } } },
    ],
    ['null', null, { image: '', properties: {} }],
  ])('reads a variant given as %s', (_what, variant, expected) => {
    expect(readCharacter({ variants: { v: variant } }).variants.v).toEqual(expected);
  });

  it('converts an older document: emotes, idleImage, array properties, stray tags and missing texts', () => {
    expect(
      readCharacter({
        key: 'hero',
        emotes: { happy: 'assets/h.png' },
        idleImage: 'assets/i.png',
        tags: ['a', 3, null, 'b'],
        properties: [],
      }),
    ).toEqual({
      key: 'hero',
      name: '',
      description: '',
      image: 'assets/i.png',
      idleSubScene: '',
      tags: ['a', 'b'],
      variants: { happy: { image: 'assets/h.png', properties: {} } },
      properties: {},
    });
    // Variants win over emotes, even when empty; emotes written as an array (older skeletons) are none.
    expect(readCharacter({ variants: {}, emotes: { x: 'a.png' } }).variants).toEqual({});
    expect(readCharacter({ emotes: [] }).variants).toEqual({});
  });

  it('opens the older new-character skeleton, whose emotes and properties were arrays', () => {
    const old = JSON.parse(
      newDocumentText('Hero.oxch', {}, '{"key":"","name":"","description":"","tags":[],"emotes":[],"properties":[]}')!,
    );
    expect(readCharacter(old)).toMatchObject({ key: 'hero', name: 'Hero', variants: {}, properties: {} });
  });

  it.each([[[]], ['text'], [null], [4]])('refuses %j as a document', (raw) => {
    expect(() => readCharacter(raw)).toThrow();
  });

  it('shows an unreadable file as a default named after it', () => {
    expect(defaultCharacter('old_sea_captain')).toEqual({
      key: 'old_sea_captain',
      name: 'Old Sea Captain',
      description: '',
      image: '',
      idleSubScene: '',
      tags: [],
      variants: {},
      properties: {},
    });
  });
});

describe('writing a character file', () => {
  it('writes an emote under variants as an object with its picture and empty properties, in the field order', () => {
    const written = writeCharacter(
      readCharacter({ emotes: { happy: 'assets/h.png' }, name: 'H', key: 'h', image: 'assets/i.png', idleSubScene: 'assets/s.oxsc' }),
    );
    expect(Object.keys(written)).toEqual(['key', 'name', 'description', 'image', 'idleSubScene', 'tags', 'variants', 'properties']);
    expect(written.variants).toEqual({ happy: { image: 'assets/h.png', properties: {} } });
    expect(written).not.toHaveProperty('emotes');
  });

  it('leaves out the pictures and the sub-scene that are not set', () => {
    const written = writeCharacter(readCharacter({ variants: { plain: {} } }));
    expect(Object.keys(written)).toEqual(['key', 'name', 'description', 'tags', 'variants', 'properties']);
    expect(written.variants).toEqual({ plain: { properties: {} } });
  });
});

describe('the registry entry after a save', () => {
  const doc = readCharacter({ key: 'hero', variants: { happy: {}, sad: {} } });
  it.each([
    ['in step', { key: 'hero', variants: ['happy', 'sad'] }, null],
    ['a changed key', { key: 'old', variants: ['happy', 'sad'] }, { key: 'hero', variants: ['happy', 'sad'] }],
    ['variants in another order', { key: 'hero', variants: ['sad', 'happy'] }, { key: 'hero', variants: ['happy', 'sad'] }],
    ['a missing variant', { key: 'hero', variants: ['happy'] }, { key: 'hero', variants: ['happy', 'sad'] }],
    ['no props yet', {}, { key: 'hero', variants: ['happy', 'sad'] }],
  ])('is %s', (_what, props, update) => expect(registryPropsUpdate(props, doc)).toEqual(update));
});
