// Reading and writing scene files through the project store, keeping the registry's sub-scene flag
// in step with the document.
import type { ProjectPath } from '../../project/paths';
import type { AssetEntry } from '../../project/registry/registry';
import type { StorageBackend } from '../../project/storage/backend';
import { loadDocument, type DocumentFormat, type LoadedDocument } from '../../project/documents/loadDocument';
import { refuseUnreadable } from '../../project/documents/persistDocument';
import { settingDefault } from '../../project/settings/settingsSchema';
import type { SceneDocument, SceneNode } from './nodeTypes';
import { describeClash, scriptKeyClashes } from './sceneChecks';
import {
  checkSceneScript,
  fitInstanceToContent,
  loadSceneText,
  newSceneDocument,
  normaliseSceneDocument,
  serialiseScene,
} from './sceneDocument';
import { walkNodes } from './nodeTypes';

/** What scene files need of the project store. */
export interface SceneFileStore {
  readonly backend: StorageBackend | null;
  writeDocument(path: ProjectPath, content: unknown): Promise<void>;
  getFileMeta(path: string): AssetEntry | undefined;
  updateMeta(entry: AssetEntry): Promise<void>;
  readProjectSettings<T>(key: string, fallback: T): T;
}

const baseName = (path: ProjectPath) => (path[path.length - 1] ?? '').replace(/\.[^.]*$/, '');

/** Writes the new-scene document, named after the file and sized to the project's display. */
export function createSceneFile(store: SceneFileStore, path: ProjectPath): Promise<void> {
  const display = {
    width: store.readProjectSettings('display.width', settingDefault('display.width')),
    height: store.readProjectSettings('display.height', settingDefault('display.height')),
  };
  return store.writeDocument(path, serialiseScene(newSceneDocument(baseName(path), display)));
}

async function readText(store: Pick<SceneFileStore, 'backend'>, path: ProjectPath): Promise<string | null> {
  try {
    return (await store.backend?.readText(path)) ?? null;
  } catch {
    return null;
  }
}

/** A scene file holds one JSON object; anything else is unreadable rather than an empty scene. */
const sceneFormat: DocumentFormat<SceneDocument> = {
  decode: (text) => {
    const parsed: unknown = JSON.parse(text);
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new Error('A scene file must hold one JSON object.');
    return normaliseSceneDocument(parsed);
  },
  empty: () => normaliseSceneDocument(null),
};

/**
 * Loads a scene in today's form, with where it came from: a scene whose file could not be read is
 * empty and `saveScene` refuses to write it. Scene instances are refitted to their scene's
 * content, so a sub-scene that grew since the last save shows at its new size.
 */
export async function loadScene(store: SceneFileStore, path: ProjectPath): Promise<LoadedDocument<SceneDocument>> {
  const loaded = await loadDocument(store.backend, path, sceneFormat);
  const instances: { node: SceneNode; path: string }[] = [];
  walkNodes(loaded.doc.root, (node) => {
    if (node.type === 'scene' && typeof node.props.scenePath === 'string' && node.props.scenePath)
      instances.push({ node, path: node.props.scenePath });
  });
  for (const { node, path: scenePath } of instances) {
    const instanced = await loadDocument(store.backend, scenePath.split('/'), sceneFormat);
    if (instanced.source === 'file') fitInstanceToContent(node, instanced.doc.root);
  }
  return loaded;
}

/**
 * Writes the document, then records a changed sub-scene flag in the registry. Throws
 * `UnreadableDocumentError`, writing nothing, for a scene whose file could not be read.
 */
export async function saveScene(store: SceneFileStore, path: ProjectPath, scene: LoadedDocument<SceneDocument>): Promise<void> {
  refuseUnreadable(path, scene.source);
  const { doc } = scene;
  const display = {
    width: store.readProjectSettings('display.width', settingDefault('display.width')),
    height: store.readProjectSettings('display.height', settingDefault('display.height')),
  };
  // The scene's canvas is always the display size; the root's stored size follows it.
  doc.root.w = display.width;
  doc.root.h = display.height;
  await store.writeDocument(path, serialiseScene(doc));
  const entry = store.getFileMeta(path.join('/'));
  const subScene = doc.root.props.subScene === true;
  if (entry && (entry.props.subScene === true) !== subScene) {
    const props = { ...entry.props };
    if (subScene) props.subScene = true;
    else delete props.subScene;
    await store.updateMeta({ ...entry, props });
  }
}

export interface SceneValidationError {
  scenePath: string;
  sceneName: string;
  message: string;
  /** The message as an interface text, where there is one. */
  messageKey?: string;
  params?: Record<string, string>;
}

/**
 * Checks the script of every scene that is not a sub-scene (sub-scenes fail when loaded instead).
 * A shared script replaces the scene's own and must exist. Every scene, sub-scenes included, must
 * give each node the script reaches a key of its own.
 */
export async function validateAllScenes(
  store: Pick<SceneFileStore, 'backend'> & { getFilesOfType(type: string): readonly AssetEntry[] },
): Promise<{ ok: true } | { ok: false; errors: SceneValidationError[] }> {
  const errors: SceneValidationError[] = [];
  for (const entry of [...store.getFilesOfType('scene'), ...store.getFilesOfType('subscene')]) {
    const doc = loadSceneText(await readText(store, entry.path.split('/')));
    const sceneName = doc.name || entry.name;
    for (const clash of scriptKeyClashes(doc.root)) {
      errors.push({
        scenePath: entry.path,
        sceneName,
        message: describeClash(clash),
        messageKey: 'preview.scriptKeyClash',
        params: { ...clash },
      });
    }
    if (entry.props.subScene === true) continue;
    const scriptRef = doc.root.props.scriptRef;
    let script = typeof doc.root.props.script === 'string' ? doc.root.props.script : '';
    if (typeof scriptRef === 'string' && scriptRef) {
      const shared = await readText(store, scriptRef.split('/'));
      if (shared === null) {
        errors.push({ scenePath: entry.path, sceneName, message: `Shared script "${scriptRef}" not found` });
        continue;
      }
      script = shared;
    }
    const message = checkSceneScript(script);
    if (message) errors.push({ scenePath: entry.path, sceneName, message });
  }
  return errors.length ? { ok: false, errors } : { ok: true };
}

/**
 * Why `instancePath` may not be instanced inside `hostPath`, or null when it may: a scene cannot
 * hold itself, directly or through any chain of instances.
 */
export async function instancingRefusal(store: SceneFileStore, instancePath: string, hostPath: string): Promise<string | null> {
  if (instancePath === hostPath) return "A scene can't be instanced inside itself.";
  const visited = new Set<string>();
  const contains = async (path: string): Promise<boolean> => {
    if (visited.has(path)) return false;
    visited.add(path);
    const text = await readText(store, path.split('/'));
    if (text === null) return false;
    const targets: string[] = [];
    walkNodes(loadSceneText(text).root, (node) => {
      if (node.type === 'scene' && typeof node.props.scenePath === 'string' && node.props.scenePath) targets.push(node.props.scenePath);
    });
    for (const target of targets) if (target === hostPath || (await contains(target))) return true;
    return false;
  };
  return (await contains(instancePath)) ? "That scene contains (directly or indirectly) this scene, so it can't be instanced here." : null;
}
