import { describe, expect, it } from 'vitest';
import { previewStyleSheet } from './styleSheet';

describe('the preview style sheet', () => {
  it('styles each key as a revealer class, keyframes last, and asks the font service once per family', () => {
    const sheet = previewStyleSheet(
      [
        { key: 'base', font: 'Open  Sans', css: ['color: red'] },
        {
          key: 'link',
          css: ['cursor: pointer'],
          groups: [{ selector: ':hover', css: ['color: blue'] }],
          animations: [{ key: 'pulse', animation: 'to { opacity: 0 }' }],
        },
        { key: 'em', font: 'Open  Sans', css: ['font-style: italic'] },
        { key: 'x{}body{display:none}', css: ['color: green'] },
        'not a style',
      ],
      'https://fonts.test/css2',
    );
    expect(sheet.css.split('\n')).toEqual([
      ".revealer-base { font-family: 'Open  Sans', serif; color: red; }",
      '.revealer-link { cursor: pointer; }',
      '.revealer-link:hover { color: blue; }',
      ".revealer-em { font-family: 'Open  Sans', serif; font-style: italic; }",
      // A key cannot leave its selector.
      '.revealer-x\\7b \\7d body\\7b display\\3a none\\7d  { color: green; }',
      '@keyframes pulse { to { opacity: 0 } }',
    ]);
    expect(sheet.fonts).toEqual([{ id: 'gfont-open-sans', href: 'https://fonts.test/css2?family=Open%20%20Sans&display=swap' }]);
  });
});
