import { shallowRef } from 'vue';
import { t } from '../i18n';
import type { DialogInput, DialogRequest, DialogResult } from './dialogModel';

interface PendingDialog {
  request: DialogRequest;
  resolve: (result: DialogResult) => void;
  /** Where focus returns when the dialog closes. */
  returnFocus: HTMLElement | null;
}

/** The dialog on screen; the dialog host renders it. */
export const currentDialog = shallowRef<PendingDialog | null>(null);
// One dialog at a time: later requests wait their turn rather than replacing one that a caller awaits.
const waiting: PendingDialog[] = [];

function showNext(): void {
  const next = waiting.shift() ?? null;
  if (next) next.returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  currentDialog.value = next;
}

/** Closes the current dialog with a result and shows the next waiting one. */
export function settleDialog(result: DialogResult): void {
  const dialog = currentDialog.value;
  if (!dialog) return;
  currentDialog.value = null;
  dialog.returnFocus?.focus({ preventScroll: true });
  dialog.resolve(result);
  showNext();
}

export function showOpenDialog(request: DialogRequest): Promise<DialogResult> {
  return new Promise((resolve) => {
    waiting.push({ request, resolve, returnFocus: null });
    if (!currentDialog.value) showNext();
  });
}

export async function showWarningDialog(title: string, message: string, cancelLabel?: string): Promise<void> {
  await showOpenDialog({ title, message, variant: 'warning', actions: [{ label: t('dialog.ok'), value: 'ok' }], cancelLabel });
}

export async function showErrorDialog(title: string, message: string, cancelLabel?: string): Promise<void> {
  await showOpenDialog({ title, message, variant: 'danger', actions: [{ label: t('dialog.ok'), value: 'ok' }], cancelLabel });
}

export interface ConfirmOptions {
  confirmLabel?: string;
  danger?: boolean;
}

/** Resolves true only when the confirm button was used. */
export async function showConfirmDialog(title: string, message: string, options: ConfirmOptions = {}): Promise<boolean> {
  const result = await showOpenDialog({
    title,
    message,
    variant: options.danger ? 'danger' : 'info',
    actions: [{ label: options.confirmLabel ?? t('dialog.confirm'), value: 'confirm', danger: options.danger }],
    cancelLabel: t('dialog.cancel'),
  });
  return result.action === 'confirm';
}

export interface PromptOptions extends DialogInput {
  message?: string;
  confirmLabel?: string;
}

/** Resolves the trimmed text, or null when the prompt was dismissed. */
export async function showPromptDialog(title: string, options: PromptOptions = {}): Promise<string | null> {
  const { message, confirmLabel, ...input } = options;
  const result = await showOpenDialog({
    title,
    message,
    variant: 'info',
    actions: [{ label: confirmLabel ?? t('dialog.ok'), value: 'ok' }],
    cancelLabel: t('dialog.cancel'),
    input,
  });
  return result.action === 'ok' ? result.input.trim() : null;
}
