// The parts of the game's style sheet that come from the project: font faces and text styles.
import { splitName } from '../../project/paths';
import type { TextStyle } from '../../scene/compiler/sceneBuilder';
import { cssIdent, cssString } from '../../scene/compiler/emit';
import type { BuildEntry } from './buildEntries';
import { styleRules } from '../../narrative/styles/model/styleCss';
import type { StyleRecord } from '../../narrative/styles/styleList';

const fontFormats: Record<string, string> = { ttf: 'truetype', otf: 'opentype', woff: 'woff', woff2: 'woff2' };

export interface FontFace {
  family: string;
  weight: string;
  style: 'normal' | 'italic';
  format: string;
  url: string;
}

/**
 * What a font file's name says about it: "Lora-700italic.woff" is weight 700, italic. The family
 * is the whole base name, suffix included, as the editor names the font. Names without an
 * extension give null.
 */
export function fontFaceOf(entry: Pick<BuildEntry, 'originalName' | 'relativePath'>): FontFace | null {
  const { base, extension } = splitName(entry.originalName);
  if (!extension) return null;
  const ext = extension.toLowerCase();
  return {
    family: base,
    weight: /-(\d+)(italic)?$/i.exec(base)?.[1] ?? '400',
    style: /italic$/i.test(base) ? 'italic' : 'normal',
    format: fontFormats[ext] ?? ext,
    url: `assets/${entry.relativePath}`,
  };
}

/** One @font-face block per font entry; a later entry with the same name replaces the earlier. */
export function fontFaceRules(entries: readonly BuildEntry[]): string {
  const faces = new Map<string, FontFace>();
  for (const entry of entries) {
    if (entry.kind !== 'font') continue;
    const face = fontFaceOf(entry);
    if (face) faces.set(entry.name, face);
  }
  return [...faces.values()].map((face) => [
    '@font-face {',
    `\tfont-family: ${cssString(face.family)};`,
    `\tsrc: url(${cssString(face.url)}) format(${cssString(face.format)});`,
    `\tfont-weight: ${face.weight};`,
    `\tfont-style: ${face.style};`,
    '}',
  ].join('\n')).join('\n\n');
}

/** The rules of one text style: "base" styles the whole #app, any other key the class "style-<key>". */
function textStyleText(style: TextStyle): string {
  const isBase = style.key === 'base';
  const selector = isBase ? '#app' : `.${cssIdent(`style-${style.key}`)}`;
  return styleRules(style as Partial<StyleRecord>, selector, isBase ? [] : ['display: inline-block']).join('\n');
}

/** Every style's rules, separated by a blank line. */
export function textStyleRules(styles: readonly TextStyle[]): string {
  return styles.filter((style) => style && typeof style.key === 'string').map(textStyleText).filter(Boolean).join('\n\n');
}
