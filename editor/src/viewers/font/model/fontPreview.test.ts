import { describe, expect, it } from 'vitest';
import { clampPreviewSize, cssFamily, familyFor, fontKeyAction, hasLoadedFamily } from './fontPreview';

describe('the family a font file is shown under', () => {
  it.each([
    [{ props: { fontFamily: 'Nova Mono' } }, 'NovaMono-400.woff2', 'Nova Mono'],
    [{ props: {} }, 'NovaMono-400.woff2', 'NovaMono-400'],
    [{ props: { fontFamily: '' } }, 'Title.ttf', 'Title'],
    [undefined, 'archive.tar.otf', 'archive.tar'],
    [undefined, '.hidden', '.hidden'],
  ])('%o with %s → %s', (entry, fileName, family) => {
    expect(familyFor(entry, fileName)).toBe(family);
  });
});

describe('a family already in the document', () => {
  it.each([
    [[{ family: 'Nova', status: 'loaded' }], 'Nova', true],
    [[{ family: '"Nova Mono"', status: 'loaded' }], 'Nova Mono', true],
    [[{ family: 'Nova', status: 'loading' }], 'Nova', false], // a face that has not loaded still needs the file
    [[{ family: 'Nova', status: 'error' }], 'Nova', false],
    [[{ family: 'Nova Mono', status: 'loaded' }], 'Nova', false],
  ])('%o holds %s: %s', (faces, family, held) => {
    expect(hasLoadedFamily(faces, family)).toBe(held);
  });

  it('quotes a family for CSS so spaces and quotes stay inside one name', () => {
    expect(cssFamily('Nova Mono')).toBe('"Nova Mono"');
    expect(cssFamily('a"b\\c')).toBe('"a\\"b\\\\c"');
  });
});

describe('the preview size', () => {
  it.each([
    [8, 12],
    [12, 12],
    [48, 48],
    [204, 200],
  ])('%i is kept at %i', (size, kept) => {
    expect(clampPreviewSize(size)).toBe(kept);
  });
});

describe('the font viewer keys', () => {
  it.each([
    ['+', false, 'larger'],
    ['=', false, 'larger'],
    ['-', false, 'smaller'],
    ['b', false, 'bold'],
    ['B', false, 'bold'],
    ['i', false, 'italic'],
    ['I', false, 'italic'],
    ['Escape', false, 'close'],
    ['x', false, null],
    // typing in the preview text keeps its letters
    ['b', true, null],
    ['-', true, null],
    ['Escape', true, 'close'],
  ])('%s (in an input: %s) → %s', (key, inInput, action) => {
    expect(fontKeyAction({ key }, inInput)).toBe(action);
  });

  it('leaves chords such as Ctrl+B to the browser and the shell', () => {
    expect(fontKeyAction({ key: 'b', ctrlKey: true }, false)).toBeNull();
    expect(fontKeyAction({ key: 'i', metaKey: true }, false)).toBeNull();
  });
});
