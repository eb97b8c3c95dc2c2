import { describe, expect, it } from 'vitest';
import { importedProjectName, isProjectArchive, projectNameProblem, relativeTime, shortPath, takenProjectNames } from './hubModel';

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
    expect(projectNameProblem(name, new Map([['Harbour', 'Harbour']]))?.key ?? null).toBe(key);
  });

  it('lets a rename keep the current name but not take another listed one', () => {
    const taken = takenProjectNames([
      { id: 'Harbour', name: 'Harbour', folderNamesTaken: false },
      { id: 'Lighthouse', name: 'Lighthouse', folderNamesTaken: false },
    ]);
    expect(projectNameProblem('Harbour', taken, 'Harbour')).toBeNull();
    expect(projectNameProblem('Lighthouse', taken, 'Harbour')).toEqual({ key: 'hub.validation.exists', values: { name: 'Lighthouse' } });
  });

  it("names the project the user sees when only a renamed project's folder holds the name", () => {
    // A browser project created as "Basic Narrative" and renamed "My Story" keeps its folder.
    const taken = takenProjectNames([{ id: 'Basic Narrative', name: 'My Story', folderNamesTaken: true }]);
    expect(projectNameProblem('Basic Narrative', taken)).toEqual({
      key: 'hub.validation.folderTaken',
      values: { name: 'Basic Narrative', project: 'My Story' },
    });
    // The project itself may take its folder's name back.
    expect(projectNameProblem('Basic Narrative', taken, 'My Story')).toBeNull();
    expect(projectNameProblem('My Story', taken)?.key).toBe('hub.validation.exists');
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
