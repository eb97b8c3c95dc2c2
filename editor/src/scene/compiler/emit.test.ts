import { describe, expect, it } from 'vitest';
import { buildingCanvasRules, contained, cssRule, groupRules, handlerCall } from './emit';

describe('handler references as calls', () => {
  it.each([
    ['choose', 'this.choose?.(e)'],
    ['choose(3)', 'this.choose?.(e, 3)'],
    ['goTo(\'menu\', -2.5, "a b")', 'this.goTo?.(e, \'menu\', -2.5, "a b")'],
    ['pick(this.n + 1, [1, 2])', 'this.pick?.(e, this.n + 1, [1, 2])'],
    ["say('it\\'s')", "this.say?.(e, 'it\\'s')"],
    // Argument text that would end the call and run more code is no reference.
    ['go(1); alert(1)', null],
    ['go(1), alert(1', null],
    ["go('a', 'b)", null],
    ['go(1,)', 'this.go?.(e, 1,)'],
    ['go(,1)', null],
  ])('%s', (reference, expected) => {
    expect(handlerCall(reference, ['e'])).toBe(expected);
  });
});

describe('author CSS stays inside its rule', () => {
  it.each([
    ['color: red', 'color: red'],
    // Balanced nesting is the author's and is kept.
    ['&:hover { color: red }', '&:hover { color: red }'],
    ['content: "}"', 'content: "}"'],
    ['content: "a\\"}"', 'content: "a\\"}"'],
    // What would close the rule early is dropped; what would leave it open is closed.
    ['color: red } body { display: none', 'color: red  body { display: none}'],
    ['width: 10px }', 'width: 10px '],
    ['&:hover { color: red', '&:hover { color: red}'],
    ['content: "open', 'content: "open"'],
    ['color: red /* note', 'color: red /* note*/'],
    ['color: red\\', 'color: red'],
  ])('%s', (declaration, expected) => {
    expect(contained(declaration)).toBe(expected);
  });

  it('closes the rule with its own brace whatever the declarations hold', () => {
    const rule = cssRule('.scene-a', ['color: red } body { display: none', 'x: "</style>']);
    expect(rule.split('\n').at(-1)).toBe('\t\t}');
    expect(rule).not.toMatch(/[^\\]\}\s*body/);
  });

  // A stray "}" once reached the output: escaped, it left its declaration without the semicolon
  // (swallowing the next one); on the canvas, splitting cut nested blocks in two.
  const typed = ['width: 10px }', 'margin: 0', '&:hover { color: blue; top: 0 }', 'a: b; }', '/* ; } */ left: 0'];
  const bodyOf = (rule: string) =>
    rule
      .split('\n')
      .slice(1, -1)
      .map((line) => line.trim());

  it('ends every declaration of the game rule, with no brace of its own', () => {
    expect(bodyOf(cssRule('.a', typed))).toEqual([
      'width: 10px;',
      'margin: 0;',
      '&:hover { color: blue; top: 0 }',
      'a: b;',
      '/* ; } */ left: 0;',
    ]);
  });

  it('makes the canvas rule important declaration by declaration, keeping nested blocks whole', () => {
    expect(bodyOf(buildingCanvasRules(() => cssRule('.a', typed)))).toEqual([
      'width: 10px !important;',
      'margin: 0 !important;',
      '&:hover { color: blue; top: 0 }',
      'a: b !important;',
      '/* ; } */ left: 0 !important;',
    ]);
  });

  it('leaves out a selector group whose selector would break out of its rule', () => {
    const groups = [':hover', ':hover { } body', ':hover /*', ':focus; x', '[title="a'].map((selector) => ({
      selector,
      css: ['color: red'],
    }));
    expect(groupRules('.a', groups).map((rule) => rule.split('\n')[0]!.trim())).toEqual(['.a:hover {']);
  });
});
