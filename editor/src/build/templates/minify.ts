// Minifying what a production build writes: scripts with the minifier of the build's tools,
// style sheets here.
import type { BuildTools } from '../buildTypes';

export type ScriptMinifier = BuildTools['minifyScript'];

export interface MinifiedScript {
  code: string;
  /** Why the text could not be minified (it is then returned as it was), or null. */
  error: string | null;
}

/** A script minified, or as it was when the minifier fails: a failed minification is never an error. */
export async function minifyOrKeep(minifier: ScriptMinifier, code: string, asModule = false): Promise<MinifiedScript> {
  try {
    return { code: await minifier(code, asModule), error: null };
  } catch (error) {
    return { code, error: error instanceof Error ? error.message : String(error) };
  }
}

// Outside parentheses white space around these goes; ":" only loses the space after it, because a
// space before it is a descendant combinator in selectors such as "nav :hover".
const tightOutside = '{};,>~+';

/**
 * Removes comments and needless white space. Quoted strings are copied as they are, and inside
 * parentheses only the space next to the parentheses and commas goes, so calc(1px + 2px) keeps
 * the spaces its operators need.
 */
export function minifyCss(css: string): string {
  let out = '';
  let depth = 0;
  let space = false;
  const tightBefore = (c: string) => (depth > 0 ? c === ')' || c === ',' : tightOutside.includes(c));
  const tightAfter = (c: string) => (depth > 0 ? c === '(' || c === ',' : tightOutside.includes(c) || c === ':');
  let i = 0;
  while (i < css.length) {
    const c = css[i]!;
    if (c === '/' && css[i + 1] === '*') {
      const end = css.indexOf('*/', i + 2);
      i = end === -1 ? css.length : end + 2;
      space = true;
      continue;
    }
    if (/\s/.test(c)) {
      space = true;
      i++;
      continue;
    }
    if (space && out && !tightAfter(out[out.length - 1]!) && !tightBefore(c)) out += ' ';
    space = false;
    if (c === '"' || c === "'") {
      let j = i + 1;
      while (j < css.length && css[j] !== c && css[j] !== '\n') j += css[j] === '\\' ? 2 : 1;
      out += css.slice(i, j + 1);
      i = j + 1;
      continue;
    }
    if (c === '(') depth++;
    else if (c === ')') depth = Math.max(0, depth - 1);
    out += c;
    i++;
  }
  return out;
}
