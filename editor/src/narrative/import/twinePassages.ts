/**
 * Twine passages to chapter nodes, shared by the published-HTML and the Twee importer: the link
 * syntax, the passage ids, and the content written as inert markup with each link to a passage
 * turned into this editor's inline link, so the imported story can be played and the chapter
 * editor's own link scan finds the same connections.
 */
import {
  gridPlace,
  idAllocator,
  inertText,
  newReport,
  type ImportedNode,
  type ImportReport,
  type StoryFormat,
  type StoryImport,
} from './importReport';

export interface TwinePassage {
  name: string;
  text: string;
  tags: string[];
  position: { x: number; y: number } | null;
  isStart: boolean;
}

export interface TwineLink {
  /** Index of the first "[" and the index just past the last "]". */
  start: number;
  end: number;
  target: string;
  label: string;
}

/**
 * Every "[[…]]" whose inside has no "]". The next "]" is found once per scan position and reused,
 * so a passage of many "[[" without an end is read in linear time.
 */
export function twineLinks(text: string): TwineLink[] {
  const links: TwineLink[] = [];
  let close = -2;
  for (let open = text.indexOf('[['); open !== -1;) {
    if (close !== -1 && close < open + 2) close = text.indexOf(']', open + 2);
    if (close === -1) break;
    if (text[close + 1] !== ']') {
      open = text.indexOf('[[', open + 1);
      continue;
    }
    links.push({ start: open, end: close + 2, ...linkParts(text.slice(open + 2, close)) });
    open = text.indexOf('[[', close + 2);
  }
  return links;
}

/** Target by the first rule that applies: "->" (last), "<-" (first), "|" (last), else the whole. */
export function linkParts(inside: string): { target: string; label: string } {
  let target: string;
  let label: string;
  const arrow = inside.lastIndexOf('->');
  const back = inside.indexOf('<-');
  const bar = inside.lastIndexOf('|');
  if (arrow !== -1) [label, target] = [inside.slice(0, arrow), inside.slice(arrow + 2)];
  else if (back !== -1) [target, label] = [inside.slice(0, back), inside.slice(back + 2)];
  else if (bar !== -1) [label, target] = [inside.slice(0, bar), inside.slice(bar + 1)];
  else label = target = inside;
  target = target.trim();
  label = label.trim();
  return { target, label: label || target };
}

/** The chapter of a list of passages; the start passage is the first marked one, else the first. */
export function chapterOfPassages(storyName: string, passages: readonly TwinePassage[], format: StoryFormat, storyId: string): StoryImport {
  const report: ImportReport = newReport(format);
  const idOf = idAllocator(report.renamed);
  const ids = passages.map((passage) => idOf(passage.name));
  const idByName = new Map<string, string>();
  passages.forEach((passage, i) => {
    if (!idByName.has(passage.name)) idByName.set(passage.name, ids[i]!);
  });
  const startIndex = Math.max(
    0,
    passages.findIndex((passage) => passage.isStart),
  );
  const nodes = passages.map((passage, i): ImportedNode => {
    const id = ids[i]!;
    const { content, connections, brokenLinks } = passageContent(passage.text, idByName);
    for (const target of brokenLinks) report.brokenLinks.push({ node: id, target });
    const place = passage.position ?? gridPlace(i);
    const node: ImportedNode = { id, x: place.x, y: place.y, content, connections, brokenLinks, tags: passage.tags };
    if (i === startIndex) node.isStartNode = true;
    return node;
  });
  report.nodeCount = nodes.length;
  return { chapter: { id: storyId, name: storyName, nodes, groups: [], tags: [] }, characters: [], report };
}

function passageContent(text: string, idByName: ReadonlyMap<string, string>) {
  const connections: string[] = [];
  const brokenLinks: string[] = [];
  const seen = new Set<string>();
  let content = '';
  let from = 0;
  for (const link of twineLinks(text)) {
    const id = idByName.get(link.target);
    if (!seen.has(link.target)) {
      seen.add(link.target);
      if (id === undefined) brokenLinks.push(link.target);
      else connections.push(id);
    }
    // A link to no passage stays as the author wrote it, shown as text.
    if (id === undefined) continue;
    const label = inertText(link.label.replace(/[\r\n]+/g, ' '));
    content += inertText(text.slice(from, link.start)) + `<link ${id}>${label}</link>`;
    from = link.end;
  }
  content += inertText(text.slice(from));
  return { content, connections, brokenLinks };
}

/** "x,y" as two numbers, or null when either is not a finite number. */
export function positionOf(text: string | null | undefined): { x: number; y: number } | null {
  if (typeof text !== 'string') return null;
  const parts = text.split(',');
  if (parts.length !== 2 || parts.some((part) => part.trim() === '')) return null;
  const [x, y] = parts.map(Number) as [number, number];
  return Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

export const tagsOf = (text: string | null | undefined) => (text ?? '').split(/\s+/).filter(Boolean);
