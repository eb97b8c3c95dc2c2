import { shallowRef } from 'vue';
import { belowElement, type MenuItem, type MenuOptions } from './menuModel';

export interface OpenMenu {
  x: number;
  y: number;
  items: MenuItem[];
  options: MenuOptions;
  /** Where focus returns when the menu closes. */
  returnFocus: HTMLElement | null;
}

/** The one open context menu; the menu host renders it. */
export const openMenu = shallowRef<OpenMenu | null>(null);

function activeElement(): HTMLElement | null {
  return typeof document !== 'undefined' && document.activeElement instanceof HTMLElement ? document.activeElement : null;
}

/** Opens a menu at a point (page coordinates); any open menu closes first. */
export function openContextMenu(x: number, y: number, items: MenuItem[], options: MenuOptions = {}): void {
  openMenu.value = { x, y, items, options, returnFocus: activeElement() };
}

/** Opens a menu under an element, aligned with its left edge. */
export function openContextMenuBelow(element: Element, items: MenuItem[], options: MenuOptions = {}): void {
  const { x, y } = belowElement(element.getBoundingClientRect());
  openMenu.value = { x, y, items, options, returnFocus: element instanceof HTMLElement ? element : activeElement() };
}

export function closeContextMenu(): void {
  const menu = openMenu.value;
  openMenu.value = null;
  menu?.returnFocus?.focus();
}
