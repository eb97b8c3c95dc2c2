// The keys of a focused dope sheet or graph editor. They stay local to the pane (a handled key's
// default is prevented, so the application's commands leave it alone).
import type { PaneProps } from './paneContract';
import type { PaneEmitter, paneActions } from './paneActions';

/** Arrow keys move the selection this far in time (ms); with Shift ten times as far. */
export const NUDGE_MS = 10;

export interface PaneKeyTarget {
  props: PaneProps;
  actions: ReturnType<typeof paneActions>['actions'];
  emit: PaneEmitter;
  /** Rows Up and Down move between (the dope sheet's lanes; -1 is its event lane). */
  rows: number;
  row: number;
  setRow?: (row: number) => void;
  /** The graph moves values with Up and Down instead: this much per press. */
  valueStep?: number;
  /** What "[" and "]" step through: the current row's keyframes or markers. */
  items: () => readonly { id: string; time: number }[];
  selectItem: (id: string) => void;
  add: (time: number) => void;
  openMenu: () => void;
}

export function paneKeyDown(event: KeyboardEvent, target: PaneKeyTarget): void {
  const { props, actions } = target;
  const mod = event.ctrlKey || event.metaKey;
  const playhead = props.playheadMs / props.clip.durationMs;
  const step = (event.shiftKey ? 10 : 1) * NUDGE_MS;
  const handled = (() => {
    if (mod && !event.altKey) {
      const key = event.key.toLowerCase();
      if (key === 'c') actions.copy();
      else if (key === 'v') actions.paste(playhead);
      else if (key === 'd') actions.duplicate(props.selectedKeyframeIds);
      else return false;
      return true;
    }
    if (event.altKey || mod) return false;
    switch (event.key) {
      case 'Delete':
      case 'Backspace':
        actions.deleteSelection();
        return true;
      case 'ArrowLeft':
      case 'ArrowRight':
        actions.nudge(event.key === 'ArrowLeft' ? -step : step);
        return true;
      case 'ArrowUp':
      case 'ArrowDown': {
        const up = event.key === 'ArrowUp';
        if (target.valueStep !== undefined) actions.nudge(0, (up ? 1 : -1) * target.valueStep * (event.shiftKey ? 10 : 1));
        else target.setRow?.(Math.max(-1, Math.min(target.rows - 1, target.row + (up ? -1 : 1))));
        return true;
      }
      case '[':
      case ']': {
        const items = [...target.items()].sort((a, b) => a.time - b.time);
        const ms = (item: { time: number }) => item.time * props.clip.durationMs;
        const found =
          event.key === '['
            ? items.filter((item) => ms(item) < props.playheadMs - 0.5).pop()
            : items.find((item) => ms(item) > props.playheadMs + 0.5);
        if (found) {
          target.selectItem(found.id);
          target.emit('seek', ms(found));
        }
        return true;
      }
      case 'Enter':
      case 'Insert':
        target.add(playhead);
        return true;
      case 'Escape':
        target.emit('select', { keyframeIds: [], markerId: null });
        return true;
      case 'ContextMenu':
        target.openMenu();
        return true;
      case 'F10':
        if (!event.shiftKey) return false;
        target.openMenu();
        return true;
      default:
        return false;
    }
  })();
  if (handled) {
    event.preventDefault();
    event.stopPropagation();
  }
}
