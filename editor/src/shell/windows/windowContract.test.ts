import { describe, expect, it, vi } from 'vitest';
import { windowContentOf } from './windowContract';

describe('reading what a window component exposes', () => {
  it.each([
    ['nothing', null, { beforeClose: false, save: false, dirty: undefined }],
    ['the whole contract', { beforeClose: () => true, save: async () => {}, dirty: true }, { beforeClose: true, save: true, dirty: true }],
    ['members of the wrong type', { beforeClose: true, save: 'yes', dirty: 1 }, { beforeClose: false, save: false, dirty: undefined }],
  ])('%s', (_name, instance, expected) => {
    const content = windowContentOf(instance);
    expect({ beforeClose: !!content.beforeClose, save: !!content.save, dirty: content.dirty }).toEqual(expected);
  });

  it('calls through to the instance and reads `dirty` when asked', async () => {
    const instance = { dirty: false, save: vi.fn(async () => {}), beforeClose: vi.fn(() => false) };
    const content = windowContentOf(instance);
    instance.dirty = true;
    expect(content.dirty).toBe(true);
    expect(await content.beforeClose!()).toBe(false);
    await content.save!();
    expect(instance.save).toHaveBeenCalledOnce();
  });
});
