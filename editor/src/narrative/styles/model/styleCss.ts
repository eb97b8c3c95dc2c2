// CSS text from a style's fields, for the game's style sheet and the editor's previews alike.
// Authors type declarations, selectors and keyframe bodies freely and they are stored as typed;
// here they are made unable to leave their own rule: a stray "}" or "{" is escaped, an open string
// or block is closed, "<" (which could end the HTML style element) and comment openers are escaped.
import type { StyleRecord } from '../styleList';

/**
 * The text made safe to sit inside one rule. With `blocks` (keyframe bodies) balanced braces are
 * kept and unclosed ones closed; without, every brace is escaped.
 */
export function containedCss(text: string, blocks = false): string {
  let out = '';
  let quote = '';
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i]!;
    if (c === '\\') {
      const next = text[i + 1];
      // An escape is copied whole; one that would escape a line break or nothing is dropped.
      if (next === undefined || /[\n\r\f]/.test(next)) continue;
      out += c + (next === '<' ? '3c ' : next);
      i++;
      continue;
    }
    if (c === '<') out += '\\3c ';
    else if (/[\n\r\f]/.test(c)) out += quote ? '\\a ' : ' ';
    else if (quote) {
      out += c;
      if (c === quote) quote = '';
    } else if (c === '"' || c === "'") {
      quote = c;
      out += c;
    } else if (c === '/' && text[i + 1] === '*') out += '\\/';
    else if (c === '{') {
      if (blocks) depth++;
      out += blocks ? c : '\\{';
    } else if (c === '}') {
      if (blocks && depth > 0) {
        depth--;
        out += c;
      } else out += '\\}';
    } else out += c;
  }
  return out + quote + ' }'.repeat(depth);
}

/** A CSS string in single quotes that no text can leave. */
export const quotedCss = (text: string) =>
  `'${text
    .replace(/[\\']/g, '\\$&')
    .replace(/[\n\r\f]/g, '\\a ')
    .replace(/</g, '\\3c ')}'`;

/** A keyframes name as an identifier: anything else is escaped. */
export const identCss = (name: string) =>
  name
    .replace(/[^\w-]/g, (c) => `\\${c.codePointAt(0)!.toString(16)} `)
    .replace(/^(-?)(\d)/, (_m, dash: string, digit: string) => `${dash}\\3${digit} `);

/** The declarations of a list: trimmed, without their trailing ";", empty ones dropped. */
export function declarationsOf(css: unknown): string[] {
  return Array.isArray(css)
    ? css
        .filter((entry): entry is string => typeof entry === 'string')
        .map((entry) => entry.trim().replace(/;+$/, '').trim())
        .filter(Boolean)
    : [];
}

const rule = (selector: string, decls: string[]) => `${selector} { ${decls.map((decl) => containedCss(decl)).join('; ')}; }`;

/**
 * The rules of one style under a selector: the font and declarations (after `lead`, such as the
 * inline-block display), each extra group, then the keyframe sets.
 */
export function styleRules(style: Partial<StyleRecord>, selector: string, lead: string[] = []): string[] {
  const decls = [
    ...lead,
    ...(typeof style.font === 'string' && style.font ? [`font-family: ${quotedCss(style.font)}, serif`] : []),
    ...declarationsOf(style.css),
  ];
  const rules = decls.length ? [rule(selector, decls)] : [];
  for (const group of Array.isArray(style.groups) ? style.groups : []) {
    const groupDecls = declarationsOf(group?.css);
    if (typeof group?.selector === 'string' && group.selector && groupDecls.length) {
      rules.push(rule(selector + containedCss(group.selector), groupDecls));
    }
  }
  for (const animation of Array.isArray(style.animations) ? style.animations : []) {
    if (typeof animation?.key === 'string' && animation.key && typeof animation.animation === 'string' && animation.animation) {
      rules.push(`@keyframes ${identCss(animation.key)} { ${containedCss(animation.animation, true)} }`);
    }
  }
  return rules;
}
