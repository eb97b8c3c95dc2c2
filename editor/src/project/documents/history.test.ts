import { describe, expect, it } from 'vitest';
import { History, type HistoryOptions, type Origin } from './history';

// A script of changes to a text document: [at ms, action]. A user change is its new text, with an
// optional coalescing key after a colon ("abc:typing").
type Action = string | 'undo' | 'redo' | { load: string } | { external: string };

function run(script: [number, Action][], options: HistoryOptions = {}) {
  let clock = 0;
  const history = new History('', { coalesceMs: 500, ...options, now: () => clock });
  const origins: Origin[] = [];
  history.subscribe((transaction) => origins.push(transaction.origin));
  for (const [at, action] of script) {
    clock = at;
    if (action === 'undo') history.undo();
    else if (action === 'redo') history.redo();
    else if (typeof action === 'object') {
      if ('load' in action) history.dispatch({ origin: 'load', doc: action.load, source: 'file' });
      else history.dispatch({ origin: 'external', doc: action.external });
    } else {
      const [doc, coalesce] = action.split(':');
      history.dispatch({ doc: doc!, coalesce });
    }
  }
  const emitted = [...origins];
  // Every document the undo steps lead back through, from the current one.
  const chain = [history.doc];
  while (history.undo()) chain.push(history.doc);
  return { chain, origins: emitted };
}

describe('History', () => {
  it.each<[string, [number, Action][], HistoryOptions, string[], Origin[]]>([
    [
      'makes one step per user change',
      [
        [0, 'a'],
        [10, 'ab'],
      ],
      {},
      ['ab', 'a', ''],
      ['user', 'user'],
    ],
    [
      'merges changes with one key close in time',
      [
        [0, 'a:t'],
        [400, 'ab:t'],
        [800, 'abc:t'],
      ],
      {},
      ['abc', ''],
      ['user', 'user', 'user'],
    ],
    [
      'starts a new step after a pause',
      [
        [0, 'a:t'],
        [501, 'ab:t'],
      ],
      {},
      ['ab', 'a', ''],
      ['user', 'user'],
    ],
    [
      'starts a new step for another key',
      [
        [0, 'a:t'],
        [10, 'ab:u'],
      ],
      {},
      ['ab', 'a', ''],
      ['user', 'user'],
    ],
    [
      'does not merge a change without a key',
      [
        [0, 'a:t'],
        [10, 'ab'],
      ],
      {},
      ['ab', 'a', ''],
      ['user', 'user'],
    ],
    [
      'does not merge across an undo',
      [
        [0, 'a:t'],
        [10, 'ab:t'],
        [20, 'undo'],
        [30, 'ax:t'],
      ],
      {},
      ['ax', ''],
      ['user', 'user', 'undo', 'user'],
    ],
    [
      'does not merge into a redone step',
      [
        [0, 'a:t'],
        [10, 'undo'],
        [20, 'redo'],
        [30, 'ab:t'],
      ],
      {},
      ['ab', 'a', ''],
      ['user', 'undo', 'redo', 'user'],
    ],
    [
      'drops the redo steps on a new change',
      [
        [0, 'a'],
        [10, 'ab'],
        [20, 'undo'],
        [30, 'ax'],
        [40, 'redo'],
      ],
      {},
      ['ax', 'a', ''],
      ['user', 'user', 'undo', 'user'],
    ],
    [
      'keeps only the newest steps',
      [
        [0, 'a'],
        [10, 'ab'],
        [20, 'abc'],
      ],
      { maxSteps: 2 },
      ['abc', 'ab', 'a'],
      ['user', 'user', 'user'],
    ],
    [
      'records no step for a change to the same document',
      [
        [0, 'a'],
        [10, 'a'],
      ],
      {},
      ['a', ''],
      ['user'],
    ],
    [
      'starts over on a load',
      [
        [0, 'a'],
        [10, { load: 'file' }],
        [20, 'undo'],
      ],
      {},
      ['file'],
      ['user', 'load'],
    ],
    [
      'starts over on an external change',
      [
        [0, 'a'],
        [10, { external: 'other' }],
        [20, 'other!'],
      ],
      {},
      ['other!', 'other'],
      ['user', 'external', 'user'],
    ],
  ])('%s', (_name, script, options, chain, origins) => {
    const result = run(script, options);
    expect(result.chain).toEqual(chain);
    expect(result.origins).toEqual(origins);
  });

  it('hands subscribers each transaction with the documents on both sides, until they stop', () => {
    const history = new History<readonly string[]>([], { now: () => 7 });
    const seen: unknown[] = [];
    const stop = history.subscribe((transaction) => seen.push(transaction));
    const added = history.dispatch({ doc: ['a'], label: 'item.add', persist: false });
    history.undo();
    history.redo();
    history.dispatch({ origin: 'load', doc: ['b'], source: 'unreadable' });
    stop();
    history.dispatch({ doc: ['c'] });
    expect(seen).toEqual([
      { origin: 'user', persist: false, before: [], doc: ['a'], label: 'item.add', time: 7 },
      { origin: 'undo', before: ['a'], doc: [], label: 'item.add', time: 7 },
      { origin: 'redo', before: [], doc: ['a'], label: 'item.add', time: 7 },
      { origin: 'load', source: 'unreadable', before: ['a'], doc: ['b'], label: '', time: 7 },
    ]);
    expect(seen[0]).toBe(added);
    expect([history.canUndo, history.canRedo]).toEqual([true, false]);
  });
});
