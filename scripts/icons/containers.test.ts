import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';

// The committed icon containers, read back by an independent decoder (ImageMagick).
describe('icon containers', () => {
  it.each([
    ['public/favicon.ico', ['16x16', '32x32', '48x48']],
    ['host/resources/icons/ostrel.ico', ['16x16', '32x32', '48x48', '256x256']],
  ])('%s holds every size', (path, sizes) => {
    const listed = execFileSync('identify', ['-format', '%wx%h\n', path]).toString().trim().split('\n');
    expect(listed).toEqual(sizes);
  });
});
