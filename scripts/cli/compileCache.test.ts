import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openCompileCache } from './compileCache';

const bytes = (text: string) => new TextEncoder().encode(text);
const text = (value: Uint8Array | undefined) => value && new TextDecoder().decode(value);

describe('the compile cache of the command line', () => {
  let folder = '';
  afterEach(() => rmSync(folder, { recursive: true, force: true }));
  const open = (version = 'v1', project = '/projects/lantern') => openCompileCache(folder, project, version);

  it('gives the next build of the same code what the last build used, and nothing else', () => {
    folder = join(mkdtempSync(join(tmpdir(), 'ostrel-cache-')), 'cache');
    const first = open();
    first.set('a', bytes('{"problem":null}\nscene a — ünïcode'));
    first.set('b', bytes('scene b'));
    first.set('empty', bytes(''));
    first.save();
    expect(statSync(folder).mode & 0o777).toBe(0o700);

    const second = open();
    expect([text(second.get('a')), text(second.get('empty')), second.get('gone')]).toEqual([
      '{"problem":null}\nscene a — ünïcode',
      '',
      undefined,
    ]);
    second.save();
    const third = open();
    expect([text(third.get('a')), third.get('b')]).toEqual(['{"problem":null}\nscene a — ünïcode', undefined]);

    expect(open('v2').get('a')).toBeUndefined();
    expect(open('v1', '/projects/other').get('a')).toBeUndefined();
    expect(readdirSync(folder).filter((name) => name.endsWith('.tmp'))).toEqual([]);
  });

  it.each([
    ['garbage', 'not a cache'],
    ['a head that lies about lengths', '{"version":"v1","entries":[["a",500]]}\nshort'],
    ['a head with bad lengths', '{"version":"v1","entries":[["a",-1]]}\n'],
    ['no head line', '{"version":"v1","entries":[]}'],
  ])('starts empty from %s', (_name, content) => {
    folder = mkdtempSync(join(tmpdir(), 'ostrel-cache-'));
    const cache = open();
    cache.set('a', bytes('kept'));
    cache.save();
    const [file] = readdirSync(folder);
    writeFileSync(join(folder, file!), content);
    expect(open().get('a')).toBeUndefined();
  });

  it('keys input lists apart however their texts split', () => {
    folder = mkdtempSync(join(tmpdir(), 'ostrel-cache-'));
    const cache = open();
    expect(cache.keyOf(['ab', 'c'])).not.toBe(cache.keyOf(['a', 'bc']));
    expect(cache.keyOf(['ab', bytes('c')])).toBe(cache.keyOf(['ab', 'c']));
  });
});
