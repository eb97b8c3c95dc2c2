/** Engine modules a project can switch on and off, and the editor types that belong to each. */
export interface ModuleRecord {
  id: string;
  testingFeature: boolean;
  labelKey: string;
  descriptionKey: string;
  defaultEnabled: boolean;
  editorTypes: string[];
}

export const projectModules: readonly ModuleRecord[] = [
  {
    id: 'narrative',
    testingFeature: false,
    labelKey: 'modules.narrative.label',
    descriptionKey: 'modules.narrative.description',
    defaultEnabled: true,
    editorTypes: ['chapter', 'character'],
  },
  {
    id: '3d',
    testingFeature: true,
    labelKey: 'modules.3d.label',
    descriptionKey: 'modules.3d.description',
    defaultEnabled: false,
    editorTypes: ['scene3d', 'model'],
  },
  {
    id: 'visualScripting',
    testingFeature: true,
    labelKey: 'modules.visualScripting.label',
    descriptionKey: 'modules.visualScripting.description',
    defaultEnabled: false,
    editorTypes: ['visualScriptEditor'],
  },
  {
    id: 'spine',
    testingFeature: true,
    labelKey: 'modules.spine.label',
    descriptionKey: 'modules.spine.description',
    defaultEnabled: false,
    editorTypes: ['spineSkeleton', 'spineAtlas'],
  },
];

export const moduleKey = (id: string) => `modules.${id}`;

export type EnabledModules = Record<string, boolean>;

export function readEnabledModules(read: <T>(key: string, fallback: T) => T): EnabledModules {
  return Object.fromEntries(projectModules.map((m) => [m.id, read(moduleKey(m.id), m.defaultEnabled) === true]));
}

/** An editor type of a switched-off module is not opened; types of no module always are. */
export function isEditorTypeEnabled(enabled: EnabledModules, editorType: string): boolean {
  const owner = projectModules.find((m) => m.editorTypes.includes(editorType));
  return !owner || enabled[owner.id] === true;
}
