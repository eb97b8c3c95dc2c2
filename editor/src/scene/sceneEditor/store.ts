// The scene editor's editing state: the open scene, its unsaved edits and dirty flag (kept in local
// storage, so they survive a restart), the selection, the undo snapshots and the use cases.
import { defineStore } from 'pinia';
import { computed, ref, shallowRef, toRaw, watch } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import type { DocumentSource } from '../../project/documents/loadDocument';
import { settingDefault } from '../../project/settings/settingsSchema';
import {
  fitInstanceToContent,
  generateNodeId,
  loadSceneText,
  newSceneDocument,
  normaliseReferenceId,
  serialiseScene,
  setReferenceId,
} from '../document/sceneDocument';
import { instancingRefusal, loadScene, saveScene } from '../document/sceneFiles';
import { ROOT_ID, walkNodes, type RootNode, type SceneDocument, type SceneNode } from '../document/nodeTypes';
import type { NodeType } from '../nodes';
import { scriptToStore, shownScript } from './model/scriptText';
import { SnapshotHistory } from './model/snapshotHistory';
import { appendBlock } from './model/handlerNames';
import {
  addNode,
  contains,
  convertToScene,
  deleteNode,
  duplicateNode,
  insertNode,
  locate,
  moveNode,
  nodeForFile,
  nodeTypeForFile,
  replaceNode,
  type DropPosition,
} from './model/sceneTree';

export type FileMeta = Omit<SceneDocument, 'root'>;

/** What the editor needs to ask the user; the window passes the shell's dialogs, tests answer directly. */
export interface SceneEditorDialogs {
  confirm(titleKey: string, messageKey: string, confirmKey: string): Promise<boolean>;
  error(titleKey: string, messageKey: string, params?: Record<string, string>): Promise<void>;
  promptName(titleKey: string, initial: string): Promise<string | null>;
}

/** The interface text of a refusal of `instancingRefusal`: inside itself, or through a cycle. */
const refusalKey = (refusal: string) => (refusal.includes('inside itself') ? 'sceneEditor.refusedSelf' : 'sceneEditor.refusedCycle');

const emptyMeta = (): FileMeta => ({ version: 1, name: '', description: '', refImage: { path: '' } });
const emptyRoot = (): RootNode => newSceneDocument('Scene').root;

export const useSceneEditStore = defineStore('sceneEdit', () => {
  const project = useProjectStore();

  const editingScenePath = ref<string[] | null>(null);
  const isDirty = ref(false);
  const selectedId = ref<string>(ROOT_ID);
  const showScript = ref(false);
  const showScriptGraph = ref(false);
  const sharedScriptDraft = ref<string | null>(null);
  const scriptGraphView = ref({ panX: 0, panY: 0, zoom: 1 });
  const scriptEditorPosition = ref<unknown>(null);
  const sceneRoot = ref<RootNode>(emptyRoot());
  const fileMeta = ref<FileMeta>(emptyMeta());
  const documentSource = ref<DocumentSource>('file');

  // Not persisted: rebuilt on every open.
  const saving = shallowRef(false);
  const loading = shallowRef(false);
  const collapsed = shallowRef<ReadonlySet<string>>(new Set());
  /**
   * Bumped by every change of the document and of the undo history. Persistence watches only the
   * top-level fields (nodes are edited in place), so every edit must go through an action that
   * bumps it; `canUndo`/`canRedo` follow it too.
   */
  const revision = shallowRef(0);
  const display = shallowRef({ width: 1280, height: 720 });
  /** The shared script could not be read when its draft was made: the editor shows a notice. */
  const sharedScriptUnreadable = shallowRef(false);

  const history = new SnapshotHistory(() => JSON.stringify(toRaw(sceneRoot.value)));
  const canUndo = computed(() => (void revision.value, history.canUndo));
  const canRedo = computed(() => (void revision.value, history.canRedo));
  const selectedNode = computed<SceneNode | null>(() => locate(sceneRoot.value, selectedId.value)?.node ?? null);
  const isUnreadable = computed(() => documentSource.value === 'unreadable');
  const scriptRef = computed(() => {
    const value = sceneRoot.value.props.scriptRef;
    return typeof value === 'string' ? value : '';
  });
  /** The text the script editor shows: the shared script's draft, or the scene's own script (or the template). */
  const scriptText = computed(() => (scriptRef.value ? (sharedScriptDraft.value ?? '') : shownScript(sceneRoot.value.props.script)));

  // A draft belongs to the file it was read from; pointing the scene elsewhere drops it unwritten.
  watch(scriptRef, (next, previous) => {
    if (next === previous) return;
    sharedScriptDraft.value = null;
    sharedScriptUnreadable.value = false;
  });

  // A drag edits one node per frame: remember it rather than searching 1,000 nodes each time.
  let lastEdited: SceneNode | null = null;

  function changed(): void {
    if (!isDirty.value) isDirty.value = true;
    history.changed();
    revision.value++;
  }

  function structureChanged(): void {
    lastEdited = null;
    changed();
  }

  function readDisplay(): void {
    display.value = {
      width: project.readProjectSettings('display.width', settingDefault('display.width')),
      height: project.readProjectSettings('display.height', settingDefault('display.height')),
    };
  }

  /** Refits scene instances at or below `root` to their scenes' current content; the dirty flag is left alone. */
  async function refitInstances(root: SceneNode): Promise<void> {
    const instances: { node: SceneNode; path: string }[] = [];
    walkNodes(root, (node) => {
      if (node.type === 'scene' && typeof node.props.scenePath === 'string' && node.props.scenePath)
        instances.push({ node, path: node.props.scenePath });
    });
    for (const { node, path } of instances) {
      const text = await project.readFileText(path.split('/')).catch(() => null);
      if (text !== null) fitInstanceToContent(node, loadSceneText(text).root);
    }
  }

  /**
   * Shows a scene: the same file resumes the edits in memory, another one is loaded (after asking
   * to discard unsaved changes). False when the user kept the current scene.
   */
  async function open(path: readonly string[], dialogs: SceneEditorDialogs): Promise<boolean> {
    readDisplay();
    const same = editingScenePath.value?.join('/') === path.join('/');
    if (same) {
      lastEdited = null;
      // The resumed tree came from local storage; instances follow their scenes as they are now.
      await refitInstances(sceneRoot.value);
      if (!locate(sceneRoot.value, selectedId.value)) selectedId.value = ROOT_ID;
      history.reset(null);
      revision.value++;
      return true;
    }
    if (editingScenePath.value && isDirty.value) {
      const discard = await dialogs.confirm('sceneEditor.switchTitle', 'sceneEditor.switchMessage', 'sceneEditor.discard');
      if (!discard) return false;
    }
    await load(path, dialogs);
    return true;
  }

  async function load(path: readonly string[], dialogs: SceneEditorDialogs): Promise<void> {
    lastEdited = null;
    editingScenePath.value = [...path];
    sceneRoot.value = emptyRoot();
    fileMeta.value = emptyMeta();
    selectedId.value = ROOT_ID;
    isDirty.value = false;
    showScript.value = false;
    showScriptGraph.value = false;
    sharedScriptDraft.value = null;
    sharedScriptUnreadable.value = false;
    collapsed.value = new Set();
    loading.value = true;
    try {
      const loaded = await loadScene(project, [...path]);
      // Only the last open wins when the window was re-pointed while this one read.
      if (editingScenePath.value?.join('/') !== path.join('/')) return;
      const { root, ...meta } = loaded.doc;
      documentSource.value = loaded.source;
      if (loaded.source === 'unreadable') {
        sceneRoot.value = emptyRoot();
        await dialogs.error('sceneEditor.unreadableTitle', 'sceneEditor.unreadableMessage', { path: path.join('/') });
      } else {
        fileMeta.value = meta;
        sceneRoot.value = root;
      }
      isDirty.value = false;
    } finally {
      loading.value = false;
    }
    history.reset(JSON.stringify(toRaw(sceneRoot.value)));
    revision.value++;
  }

  /** Forgets the open scene (after its window closed without saving), so a reopen reads the file. */
  function forget(): void {
    history.reset(null);
    lastEdited = null;
    editingScenePath.value = null;
    isDirty.value = false;
    sharedScriptDraft.value = null;
    sceneRoot.value = emptyRoot();
    fileMeta.value = emptyMeta();
    selectedId.value = ROOT_ID;
  }

  /** Asks before the window closes with unsaved changes; true when it may close. */
  async function confirmClose(dialogs: SceneEditorDialogs): Promise<boolean> {
    if (!isDirty.value) return true;
    const discard = await dialogs.confirm('sceneEditor.closeTitle', 'sceneEditor.closeMessage', 'sceneEditor.discard');
    if (discard) forget();
    return discard;
  }

  /**
   * Writes the scene (and the shared script's draft), keeping the dirty flag when a write fails;
   * the error goes to the caller, which shows it.
   */
  async function save(): Promise<void> {
    const path = editingScenePath.value;
    if (!path || saving.value) return;
    saving.value = true;
    try {
      history.flush();
      const doc: SceneDocument = { ...fileMeta.value, root: sceneRoot.value };
      await saveScene(project, path, { doc, source: documentSource.value });
      const scriptRef = sceneRoot.value.props.scriptRef;
      // A shared script that could not be read is written only once the author has typed into it.
      const untouchedUnreadable = sharedScriptUnreadable.value && sharedScriptDraft.value === '';
      if (typeof scriptRef === 'string' && scriptRef && sharedScriptDraft.value !== null && !untouchedUnreadable) {
        await project.saveFile(scriptRef.split('/'), sharedScriptDraft.value);
        sharedScriptDraft.value = null;
        sharedScriptUnreadable.value = false;
      }
      isDirty.value = false;
    } finally {
      saving.value = false;
    }
  }

  function select(id: string): void {
    selectedId.value = locate(sceneRoot.value, id) ? id : ROOT_ID;
  }

  /**
   * One edit of a node by the canvas; a gesture sends one per frame, so this stays cheap: the
   * undo snapshot waits until the gesture pauses, and persistence is throttled.
   */
  function edit(nodeId: string, apply: (node: SceneNode) => void): void {
    const node = lastEdited?.id === nodeId ? lastEdited : (locate(sceneRoot.value, nodeId)?.node ?? null);
    if (!node) return;
    lastEdited = node;
    apply(node);
    changed();
  }

  function setExpanded(id: string, expanded: boolean): void {
    if (expanded === !collapsed.value.has(id)) return;
    const next = new Set(collapsed.value);
    if (expanded) next.delete(id);
    else next.add(id);
    collapsed.value = next;
  }

  function add(parentId: string, type: NodeType): void {
    const parent = locate(sceneRoot.value, parentId)?.node;
    if (!parent) return;
    const node = addNode(sceneRoot.value, parent, type);
    setExpanded(parent.id, true);
    selectedId.value = node.id;
    structureChanged();
  }

  function remove(id: string): void {
    if (!deleteNode(sceneRoot.value, id)) return;
    selectedId.value = ROOT_ID;
    structureChanged();
  }

  function duplicate(id: string): void {
    const copy = duplicateNode(sceneRoot.value, id);
    if (!copy) return;
    selectedId.value = copy.id;
    structureChanged();
  }

  function toggle(id: string, field: 'visible' | 'locked'): void {
    const node = locate(sceneRoot.value, id)?.node;
    if (!node || node.id === ROOT_ID) return;
    if (field === 'visible') node.visible = node.visible === false;
    else node.locked = !node.locked;
    changed();
  }

  function move(id: string, targetId: string, position: DropPosition): void {
    const parent = moveNode(sceneRoot.value, id, targetId, position);
    if (!parent) return;
    setExpanded(parent.id, true);
    structureChanged();
  }

  /**
   * Turns a file dropped from the file manager into a node: at a point of the root (canvas) or at
   * a row's place (tree). Scenes are checked for cycles first. False when nothing was added.
   */
  async function dropFile(
    path: string,
    place: { x: number; y: number } | { targetId: string; position: DropPosition },
    dialogs: SceneEditorDialogs,
  ): Promise<boolean> {
    const type = nodeTypeForFile(path, project.enabledModules);
    const host = editingScenePath.value;
    if (!type || !host) return false;
    if (type === 'scene') {
      const refusal = await instancingRefusal(project, path, host.join('/'));
      if (refusal) {
        await dialogs.error('sceneEditor.cannotAddScene', refusalKey(refusal));
        return false;
      }
    }
    const at = 'x' in place ? place : { x: 40, y: 40 };
    const node = nodeForFile(sceneRoot.value, path, type, at.x, at.y);
    await refitInstances(node);
    const parent =
      'x' in place
        ? insertNode(sceneRoot.value, node, ROOT_ID, 'inside')
        : insertNode(sceneRoot.value, node, place.targetId, place.position);
    setExpanded(parent.id, true);
    selectedId.value = node.id;
    structureChanged();
    return true;
  }

  /**
   * Writes the node as a scene file of its own beside this one and replaces it by an instance of
   * that file. The name is asked for; the new file is registered through the project.
   */
  async function convert(id: string, dialogs: SceneEditorDialogs): Promise<boolean> {
    const host = editingScenePath.value;
    const found = locate(sceneRoot.value, id);
    if (!host || !found?.parent) return false;
    const name = await dialogs.promptName('sceneEditor.convertTitle', found.node.name);
    if (name === null) return false;
    const folder = host.slice(0, -1);
    const fileName = `${name}.oxsc`;
    const scenePath = [...folder, fileName].join('/');
    const { doc, instance } = convertToScene(found.node, name, scenePath);
    try {
      await project.createFile(folder, fileName, serialiseScene(doc));
    } catch (error) {
      await dialogs.error('sceneEditor.convertFailedTitle', 'sceneEditor.convertFailed', {
        message: error instanceof Error ? error.message : String(error),
      });
      return false;
    }
    const refusal = await instancingRefusal(project, scenePath, host.join('/'));
    if (refusal) {
      await dialogs.error('sceneEditor.cannotAddScene', refusalKey(refusal));
      return false;
    }
    fitInstanceToContent(instance, doc.root);
    // The node may have moved while the name was asked for.
    if (!replaceNode(sceneRoot.value, id, instance)) return false;
    selectedId.value = instance.id;
    structureChanged();
    return true;
  }

  /**
   * Gives a node the id the user typed (normalised). Returns the id when another node holds it,
   * so the caller can say so; null when it was set or nothing changed.
   */
  function setReference(nodeId: string, typed: string): string | null {
    const node = locate(sceneRoot.value, nodeId)?.node;
    if (!node || node.id === ROOT_ID) return null;
    if (setReferenceId(sceneRoot.value, node, typed)) return normaliseReferenceId(typed);
    if (node.id !== nodeId) {
      if (selectedId.value === nodeId) selectedId.value = node.id;
      structureChanged();
    }
    return null;
  }

  /** A fresh generated id; the node is no longer reached by the script. */
  function regenerateId(nodeId: string): void {
    const node = locate(sceneRoot.value, nodeId)?.node;
    if (!node || node.id === ROOT_ID) return;
    node.id = generateNodeId(node.type);
    delete node.props.referenceable;
    if (selectedId.value === nodeId) selectedId.value = node.id;
    structureChanged();
  }

  /**
   * Moves the scene's own script into `<name>.oxss` beside the scene and points the scene at it.
   * Returns the new file's path; a write error goes to the caller.
   */
  async function convertToSharedScript(name: string): Promise<string | null> {
    const host = editingScenePath.value;
    if (!host) return null;
    const folder = host.slice(0, -1);
    const fileName = `${name}.oxss`;
    const script = typeof sceneRoot.value.props.script === 'string' ? sceneRoot.value.props.script : '';
    await project.createFile(folder, fileName, script);
    const path = [...folder, fileName].join('/');
    sceneRoot.value.props.scriptRef = path;
    delete sceneRoot.value.props.script;
    changed();
    return path;
  }

  /** Before the script editor shows: reads the shared script into the draft unless one is held (empty when unreadable). */
  async function openScript(): Promise<void> {
    const ref = scriptRef.value;
    if (!ref || sharedScriptDraft.value !== null) return;
    const text = await project.readFileText(ref.split('/')).catch(() => null);
    // The reference may have changed, or a draft appeared, while the file was read.
    if (scriptRef.value !== ref || sharedScriptDraft.value !== null) return;
    sharedScriptUnreadable.value = text === null;
    sharedScriptDraft.value = text ?? '';
  }

  /** The script editor's text after an edit: into the draft, or into `props.script` (left absent for an untouched template). */
  function setScript(text: string): void {
    if (text === scriptText.value) return;
    if (scriptRef.value) {
      sharedScriptDraft.value = text;
      if (!isDirty.value) isDirty.value = true;
      revision.value++;
      return;
    }
    const root = sceneRoot.value;
    const value = scriptToStore(root.props.script, text);
    if (value === undefined) return;
    root.props.script = value;
    changed();
  }

  function restore(snapshot: string | null): void {
    revision.value++;
    if (snapshot === null) return;
    lastEdited = null;
    sceneRoot.value = JSON.parse(snapshot) as RootNode;
    if (!isDirty.value) isDirty.value = true;
    if (!contains(sceneRoot.value, selectedId.value)) selectedId.value = ROOT_ID;
  }

  const undo = () => restore(history.undo());
  const redo = () => restore(history.redo());

  /** Set by the open script editor, so appended code lands in its buffer (and its undo) rather than under it. */
  /**
   * Appends code to the scene's script (a handler stub), its own or the shared one, and shows the
   * script editor; an open editor follows the text. A shared script that could not be read is left
   * alone: the stub would otherwise become the whole file on the next save.
   */
  async function appendToScript(text: string): Promise<void> {
    await openScript();
    if (!(scriptRef.value && sharedScriptUnreadable.value)) setScript(appendBlock(scriptText.value, text));
    showScriptGraph.value = false;
    showScript.value = true;
  }

  function setMeta(patch: Partial<FileMeta>): void {
    fileMeta.value = { ...fileMeta.value, ...patch };
    isDirty.value = true;
  }

  return {
    editingScenePath,
    isDirty,
    selectedId,
    showScript,
    showScriptGraph,
    sharedScriptDraft,
    scriptGraphView,
    scriptEditorPosition,
    sceneRoot,
    fileMeta,
    documentSource,
    revision,
    saving,
    loading,
    collapsed,
    display,
    canUndo,
    canRedo,
    selectedNode,
    isUnreadable,
    scriptRef,
    scriptText,
    sharedScriptUnreadable,
    open,
    confirmClose,
    forget,
    save,
    select,
    edit,
    setExpanded,
    add,
    remove,
    duplicate,
    toggle,
    move,
    dropFile,
    convert,
    setReference,
    regenerateId,
    convertToSharedScript,
    undo,
    redo,
    setMeta,
    appendToScript,
    openScript,
    setScript,
  };
});
