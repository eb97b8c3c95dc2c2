import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

/**
 * Runs one of the runtime's classic scripts as the game page would, with the given globals in
 * scope, and returns the global it defines. The file is read as it ships, not rewritten.
 */
export function loadRuntimeScript<T>(file: string, globalName: string, globals: Record<string, unknown> = {}): T {
  const source = readFileSync(fileURLToPath(new URL(`../${file}`, import.meta.url)), 'utf8');
  const names = Object.keys(globals);
  const run = new Function(...names, `${source}\nreturn ${globalName};`);
  return run(...names.map((name) => globals[name])) as T;
}
