/**
 * Loads the runtime's classic scripts into the test's DOM the way the game page does: filled
 * templates, in page order, sharing one scope. Each call starts from a fresh page, store and
 * scene registry, so tests do not leak into each other.
 */
import { readFileSync } from 'node:fs';
import { fillTemplate, templatesDir } from './templates.mjs';

// The classic scripts of the page, in its order (modules and optional modules left out).
const pageScripts = [
  'managers/application.js',
  'store.js',
  'managers/sceneManager.js',
  'managers/audioManager.js',
  'managers/saveManager.js',
  'managers/inputManager.js',
  'managers/dragDropManager.js',
  'sceneBase.js',
];

const globalNames = [
  'Application',
  'ASSET_MANIFEST',
  'characterRegistry',
  'extraAssets',
  'log',
  'logWarning',
  'logError',
  'Logger',
  'callerLocationOf',
  'Assets',
  'Store',
  'SceneManager',
  'AudioManager',
  'SaveManager',
  'fireAnimatorMarkers',
];
const mainNames = ['delay', 'invoke', 'nextFrame', 'resizeGame', 'appVersion', 'ostrelVersion'];

export const defaultPlaceholders: Record<string, string> = {
  ASSET_MANIFEST: '[]',
  CHARACTER_REGISTRY: '{}',
  DEFAULT_VARIABLES: '{}',
  SPLASH_SCENES_STACK: '[]',
  FIRST_SCENE: '"start"',
  SPLASH_AUTO_ADVANCE: '{}',
  DISPLAY_WIDTH: '1280',
  DISPLAY_HEIGHT: '720',
  APP_VERSION: '1.2.3',
  OSTREL_VERSION: '0.8.7',
};

/** A stand-in for the browser's audio context: enough for the boot script and the buses. */
export class RecordingAudioContext {
  state = 'suspended';
  calls: string[] = [];
  gains: { gain: { value: number } }[] = [];
  destination = {};
  createGain() {
    const node = { gain: { value: 1 }, connect() {} };
    this.gains.push(node);
    return node;
  }
  resume() {
    this.calls.push('resume');
    this.state = 'running';
    return Promise.resolve();
  }
  suspend() {
    this.calls.push('suspend');
    this.state = 'suspended';
    return Promise.resolve();
  }
}

export interface LoadOptions {
  placeholders?: Record<string, string>;
  /** Also run main.js (the boot); `beforeMain` runs just before it, where eager scenes would load. */
  boot?: boolean;
  beforeMain?: (runtime: Runtime) => void;
}

// The globals are plain script values; tests reach into them freely.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Runtime = Record<string, any> & { audio: RecordingAudioContext };

export function loadRuntime(options: LoadOptions = {}): Runtime {
  const values = { ...defaultPlaceholders, ...options.placeholders };
  const page = readFileSync(`${templatesDir}/index.html`, 'utf8');
  document.head.replaceChildren();
  document.body.innerHTML = page.slice(page.indexOf('<body>') + 6, page.indexOf('<script'));
  localStorage.clear();
  const win = window as unknown as Record<string, unknown>;
  delete win.scenes;
  delete win.Store;
  const audio = new RecordingAudioContext();
  win.AudioContext = function AudioContext() {
    return audio;
  };

  const collect = (names: string[]) => `{ ${names.join(', ')} }`;
  let source = pageScripts.map((file) => fillTemplate(file, values)).join('\n;\n');
  if (options.boot) {
    source += `\n;__beforeMain(${collect(globalNames)});\n${fillTemplate('main.js', values)}`;
    source += `\nreturn ${collect([...globalNames, ...mainNames])};`;
  } else {
    source += `\nreturn ${collect(globalNames)};`;
  }
  const run = new Function('__beforeMain', source) as (before: (r: Runtime) => void) => Runtime;
  const runtime = run((early) => options.beforeMain?.(Object.assign(early, { audio })));
  return Object.assign(runtime, { audio });
}

/** Builds a scene object on the runtime's prototype and registers it, like a compiled scene file. */
export function defineScene(runtime: Runtime, key: string, members: Record<string, unknown> = {}) {
  const base = (window as unknown as { scenes: Record<string, object> }).scenes.sceneBase;
  const scene = Object.assign(Object.create(base), {
    vars: {},
    render() {
      const root = document.createElement('div');
      root.className = `${key}-container`;
      return root;
    },
    ...members,
  });
  (window as unknown as { scenes: Record<string, object> }).scenes[key] = scene;
  runtime.SceneManager.Register(key, scene);
  return scene;
}
