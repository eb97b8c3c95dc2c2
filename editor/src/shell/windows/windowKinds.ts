import type { Component } from 'vue';
import type { Placement } from './placement';
import type { EditorType, OpenWindow, StateWindowId, ToolWindowId } from './windowList';

/** Everything the shell needs to show one kind of window. */
export interface WindowKind {
  /** Locale key of the window's title (file windows add " - " and the file name). */
  titleKey: string;
  width: number;
  height: number;
  placement: Placement;
  /** Closing asks the editor inside first; it may refuse or ask to discard changes. */
  asksBeforeClose: boolean;
  /** The editor inside, loaded on first use; absent until that editor exists. */
  component?: () => Promise<Component>;
}

export type WindowKindId = Exclude<EditorType, 'other'> | ToolWindowId | StateWindowId;

const kind = (titleKey: string, width: number, height: number, placement: Placement, asksBeforeClose = false): WindowKind => ({
  titleKey,
  width,
  height,
  placement,
  asksBeforeClose,
});

/**
 * Every window kind. Editors plug in by setting `component` through `registerWindowComponent`,
 * so the shell never needs to know them.
 */
export const windowKinds: Record<WindowKindId, WindowKind> = {
  chapter: kind('window.kind.chapter', 900, 400, 'maximised', true),
  scene: kind('window.kind.scene', 900, 400, 'maximised', true),
  scene3d: kind('window.kind.scene3d', 900, 400, 'maximised', true),
  character: kind('window.kind.character', 500, 400, 'cascade', true),
  audio: kind('window.kind.audio', 600, 360, 'cascade'),
  image: kind('window.kind.image', 600, 400, 'cascade'),
  video: kind('window.kind.video', 600, 400, 'cascade'),
  font: kind('window.kind.font', 640, 320, 'cascade'),
  text: kind('window.kind.text', 600, 480, 'cascade', true),
  sceneScript: kind('window.kind.text', 600, 480, 'cascade', true),
  model: kind('window.kind.text', 600, 480, 'cascade'),
  spineSkeleton: kind('window.kind.text', 600, 480, 'cascade'),
  spineAtlas: kind('window.kind.text', 600, 480, 'cascade'),
  styleEditor: kind('menu.stylesManager', 500, 400, 'cascade'),
  preferences: kind('window.kind.preferences', 620, 400, 'cascade'),
  projectSettings: kind('window.kind.projectSettings', 580, 480, 'cascade', true),
  buildManager: kind('window.kind.buildManager', 680, 320, 'centred'),
  fontManager: kind('menu.fontManager', 520, 400, 'cascade'),
  variablesManager: kind('menu.variablesManager', 600, 400, 'cascade'),
  storyPreview: kind('storyPreview.title', 600, 200, 'right'),
  nodeEditor: kind('nodeEditor.windowTitle', 600, 400, 'right'),
};

export function registerWindowComponent(id: WindowKindId, component: () => Promise<Component>): void {
  windowKinds[id].component = component;
}

export function kindIdOf(window: OpenWindow): WindowKindId {
  return window.editorType === 'other' ? (window.id as ToolWindowId | StateWindowId) : window.editorType;
}

export function kindOf(window: OpenWindow): WindowKind | undefined {
  return windowKinds[kindIdOf(window)];
}

/** "Image - sunset" for file windows, the plain title for tools. */
export function windowTitle(window: OpenWindow, translate: (key: string) => string): string {
  const found = kindOf(window);
  const title = found ? translate(found.titleKey) : window.id;
  if (window.title) return `${title} - ${window.title}`;
  const name = window.path[window.path.length - 1];
  if (!name) return title;
  const dot = name.lastIndexOf('.');
  return `${title} - ${dot > 0 ? name.slice(0, dot) : name}`;
}
