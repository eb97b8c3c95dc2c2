import { shallowRef } from 'vue';
import type { PackCredits } from '../../build/packs/credits';

interface PendingCredits {
  record: PackCredits;
  resolve: (record: PackCredits | null) => void;
  /** Where focus returns when the dialog closes. */
  returnFocus: HTMLElement | null;
}

/** The credits dialog on screen; `PackCreditsDialog` renders it. */
export const pendingCredits = shallowRef<PendingCredits | null>(null);

/** Shows the "Export as Pack" dialog; resolves the edited record, or null when cancelled. */
export function askPackCredits(record: PackCredits): Promise<PackCredits | null> {
  pendingCredits.value?.resolve(null);
  return new Promise((resolve) => {
    const returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    pendingCredits.value = { record, resolve, returnFocus };
  });
}

export function settleCredits(record: PackCredits | null): void {
  const pending = pendingCredits.value;
  if (!pending) return;
  pendingCredits.value = null;
  pending.returnFocus?.focus({ preventScroll: true });
  pending.resolve(record);
}
