import { describe, expect, it } from 'vitest';
import { handlerCall } from './emit';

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
