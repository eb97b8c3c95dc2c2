import { Palette, Type, Variable } from 'lucide-vue-next';
import type { MenuItem } from '../menus/menuModel';
import type { ToolWindowId } from '../windows/windowList';
import type { BottomPanel } from './panels';

/** What the project editor's menus can ask of the editor around them. */
export interface ProjectEditorActions {
  togglePanel(panel: BottomPanel): void;
  openTool(tool: ToolWindowId): void;
  closeProject(): void;
  /** Features that later parts of the editor provide; absent until they exist. */
  importPack?: () => void;
  importTwine?: () => void;
  importRenPy?: () => void;
  exportProject?: () => void;
}

export interface PanelState {
  fileBrowserOpen: boolean;
  animationWindowOpen: boolean;
}

type Translate = (key: string) => string;

/** An item for a feature that may not exist yet: shown, but disabled with the reason. */
function feature(label: string, action: (() => void) | undefined, t: Translate, extra: Partial<MenuItem> = {}): MenuItem {
  return action ? { label, action, ...extra } : { label, disabled: true, tooltip: t('menu.notAvailableYet'), ...extra };
}

/** The main menu behind the product mark. */
export function mainMenuItems(panels: PanelState, actions: ProjectEditorActions, t: Translate): MenuItem[] {
  return [
    { label: t('menu.fileBrowser'), checked: panels.fileBrowserOpen, action: () => actions.togglePanel('fileBrowser') },
    { label: t('menu.animationWindow'), checked: panels.animationWindowOpen, action: () => actions.togglePanel('animationWindow') },
    ...managerItems(actions, t, true),
    {
      label: t('menu.import'),
      dividerBefore: true,
      children: [
        feature(t('menu.importPack'), actions.importPack, t),
        feature(t('menu.importTwine'), actions.importTwine, t),
        feature(t('menu.importRenPy'), actions.importRenPy, t),
      ],
    },
    { label: t('menu.export'), children: [feature(t('menu.exportProject'), actions.exportProject, t)] },
    { label: t('menu.projectSettings'), dividerBefore: true, action: () => actions.openTool('projectSettings') },
    { label: t('menu.preferences'), action: () => actions.openTool('preferences') },
    { label: t('menu.build'), action: () => actions.openTool('buildManager') },
    { label: t('menu.closeProject'), dividerBefore: true, danger: true, action: () => actions.closeProject() },
  ];
}

/** The menu of a right-click on the empty workspace. */
export function workspaceMenuItems(panels: PanelState, actions: ProjectEditorActions, t: Translate): MenuItem[] {
  return [
    {
      label: t(panels.fileBrowserOpen ? 'menu.hideFileBrowser' : 'menu.showFileBrowser'),
      action: () => actions.togglePanel('fileBrowser'),
    },
    {
      label: t(panels.animationWindowOpen ? 'menu.hideAnimationWindow' : 'menu.showAnimationWindow'),
      action: () => actions.togglePanel('animationWindow'),
    },
    ...managerItems(actions, t, true),
  ];
}

/** The three managers, reached from the title bar, the main menu and the workspace menu. */
export const managerTools = [
  { tool: 'styleEditor', labelKey: 'menu.stylesManager', icon: Palette },
  { tool: 'fontManager', labelKey: 'menu.fontManager', icon: Type },
  { tool: 'variablesManager', labelKey: 'menu.variablesManager', icon: Variable },
] as const satisfies readonly { tool: ToolWindowId; labelKey: string; icon: unknown }[];

function managerItems(actions: ProjectEditorActions, t: Translate, divider: boolean): MenuItem[] {
  return managerTools.map(({ tool, labelKey }, index) => ({
    label: t(labelKey),
    dividerBefore: divider && index === 0,
    action: () => actions.openTool(tool),
  }));
}
