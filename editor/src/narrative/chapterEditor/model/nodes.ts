/**
 * The chapter editor's node operations on the chapter being edited: adding, duplicating, deleting,
 * the start node, notes, Fix Broken Links, connecting and renaming. They work in place, as the
 * chapter operations of `chapter/links.ts` do, and leave every link list recomputed.
 */
import type { ChapterDocument, ChapterNode } from '../../chapter/chapterDocument';
import { addLinkToNode, changeNodeID, generateUniqueNodeId, updateAllConnections, type LinkForm } from '../../chapter/links';

export interface Point {
  x: number;
  y: number;
}

export const cardWidth = 150;
export const cardHeight = 60;

export const findNode = (chapter: ChapterDocument, id: string): ChapterNode | undefined => chapter.nodes.find((node) => node.id === id);

export const startNodeOf = (chapter: ChapterDocument): ChapterNode | undefined => chapter.nodes.find((node) => node.isStartNode);

function appendNode(chapter: ChapterDocument, proposal: string, x: number, y: number, content = ''): ChapterNode {
  const node: ChapterNode = { id: generateUniqueNodeId(chapter, proposal), x, y, content, connections: [], brokenLinks: [] };
  chapter.nodes.push(node);
  return node;
}

/** A new empty node ("node", "node_1" …) centred on a canvas point; returns its id. */
export function addNode(chapter: ChapterDocument, at: Point): string {
  const node = appendNode(chapter, 'node', at.x - cardWidth / 2, at.y - cardHeight / 2);
  updateAllConnections(chapter);
  return node.id;
}

/**
 * Copies of the nodes, 50 units right and down, with the same content and whatever else the node
 * holds, except what marks the original itself: tags, note and the start flag. Returns the copies' ids.
 */
export function duplicateNodes(chapter: ChapterDocument, ids: readonly string[]): string[] {
  const copies: string[] = [];
  for (const id of ids) {
    const original = findNode(chapter, id);
    if (!original) continue;
    const { tags: _tags, note: _note, isStartNode: _start, ...rest } = structuredClone({ ...original });
    const copy: ChapterNode = {
      ...rest,
      id: generateUniqueNodeId(chapter, original.id),
      x: original.x + 50,
      y: original.y + 50,
      connections: [],
      brokenLinks: [],
    };
    chapter.nodes.push(copy);
    copies.push(copy.id);
  }
  updateAllConnections(chapter);
  return copies;
}

/** Whether the nodes may be deleted: never when they include the start node. */
export const canDelete = (chapter: ChapterDocument, ids: readonly string[]): boolean =>
  ids.length > 0 && !ids.some((id) => findNode(chapter, id)?.isStartNode);

/**
 * Removes the nodes; references to them stay in the other nodes' text and become broken links.
 * Refused (false, nothing changed) when the start node is among them.
 */
export function deleteNodes(chapter: ChapterDocument, ids: readonly string[]): boolean {
  if (!canDelete(chapter, ids)) return false;
  const gone = new Set(ids);
  chapter.nodes = chapter.nodes.filter((node) => !gone.has(node.id));
  for (const node of chapter.nodes) node.connections = node.connections.filter((id) => !gone.has(id));
  updateAllConnections(chapter);
  return true;
}

export function setStartNode(chapter: ChapterDocument, id: string): void {
  if (!findNode(chapter, id)) return;
  for (const node of chapter.nodes) if (node.id !== id && 'isStartNode' in node) delete node.isStartNode;
  findNode(chapter, id)!.isStartNode = true;
}

/** Sets a node's note; an empty text removes it (the field is absent when there is no note). */
export function setNote(chapter: ChapterDocument, id: string, text: string): void {
  const node = findNode(chapter, id);
  if (!node) return;
  if (text) node.note = text;
  else delete node.note;
}

/**
 * A node for every distinct broken reference of a node, in order, stacked to its right around its
 * vertical position: k-th at (x + 200, y + 90k − 45n + 45), n counting the references with repeats.
 * Returns the new ids.
 */
export function fixBrokenLinks(chapter: ChapterDocument, id: string): string[] {
  const node = findNode(chapter, id);
  if (!node) return [];
  const broken = node.brokenLinks ?? [];
  const n = broken.length;
  const { x, y } = node;
  const created = [...new Set(broken)].map((target, k) => appendNode(chapter, target, x + 200, y + 90 * k - 45 * n + 45).id);
  updateAllConnections(chapter);
  return created;
}

export type ConnectTarget = { nodeId: string } | { at: Point };

/**
 * A connection dropped from a node: on another node a link to it is appended to the source's text
 * (in the project's link form) unless the source already connects to it; on empty canvas a new
 * node named after the source is made there first. Returns the new node's id, or null.
 */
export function connectNodes(chapter: ChapterDocument, sourceId: string, target: ConnectTarget, form: LinkForm): string | null {
  const source = findNode(chapter, sourceId);
  if (!source) return null;
  if ('nodeId' in target) {
    if (target.nodeId === sourceId || !findNode(chapter, target.nodeId)) return null;
    if (!source.connections.includes(target.nodeId)) addLinkToNode(chapter, sourceId, target.nodeId, form);
    return null;
  }
  const created = appendNode(chapter, sourceId, target.at.x, target.at.y - 30);
  addLinkToNode(chapter, sourceId, created.id, form);
  return created.id;
}

/**
 * The id a rename text gives, as `changeNodeID` cleans it: lower case, runs of other characters
 * as "_", and (unless it is the old id) without underscores at either end.
 */
export function renamedId(oldId: string, text: string): string {
  const cleaned = text
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9.-]+/g, '_');
  return cleaned === oldId ? cleaned : cleaned.replace(/^_+|_+$/g, '');
}

export type RenameResult = { id: string } | { refused: 'empty' | 'taken'; id: string };

/** Why a rename text is refused: it gives no id, or the id of another node; null when it is fine. */
export function renameRefusal(chapter: ChapterDocument, oldId: string, text: string): Extract<RenameResult, { refused: string }> | null {
  const id = renamedId(oldId, text);
  if (!id || !findNode(chapter, oldId)) return { refused: 'empty', id };
  if (id !== oldId && findNode(chapter, id)) return { refused: 'taken', id };
  return null;
}

/**
 * Renames a node through `changeNodeID`, which rewrites every reference to it. A text that gives
 * no id, or the id of another node, is refused rather than silently made unique.
 */
export function renameNode(chapter: ChapterDocument, oldId: string, text: string): RenameResult {
  const refusal = renameRefusal(chapter, oldId, text);
  if (refusal) return refusal;
  const node = findNode(chapter, oldId)!;
  changeNodeID(chapter, oldId, text);
  return { id: node.id };
}
