// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mount } from '@vue/test-utils';
import { nextTick } from 'vue';
import ContextMenuHost from './ContextMenuHost.vue';
import { closeContextMenu, openContextMenu, openMenu } from './contextMenu';
import { filterItems, fitMenu, menuPosition, submenuPosition, type MenuItem } from './menuModel';
import { i18n } from '../i18n';
import { tooltip } from '../ui/tooltip';

const page = { width: 1000, height: 600 };
const items = (n: number): MenuItem[] => Array.from({ length: n }, (_, i) => ({ label: `Item ${i}` }));

afterEach(() => closeContextMenu());

describe('menu geometry', () => {
  it.each([
    ['inside the page', { x: 100, y: 100 }, 3, false, { x: 100, y: 100 }],
    ['near the right edge', { x: 950, y: 100 }, 3, false, { x: 820, y: 100 }],
    ['near the bottom', { x: 100, y: 590 }, 3, false, { x: 100, y: 482 }],
    ['near the bottom with a filter', { x: 100, y: 590 }, 3, true, { x: 100, y: 438 }],
  ] as const)('%s', (_name, point, count, searchable, expected) => {
    expect(menuPosition(point, items(count), { searchable }, page)).toEqual(expected);
  });

  it('counts only visible items', () => {
    const list: MenuItem[] = [...items(2), { label: 'hidden', invisible: true }];
    expect(menuPosition({ x: 0, y: 600 }, list, {}, page).y).toBe(600 - (34 * 2 + 16));
  });

  it.each([
    ['to the right', { left: 100, right: 280, top: 50 }, 2, { x: 280, y: 50, side: 'right' }],
    ['to the left when the right has no room', { left: 800, right: 980, top: 50 }, 2, { x: 620, y: 50, side: 'left' }],
    ['moved up to fit with a margin', { left: 100, right: 280, top: 560 }, 4, { x: 280, y: 600 - (34 * 4 + 16) - 8, side: 'right' }],
  ] as const)('opens a submenu %s', (_name, rect, count, expected) => {
    expect(submenuPosition(rect, count, page)).toEqual(expected);
  });

  it.each([
    ['as wide as its labels where it fits', { x: 100, y: 50 }, undefined, { x: 100, y: 50 }],
    ['back from the right edge by its real width', { x: 800, y: 50 }, undefined, { x: 700, y: 50 }],
    ['a submenu on the left of its opener', { x: 800, y: 50 }, { left: 600 }, { x: 300, y: 50 }],
    ['up from the bottom by its real height', { x: 100, y: 500 }, undefined, { x: 100, y: 400 }],
  ] as const)('fits a rendered menu %s', (_name, point, opener, expected) => {
    expect(fitMenu({ ...point, width: 300, height: 200 }, page, opener)).toEqual(expected);
  });

  it('filters by label and by submenu labels, ignoring case', () => {
    const list: MenuItem[] = [
      { label: 'Styles Manager' },
      { label: 'Import', children: [{ label: 'Twine File' }, { label: 'RenPy Script' }] },
      { label: 'Preferences' },
    ];
    expect(filterItems(list, 'TWINE').map((item) => item.label)).toEqual(['Import']);
    expect(filterItems(list, 'man').map((item) => item.label)).toEqual(['Styles Manager']);
    expect(filterItems(list, '  ')).toBe(list);
  });
});

describe('the menu host', () => {
  const mountHost = () => mount(ContextMenuHost, { attachTo: document.body, global: { plugins: [i18n], directives: { tooltip } } });

  it('runs an enabled item and closes; ignores a disabled one; hides invisible ones', async () => {
    const wrapper = mountHost();
    const run = vi.fn();
    const blocked = vi.fn();
    openContextMenu(10, 10, [
      { label: 'Run', action: run },
      { label: 'Blocked', action: blocked, disabled: true },
      { label: 'Ghost', invisible: true },
      { label: 'Ticked', checked: true },
    ]);
    await nextTick();
    expect(wrapper.findAll('.menu__item').map((item) => item.text())).toEqual(['Run', 'Blocked', 'Ticked']);
    expect(wrapper.findAll('.menu__item')[2]!.attributes('aria-checked')).toBe('true');
    await wrapper.findAll('.menu__item')[1]!.trigger('click');
    expect(blocked).not.toHaveBeenCalled();
    expect(openMenu.value).not.toBeNull();
    await wrapper.findAll('.menu__item')[0]!.trigger('click');
    expect(run).toHaveBeenCalledOnce();
    expect(openMenu.value).toBeNull();
    wrapper.unmount();
  });

  it('closes on Escape and on a click elsewhere, and only one menu is open at a time', async () => {
    const wrapper = mountHost();
    openContextMenu(10, 10, items(2));
    openContextMenu(20, 20, items(3));
    await nextTick();
    expect(wrapper.findAll('.menu__item')).toHaveLength(3);
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    expect(openMenu.value).toBeNull();

    openContextMenu(10, 10, items(2));
    await nextTick();
    document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    expect(openMenu.value).toBeNull();
    wrapper.unmount();
  });

  it('filters with the search field, which takes the focus and is cleared on close', async () => {
    const wrapper = mountHost();
    openContextMenu(10, 10, [{ label: 'Alpha' }, { label: 'Beta' }], { searchable: true });
    await nextTick();
    await nextTick();
    const search = wrapper.find('input[type="search"]');
    expect(document.activeElement).toBe(search.element);
    await search.setValue('bet');
    expect(wrapper.findAll('.menu__item').map((item) => item.text())).toEqual(['Beta']);
    closeContextMenu();
    openContextMenu(10, 10, [{ label: 'Alpha' }, { label: 'Beta' }], { searchable: true });
    await nextTick();
    expect((wrapper.find('input[type="search"]').element as HTMLInputElement).value).toBe('');
    wrapper.unmount();
  });
});
