import { describe, expect, it } from 'vitest';
import { keyFromPath } from './sceneKey';

describe('scene keys', () => {
  it.each([
    ['Main Menu.oxsc', 'main_menu'],
    // The space before the dot belongs to the name and is trimmed with it, not turned into "_".
    ['Main Menu .oxsc', 'main_menu'],
    ['assets/scenes/ Intro .oxsc', 'intro'],
    ['assets\\scenes\\Level One.oxsc', 'level_one'],
    ['assets/3d/Main Room.ox3d', 'main_room'],
    ['archive.tar.gz', 'archive.tar'],
    ['title', 'title'],
    ['', ''],
  ])('%j → %j', (path, key) => expect(keyFromPath(path)).toBe(key));
});
