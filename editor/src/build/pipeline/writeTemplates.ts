// The runtime files of the game: each template filled with its values and written in build order.
import { settingDefault } from '../../project/settings/settingsSchema';
import type { BootPlan } from '../game/bootScenes';
import type { ManifestRecord } from '../game/buildEntries';
import {
  escapeHtml, importMap, jsStringBody, moduleScriptTags, sceneList, type Modules,
} from '../game/placeholders';
import { fillTemplate, type TemplateValues } from '../templates/fillTemplate';
import type { ScriptMinifier } from '../templates/minify';
import { templateOutputs, type TemplateOutput, type TemplateSet } from '../templates/templateSet';
import type { GameArchive, Log } from './buildContext';

type Read = <T>(key: string, fallback: T) => T;

export interface GameValues {
  read: Read;
  /** "display.backgroundColor", checked as a colour. */
  backgroundColour: string;
  modules: Modules;
  manifest: ManifestRecord[];
  characters: Record<string, unknown>;
  variables: Record<string, unknown>;
  fontFaces: string;
  textStyles: string;
  boot: BootPlan;
  startKey: string;
}

/** A size setting as a number; anything else (text that is not a number, zero, negative) is the default. */
function positiveNumber(value: unknown, fallback: number): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : fallback;
}

/** The placeholder values of each template that has any. */
export function templateValues(game: GameValues): Record<string, TemplateValues> {
  const { read, modules, boot } = game;
  const width = String(positiveNumber(read<unknown>('display.width', null), settingDefault('display.width', 'build')));
  const height = String(positiveNumber(read<unknown>('display.height', null), settingDefault('display.height', 'build')));
  const name = String(read('name', settingDefault('name', 'build')));
  return {
    'index.html': {
      PROJECT_NAME: escapeHtml(name),
      IMPORT_MAP: importMap(modules),
      ...moduleScriptTags(modules),
      SCENE_LIST: sceneList(boot.eager),
    },
    'style.css': {
      DISPLAY_WIDTH: width,
      DISPLAY_HEIGHT: height,
      BACKGROUND_COLOUR: game.backgroundColour,
      FONTS: game.fontFaces,
      CUSTOM_STYLES: game.textStyles,
    },
    // No page loads runtime.js beside store.js, and it never reads its manifest: the manifest is
    // written once, into store.js, rather than a second full copy here. Its story data and settings
    // stay empty too: the template falls back to an empty story.
    'runtime.js': { PROJECT_NAME: jsStringBody(name), ASSET_MANIFEST: '[]', PROJECT_DATA: '', PROJECT_SETTINGS: '' },
    'store.js': {
      ASSET_MANIFEST: JSON.stringify(game.manifest, null, 2),
      CHARACTER_REGISTRY: JSON.stringify(game.characters, null, 2),
      DEFAULT_VARIABLES: JSON.stringify(game.variables, null, 2),
    },
    'sceneManager.js': {
      SPLASH_SCENES_STACK: JSON.stringify(boot.splashStack),
      FIRST_SCENE: JSON.stringify(game.startKey),
      SPLASH_AUTO_ADVANCE: JSON.stringify(boot.autoAdvance),
    },
    'main.js': {
      DISPLAY_WIDTH: width,
      DISPLAY_HEIGHT: height,
      APP_VERSION: jsStringBody(String(read('project.version', settingDefault('project.version', 'build')))),
      OSTREL_VERSION: jsStringBody(String(read('project.ostrelVersion', settingDefault('project.ostrelVersion', 'build')))),
    },
  };
}

const moduleLines = {
  '3d': { on: '3D module enabled - bundled ox3dPlayer.js + three.js', off: '3D module disabled - skipping ox3dPlayer.js/three.js' },
  spine: { on: 'Spine module enabled - bundled spinePlayerLoader.js + spine-player', off: 'Spine module disabled - skipping spinePlayerLoader.js/spine-player' },
} as const;

/** Fills and writes every template the modules call for, each followed by its log line. */
export async function writeTemplates(
  archive: GameArchive, templates: TemplateSet, values: Record<string, TemplateValues>, modules: Modules, minifier: ScriptMinifier | null, log: Log,
): Promise<void> {
  // A log line, not the console: the command line prints the log above its progress bar.
  const unresolved = (token: string, template: string) => log('warn', `Unresolved token @@${token}@@ in "${template}"`);
  const write = async (output: TemplateOutput) => {
    archive.write(output.path, await fillTemplate(templates, output.template, values[output.template] ?? {}, minifier, unresolved));
  };
  for (const [i, output] of templateOutputs.entries()) {
    if (output.when === 'always' || (output.when === 'narrative' && modules.narrative)) {
      await write(output);
      log('info', `${output.template} template → ${output.path}`);
    } else if (output.when === 'narrative') {
      log('info', 'Narrative module disabled - skipping revealer.js');
    } else {
      if (modules[output.when]) await write(output);
      // The 3D and Spine files share one line each, after the last of them.
      if (templateOutputs[i + 1]?.when !== output.when) log('info', moduleLines[output.when][modules[output.when] ? 'on' : 'off']);
    }
  }
}
