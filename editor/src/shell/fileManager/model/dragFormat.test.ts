import { describe, expect, it } from 'vitest';
import { draggedKind, dragTypeFor, internalDragType } from './dragFormat';

describe('drag source format', () => {
  it.each([
    ['assets/bg.PNG', undefined, 'application/x-ostrel-image'],
    ['assets/a.oxsc', { type: 'scene', props: {} }, 'application/x-ostrel-scene'],
    ['assets/panel.oxsc', { type: 'scene', props: { subScene: true } }, 'application/x-ostrel-subscene'],
    ['assets/run.oxss', undefined, 'application/x-ostrel-scenescript'],
    // A registry entry's type wins over the extension: a character renamed to ".png" stays a character.
    ['assets/hero.png', { type: 'character', props: {} }, 'application/x-ostrel-character'],
    ['assets/notes.txt', undefined, 'application/x-ostrel-other'],
  ])('%s', (path, meta, expected) => expect(dragTypeFor(path, meta)).toBe(expected));

  it('reads the kind back from the types a drop sees, ignoring the internal marker', () => {
    expect(draggedKind(['text/plain', internalDragType, 'application/x-ostrel-subscene'])).toBe('subscene');
    expect(draggedKind(['Files'])).toBeNull();
  });
});
