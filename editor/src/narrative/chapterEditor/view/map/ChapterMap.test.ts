// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { nextTick } from 'vue';
import { describe, expect, it } from 'vitest';
import type { ChapterDocument } from '../../../chapter/chapterDocument';
import { createShellI18n } from '../../../../shell/i18n';
import ChapterMap from './ChapterMap.vue';

const hostile = '<img src=x onerror=alert(1)>';

function chapter(): ChapterDocument {
  const node = (id: string, x: number, y: number) => ({ id, x, y, content: '', connections: [], brokenLinks: [] });
  return {
    name: 'C',
    description: '',
    id: 'c',
    tags: [],
    groups: [],
    nodes: [{ ...node('start', 0, 0), isStartNode: true }, node('east', 300, 10), node(hostile, 0, 300)],
  };
}

function mountMap(props: Record<string, unknown> = {}) {
  return mount(ChapterMap, {
    props: {
      chapter: chapter(),
      selection: [],
      playingNodeId: '',
      isPlaying: false,
      renamingNodeId: '',
      showMinimap: true,
      showZoom: true,
      ...props,
    },
    global: { plugins: [createShellI18n('en')] },
    attachTo: document.body,
  });
}

describe('the chapter map without a pointer', () => {
  it('walks between nodes with the arrow keys, announces them as text, opens with Enter and nudges with Shift', async () => {
    const map = mountMap({ selection: ['start'] });
    const canvas = map.get('canvas.map-canvas');
    await canvas.trigger('focus');
    await canvas.trigger('keydown', { key: 'ArrowRight' });
    expect(map.emitted('select')?.at(-1)).toEqual([['east']]);
    await canvas.trigger('keydown', { key: 'Enter' });
    expect(map.emitted('openNode')).toEqual([['east']]);
    await canvas.trigger('keydown', { key: 'ArrowLeft' });
    await canvas.trigger('keydown', { key: 'ArrowDown' });
    expect(map.emitted('select')?.at(-1)).toEqual([[hostile]]);
    // The title form of the id, never markup.
    expect(map.get('[aria-live]').text()).toBe('<img Src=x Onerror=alert(1)>');
    expect(document.querySelector('.chapter-map img')).toBeNull();
    await map.setProps({ selection: [hostile] });
    await canvas.trigger('keydown', { key: 'ArrowUp', shiftKey: true });
    expect(map.emitted('moveNodes')).toEqual([[[hostile], 0, -10, true]]);
    map.unmount();
  });

  it('zooms with the buttons and the keys, shown as a percentage', async () => {
    const map = mountMap();
    const [zoomOut, zoomIn] = map.findAll('.map-zoom button');
    await zoomIn!.trigger('click');
    expect(map.get('.map-zoom-value').text()).toBe('120%');
    await zoomOut!.trigger('click');
    await zoomOut!.trigger('click');
    expect(map.get('.map-zoom-value').text()).toBe('83%');
    await map.get('canvas.map-canvas').trigger('keydown', { key: '0' });
    expect(map.get('.map-zoom-value').text()).toBe('100%');
    map.unmount();
  });

  it.each([
    ['Enter commits the text', (field: HTMLInputElement) => field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' })), 'Renamed'],
    ['Escape cancels', (field: HTMLInputElement) => field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })), null],
    ['leaving the field commits', (field: HTMLInputElement) => field.blur(), 'Renamed'],
  ])('the title field over the card: %s, once', async (_, finish, expected) => {
    const map = mountMap({ renamingNodeId: 'east' });
    await nextTick();
    await nextTick();
    const field = map.get<HTMLInputElement>('input.map-title-field');
    expect(field.element.value).toBe('East');
    await field.setValue('Renamed');
    finish(field.element);
    field.element.blur();
    expect(map.emitted('rename')).toEqual([['east', expected]]);
    map.unmount();
  });
});
