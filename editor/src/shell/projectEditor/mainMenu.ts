import { Palette, Type, Variable } from 'lucide-vue-next';
import type { Command, CommandRegistry } from '../commands/commands';
import type { MenuItem } from '../menus/menuModel';
import type { ToolWindowId } from '../windows/windowList';
import { referencePages } from '../help/referencePages';
import type { BottomPanel } from './panels';

/** What the project editor's commands act on: the workspace store, or a stand-in in tests. */
export interface ProjectEditorWorkspace {
  readonly isFileManagerOpen: boolean;
  readonly isAnimationWindowOpen: boolean;
  togglePanel(panel: BottomPanel): void;
  openWindow(tool: ToolWindowId): void;
}

/** Features that later parts of the editor provide; absent until they exist. */
export interface ProjectEditorFeatures {
  importPack?: () => void;
  importTwine?: () => void;
  importRenPy?: () => void;
  exportProject?: () => void;
}

export interface PanelState {
  fileBrowserOpen: boolean;
  animationWindowOpen: boolean;
}

/** The three managers, reached from the title bar, the main menu and the workspace menu. */
export const managerTools = [
  { tool: 'styleEditor', labelKey: 'menu.stylesManager', icon: Palette },
  { tool: 'fontManager', labelKey: 'menu.fontManager', icon: Type },
  { tool: 'variablesManager', labelKey: 'menu.variablesManager', icon: Variable },
] as const satisfies readonly { tool: ToolWindowId; labelKey: string; icon: unknown }[];

export const panelCommandId = (panel: BottomPanel) => `panel.${panel}`;
export const toolCommandId = (tool: ToolWindowId) => `tool.${tool}`;

/** The project editor's commands. */
export function projectEditorCommands(
  workspace: ProjectEditorWorkspace,
  closeProject: () => void,
  features: ProjectEditorFeatures = {},
): Command[] {
  const panel = (id: BottomPanel, labelKey: string, isOpen: () => boolean): Command => ({
    id: panelCommandId(id),
    labelKey,
    run: () => workspace.togglePanel(id),
    isChecked: isOpen,
  });
  const tool = (id: ToolWindowId, labelKey: string): Command => ({
    id: toolCommandId(id),
    labelKey,
    run: () => workspace.openWindow(id),
  });
  // Shown but disabled, with the reason, until the feature exists.
  const feature = (id: string, labelKey: string, action: (() => void) | undefined): Command => ({
    id,
    labelKey,
    run: () => action?.(),
    isEnabled: () => !!action,
    disabledReasonKey: 'menu.notAvailableYet',
  });
  return [
    panel('fileBrowser', 'menu.fileBrowser', () => workspace.isFileManagerOpen),
    panel('animationWindow', 'menu.animationWindow', () => workspace.isAnimationWindowOpen),
    ...managerTools.map(({ tool: id, labelKey }) => tool(id, labelKey)),
    feature('project.importPack', 'menu.importPack', features.importPack),
    feature('project.importTwine', 'menu.importTwine', features.importTwine),
    feature('project.importRenPy', 'menu.importRenPy', features.importRenPy),
    feature('project.export', 'menu.exportProject', features.exportProject),
    tool('projectSettings', 'menu.projectSettings'),
    tool('preferences', 'menu.preferences'),
    tool('buildManager', 'menu.build'),
    { id: 'project.close', labelKey: 'menu.closeProject', run: closeProject },
  ];
}

type Translate = (key: string) => string;

/** A menu item that runs a registered command; `extra` sets what the menu shows differently. */
export function commandItem(commands: CommandRegistry, id: string, t: Translate, extra: Partial<MenuItem> = {}): MenuItem {
  const command = commands.get(id);
  if (!command) throw new Error(`no command "${id}" for the menu`);
  const enabled = commands.isEnabled(id);
  const item: MenuItem = { label: t(command.labelKey), action: () => commands.run(id) };
  if (!enabled) Object.assign(item, { disabled: true, ...(command.disabledReasonKey ? { tooltip: t(command.disabledReasonKey) } : {}) });
  if (command.isChecked) item.checked = command.isChecked();
  return { ...item, ...extra };
}

function managerItems(commands: CommandRegistry, t: Translate): MenuItem[] {
  return managerTools.map(({ tool }, index) => commandItem(commands, toolCommandId(tool), t, { dividerBefore: index === 0 }));
}

/** The main menu behind the product mark. */
export function mainMenuItems(commands: CommandRegistry, t: Translate): MenuItem[] {
  const item = (id: string, extra?: Partial<MenuItem>) => commandItem(commands, id, t, extra);
  return [
    item(panelCommandId('fileBrowser')),
    item(panelCommandId('animationWindow')),
    ...managerItems(commands, t),
    {
      label: t('menu.import'),
      dividerBefore: true,
      children: [item('project.importPack'), item('project.importTwine'), item('project.importRenPy')],
    },
    { label: t('menu.export'), children: [item('project.export')] },
    item(toolCommandId('projectSettings'), { dividerBefore: true }),
    item(toolCommandId('preferences')),
    item(toolCommandId('buildManager')),
    { label: t('menu.help'), dividerBefore: true, children: referencePages.map(({ id }) => item(id)) },
    item('project.close', { dividerBefore: true, danger: true }),
  ];
}

/** The menu of a right-click on the empty workspace: the panels say what choosing them does. */
export function workspaceMenuItems(commands: CommandRegistry, t: Translate): MenuItem[] {
  const panel = (id: BottomPanel, show: string, hide: string) => {
    const open = commands.get(panelCommandId(id))?.isChecked?.() ?? false;
    return commandItem(commands, panelCommandId(id), t, { label: t(open ? hide : show), checked: undefined });
  };
  return [
    panel('fileBrowser', 'menu.showFileBrowser', 'menu.hideFileBrowser'),
    panel('animationWindow', 'menu.showAnimationWindow', 'menu.hideAnimationWindow'),
    ...managerItems(commands, t),
  ];
}
