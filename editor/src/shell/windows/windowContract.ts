import { inject, type InjectionKey, type Ref } from 'vue';

/**
 * The props every component shown in a floating window receives from the window layer. A window
 * component declares them (`defineProps<EditorWindowProps>()`, adding its own when it has any).
 */
export interface EditorWindowProps {
  /** A random UUID for file windows, the joined path for text windows, the tool id for tools. */
  windowId: string;
  /** The project path of the file shown; empty for tool windows. */
  path: readonly string[];
}

/** What an editor inside a window exposes to the shell; every member is optional. */
export interface WindowContent {
  /** Resolves false to keep the window open (for example when the user keeps unsaved changes). */
  beforeClose?: () => boolean | Promise<boolean>;
  /** Writes the editor's changes; the preview flow saves every open editor before a build. */
  save?: () => Promise<void>;
  /** True while the editor holds changes it has not written. */
  readonly dirty?: boolean;
}

/** `WindowContent` as a component hands it to `defineExpose`: `dirty` is its ref or computed. */
export type ExposedWindowContent = Omit<WindowContent, 'dirty'> & { dirty?: Readonly<Ref<boolean>> };

/** Types what a window component exposes: `defineExpose(windowContent({ save, beforeClose, dirty }))`. */
export const windowContent = (content: ExposedWindowContent): ExposedWindowContent => content;

/**
 * Reads the contract from a mounted component instance (exposed refs arrive unwrapped). Members
 * of the wrong type count as absent, so a component that exposes something else is never called
 * into by mistake; `dirty` is read when asked, so it stays current.
 */
export function windowContentOf(instance: unknown): WindowContent {
  const exposed = (typeof instance === 'object' && instance !== null ? instance : {}) as Record<string, unknown>;
  const method = <T extends (...args: never[]) => unknown>(name: string): T | undefined =>
    typeof exposed[name] === 'function' ? ((() => (exposed[name] as () => unknown)()) as T) : undefined;
  return {
    beforeClose: method<() => boolean | Promise<boolean>>('beforeClose'),
    save: method<() => Promise<void>>('save'),
    get dirty() {
      return typeof exposed.dirty === 'boolean' ? exposed.dirty : undefined;
    },
  };
}

/** How a window lets the content inside it close it; provided by each floating window. */
export const windowCloseKey: InjectionKey<() => void> = Symbol('windowClose');

/**
 * The function that closes the window this component is shown in, exactly as its title bar's
 * close button does (an editor that asks before closing is asked). Outside a window it does nothing.
 */
export function useWindowClose(): () => void {
  return inject(windowCloseKey, () => undefined);
}
