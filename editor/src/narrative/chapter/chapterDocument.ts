/**
 * The chapter file (".oxcp"): a graph of story nodes whose content is story markup.
 *
 * Fields the editor does not use are kept as they are, on the document, its nodes and its groups,
 * so that saving never drops what another tool or a newer version wrote.
 */

export interface ChapterNode {
  id: string;
  x: number;
  y: number;
  isStartNode?: boolean;
  content: string;
  /** Derived from `content`: referenced ids of existing nodes, in scan order, duplicates kept. */
  connections: string[];
  /** Derived from `content`: referenced ids that no node has. */
  brokenLinks: string[];
  tags?: string[];
  note?: string;
  [field: string]: unknown;
}

export interface ChapterGroup {
  id: string;
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  nodeIds: string[];
  [field: string]: unknown;
}

export interface ChapterDocument {
  name: string;
  description: string;
  id: string;
  tags: string[];
  groups: ChapterGroup[];
  nodes: ChapterNode[];
  [field: string]: unknown;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * Reads a chapter file. Text that is not JSON, or JSON without a `nodes` list, is no chapter and
 * gives null (the editor then reports it as not found). Older files without `groups` get an empty
 * list; a node without a link list gets an empty one until the next link scan.
 */
export function loadChapter(text: string): ChapterDocument | null {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(data) || !Array.isArray(data.nodes)) return null;
  if (!data.nodes.every(isRecord)) return null;
  const chapter = data as ChapterDocument;
  if (!Array.isArray(chapter.groups)) chapter.groups = [];
  for (const node of chapter.nodes) {
    if (typeof node.content !== 'string') node.content = '';
    if (!Array.isArray(node.connections)) node.connections = [];
    if (!Array.isArray(node.brokenLinks)) node.brokenLinks = [];
  }
  return chapter;
}

/** The file text: JSON indented by two spaces. */
export function serialiseChapter(chapter: ChapterDocument): string {
  return JSON.stringify(chapter, null, 2);
}

/** The document the file manager writes for a new chapter (fields in this order). */
export function newChapter(name: string, id: string = crypto.randomUUID()) {
  return {
    name,
    description: '',
    nodes: [
      {
        id: 'start',
        x: 13.776671767713538,
        y: -12.08739100258935,
        isStartNode: true,
        content: 'This is the beginning',
        brokenLinks: [] as string[],
        connections: [] as string[],
      },
    ],
    id,
    tags: [] as string[],
  };
}
