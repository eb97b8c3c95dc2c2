import { minifyCss, minifyOrKeep, type ScriptMinifier } from './minify';
import { outputOf, type TemplateSet } from './templateSet';

const placeholder = /@@([A-Z0-9_]+)@@/g;

/** Placeholder name → the text that replaces it, already escaped for where it lands. */
export type TemplateValues = Readonly<Record<string, string>>;

/** Told of each placeholder a template holds but its values do not name; it is left empty. */
export type UnresolvedListener = (token: string, template: string) => void;

/** The text of a template with its placeholders replaced; throws when the set has no such template. */
export function substitute(set: TemplateSet, name: string, values: TemplateValues, onUnresolved: UnresolvedListener): string {
  const text = set[name];
  if (text === undefined) {
    const names = Object.keys(set);
    throw new Error(`Template "${name}" not found. Available templates: ${names.length ? names.join(', ') : '(none)'}`);
  }
  // One pass: a value that itself holds "@@NAME@@" is never expanded again.
  return text.replace(placeholder, (_match, key: string) => {
    if (Object.hasOwn(values, key)) return values[key]!;
    onUnresolved(key, name);
    return '';
  });
}

/**
 * Fills a template and, given a minifier, minifies it as its output table says: scripts and
 * modules with that minifier (left as they are when it fails), style sheets with the CSS minifier.
 */
export async function fillTemplate(
  set: TemplateSet,
  name: string,
  values: TemplateValues,
  minifier: ScriptMinifier | null,
  onUnresolved: UnresolvedListener,
): Promise<string> {
  const text = substitute(set, name, values, onUnresolved);
  if (!minifier) return text;
  const kind = outputOf(name)?.minifyAs ?? (name.endsWith('.js') ? 'script' : name.endsWith('.css') ? 'style' : 'none');
  if (kind === 'style') return minifyCss(text);
  if (kind === 'script' || kind === 'module') return (await minifyOrKeep(minifier, text, kind === 'module')).code;
  return text;
}
