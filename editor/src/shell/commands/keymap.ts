import { getCurrentInstance, onBeforeUnmount } from 'vue';
import { CommandRegistry, type Command } from './commands';

/** The application's commands: the shell's own, and each editor's while its view is mounted. */
export const appCommands = new CommandRegistry();

/** Typing keeps its keys: text inputs, text areas, selects and editable content. */
export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (!(target instanceof HTMLInputElement)) return false;
  return !['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit'].includes(target.type);
}

/**
 * The one keydown listener of the page, on the document, installed while anything uses it. A key
 * a control has already handled (its default prevented) is left alone.
 */
export function installKeymap(registry: CommandRegistry = appCommands, target: Document = document): () => void {
  const listener = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    if (registry.handleKey(event, isTextField(event.target))) event.preventDefault();
  };
  target.addEventListener('keydown', listener);
  return () => target.removeEventListener('keydown', listener);
}

let users = 0;
let uninstall: (() => void) | null = null;

/**
 * Registers commands in the application's registry and keeps the keymap listening until they are
 * removed: when the calling component unmounts, or when the returned function is called.
 * Registration happens at once, so menus built during setup already find the commands.
 */
export function useCommands(commands: readonly Command[]): () => void {
  const unregister = appCommands.register(commands);
  if (users++ === 0) uninstall = installKeymap();
  let removed = false;
  const remove = () => {
    if (removed) return;
    removed = true;
    unregister();
    if (--users === 0) {
      uninstall?.();
      uninstall = null;
    }
  };
  if (getCurrentInstance()) onBeforeUnmount(remove);
  return remove;
}
