// A node's markup as the story preview reads it: the shared lexer and logic with the preview's own
// differences (link actions as tokens, variables only from the preview's copy, sets only of
// variables that exist, loop bodies ending in a line feed), and every problem the logic meets
// kept beside the text instead of only on the console.
import { expandLogic, MarkupLimitError, tokenise, type Token, type TokeniseOptions } from '../../markup/core';

export type VariableTable = Record<string, unknown>;

export type ProblemKind = 'blocked' | 'expression' | 'loop' | 'unread' | 'limit';

/** Something in the node's markup the preview could not read as the author meant. */
export interface MarkupProblem {
  kind: ProblemKind;
  /** The markup or expression concerned, as written or as evaluated. */
  detail: string;
}

/** The preview's tokens: the core's, plus markup shown highlighted where it could not be read. */
export type PreviewToken = Exclude<Token, { type: 'logic' } | { type: 'unread' }> | { type: 'error'; text: string; problem: MarkupProblem };

export interface ExpandedNode {
  tokens: PreviewToken[];
  problems: MarkupProblem[];
}

const tokenOptions: TokeniseOptions = { previewLinks: true, keepUnread: true };

/** How much of a node that stopped the logic is shown highlighted. */
const SHOWN_OF_STOPPED_NODE = 2000;

const own = (table: object, name: string) => Object.prototype.hasOwnProperty.call(table, name);

// The interpreter's warnings start with a fixed phrase naming what went wrong.
function problemOf(args: unknown[]): MarkupProblem {
  const [head, subject] = args;
  const text = typeof head === 'string' ? head : '';
  const detail = typeof subject === 'string' ? subject : String(subject ?? '');
  if (text.includes('Blocked unsafe expression')) return { kind: 'blocked', detail };
  if (text.includes('Loop stopped')) return { kind: 'loop', detail };
  return { kind: 'expression', detail };
}

/**
 * Lexes and expands `content` against `variables`, which set statements change in place (only
 * names it already holds). Never throws: a node whose logic runs past the markup budget comes back
 * as one highlighted error token.
 */
export function expandNode(
  content: string,
  variables: VariableTable,
  console: Pick<Console, 'warn' | 'log'> = globalThis.console,
): ExpandedNode {
  const before = structuredClone(variables);
  try {
    const source = tokenise(content, tokenOptions);
    // Most nodes raise no warning and are expanded once over the plain list. A node that does is
    // read again from the same variables, following the expansion token by token (an iterator is
    // several times slower) to place each problem after the block that raised it.
    const plain = expandOnce(source, variables, console, false);
    if (!plain.warned) return plain.node;
    for (const name of Object.keys(variables)) delete variables[name];
    Object.assign(variables, before);
    return expandOnce(source, variables, { warn: () => {}, log: () => {} }, true).node;
  } catch (error) {
    const detail = error instanceof MarkupLimitError ? error.message : String(error);
    console.warn('[Revealer] Story preview stopped:', error);
    const problem: MarkupProblem = { kind: 'limit', detail };
    const shown = content.length > SHOWN_OF_STOPPED_NODE ? `${content.slice(0, SHOWN_OF_STOPPED_NODE)}…` : content;
    return { tokens: [{ type: 'error', text: shown, problem }], problems: [problem] };
  }
}

function expandOnce(
  source: Token[],
  variables: VariableTable,
  console: Pick<Console, 'warn' | 'log'>,
  placeProblems: boolean,
): { node: ExpandedNode; warned: boolean } {
  const locals: VariableTable = {};
  let warned = false;
  let raised: MarkupProblem[] = [];
  const context = {
    lookup: (name: string) => (own(locals, name) ? locals[name] : own(variables, name) ? variables[name] : undefined),
    assign: (name: string, value: unknown) => {
      if (own(variables, name)) variables[name] = value;
    },
    assignLocal: (name: string, value: unknown) => {
      locals[name] = value;
    },
    warn: (...args: unknown[]) => {
      console.warn(...args);
      warned = true;
      raised.push(problemOf(args));
    },
    log: (...args: unknown[]) => console.log(...args),
    loopBodySuffix: '\n',
    tokenOptions,
  };

  // Warnings raised while a top-level token expands belong to that token.
  function* followed(tokens: Token[]): Generator<Token | PreviewToken> {
    for (const token of tokens) {
      raised = [];
      yield token;
      for (const problem of raised) yield { type: 'error', text: token.text, problem };
    }
  }

  // The core walks its input with for…of, so it reads the iterator one token at a time.
  const input = placeProblems ? (followed(source) as unknown as Token[]) : source;
  const tokens = (expandLogic(input, context) as (Token | PreviewToken)[]).flatMap(previewTokens);
  const problems = tokens.flatMap((token) => (token.type === 'error' ? [token.problem] : []));
  return { node: { tokens, problems }, warned };
}

// Blocks the lexer could not read as a statement (at any depth) become highlighted errors.
function previewTokens(token: Token | PreviewToken): PreviewToken[] {
  if (token.type === 'logic') return [];
  if (token.type !== 'unread') return [token];
  return [{ type: 'error', text: token.text, problem: { kind: 'unread', detail: token.text } }];
}
