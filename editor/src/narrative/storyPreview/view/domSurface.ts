// The preview's text area as the player's surface. Story text reaches the page only as text
// content, class names and data attributes, so markup in a node can never become elements.
import type { MarkupProblem } from '../model/expand';
import type { PreviewSurface, TypedWord } from '../model/player';

export const LINK_CLASS = 'revealer-link';

export function domSurface(area: HTMLElement, describe: (problem: MarkupProblem) => string): PreviewSurface {
  const doc = area.ownerDocument;
  const span = (className: string, text = '') => {
    const element = doc.createElement('span');
    element.className = className;
    element.textContent = text;
    return element;
  };
  const scrollToEnd = () => {
    area.scrollTop = area.scrollHeight;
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

/** Replaces the page's preview style element and adds each font's service sheet once. */
export function applyPreviewStyles(doc: Document, css: string, fonts: readonly { id: string; href: string }[]): void {
  doc.head.querySelector('style[data-revealer-styles="true"]')?.remove();
  const style = doc.createElement('style');
  style.dataset.revealerStyles = 'true';
  style.textContent = css;
  doc.head.append(style);
  for (const font of fonts) {
    if (doc.getElementById(font.id)) continue;
    const link = doc.createElement('link');
    link.id = font.id;
    link.rel = 'stylesheet';
    link.href = font.href;
    doc.head.append(link);
  }
}

export const removePreviewStyles = (doc: Document) => doc.head.querySelector('style[data-revealer-styles="true"]')?.remove();
