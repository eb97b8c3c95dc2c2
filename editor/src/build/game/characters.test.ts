import { describe, expect, it } from 'vitest';
import { characterKey, gameCharacter } from './characters';

describe('characters in the game', () => {
  it('names every file path as the game does and keeps the older emotes as variants', () => {
    const character = gameCharacter({
      key: 'hero', name: 'Hero', image: 'assets/characters/Hero/Idle Pose.png', idleSubScene: 'assets/Sub Scenes/Hero Idle.oxsc',
      properties: { portrait: { type: 'file', value: 'assets/Art/Big Face.png' }, title: { type: 'string', value: 'Sir Knight' }, hp: { type: 'number', value: 3 } },
      emotes: {
        Happy: { image: 'assets/Art/Big Smile.png', properties: { fx: { type: 'file', value: 'assets/FX/Spark Light.png' } } },
        Old: 'assets/Art/Old Form.png',
      },
    });
    expect(character).toEqual({
      key: 'hero', name: 'Hero', image: 'assets/characters/hero/idle_pose.png', idleSubScene: 'assets/sub_scenes/hero_idle.oxsc',
      properties: { portrait: { type: 'file', value: 'assets/art/big_face.png' }, title: { type: 'string', value: 'Sir Knight' }, hp: { type: 'number', value: 3 } },
      variants: {
        Happy: { image: 'assets/art/big_smile.png', properties: { fx: { type: 'file', value: 'assets/fx/spark_light.png' } } },
        Old: 'assets/art/old_form.png',
      },
    });
    expect(characterKey(character)).toBe('hero');
  });

  it('prefers variants over emotes and refuses what is not a character object', () => {
    expect(gameCharacter({ key: 'a', variants: {}, emotes: { x: {} } })).toEqual({ key: 'a', variants: {} });
    expect(() => gameCharacter([])).toThrow('a character document must be a JSON object');
  });
});
