import { describe, expect, it } from 'vitest';
import type { KeyframeSet } from '../../document/nodeTypes';
import { applyKeyframePreset, hasRule, isAnimationRule, keyframePresets, withRule } from './cssPresets';

describe('presets', () => {
  it('adds a rule once, seeing it through spacing and a final semicolon', () => {
    const css = withRule(['color: red'], 'white-space: nowrap');
    expect(withRule(css, 'white-space: nowrap')).toEqual(['color: red', 'white-space: nowrap']);
    expect(hasRule(['  white-space:  nowrap; '], 'white-space: nowrap')).toBe(true);
    expect(hasRule(['white-space: pre'], 'white-space: nowrap')).toBe(false);
  });

  it('applies a keyframe preset without duplicating the set or the rule', () => {
    const fade = keyframePresets.find((preset) => preset.key === 'fade-in')!;
    const animations: KeyframeSet[] = [{ key: 'fade-in', animation: 'my own body' }];
    const css: string[] = [];
    applyKeyframePreset(animations, css, fade);
    applyKeyframePreset(animations, css, fade);
    // An existing set of that key is the author's: it is kept, not replaced.
    expect(animations).toEqual([{ key: 'fade-in', animation: 'my own body' }]);
    expect(css).toEqual(['animation: fade-in 1s ease forwards']);
    const spin = keyframePresets.find((preset) => preset.key === 'spin')!;
    applyKeyframePreset(animations, css, spin);
    expect(animations.map((set) => set.key)).toEqual(['fade-in', 'spin']);
    expect(css).toHaveLength(2);
  });

  it.each<[string, boolean]>([
    ['animation: a 1s', true],
    ['color: red; transition: all 0.3s ease', true],
    ['animation-timing-function: ease-in', true],
    ['color: red', false],
    ['background: url(animation:1)', false],
  ])('%j gets the rule editor: %s', (rule, expected) => {
    expect(isAnimationRule(rule)).toBe(expected);
  });
});
