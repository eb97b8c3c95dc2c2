import { describe, expect, it } from 'vitest';
import { parseAtlasPageNames } from './spineAtlas.js';

// A 4.x atlas: pages separated by one blank line, each followed by its fields and regions.
const twoPages = [
  'page1.png',
  'size:256,128',
  'filter:Linear,Linear',
  'head',
  'bounds:2,2,60,60',
  '',
  'page2.png',
  'size:64,64',
  'body',
  'bounds:2,2,30,50',
  '',
].join('\n');

// The older layout opens with a blank line and indents region fields.
const older =
  '\nhero.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\narm\n  rotate: false\n  xy: 2, 2\n\n\nhero2.png\nformat: RGBA8888\nleg\n  xy: 4, 4\n';

describe('atlas page names', () => {
  it.each([
    ['two pages, LF', twoPages, ['page1.png', 'page2.png']],
    ['two pages, CR LF', twoPages.replaceAll('\n', '\r\n'), ['page1.png', 'page2.png']],
    ['two pages, CR', twoPages.replaceAll('\n', '\r'), ['page1.png', 'page2.png']],
    ['the older layout, blank lines before pages and indented fields', older, ['hero.png', 'hero2.png']],
    [
      'names with spaces, white space around them and blank lines of spaces',
      '  My Page.png  \nsize:1,1\n   \n\t Second Page.png\nr\n',
      ['My Page.png', 'Second Page.png'],
    ],
    ['an empty file', '', []],
    ['only blank lines', '\n\r\n  \n', []],
  ])('%s', (_name, text, pages) => {
    expect(parseAtlasPageNames(text)).toEqual(pages);
  });
});
