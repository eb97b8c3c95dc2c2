/**
 * The markup colouring: marks over a stretch of text, each a class name over a range. Pure, so the
 * view runs it over what is visible and tests run it over strings. It never changes the text.
 */

export type HighlightClass =
  | 'rv-comment'
  | 'rv-logic'
  | 'rv-variable'
  | 'rv-tag-bracket'
  | 'rv-tag-attr'
  | 'rv-action-bracket'
  | 'rv-action-name'
  | 'rv-action-args'
  | 'rv-escape';

export interface Mark {
  from: number;
  to: number;
  cls: HighlightClass;
}

const comment = /\/\*[\s\S]*?\*\//g;
const printShorthand = /\{\s*\$(\w+)\s*\}/g;
const tag = /<\/?[A-Za-z][A-Za-z0-9]*[^>]*>/g;
const tagName = /^<\/?[A-Za-z][A-Za-z0-9]*/;
const action = /\[([A-Za-z]+)(\([^)]*\))?\]/g;
const variable = /\$\w+/g;
const logicOpen = /\{(?:set|for|if|log|print)\s*\([^)]*\)/g;
const elseJoin = /\}\s*else\s*\{/g;
const escape = /`(?=\n)/g;

/** The marks of `text`, whose first character stands at `offset` in the document, in position order. */
export function highlightMarks(text: string, offset = 0): Mark[] {
  const marks: Mark[] = [];
  const add = (from: number, to: number, cls: HighlightClass) => {
    if (to > from) marks.push({ from: offset + from, to: offset + to, cls });
  };
  // Comments and print shorthands take their text; nothing else is looked for inside them.
  const taken: [number, number][] = [];
  for (const match of text.matchAll(comment)) {
    add(match.index, match.index + match[0].length, 'rv-comment');
    taken.push([match.index, match.index + match[0].length]);
  }
  const free = (from: number, to: number) => !taken.some(([start, end]) => from < end && to > start);
  for (const match of text.matchAll(printShorthand)) {
    const start = match.index;
    const end = start + match[0].length;
    if (!free(start, end)) continue;
    const name = match[0].indexOf('$');
    add(start, start + 1, 'rv-logic');
    add(start + name, start + name + 1 + match[1]!.length, 'rv-variable');
    add(end - 1, end, 'rv-logic');
    taken.push([start, end]);
  }
  taken.sort((a, b) => a[0] - b[0]);
  for (const match of text.matchAll(tag)) {
    const start = match.index;
    const end = start + match[0].length;
    if (!free(start, end)) continue;
    const nameEnd = start + tagName.exec(match[0])![0].length;
    add(start, nameEnd, 'rv-tag-bracket');
    add(nameEnd, end - 1, 'rv-tag-attr');
    add(end - 1, end, 'rv-tag-bracket');
  }
  for (const match of text.matchAll(action)) {
    const start = match.index;
    const end = start + match[0].length;
    if (!free(start, end)) continue;
    const nameEnd = start + 1 + match[1]!.length;
    add(start, start + 1, 'rv-action-bracket');
    add(start + 1, nameEnd, 'rv-action-name');
    add(nameEnd, end - 1, 'rv-action-args');
    add(end - 1, end, 'rv-action-bracket');
  }
  for (const match of text.matchAll(variable)) {
    if (free(match.index, match.index + match[0].length)) add(match.index, match.index + match[0].length, 'rv-variable');
  }
  for (const match of text.matchAll(logicOpen)) {
    if (free(match.index, match.index + match[0].length)) add(match.index, match.index + match[0].length, 'rv-logic');
  }
  const joins: [number, number][] = [];
  for (const match of text.matchAll(elseJoin)) {
    const span: [number, number] = [match.index, match.index + match[0].length];
    if (!free(...span)) continue;
    add(...span, 'rv-logic');
    joins.push(span);
  }
  for (let at = text.indexOf('}'); at >= 0; at = text.indexOf('}', at + 1)) {
    if (free(at, at + 1) && !joins.some(([start, end]) => at >= start && at < end)) add(at, at + 1, 'rv-logic');
  }
  for (const match of text.matchAll(escape)) add(match.index, match.index + 1, 'rv-escape');
  return marks.sort((a, b) => a.from - b.from || a.to - b.to);
}

/** The colours of the classes, for the editor's theme. */
export const highlightStyles: Record<HighlightClass, Record<string, string>> = {
  'rv-tag-bracket': { color: '#6b8cba', fontWeight: '600' },
  'rv-tag-attr': { color: '#7ecfcf', fontStyle: 'italic' },
  'rv-action-bracket': { color: '#d4a84b', fontWeight: 'bold' },
  'rv-action-name': { color: '#f0c060', fontWeight: 'bold' },
  'rv-action-args': { color: '#e8a87c' },
  'rv-comment': { color: '#6a9955', fontStyle: 'italic' },
  'rv-variable': { color: '#ff8800' },
  'rv-logic': { color: '#569cd6', fontWeight: 'bold' },
  'rv-escape': { color: '#a0a0a0', opacity: '0.5' },
};

/**
 * Where colouring of a visible stretch must start so that a comment opened above it is seen: the
 * last "/*" before `from` when no "*\/" closes it before `from`.
 */
export function colouringStart(text: string, from: number): number {
  const open = text.lastIndexOf('/*', from);
  if (open < 0) return from;
  const close = text.lastIndexOf('*/', from);
  return close > open ? from : open;
}
