import { describe, expect, it } from 'vitest';
import { saveText, type SaveTextPorts } from './saveText';

/** A one-file disk and a user who answers the overwrite question with `answer`. */
function disk(content: string | null | Error, answer = false) {
  const calls = { asked: 0, written: [] as string[] };
  let current = content;
  const ports: SaveTextPorts = {
    readCurrent: async () => {
      if (current instanceof Error) throw current;
      return current;
    },
    confirmOverwrite: async () => {
      calls.asked++;
      return answer;
    },
    write: async (text) => {
      if (text === 'refused') throw new Error('disk full');
      calls.written.push(text);
      current = text;
    },
  };
  return { ports, calls };
}

describe('saving a text file', () => {
  it('writes without asking when the file still holds what was loaded', async () => {
    const { ports, calls } = disk('old');
    expect(await saveText('old', 'new', ports)).toEqual({ outcome: 'saved', text: 'new' });
    expect(calls).toEqual({ asked: 0, written: ['new'] });
  });

  it('does not take a byte-order mark that one reader kept for a change', async () => {
    const { ports, calls } = disk('\uFEFFold');
    expect(await saveText('old', 'new', ports)).toEqual({ outcome: 'saved', text: 'new' });
    expect(calls.asked).toBe(0);
  });

  it.each([
    ['changed on disk', 'theirs'],
    ['deleted since loading', null],
  ])('asks before replacing a file %s, and writes nothing when the user declines', async (_case, current) => {
    const declined = disk(current, false);
    expect(await saveText('old', 'mine', declined.ports)).toEqual({ outcome: 'kept' });
    expect(declined.calls).toEqual({ asked: 1, written: [] });

    const accepted = disk(current, true);
    expect(await saveText('old', 'mine', accepted.ports)).toEqual({ outcome: 'saved', text: 'mine' });
    expect(accepted.calls).toEqual({ asked: 1, written: ['mine'] });
  });

  it('writes nothing when the file cannot be read back, and reports why', async () => {
    const { ports, calls } = disk(new Error('locked'), true);
    const result = await saveText('old', 'new', ports);
    expect(result).toMatchObject({ outcome: 'failed', error: new Error('locked') });
    expect(calls).toEqual({ asked: 0, written: [] });
  });

  it('reports a failed write as a failure, not a save', async () => {
    const { ports } = disk('old');
    expect(await saveText('old', 'refused', ports)).toMatchObject({ outcome: 'failed', error: new Error('disk full') });
  });
});
