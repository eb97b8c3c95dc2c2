// @vitest-environment happy-dom
import { createPinia, defineStore, setActivePinia } from 'pinia';
import { createApp, ref } from 'vue';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryStorage } from '../storage/testing/folderBridge';
import { createSettingsStore, readEditorSetting } from './editorSettings';
import { createPersistPlugin } from './persistedState';
import { applyStoredTheme, applyTheme } from './theme';

describe('editor settings store', () => {
  it('stores the default on first read and reads stored JSON back', () => {
    const storage = new MemoryStorage();
    const store = createSettingsStore(storage);
    expect(readEditorSetting('hub_viewMode', store)).toBe('grid');
    expect(storage.getItem('app_settings_hub_viewMode')).toBe('"grid"');
    store.set('scene_editor.tree_panel_width', 300);
    expect(readEditorSetting('scene_editor.tree_panel_width', store)).toBe(300);
    store.remove('scene_editor.tree_panel_width');
    expect(storage.getItem('app_settings_scene_editor.tree_panel_width')).toBeNull();
  });

  it('reads text that is not JSON as the default and leaves it as it is', () => {
    const storage = new MemoryStorage();
    storage.setItem('app_settings_focusMode_fontSize', 'eighteen');
    expect(readEditorSetting('focusMode_fontSize', createSettingsStore(storage))).toBe(18);
    expect(storage.getItem('app_settings_focusMode_fontSize')).toBe('eighteen');
  });

  it('survives a storage that refuses writes', () => {
    const full = new MemoryStorage();
    full.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    expect(readEditorSetting('theme', createSettingsStore(full))).toBe('dark');
  });

  it('applies the theme at once and again on the next start', () => {
    const storage = new MemoryStorage();
    const store = createSettingsStore(storage);
    const root = document.createElement('html');
    expect(applyStoredTheme(store, root)).toBe('dark');
    applyTheme('light', store, root);
    expect(root.dataset.theme).toBe('light');
    const nextStart = document.createElement('html');
    expect(applyStoredTheme(createSettingsStore(storage), nextStart)).toBe('light');
    expect(nextStart.dataset.theme).toBe('light');
  });
});

describe('persisted working state', () => {
  const useThing = defineStore('scene3dEdit', () => ({ count: ref(0), label: ref('') }));
  const useOther = defineStore('notPersisted', () => ({ count: ref(0) }));

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(storage: Storage) {
    const pinia = createPinia();
    pinia.use(createPersistPlugin(storage));
    createApp({}).use(pinia);
    setActivePinia(pinia);
  }

  it('restores a snapshot and writes changes back, throttled', () => {
    const storage = new MemoryStorage();
    storage.setItem('scene3dEdit', JSON.stringify({ count: 5, label: 'restored' }));
    const writes = vi.spyOn(storage, 'setItem');
    setup(storage);
    const thing = useThing();
    expect([thing.count, thing.label]).toEqual([5, 'restored']);
    for (let i = 0; i < 10; i++) thing.count++;
    useOther().count++;
    expect(writes).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(writes).toHaveBeenCalledTimes(1);
    expect(JSON.parse(storage.getItem('scene3dEdit')!)).toEqual({ count: 15, label: 'restored' });
    expect(storage.getItem('notPersisted')).toBeNull();
  });

  it('ignores a snapshot that is not JSON and keeps working when storage is full', () => {
    const storage = new MemoryStorage();
    storage.setItem('scene3dEdit', '{ broken');
    setup(storage);
    storage.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    const thing = useThing();
    expect(thing.count).toBe(0);
    thing.count = 3;
    expect(() => vi.runAllTimers()).not.toThrow();
    expect(thing.count).toBe(3);
  });
});
