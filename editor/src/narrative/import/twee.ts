/**
 * Twee source (Twee 3, and the older headers without metadata): passages under "::" headers with
 * optional tags and a metadata object. Pure text handling, so it runs without a page.
 */
import { checkStoryText, keyOfName, NotAStoryError, type StoryImport } from './importReport';
import { chapterOfPassages, positionOf, type TwinePassage } from './twinePassages';

/** Passages that configure a story rather than tell it. */
const SPECIAL_PASSAGES = new Set([
  'StoryTitle',
  'StoryData',
  'StoryAuthor',
  'StoryMemo',
  'StoryCSS',
  'UserStylesheet',
  'StoryScript',
  'UserScript',
]);

export interface TweeHeader {
  name: string;
  tags: string[];
  /** The metadata text in braces, unparsed; null without one. */
  metadata: string | null;
}

const isSpace = (char: string | undefined) => char !== undefined && /\s/.test(char);

/**
 * A header line: "::", the name (as short as possible), optional "[tags]", optional "{metadata}".
 * Read by hand: the same grammar as one regular expression backtracks without end on a long line
 * of brackets. Each candidate end of the name is checked with positions found once and reused.
 */
export function parseTweeHeader(line: string): TweeHeader | null {
  if (!line.startsWith('::')) return null;
  const text = line.slice(2).trim();
  const endsWithBrace = text.endsWith('}');
  let close = -2;
  let after = -2;
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if ((char !== '[' && char !== '{') || text[i - 1] === '\\') continue;
    if (char === '{') {
      if (endsWithBrace) return header(text.slice(0, i), null, text.slice(i));
      continue;
    }
    if (close !== -1 && close <= i) close = text.indexOf(']', i + 1);
    if (close === -1) continue;
    if (after !== -1 && after <= close) after = firstNonSpace(text, close + 1);
    if (after === -1) return header(text.slice(0, i), text.slice(i + 1, close), null);
    if (text[after] === '{' && endsWithBrace) return header(text.slice(0, i), text.slice(i + 1, close), text.slice(after));
  }
  return header(text, null, null);
}

function firstNonSpace(text: string, from: number): number {
  for (let i = from; i < text.length; i++) if (!isSpace(text[i])) return i;
  return -1;
}

function header(name: string, tags: string | null, metadata: string | null): TweeHeader {
  return {
    // Twee escapes the characters that would start tags or metadata in a name.
    name: name.trim().replace(/\\(.)/g, '$1'),
    tags: (tags ?? '').split(/\s+/).filter(Boolean),
    metadata,
  };
}

function metadataPosition(metadata: string | null): { x: number; y: number } | null {
  if (metadata === null) return null;
  try {
    const data: unknown = JSON.parse(metadata);
    const position = (data as { position?: unknown } | null)?.position;
    return typeof position === 'string' ? positionOf(position) : null;
  } catch {
    return null;
  }
}

interface RawPassage {
  header: TweeHeader;
  lines: string[];
}

export function importTwee(text: string): StoryImport {
  checkStoryText(text);
  const raw: RawPassage[] = [];
  for (const line of text.split(/\r?\n/)) {
    const parsed = parseTweeHeader(line);
    if (parsed) raw.push({ header: parsed, lines: [] });
    else raw.at(-1)?.lines.push(line);
  }
  const bodyOf = (passage: RawPassage) => passage.lines.join('\n').trim();
  const special = (name: string) => raw.find((passage) => passage.header.name === name);
  const title = special('StoryTitle');
  const storyName = (title && bodyOf(title)) || 'Imported Story';
  const kept = raw.filter((passage) => !SPECIAL_PASSAGES.has(passage.header.name));
  if (kept.length === 0) throw new NotAStoryError('noPassages');
  const startName = storyDataStart(special('StoryData'), kept) ?? 'Start';
  const passages = kept.map((passage): TwinePassage => ({
    name: passage.header.name,
    text: bodyOf(passage),
    tags: passage.header.tags,
    position: metadataPosition(passage.header.metadata),
    isStart: passage.header.name === startName,
  }));
  return chapterOfPassages(storyName, passages, 'twee', keyOfName(storyName));
}

// Twee 3 names the start passage in StoryData; an older file relies on a passage called "Start".
function storyDataStart(data: RawPassage | undefined, passages: RawPassage[]): string | null {
  if (!data) return null;
  try {
    const start: unknown = (JSON.parse(data.lines.join('\n')) as { start?: unknown } | null)?.start;
    return typeof start === 'string' && passages.some((passage) => passage.header.name === start) ? start : null;
  } catch {
    return null;
  }
}
