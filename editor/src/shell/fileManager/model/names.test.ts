import { describe, expect, it } from 'vitest';
import { moveProblem, nameProblem } from './names';

describe('nameProblem', () => {
  const taken = ['images', 'Title.png'];
  it.each([
    ['', 'dialog.required'],
    ['   ', 'dialog.required'],
    ['.', 'fileManager.name.dots'],
    ['..', 'fileManager.name.dots'],
    ['a/b', 'fileManager.name.slash'],
    ['a\\b', 'fileManager.name.slash'],
    ['images', 'fileManager.name.exists'],
    ['title.PNG', 'fileManager.name.exists'],
    ['Props', null],
    ['.hidden', null],
  ])('"%s"', (name, expected) => expect(nameProblem(name, taken)).toBe(expected));

  it('lets a rename keep its own name or change only its case', () => {
    expect(nameProblem('Title.png', taken, 'Title.png')).toBeNull();
    expect(nameProblem('TITLE.png', taken, 'Title.png')).toBeNull();
    expect(nameProblem('images', taken, 'Title.png')).toBe('fileManager.name.exists');
  });
});

describe('moveProblem', () => {
  const file = (path: string) => ({ fullPath: path.split('/'), kind: 'file' as const });
  const folder = (path: string) => ({ fullPath: path.split('/'), kind: 'directory' as const });
  it.each([
    ['a folder into itself', [folder('assets/a'), file('assets/x.png')], 'assets/a', 'fileManager.move.intoItself'],
    ['a folder into its descendant', [folder('assets/a')], 'assets/a/b/c', 'fileManager.move.intoItself'],
    ['only folders', [folder('assets/a')], 'assets/b', 'fileManager.move.onlyFiles'],
    ['files with a folder beside them', [file('assets/x.png'), folder('assets/a')], 'assets/ab', null],
  ])('%s', (_, entries, target, expected) => expect(moveProblem(entries, target.split('/'))).toBe(expected));
});
