/**
 * Groups: named rectangles on the chapter canvas. A node belongs to the group whose rectangle
 * holds its card's centre (the first in list order); membership is re-evaluated when nodes or a
 * group's corners stop moving, not continuously.
 */
import type { ChapterDocument, ChapterGroup, ChapterNode } from '../../chapter/chapterDocument';
import { cardHeight, cardWidth, type Point } from './nodes';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The smallest side a group keeps. */
export const minGroupSide = 20;

const cardCentre = (node: ChapterNode): Point => ({ x: node.x + cardWidth / 2, y: node.y + cardHeight / 2 });

const contains = (rect: Rect, point: Point) =>
  point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;

/** A rectangle with a positive width and height, whichever corner the box was drawn from. */
export function normaliseRect(rect: Rect): Rect {
  return {
    x: Math.min(rect.x, rect.x + rect.width),
    y: Math.min(rect.y, rect.y + rect.height),
    width: Math.abs(rect.width),
    height: Math.abs(rect.height),
  };
}

/** The first group whose rectangle holds the point. */
export function groupContaining(chapter: ChapterDocument, point: Point): ChapterGroup | undefined {
  return chapter.groups.find((group) => contains(group, point));
}

const groupListing = (chapter: ChapterDocument, nodeId: string) => chapter.groups.find((group) => group.nodeIds.includes(nodeId));

/** Moves each node into the group holding its card's centre (or out of every group); all nodes without ids. */
export function reconcileMembership(chapter: ChapterDocument, nodeIds?: readonly string[]): void {
  const wanted = nodeIds ? new Set(nodeIds) : null;
  for (const node of chapter.nodes) {
    if (wanted && !wanted.has(node.id)) continue;
    const target = groupContaining(chapter, cardCentre(node));
    const current = groupListing(chapter, node.id);
    if (target === current) continue;
    if (current) current.nodeIds = current.nodeIds.filter((id) => id !== node.id);
    target?.nodeIds.push(node.id);
  }
}

/**
 * A group over a box drawn more than 10 units wide and high, with every node whose card centre it
 * holds as members (they leave the groups they were in); null for a smaller box.
 */
export function createGroupFromBox(chapter: ChapterDocument, box: Rect, name: string, id = `grp-${crypto.randomUUID().slice(0, 8)}`) {
  const rect = normaliseRect(box);
  if (rect.width <= 10 || rect.height <= 10) return null;
  const members = chapter.nodes.filter((node) => contains(rect, cardCentre(node))).map((node) => node.id);
  for (const group of chapter.groups) group.nodeIds = group.nodeIds.filter((nodeId) => !members.includes(nodeId));
  const group: ChapterGroup = { id, name, ...rect, nodeIds: members };
  chapter.groups.push(group);
  return group;
}

const findGroup = (chapter: ChapterDocument, id: string) => chapter.groups.find((group) => group.id === id);

/** An empty name changes nothing. */
export function renameGroup(chapter: ChapterDocument, id: string, name: string): void {
  const group = findGroup(chapter, id);
  if (group && name) group.name = name;
}

/** Removes the group; its member nodes stay. */
export function deleteGroup(chapter: ChapterDocument, id: string): void {
  chapter.groups = chapter.groups.filter((group) => group.id !== id);
}

/** Shifts the rectangle and every member node by the same amount. */
export function moveGroup(chapter: ChapterDocument, id: string, dx: number, dy: number): void {
  const group = findGroup(chapter, id);
  if (!group) return;
  group.x += dx;
  group.y += dy;
  const members = new Set(group.nodeIds);
  for (const node of chapter.nodes) {
    if (!members.has(node.id)) continue;
    node.x += dx;
    node.y += dy;
  }
}

/** Gives the group a new rectangle, each side at least 20. */
export function resizeGroup(chapter: ChapterDocument, id: string, rect: Rect): void {
  const group = findGroup(chapter, id);
  if (!group) return;
  Object.assign(group, { x: rect.x, y: rect.y, width: Math.max(minGroupSide, rect.width), height: Math.max(minGroupSide, rect.height) });
}
