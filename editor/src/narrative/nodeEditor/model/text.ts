/** Small text rules of the node editor: insertion strings, the title field, tags and statistics. */

/** The project's insertion strings are stored with backslash escapes: "\n", "\t" and "\\". */
export function unescapeInsertion(stored: string): string {
  return stored.replace(/\\([nt\\])/g, (_, code: string) => (code === 'n' ? '\n' : code === 't' ? '\t' : '\\'));
}

/** What the title field shows while typing: anything but ASCII letters, digits, "-" and "." becomes "_". */
export const sanitiseTitle = (text: string) => text.replace(/[^A-Za-z0-9.-]/g, '_');

export const maxTagLength = 30;

/** A tag as stored: trimmed, lower case, white space runs as "_"; empty when nothing is left. */
export const normaliseTag = (text: string) => text.trim().toLowerCase().replace(/\s+/g, '_');

/** The tags after adding one; the same list when the tag is empty or already there. */
export function withTag(tags: readonly string[], text: string): readonly string[] {
  const tag = normaliseTag(text);
  return !tag || tags.includes(tag) ? tags : [...tags, tag];
}

export interface NodeStatistics {
  characters: number;
  words: number;
  lines: number;
}

/** What a reader sees of the text: comments, actions and tags removed (each across lines), trimmed. */
export function readableText(content: string): string {
  return content
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/\[[^\]]*\]/g, '')
    .replace(/<[^>]*>/g, '')
    .trim();
}

export function nodeStatistics(content: string): NodeStatistics {
  const text = readableText(content);
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines++;
  return {
    // Characters as the author counts them: an emoji is one, not two code units.
    characters: [...text].length,
    words: text ? text.split(/\s+/).length : 0,
    lines,
  };
}
