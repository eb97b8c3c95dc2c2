// Types of the story markup core (core.js), which stays plain JavaScript so that the game's
// revealer.js can carry its exact text.

export type Statement =
  | { kind: 'set'; name: string; expression: string }
  | { kind: 'print'; expression: string; fallback: string | null; cap: string | null }
  | { kind: 'log'; expression: string }
  | { kind: 'if'; condition: string; thenBody: string; elseBody: string }
  | { kind: 'for'; variable: string; iterable: string; body: string };

export type Token =
  | { type: 'comment' | 'space' | 'word' | 'action'; text: string }
  | { type: 'tag'; text: string; name: string; closing: boolean; payload: string[] }
  | { type: 'logic'; text: string; statement: Statement }
  /** Only with `previewLinks`: "[AutoLink(target)]". */
  | { type: 'autolink'; text: string; target: string }
  /** Only with `previewLinks`: "[LinkOption(target, label)]", quotes kept. */
  | { type: 'option'; text: string; target: string; label: string }
  /** Only with `keepUnread`: a "{…}" block that is no statement (the game drops it). */
  | { type: 'unread'; text: string };

export interface TokeniseOptions {
  /** The story preview's reading of link actions as their own tokens. */
  previewLinks?: boolean;
  /** Keeps blocks that are no statement as "unread" tokens, so the story preview can point at them. */
  keepUnread?: boolean;
}

export interface Action {
  name: string;
  args: string[];
  kwargs: Record<string, string>;
}

/** What the reader of the markup supplies: where variables come from and where effects go. */
export interface ExpressionContext {
  lookup(name: string): unknown;
  warn(...args: unknown[]): void;
}

export interface ExpansionContext extends ExpressionContext {
  /** A set statement. */
  assign(name: string, value: unknown): void;
  /** A loop variable. */
  assignLocal(name: string, value: unknown): void;
  log(...args: unknown[]): void;
  /** Appended to every loop body before it is read (the story preview adds a line feed). */
  loopBodySuffix?: string;
  tokenOptions?: TokeniseOptions;
}

export type ExpressionTree = { type: string; [field: string]: unknown };

export function tokenise(source: string | null | undefined, options?: TokeniseOptions): Token[];
export function splitArguments(text: string): string[];
export function parseAction(raw: string): Action;
export function parseStatement(text: string, elseBody?: string | null): Statement | null;
export function parseExpression(source: string): ExpressionTree;
/** Blocked or failing expressions warn and give undefined; past a budget it throws MarkupLimitError. */
export function evaluateExpression(expression: string, context: ExpressionContext): unknown;
/** Throws MarkupLimitError when the node's logic runs past a budget. */
export function expandLogic(tokens: Token[], context: ExpansionContext): Token[];
export const MAX_LOOP_ITEMS: number;

export type MarkupLimit = 'steps' | 'output' | 'value' | 'nesting';

/** An expansion ran out of one of its budgets; its `message` is readable as it stands. */
export class MarkupLimitError extends Error {
  readonly limit: MarkupLimit;
}

declare const MarkupCore: {
  tokenise: typeof tokenise;
  splitArguments: typeof splitArguments;
  parseAction: typeof parseAction;
  parseStatement: typeof parseStatement;
  parseExpression: typeof parseExpression;
  evaluateExpression: typeof evaluateExpression;
  expandLogic: typeof expandLogic;
  MarkupLimitError: typeof MarkupLimitError;
  MAX_LOOP_ITEMS: number;
};
export default MarkupCore;
