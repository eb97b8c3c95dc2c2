import { describe, expect, it } from 'vitest';
import { runtimeEmitter } from '../testing/runtimeGlobals';

interface Emitter {
  on(name: string, handler: unknown): void;
  off(name: string, handler: unknown, firstOnly?: boolean): void;
  clear(name: string): void;
  has(name: string): boolean;
  emit(name: string, ...args: unknown[]): void;
  emitInTurn(
    names: string[],
    args: unknown[],
    failed: (error: unknown, name: string) => void,
    empty?: (handler: unknown, name: string) => void,
  ): Promise<void>;
}

const createEmitter = runtimeEmitter() as () => Emitter;

describe('the listener lists every manager keeps', () => {
  it('runs a copy of the list: changes made during a run take effect from the next one', () => {
    const events = createEmitter();
    const heard: string[] = [];
    const late = () => heard.push('late');
    const once = () => {
      heard.push('once');
      events.off('tick', once);
      events.on('tick', late);
    };
    events.on('tick', once);
    events.on('tick', () => heard.push('next'));
    events.emit('tick');
    events.emit('tick');
    expect(heard).toEqual(['once', 'next', 'next', 'late']);
  });

  it.each([
    ['every copy', false, ['g']],
    ['the first copy only', true, ['g', 'f']],
  ])('unregisters %s', (_, firstOnly, left) => {
    const events = createEmitter();
    const heard: string[] = [];
    const f = () => heard.push('f');
    events.on('tick', f);
    events.on('tick', () => heard.push('g'));
    events.on('tick', f);
    events.off('tick', f, firstOnly);
    events.off('unknown', f, firstOnly);
    events.emit('tick');
    expect(heard).toEqual(left);
  });

  it('awaits handlers in turn across names, reporting failures and empty entries without stopping', async () => {
    const events = createEmitter();
    const heard: unknown[] = [];
    events.on('KeyDown', async (event: string) => {
      await new Promise((resolve) => setTimeout(resolve, 5));
      heard.push(`slow ${event}`);
    });
    events.on('KeyDown', null);
    events.on('KeyDown', () => {
      throw new Error('broken');
    });
    events.on('KeyDown:Space', (event: string) => heard.push(`space ${event}`));
    events.on('constructor', () => heard.push('constructor'));
    await events.emitInTurn(
      ['KeyDown', 'KeyDown:Space'],
      ['down'],
      (error, name) => heard.push(`${name} failed: ${(error as Error).message}`),
      (entry, name) => heard.push(`${name} empty: ${entry}`),
    );
    expect(heard).toEqual(['slow down', 'KeyDown empty: null', 'KeyDown failed: broken', 'space down']);
    expect([events.has('KeyDown:Space'), events.has('toString')]).toEqual([true, false]);
    events.clear('KeyDown:Space');
    expect(events.has('KeyDown:Space')).toBe(false);
  });
});
