// The preview's style sheet: the project's text styles as classes "revealer-<key>" (the base style
// too, since the preview puts it on every word), and the web-font service's sheet for each font.
import { styleRules } from '../../styles/model/styleCss';
import type { StyleRecord } from '../../styles/styleList';

export interface FontSheet {
  /** The link element's id: "gfont-" and the family lower-cased, white-space runs as "-". */
  id: string;
  href: string;
}

export interface PreviewStyleSheet {
  css: string;
  fonts: FontSheet[];
}

/** A class name as a selector: anything but letters, digits, "_" and "-" is escaped. */
const classSelector = (name: string) => `.${name.replace(/[^\w-]/g, (c) => `\\${c.codePointAt(0)!.toString(16)} `)}`;

const isStyle = (value: unknown): value is Partial<StyleRecord> & { key: string } =>
  typeof value === 'object' && value !== null && typeof (value as { key?: unknown }).key === 'string';

export function previewStyleSheet(styles: readonly unknown[], fontServiceUrl: string): PreviewStyleSheet {
  const records = styles.filter(isStyle);
  const rules = records.flatMap((style) => styleRules(style, classSelector(`revealer-${style.key}`)));
  // styleRules gives each style's keyframes after its rules; the sheet keeps every keyframe set last.
  const keyframes = rules.filter((rule) => rule.startsWith('@keyframes'));
  const css = [...rules.filter((rule) => !rule.startsWith('@keyframes')), ...keyframes].join('\n');
  const fonts = new Map<string, FontSheet>();
  for (const style of records) {
    if (typeof style.font !== 'string' || !style.font) continue;
    const id = `gfont-${style.font.toLowerCase().replace(/\s+/g, '-')}`;
    if (!fonts.has(id)) fonts.set(id, { id, href: `${fontServiceUrl}?family=${encodeURIComponent(style.font)}&display=swap` });
  }
  return { css, fonts: [...fonts.values()] };
}
