// The style form's rules: key normalisation and checks, the record a form saves, the colour bound
// to "color:", the extras count, the presets, and the look of a style's card.
import type { StyleList, StyleRecord } from '../styleList';
import { declarationsOf } from './styleCss';

/** What a keystroke leaves in the key field: lower case, runs of white space as "_", only a-z 0-9 _ -. */
export const normaliseStyleKey = (text: string) =>
  text
    .toLowerCase()
    .replace(/\s+/g, '_')
    .replace(/[^a-z0-9_-]/g, '');

const keyPattern = /^[a-z][a-z0-9_-]*$/i;

/** Why a key cannot be used, as a locale key of "stylesManager"; null when it can. */
export function styleKeyProblem(
  key: string,
  list: StyleList,
  taken: (key: string) => boolean = (k) => list.some((s) => s.key === k),
): string | null {
  if (!key) return 'stylesManager.errors.keyRequired';
  if (!keyPattern.test(key)) return 'stylesManager.errors.keyPattern';
  if (taken(key.toLowerCase())) return 'stylesManager.errors.keyExists';
  return null;
}

/** Why a rename to the typed text cannot be done, or null; the text is trimmed and lower-cased first. */
export function renameProblem(typed: string, from: string, list: StyleList): string | null {
  const key = typed.trim().toLowerCase();
  if (!key) return 'stylesManager.errors.renameRequired';
  return styleKeyProblem(key, list, (k) => k !== from && list.some((style) => style.key === k));
}

/** The first free copy name: "<key>_copy", then "<key>_copy2", "<key>_copy3" … */
export function copyKey(key: string, list: StyleList): string {
  const taken = new Set(list.map((style) => style.key));
  if (!taken.has(`${key}_copy`)) return `${key}_copy`;
  let n = 2;
  while (taken.has(`${key}_copy${n}`)) n++;
  return `${key}_copy${n}`;
}

export interface StyleForm {
  key: string;
  description: string;
  font: string;
  css: string[];
  groups: { selector: string; css: string[] }[];
  animations: { key: string; animation: string }[];
}

export const emptyForm = (): StyleForm => ({ key: '', description: '', font: '', css: [], groups: [], animations: [] });

export function formOf(record: StyleRecord): StyleForm {
  return {
    key: record.key,
    description: record.description ?? '',
    font: record.font ?? '',
    css: [...(record.css ?? [])],
    groups: structuredClone(record.groups ?? []),
    animations: structuredClone(record.animations ?? []),
  };
}

/** The record a form saves: empty optional fields left out, incomplete groups and animations dropped. */
export function recordOf(form: StyleForm): StyleRecord {
  const record: StyleRecord = { key: form.key.toLowerCase(), css: [...form.css] };
  if (form.description) record.description = form.description;
  if (form.font.trim()) record.font = form.font.trim();
  const groups = form.groups
    .map((group) => ({ selector: group.selector.trim(), css: [...group.css] }))
    .filter((group) => group.selector && declarationsOf(group.css).length > 0);
  if (groups.length) record.groups = groups;
  const animations = form.animations.filter((animation) => animation.key && animation.animation).map((animation) => ({ ...animation }));
  if (animations.length) record.animations = animations;
  return record;
}

/** The number shown beside "Advanced options": each usable group, and one for any animations. */
export const extrasCount = (form: StyleForm) =>
  form.groups.filter((group) => group.selector.trim() && declarationsOf(group.css).length > 0).length + (form.animations.length ? 1 : 0);

const colourIndex = (css: readonly string[]) => css.findIndex((decl) => decl.trim().toLowerCase().startsWith('color:'));

/** The colour the picker shows: the first "color:" declaration's value when it is a "#" colour. */
export function colourOf(css: readonly string[]): string {
  const index = colourIndex(css);
  const value =
    index < 0
      ? ''
      : css[index]!.trim()
          .slice('color:'.length)
          .replace(/;+\s*$/, '')
          .trim();
  return value.startsWith('#') ? value : '';
}

/** The declarations with the colour replaced or appended; an empty colour removes the declaration. */
export function withColour(css: readonly string[], colour: string): string[] {
  const index = colourIndex(css);
  const next = [...css];
  if (!colour) return index < 0 ? next : next.filter((_, i) => i !== index);
  if (index < 0) next.push(`color: ${colour}`);
  else next[index] = `color: ${colour}`;
  return next;
}

/** Declarations as inline style properties in camel case ("font-weight: bold" → fontWeight). */
export function inlineStyleOf(css: unknown): Record<string, string> {
  const style: Record<string, string> = {};
  for (const decl of declarationsOf(css)) {
    const colon = decl.indexOf(':');
    if (colon <= 0) continue;
    const property = decl.slice(0, colon).trim();
    const name = property.startsWith('--') ? property : property.replace(/-([a-z])/g, (_m, letter: string) => letter.toUpperCase());
    style[name] = decl.slice(colon + 1).trim();
  }
  return style;
}

/** A card's look: the base style's declarations overlaid with the style's own. */
export function cardStyleOf(style: StyleRecord, list: StyleList): Record<string, string> {
  const base = list.find((entry) => entry.key === 'base');
  const font = style.font ?? base?.font;
  return {
    ...inlineStyleOf(base?.css),
    ...(font ? { fontFamily: `'${font.replace(/['\\]/g, '\\$&')}', serif` } : {}),
    ...inlineStyleOf(style.css),
  };
}

/** A preset's id for its interface text: "Letter Spacing" → letterSpacing. */
export const presetId = (label: string) =>
  label.replace(/\s+(\w)/g, (_m, letter: string) => letter.toUpperCase()).replace(/^\w/, (c) => c.toLowerCase());

export interface CssPreset {
  group: 'text' | 'layout' | 'effects';
  label: string;
  value: string;
}

export const cssPresets: readonly CssPreset[] = [
  { group: 'text', label: 'Bold', value: 'font-weight: bold' },
  { group: 'text', label: 'Italic', value: 'font-style: italic' },
  { group: 'text', label: 'Underline', value: 'text-decoration: underline' },
  { group: 'text', label: 'Uppercase', value: 'text-transform: uppercase' },
  { group: 'text', label: 'Capitalize', value: 'text-transform: capitalize' },
  { group: 'text', label: 'Letter Spacing', value: 'letter-spacing: 0.1em' },
  { group: 'text', label: 'No Wrap', value: 'white-space: nowrap' },
  { group: 'text', label: 'Text Stroke', value: '-webkit-text-stroke: 2px #000000' },
  { group: 'text', label: 'Drop Shadow', value: 'text-shadow: 2px 2px 4px rgba(0,0,0,0.8)' },
  { group: 'text', label: 'Glow', value: 'text-shadow: 0 0 10px rgba(255,255,255,0.9)' },
  { group: 'layout', label: 'Inline Block', value: 'display: inline-block' },
  { group: 'layout', label: 'Padding', value: 'padding: 4px 8px' },
  { group: 'layout', label: 'Rounded', value: 'border-radius: 4px' },
  { group: 'layout', label: 'Background', value: 'background-color: rgba(0,0,0,0.5)' },
  { group: 'layout', label: 'Border', value: 'border: 1px solid currentColor' },
  { group: 'layout', label: 'Cursor Pointer', value: 'cursor: pointer' },
  { group: 'effects', label: 'Opacity', value: 'opacity: 0.8' },
  { group: 'effects', label: 'Blur', value: 'filter: blur(2px)' },
  { group: 'effects', label: 'Transition', value: 'transition: all 0.2s ease' },
];

export interface KeyframePreset {
  label: string;
  key: string;
  body: string;
  rule: string;
}

export const keyframePresets: readonly KeyframePreset[] = [
  { label: 'Fade In', key: 'fade-in', body: '0% { opacity: 0 } 100% { opacity: 1 }', rule: 'animation: fade-in 1s ease forwards' },
  { label: 'Fade Out', key: 'fade-out', body: '0% { opacity: 1 } 100% { opacity: 0 }', rule: 'animation: fade-out 1s ease forwards' },
  {
    label: 'Slide In Left',
    key: 'slide-in-left',
    body: '0% { transform: translateX(-100%); opacity: 0 } 100% { transform: translateX(0); opacity: 1 }',
    rule: 'animation: slide-in-left 0.5s ease forwards',
  },
  {
    label: 'Slide In Right',
    key: 'slide-in-right',
    body: '0% { transform: translateX(100%); opacity: 0 } 100% { transform: translateX(0); opacity: 1 }',
    rule: 'animation: slide-in-right 0.5s ease forwards',
  },
  {
    label: 'Slide In Up',
    key: 'slide-in-up',
    body: '0% { transform: translateY(20px); opacity: 0 } 100% { transform: translateY(0); opacity: 1 }',
    rule: 'animation: slide-in-up 0.5s ease forwards',
  },
  {
    label: 'Slide In Down',
    key: 'slide-in-down',
    body: '0% { transform: translateY(-20px); opacity: 0 } 100% { transform: translateY(0); opacity: 1 }',
    rule: 'animation: slide-in-down 0.5s ease forwards',
  },
  {
    label: 'Bounce',
    key: 'bounce',
    body: '0%, 100% { transform: scale(1) } 50% { transform: scale(1.15) }',
    rule: 'animation: bounce 0.6s ease infinite',
  },
  { label: 'Pulse', key: 'pulse', body: '0%, 100% { opacity: 1 } 50% { opacity: 0.4 }', rule: 'animation: pulse 1.5s ease infinite' },
  {
    label: 'Shake',
    key: 'shake',
    body: '0%, 100% { transform: translateX(0) } 25% { transform: translateX(-8px) } 75% { transform: translateX(8px) }',
    rule: 'animation: shake 0.5s ease',
  },
  {
    label: 'Spin',
    key: 'spin',
    body: '0% { transform: rotate(0deg) } 100% { transform: rotate(360deg) }',
    rule: 'animation: spin 1s linear infinite',
  },
  {
    label: 'Float',
    key: 'float',
    body: '0%, 100% { transform: translateY(0) } 50% { transform: translateY(-10px) }',
    rule: 'animation: float 2s ease-in-out infinite',
  },
  { label: 'Flash', key: 'flash', body: '0%, 50%, 100% { opacity: 1 } 25%, 75% { opacity: 0 }', rule: 'animation: flash 1s ease infinite' },
];

const sameDecl = (a: string, b: string) => a.trim().replace(/;+$/, '').trim() === b.trim().replace(/;+$/, '').trim();

/** The declarations with the preset's added once. */
export const withDeclaration = (css: readonly string[], value: string) =>
  css.some((decl) => sameDecl(decl, value)) ? [...css] : [...css, value];

/** The form with a keyframe preset: its set added unless the key exists, its rule added unless present. */
export function withKeyframePreset(form: StyleForm, preset: KeyframePreset): StyleForm {
  const animations = form.animations.some((animation) => animation.key === preset.key)
    ? form.animations
    : [...form.animations, { key: preset.key, animation: preset.body }];
  return { ...form, animations, css: withDeclaration(form.css, preset.rule) };
}

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 2.5;
/** The preview's scale one step in or out, within 0.5 to 2.5, without float drift. */
export const zoomed = (zoom: number, step: 1 | -1) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round((zoom + step * 0.1) * 10) / 10));

export const previewBackgrounds = ['dark', 'light', 'checkered'] as const;
export type PreviewBackground = (typeof previewBackgrounds)[number];
export const nextBackground = (current: PreviewBackground): PreviewBackground =>
  previewBackgrounds[(previewBackgrounds.indexOf(current) + 1) % previewBackgrounds.length]!;
