/** Small chapters for the chapter editor's tests. */
import type { ChapterDocument, ChapterNode } from '../../chapter/chapterDocument';
import { updateAllConnections } from '../../chapter/links';

/** A node at (x, y) with the content given; link lists are filled by `chapterOf`. */
export const node = (id: string, x = 0, y = 0, content = '', extra: Partial<ChapterNode> = {}): ChapterNode => ({
  id,
  x,
  y,
  content,
  connections: [],
  brokenLinks: [],
  ...extra,
});

/** A chapter of the nodes with its link lists computed. */
export function chapterOf(nodes: ChapterNode[], extra: Partial<ChapterDocument> = {}): ChapterDocument {
  const chapter: ChapterDocument = { name: 'test', description: '', id: 'chapter-1', tags: [], groups: [], nodes, ...extra };
  updateAllConnections(chapter);
  return chapter;
}
