import { describe, expect, it } from 'vitest';
import { characterKey, newDocumentText } from './skeletons';

describe('new-document skeletons', () => {
  it('names scenes after the file and sizes them to the stage', () => {
    const scene = JSON.parse(newDocumentText('Main Menu.oxsc', { displayWidth: 1920, displayHeight: 1080 })!);
    expect(scene).toMatchObject({
      version: 1,
      name: 'Main Menu',
      root: { id: '__root__', name: 'Main Menu', w: 1920, h: 1080, children: [] },
    });
    expect(JSON.parse(newDocumentText('a.oxsc')!).root).toMatchObject({ w: 1280, h: 720 });
  });

  it('gives chapters a fresh id and 3D scenes their light', () => {
    const chapter = JSON.parse(newDocumentText('Intro.oxcp', { newUuid: () => 'uuid-1' })!);
    expect(chapter).toMatchObject({ name: 'Intro', id: 'uuid-1', nodes: [{ id: 'start', isStartNode: true }] });
    const scene3d = JSON.parse(newDocumentText('World.ox3d')!);
    expect(scene3d.root.name).toBe('World');
    expect(scene3d.root.children[0]).toMatchObject({ id: 'lgh-directional0000', x: 3, y: 5, z: 2 });
  });

  it.each([
    ['Old Sailor', 'old_sailor'],
    ["Mary-Jane O'Neil", 'mary_jane_o_neil'],
    ['  Bob!  ', 'bob'],
    // One "_" per space and per removed parenthesis: runs are not merged.
    ['Ann (the  Elder)', 'ann__the__elder'],
  ])('character %j gets the key %j', (name, key) => {
    expect(characterKey(name)).toBe(key);
    expect(JSON.parse(newDocumentText(`${name}.oxch`)!)).toMatchObject({ key, name });
  });

  it('starts a character with empty objects of emotes and properties, in the field order', () => {
    const text = newDocumentText('Hero.oxch')!;
    expect(Object.entries(JSON.parse(text))).toEqual([
      ['key', 'hero'],
      ['name', 'Hero'],
      ['description', ''],
      ['tags', []],
      ['emotes', {}],
      ['properties', {}],
    ]);
  });

  it('writes scripts as text, an unparsable skeleton unchanged, and knows no other kinds', () => {
    expect(newDocumentText('x.oxss')).toBe(
      '// Called when scene is ready\nonStart(){\n\n},\n\n// Called when scene is unmounted\nonExit(){\n\n},',
    );
    expect(newDocumentText('x.oxsc', {}, '{ not json')).toBe('{ not json');
    expect(newDocumentText('notes.txt')).toBeNull();
  });
});
