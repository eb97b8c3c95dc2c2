import { describe, expect, it } from 'vitest';
import { audioFileNote } from './audioFile';

describe('the audio file note', () => {
  it.each([
    [0, 'audio/wav', '0.0 KB · audio/wav'],
    [88_244, 'audio/wav', '86.2 KB · audio/wav'],
    // Just below 1 MiB is still kilobytes; from 1 MiB on, megabytes with two decimals.
    [1024 * 1024 - 1, 'audio/mpeg', '1024.0 KB · audio/mpeg'],
    [1024 * 1024, 'audio/mpeg', '1.00 MB · audio/mpeg'],
    [5_500_000, 'audio/ogg', '5.25 MB · audio/ogg'],
    [2048, '', '2.0 KB · audio'],
  ])('%i bytes of %j read "%s"', (bytes, type, note) => {
    expect(audioFileNote(bytes, type)).toBe(note);
  });
});
