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
  timer?: ReturnType<typeof setTimeout>;
  show: () => void;
  hide: () => void;
}

const describe = (element: HTMLElement, text: string) =>
  text ? element.setAttribute('aria-description', text) : element.removeAttribute('aria-description');

const states = new WeakMap<HTMLElement, TooltipState>();
const showEvents = ['pointerenter', 'focusin'] as const;
const hideEvents = ['pointerleave', 'focusout', 'pointerdown', 'click'] as const;

/**
 * `v-tooltip="text"`: any element may carry a tooltip; an empty value shows none. The text also
 * names the element for assistive technology (icon buttons have no other name), unless written
 * `v-tooltip.description="text"`: then the element keeps the name its own text gives it and the
 * tooltip becomes its description (a tab, a labelled field).
 */
export const tooltip: Directive<HTMLElement, string | undefined | null> = {
  mounted(element, binding) {
    const state: TooltipState = {
      text: binding.value ?? '',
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
    if (binding.modifiers.description) describe(element, state.text);
    else if (state.text) element.setAttribute('aria-label', element.getAttribute('aria-label') ?? state.text);
  },
  updated(element, binding) {
    const state = states.get(element);
    if (!state) return;
    state.text = binding.value ?? '';
    if (binding.modifiers.description) describe(element, state.text);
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
