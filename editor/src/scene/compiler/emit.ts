// How values are written into generated scene code, each escaped for the place where it lands.
import { parseExpressionAt } from 'acorn';
import { parseHandler } from '../document/nodeTypes';

/** Text placed inside a template literal: backslashes, backquotes and "${" are escaped. */
export function escapeTemplate(text: string): string {
  return text.replace(/\\/g, '\\\\').replace(/`/g, '\\`').replace(/\$\{/g, '\\${');
}

/** A JavaScript string literal. */
export const jsString = (value: unknown) => JSON.stringify(String(value ?? ''));

/** Text for a `//` comment: one line, and never a comment terminator. */
export function commentText(text: unknown): string {
  return String(text ?? '')
    .replace(/[\r\n\u2028\u2029]+/g, ' ')
    .replace(/\*\//g, '');
}

const reserved = new Set(
  (
    'break case catch class const continue debugger default delete do else enum export extends false finally for function if ' +
    'import in instanceof new null return super switch this throw true try typeof var void while with yield let static ' +
    'implements interface package private protected public await arguments eval undefined NaN Infinity'
  ).split(' '),
);

export const isPlainIdentifier = (name: string) => /^[A-Za-z_$][\w$]*$/.test(name) && !reserved.has(name);

/** `object.key`, or `object["key"]` when the key is not a plain identifier. */
export const member = (object: string, key: string) => (isPlainIdentifier(key) ? `${object}.${key}` : `${object}[${jsString(key)}]`);

/** A CSS double-quoted string. */
export function cssString(value: string): string {
  return `"${value
    .replace(/\\/g, '\\\\')
    .replace(/"/g, '\\"')
    .replace(/[\r\n\f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}"`;
}

export const cssUrl = (path: string) => `url(${cssString(path)})`;

/** A class name as a CSS identifier; ids may hold characters a selector would read as syntax. */
export function cssIdent(name: string): string {
  return name.replace(/[^\w-]/g, (c) => `\\${c}`).replace(/^(-?)(\d)/, (_m, dash: string, digit: string) => `${dash}\\3${digit} `);
}

/**
 * A handler reference as a call: name and argument list, the arguments checked to form a valid
 * argument list so that a stray parenthesis cannot spill into the surrounding code.
 */
export function handlerCall(reference: unknown, before: string[] = [], after: string[] = []): string | null {
  const handler = parseHandler(reference);
  if (!handler) return null;
  if (handler.args && !isArgumentList(handler.args)) return null;
  const args = [...before, ...(handler.args ? [handler.args] : []), ...after];
  return `this.${handler.name}?.(${args.join(', ')})`;
}

// Numbers and quoted strings without escapes, the arguments handlers mostly get, need no parser.
const plainArgument = String.raw`(?:-?(?:0|[1-9]\d*)(?:\.\d+)?|"[^"\\\r\n]*"|'[^'\\\r\n]*')`;
const plainArguments = new RegExp(String.raw`^\s*${plainArgument}(?:\s*,\s*${plainArgument})*\s*$`);

function isArgumentList(args: string): boolean {
  if (plainArguments.test(args)) return true;
  const text = `f(${args})`;
  try {
    const node = parseExpressionAt(text, 0, { ecmaVersion: 'latest' });
    return node.type === 'CallExpression' && node.end === text.length;
  } catch {
    return false;
  }
}

/** Asset paths as the built game names them. */
export function assetPath(path: unknown): string {
  const value = typeof path === 'string' ? path : '';
  if (!value || /^(https?|data):/i.test(value)) return value;
  return value.toLowerCase().replace(/ /g, '_').replace(/\\/g, '/');
}

/** A number from the document, or the fallback when the value is not one. */
export function num(value: unknown, fallback: number): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : fallback;
}

// Set while the editor's canvas builds its sheet: there every declaration must win over the
// canvas's own inline placement, and "pointer-events: none" would make nodes unclickable.
let canvasRules = false;

/** Runs `build` with `cssRule` writing rules for the editor's canvas. */
export function buildingCanvasRules<T>(build: () => T): T {
  canvasRules = true;
  try {
    return build();
  } finally {
    canvasRules = false;
  }
}

/**
 * The declarations of a declaration list, split at semicolons outside strings, comments,
 * parentheses and nested blocks ("&:hover { a: 1; b: 2 }" stays one entry).
 */
export function splitDeclarations(text: string): string[] {
  const out: string[] = [];
  let depth = 0;
  let quote = '';
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = '';
    } else if (c === '\\') i++;
    else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 1;
    } else if (c === '"' || c === "'") quote = c;
    else if (c === '(' || c === '{') depth++;
    else if (c === ')' || c === '}') depth = Math.max(0, depth - 1);
    else if (c === ';' && depth === 0) {
      out.push(text.slice(start, i));
      start = i + 1;
    }
  }
  out.push(text.slice(start));
  return out.map((d) => d.trim()).filter(Boolean);
}

/**
 * The canvas draws over the editor's own styles, so every declaration is made important; a nested
 * block is left as typed (its inner declarations are the author's).
 */
function canvasDeclarations(declarations: string[]): string[] {
  return declarations
    .flatMap(splitDeclarations)
    .filter((d) => !/^pointer-events\s*:\s*none\s*(!\s*important)?$/i.test(d))
    .map((d) => (/!\s*important$/i.test(d) || endsBlock(d) ? d : `${d} !important`));
}

/** A CSS rule as the scene file writes it. */
export function cssRule(selector: string, declarations: string[]): string {
  // Contained before the canvas splits them: a split must never cut an author's block in two.
  const safe = declarations.map(contained).filter((d) => d.trim());
  const list = canvasRules ? canvasDeclarations(safe) : safe;
  return [`\t\t${selector} {`, ...list.map((d) => `\t\t\t${withSemicolon(d)}`), '\t\t}'].join('\n');
}

/**
 * An author's declaration kept inside its rule: a "}" that closes nothing is dropped (it would
 * end the rule, and escaped it would spoil the declaration before it), and an open block, string
 * or comment is closed. Balanced nesting ("&:hover { … }") is left as typed.
 */
export function contained(declaration: string): string {
  let out = '';
  let depth = 0;
  let quote = '';
  for (let i = 0; i < declaration.length; i++) {
    const c = declaration[i]!;
    if (quote) {
      if (c === '\\') {
        out += c + (declaration[i + 1] ?? '');
        i++;
        continue;
      }
      if (c === quote) quote = '';
    } else if (c === '/' && declaration[i + 1] === '*') {
      const end = declaration.indexOf('*/', i + 2);
      if (end < 0) return `${out}${declaration.slice(i)}*/${'}'.repeat(depth)}`;
      out += declaration.slice(i, end + 2);
      i = end + 1;
      continue;
    } else if (c === '\\') {
      // A lone backslash at the end would escape the semicolon that closes the declaration.
      if (i + 1 < declaration.length) out += c + declaration[i + 1];
      i++;
      continue;
    } else if (c === '"' || c === "'") quote = c;
    else if (c === '{') depth++;
    else if (c === '}') {
      if (depth === 0) continue;
      depth--;
    }
    out += c;
  }
  return out + quote + '}'.repeat(depth);
}

/** Whether a declaration ends with a nested block's closing brace (an escaped "\\}" is text). */
const endsBlock = (declaration: string) => /(^|[^\\])(\\\\)*\}$/.test(declaration.trim());

export function withSemicolon(declaration: string): string {
  const trimmed = declaration.trim();
  return trimmed.endsWith(';') || endsBlock(trimmed) ? trimmed : `${trimmed};`;
}

/** The non-empty entries of a `css` list, trimmed. */
export function cssList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((d) => typeof d === 'string' && d.trim()).map((d: string) => d.trim()) : [];
}

export function keyframesRule(name: string, body: string): string {
  return [`\t\t@keyframes ${cssIdent(name)} {`, `\t\t\t${body}`, '\t\t}'].join('\n');
}

/** A value the document sets: not missing, not null, not empty text. */
export const isSet = (value: unknown) => value !== undefined && value !== null && value !== '';

/** An event listener calling a handler, when there is one. */
export function handlerListener(v: string, event: string, call: string | null, out: string[]) {
  if (call) out.push(`${v}.addEventListener(${jsString(event)}, (e) => { ${call}; });`);
}

/** A typed selector suffix that cannot open or close a block, end a rule or start a comment. */
const isSafeSelector = (selector: unknown): selector is string =>
  typeof selector === 'string' && !!selector.trim() && !/[{};]|\/\*/.test(selector) && contained(selector) === selector;

/** Rules for the node's class followed by each group's selector; groups without selector or declarations are skipped. */
export function groupRules(selector: string, groups: unknown): string[] {
  if (!Array.isArray(groups)) return [];
  return groups
    .filter((group) => group && isSafeSelector(group.selector) && cssList(group.css).length)
    .map((group) => cssRule(`${selector}${group.selector}`, cssList(group.css)));
}

/** `@keyframes` rules of `{ key, animation }` sets. */
export function keyframeRules(animations: unknown): string[] {
  if (!Array.isArray(animations)) return [];
  return animations.filter((a) => a && a.key && typeof a.animation === 'string').map((a) => keyframesRule(String(a.key), a.animation));
}
