import { describe, expect, it } from 'vitest';
import { WriteQueue } from './writeQueue';

describe('write queue', () => {
  it('lands a later write last even when the earlier one is slower, and keeps going after a failure', async () => {
    const queue = new WriteQueue();
    const landed: string[] = [];
    const write =
      (value: string, ms: number, fail = false) =>
      () =>
        new Promise<void>((resolve, reject) => setTimeout(() => (fail ? reject(new Error(value)) : (landed.push(value), resolve())), ms));
    const first = queue.run('project.json', write('old', 30));
    const failing = queue.run('project.json', write('broken', 1, true));
    const last = queue.run('project.json', write('new', 1));
    const other = queue.run('styles.json', write('styles', 1));
    await other;
    expect(landed).toEqual(['styles']);
    await Promise.all([first, last, failing.catch(() => undefined)]);
    await expect(failing).rejects.toThrow('broken');
    expect(landed).toEqual(['styles', 'old', 'new']);
  });
});
