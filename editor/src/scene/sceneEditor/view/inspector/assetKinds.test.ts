import { describe, expect, it } from 'vitest';
import { accepts, dragKindOf } from './assetKinds';

describe('asset field kinds', () => {
  const scene = { type: 'scene', props: {} };
  const subScene = { type: 'scene', props: { subScene: true } };
  const image = { type: 'image', props: {} };

  it.each([
    ['scene', scene, true],
    ['scene', subScene, false],
    ['subScene', subScene, true],
    ['subScene', scene, false],
    ['image', image, true],
    ['image', scene, false],
  ] as const)('%s takes %o: %s', (kind, entry, expected) => {
    expect(accepts(kind, entry)).toBe(expected);
  });

  it('names drags as the file manager marks them', () => {
    expect([dragKindOf('subScene'), dragKindOf('scene'), dragKindOf('sceneScript'), dragKindOf('image')]).toEqual([
      'subscene',
      'scene',
      'scenescript',
      'image',
    ]);
  });
});
