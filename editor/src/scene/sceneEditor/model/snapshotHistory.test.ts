import { describe, expect, it } from 'vitest';
import { SnapshotHistory } from './snapshotHistory';

/** A history over a counter, with a clock the test moves by hand. */
function counter() {
  let value = 0;
  let now = 0;
  const timers: { at: number; run: () => void }[] = [];
  const history = new SnapshotHistory(() => String(value), {
    schedule: (run, ms) => {
      const timer = { at: now + ms, run };
      timers.push(timer);
      return timer;
    },
    cancel: (timer) => timers.splice(timers.indexOf(timer as (typeof timers)[number]), 1),
  });
  const wait = (ms: number) => {
    now += ms;
    for (const timer of timers.filter((each) => each.at <= now)) {
      timers.splice(timers.indexOf(timer), 1);
      timer.run();
    }
  };
  const set = (next: number) => {
    value = next;
    history.changed();
  };
  const restore = (snapshot: string | null) => {
    if (snapshot !== null) value = Number(snapshot);
    return value;
  };
  return {
    history,
    set,
    wait,
    restore,
    get value() {
      return value;
    },
  };
}

describe('scene undo snapshots', () => {
  it('makes five quick edits one step, taken 500 ms after the last', () => {
    const c = counter();
    c.history.reset('0');
    for (let i = 1; i <= 5; i++) {
      c.set(i);
      c.wait(400);
    }
    c.wait(100);
    expect(c.restore(c.history.undo())).toBe(0);
    expect(c.history.canUndo).toBe(false);
    expect(c.restore(c.history.redo())).toBe(5);
  });

  it('keeps only the last 100 of 150 separate edits', () => {
    const c = counter();
    c.history.reset('0');
    for (let i = 1; i <= 150; i++) {
      c.set(i);
      c.wait(500);
    }
    let steps = 0;
    while (c.history.canUndo) {
      c.restore(c.history.undo());
      steps++;
    }
    expect([steps, c.value]).toEqual([99, 51]);
  });

  it('skips a snapshot equal to the current one, drops redo on a new edit, records no restore', () => {
    const c = counter();
    c.history.reset('0');
    c.set(1);
    c.wait(500);
    c.set(1);
    c.wait(500);
    expect(c.restore(c.history.undo())).toBe(0);
    expect(c.history.canUndo).toBe(false);
    c.wait(1000);
    expect(c.history.canRedo).toBe(true);
    c.set(7);
    expect(c.history.canRedo).toBe(false);
    // Undo right after an edit takes its pending snapshot first, so the edit can be redone.
    expect(c.restore(c.history.undo())).toBe(0);
    expect(c.restore(c.history.redo())).toBe(7);
  });

  it('starts empty after a resume: the first change becomes the first snapshot', () => {
    const c = counter();
    c.history.reset(null);
    expect(c.history.canUndo).toBe(false);
    c.set(3);
    c.wait(500);
    c.set(4);
    c.wait(500);
    expect(c.restore(c.history.undo())).toBe(3);
    expect(c.history.undo()).toBeNull();
  });
});
