import { describe, expect, it } from 'vitest';
import { bootPlan, startSceneKey } from './bootScenes';

describe('boot scenes', () => {
  it('stacks the splash scenes that exist, loads them and the start scene in compile order, and times the splashes', () => {
    const plan = bootPlan([
      { builtin: 'ostrel', autoAdvanceSeconds: 4 },
      { path: 'assets/scenes/Studio Logo.oxsc', autoAdvanceSeconds: 2 },
      { path: 'assets/scenes/Gone.oxsc', autoAdvanceSeconds: 5 },
      { builtin: 'madeByHumans' },
      { path: 'assets/other/studio logo.oxsc', autoAdvanceSeconds: 3 },
      { path: 'assets/scenes/Zero.oxsc', autoAdvanceSeconds: 0 },
    ], 'menu', ['menu', 'level', 'studio_logo', 'ostrel_splash', 'zero']);
    expect(plan).toEqual({
      splashStack: ['ostrel_splash', 'studio_logo', 'studio_logo', 'zero'],
      dropped: ['gone', 'made_by_humans_splash'],
      eager: ['menu', 'studio_logo', 'ostrel_splash', 'zero'],
      // Dropped entries keep their time; a later entry with the same key wins.
      autoAdvance: { ostrel_splash: 4, studio_logo: 3, gone: 5 },
    });
  });

  it.each([
    ['Main Menu', ['main_menu'], 'main_menu'],
    ['Act 2.5', ['act_2.5'], 'act_2.5'],
    ['Intro.oxsc', ['intro'], 'intro'],
    ['  Spaced  ', ['spaced'], 'spaced'],
    ['Finale', ['intro'], 'finale'],
  ])('the start scene "%s" is the key of a compiled scene', (name, compiled, key) => {
    expect(startSceneKey(name, new Set(compiled))).toBe(key);
  });
});
