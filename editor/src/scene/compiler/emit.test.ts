import { describe, expect, it } from 'vitest';
import { contained, cssRule, handlerCall } from './emit';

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
    // What would close the rule early, or leave it open, is escaped or closed.
    ['color: red } body { display: none', 'color: red \\} body { display: none}'],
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
});
