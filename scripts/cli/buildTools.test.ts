import { inflateRawSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { pageTools } from '../../editor/src/build/tools/pageTools';
import { createNodeTools } from './nodeTools';

// The command line builds with other tools than the page; both must give a game that behaves the same.
describe.each([
  ['page', pageTools],
  ['node', createNodeTools()],
] as const)('the %s build tools', (_name, tools) => {
  it.each([
    // Scene code calls the top-level names of classic scripts, so they must survive.
    [
      'script',
      'function keepName(value) { const local = value + 1; return local; }\nvar shared = keepName(2);',
      false,
      ['function keepName(', 'var shared='],
      ['local'],
      'shared',
    ],
    // In a module they are local and may go.
    ['module', 'function hidden() { return 1; }\nexport const visible = hidden() + 1;', true, ['export const visible='], ['hidden'], null],
    ['non-ASCII text', 'var   greeting = "Ça va — 日本";', false, ['Ça va — 日本'], [], 'greeting'],
  ])('minifies a %s', async (_kind, code, asModule, kept, gone, result) => {
    const out = await tools.minifyScript(code, asModule);
    expect(out.length).toBeLessThan(code.length);
    for (const text of kept) expect(out).toContain(text);
    for (const text of gone) expect(out).not.toContain(text);
    // A script still gives what the original gives.
    if (result) expect(new Function(`${out}; return ${result};`)()).toBe(new Function(`${code}; return ${result};`)());
  });

  it('refuses a script that does not parse', async () => {
    await expect(tools.minifyScript('const = 1;', false)).rejects.toThrow(/\w/);
  });

  it('deflates and checksums as zip needs', async () => {
    const data = new TextEncoder().encode('the lantern keeper '.repeat(500));
    const deflated = await tools.deflateRaw(data);
    expect(deflated.length).toBeLessThan(data.length / 10);
    expect(new Uint8Array(inflateRawSync(deflated))).toEqual(data);
    expect(tools.crc32(new TextEncoder().encode('123456789'))).toBe(0xcbf43926);
    expect(tools.crc32(new Uint8Array())).toBe(0);
  });
});

it('the node tools check that a script parses without running it', () => {
  const { parsesAsScript } = createNodeTools();
  expect(parsesAsScript!('globalThis.checkedScriptRan = true;')).toBe(true);
  expect('checkedScriptRan' in globalThis).toBe(false);
  expect(parsesAsScript!('({\nbroken() { return ( },\n})')).toBe(false);
});
