import { describe, expect, it } from 'vitest';
import { canGoBack, canGoForward, currentFolder, forgetFolder, goBack, goForward, navigate, startHistory } from './history';

describe('navigation history', () => {
  it('goes back and forward, and navigating drops the forward steps', () => {
    let history = startHistory(['assets']);
    history = navigate(history, ['assets', 'images']);
    history = navigate(history, ['assets', 'images', 'ui']);
    history = goForward(goBack(goBack(history)));
    expect(currentFolder(history)).toEqual(['assets', 'images']);
    expect(canGoForward(history)).toBe(true);

    history = navigate(history, ['assets', 'audio']);
    expect(history.folders).toEqual([['assets'], ['assets', 'images'], ['assets', 'audio']]);
    expect(canGoForward(history)).toBe(false);
  });

  it('stays put at the ends and when the folder is already shown', () => {
    const start = startHistory(['assets']);
    expect(canGoBack(start)).toBe(false);
    expect(goBack(start)).toBe(start);
    expect(goForward(start)).toBe(start);
    expect(navigate(start, ['assets'])).toBe(start);
  });

  it('forgets a renamed or deleted folder and what was inside it', () => {
    let history = startHistory(['assets']);
    for (const path of [['assets', 'old'], ['assets', 'old', 'deep'], ['assets'], ['assets', 'other']]) history = navigate(history, path);
    const forgotten = forgetFolder(history, ['assets', 'old']);
    expect(forgotten.folders).toEqual([['assets'], ['assets', 'other']]);
    expect(currentFolder(forgotten)).toEqual(['assets', 'other']);
  });
});
