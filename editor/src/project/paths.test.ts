import { describe, expect, it } from 'vitest';
import { PathError, checkName, checkPath, extensionOf, parsePath, splitName } from './paths';

describe('project paths', () => {
  it.each([
    ['', []],
    ['project.json', ['project.json']],
    ['assets/sub scenes/Main Menu.oxsc', ['assets', 'sub scenes', 'Main Menu.oxsc']],
    ['assets/..hidden/a..b', ['assets', '..hidden', 'a..b']],
  ])('parses %j', (text, path) => {
    expect(parsePath(text)).toEqual(path);
  });

  it.each([
    ['/etc/passwd'],
    ['\\server\\share'],
    ['assets/../../outside'],
    ['./assets'],
    ['assets//x'],
    ['assets/'],
    ['C:/Windows'],
    ['assets/c:evil'],
    ['assets/a\\..\\..\\b'],
    ['assets/nul\0byte'],
  ])('refuses %j', (text) => {
    expect(() => parsePath(text)).toThrow(PathError);
  });

  it('checks arrays component by component, including slashes hidden inside one', () => {
    expect(() => checkPath(['assets', 'a/../../b'])).toThrow(PathError);
    expect(() => checkPath(['assets', '..'])).toThrow(/not allowed/);
    expect(checkPath(['assets', 'ok'])).toEqual(['assets', 'ok']);
  });

  it('accepts a typed name only when it is one component, with a readable reason', () => {
    expect(checkName('Title copy 2.png')).toBe('Title copy 2.png');
    expect(() => checkName('')).toThrow('A name cannot be empty.');
    expect(() => checkName('   ')).toThrow(/only spaces/);
    expect(() => checkName('sub/file.txt')).toThrow('A name cannot contain "/" or "\\".');
    expect(() => checkName('..')).toThrow(/not allowed/);
  });

  it.each([
    ['Logo.PNG', 'Logo', 'png'],
    ['archive.tar.gz', 'archive.tar', 'gz'],
    ['README', 'README', ''],
    ['.hidden', '.hidden', ''],
  ])('splits %s into base and extension', (name, base, extension) => {
    expect(splitName(name).base).toBe(base);
    expect(extensionOf(name)).toBe(extension);
  });
});
