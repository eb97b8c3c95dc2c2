import { describe, expect, it } from 'vitest';
import { audioKeyAction, type KeyTarget } from './audioKeys';

describe('keys of the audio viewer', () => {
  it.each<[string, { key: string; ctrlKey?: boolean }, KeyTarget, ReturnType<typeof audioKeyAction>]>([
    ['Space on the viewer plays or pauses', { key: ' ' }, 'viewer', 'playPause'],
    ['Space on a button is the button’s own', { key: ' ' }, 'button', null],
    ['Space on the slider is the slider’s own', { key: ' ' }, 'field', null],
    ['Home returns to the start', { key: 'Home' }, 'viewer', 'returnToStart'],
    ['Home on a button returns to the start too', { key: 'Home' }, 'button', 'returnToStart'],
    ['Home on the slider moves the slider', { key: 'Home' }, 'field', null],
    ['Escape closes from anywhere', { key: 'Escape' }, 'field', 'close'],
    ['a chord belongs to the shell', { key: ' ', ctrlKey: true }, 'viewer', null],
    ['other keys do nothing', { key: 'p' }, 'viewer', null],
  ])('%s', (_case, event, target, action) => {
    expect(audioKeyAction(event, target)).toBe(action);
  });
});
