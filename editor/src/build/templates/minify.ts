// Minifiers for the files a production build writes. Terser is loaded on first use so the editor's
// first screen does not carry it.

export interface MinifiedScript {
  code: string;
  /** Why the text could not be minified (it is then returned as it was), or null. */
  error: string | null;
}

function describeError(error: unknown): string {
  const e = error as { message?: string; line?: number; col?: number };
  const where = typeof e?.line === 'number' ? ` (line ${e.line}, column ${(e.col ?? 0) + 1})` : '';
  return `${e?.message ?? String(error)}${where}`;
}

// Most runtime files and scenes are the same from build to build and Terser takes seconds over
// them (the revealer alone about three), so results are kept for the next build, up to a total
// amount of source text; the least recently used go first.
const cacheLimit = 16_000_000;
const cache = new Map<string, Promise<MinifiedScript>>();
let cachedText = 0;

/**
 * Compression and mangling with Terser's defaults otherwise, so the top-level names of classic
 * scripts survive and stay callable from scene code; modules are minified in module mode.
 */
export function minifyScript(code: string, asModule = false): Promise<MinifiedScript> {
  const key = `${asModule ? 'module' : 'script'}:${code}`;
  const cached = cache.get(key);
  if (cached) {
    cache.delete(key);
    cache.set(key, cached);
    return cached;
  }
  const result = runTerser(code, asModule);
  cache.set(key, result);
  cachedText += key.length;
  for (const oldest of cache.keys()) {
    if (cachedText <= cacheLimit || oldest === key) break;
    cache.delete(oldest);
    cachedText -= oldest.length;
  }
  return result;
}

async function runTerser(code: string, asModule: boolean): Promise<MinifiedScript> {
  try {
    const { minify } = await import('terser');
    const result = await minify(code, { compress: true, mangle: true, module: asModule });
    return result.code === undefined ? { code, error: 'no output' } : { code: result.code, error: null };
  } catch (error) {
    return { code, error: describeError(error) };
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
