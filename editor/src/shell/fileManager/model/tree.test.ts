import { describe, expect, it } from 'vitest';
import { collapseRow, expandRow, rootRow, rowIndent, type TreeRow } from './tree';

const shape = (rows: TreeRow[]) => rows.map((row) => `${'  '.repeat(row.depth)}${row.name}${row.open ? '/' : ''}`);

describe('folder tree rows', () => {
  it('expands below the row at depth + 1 in the language order, and collapses every deeper row', () => {
    let rows = expandRow([rootRow()], 0, ['scenes', 'Audio', 'images'], 'en');
    rows = expandRow(rows, 2, ['ui', 'backgrounds'], 'en');
    expect(shape(rows)).toEqual(['assets/', '  Audio', '  images/', '    backgrounds', '    ui', '  scenes']);
    expect(rows[2]!.hasChildren).toBe(true);

    expect(shape(collapseRow(rows, 2))).toEqual(['assets/', '  Audio', '  images', '  scenes']);
    expect(shape(collapseRow(rows, 0))).toEqual(['assets']);
  });

  it('expanding again replaces the old children (a refresh) and marks a folder without sub-folders', () => {
    let rows = expandRow([rootRow()], 0, ['a', 'b'], 'en');
    rows = expandRow(rows, 0, ['b', 'c'], 'en');
    expect(shape(rows)).toEqual(['assets/', '  b', '  c']);
    expect(expandRow(rows, 1, [], 'en')[1]!.hasChildren).toBe(false);
  });

  it('indents 4 + 14 px per level', () => {
    expect([0, 1, 3].map(rowIndent)).toEqual([4, 18, 46]);
  });
});
