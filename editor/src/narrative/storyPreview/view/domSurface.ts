// The preview's text area as the player's surface. Story text reaches the page only as text
// content, class names and data attributes, so markup in a node can never become elements.
import type { MarkupProblem } from '../model/expand';
import type { PreviewSurface, TypedWord } from '../model/player';

export const LINK_CLASS = 'revealer-link';

/**
 * `area` holds the text; `scroller` is the box that scrolls it. Scrolling waits for the next frame:
 * reading the height after every word would lay the whole text out again per word, which over a
 * long node jumped to its end holds the page for seconds.
 */
export function domSurface(area: HTMLElement, scroller: HTMLElement, describe: (problem: MarkupProblem) => string): PreviewSurface {
  const doc = area.ownerDocument;
  const view = doc.defaultView;
  const span = (className: string, text = '') => {
    const element = doc.createElement('span');
    element.className = className;
    element.textContent = text;
    return element;
  };
  let scrollPending = false;
  const scrollToEnd = () => {
    if (scrollPending || !view) return;
    scrollPending = true;
    view.requestAnimationFrame(() => {
      scrollPending = false;
      scroller.scrollTop = scroller.scrollHeight;
    });
  };

  return {
    clear: () => area.replaceChildren(),
    appendText: (text) => area.append(doc.createTextNode(text)),
    startWord(): TypedWord {
      const word = span('word');
      const visible = span('');
      const hidden = span('hidden');
      word.append(visible, hidden);
      area.append(word);
      scrollToEnd();
      return {
        show(shown, rest, classes) {
          visible.className = classes.join(' ');
          visible.textContent = shown;
          hidden.className = ['hidden', ...classes].join(' ');
          hidden.textContent = rest;
        },
        finish(text, classes, action) {
          const done = span(classes.join(' '), text);
          done.style.display = 'inline-block';
          if (action) done.dataset.action = action;
          // A linked word is reachable from the keyboard like any link.
          if (action && classes.includes(LINK_CLASS)) {
            done.tabIndex = 0;
            done.setAttribute('role', 'link');
          }
          word.replaceWith(done);
        },
      };
    },
    appendError(text, problem) {
      const error = span('story-preview__markup-error', text);
      error.title = describe(problem);
      area.append(error);
      scrollToEnd();
    },
  };
}

/**
 * Replaces the page's preview style element and adds each font's service sheet once. An element
 * with the same text stays: a new one makes the browser restyle the whole page at a node start.
 */
export function applyPreviewStyles(doc: Document, css: string, fonts: readonly { id: string; href: string }[]): void {
  const current = doc.head.querySelector('style[data-revealer-styles="true"]');
  if (current?.textContent !== css) {
    current?.remove();
    appendStyle(doc, css);
  }
  for (const font of fonts) {
    if (doc.getElementById(font.id)) continue;
    const link = doc.createElement('link');
    link.id = font.id;
    link.rel = 'stylesheet';
    link.href = font.href;
    doc.head.append(link);
  }
}

function appendStyle(doc: Document, css: string): void {
  const style = doc.createElement('style');
  style.dataset.revealerStyles = 'true';
  style.textContent = css;
  doc.head.append(style);
}

export const removePreviewStyles = (doc: Document) => doc.head.querySelector('style[data-revealer-styles="true"]')?.remove();
