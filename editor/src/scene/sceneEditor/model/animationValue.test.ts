import { describe, expect, it } from 'vitest';
import { clampCurve, readAnimation, writeAnimation, type AnimationTiming } from './animationValue';

describe('reading an animation value', () => {
  it.each<[string, Partial<AnimationTiming>]>([
    [
      'animation: fade-in 1s ease forwards',
      { curve: [0.25, 0.1, 0.25, 1], duration: 1, delay: 0, repeat: 1, fill: 'forwards', direction: 'normal' },
    ],
    ['animation: spin 1s linear infinite', { curve: [0, 0, 1, 1], repeat: 'infinite' }],
    // The longest keyword wins over its prefix, the first cubic-bezier over any keyword.
    ['animation: a 2s ease-in-out', { curve: [0.42, 0, 0.58, 1] }],
    ['animation: a ease-out 2s cubic-bezier(0.1, 0.2, 0.3, 0.4)', { curve: [0.1, 0.2, 0.3, 0.4] }],
    ['animation: a', { curve: [0.42, 0, 0.58, 1], duration: 0, delay: 0, repeat: 1, direction: 'normal', fill: 'none' }],
    [
      'animation: a 500ms 250ms 3 alternate-reverse both;',
      { duration: 0.5, delay: 0.25, repeat: 3, direction: 'alternate-reverse', fill: 'both' },
    ],
    ['transition: all 0.3s ease', { duration: 0.3, curve: [0.25, 0.1, 0.25, 1] }],
  ])('%s', (text, expected) => {
    expect(readAnimation(text)).toMatchObject(expected);
  });
});

describe('writing an animation value', () => {
  it.each<[string, keyof AnimationTiming, AnimationTiming[keyof AnimationTiming], string]>([
    // Replaces the token the field was read from, leaving the rest as typed.
    ['animation: fade-in 1s ease forwards', 'duration', 2.5, 'animation: fade-in 2.5s ease forwards'],
    [
      'animation: fade-in 1s ease forwards',
      'curve',
      [0.1234, 0, 0.5, 1.00049],
      'animation: fade-in 1s cubic-bezier(0.123, 0, 0.5, 1) forwards',
    ],
    ['animation: a 1s cubic-bezier(0,0,1,1) 2s', 'delay', 0.5, 'animation: a 1s cubic-bezier(0,0,1,1) 0.5s'],
    ['animation: spin 1s linear infinite', 'repeat', 3, 'animation: spin 1s linear 3'],
    ['animation: a 1s 4 forwards', 'repeat', 'infinite', 'animation: a 1s infinite forwards'],
    ['animation: a 1s reverse', 'direction', 'alternate', 'animation: a 1s alternate'],
    // Absent fields go before the final semicolon, or at the end.
    ['animation: pulse 1s;', 'fill', 'both', 'animation: pulse 1s both;'],
    ['animation: pulse 1s', 'direction', 'reverse', 'animation: pulse 1s reverse'],
    ['animation: pulse;', 'curve', [0, 0, 1, 1], 'animation: pulse cubic-bezier(0, 0, 1, 1);'],
    // A delay without a duration comes after an inserted "1s".
    ['animation: pulse;', 'delay', 0.2, 'animation: pulse 1s 0.2s;'],
    ['animation: pulse 2s;', 'delay', 0.2, 'animation: pulse 2s 0.2s;'],
  ])('%s: %s = %j', (text, field, value, expected) => {
    const written = writeAnimation(text, field, value as never);
    expect(written).toBe(expected);
    // What was written reads back.
    const read = readAnimation(written)[field];
    if (field === 'curve') expect(read).toEqual((value as number[]).map((n) => Math.round(n * 1000) / 1000));
    else expect(read).toEqual(value);
  });

  it('keeps the other fields when several are written in turn', () => {
    let text = 'animation: float;';
    text = writeAnimation(text, 'delay', 0.4);
    text = writeAnimation(text, 'duration', 3);
    text = writeAnimation(text, 'repeat', 'infinite');
    expect(readAnimation(text)).toMatchObject({ duration: 3, delay: 0.4, repeat: 'infinite' });
    expect(text).toBe('animation: float 3s 0.4s infinite;');
  });

  it('clamps curve points to x 0–1 and y −1–2', () => {
    expect(clampCurve([-0.5, 3, 1.5, -2])).toEqual([0, 2, 1, -1]);
  });
});
