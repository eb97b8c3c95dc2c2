// Reads and fills runtime templates for tests and benchmarks, the way a build fills them: every
// "@@NAME@@" is replaced by its value, and names without a value become empty text.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const templatesDir = join(dirname(fileURLToPath(import.meta.url)), '..');

/** @param {string} name path below runtime-templates/ @param {Record<string, string>} values */
export function fillTemplate(name, values) {
  const text = readFileSync(join(templatesDir, name), 'utf8');
  return text.replace(/@@([A-Z0-9_]+)@@/g, (_, key) => values[key] ?? '');
}
