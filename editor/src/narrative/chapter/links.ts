/**
 * Node ids and the references between nodes: unique ids, titles, the link scan that derives each
 * node's `connections` and `brokenLinks`, renaming with its rewrite of references, and adding a
 * link. Every operation works in place on the chapter being edited.
 */
import type { ChapterDocument } from './chapterDocument';

/** The text shown for a node id on cards, in window titles and as the label of new links. */
export function nodeTitle(id: string): string {
  if (!id) return 'New Node';
  return capitaliseWords(id.replace(/[_-]+/g, ' '));
}

function capitaliseWords(text: string): string {
  return text
    .split(' ')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** A valid id derived from the proposal that no node of the chapter uses yet. */
export function generateUniqueNodeId(chapter: ChapterDocument, proposal: string): string {
  const id =
    proposal
      .trim()
      .replace(/[^A-Za-z0-9.-]+/g, '_')
      .replace(/^_+|_+$/g, '')
      .toLowerCase() || 'node';
  const taken = new Set(chapter.nodes.map((node) => node.id));
  if (!taken.has(id)) return id;
  // "node5" continues with node6; "x007" with x8. BigInt keeps long digit runs exact.
  const digits = /\d+$/.exec(id);
  const base = digits ? id.slice(0, digits.index) : `${id}_`;
  let counter = digits ? BigInt(digits[0]) + 1n : 1n;
  while (taken.has(`${base}${counter}`)) counter++;
  return `${base}${counter}`;
}

// The scan below reads each reference as these patterns would, in one pass over the text: the
// patterns themselves, run over long text with many openings and no ending (imported stories
// can hold anything), rescan the rest of the text from every opening and froze the editor.
//   comment  /\/\*[\s\S]*?\*\//
//   link     /<link\s+([^>{}]+)>.*?<\/link>/   label and closing tag on the line of the opening tag
//   option   /\[LinkOption\(([^,\]]+),\s*[^)\]]+\)\]/
//   autolink /\[AutoLink\(([^)\]]+)\)\]/
// No "]" inside an option or auto-link, as in the lexer: otherwise "[LinkOption(a)] [LinkOption(b, B)]"
// reads as one option to the id "a)] [LinkOption(b" and the real option to b is lost.

const WHITE_SPACE = /\s/;
const LINE_BREAK = /[\n\r\u2028\u2029]/;

/**
 * The first index at or after a position where `find` finds something (-1 for none), for
 * positions asked in increasing order: an answer is reused until the scan passes it, so the whole
 * scan reads the text once.
 */
function forwardFinder(find: (from: number) => number) {
  let found = -2;
  return (from: number) => {
    if (found !== -1 && found < from) found = find(from);
    return found;
  };
}

function firstOf(text: string, test: (char: string) => boolean) {
  return forwardFinder((from) => {
    for (let i = from; i < text.length; i++) if (test(text[i]!)) return i;
    return -1;
  });
}

function withoutComments(text: string): string {
  let kept = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('/*', from);
    const close = open === -1 ? -1 : text.indexOf('*/', open + 2);
    if (close === -1) return kept + text.slice(from);
    kept += text.slice(from, open);
    from = close + 2;
  }
}

/**
 * Every reference that starts with `opener`, in text order. `read` gets the index just past an
 * opener and gives the target's span and the end of the reference, or null when none starts there.
 */
function references(text: string, opener: string, read: (at: number) => [number, number, number] | null): string[] {
  const found: string[] = [];
  for (let open = text.indexOf(opener); open !== -1;) {
    const reference = read(open + opener.length);
    if (reference) found.push(text.slice(reference[0], reference[1]).trim());
    open = text.indexOf(opener, reference ? reference[2] : open + 1);
  }
  return found;
}

function linkTargets(text: string): string[] {
  const tagEnd = firstOf(text, (char) => char === '>' || char === '{' || char === '}');
  const closing = forwardFinder((from) => text.indexOf('</link>', from));
  const lineEnd = firstOf(text, (char) => LINE_BREAK.test(char));
  return references(text, '<link', (at) => {
    let target = at;
    while (target < text.length && WHITE_SPACE.test(text[target]!)) target++;
    if (target === at) return null;
    const end = tagEnd(target);
    if (end === -1 || text[end] !== '>') return null;
    // An empty target gives the white space back: "<link  >" targets its last space.
    if (end === target && --target === at) return null;
    const close = closing(end + 1);
    const lineBreak = lineEnd(end + 1);
    if (close === -1 || (lineBreak !== -1 && lineBreak < close)) return null;
    return [target, end, close + '</link>'.length];
  });
}

// ")]" closing a reference whose text runs from `from`: at least one character, none of ")" and "]".
function closedAt(text: string, from: number, end: number) {
  return end > from && text[end] === ')' && text[end + 1] === ']';
}

function optionTargets(text: string): string[] {
  const comma = firstOf(text, (char) => char === ',' || char === ']');
  const close = firstOf(text, (char) => char === ')' || char === ']');
  return references(text, '[LinkOption(', (at) => {
    const end = comma(at);
    if (end <= at || text[end] !== ',') return null;
    const textEnd = close(end + 1);
    return closedAt(text, end + 1, textEnd) ? [at, end, textEnd + 2] : null;
  });
}

function autoLinkTargets(text: string): string[] {
  const close = firstOf(text, (char) => char === ')' || char === ']');
  return references(text, '[AutoLink(', (at) => {
    const end = close(at);
    return closedAt(text, at, end) ? [at, end, end + 2] : null;
  });
}

/**
 * The node ids a content refers to: links in text order, then options, then auto-links, with
 * duplicates. Comments are ignored; an option without a text is not counted.
 */
export function scanLinks(content: string | undefined): string[] {
  const text = withoutComments(content ?? '');
  return [...linkTargets(text), ...optionTargets(text), ...autoLinkTargets(text)];
}

/** Recomputes one node's link lists and returns every id it refers to. */
export function updateConnectedNodes(chapter: ChapterDocument | null | undefined, nodeId: string): string[] {
  const node = nodeId ? chapter?.nodes.find((candidate) => candidate.id === nodeId) : undefined;
  if (!chapter || !node) return [];
  const referenced = scanLinks(node.content);
  const ids = new Set(chapter.nodes.map((candidate) => candidate.id));
  node.connections = referenced.filter((id) => ids.has(id));
  node.brokenLinks = referenced.filter((id) => !ids.has(id));
  return referenced;
}

export function updateAllConnections(chapter: ChapterDocument | null | undefined): void {
  for (const node of chapter?.nodes ?? []) updateConnectedNodes(chapter, node.id);
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The title form used when a rename decides whether a link label was the default one.
const renameTitle = (id: string) => capitaliseWords(id.replace(/[_-]/g, ' '));

/**
 * Renames a node and rewrites the references to it. Only whole targets match, with the old id
 * taken literally: renaming "start" leaves links to "start_1" alone, and "a.b" never matches "axb".
 */
export function changeNodeID(chapter: ChapterDocument, oldId: string, newText: string): void {
  const node = chapter.nodes.find((candidate) => candidate.id === oldId);
  if (!node) return;
  const cleaned = newText
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9.-]+/g, '_');
  const newId = cleaned === oldId ? cleaned : generateUniqueNodeId(chapter, cleaned);
  node.id = newId;
  if (newId !== oldId) {
    const old = escapeRegExp(oldId);
    const oldTitle = renameTitle(oldId);
    const newTitle = renameTitle(newId);
    const rewrites: [RegExp, (...groups: string[]) => string][] = [
      [
        new RegExp(`<link(\\s+)${old}(\\s*)>(.*?)</link>`, 'g'),
        (_, before, after, label) => `<link${before}${newId}${after}>${label === oldTitle ? newTitle : label}</link>`,
      ],
      [new RegExp(`<link(\\s+)${old}(\\s*)>`, 'g'), (_, before, after) => `<link${before}${newId}${after}>`],
      [new RegExp(`\\[LinkOption\\(\\s*${old}\\s*,\\s*([^)\\]]+)\\)\\]`, 'g'), (_, text) => `[LinkOption(${newId},${text})]`],
      // An option without a text would otherwise keep pointing at a node that no longer exists.
      [new RegExp(`\\[LinkOption\\(\\s*${old}\\s*\\)\\]`, 'g'), () => `[LinkOption(${newId})]`],
      [new RegExp(`\\[AutoLink\\(\\s*${old}\\s*\\)\\]`, 'g'), () => `[AutoLink(${newId})]`],
    ];
    // Every node, not only those whose scanned connections name the old id: the scan misses
    // options without text and links whose label runs onto another line, which still lead there.
    for (const candidate of chapter.nodes) {
      let content = candidate.content ?? '';
      for (const [pattern, replace] of rewrites) content = content.replace(pattern, replace);
      candidate.content = content;
    }
  }
  updateAllConnections(chapter);
}

/** How a link added by target is written: project setting "story.autoLinkType". */
export type LinkForm = 'link' | 'option' | 'autolink' | string;

/**
 * Appends a reference to `targetId` to the source node's content, unless it already holds a link
 * to that target. The caller reads the project setting that chooses the form.
 */
export function addLinkToNode(chapter: ChapterDocument, sourceId: string, targetId: string, form: LinkForm = 'link') {
  const source = chapter.nodes.find((node) => node.id === sourceId);
  if (!source) return;
  const content = source.content ?? '';
  const existing = new RegExp(`<link\\s+${escapeRegExp(targetId)}\\s*>.*?</link>`);
  if (existing.test(content)) return;
  const label = nodeTitle(targetId);
  if (form === 'option') source.content = `${content}\n[LinkOption(${targetId}, ${label})]`;
  else if (form === 'autolink') source.content = `${content}\n[AutoLink(${targetId})]`;
  else source.content = `${content}\n<link ${targetId}>${label}</link>`;
  updateAllConnections(chapter);
}
