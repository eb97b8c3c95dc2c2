import { describe, expect, it } from 'vitest';
import { formatAudioTime, timeAtOffset } from './audioTime';

describe('audio times', () => {
  it.each([
    [0, '0:00.000'],
    [65.25, '1:05.250'],
    [9.0005, '0:09.001'],
    // Rounding carries into the next second and minute instead of showing 60 seconds.
    [59.9996, '1:00.000'],
    [3600, '60:00.000'],
    [-0.5, '0:00.000'],
    [Number.NaN, '0:00.000'],
    [Number.POSITIVE_INFINITY, '0:00.000'],
  ])('%s s shows as %s', (seconds, shown) => {
    expect(formatAudioTime(seconds)).toBe(shown);
  });

  it.each([
    ['the middle', 150, 300, 8, 4],
    ['the right edge', 300, 300, 8, 8],
    ['left of the wave', -10, 300, 8, 0],
    ['right of the wave', 320, 300, 8, 8],
    ['a wave not laid out yet', 10, 0, 8, 0],
    ['an unknown duration', 10, 300, Number.NaN, 0],
  ])('the time under the pointer at %s', (_where, offset, width, duration, time) => {
    expect(timeAtOffset(offset, width, duration)).toBe(time);
  });
});
