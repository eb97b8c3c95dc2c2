import { describe, expect, it, vi } from 'vitest';
import { expandNode, type PreviewToken } from './expand';

const quiet = { warn: vi.fn(), log: vi.fn() };

/** The tokens as short strings: words and spaces by their text, the rest by type and fields. */
function read(tokens: PreviewToken[]): string[] {
  return tokens.map((token) => {
    switch (token.type) {
      case 'word':
      case 'space':
        return token.text;
      case 'autolink':
        return `autolink:${token.target}`;
      case 'option':
        return `option:${token.target}|${token.label}`;
      case 'action':
        return `action:${token.text}`;
      case 'error':
        return `error:${token.problem.kind}:${token.text}`;
      default:
        return token.type;
    }
  });
}

describe('the preview reading a node', () => {
  it.each([
    ['an auto-link is its own token, target trimmed', '[AutoLink( dawn )]', {}, ['autolink:dawn']],
    ['an option splits at the first comma and keeps quotes', '[LinkOption(cove, "Go, now")]', {}, ['option:cove|"Go, now"']],
    ['an option without a comma stays an action', '[LinkOption(cove)]', {}, ['action:[LinkOption(cove)]']],
    ['other actions stay actions', '[AwaitClick]', {}, ['action:[AwaitClick]']],
    ['a lookup reads the preview copy', '{$name}', { name: 'Wren' }, ['Wren']],
    ['a missing variable prints nothing', '{$missing}', {}, []],
    ['inherited names are no variables', '{print($constructor)}{print($toString)}', {}, []],
    ['a loop body ends in a line feed', '{for ($i in 2)\nx\n}', {}, ['x', '\n', 'x', '\n']],
  ])('%s', (_, content, variables, expected) => {
    expect(read(expandNode(content, { ...variables }, quiet).tokens)).toEqual(expected);
  });

  it('sets only the variables the copy already holds', () => {
    const variables: Record<string, unknown> = { count: 1 };
    const { tokens } = expandNode('{set($count, $count + 1)}{set($ghost, 5)}{$count}{$ghost}', variables, quiet);
    expect(variables).toEqual({ count: 2 });
    expect(read(tokens)).toEqual(['2']);
  });

  it('shows hostile or unreadable logic highlighted with its problem, never evaluated', () => {
    const warn = vi.fn();
    const content = 'A {constructor.constructor("alert(1)")()} B {print(constructor.constructor("alert(1)")())} C {print($n +)}';
    const { tokens, problems } = expandNode(content, { n: 1 }, { warn, log: vi.fn() });
    expect(read(tokens)).toEqual([
      'A',
      ' ',
      'error:unread:{constructor.constructor("alert(1)")()}',
      ' ',
      'B',
      ' ',
      'error:blocked:{print(constructor.constructor("alert(1)")())}',
      ' ',
      'C',
      ' ',
      'error:blocked:{print($n +)}',
    ]);
    expect(problems.map((problem) => problem.kind)).toEqual(['unread', 'blocked', 'blocked']);
    // The console still gets the interpreter's warnings.
    expect(warn).toHaveBeenCalled();
  });

  it('runs the sets of a node with problems once', () => {
    const variables: Record<string, unknown> = { n: 1 };
    const { tokens } = expandNode('{set($n, $n + 1)}{print($n +)}{$n}', variables, quiet);
    expect(variables).toEqual({ n: 2 });
    expect(read(tokens)).toEqual(['error:blocked:{print($n +)}', '2']);
  });

  it('turns a node whose logic runs past its budget into one error instead of throwing', () => {
    const content = `Before {for ($i in 10000)\n${'x'.repeat(200)}\n}`;
    const { tokens, problems } = expandNode(content, {}, quiet);
    expect(tokens).toHaveLength(1);
    expect(tokens[0]).toMatchObject({ type: 'error', text: content, problem: { kind: 'limit' } });
    expect(problems).toHaveLength(1);
  });
});
