import { describe, expect, it } from 'vitest';
import { fitZoom, navigatorThumb, rulerLabel, rulerStep, zoomToFit } from './timeline';

describe('ruler', () => {
  it.each([
    [2, 50], // 25 ms = 50 px is too close; 50 ms = 100 px
    [0.15, 500], // the initial zoom: 500 ms = 75 px
    [0.06, 1000],
    [6, 10],
    [0.01, 10000],
    [0.001, 30000],
  ])('at %d px/ms ticks every %d ms', (zoom, step) => expect(rulerStep(zoom)).toBe(step));

  it.each([
    [0, '0ms'],
    [250, '250ms'],
    [1000, '1s'],
    [1500, '1.5s'],
    [2250, '2.3s'],
  ])('labels %d as %s', (ms, label) => expect(rulerLabel(ms)).toBe(label));
});

describe('zoom and navigator', () => {
  it('takes the fitting zoom only when it is larger', () => {
    expect(fitZoom(1006, 1000)).toBeCloseTo(1);
    expect(zoomToFit(0.15, 1006, 1000)).toBeCloseTo(1);
    expect(zoomToFit(1.5, 1006, 1000)).toBe(1.5);
    expect(fitZoom(100_000, 500)).toBe(2);
  });

  it('keeps the thumb at least 2 % wide and inside the bar', () => {
    expect(navigatorThumb(0, 10, 100_000)).toEqual({ start: 0, width: 0.02 });
    expect(navigatorThumb(99_990, 10, 100_000)).toEqual({ start: 0.98, width: 0.02 });
    expect(navigatorThumb(0, 500, 400)).toEqual({ start: 0, width: 1 });
  });
});
