import { describe, expect, it } from 'vitest';
import type { BuildEntry } from './buildEntries';
import { fontFaceOf, fontFaceRules, textStyleRules } from './styleSheet';

const font = (originalName: string, relativePath = `fonts/${originalName.toLowerCase()}`): BuildEntry => ({
  name: relativePath.split('/').pop()!, originalName, kind: 'font', relativePath, content: new Uint8Array(), source: '',
});

describe('font faces', () => {
  it.each([
    ['NovaMono-400.woff2', 'NovaMono-400', '400', 'normal', 'woff2'],
    ['Lora-700italic.woff', 'Lora-700italic', '700', 'italic', 'woff'],
    ['Lora-300ITALIC.otf', 'Lora-300ITALIC', '300', 'italic', 'opentype'],
    ['Lora.ttf', 'Lora', '400', 'normal', 'truetype'],
    ['Serif Italic.TTF', 'Serif Italic', '400', 'italic', 'truetype'],
    ['Odd-12x.eot', 'Odd-12x', '400', 'normal', 'eot'],
  ])('%s', (name, family, weight, style, format) => {
    expect(fontFaceOf(font(name))).toMatchObject({ family, weight, style, format });
  });

  it('writes one block per font, skips names without an extension and lets a later same name win', () => {
    const css = fontFaceRules([
      font('Nova "Mono".woff2', 'fonts/nova_"mono".woff2'), font('NoExtension', 'fonts/noextension'),
      font('A.ttf', 'old/a.ttf'), font('A.ttf', 'new/a.ttf'),
    ].map((entry) => ({ ...entry, name: entry.originalName.toLowerCase() })));
    expect(css).toBe([
      '@font-face {', '\tfont-family: "Nova \\"Mono\\"";', '\tsrc: url("assets/fonts/nova_\\"mono\\".woff2") format("woff2");',
      '\tfont-weight: 400;', '\tfont-style: normal;', '}',
      '',
      '@font-face {', '\tfont-family: "A";', '\tsrc: url("assets/new/a.ttf") format("truetype");',
      '\tfont-weight: 400;', '\tfont-style: normal;', '}',
    ].join('\n'));
  });
});

describe('text-style rules', () => {
  it('styles #app with "base", classes with the rest, then groups and keyframes', () => {
    expect(textStyleRules([
      { key: 'base', font: 'Lora', css: ['color: white;', ' ', 'font-size: 20px'] },
      { key: 'base-empty' },
      { key: 'shout', css: ['font-weight: bold'], groups: [{ selector: ':hover', css: ['color: red'] }, { selector: '', css: ['x: y'] }, { selector: '::after', css: [] }], animations: [{ key: 'pulse', animation: '50% { opacity: 0.5; }' }, { key: '', animation: 'x' }] },
      { key: 'base', css: [] },
    ])).toBe([
      "#app { font-family: 'Lora', serif; color: white; font-size: 20px; }",
      '',
      '.style-base-empty { display: inline-block; }',
      '',
      '.style-shout { display: inline-block; font-weight: bold; }\n.style-shout:hover { color: red; }\n@keyframes pulse { 50% { opacity: 0.5; } }',
    ].join('\n'));
  });
});
