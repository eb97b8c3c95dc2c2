import { shallowRef, type Directive } from 'vue';

/** How long the pointer or focus must rest on an element before its tooltip shows. */
export const tooltipDelay = 750;

export interface ShownTooltip {
  text: string;
  anchor: DOMRect;
}

/** The tooltip on screen; the tooltip host renders it. */
export const shownTooltip = shallowRef<ShownTooltip | null>(null);

interface TooltipState {
  text: string;
  /** The element's author gave it a name (`aria-label`); the tooltip never replaces it. */
  named: boolean;
  timer?: ReturnType<typeof setTimeout>;
  show: () => void;
  hide: () => void;
}

const setOrRemove = (element: HTMLElement, attribute: string, text: string) =>
  text ? element.setAttribute(attribute, text) : element.removeAttribute(attribute);

/**
 * Gives the text to assistive technology again on every change, so names follow the language
 * and the state ("Maximise" becomes "Restore"). The text names only an element that has no
 * words of its own (an icon button); a labelled item keeps its words as its name and the tooltip
 * (a reason it is disabled, say) becomes its description.
 */
function announce(element: HTMLElement, state: TooltipState, describeOnly: boolean): void {
  if (state.named) return;
  if (describeOnly || element.textContent?.trim()) {
    element.removeAttribute('aria-label');
    setOrRemove(element, 'aria-description', state.text);
  } else {
    element.removeAttribute('aria-description');
    setOrRemove(element, 'aria-label', state.text);
  }
}

const states = new WeakMap<HTMLElement, TooltipState>();
const showEvents = ['pointerenter', 'focusin'] as const;
const hideEvents = ['pointerleave', 'focusout', 'pointerdown', 'click'] as const;

/**
 * `v-tooltip="text"`: any element may carry a tooltip; an empty value shows none. The text also
 * names an element without words of its own for assistive technology (icon buttons have no other
 * name) and describes one with words. `v-tooltip.description="text"` always describes (a labelled
 * field whose words sit in a child the directive cannot see as its name).
 */
export const tooltip: Directive<HTMLElement, string | undefined | null> = {
  mounted(element, binding) {
    const state: TooltipState = {
      text: binding.value ?? '',
      named: element.hasAttribute('aria-label'),
      show: () => {
        clearTimeout(state.timer);
        if (!state.text) return;
        state.timer = setTimeout(() => {
          if (element.isConnected) shownTooltip.value = { text: state.text, anchor: element.getBoundingClientRect() };
        }, tooltipDelay);
      },
      hide: () => {
        clearTimeout(state.timer);
        if (shownTooltip.value) shownTooltip.value = null;
      },
    };
    states.set(element, state);
    for (const name of showEvents) element.addEventListener(name, state.show);
    for (const name of hideEvents) element.addEventListener(name, state.hide);
    announce(element, state, !!binding.modifiers.description);
  },
  updated(element, binding) {
    const state = states.get(element);
    if (!state) return;
    state.text = binding.value ?? '';
    announce(element, state, !!binding.modifiers.description);
  },
  beforeUnmount(element) {
    const state = states.get(element);
    if (!state) return;
    state.hide();
    for (const name of showEvents) element.removeEventListener(name, state.show);
    for (const name of hideEvents) element.removeEventListener(name, state.hide);
    states.delete(element);
  },
};
