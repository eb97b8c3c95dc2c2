import { describe, expect, it } from 'vitest';
import { changedRange } from './changedRange';

describe('changedRange', () => {
  it.each([
    ['abcdef', 'abXYef', { from: 2, to: 4, insert: 'XY' }],
    ['abc', 'abcd', { from: 3, to: 3, insert: 'd' }],
    ['abcd', 'acd', { from: 1, to: 2, insert: '' }],
    // A repeated letter is matched from the start first, so the ends never overlap.
    ['aaa', 'aa', { from: 2, to: 3, insert: '' }],
    ['', 'new', { from: 0, to: 0, insert: 'new' }],
  ])('%j → %j', (old, next, expected) => {
    const range = changedRange(old, next);
    expect(range).toEqual(expected);
    expect(old.slice(0, range.from) + range.insert + old.slice(range.to)).toBe(next);
  });
});
