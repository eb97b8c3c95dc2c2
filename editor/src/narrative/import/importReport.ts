/**
 * What the three story importers share: the imported chapter's shape, ids made from names, grid
 * places, the text escaping that keeps imported stories inert, the checks that tell a story from
 * any other file, and the report the author reads after an import.
 */

export interface ImportedNode {
  id: string;
  x: number;
  y: number;
  isStartNode?: boolean;
  content: string;
  connections: string[];
  brokenLinks: string[];
  tags: string[];
}

export interface ImportedChapter {
  id: string;
  name: string;
  nodes: ImportedNode[];
  groups: never[];
  tags: string[];
}

/** A character file to create, as the character documents are written. */
export interface ImportedCharacter {
  fileName: string;
  document: { key: string; name: string; description: string; tags: string[]; variants: object; properties: object };
}

export type StoryFormat = 'twineHtml' | 'twee' | 'renpy';

export interface ImportReport {
  format: StoryFormat;
  /** Passages or labels that became nodes. */
  nodeCount: number;
  /** Links whose target no passage or label has, by the node they are in. */
  brokenLinks: { node: string; target: string }[];
  /** Script lines kept only as comments, by the node they are in. */
  commentLines: { node: string; line: string }[];
  /** Passages whose id was taken by an earlier one and got a numbered id instead. */
  renamed: { name: string; id: string }[];
}

export interface StoryImport {
  chapter: ImportedChapter;
  characters: ImportedCharacter[];
  report: ImportReport;
}

export type NotAStoryReason = 'empty' | 'binary' | 'tooLarge' | 'noPassages' | 'noLabels';

/** The file holds no story of the format; nothing is written. */
export class NotAStoryError extends Error {
  constructor(readonly reason: NotAStoryReason) {
    super(`not a story: ${reason}`);
    this.name = 'NotAStoryError';
  }
}

/** Far above any story written by hand (a 5,000-passage story is about 2 MB). */
export const MAX_STORY_BYTES = 16 * 1024 * 1024;

/** Refuses what cannot be a story before any parsing: too big, empty, or binary. */
export function checkStoryText(text: string): void {
  if (text.length > MAX_STORY_BYTES) throw new NotAStoryError('tooLarge');
  if (text.trim() === '') throw new NotAStoryError('empty');
  // Text files hold no NUL; a decoder turns most binary files into replacement characters.
  const head = text.slice(0, 8192);
  let replaced = 0;
  for (let i = 0; i < head.length; i++) {
    const code = head.charCodeAt(i);
    if (code === 0) throw new NotAStoryError('binary');
    if (code === 0xfffd) replaced++;
  }
  if (replaced > 16 && replaced * 20 > head.length) throw new NotAStoryError('binary');
}

/** The id of a name: lower case, white-space runs as "_", only a-z, 0-9, "_" and "-" kept. */
export function keyOfName(name: string): string {
  const key = name
    .trim()
    .toLowerCase()
    .replace(/\s+/g, '_')
    .replace(/[^a-z0-9_-]/g, '');
  return key || 'node';
}

/** Where the i-th node goes when its story gives no position: five to a row. */
export function gridPlace(index: number): { x: number; y: number } {
  return { x: 80 + (index % 5) * 220, y: 80 + Math.floor(index / 5) * 160 };
}

/**
 * Keeps different passages apart when their names give the same key: the first keeps the key,
 * later ones get the key with "_2", "_3", … (the first number free). Links by name go to the
 * first passage of that name.
 */
export function idAllocator(renamed: ImportReport['renamed']) {
  const taken = new Set<string>();
  return (name: string): string => {
    const key = keyOfName(name);
    let id = key;
    for (let n = 2; taken.has(id); n++) id = `${key}_${n}`;
    taken.add(id);
    if (id !== key) renamed.push({ name, id });
    return id;
  };
}

// The markup has no escape character, so each character that would open an action, a tag, a
// logic block, a comment or a line join is written as a print of a string literal: the game and
// the preview show the character itself, and nothing of the imported text is read as markup. The
// markup drops a line feed right after a logic block, so such a line feed goes into the print.
// A "`" that ends the text is escaped too: the text may be followed by a line feed.
const ACTIVE = /([[<{]|\/\*|`(?=\r?\n|$))(\r?\n)?/g;
// As string literals: a "{" itself would be counted by the block scan, which ignores quotes.
const LITERALS: Record<string, string> = { '[': '[', '<': '<', '{': '\\x7b', '/*': '*', '`': '\\x60' };

/** Imported text as markup that shows exactly that text. */
export function inertText(text: string): string {
  return text.replace(ACTIVE, (_, char: string, lineEnd: string | undefined) => {
    const end = lineEnd === undefined ? '' : lineEnd === '\n' ? '\\n' : '\\r\\n';
    return `${char === '/*' ? '/' : ''}{print("${LITERALS[char]}${end}")}`;
  });
}

/** A value inside a generated action: no character that would end the action or its argument list. */
export function actionArgument(text: string): string {
  const cleaned = text.replace(/[[\]()]/g, '').trim();
  // A comma would start another argument; quotes keep the text whole.
  return cleaned.includes(',') ? `"${cleaned.replace(/"/g, "'")}"` : cleaned;
}

/** A comment holding a line; a "*\/" inside would end it early and show the rest as markup. */
export function commentOf(line: string): string {
  return `/* ${line.replace(/\*\//g, '* /')} */`;
}

export function newReport(format: StoryFormat): ImportReport {
  return { format, nodeCount: 0, brokenLinks: [], commentLines: [], renamed: [] };
}
