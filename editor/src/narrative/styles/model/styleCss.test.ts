import { describe, expect, it } from 'vitest';
import { containedCss, styleRules } from './styleCss';

describe('typed CSS stays inside its rule', () => {
  it.each([
    ['color: red } body { display: none', 'color: red \\} body \\{ display: none'],
    ['content: "</style><script>alert(1)</script>"', 'content: "\\3c /style>\\3c script>alert(1)\\3c /script>"'],
    ["content: 'open", "content: 'open'"],
    ['color: red; /* swallows what follows', 'color: red; \\/* swallows what follows'],
    ['color: red\\', 'color: red'],
    ['content: "\\"}"', 'content: "\\"}"'],
    ['a: b\n}', 'a: b \\}'],
    ['font-family: "Open Sans", serif', 'font-family: "Open Sans", serif'],
  ])('%j', (typed, written) => expect(containedCss(typed)).toBe(written));

  it('keeps balanced keyframe blocks, escapes a stray "}" and closes what is left open', () => {
    expect(containedCss('0% { opacity: 0 } } body { color: red', true)).toBe('0% { opacity: 0 } \\} body { color: red }');
    expect(containedCss('from { opacity: 0 } to { opacity: 1 }', true)).toBe('from { opacity: 0 } to { opacity: 1 }');
  });

  it('quotes the font and escapes selectors and keyframe names', () => {
    const rules = styleRules(
      {
        key: 'x',
        font: "Evil' } body { x",
        css: ['color: red'],
        groups: [{ selector: ':hover { } body', css: ['color: blue'] }],
        animations: [{ key: 'a} b', animation: 'to { opacity: 0 }' }],
      },
      '.style-x',
      ['display: inline-block'],
    );
    expect(rules).toEqual([
      ".style-x { display: inline-block; font-family: 'Evil\\' } body { x', serif; color: red; }",
      '.style-x:hover \\{ \\} body { color: blue; }',
      '@keyframes a\\7d \\20 b { to { opacity: 0 } }',
    ]);
  });
});
