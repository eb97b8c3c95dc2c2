import { describe, expect, it } from 'vitest';
import { colouringStart, highlightMarks } from './highlight';

/** The marks as "class:text" pairs, in order. */
const marked = (text: string) => highlightMarks(text).map((mark) => `${mark.cls}:${text.slice(mark.from, mark.to)}`);

describe('colouring', () => {
  it.each([
    ['an action', '[Pause(1)]', ['rv-action-bracket:[', 'rv-action-name:Pause', 'rv-action-args:(1)', 'rv-action-bracket:]']],
    ['a tag with an attribute', '<link cave>', ['rv-tag-bracket:<link', 'rv-tag-attr: cave', 'rv-tag-bracket:>']],
    ['a closing tag', '</b>', ['rv-tag-bracket:</b', 'rv-tag-bracket:>']],
    ['the print shorthand', '{ $name }', ['rv-logic:{', 'rv-variable:$name', 'rv-logic:}']],
    ['a logic form and its closing brace', '{if($a > 1)\nx\n}', ['rv-logic:{if($a > 1)', 'rv-variable:$a', 'rv-logic:}']],
    ['else as one mark', '} else {', ['rv-logic:} else {']],
    ['nothing inside a comment but an escape', '/* [Pause(1)] $a `\n*/', ['rv-comment:/* [Pause(1)] $a `\n*/', 'rv-escape:`']],
    [
      'hostile markup as plain tag text',
      '<img onerror=alert(1)>',
      ['rv-tag-bracket:<img', 'rv-tag-attr: onerror=alert(1)', 'rv-tag-bracket:>'],
    ],
  ])('marks %s', (_, text, expected) => {
    expect(marked(text)).toEqual(expected);
  });

  it('offsets marks by where the text starts', () => {
    expect(highlightMarks('$a', 10)).toEqual([{ from: 10, to: 12, cls: 'rv-variable' }]);
  });

  it('starts a visible stretch at a comment still open above it', () => {
    expect(colouringStart('a /* b c', 7)).toBe(2);
    expect(colouringStart('a /* b */ c', 10)).toBe(10);
  });
});
