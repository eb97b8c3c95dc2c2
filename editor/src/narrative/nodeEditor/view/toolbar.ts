// The toolbar's sections and their buttons, as data: the window draws them and runs each through
// the store's insert or a menu.
import {
  Clapperboard,
  DollarSign,
  Eraser,
  Gauge,
  GitBranch,
  Link,
  Link2,
  ListChecks,
  MessageSquare,
  Mic,
  MousePointerClick,
  Music,
  Palette,
  Pause,
  Printer,
  Repeat,
  Square,
  Terminal,
  UserRound,
  Variable,
  Volume2,
  VolumeX,
  Waves,
  Zap,
} from 'lucide-vue-next';
import type { CommandId } from '../model/insertion';
import type { ToggleKey } from '../store';

/** A button that opens a menu of choices instead of inserting at once. */
export type MenuId = 'style' | 'switchScene' | 'character' | 'variable';

export interface ToolbarButton {
  id: CommandId | MenuId;
  labelKey: string;
  icon: unknown;
  menu?: boolean;
}

export interface ToolbarSection {
  toggle: ToggleKey;
  labelKey: string;
  buttons: ToolbarButton[];
}

const insert = (id: CommandId, icon: unknown): ToolbarButton => ({ id, labelKey: `nodeEditor.command.${id}`, icon });
const menu = (id: MenuId, icon: unknown): ToolbarButton => ({ id, labelKey: `nodeEditor.command.${id}`, icon, menu: true });

export const toolbarSections: ToolbarSection[] = [
  {
    toggle: 'nodeEditor_showStyleButtons',
    labelKey: 'nodeEditor.section.format',
    buttons: [insert('link', Link), menu('style', Palette)],
  },
  {
    toggle: 'nodeEditor_showActionButtons',
    labelKey: 'nodeEditor.section.actions',
    buttons: [
      insert('autoLink', Link2),
      insert('linkOption', ListChecks),
      insert('pause', Pause),
      insert('textSpeed', Gauge),
      insert('awaitClick', MousePointerClick),
      insert('awaitClickClear', Eraser),
      menu('switchScene', Clapperboard),
      insert('customEvent', Zap),
      menu('character', UserRound),
    ],
  },
  {
    toggle: 'nodeEditor_showAudioButtons',
    labelKey: 'nodeEditor.section.audio',
    buttons: [
      insert('voice', Mic),
      insert('music', Music),
      insert('ambient', Waves),
      insert('sfx', Volume2),
      insert('stopAmbient', VolumeX),
      insert('stopMusic', Square),
    ],
  },
  {
    toggle: 'nodeEditor_showLogicButtons',
    labelKey: 'nodeEditor.section.logic',
    buttons: [
      insert('loop', Repeat),
      insert('printVariable', Printer),
      insert('setVariable', Variable),
      menu('variable', DollarSign),
      insert('condition', GitBranch),
      insert('log', Terminal),
    ],
  },
  {
    toggle: 'nodeEditor_showOtherButtons',
    labelKey: 'nodeEditor.section.other',
    buttons: [insert('comment', MessageSquare)],
  },
];

/** The menu button's toggles, in their order, with a divider before the groups. */
export const menuToggles: { key: ToggleKey; labelKey: string; dividerBefore?: boolean }[] = [
  { key: 'nodeEditor_showStyleButtons', labelKey: 'nodeEditor.toggle.format' },
  { key: 'nodeEditor_showActionButtons', labelKey: 'nodeEditor.toggle.actions' },
  { key: 'nodeEditor_showAudioButtons', labelKey: 'nodeEditor.toggle.audio' },
  { key: 'nodeEditor_showLogicButtons', labelKey: 'nodeEditor.toggle.logic' },
  { key: 'nodeEditor_showOtherButtons', labelKey: 'nodeEditor.toggle.other' },
  { key: 'nodeEditor_showTagBar', labelKey: 'nodeEditor.toggle.tags', dividerBefore: true },
  { key: 'nodeEditor_showStatsBar', labelKey: 'nodeEditor.toggle.stats' },
  { key: 'nodeEditor_focusMode', labelKey: 'nodeEditor.toggle.focusMode', dividerBefore: true },
];

/** The style menu lists every style but the two every project has. */
export const menuStyles = (keys: readonly string[]) => keys.filter((key) => key !== 'base' && key !== 'link');
export const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** The monospace stack of the editor, and the focus font built from the preference. */
export const monospaceStack = '"SF Mono", Monaco, "Cascadia Code", "Roboto Mono", Consolas, "Courier New", monospace';
export const focusFontStack = (font: string) => (font ? `'${font}', Georgia, serif` : 'Georgia, "Times New Roman", serif');
