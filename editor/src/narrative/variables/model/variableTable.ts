// The story's variables ("variables.json"): one JSON object, name → starting value, kept in the
// order the author added them. The changes are pure so the undo history can hold every table.
import { History } from '../../../project/documents/history';

export type VariableTable = Readonly<Record<string, unknown>>;

/** The five types the manager edits, plus "null" for a stored null. */
export type VariableType = 'string' | 'number' | 'boolean' | 'array' | 'object' | 'null';

export const variablesPath = ['variables.json'];
export const MAX_VARIABLE_STEPS = 100;
export const SUMMARY_LENGTH = 50;

export function variableType(value: unknown): VariableType {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  switch (typeof value) {
    case 'string':
    case 'number':
    case 'boolean':
      return typeof value as VariableType;
    default:
      return 'object';
  }
}

/** The table with the name set to the value: in its place when it exists, else last. */
export function withVariable(table: VariableTable, name: string, value: unknown): VariableTable {
  return { ...table, [name]: structuredClone(value) };
}

/** The table without the name; the same table when the name is not there. */
export function withoutVariable(table: VariableTable, name: string): VariableTable {
  if (!Object.hasOwn(table, name)) return table;
  const next = { ...table };
  delete next[name];
  return next;
}

export const createVariableHistory = (table: VariableTable = {}) => new History<VariableTable>(table, { maxSteps: MAX_VARIABLE_STEPS });

/** What a card shows of a value; counts are left to the view, which words them per language. */
export type ValueSummary = { kind: 'text'; text: string } | { kind: 'items'; count: number } | { kind: 'keys'; count: number };

export function summarise(value: unknown): ValueSummary {
  if (Array.isArray(value)) return { kind: 'items', count: value.length };
  if (typeof value === 'string') {
    // By code point, so a cut never splits an emoji or another character outside the BMP.
    const chars = Array.from(value);
    const cut = chars.length > SUMMARY_LENGTH ? `${chars.slice(0, SUMMARY_LENGTH).join('')}...` : value;
    return { kind: 'text', text: `"${cut}"` };
  }
  if (value !== null && typeof value === 'object') return { kind: 'keys', count: Object.keys(value).length };
  return { kind: 'text', text: String(value) };
}
