// A game page's globals as end-to-end tests see them inside page.evaluate: declared per test file
// (`declare const SceneManager: Game['SceneManager']`), since the names exist only in the page.
import type { Scene, SceneNode } from '../../runtime-templates/api/runtime';

export type { RuntimeGlobals as Game } from '../../runtime-templates/api/runtime';

/** A fixture scene once mounted: the nodes a test reaches and the members its script adds. */
export type MountedScene<Node extends string = never, Members = unknown> = Scene & { dom: Record<Node | 'root', SceneNode> } & Members;
