/** Context menus as data, and the geometry and filtering the menu host applies to them. */

export interface MenuItem {
  label: string;
  /** A lucide icon component. */
  icon?: unknown;
  action?: () => void;
  dividerBefore?: boolean;
  danger?: boolean;
  disabled?: boolean;
  checked?: boolean;
  invisible?: boolean;
  /** A tooltip, used to say why an item is disabled. */
  tooltip?: string;
  children?: MenuItem[];
}

export interface MenuOptions {
  /** Adds a filter field above the items. */
  searchable?: boolean;
}

/** The narrowest a menu gets; wider labels widen it, up to the style's maximum. */
export const menuWidth = 180;
const itemHeight = 34;
const menuPadding = 16;
const searchHeight = 44;
const submenuMargin = 8;

export function visibleItems(items: MenuItem[]): MenuItem[] {
  return items.filter((item) => !item.invisible);
}

export function menuHeight(itemCount: number, searchable: boolean): number {
  return itemHeight * itemCount + menuPadding + (searchable ? searchHeight : 0);
}

/** Moves a menu opened at a point so that it stays on the page. */
export function menuPosition(
  point: { x: number; y: number },
  items: MenuItem[],
  options: MenuOptions,
  page: { width: number; height: number },
): { x: number; y: number } {
  const height = menuHeight(visibleItems(items).length, !!options.searchable);
  return {
    x: Math.max(0, Math.min(point.x, page.width - menuWidth)),
    y: Math.max(0, Math.min(point.y, page.height - height)),
  };
}

/** Where a menu opened below an element starts: its left edge, 6 px under it. */
export function belowElement(rect: { left: number; bottom: number }): { x: number; y: number } {
  return { x: rect.left, y: rect.bottom + 6 };
}

/** Items whose label, or one of whose submenu labels, contains the filter text (any case). */
export function filterItems(items: MenuItem[], filter: string): MenuItem[] {
  const needle = filter.trim().toLocaleLowerCase();
  if (!needle) return items;
  const matches = (item: MenuItem): boolean => item.label.toLocaleLowerCase().includes(needle) || (item.children ?? []).some(matches);
  return items.filter(matches);
}

/**
 * Places a submenu beside its item: to the right, or to the left when there is no room for a
 * menu's width, then up as far as needed to fit the page with a small margin.
 */
export function submenuPosition(
  itemRect: { left: number; right: number; top: number },
  itemCount: number,
  page: { width: number; height: number },
): { x: number; y: number; side: 'left' | 'right' } {
  const side = itemRect.right + menuWidth <= page.width ? 'right' : 'left';
  const x = side === 'right' ? itemRect.right : itemRect.left - menuWidth;
  const height = menuHeight(itemCount, false);
  const y = Math.max(submenuMargin, Math.min(itemRect.top, page.height - height - submenuMargin));
  return { x, y, side };
}

/**
 * Moves a rendered menu, now that its real size is known, so that it stays on the page. A
 * submenu that would run off the right edge opens on the left of the item that opened it.
 */
export function fitMenu(
  menu: { x: number; y: number; width: number; height: number },
  page: { width: number; height: number },
  opener?: { left: number },
): { x: number; y: number } {
  let x = menu.x;
  if (x + menu.width > page.width) x = opener ? opener.left - menu.width : page.width - menu.width;
  return {
    x: Math.max(0, Math.min(x, page.width - menu.width)),
    y: Math.max(0, Math.min(menu.y, page.height - menu.height)),
  };
}
