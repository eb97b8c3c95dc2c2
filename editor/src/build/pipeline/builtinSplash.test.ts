import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { readSplashPack } from './builtinSplash';

async function pack(files: Record<string, string>): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [path, text] of Object.entries(files)) zip.file(path, text);
  zip.folder('empty folder');
  return zip.generateAsync({ type: 'uint8array' });
}

describe('reading a built-in splash pack', () => {
  it('takes the last scene and the files, leaving out credits, resource forks and folders', async () => {
    const result = await readSplashPack(await pack({
      'First.oxsc': 'first', 'sub/Second.OXSC': 'second', 'Fonts/Astloch-700.woff2': 'font', 'credits.oxcd': '{}',
      '__MACOSX/Fonts/._Astloch-700.woff2': 'fork', 'Fonts/._Hidden.woff2': 'fork',
    }), 'ostrel');
    expect(result?.scene).toEqual({ originalName: 'Second.OXSC', text: 'second' });
    expect(result?.files.map(({ name, originalName, kind, relativePath, source }) => ({ name, originalName, kind, relativePath, source }))).toEqual([
      { name: 'astloch-700.woff2', originalName: 'Astloch-700.woff2', kind: 'font', relativePath: 'fonts/astloch-700.woff2', source: 'splash "ostrel": Fonts/Astloch-700.woff2' },
    ]);
  });

  it('is not available without a scene', async () => {
    expect(await readSplashPack(await pack({ 'logo.svg': '<svg/>' }), 'ostrel')).toBeNull();
  });
});
