// The variable form as data: what it shows for a stored value, and the value it stores.

import type { VariableTable } from './variableTable';

export const formTypes = ['string', 'number', 'boolean', 'array', 'object'] as const;
export type FormType = (typeof formTypes)[number];

/** Every type keeps its own input, so switching the type back and forth loses nothing typed. */
export interface VariableForm {
  name: string;
  type: FormType;
  text: string;
  number: string;
  boolean: boolean;
  items: string[];
  json: string;
}

export type FormError = 'nameRequired' | 'numberInvalid' | 'formatInvalid' | 'nameTaken';
export type FormResult = { ok: true; name: string; value: unknown } | { ok: false; error: FormError };

export const emptyForm = (): VariableForm => ({ name: '', type: 'string', text: '', number: '', boolean: true, items: [], json: '' });

/** The form filled for editing a stored variable; a null or any other non-list value is edited as JSON. */
export function formFor(name: string, value: unknown): VariableForm {
  const form = { ...emptyForm(), name };
  if (typeof value === 'string') return { ...form, type: 'string', text: value };
  if (typeof value === 'number') return { ...form, type: 'number', number: String(value) };
  if (typeof value === 'boolean') return { ...form, type: 'boolean', boolean: value };
  if (Array.isArray(value)) {
    const items = value.map((item) => (typeof item === 'string' ? item : JSON.stringify(item)));
    return { ...form, type: 'array', items };
  }
  return { ...form, type: 'object', json: JSON.stringify(value ?? null, null, 2) };
}

function convert(form: VariableForm): { value: unknown } | FormError {
  switch (form.type) {
    case 'string':
      return { value: form.text };
    case 'number': {
      // An empty field is 0; "12abc", "NaN" and infinities are not numbers JSON can hold.
      const text = form.number.trim();
      const value = text === '' ? 0 : Number(text);
      return Number.isFinite(value) ? { value } : 'numberInvalid';
    }
    case 'boolean':
      return { value: form.boolean };
    case 'array':
      return { value: [...form.items] };
    case 'object':
      try {
        return { value: JSON.parse(form.json) as unknown };
      } catch {
        return 'formatInvalid';
      }
  }
}

/**
 * The name and value the form stores, or why it is refused: an empty name first, then a value that
 * does not convert, then (when adding) a name the table already has.
 */
export function readForm(form: VariableForm, table: VariableTable, adding: boolean): FormResult {
  // A stored name is kept exactly as it is, even with spaces around it; a new one is trimmed.
  const name = adding ? form.name.trim() : form.name;
  if (name.trim() === '') return { ok: false, error: 'nameRequired' };
  const converted = convert(form);
  if (typeof converted === 'string') return { ok: false, error: converted };
  if (adding && Object.hasOwn(table, name)) return { ok: false, error: 'nameTaken' };
  return { ok: true, name, value: converted.value };
}
