// The CSS group's preset rules and the Animations group's keyframe presets, and adding them once.
import type { KeyframeSet } from '../../document/nodeTypes';

export type CssPresetGroup = 'text' | 'image' | 'common';

export interface CssPreset {
  group: CssPresetGroup;
  /** Locale key under "sceneInspector.css.preset". */
  id: string;
  value: string;
}

export const cssPresets: readonly CssPreset[] = [
  { group: 'text', id: 'stroke', value: '-webkit-text-stroke: 6px #000000; paint-order: stroke fill;' },
  { group: 'text', id: 'dropShadow', value: 'text-shadow: 2px 2px 4px rgba(0,0,0,0.8)' },
  { group: 'text', id: 'glow', value: 'text-shadow: 0 0 10px rgba(255,255,255,0.9)' },
  { group: 'text', id: 'uppercase', value: 'text-transform: uppercase' },
  { group: 'text', id: 'capitalize', value: 'text-transform: capitalize' },
  { group: 'text', id: 'noWrap', value: 'white-space: nowrap' },
  { group: 'image', id: 'crispPixels', value: 'image-rendering: crisp-edges;' },
  { group: 'image', id: 'imageDropShadow', value: 'filter: drop-shadow(5px 5px 5px #222);' },
  { group: 'common', id: 'boxShadow', value: 'box-shadow: 0 4px 12px rgba(0,0,0,0.5)' },
  { group: 'common', id: 'blur', value: 'filter: blur(4px)' },
  { group: 'common', id: 'grayscale', value: 'filter: grayscale(1)' },
  { group: 'common', id: 'brightness', value: 'filter: brightness(1.2)' },
  { group: 'common', id: 'backdropBlur', value: 'backdrop-filter: blur(8px)' },
  { group: 'common', id: 'transition', value: 'transition: all 0.3s ease' },
  { group: 'common', id: 'clipContent', value: 'overflow: hidden' },
  { group: 'common', id: 'noPointerEvents', value: 'pointer-events: none' },
  { group: 'common', id: 'pointerCursor', value: 'cursor: pointer' },
  { group: 'common', id: 'translate', value: 'transform: translate(2px,2px)' },
  { group: 'common', id: 'rotate', value: 'transform: rotate(90deg)' },
];

/** The preset groups a node of this type is offered; "text" and "image" only for their own types. */
export function presetGroupsFor(type: string): CssPresetGroup[] {
  if (type === 'text') return ['text', 'common'];
  if (type === 'image') return ['image', 'common'];
  return ['common'];
}

export interface KeyframePreset {
  /** Locale key under "sceneInspector.animations.preset". */
  id: string;
  key: string;
  body: string;
  rule: string;
}

export const keyframePresets: readonly KeyframePreset[] = [
  { id: 'fadeIn', key: 'fade-in', body: '0% { opacity: 0 } 100% { opacity: 1 }', rule: 'animation: fade-in 1s ease forwards' },
  { id: 'fadeOut', key: 'fade-out', body: '0% { opacity: 1 } 100% { opacity: 0 }', rule: 'animation: fade-out 1s ease forwards' },
  {
    id: 'slideInLeft',
    key: 'slide-in-left',
    body: '0% { transform: translateX(-100%); opacity: 0 } 100% { transform: translateX(0); opacity: 1 }',
    rule: 'animation: slide-in-left 0.5s ease forwards',
  },
  {
    id: 'slideInRight',
    key: 'slide-in-right',
    body: '0% { transform: translateX(100%); opacity: 0 } 100% { transform: translateX(0); opacity: 1 }',
    rule: 'animation: slide-in-right 0.5s ease forwards',
  },
  {
    id: 'slideInUp',
    key: 'slide-in-up',
    body: '0% { transform: translateY(20px); opacity: 0 } 100% { transform: translateY(0); opacity: 1 }',
    rule: 'animation: slide-in-up 0.5s ease forwards',
  },
  {
    id: 'slideInDown',
    key: 'slide-in-down',
    body: '0% { transform: translateY(-20px); opacity: 0 } 100% { transform: translateY(0); opacity: 1 }',
    rule: 'animation: slide-in-down 0.5s ease forwards',
  },
  {
    id: 'bounce',
    key: 'bounce',
    body: '0%, 100% { transform: scale(1) } 50% { transform: scale(1.15) }',
    rule: 'animation: bounce 0.6s ease infinite',
  },
  { id: 'pulse', key: 'pulse', body: '0%, 100% { opacity: 1 } 50% { opacity: 0.4 }', rule: 'animation: pulse 1.5s ease infinite' },
  {
    id: 'shake',
    key: 'shake',
    body: '0%, 100% { transform: translateX(0) } 25% { transform: translateX(-8px) } 75% { transform: translateX(8px) }',
    rule: 'animation: shake 0.5s ease',
  },
  {
    id: 'spin',
    key: 'spin',
    body: '0% { transform: rotate(0deg) } 100% { transform: rotate(360deg) }',
    rule: 'animation: spin 1s linear infinite',
  },
  {
    id: 'float',
    key: 'float',
    body: '0%, 100% { transform: translateY(0) } 50% { transform: translateY(-10px) }',
    rule: 'animation: float 2s ease-in-out infinite',
  },
  { id: 'flash', key: 'flash', body: '0%, 50%, 100% { opacity: 1 } 25%, 75% { opacity: 0 }', rule: 'animation: flash 1s ease infinite' },
];

/** The rule the "Animations" presets add for a scene keyframe set. */
export const keyframeRule = (key: string) => `animation: ${key} 1s ease forwards;`;

const normalised = (rule: string) => rule.trim().replace(/;\s*$/, '').replace(/\s+/g, ' ');

/** True when the rule list already holds this rule (ignoring spacing and a final semicolon). */
export function hasRule(css: readonly string[] | undefined, rule: string): boolean {
  const wanted = normalised(rule);
  return (css ?? []).some((existing) => normalised(existing) === wanted);
}

/** Adds `rule` unless present; the list returned is the same one when nothing changed. */
export function withRule(css: readonly string[] | undefined, rule: string): string[] {
  const list = [...(css ?? [])];
  if (!hasRule(list, rule)) list.push(rule);
  return list;
}

/**
 * Applies a keyframe preset: its keyframes join the root unless the key exists, its rule joins the
 * node's css unless present. Both lists are mutated in place (the caller edits through the store).
 */
export function applyKeyframePreset(rootAnimations: KeyframeSet[], nodeCss: string[], preset: KeyframePreset): void {
  if (!rootAnimations.some((set) => set.key === preset.key)) rootAnimations.push({ key: preset.key, animation: preset.body });
  if (!hasRule(nodeCss, preset.rule)) nodeCss.push(preset.rule);
}

/** Rules that set `animation`, `transition` or a timing function get the rule editor. */
export const isAnimationRule = (rule: string) => /(^|;)\s*(animation|transition|[\w-]*timing-function)\s*:/.test(rule);
