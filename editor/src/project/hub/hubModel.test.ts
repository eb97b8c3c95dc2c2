import { describe, expect, it } from 'vitest';
import { importedProjectName, isProjectArchive, projectNameProblem, relativeTime, shortPath } from './hubModel';

describe('project names', () => {
  it.each([
    ['', 'hub.validation.required'],
    ['   ', 'hub.validation.required'],
    ['a'.repeat(64), null],
    ['a'.repeat(65), 'hub.validation.tooLong'],
    ['My Game (2).', null],
    ['Café', 'hub.validation.invalid'],
    ['a/b', 'hub.validation.invalid'],
    ['a\\b', 'hub.validation.invalid'],
    ['.', 'hub.validation.invalid'],
    ['..', 'hub.validation.invalid'],
    ['Harbour', 'hub.validation.exists'],
    ['  Harbour  ', 'hub.validation.exists'],
    ['harbour', null],
  ])('%j gives %s', (name, key) => {
    expect(projectNameProblem(name, ['Harbour'])?.key ?? null).toBe(key);
  });

  it('lets a rename keep the current name but not take another listed one', () => {
    expect(projectNameProblem('Harbour', ['Harbour', 'Lighthouse'], 'Harbour')).toBeNull();
    expect(projectNameProblem('Lighthouse', ['Harbour', 'Lighthouse'], 'Harbour')).toEqual({
      key: 'hub.validation.exists',
      values: { name: 'Lighthouse' },
    });
  });
});

describe('imported project names', () => {
  it.each([
    ['Story.OSTREL', undefined, [], 'Story'],
    ['Story.OSTREL', undefined, ['Story'], 'Story (1)'],
    ['Story.ostrel', '', ['Story', 'Story (1)'], 'Story (2)'],
    ['Story.ostrel', '  Harbour Tale ', [], 'Harbour Tale'],
    // A name from the archive is validated like a typed one; a bad one falls back to the file name.
    ['Story.ostrel', '../../etc', [], 'Story'],
    ['Story.ostrel', '..', [], 'Story'],
    ['Story.ostrel', 42, [], 'Story'],
    ['...ostrel', '..', [], null],
  ])('%s with archive name %j and taken %j gives %j', (file, archiveName, taken, expected) => {
    expect(importedProjectName(file, archiveName, taken)).toBe(expected);
  });
});

describe('project archives', () => {
  it.each([
    [[['project.json'], ['assets', 'chapters', 'a.oxcp']], true],
    [[['project.json']], false],
    [[['assets', 'a.png']], false],
    [
      [
        ['game', 'project.json'],
        ['assets', 'a.png'],
      ],
      false,
    ],
    [[['project.json'], ['assets']], false],
  ])('%j accepted: %s', (paths, accepted) => {
    expect(isProjectArchive(paths)).toBe(accepted);
  });
});

describe('relative times', () => {
  const now = Date.UTC(2026, 5, 15, 12);
  it.each([
    [0, { key: 'hub.time.unknown' }],
    [now - 59_000, { key: 'hub.time.justNow' }],
    [now - 60_000, { key: 'hub.time.minutes', values: { count: 1 } }],
    [now - 59 * 60_000, { key: 'hub.time.minutes', values: { count: 59 } }],
    [now - 3 * 3_600_000, { key: 'hub.time.hours', values: { count: 3 } }],
    [now - 6 * 86_400_000, { key: 'hub.time.days', values: { count: 6 } }],
    [now - 7 * 86_400_000, { date: new Date(now - 7 * 86_400_000) }],
  ])('%s', (modified, expected) => {
    expect(relativeTime(modified, now)).toEqual(expected);
  });

  it('shortens desktop paths to the last two components', () => {
    expect(shortPath('/home/ana/Games/Harbour')).toBe('../Games/Harbour');
    expect(shortPath('C:\\Users\\ana\\Harbour\\')).toBe('../ana/Harbour');
  });
});
