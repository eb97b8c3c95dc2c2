// @vitest-environment happy-dom
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { loadRevealer } from './testing/loadRevealer';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

// The same text the story preview is checked with: page script, a handler and logic that reaches
// for the function constructor, written straight into a node rather than imported.
it('the game shows hostile node text as text and runs none of it', async () => {
  const alert = vi.fn();
  vi.stubGlobal('alert', alert);
  const content =
    '<script>alert(1)</script> <img src=x onerror="alert(2)">pic</img> {constructor.constructor("alert(3)")()} ' +
    '{print(constructor.constructor("alert(4)")())} {set($x, constructor.constructor("alert(5)")())}end';
  const chapter = { nodes: [{ id: 'start', isStartNode: true, content }] };
  const { revealer } = loadRevealer({ story: chapter });
  const text = document.createElement('div');
  document.body.replaceChildren(text);
  revealer.Init(text, { speed: 0 });
  await revealer.StartRevealChapter(chapter);
  await vi.advanceTimersByTimeAsync(1000);
  expect(text.querySelector('script, img')).toBeNull();
  expect(text.textContent).toContain('alert(1)');
  expect(text.textContent).toContain('end');
  expect(alert).not.toHaveBeenCalled();
});
