import { describe, expect, it } from 'vitest';
import { defaultFontStack, editorFontStack, lineSeparatorOf, utf8Size, viewerKeyAction } from './textStatus';

describe('text viewer figures', () => {
  it('puts a chosen font first, before a short monospace fallback', () => {
    expect(editorFontStack('')).toBe(defaultFontStack);
    expect(editorFontStack('Pixel Sans')).toBe('"Pixel Sans", "SF Mono", Monaco, monospace');
    // A quote in a family name stays inside the CSS string.
    expect(editorFontStack('Ada "Mono"')).toBe('"Ada \\"Mono\\"", "SF Mono", Monaco, monospace');
  });

  it.each([
    ['', 0],
    ['plain', 5],
    ['café', 5],
    ['日本', 6],
    ['😀', 4],
    ['a\r\nb', 4],
  ])('counts %j as %i UTF-8 bytes', (text, bytes) => {
    expect(utf8Size(text)).toBe(bytes);
  });

  it('keeps Windows line breaks of a file that has them', () => {
    expect(lineSeparatorOf('one\r\ntwo\r\n')).toBe('\r\n');
    expect(lineSeparatorOf('one\ntwo')).toBeNull();
    expect(lineSeparatorOf('')).toBeNull();
  });

  it.each([
    [{ key: 'e' }, 'toggleEditing'],
    [{ key: 'E' }, 'toggleEditing'],
    [{ key: 'w' }, 'toggleWrap'],
    [{ key: 'L' }, 'toggleLineNumbers'],
    [{ key: 'Escape' }, 'close'],
    [{ key: 'x' }, null],
    [{ key: 'e', ctrlKey: true }, null],
    [{ key: 'l', metaKey: true }, null],
    [{ key: 'w', altKey: true }, null],
  ])('maps %j to %s', (press, action) => {
    expect(viewerKeyAction({ ctrlKey: false, metaKey: false, altKey: false, ...press })).toBe(action);
  });
});
