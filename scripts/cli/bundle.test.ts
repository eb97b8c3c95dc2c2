import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { isBundleFresh } from './bundle.mjs';

describe('the command-line bundle', () => {
  const root = mkdtempSync(join(tmpdir(), 'ostrel-bundle-'));
  afterAll(() => rmSync(root, { recursive: true, force: true }));

  const write = (path: string, content: string) => {
    mkdirSync(join(root, path, '..'), { recursive: true });
    writeFileSync(join(root, path), content);
  };
  const hash = (content: string) => createHash('sha256').update(content).digest('hex');

  it('is rebuilt when missing or when a source changed or is gone, and reused otherwise', () => {
    expect(isBundleFresh(root)).toBe(false);
    write('editor/src/a.ts', 'one');
    write('build/cli/inputs.json', JSON.stringify({ 'editor/src/a.ts': hash('one') }));
    expect(isBundleFresh(root)).toBe(false); // no bundle yet
    write('build/cli/ostrel.mjs', 'bundle');
    expect(isBundleFresh(root)).toBe(true);
    write('editor/src/a.ts', 'two');
    expect(isBundleFresh(root)).toBe(false);
    rmSync(join(root, 'editor/src/a.ts'));
    expect(isBundleFresh(root)).toBe(false);
  });
});
