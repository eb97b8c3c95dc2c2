// Reading and writing scene files through the project store, keeping the registry's sub-scene flag
// in step with the document.
import type { ProjectPath } from '../../project/paths';
import type { AssetEntry } from '../../project/registry/registry';
import type { StorageBackend } from '../../project/storage/backend';
import type { SceneDocument } from './nodeTypes';
import { checkSceneScript, fitInstanceToContent, loadSceneText, newSceneDocument, serialiseScene } from './sceneDocument';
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
  const display = { width: store.readProjectSettings('display.width', 1280), height: store.readProjectSettings('display.height', 720) };
  return store.writeDocument(path, serialiseScene(newSceneDocument(baseName(path), display)));
}

async function readText(store: Pick<SceneFileStore, 'backend'>, path: ProjectPath): Promise<string | null> {
  try {
    return (await store.backend?.readText(path)) ?? null;
  } catch {
    return null;
  }
}

/**
 * Loads a scene in today's form. Scene instances are refitted to their scene's content, so a
 * sub-scene that grew since the last save shows at its new size.
 */
export async function loadScene(store: SceneFileStore, path: ProjectPath): Promise<SceneDocument> {
  const doc = loadSceneText(await readText(store, path));
  const instances: { node: SceneDocument['root']; path: string }[] = [];
  walkNodes(doc.root, (node) => {
    if (node.type === 'scene' && typeof node.props.scenePath === 'string' && node.props.scenePath) instances.push({ node, path: node.props.scenePath });
  });
  for (const { node, path: scenePath } of instances) {
    const text = await readText(store, scenePath.split('/'));
    if (text !== null) fitInstanceToContent(node, loadSceneText(text).root);
  }
  return doc;
}

/** Writes the document, then records a changed sub-scene flag in the registry. */
export async function saveScene(store: SceneFileStore, path: ProjectPath, doc: SceneDocument): Promise<void> {
  const display = { width: store.readProjectSettings('display.width', 1280), height: store.readProjectSettings('display.height', 720) };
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
}

/**
 * Checks the script of every scene that is not a sub-scene (sub-scenes fail when loaded instead).
 * A shared script replaces the scene's own and must exist.
 */
export async function validateAllScenes(store: Pick<SceneFileStore, 'backend'> & { getFilesOfType(type: string): readonly AssetEntry[] }):
Promise<{ ok: true } | { ok: false; errors: SceneValidationError[] }> {
  const errors: SceneValidationError[] = [];
  for (const entry of store.getFilesOfType('scene')) {
    if (entry.props.subScene === true) continue;
    const doc = loadSceneText(await readText(store, entry.path.split('/')));
    const sceneName = doc.name || entry.name;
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
