import { describe, expect, it } from 'vitest';
import { createShellI18n, messages } from '../i18n';
import { managerTools } from '../projectEditor/mainMenu';
import { windowKinds } from './windowKinds';

describe('window titles', () => {
  // A manager's window must carry the name of the menu item that opened it, in every language.
  it.each(Object.keys(messages))('in %s, each manager window is titled as its menu item', (code) => {
    const { t } = createShellI18n(code).global;
    for (const { tool, labelKey } of managerTools) expect(t(windowKinds[tool].titleKey)).toBe(t(labelKey));
  });
});
