import { describe, expect, it } from 'vitest';
import { emptyWindowList, moveToFront, openFile, openToolWindow, setToBottom, setToTop, type WindowList } from './windowList';

function counter() {
  let n = 0;
  return () => `w${++n}`;
}

function openAll(paths: string[][], list = emptyWindowList()) {
  const newId = counter();
  for (const path of paths) list = openFile(list, path, { newId }).list;
  return list;
}

/** Window ids from back to front. */
function stacking(list: WindowList) {
  return [...list.windows].sort((a, b) => a.order - b.order).map((window) => window.id);
}

describe('opening files', () => {
  it('shows a second chapter in the one chapter window and brings it to the front', () => {
    const list = openAll([['story', 'one.oxcp'], ['a.png'], ['story', 'Two.OXCP']]);
    const chapters = list.windows.filter((window) => window.editorType === 'chapter');
    expect(chapters).toHaveLength(1);
    expect(chapters[0]).toMatchObject({ path: ['story', 'Two.OXCP'], extension: 'oxcp', singleton: true });
    expect(stacking(list).at(-1)).toBe(chapters[0]!.id);
  });

  it('raises the existing window when the same image opens twice', () => {
    const list = openAll([['a.png'], ['b.png'], ['a.png']]);
    expect(list.windows.map((window) => window.id)).toEqual(['w1', 'w2']);
    expect(stacking(list)).toEqual(['w2', 'w1']);
  });

  it.each([
    ['a scene script', ['s.oxss'], {}],
    ['a model', ['m.glb'], {}],
    ['a spine atlas', ['x.atlas'], {}],
    ['a file of a disabled module', ['hero.oxch'], { isTypeEnabled: (type: string) => type !== 'character' }],
  ])('does not open %s', (_name, path, options) => {
    const list = emptyWindowList();
    const result = openFile(list, path, options);
    expect(result).toEqual({ list, id: null });
  });

  it('opens unknown types and anything asked for as text in a text window keyed by path', () => {
    let list = openFile(emptyWindowList(), ['notes', 'todo.md']).list;
    list = openFile(list, ['s.oxss'], { asText: true }).list;
    list = openFile(list, ['notes', 'todo.md']).list;
    expect(list.windows.map(({ id, editorType, extension }) => ({ id, editorType, extension }))).toEqual([
      { id: 'notes/todo.md', editorType: 'text', extension: 'txt' },
      { id: 's.oxss', editorType: 'text', extension: 'txt' },
    ]);
  });

  it('cycles through five cascade slots, the sixth window taking the first slot again', () => {
    const list = openAll(['1', '2', '3', '4', '5', '6'].map((n) => [`${n}.png`]));
    expect(list.windows.map((window) => window.openPosition)).toEqual([1, 2, 3, 4, 0, 1]);
  });

  it('opens a tool window once and raises it afterwards', () => {
    let list = openToolWindow(emptyWindowList(), 'preferences').list;
    list = openFile(list, ['a.png'], { newId: () => 'img' }).list;
    list = openToolWindow(list, 'preferences').list;
    expect(list.windows).toHaveLength(2);
    expect(list.windows[0]).toMatchObject({ id: 'preferences', editorType: 'other', path: [], extension: '' });
    expect(stacking(list)).toEqual(['img', 'preferences']);
  });
});

describe('stacking', () => {
  it('renumbers from 10 once the front order reaches 40, keeping the visible order', () => {
    let list = openAll([['a.png'], ['b.png'], ['c.png']]);
    list = { ...list, windows: list.windows.map((window, index) => ({ ...window, order: [38, 40, 39][index]! })) };
    const before = stacking(list);
    list = moveToFront(list, 'w1');
    expect(list.windows.map((window) => window.order)).toEqual([13, 12, 11]);
    expect(stacking(list)).toEqual([...before.filter((id) => id !== 'w1'), 'w1']);
  });

  it('leaves the front window alone', () => {
    const list = openAll([['a.png'], ['b.png']]);
    expect(moveToFront(list, 'w2')).toBe(list);
  });

  it('moves items to either end of the list without touching the stacking', () => {
    const list = openAll([['a.png'], ['b.png'], ['c.png']]);
    expect(setToTop(list, 'w3').windows.map((window) => window.id)).toEqual(['w3', 'w1', 'w2']);
    expect(setToBottom(list, 'w1').windows.map((window) => window.id)).toEqual(['w2', 'w3', 'w1']);
    expect(stacking(setToTop(list, 'w3'))).toEqual(stacking(list));
  });
});
