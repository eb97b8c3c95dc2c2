// Every key of "project.json" that has a default, with that default named once for each reader.
import { moduleKey, projectModules } from './modules';

/**
 * Who falls back to the default. "editor": the editor itself and what it writes about the project
 * (the settings window, new documents, the game's "meta.json"). "build": what the build fills into
 * the game's runtime, and the preview window, which shows that runtime.
 */
export type SettingReader = 'editor' | 'build';

export interface SettingSpec<T = unknown> {
  readonly editor: T;
  readonly build: T;
  /** The only values a setting with a fixed choice may take. */
  readonly oneOf?: readonly T[];
  /** False for keys the settings window leaves alone. */
  readonly inWindow: boolean;
}

interface Options<T> {
  build?: T;
  oneOf?: readonly T[];
  inWindow?: boolean;
}

const setting = <T>(editor: T, { build = editor, oneOf, inWindow = true }: Options<T> = {}): SettingSpec<T> => ({
  editor,
  build,
  inWindow,
  ...(oneOf ? { oneOf } : {}),
});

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

const namedSettings = {
  // The editor falls back to the folder's name instead (the project store knows it).
  name: setting('', { build: 'My Project' }),
  'project.icon': setting(''),
  'project.author': setting(''),
  'project.version': setting('1.0.0', { build: '0.0.0' }),
  'project.ostrelVersion': setting('', { build: 'unknown', inWindow: false }),
  'project.description': setting(''),
  'project.website': setting(''),
  'project.contactEmail': setting(''),
  'project.credits': setting(''),
  'project.tags': setting(''),
  'project.generativeAIUsed': setting(false),
  'contentWarnings.matureThemes': setting(false),
  'story.autoLinkType': setting('link', { oneOf: ['link', 'option', 'autolink'] }),
  'story.textSpeed': setting(30),
  // Stored with backslash escapes, which the node editor turns into characters when it inserts them.
  'nodeEditor.ctrlEnterString': setting('\\n[AwaitClick()]\\n'),
  'nodeEditor.shiftEnterString': setting('\\n[AwaitClickClear()]\\n'),
  // Scenes are laid out at 1280×720 unless the project says otherwise; a game without a size runs at 1024×768.
  'display.width': setting(1280, { build: 1024 }),
  'display.height': setting(720, { build: 768 }),
  'display.backgroundColor': setting('#000000'),
  'build.startScene': setting(''),
  'build.buildType': setting('prod', { oneOf: ['prod', 'dev'] }),
  'build.minify': setting(true),
  'build.compressImages': setting(true),
  'build.imageQuality': setting(85),
  'build.splashScreens': setting<unknown[]>([]),
  'itch.game': setting(''),
  'itch.channel': setting('web'),
  'itch.version': setting(''),
} satisfies Record<string, SettingSpec>;

export type SettingKey = keyof typeof namedSettings;
type ValueOf<K extends SettingKey> = (typeof namedSettings)[K]['editor'];

/** Every key with a default: the named ones, then one per content warning and per module. */
export const projectSettingsSchema: Readonly<Record<string, SettingSpec>> = {
  ...namedSettings,
  ...Object.fromEntries(contentWarningGroups.flatMap(({ group, keys }) => keys.map((key) => [warningKey(group, key), setting(false)]))),
  ...Object.fromEntries(projectModules.map((module) => [moduleKey(module.id), setting(module.defaultEnabled)])),
};

/** The value a reader uses when the project has none. */
export function settingDefault<K extends SettingKey>(key: K, reader: SettingReader = 'editor'): ValueOf<K> {
  return namedSettings[key][reader] as ValueOf<K>;
}

const sameType = (value: unknown, example: unknown) =>
  Array.isArray(example) ? Array.isArray(value) : typeof value === typeof example && !Array.isArray(value);

/**
 * A setting as its reader uses it: a value of the wrong type, or outside a fixed choice, counts as
 * missing, so every reader of a key agrees on what a stored value means.
 */
export function readSetting<K extends SettingKey>(
  read: <T>(key: string, fallback: T) => T,
  key: K,
  reader: SettingReader = 'editor',
): ValueOf<K> {
  const setting: SettingSpec = namedSettings[key];
  const fallback = setting[reader];
  const value = read<unknown>(key, fallback);
  if (!sameType(value, fallback)) return fallback as ValueOf<K>;
  if (setting.oneOf && !setting.oneOf.includes(value)) return fallback as ValueOf<K>;
  return value as ValueOf<K>;
}
