// The project's text styles ("styles.json"): the list, the pure changes made to it, and its undo
// history, shared by adding and removing.
import { History } from '../../project/documents/history';
import { jsonFormat } from '../../project/documents/loadDocument';

export interface StyleRecord {
  key: string;
  description?: string;
  font?: string;
  css: string[];
  groups?: { selector: string; css: string[] }[];
  animations?: { key: string; animation: string }[];
}

export type StyleList = readonly StyleRecord[];

export const stylesPath = ['styles.json'];
export const MAX_STYLE_STEPS = 100;

/**
 * The list with the record in place of the one with the same key, or appended. The record is
 * copied, so the caller may go on changing theirs.
 */
export function withStyle(list: StyleList, record: StyleRecord): StyleList {
  const index = list.findIndex((style) => style.key === record.key);
  const next = [...list];
  next.splice(index < 0 ? next.length : index, index < 0 ? 0 : 1, structuredClone(record));
  return next;
}

/** The list without the key's record; the same list when there is none. */
export function withoutStyle(list: StyleList, key: string): StyleList {
  const next = list.filter((style) => style.key !== key);
  return next.length === list.length ? list : next;
}

export const createStyleHistory = (list: StyleList = []) => new History<StyleList>(list, { maxSteps: MAX_STYLE_STEPS });

/**
 * "styles.json" holds one JSON array. Its records are taken as they are: the build and the style
 * editor each read the fields they know.
 */
export const styleFormat = jsonFormat<StyleList>(
  (value) => {
    if (!Array.isArray(value)) throw new Error('"styles.json" must hold one JSON array.');
    return value as StyleList;
  },
  () => [],
);
