import { describe, expect, it } from 'vitest';
import { appendHandlerStub, definesHandler } from './handlerNames';

describe('definesHandler', () => {
  it.each<[string, string, boolean]>([
    ['onClick(e) {}', 'onClick', true],
    ['{\n  onClick (e) {}', 'onClick', true],
    ['a: 1,onClick: () => {}', 'onClick', true],
    ['x();  onClick(e)', 'onClick', true],
    ['{onClick:', 'onClick', true],
    ['\tonClick(', 'onClick', true],
    // Only a member at the start of a statement counts, and the whole name.
    ['this.onClick()', 'onClick', false],
    ['// call onClick() later', 'onClick', false],
    ['onClickMore(e) {}', 'onClick', false],
    ['myonClick(e) {}', 'onClick', false],
    ['onClick = 1', 'onClick', false],
    ['', 'onClick', false],
    ['$go(e) {}', '$go', true],
  ])('%j defines %s: %s', (script, name, expected) => {
    expect(definesHandler(script, name)).toBe(expected);
  });
});

describe('appendHandlerStub', () => {
  it('appends after a blank line, and the result defines the name', () => {
    const script = 'start() {\n},\n\n\n';
    const next = appendHandlerStub(script, 'onTap');
    expect(next).toBe('start() {\n},\n\nonTap(e) {\n\n},\n');
    expect(definesHandler(next, 'onTap')).toBe(true);
    expect(appendHandlerStub('', 'onTap')).toBe('onTap(e) {\n\n},\n');
  });
});
