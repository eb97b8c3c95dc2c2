// The project's text styles ("styles.json") with one undo history shared by adding and removing.

export interface StyleRecord {
  key: string;
  description?: string;
  font?: string;
  css: string[];
  groups?: { selector: string; css: string[] }[];
  animations?: { key: string; animation: string }[];
}

export const MAX_STYLE_STEPS = 100;

/** One change: the record before and after, and where it sat in the list. */
interface Step {
  key: string;
  index: number;
  before: StyleRecord | null;
  after: StyleRecord | null;
}

const copy = <T>(value: T): T => structuredClone(value);

export class StyleHistory {
  private done: Step[] = [];
  private undone: Step[] = [];

  constructor(private list: StyleRecord[] = []) {}

  get styles(): readonly StyleRecord[] {
    return this.list;
  }

  /** Starts over with another project's list and no history. */
  reset(list: StyleRecord[]): void {
    this.list = Array.isArray(list) ? list : [];
    this.done = [];
    this.undone = [];
  }

  /** Replaces the record with the same key, or appends it. */
  add(record: StyleRecord): void {
    const index = this.list.findIndex((style) => style.key === record.key);
    this.record({ key: record.key, index: index < 0 ? this.list.length : index, before: index < 0 ? null : copy(this.list[index]!), after: copy(record) });
    this.apply(record.key, index < 0 ? this.list.length : index, copy(record));
  }

  /** Removes the record; false when there was none. */
  remove(key: string): boolean {
    const index = this.list.findIndex((style) => style.key === key);
    if (index < 0) return false;
    this.record({ key, index, before: copy(this.list[index]!), after: null });
    this.apply(key, index, null);
    return true;
  }

  undo(): boolean {
    const step = this.done.pop();
    if (!step) return false;
    this.undone.push(step);
    this.apply(step.key, step.index, step.before && copy(step.before));
    return true;
  }

  redo(): boolean {
    const step = this.undone.pop();
    if (!step) return false;
    this.done.push(step);
    this.apply(step.key, step.index, step.after && copy(step.after));
    return true;
  }

  private record(step: Step) {
    this.done.push(step);
    if (this.done.length > MAX_STYLE_STEPS) this.done.shift();
    this.undone = [];
  }

  /** Puts `record` in place of the key (at `index` when the key is absent), or removes the key. */
  private apply(key: string, index: number, record: StyleRecord | null) {
    const next = [...this.list];
    const at = next.findIndex((style) => style.key === key);
    if (at >= 0) next.splice(at, 1);
    if (record) next.splice(Math.min(at >= 0 ? at : index, next.length), 0, record);
    this.list = next;
  }
}
