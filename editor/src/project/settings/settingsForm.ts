import { moduleKey, projectModules } from './modules';

/** The content-warning switches, grouped as the settings window and the game's "meta.json" show them. */
export const contentWarningGroups = [
  { group: 'sexual', keys: ['sexualThemes', 'nudity', 'explicitSexualContent'] },
  { group: 'drugs', keys: ['alcoholUse', 'drugUse'] },
  { group: 'violence', keys: ['strongLanguage', 'graphicViolence', 'physicalAbuse', 'sexualAssaultReferences', 'stalking'] },
  { group: 'horror', keys: ['generalHorror', 'psychologicalHorror', 'bodyHorror', 'disturbingImagery', 'bloodAndGore'] },
  { group: 'superNatural', keys: ['supernaturalReferences'] },
  { group: 'mentalHealth', keys: ['selfHarmReferences', 'suicideReferences'] },
] as const;

export const warningKey = (group: string, key: string) => `contentWarnings.${group}.${key}`;

/** Every key the settings window edits, with the default it shows when the project has none. */
export function settingsFormDefaults(): Record<string, unknown> {
  const defaults: Record<string, unknown> = {
    name: '',
    'project.icon': '',
    'project.author': '',
    'project.version': '1.0.0',
    'project.description': '',
    'project.website': '',
    'project.contactEmail': '',
    'project.credits': '',
    'project.tags': '',
    'project.generativeAIUsed': false,
    'contentWarnings.matureThemes': false,
    'story.autoLinkType': 'link',
    'story.textSpeed': 30,
    'nodeEditor.ctrlEnterString': '\n[AwaitClick()]`\n',
    'nodeEditor.shiftEnterString': '\n[AwaitClickClear()]`\n',
    'display.width': 1280,
    'display.height': 720,
    'display.backgroundColor': '#000000',
    'build.startScene': '',
    'build.buildType': 'prod',
    'build.minify': true,
    'build.compressImages': true,
    'build.imageQuality': 85,
    'build.splashScreens': [],
    'itch.game': '',
    'itch.channel': 'web',
    'itch.version': '',
  };
  for (const { group, keys } of contentWarningGroups) for (const key of keys) defaults[warningKey(group, key)] = false;
  for (const module of projectModules) defaults[moduleKey(module.id)] = module.defaultEnabled;
  return defaults;
}

/** A deep copy of a JSON value (also of reactive proxies, which structuredClone refuses). */
export function jsonCopy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

/** The keys whose values differ from what the window loaded: the only ones it writes back. */
export function changedSettings(loaded: Record<string, unknown>, edited: Record<string, unknown>): Record<string, unknown> {
  const changed: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(edited)) {
    if (JSON.stringify(value) !== JSON.stringify(loaded[key])) changed[key] = jsonCopy(value);
  }
  return changed;
}

export const resolutionPresets = [
  { id: '1280x720', label: '1280×720 (HD)', width: 1280, height: 720 },
  { id: '1920x1080', label: '1920×1080 (Full HD)', width: 1920, height: 1080 },
  { id: '800x600', label: '800×600', width: 800, height: 600 },
  { id: '1024x576', label: '1024×576', width: 1024, height: 576 },
] as const;

export const customResolution = 'custom';
export const resolutionLimits = { width: [320, 3840], height: [240, 2160] } as const;

/** The preset whose size equals the stored one, else "custom". */
export function presetFor(width: unknown, height: unknown): string {
  return resolutionPresets.find((p) => p.width === width && p.height === height)?.id ?? customResolution;
}
