// The story markup: lexer, logic statements, argument lists, actions, a safe expression
// interpreter and logic expansion.
//
// Written once, dependency-free, in plain ES2020: the editor imports this module, and the build
// copies the text above the end marker (at the bottom) verbatim into the game's revealer.js, so
// the editor, the story preview and the game can never read a passage differently. Anything that
// differs between them (variable lookup, where sets and logs go, the preview's link tokens) comes
// in through options and the expansion context. Types live in core.d.ts.

/* ---------- characters ---------- */

// The white-space set of JavaScript's \s: Unicode spaces, line terminators and the BOM.
function isWhiteSpace(code) {
  if (code < 128) return code === 32 || (code >= 9 && code <= 13);
  return (
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

const BACKTICK = 96;
const LINE_FEED = 10;

/* ---------- lexer ---------- */

// Index of the "}" that closes the "{" at `open`, counting nesting; -1 when it never closes.
function closingBrace(text, open) {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 123) depth++;
    else if (c === 125 && --depth === 0) return i;
  }
  return -1;
}

// A logic block from the "{" at `open`: its inner text and the index just past it.
function readBlock(text, open) {
  const close = closingBrace(text, open);
  if (close === -1) return { inner: text.slice(open + 1), end: text.length };
  return { inner: text.slice(open + 1, close), end: close + 1 };
}

const ELSE_BLOCK = /\s*else\s*\{/y;

// The story preview turns link actions into tokens of their own.
function previewLinkToken(raw) {
  if (!raw.endsWith(')]')) return null;
  if (raw.startsWith('[AutoLink(')) {
    return { type: 'autolink', text: raw, target: raw.slice(10, -2).trim() };
  }
  if (raw.startsWith('[LinkOption(')) {
    const inner = raw.slice(12, -2);
    const comma = inner.indexOf(',');
    if (comma === -1) return null;
    return { type: 'option', text: raw, target: inner.slice(0, comma).trim(), label: inner.slice(comma + 1).trim() };
  }
  return null;
}

/**
 * Reads markup into a flat list of tokens. Linear in the length of the text: the next ">" and "]"
 * are found once and reused until the scan passes them.
 */
function tokenise(source, options) {
  const text = source == null ? '' : String(source);
  const previewLinks = Boolean(options && options.previewLinks);
  const keepUnread = Boolean(options && options.keepUnread);
  const n = text.length;
  const tokens = [];
  // 0 means "not looked up yet", -1 "none left in the text".
  let nextAngle = 0;
  let nextBracket = 0;
  let i = 0;
  while (i < n) {
    const c = text.charCodeAt(i);

    if (c === BACKTICK && text.charCodeAt(i + 1) === LINE_FEED) {
      i += 2; // joins the next line to this one
      continue;
    }

    if (c === 47 && text.charCodeAt(i + 1) === 42) {
      const close = text.indexOf('*/', i + 2);
      let end = close === -1 ? n : close + 2;
      if (close !== -1 && text.charCodeAt(end) === LINE_FEED) end++;
      tokens.push({ type: 'comment', text: text.slice(i, end) });
      i = end;
      continue;
    }

    if (c === 60) {
      if (nextAngle !== -1 && nextAngle <= i) nextAngle = text.indexOf('>', i + 1);
      if (nextAngle === -1) {
        tokens.push({ type: 'word', text: '<' });
        i++;
        continue;
      }
      const pieces = text.slice(i + 1, nextAngle).split(' ');
      const head = pieces[0];
      const closing = head.startsWith('/');
      tokens.push({
        type: 'tag',
        text: text.slice(i, nextAngle + 1),
        name: closing ? head.slice(1) : head,
        closing,
        payload: pieces.slice(1),
      });
      i = nextAngle + 1;
      continue;
    }

    if (c === 91) {
      if (nextBracket !== -1 && nextBracket <= i) nextBracket = text.indexOf(']', i + 1);
      if (nextBracket === -1) {
        tokens.push({ type: 'word', text: '[' });
        i++;
        continue;
      }
      const raw = text.slice(i, nextBracket + 1);
      tokens.push((previewLinks && previewLinkToken(raw)) || { type: 'action', text: raw });
      i = nextBracket + 1;
      if (text.charCodeAt(i) === LINE_FEED) i++;
      continue;
    }

    if (c === 123) {
      const block = readBlock(text, i);
      let end = block.end;
      let elseBody = null;
      ELSE_BLOCK.lastIndex = end;
      if (end < n && ELSE_BLOCK.test(text)) {
        const elseBlock = readBlock(text, ELSE_BLOCK.lastIndex - 1);
        elseBody = elseBlock.inner.trim();
        end = elseBlock.end;
      }
      const statement = parseStatement(block.inner.trim(), elseBody);
      if (statement) tokens.push({ type: 'logic', text: text.slice(i, end), statement });
      else if (keepUnread) tokens.push({ type: 'unread', text: text.slice(i, end) });
      i = end;
      if (text.charCodeAt(i) === LINE_FEED) i++;
      continue;
    }

    let j = i + 1;
    if (isWhiteSpace(c)) {
      while (j < n && isWhiteSpace(text.charCodeAt(j))) j++;
      tokens.push({ type: 'space', text: text.slice(i, j) });
      i = j;
      continue;
    }
    for (; j < n; j++) {
      const d = text.charCodeAt(j);
      if (isWhiteSpace(d) || d === 60 || d === 91 || d === 123) break;
      if (d === 47 && text.charCodeAt(j + 1) === 42) break;
      // A line-joining backtick ends the word too, or it would be shown.
      if (d === BACKTICK && text.charCodeAt(j + 1) === LINE_FEED) break;
    }
    tokens.push({ type: 'word', text: text.slice(i, j) });
    i = j;
  }
  return tokens;
}

/* ---------- argument lists and actions ---------- */

/** Splits at commas outside parentheses and quoted runs; trims; drops one trailing empty argument. */
function splitArguments(text) {
  const args = [];
  let depth = 0;
  let quote = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (quote) {
      if (c === quote && text.charCodeAt(i - 1) !== 92) quote = 0;
    } else if (c === 34 || c === 39) {
      quote = c;
    } else if (c === 40) {
      depth++;
    } else if (c === 41) {
      if (depth > 0) depth--;
    } else if (c === 44 && depth === 0) {
      args.push(text.slice(start, i).trim());
      start = i + 1;
    }
  }
  args.push(text.slice(start).trim());
  if (args[args.length - 1] === '') args.pop();
  return args;
}

// Index of the ")" closing a parenthesis whose inside starts at `from`; -1 when none.
function closingParen(text, from) {
  let depth = 1;
  for (let i = from; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 40) depth++;
    else if (c === 41 && --depth === 0) return i;
  }
  return -1;
}

/** Removes one layer of matching quotes ("", '' or ``) around the whole value. */
function unquote(value) {
  if (value.length >= 2) {
    const q = value[0];
    if ((q === '"' || q === "'" || q === '`') && value[value.length - 1] === q) return value.slice(1, -1);
  }
  return value;
}

const KEYWORD_ARGUMENT = /^(\w+)\s*=\s*([\s\S]*)$/;

/** An action token's name, positional and keyword arguments. */
function parseAction(raw) {
  const inner = String(raw).slice(1, -1).trim();
  const open = inner.indexOf('(');
  if (open === -1) return { name: inner, args: [], kwargs: {} };
  const name = inner.slice(0, open).trim();
  const args = [];
  const kwargs = {};
  const close = closingParen(inner, open + 1);
  if (close !== -1) {
    for (const arg of splitArguments(inner.slice(open + 1, close))) {
      const keyword = KEYWORD_ARGUMENT.exec(arg);
      if (keyword) kwargs[keyword[1]] = unquote(keyword[2].trim());
      else args.push(unquote(arg));
    }
  }
  return { name, args, kwargs };
}

/* ---------- logic statements ---------- */

// The argument text of "kw(…)" or "kw (…)" at the start of `text`, or null.
function callArguments(text, keyword) {
  if (!text.startsWith(keyword)) return null;
  let open = keyword.length;
  if (text.charCodeAt(open) === 32) open++;
  if (text.charCodeAt(open) !== 40) return null;
  const close = closingParen(text, open + 1);
  return close === -1 ? null : text.slice(open + 1, close);
}

const PRINT_SHORTHAND = /^\s*\$(\w+)\s*$/;
const IF_HEAD = /^if\s*\(/;
const ELSE_LINE = /^\s*else\s*$/;
// "for", "(", "$name", "in" and at least one white-space character; the rest is read by hand.
const FOR_START = /^for\s*\(\s*\$(\w+)\s+in(?=\s)/;

function isLineTerminator(code) {
  return code === LINE_FEED || code === 13 || code === 0x2028 || code === 0x2029;
}

function skipWhiteSpace(text, from) {
  let i = from;
  while (i < text.length && isWhiteSpace(text.charCodeAt(i))) i++;
  return i;
}

// Where the body starts when the ")" at `close` ends a loop head: optional white space holding a
// line feed must follow it. -1 otherwise.
function bodyAfter(text, close) {
  for (let i = close + 1; i < text.length && isWhiteSpace(text.charCodeAt(i)); i++) {
    if (text.charCodeAt(i) === LINE_FEED) return i + 1;
  }
  return -1;
}

// The shortest iterable from `start`: one or more characters of one line, then optional white
// space, ")", and a line break. Each white-space run is crossed once, so this stays linear where a
// lazy regular expression backtracks through the whole run at every one of its characters.
function shortestIterable(text, start) {
  let end = start + 1;
  while (end <= text.length) {
    if (isLineTerminator(text.charCodeAt(end - 1))) return null;
    const close = skipWhiteSpace(text, end);
    if (close === text.length) return null;
    if (text.charCodeAt(close) === 41) {
      const body = bodyAfter(text, close);
      if (body !== -1) return { end, body };
    }
    // Every end inside the white-space run meets the same ")": none of them can do better.
    for (let k = end; k < close; k++) if (isLineTerminator(text.charCodeAt(k))) return null;
    end = close + 1;
  }
  return null;
}

function parseLoop(text) {
  const head = FOR_START.exec(text);
  if (!head) return null;
  const runStart = head[0].length;
  const first = skipWhiteSpace(text, runStart);
  let iterable = first < text.length ? shortestIterable(text, first) : null;
  let from = first;
  if (!iterable && text.charCodeAt(first) === 41 && bodyAfter(text, first) !== -1) {
    // "in )": the iterable is the last white-space character before the ")" that is not a line
    // break, as a backtracking match would find it.
    for (from = first - 1; from > runStart && isLineTerminator(text.charCodeAt(from)); from--);
    if (from > runStart) iterable = { end: from + 1, body: bodyAfter(text, first) };
  }
  if (!iterable) return null;
  return { kind: 'for', variable: head[1], iterable: text.slice(from, iterable.end), body: text.slice(iterable.body).trim() };
}

function parseConditional(text, lexedElse) {
  const head = IF_HEAD.exec(text);
  const lineEnd = text.indexOf('\n');
  if (!head || lineEnd === -1) return null; // a one-line conditional is no statement
  const firstLine = text.slice(0, lineEnd).trimEnd();
  if (!firstLine.endsWith(')') || firstLine.length - 1 < head[0].length) return null;
  const lines = text.slice(lineEnd + 1).split('\n');
  const elseLines = [];
  for (let k = 0; k < lines.length && elseLines.length < 2; k++) if (ELSE_LINE.test(lines[k])) elseLines.push(k);
  const thenEnd = elseLines.length ? elseLines[0] : lines.length;
  const inlineElse = elseLines.length
    ? lines
        .slice(elseLines[0] + 1, elseLines.length > 1 ? elseLines[1] : lines.length)
        .join('\n')
        .trim()
    : '';
  return {
    kind: 'if',
    condition: firstLine.slice(head[0].length, -1),
    thenBody: lines.slice(0, thenEnd).join('\n').trim(),
    elseBody: lexedElse !== null && lexedElse !== undefined ? lexedElse : inlineElse,
  };
}

function parsePrint(argumentText) {
  const args = splitArguments(argumentText);
  let fallback = null;
  let cap = null;
  for (const arg of args.slice(1)) {
    const option = KEYWORD_ARGUMENT.exec(arg);
    if (option) {
      const name = option[1].toLowerCase();
      if (name === 'fallback') fallback = option[2].trim();
      else if (name === 'cap') cap = option[2].trim();
    } else if (fallback === null) {
      fallback = arg;
    }
  }
  return { kind: 'print', expression: args.length ? args[0] : '', fallback, cap };
}

/** The statement of a logic block's trimmed inner text, or null when it is none. */
function parseStatement(text, elseBody) {
  const setArgs = callArguments(text, 'set');
  if (setArgs !== null) {
    const args = splitArguments(setArgs);
    if (args.length >= 2) {
      return { kind: 'set', name: args[0].replace(/^\$/, ''), expression: args.slice(1).join(',').trim() };
    }
  }
  const shorthand = PRINT_SHORTHAND.exec(text);
  if (shorthand) return { kind: 'print', expression: '$' + shorthand[1], fallback: null, cap: null };
  const printArgs = callArguments(text, 'print');
  if (printArgs !== null) return parsePrint(printArgs);
  const logArgs = callArguments(text, 'log');
  if (logArgs !== null) return { kind: 'log', expression: logArgs.trim() };
  if (text.startsWith('if')) {
    const conditional = parseConditional(text, elseBody);
    if (conditional) return conditional;
  }
  return parseLoop(text);
}

/* ---------- limits ---------- */

// Markup comes from imported projects as well as from the author, and one node's logic is expanded
// in a single step before anything shows, so a few characters of loops and string helpers could
// otherwise hold the page for minutes or fill its memory. Every expansion runs on one budget; the
// figures sit far above anything a story does (a long node shows some thousands of characters and
// nests its logic a handful of levels deep), so only a runaway or hostile node reaches them.

/** Work steps per expansion: characters read, expression parts evaluated, characters built. */
const MAX_WORK_STEPS = 5000000;
/** Characters the logic of one node may emit: at the default speed, hours of typing. */
const MAX_OUTPUT_LENGTH = 1000000;
/** The longest string or array an expression may build. */
const MAX_VALUE_LENGTH = 1000000;
/** Logic blocks inside the bodies of other logic blocks; each level is a few stack frames. */
const MAX_LOGIC_NESTING = 100;

const LIMIT_MESSAGES = {
  steps: `the logic took more than ${MAX_WORK_STEPS} steps`,
  output: `the logic produced more than ${MAX_OUTPUT_LENGTH} characters`,
  value: `an expression built a value longer than ${MAX_VALUE_LENGTH}`,
  nesting: `logic blocks are nested more than ${MAX_LOGIC_NESTING} deep`,
};

/**
 * An expansion ran out of budget and stopped; nothing it produced is usable. `limit` names the
 * budget ("steps", "output", "value" or "nesting").
 */
class MarkupLimitError extends Error {
  constructor(limit) {
    super(`Story markup stopped: ${LIMIT_MESSAGES[limit]}.`);
    this.name = 'MarkupLimitError';
    this.limit = limit;
  }
}

function newBudget() {
  return { steps: 0, output: 0, loopItems: 0 };
}

function spend(budget, steps) {
  budget.steps += steps;
  if (budget.steps > MAX_WORK_STEPS) throw new MarkupLimitError('steps');
}

// Strings and arrays pay for their length as they are built.
function built(budget, value) {
  const length = typeof value === 'string' || Array.isArray(value) ? value.length : 0;
  if (length > MAX_VALUE_LENGTH) throw new MarkupLimitError('value');
  if (length) spend(budget, length);
  return value;
}

/* ---------- expressions ---------- */

// Expressions are parsed into a tree and interpreted; nothing is ever handed to eval. Whatever the
// grammar below does not know is blocked, so there is no way from markup to a function, a global
// or an object's prototype.

class BlockedExpression extends Error {}

const STRING_METHODS = [
  'at',
  'charAt',
  'endsWith',
  'includes',
  'indexOf',
  'lastIndexOf',
  'replace',
  'replaceAll',
  'slice',
  'split',
  'startsWith',
  'substring',
  'toLowerCase',
  'toUpperCase',
  'trim',
  'trimEnd',
  'trimStart',
];
const ARRAY_METHODS = ['at', 'concat', 'includes', 'indexOf', 'join', 'lastIndexOf', 'slice'];
const NUMBER_METHODS = ['toFixed'];
const MATH_FUNCTIONS = ['abs', 'ceil', 'floor', 'max', 'min', 'pow', 'random', 'round', 'sign', 'sqrt', 'trunc'];
const MATH_CONSTANTS = ['E', 'PI'];
const FORBIDDEN_KEYS = ['__proto__', 'constructor', 'prototype'];
const LITERAL_NAMES = { true: true, false: false, null: null, undefined: undefined, NaN: NaN, Infinity: Infinity };

const PUNCTUATORS = [
  '===',
  '!==',
  '**',
  '==',
  '!=',
  '<=',
  '>=',
  '&&',
  '||',
  '??',
  '+',
  '-',
  '*',
  '/',
  '%',
  '<',
  '>',
  '!',
  '(',
  ')',
  '[',
  ']',
  '{',
  '}',
  ',',
  ':',
  '?',
  '.',
];
const NUMBER_LITERAL = /(?:0[xX][0-9a-fA-F]+|0[oO][0-7]+|0[bB][01]+|(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/y;
const IDENTIFIER = /[A-Za-z_$][\w$]*/y;
const SIMPLE_ESCAPES = { n: '\n', t: '\t', r: '\r', b: '\b', f: '\f', v: '\v', 0: '\0' };

function blocked() {
  return new BlockedExpression('outside the expression grammar');
}

function readString(src, start) {
  const quote = src[start];
  let value = '';
  let i = start + 1;
  while (i < src.length) {
    const ch = src[i];
    if (ch === quote) return { value, end: i + 1 };
    if (quote === '`' && ch === '$' && src[i + 1] === '{') throw blocked(); // no interpolation
    if (ch === '\n' && quote !== '`') throw blocked();
    if (ch !== '\\') {
      value += ch;
      i++;
      continue;
    }
    const e = src[i + 1];
    if (e === undefined) break;
    if (e in SIMPLE_ESCAPES && !(e === '0' && /\d/.test(src[i + 2] || ''))) {
      value += SIMPLE_ESCAPES[e];
      i += 2;
    } else if (e === 'x' && /^[0-9a-fA-F]{2}$/.test(src.slice(i + 2, i + 4))) {
      value += String.fromCharCode(parseInt(src.slice(i + 2, i + 4), 16));
      i += 4;
    } else if (e === 'u' && src[i + 2] === '{') {
      const close = src.indexOf('}', i + 3);
      const code = close === -1 ? NaN : parseInt(src.slice(i + 3, close), 16);
      if (!/^[0-9a-fA-F]+$/.test(src.slice(i + 3, close)) || !(code <= 0x10ffff)) throw blocked();
      value += String.fromCodePoint(code);
      i = close + 1;
    } else if (e === 'u' && /^[0-9a-fA-F]{4}$/.test(src.slice(i + 2, i + 6))) {
      value += String.fromCharCode(parseInt(src.slice(i + 2, i + 6), 16));
      i += 6;
    } else if (e === '\n') {
      i += 2; // line continuation
    } else if (/[0-9xu]/.test(e)) {
      throw blocked(); // malformed or octal escapes are syntax errors in strict code
    } else {
      value += e;
      i += 2;
    }
  }
  throw blocked(); // unterminated
}

function scanExpression(src) {
  const tokens = [];
  let i = 0;
  while (i < src.length) {
    const code = src.charCodeAt(i);
    if (isWhiteSpace(code)) {
      i++;
      continue;
    }
    const ch = src[i];
    if (ch === '"' || ch === "'" || ch === '`') {
      const str = readString(src, i);
      tokens.push({ kind: 'value', value: str.value });
      i = str.end;
      continue;
    }
    if ((code >= 48 && code <= 57) || (ch === '.' && /\d/.test(src[i + 1] || ''))) {
      NUMBER_LITERAL.lastIndex = i;
      const match = NUMBER_LITERAL.exec(src);
      const textValue = match[0];
      const after = src[i + textValue.length] || '';
      // Legacy octals ("012") are syntax errors in strict code; so is a name glued to a number.
      if (/^0\d/.test(textValue) || /[\w$]/.test(after)) throw blocked();
      tokens.push({ kind: 'value', value: Number(textValue) });
      i += textValue.length;
      continue;
    }
    IDENTIFIER.lastIndex = i;
    const name = IDENTIFIER.exec(src);
    if (name) {
      tokens.push({ kind: 'name', value: name[0] });
      i += name[0].length;
      continue;
    }
    const punctuator = PUNCTUATORS.find((p) => src.startsWith(p, i));
    if (!punctuator) throw blocked();
    tokens.push({ kind: 'punct', value: punctuator });
    i += punctuator.length;
  }
  return tokens;
}

const BINARY_LEVELS = [['||', '??'], ['&&'], ['==', '!=', '===', '!=='], ['<', '>', '<=', '>='], ['+', '-'], ['*', '/', '%']];

/** Parses an expression into a tree; throws BlockedExpression for anything outside the grammar. */
function parseExpression(src) {
  const tokens = scanExpression(src);
  let pos = 0;
  const peek = () => tokens[pos];
  const isPunct = (value) => tokens[pos] !== undefined && tokens[pos].kind === 'punct' && tokens[pos].value === value;
  const expect = (value) => {
    if (!isPunct(value)) throw blocked();
    pos++;
  };

  function conditional() {
    const test = binary(0);
    if (!isPunct('?')) return test;
    pos++;
    const consequent = conditional();
    expect(':');
    return { type: 'conditional', test, consequent, alternate: conditional() };
  }

  function binary(level) {
    if (level === BINARY_LEVELS.length) return exponent();
    let left = binary(level + 1);
    while (peek() && peek().kind === 'punct' && BINARY_LEVELS[level].includes(peek().value)) {
      const operator = tokens[pos++].value;
      const right = binary(level + 1);
      left = { type: level < 2 ? 'logical' : 'binary', operator, left, right };
    }
    return left;
  }

  function exponent() {
    const base = unary();
    if (!isPunct('**')) return base;
    if (base.type === 'unary') throw blocked(); // "-2 ** 2" is a syntax error
    pos++;
    return { type: 'binary', operator: '**', left: base, right: exponent() };
  }

  function unary() {
    const token = peek();
    if (
      token &&
      ((token.kind === 'punct' && ['!', '-', '+'].includes(token.value)) || (token.kind === 'name' && token.value === 'typeof'))
    ) {
      pos++;
      return { type: 'unary', operator: token.value, argument: unary() };
    }
    return postfix();
  }

  function argumentList() {
    const args = [];
    while (!isPunct(')')) {
      args.push(conditional());
      if (!isPunct(')')) expect(',');
    }
    pos++;
    return args;
  }

  function postfix() {
    let node = primary();
    for (;;) {
      if (isPunct('.')) {
        pos++;
        const name = peek();
        if (!name || name.kind !== 'name') throw blocked();
        pos++;
        if (isPunct('(')) {
          pos++;
          node = { type: 'call', object: node, method: name.value, args: argumentList() };
        } else {
          node = { type: 'member', object: node, property: { type: 'literal', value: name.value } };
        }
      } else if (isPunct('[')) {
        pos++;
        const property = conditional();
        expect(']');
        node = { type: 'member', object: node, property };
      } else if (isPunct('(')) {
        throw blocked(); // only the listed helpers can be called
      } else {
        return node;
      }
    }
  }

  function primary() {
    const token = tokens[pos++];
    if (!token) throw blocked();
    if (token.kind === 'value') return { type: 'literal', value: token.value };
    if (token.kind === 'name') {
      if (Object.prototype.hasOwnProperty.call(LITERAL_NAMES, token.value)) {
        return { type: 'literal', value: LITERAL_NAMES[token.value] };
      }
      if (token.value === 'Math') return { type: 'math' };
      throw blocked(); // no other names: no globals, no functions
    }
    if (token.value === '(') {
      const inner = sequence();
      expect(')');
      return { type: 'group', expression: inner };
    }
    if (token.value === '[') {
      const elements = [];
      while (!isPunct(']')) {
        elements.push(conditional());
        if (!isPunct(']')) expect(',');
      }
      pos++;
      return { type: 'array', elements };
    }
    if (token.value === '{') {
      const properties = [];
      while (!isPunct('}')) {
        const key = tokens[pos++];
        if (!key || key.kind === 'punct') throw blocked();
        const keyText = String(key.value);
        if (keyText === '__proto__') throw blocked();
        expect(':');
        properties.push({ key: keyText, value: conditional() });
        if (!isPunct('}')) expect(',');
      }
      pos++;
      return { type: 'object', properties };
    }
    throw blocked();
  }

  // The comma operator, so "log("at", $n)" logs like JavaScript would.
  function sequence() {
    const expressions = [conditional()];
    while (isPunct(',')) {
      pos++;
      expressions.push(conditional());
    }
    return expressions.length === 1 ? expressions[0] : { type: 'sequence', expressions };
  }

  const tree = sequence();
  if (pos !== tokens.length) throw blocked();
  return tree;
}

function readProperty(object, key) {
  if (FORBIDDEN_KEYS.includes(key)) throw blocked();
  if (object === null || object === undefined) {
    throw new TypeError(`Cannot read properties of ${object} (reading '${key}')`);
  }
  // Own data only: strings and arrays answer indices and length, objects their own fields.
  if (!Object.prototype.hasOwnProperty.call(Object(object), key)) return undefined;
  const value = object[key];
  if (typeof value === 'function') throw blocked();
  return value;
}

// How often `pattern` occurs in `text`, as replace and replaceAll count it.
function occurrences(text, pattern, all) {
  if (!all) return text.includes(pattern) ? 1 : 0;
  if (pattern === '') return text.length + 1;
  let count = 0;
  for (let at = text.indexOf(pattern); at !== -1; at = text.indexOf(pattern, at + pattern.length)) count++;
  return count;
}

// An upper bound of a replacement's length: "$&" inserts the match, "$`" and "$'" up to the
// whole text. Known before the engine builds a result that could be the text's length squared.
function replacedLength(text, args, all) {
  const pattern = String(args[0]);
  const replacement = String(args[1]);
  let perMatch = replacement.length;
  for (let at = replacement.indexOf('$'); at !== -1; at = replacement.indexOf('$', at + 1)) {
    const next = replacement[at + 1];
    if (next === '&') perMatch += pattern.length;
    else if (next === '`' || next === "'") perMatch += text.length;
  }
  return text.length + occurrences(text, pattern, all) * perMatch;
}

// The length of an array joined: its elements as text, nested arrays joined by commas.
function joinedLength(array, separator, budget) {
  spend(budget, array.length);
  let length = array.length > 0 ? (array.length - 1) * separator.length : 0;
  for (const element of array) {
    if (element === null || element === undefined) continue;
    length += Array.isArray(element) ? joinedLength(element, ',', budget) : String(element).length;
    if (length > MAX_VALUE_LENGTH) break;
  }
  return length;
}

function callMethod(receiver, method, args, budget) {
  if (receiver === null || receiver === undefined) {
    throw new TypeError(`Cannot read properties of ${receiver} (reading '${method}')`);
  }
  let prototype = null;
  if (typeof receiver === 'string' && STRING_METHODS.includes(method)) prototype = String.prototype;
  else if (Array.isArray(receiver) && ARRAY_METHODS.includes(method)) prototype = Array.prototype;
  else if (typeof receiver === 'number' && NUMBER_METHODS.includes(method)) prototype = Number.prototype;
  if (!prototype) throw blocked();
  // The helpers whose result can outgrow their inputs by a product are measured first.
  let expected = 0;
  if (method === 'replace' || method === 'replaceAll') expected = replacedLength(receiver, args, method === 'replaceAll');
  else if (method === 'join' && Array.isArray(receiver)) {
    expected = joinedLength(receiver, args[0] === undefined ? ',' : String(args[0]), budget);
  }
  if (expected > MAX_VALUE_LENGTH) throw new MarkupLimitError('value');
  return built(budget, prototype[method].apply(receiver, args));
}

function binaryOperation(operator, a, b) {
  switch (operator) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return a / b;
    case '%':
      return a % b;
    case '**':
      return a ** b;
    case '<':
      return a < b;
    case '>':
      return a > b;
    case '<=':
      return a <= b;
    case '>=':
      return a >= b;
    case '==':
      return a == b; // markup keeps JavaScript's loose equality
    case '!=':
      return a != b;
    case '===':
      return a === b;
    case '!==':
      return a !== b;
    default:
      throw blocked();
  }
}

function evaluateTree(node, budget) {
  spend(budget, 1);
  switch (node.type) {
    case 'literal':
      return node.value;
    case 'group':
      return evaluateTree(node.expression, budget);
    case 'sequence':
      return node.expressions.map((child) => evaluateTree(child, budget))[node.expressions.length - 1];
    case 'array':
      return node.elements.map((child) => evaluateTree(child, budget));
    case 'object': {
      const object = {};
      for (const property of node.properties) object[property.key] = evaluateTree(property.value, budget);
      return object;
    }
    case 'unary': {
      const value = evaluateTree(node.argument, budget);
      if (node.operator === '!') return !value;
      if (node.operator === '-') return -value;
      if (node.operator === '+') return +value;
      return typeof value;
    }
    case 'binary': {
      const value = binaryOperation(node.operator, evaluateTree(node.left, budget), evaluateTree(node.right, budget));
      return typeof value === 'string' ? built(budget, value) : value;
    }
    case 'logical': {
      const left = evaluateTree(node.left, budget);
      if (node.operator === '&&') return left && evaluateTree(node.right, budget);
      if (node.operator === '||') return left || evaluateTree(node.right, budget);
      return left !== null && left !== undefined ? left : evaluateTree(node.right, budget);
    }
    case 'conditional':
      return evaluateTree(node.test, budget) ? evaluateTree(node.consequent, budget) : evaluateTree(node.alternate, budget);
    case 'member': {
      if (node.object.type === 'math') {
        if (MATH_CONSTANTS.includes(node.property.value)) return Math[node.property.value];
        throw blocked();
      }
      const object = evaluateTree(node.object, budget);
      return readProperty(object, String(evaluateTree(node.property, budget)));
    }
    case 'call': {
      const args = node.args.map((child) => evaluateTree(child, budget));
      if (node.object.type === 'math') {
        if (!MATH_FUNCTIONS.includes(node.method)) throw blocked();
        return Math[node.method](...args);
      }
      return callMethod(evaluateTree(node.object, budget), node.method, args, budget);
    }
    default:
      throw blocked(); // a bare Math
  }
}

const VARIABLE = /\$(\w+)/g;

/** Replaces every "$name" by the variable's value written as JSON ("undefined" when unset). */
function substituteVariables(expression, lookup, budget) {
  return expression.replace(VARIABLE, (match, name) => {
    const value = lookup(name);
    if (value === undefined) return 'undefined';
    if (value === null) return 'null';
    const json = JSON.stringify(value);
    if (json === undefined) return 'undefined';
    // The text is read again below; a big value named many times is paid for each time.
    spend(budget, json.length);
    return json;
  });
}

// An expression's value on the budget of the expansion it belongs to.
function evaluate(expression, context, budget) {
  let text = String(expression);
  let tree;
  try {
    text = substituteVariables(text, context.lookup, budget);
    spend(budget, text.length);
    tree = parseExpression(text);
  } catch (error) {
    if (error instanceof MarkupLimitError) throw error;
    // Unreadable text, and nesting deep enough to exhaust the stack, are outside the grammar.
    if (error instanceof BlockedExpression || error instanceof RangeError) {
      context.warn('[Revealer] Blocked unsafe expression:', text);
    } else {
      context.warn('[Revealer] Expression error:', text, error);
    }
    return undefined;
  }
  try {
    return evaluateTree(tree, budget);
  } catch (error) {
    if (error instanceof MarkupLimitError) throw error;
    if (error instanceof BlockedExpression) context.warn('[Revealer] Blocked unsafe expression:', text);
    else context.warn('[Revealer] Expression error:', text, error);
    return undefined;
  }
}

/**
 * The value of an expression against the context's variable lookup. Blocked or failing expressions
 * warn through the context and give undefined; only a MarkupLimitError is thrown.
 */
function evaluateExpression(expression, context) {
  return evaluate(expression, context, newBudget());
}

/* ---------- logic expansion ---------- */

/** Loops stop after this many items per expansion so a runaway loop cannot freeze the page. */
const MAX_LOOP_ITEMS = 10000;

const RANGE_FORM = /^range\(([\s\S]*)\)$/;

function* loopItems(iterable, context, budget) {
  const range = RANGE_FORM.exec(iterable.trim());
  const bounds = range && splitArguments(range[1]);
  if (bounds && bounds.length === 2) {
    const from = evaluate(bounds[0], context, budget);
    const to = evaluate(bounds[1], context, budget);
    const a = from === undefined ? 0 : from;
    const b = to === undefined ? 0 : to;
    if (typeof a !== 'number' || typeof b !== 'number') return;
    for (let k = a; k < b; k++) yield k;
    return;
  }
  const value = evaluate(iterable, context, budget);
  if (Array.isArray(value)) {
    yield* value;
  } else if (typeof value === 'number') {
    for (let k = 0; k < Math.floor(value); k++) yield k;
  }
}

// Emits a token made by the logic (a printed value, a branch or loop body) against the budget.
function emit(out, token, budget) {
  budget.output += token.text.length;
  if (budget.output > MAX_OUTPUT_LENGTH) throw new MarkupLimitError('output');
  out.push(token);
}

// Reads a branch or loop body one level deeper, after paying for reading it.
function expandBody(out, body, context, budget, depth) {
  if (depth > MAX_LOGIC_NESTING) throw new MarkupLimitError('nesting');
  spend(budget, body.length);
  expandInto(out, tokenise(body, context.tokenOptions), context, budget, depth);
}

function expandInto(out, tokens, context, budget, depth) {
  for (const token of tokens) {
    if (token.type !== 'logic') {
      // The node's own text passes through as it is; only what logic makes is counted.
      if (depth === 0) out.push(token);
      else emit(out, token, budget);
      continue;
    }
    const statement = token.statement;
    switch (statement.kind) {
      case 'set':
        context.assign(statement.name, evaluate(statement.expression, context, budget));
        break;
      case 'print': {
        let value = evaluate(statement.expression, context, budget);
        if ((value === undefined || value === null) && statement.fallback !== null) {
          value = evaluate(statement.fallback, context, budget);
        }
        if (value === undefined || value === null) break;
        let textValue = String(value);
        if (statement.cap !== null && evaluate(statement.cap, context, budget)) {
          textValue = textValue.charAt(0).toUpperCase() + textValue.slice(1);
        }
        emit(out, { type: 'word', text: textValue }, budget);
        break;
      }
      case 'log':
        context.log('[Revealer log]', evaluate(statement.expression, context, budget));
        break;
      case 'if': {
        const body = evaluate(statement.condition, context, budget) ? statement.thenBody : statement.elseBody;
        if (body) expandBody(out, body, context, budget, depth + 1);
        break;
      }
      case 'for':
        for (const item of loopItems(statement.iterable, context, budget)) {
          if (budget.loopItems >= MAX_LOOP_ITEMS) {
            context.warn(`[Revealer] Loop stopped after ${MAX_LOOP_ITEMS} items:`, statement.iterable);
            break;
          }
          budget.loopItems++;
          spend(budget, 1);
          context.assignLocal(statement.variable, item);
          expandBody(out, statement.body + (context.loopBodySuffix || ''), context, budget, depth + 1);
        }
        break;
    }
  }
  return out;
}

/**
 * Expands a node's logic once, left to right; every other token passes through unchanged. Throws a
 * MarkupLimitError when the node runs out of budget (see the limits above).
 */
function expandLogic(tokens, context) {
  return expandInto([], tokens, context, newBudget(), 0);
}

const MarkupCore = {
  tokenise,
  splitArguments,
  parseAction,
  parseStatement,
  parseExpression,
  evaluateExpression,
  expandLogic,
  MarkupLimitError,
  MAX_LOOP_ITEMS,
};
// ---- end of the embedded core: the build copies everything above this line into revealer.js ----

export default MarkupCore;
export {
  tokenise,
  splitArguments,
  parseAction,
  parseStatement,
  parseExpression,
  evaluateExpression,
  expandLogic,
  MarkupLimitError,
  MAX_LOOP_ITEMS,
};
