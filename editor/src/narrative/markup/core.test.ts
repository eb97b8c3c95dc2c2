import { describe, expect, it, vi } from 'vitest';
import {
  evaluateExpression,
  expandLogic,
  parseAction,
  MarkupLimitError,
  parseStatement,
  splitArguments,
  tokenise,
  type ExpansionContext,
  type MarkupLimit,
  type Token,
} from './core.js';

/** One short line per token, so a golden table stays readable. */
function show(tokens: Token[]): string[] {
  return tokens.map((t) => {
    if (t.type === 'tag') return `tag ${t.closing ? '/' : ''}${t.name}${t.payload.length ? ` [${t.payload.join('|')}]` : ''}`;
    if (t.type === 'logic') return `logic ${t.statement.kind}`;
    if (t.type === 'autolink') return `autolink ${t.target}`;
    if (t.type === 'option') return `option ${t.target} / ${t.label}`;
    return `${t.type} ${JSON.stringify(t.text)}`;
  });
}

function contextWith(variables: Record<string, unknown> = {}) {
  const warnings: unknown[][] = [];
  const logs: unknown[][] = [];
  const context: ExpansionContext = {
    lookup: (name) => variables[name],
    assign: (name, value) => {
      variables[name] = value;
    },
    assignLocal: (name, value) => {
      variables[name] = value;
    },
    log: (...args) => logs.push(args),
    warn: (...args) => warnings.push(args),
  };
  return { context, variables, warnings, logs };
}

function expandText(source: string, variables: Record<string, unknown> = {}) {
  const run = contextWith(variables);
  const words = expandLogic(tokenise(source), run.context)
    .map((t) => (t.type === 'word' || t.type === 'space' ? t.text : ''))
    .join('');
  return { ...run, words };
}

describe('tokenise', () => {
  it.each<[string, string, string[]]>([
    ['words and spaces kept verbatim', 'Hi  there\n', ['word "Hi"', 'space "  "', 'word "there"', 'space "\\n"']],
    ['no-break space is white space', 'a\u00a0b', ['word "a"', 'space "\u00a0"', 'word "b"']],
    ['tags split at single spaces', '<link a b>x</link>', ['tag link [a|b]', 'word "x"', 'tag /link']],
    ['a "<" with no ">" later is a word', 'a<b', ['word "a"', 'word "<"', 'word "b"']],
    [
      'prose "<" swallows up to ">"',
      'if a < b then c > d',
      ['word "if"', 'space " "', 'word "a"', 'space " "', 'tag  [b|then|c|]', 'space " "', 'word "d"'],
    ],
    ['action inside a word', 'seconds[Pause(1)].', ['word "seconds"', 'action "[Pause(1)]"', 'word "."']],
    ['one line feed after an action is dropped', '[AwaitClick]\n\nNext', ['action "[AwaitClick]"', 'space "\\n"', 'word "Next"']],
    ['a "[" with no "]" later is a word', 'x [y', ['word "x"', 'space " "', 'word "["', 'word "y"']],
    ['comment takes its line feed', 'a/* note */\nb', ['word "a"', 'comment "/* note */\\n"', 'word "b"']],
    ['unclosed comment runs to the end', 'a /* b', ['word "a"', 'space " "', 'comment "/* b"']],
    ['backtick line feed joins lines', 'one`\ntwo', ['word "one"', 'word "two"']],
    ['a line holding only a backtick removes one break', 'one\n`\ntwo', ['word "one"', 'space "\\n"', 'word "two"']],
    ['other backticks are text', 'a`b', ['word "a`b"']],
    ['"]", ">" and "}" are ordinary', 'a] b> c}', ['word "a]"', 'space " "', 'word "b>"', 'space " "', 'word "c}"']],
    ['a block that is no statement vanishes with its line feed', 'a{nothing}\nb', ['word "a"', 'word "b"']],
    ['nested braces are counted', '{set($o, {a: {b: 1}})}x', ['logic set', 'word "x"']],
    ['else after a non-conditional is consumed', '{set($a, 1)} else {ignored}x', ['logic set', 'word "x"']],
    ['unclosed block takes the rest', 'a {set($x, 1 b c', ['word "a"', 'space " "']],
    ['text after a closed print is ignored', '{print($x) b c}', ['logic print']],
    ['non-ASCII words', 'Zoë 東京へ', ['word "Zoë"', 'space " "', 'word "東京へ"']],
  ])('%s', (_name, source, expected) => {
    expect(show(tokenise(source))).toEqual(expected);
  });

  it('reads link actions as their own tokens for the story preview', () => {
    const tokens = tokenise('[AutoLink( next )][LinkOption(a, "Yes, please")][LinkOption(b)]', { previewLinks: true });
    expect(show(tokens)).toEqual(['autolink next', 'option a / "Yes, please"', 'action "[LinkOption(b)]"']);
  });

  it('looks for the closing ">" and "]" once, not again at every "<" and "["', () => {
    const source = 'a<'.repeat(2_000) + '>' + 'b['.repeat(2_000) + ']' + '<['.repeat(2_000);
    const indexOf = vi.spyOn(String.prototype, 'indexOf');
    try {
      const tokens = tokenise(source);
      expect(tokens.filter((t) => t.type === 'tag')).toHaveLength(1);
      expect(tokens.filter((t) => t.type === 'action')).toHaveLength(1);
      expect(tokens).toHaveLength(2 + 2 + 4_000);
      expect(indexOf.mock.calls.length).toBeLessThan(10);
    } finally {
      indexOf.mockRestore();
    }
  });
});

describe('statements', () => {
  it.each<[string, ReturnType<typeof parseStatement>]>([
    ['set($a, 1)', { kind: 'set', name: 'a', expression: '1' }],
    ['set ($list, [1, 2])', { kind: 'set', name: 'list', expression: '[1,2]' }],
    ['set($a)', null],
    ['  $name ', { kind: 'print', expression: '$name', fallback: null, cap: null }],
    ['print($n, "friend", cap=true)', { kind: 'print', expression: '$n', fallback: '"friend"', cap: 'true' }],
    ['print($n, Fallback = "x", other=1, "late")', { kind: 'print', expression: '$n', fallback: '"x"', cap: null }],
    ['log("hi", $a)', { kind: 'log', expression: '"hi", $a' }],
    ['if ($a > 1)\nbig\nelse\nsmall', { kind: 'if', condition: '$a > 1', thenBody: 'big', elseBody: 'small' }],
    ['if(f(x))  \n yes ', { kind: 'if', condition: 'f(x)', thenBody: 'yes', elseBody: '' }],
    ['if ($a) yes', null],
    ['for ($i in range(1, 4))\nItem', { kind: 'for', variable: 'i', iterable: 'range(1, 4)', body: 'Item' }],
    ['for ($i in 3) x', null],
    ['print', null],
  ])('%j', (text, expected) => {
    expect(parseStatement(text)).toEqual(expected);
  });

  it('prefers an else block read by the lexer', () => {
    expect(parseStatement('if (x)\na\nelse\nb', 'c')).toMatchObject({ thenBody: 'a', elseBody: 'c' });
  });
});

describe('arguments and actions', () => {
  it.each<[string, string[]]>([
    ['a, b ,c', ['a', 'b', 'c']],
    ['f(a, b), c', ['f(a, b)', 'c']],
    ['"a, b", \'c, d\'', ['"a, b"', "'c, d'"]],
    ['"a \\" , b", c', ['"a \\" , b"', 'c']],
    ['a,', ['a']],
    ['a,,', ['a', '']],
    ['', []],
  ])('%j splits into %j', (text, expected) => {
    expect(splitArguments(text)).toEqual(expected);
  });

  it.each<[string, ReturnType<typeof parseAction>]>([
    ['[AwaitClick]', { name: 'AwaitClick', args: [], kwargs: {} }],
    ['[ AwaitClick() ]', { name: 'AwaitClick', args: [], kwargs: {} }],
    ['[SetCharacter(hero, variant = "happy")]', { name: 'SetCharacter', args: ['hero'], kwargs: { variant: 'happy' } }],
    ['[LinkOption(next, "Yes, please")]', { name: 'LinkOption', args: ['next', 'Yes, please'], kwargs: {} }],
    ['[LinkOption(next, Yes, please)]', { name: 'LinkOption', args: ['next', 'Yes', 'please'], kwargs: {} }],
    ['[Event(`a`, f(1, 2)) trailing]', { name: 'Event', args: ['a', 'f(1, 2)'], kwargs: {} }],
    ['[Broken(a, b]', { name: 'Broken', args: [], kwargs: {} }],
  ])('%s', (raw, expected) => {
    expect(parseAction(raw)).toEqual(expected);
  });
});

describe('expressions', () => {
  const variables = {
    score: 7,
    name: 'Zoë',
    city: '東京',
    list: [3, 1, 2],
    hero: { name: 'Ana', stats: { hp: 10 } },
    quote: 'say "hi"; \\ ok',
    unset: undefined,
  };

  it.each<[string, unknown]>([
    ['1 + 2 * 3 - 4 / 2 % 3', 5],
    ['2 ** 3 ** 2', 512],
    ['(-2) ** 2', 4],
    ['"a" + 1', 'a1'],
    ["'single' + `back`", 'singleback'],
    ['$score > 5 && $score <= 7', true],
    ['$score == "7"', true],
    ['$score === "7"', false],
    ['!$unset || "x"', true],
    ['$unset ?? "fallback"', 'fallback'],
    ['$score > 5 ? "win" : "lose"', 'win'],
    ['typeof $name', 'string'],
    ['-$score', -7],
    ['[1, 2, [3]][2][0]', 3],
    ['({a: 1, "b c": 2})["b c"]', 2],
    ['$hero.name + $hero.stats.hp', 'Ana10'],
    ['$hero.missing', undefined],
    ['$name.valueOf', undefined],
    ['(1, 2)', 2],
    ['$list.length + $name.length', 6],
    ['$name.toUpperCase()', 'ZOË'],
    ['$city + "へ"', '東京へ'],
    ['$quote.includes(";")', true],
    ['$list.includes(2) && $list.join("-") === "3-1-2"', true],
    ['$list.slice(1).concat([9])', [1, 2, 9]],
    ['(3.14159).toFixed(2)', '3.14'],
    ['Math.max(1, $score, 3) + Math.floor(2.7)', 9],
    ['Math.PI > 3', true],
    ['"\\u00e9\\n"', 'é\n'],
    ['0x10 + .5 + 1e2', 116.5],
    ['null', null],
  ])('%s is %j', (expression, expected) => {
    const run = contextWith({ ...variables });
    expect(evaluateExpression(expression, run.context)).toEqual(expected);
    expect(run.warnings).toEqual([]);
  });

  it.each([
    ['$name.constructor'],
    ['"".constructor.constructor("return this")()'],
    ['$hero.__proto__'],
    ['$hero["__proto__"]'],
    ['$list["constructor"]'],
    ['({__proto__: 1})'],
    ['[].concat.constructor'],
    ['$hero.toString()'],
    ['globalThis'],
    ['window.location'],
    ['alert(1)'],
    ['Function("x")'],
    ['Math.constructor'],
    ['Math'],
    ['eval'],
    ['range(1, 3)'],
    ['$name.repeat(1e9)'],
    ['`${1}`'],
    ['a = 1'],
    ['1; 2'],
    ['$'],
    [''],
    ['-2 ** 2'],
    ['012'],
    ['"unterminated'],
    ['"\\01"'],
    ['"\\x4"'],
    ['('.repeat(20_000) + '1' + ')'.repeat(20_000)],
  ])('blocks %s', (expression) => {
    const run = contextWith({ ...variables });
    expect(evaluateExpression(expression, run.context)).toBeUndefined();
    expect(run.warnings).toHaveLength(1);
    expect(run.warnings[0]![0]).toBe('[Revealer] Blocked unsafe expression:');
  });

  it('reports evaluation errors with the substituted text', () => {
    const run = contextWith({});
    expect(evaluateExpression('$missing.name', run.context)).toBeUndefined();
    expect(run.warnings[0]!.slice(0, 2)).toEqual(['[Revealer] Expression error:', 'undefined.name']);
    expect(run.warnings[0]![2]).toBeInstanceOf(TypeError);
  });

  it('substitutes values as JSON, so a variable cannot inject code', () => {
    const run = contextWith({ text: '") + alert(1) + ("' });
    expect(evaluateExpression('$text', run.context)).toBe('") + alert(1) + ("');
    expect(run.warnings).toEqual([]);
  });
});

describe('logic expansion', () => {
  it.each<[string, string, Record<string, unknown>, string]>([
    ['print with fallback', 'Hi {print($who, "friend")}!', {}, 'Hi friend!'],
    ['unquoted fallback prints nothing', 'Hi {print($who, friend)}!', {}, 'Hi !'],
    ['cap', '{print($who, cap=true)} waves', { who: 'zoë' }, 'Zoë waves'],
    ['non-ASCII value', '{$who}', { who: '東京' }, '東京'],
    ['null prints nothing', '({$who})', { who: null }, '()'],
    ['multi-line conditional', '{if ($n > 1)\nmany\n}', { n: 2 }, 'many'],
    ['else block', '{if ($n > 1)\nmany\n} else {\none\n}', { n: 1 }, 'one'],
    ['else line', '{if ($n > 1)\nmany\nelse\none\n}', { n: 1 }, 'one'],
    ['one-line conditional is nothing', '{if (true) yes}', {}, ''],
    ['range loop', '{for ($i in range(1, 4))\n{$i}\n}', {}, '123'],
    ['number loop', '{for ($i in 3)\n{$i}\n}', {}, '012'],
    ['array loop', '{for ($x in $xs)\n<b>{$x}</b>\n}', { xs: ['a', 'b'] }, 'ab'],
    ['empty or unset loops do nothing', '{for ($x in $xs)\nX\n}{for ($x in $nope)\nY\n}', { xs: [] }, ''],
    ['nested loops', '{for ($i in 2)\n{for ($j in 2)\n{$i}{$j},\n}\n}', {}, '00,01,10,11,'],
    ['range bounds may be unset', '{for ($i in range($from, 2))\n{$i}\n}', {}, '01'],
    ['set applies before later prints', '{set($n, $n + 1)}{$n}', { n: 1 }, '2'],
  ])('%s', (_name, source, variables, expected) => {
    expect(expandText(source, variables).words).toBe(expected);
  });

  it('repeats actions inside loop bodies and writes loop variables locally', () => {
    const run = contextWith({});
    const assigned: string[] = [];
    run.context.assign = (name) => assigned.push(name);
    const tokens = expandLogic(tokenise('{for ($i in 2)\n[Ping($i)]\n}'), run.context);
    expect(show(tokens)).toEqual(['action "[Ping($i)]"', 'action "[Ping($i)]"']);
    expect(assigned).toEqual([]);
    expect(run.variables.i).toBe(1);
  });

  it('logs with a prefix', () => {
    const run = expandText('{log("at", $n)}', { n: 3 });
    expect(run.logs).toEqual([['[Revealer log]', 3]]);
  });

  it('cuts runaway loops with a warning instead of freezing', () => {
    const run = expandText('{for ($i in 1e9)\nx\n}');
    expect(run.words).toHaveLength(10_000);
    expect(run.warnings[0]![0]).toMatch(/^\[Revealer\] Loop stopped after 10000 items:/);
    // The limit holds for the whole node, so nesting cannot multiply it.
    expect(expandText('{for ($i in 1e9)\n{for ($j in 1e9)\nx\n}\n}').words.length).toBeLessThan(10_000);
  });

  it('appends the loop body suffix the story preview asks for', () => {
    const run = contextWith({});
    run.context.loopBodySuffix = '\n';
    expect(show(expandLogic(tokenise('{for ($i in 2)\nx\n}'), run.context))).toEqual([
      'word "x"',
      'space "\\n"',
      'word "x"',
      'space "\\n"',
    ]);
  });
});

describe('budgets', () => {
  /** The error an expansion stopped with (or null) and how long it ran. */
  function expandTimed(source: string, variables: Record<string, unknown> = {}) {
    const run = contextWith(variables);
    const started = performance.now();
    let error: unknown = null;
    try {
      expandLogic(tokenise(source), run.context);
    } catch (caught) {
      error = caught;
    }
    return { error, ms: performance.now() - started };
  }

  // Each row ran for seconds to minutes, or took gigabytes, before the budgets.
  it.each<[string, string, Record<string, unknown>, MarkupLimit]>([
    ['a string doubled in a loop', '{set($s,"ab")}{for ($i in 40)\n{set($s,$s+$s)}\n}', {}, 'steps'],
    ['a string squared by replaceAll in a loop', '{set($s,"ab")}{for ($i in 40)\n{set($s,$s.replaceAll("",$s))}\n}', {}, 'value'],
    ['a replaceAll chain copying the text before every match', `{print("abcd"${'.replaceAll("", "$`$`$`$`")'.repeat(4)})}`, {}, 'value'],
    ['a join with the text itself between its characters', '{print($t.split("").join($t))}', { t: 'y'.repeat(2000) }, 'value'],
    ['a 4 KB loop body', `{for ($i in 10000)\n${'a '.repeat(2048)}\n}`, {}, 'output'],
    ['a long value named again and again', `{print(${'$big.length + '.repeat(8)}0)}`, { big: 'x'.repeat(900_000) }, 'steps'],
    ['conditionals nested past the limit', '{if (1)\n'.repeat(101) + 'x' + '\n}'.repeat(101), {}, 'nesting'],
    ['20,000 nested conditionals', '{if (1)\n'.repeat(20_000) + 'x' + '\n}'.repeat(20_000), {}, 'steps'],
  ])('%s stops with a limit error', (_name, source, variables, limit) => {
    const { error, ms } = expandTimed(source, variables);
    expect(error).toBeInstanceOf(MarkupLimitError);
    expect((error as MarkupLimitError).limit).toBe(limit);
    expect(ms).toBeLessThan(5000);
  });

  it('says which budget ran out', () => {
    expect((expandTimed('{if (1)\n'.repeat(101) + 'x' + '\n}'.repeat(101)).error as Error).message).toBe(
      'Story markup stopped: logic blocks are nested more than 100 deep.',
    );
  });

  it('leaves room for long stories: the longest loop, deep branches, a long passage in a branch', () => {
    const passage = 'The tide came in. '.repeat(5000);
    const branches = '{if (1)\n'.repeat(20) + '{for ($i in 10000)\n{print($i % 10)}\n}' + '\n}'.repeat(20);
    const run = expandText(`${branches}{if ($on)\n${passage}\n}`, { on: true });
    expect(run.warnings).toEqual([]);
    expect(run.words).toBe('0123456789'.repeat(1000) + passage.trim());
  });

  it('reads a loop head with a long run of white space in linear time', () => {
    const spaces = ' '.repeat(200_000);
    expect(expandTimed(`{for ($i in 1${spaces}x}`).ms).toBeLessThan(1000);
    expect(expandText(`{for ($i in 3${spaces})${spaces}\nx\n}`).words).toBe('xxx');
  });

  // The pattern loop heads were read with, quadratic on long white space but exact on short text.
  const FOR_PATTERN = /^for\s*\(\s*\$(\w+)\s+in\s+(.+?)\s*\)\s*\n([\s\S]*)$/;

  it('reads every short loop head as the pattern did', () => {
    const pieces = [' ', '\n', '\r', '\u2028', '\u00a0', ')', '(', 'x', '1', '$'];
    const heads = ['for ($i in', 'for($i in', 'for ( $ab\nin', 'for ($i in\n'];
    let seed = 7;
    const random = (n: number) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    const differing: string[] = [];
    for (let k = 0; k < 30_000; k++) {
      let text = heads[random(heads.length)]!;
      for (let n = random(9); n > 0; n--) text += pieces[random(pieces.length)];
      const match = FOR_PATTERN.exec(text);
      const expected = match && { kind: 'for', variable: match[1], iterable: match[2], body: match[3]!.trim() };
      if (JSON.stringify(parseStatement(text)) !== JSON.stringify(expected)) differing.push(text);
    }
    expect(differing).toEqual([]);
  });
});
