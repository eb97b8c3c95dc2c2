import { describe, expect, it, vi } from 'vitest';
import { CommandRegistry } from '../commands/commands';
import type { MenuItem } from '../menus/menuModel';
import { helpCommands } from '../help/referencePages';
import { mainMenuItems, projectEditorCommands, workspaceMenuItems, type ProjectEditorWorkspace } from './mainMenu';

const t = (key: string) => key;
const shown = (items: MenuItem[]): unknown[] =>
  items.map((item) => [
    item.label,
    item.checked ?? null,
    !!item.disabled,
    item.tooltip ?? null,
    item.children ? shown(item.children) : null,
  ]);

function setup(features = {}) {
  const workspace: ProjectEditorWorkspace = {
    isFileManagerOpen: true,
    isAnimationWindowOpen: false,
    togglePanel: vi.fn(),
    openWindow: vi.fn(),
  };
  const closeProject = vi.fn();
  const openReference = vi.fn();
  const commands = new CommandRegistry();
  commands.register([...projectEditorCommands(workspace, closeProject, features), ...helpCommands(openReference)]);
  return { workspace, closeProject, openReference, commands };
}

describe('the project editor menus', () => {
  it('builds the main menu from the commands: ticks for open panels, reasons for missing features', () => {
    const { commands } = setup({ importTwine: () => {} });
    expect(shown(mainMenuItems(commands, t))).toEqual([
      ['menu.fileBrowser', true, false, null, null],
      ['menu.animationWindow', false, false, null, null],
      ['menu.stylesManager', null, false, null, null],
      ['menu.fontManager', null, false, null, null],
      ['menu.variablesManager', null, false, null, null],
      [
        'menu.import',
        null,
        false,
        null,
        [
          ['menu.importPack', null, true, 'menu.notAvailableYet', null],
          ['menu.importTwine', null, false, null, null],
          ['menu.importRenPy', null, true, 'menu.notAvailableYet', null],
        ],
      ],
      ['menu.export', null, false, null, [['menu.exportProject', null, true, 'menu.notAvailableYet', null]]],
      ['menu.projectSettings', null, false, null, null],
      ['menu.preferences', null, false, null, null],
      ['menu.build', null, false, null, null],
      [
        'menu.help',
        null,
        false,
        null,
        [
          ['menu.sceneReference', null, false, null, null],
          ['menu.markupReference', null, false, null, null],
        ],
      ],
      ['menu.closeProject', null, false, null, null],
    ]);
  });

  it('names the panels by what choosing them does in the workspace menu, and runs the commands', () => {
    const { commands, workspace, closeProject, openReference } = setup();
    const items = workspaceMenuItems(commands, t);
    expect(items.map((item) => item.label)).toEqual([
      'menu.hideFileBrowser',
      'menu.showAnimationWindow',
      'menu.stylesManager',
      'menu.fontManager',
      'menu.variablesManager',
    ]);
    items[1]!.action!();
    items[3]!.action!();
    mainMenuItems(commands, t).at(-1)!.action!();
    mainMenuItems(commands, t).at(-2)!.children![1]!.action!();
    expect(workspace.togglePanel).toHaveBeenCalledWith('animationWindow');
    expect(workspace.openWindow).toHaveBeenCalledWith('fontManager');
    expect(closeProject).toHaveBeenCalledOnce();
    expect(openReference).toHaveBeenCalledWith('revealer-reference.html');
  });
});
