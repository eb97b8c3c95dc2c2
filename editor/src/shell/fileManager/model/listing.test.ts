import { describe, expect, it } from 'vitest';
import { directoryEntry, type DirectoryEntry } from '../../../project/storage/backend';
import { detailsOrder, modifiedText, typeLabel, visibleEntries, withDetails, type ListingOptions } from './listing';

const file = (name: string, size?: number, modified?: number) => directoryEntry(['assets'], name, 'file', { size, modified });
const folder = (name: string) => directoryEntry(['assets'], name, 'directory');
const names = (entries: DirectoryEntry[]) => entries.map((entry) => entry.name);

const folderEntries = [
  file('b.png', 300, 3),
  folder('Zeta'),
  file('.DS_Store', 10, 1),
  file('A.txt', 20),
  folder('alpha'),
  file('c.oxsc', 5, 9),
  folder('.git'),
];
const base: ListingOptions = { showHidden: false, filter: '', sortKey: 'name', ascending: true, locale: 'en' };

describe('visibleEntries', () => {
  it.each<[string, Partial<ListingOptions>, string[]]>([
    ['folders first, names in the language order', {}, ['alpha', 'Zeta', 'A.txt', 'b.png', 'c.oxsc']],
    ['hidden names shown when asked', { showHidden: true }, ['.git', 'alpha', 'Zeta', '.DS_Store', 'A.txt', 'b.png', 'c.oxsc']],
    ['the filter is a case-insensitive part of the name', { filter: ' A ' }, ['alpha', 'Zeta', 'A.txt']],
    ['descending size keeps folders above files', { sortKey: 'size', ascending: false }, ['Zeta', 'alpha', 'b.png', 'A.txt', 'c.oxsc']],
    ['a missing time counts as 0', { sortKey: 'modified' }, ['alpha', 'Zeta', 'A.txt', 'b.png', 'c.oxsc']],
    ['type is the extension', { sortKey: 'type' }, ['alpha', 'Zeta', 'c.oxsc', 'b.png', 'A.txt']],
  ])('%s', (_, options, expected) => {
    expect(names(visibleEntries(folderEntries, { ...base, ...options }))).toEqual(expected);
  });

  it('orders names numerically as people count', () => {
    expect(names(visibleEntries([file('frame10.png'), file('frame2.png'), file('frame1.png')], base))).toEqual([
      'frame1.png',
      'frame2.png',
      'frame10.png',
    ]);
  });
});

describe('typeLabel', () => {
  it.each([
    ['Game.OXSC', 'grid', { key: 'fileKind.scene' }],
    ['credits.oxcd', 'grid', { key: 'fileKind.credits' }],
    ['photo.PNG', 'grid', { text: 'PNG' }],
    ['README', 'list', { key: 'fileManager.type.file' }],
    ['README', 'grid', null],
  ] as const)('%s in the %s', (name, view, expected) => {
    expect(typeLabel(file(name), view)).toEqual(expected);
  });

  it('calls a folder a folder', () => {
    expect(typeLabel(folder('x.png'), 'grid')).toEqual({ key: 'fileManager.type.folder' });
  });
});

describe('modifiedText', () => {
  const now = Date.UTC(2026, 2, 20, 12);
  const ago = (ms: number) => modifiedText(now - ms, now);
  it.each([
    [59_000, { key: 'fileManager.time.justNow' }],
    [60_000, { key: 'fileManager.time.minutes', n: 1 }],
    [3_599_000, { key: 'fileManager.time.minutes', n: 59 }],
    [3_600_000, { key: 'fileManager.time.hours', n: 1 }],
    [86_400_000, { key: 'fileManager.time.days', n: 1 }],
    [6.9 * 86_400_000, { key: 'fileManager.time.days', n: 6 }],
  ])('%i ms ago', (ms, expected) => expect(ago(ms)).toEqual(expected));

  it('shows a date from a week on, and "-" without a time', () => {
    expect(ago(7 * 86_400_000)).toEqual({ date: new Date(now - 7 * 86_400_000) });
    expect(modifiedText(undefined, now)).toEqual({ key: 'fileManager.time.unknown' });
  });
});

describe('details read after the names', () => {
  const listed = [file('b.png'), folder('Zeta'), file('.hidden'), file('a.txt'), file('known.txt', 4, 4)];
  const shown = visibleEntries(listed, base);

  it('are read in the order shown, then for what the rules hide; folders and known files never', () => {
    expect(names(detailsOrder(shown, listed))).toEqual(['a.txt', 'b.png', '.hidden']);
  });

  it('fill in the entries that lack them, and sorting by size uses them', () => {
    const details = new Map([
      ['assets/a.txt', { size: 900, modified: 7 }],
      ['assets/b.png', { size: 2, modified: 8 }],
      ['assets/known.txt', { size: 1, modified: 1 }],
    ]);
    const filled = withDetails(listed, details);
    expect(filled.map((entry) => entry.size)).toEqual([2, undefined, undefined, 900, 4]);
    expect(names(visibleEntries(filled, { ...base, sortKey: 'size' }))).toEqual(['Zeta', 'b.png', 'known.txt', 'a.txt']);
  });
});
