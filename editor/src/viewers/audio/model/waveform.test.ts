import { describe, expect, it } from 'vitest';
import { waveHeight } from './waveform';

describe('the waveform height', () => {
  it.each([
    ['before the area is measured', null, 120],
    ['in a roomy area', 224, 200],
    ['in a tight area', 50, 40],
    ['in a collapsed area', 0, 40],
  ])('%s', (_case, area, height) => {
    expect(waveHeight(area)).toBe(height);
  });
});
