import { describe, expect, it } from 'vitest';
import { movedSplash, withAuthorSplash, withAutoAdvance, withBuiltinSplash, withoutSplash, type SplashEntry } from './splash';

describe('splash list edits', () => {
  const list: SplashEntry[] = [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }, { path: 'assets/scenes/logo.oxsc' }, { path: '' }];

  it('adds an empty author entry, or a built-in that advances after 4 seconds', () => {
    expect(withAuthorSplash([]).at(-1)).toEqual({ path: '' });
    expect(withBuiltinSplash(list).at(-1)).toEqual({ builtin: 'ostrel', autoAdvanceSeconds: 4 });
  });

  it.each([
    [0, 1, [1, 0, 2]],
    [2, -1, [0, 2, 1]],
    [0, -1, [0, 1, 2]],
    [2, 1, [0, 1, 2]],
  ] as const)('moves entry %i by %i', (index, by, order) => {
    expect(movedSplash(list, index, by)).toEqual(order.map((i) => list[i]));
  });

  it('removes one entry', () => {
    expect(withoutSplash(list, 1)).toEqual([list[0], list[2]]);
  });

  it.each([
    [0, undefined],
    [-3, undefined],
    [Number.NaN, undefined],
    [2.6, 3],
    [75, 60],
  ])('stores %d auto-advance seconds as %s', (seconds, stored) => {
    const entry = withAutoAdvance(list[0]!, seconds);
    expect(entry.autoAdvanceSeconds).toBe(stored);
    expect('autoAdvanceSeconds' in entry).toBe(stored !== undefined);
    expect(entry.builtin).toBe('ostrel');
  });
});
