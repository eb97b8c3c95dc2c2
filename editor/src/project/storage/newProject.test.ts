import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { PathError } from '../paths';
import { readProjectArchive } from './newProject';

async function archiveWith(name: string): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file('project.json', '{}');
  zip.file('assets/a.txt', 'a');
  zip.file(name, 'payload');
  return zip.generateAsync({ type: 'uint8array' });
}

describe('reading project archives', () => {
  it('reads every file entry at its path', async () => {
    const files = await readProjectArchive(await archiveWith('assets/chapters/first.oxcp'));
    expect(files.map((file) => file.path.join('/')).sort()).toEqual(['assets/a.txt', 'assets/chapters/first.oxcp', 'project.json']);
    expect(new TextDecoder().decode(files.find((file) => file.path[0] === 'assets' && file.path[1] === 'chapters')!.bytes)).toBe('payload');
  });

  // The zip library tidies names like "../x" into "x"; the stored name is what is checked.
  it.each([
    '../escaped.txt',
    'assets/../../escaped.txt',
    '/etc/escaped.txt',
    'assets\\..\\escaped.txt',
    'C:/escaped.txt',
    'c:escaped.txt',
    './a.txt',
    'assets//a.txt',
  ])('refuses the whole archive when it holds %j', async (name) => {
    await expect(readProjectArchive(await archiveWith(name))).rejects.toThrow(PathError);
  });
});
