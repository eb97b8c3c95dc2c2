/** What a dialog shows and how its input is checked: plain data and pure rules. */

export type DialogVariant = 'info' | 'warning' | 'danger';

export interface DialogAction {
  label: string;
  /** Reported back as the chosen action. */
  value: string;
  danger?: boolean;
}

export interface DialogInput {
  placeholder?: string;
  initialValue?: string;
  /** Select only the part before the last "." (file names) when the dialog opens. */
  selectFileNamePart?: boolean;
  allowEmpty?: boolean;
  /** Returns a message to show under the input, or nothing when the text is fine. */
  validate?: (text: string) => string | null | undefined | void;
}

export interface DialogRequest {
  title: string;
  message?: string;
  variant?: DialogVariant;
  actions: DialogAction[];
  cancelLabel?: string;
  closeOnBackdrop?: boolean;
  input?: DialogInput;
}

export interface DialogResult {
  /** The chosen action's value, or null when the dialog was dismissed. */
  action: string | null;
  input: string;
}

/** The selection an input gets on opening: everything, or the name without its extension. */
export function initialSelection(text: string, fileNamePart: boolean): [number, number] {
  const dot = fileNamePart ? text.lastIndexOf('.') : -1;
  return [0, dot > 0 ? dot : text.length];
}

/** The message to show for an input text, or null when an action may go ahead. */
export function inputError(text: string, input: DialogInput, requiredMessage: string): string | null {
  if (!input.allowEmpty && text.trim() === '') return requiredMessage;
  return input.validate?.(text.trim()) || null;
}
