// A small project held in memory, read through a real BuildSource, for tests of the build.
import JSZip from 'jszip';
import type { BuildResources, BuildSource } from '../../buildTypes';

export type Files = Record<string, string | Uint8Array>;

export const text = (node: object) => JSON.stringify(node);

export function scene(script = '', children: object[] = [], rootProps: object = {}): string {
  return text({
    version: 1,
    name: 'Scene',
    root: {
      id: '__root__', name: 'Scene', type: 'container', x: 0, y: 0, w: 800, h: 600, props: { script, ...rootProps },
      children: [{ id: 'tex-1', name: 'Title', type: 'text', x: 0, y: 0, w: 200, h: 40, props: { content: 'Hello' }, children: [], ...children[0] }],
    },
  });
}

export function registry(paths: string[], unflagged: string[] = []): string {
  const assets: Record<string, object> = {};
  paths.forEach((path, i) => (assets[`id-${i}`] = { path, type: 'x', copyToBuild: !unflagged.includes(path), props: {} }));
  return text({ version: 1, assets });
}

export const bytes = (n: number, seed = 1) => Uint8Array.from({ length: n }, (_, i) => (i * seed) % 251);

/** A small project: three scenes (one lazy), a shared script, media, a font and a character. */
export function fixtureProject(settings: object = {}): Files {
  const files: Files = {
    'assets/scenes/Main Menu.oxsc': scene('', [], { scriptRef: 'assets/scripts/Shared.oxss' }),
    'assets/scenes/Intro.oxsc': scene('onStart() { log("intro"); },'),
    'assets/scenes/Level Two.oxsc': scene(),
    'assets/scripts/Shared.oxss': 'onEnter() { return 42; },',
    'assets/images/UI/Logo.PNG': bytes(2000, 3),
    'assets/audio/music/Main Theme.mp3': bytes(3000, 5),
    'assets/fonts/Lora-700italic.woff': bytes(500, 7),
    'assets/characters/Hero.oxch': text({ key: 'hero', name: 'Hero', image: 'assets/characters/Hero/Idle Pose.png', emotes: { Happy: { image: 'assets/characters/Hero/Big Smile.png' } } }),
    'assets/notes.txt': 'not shipped',
    'variables.json': text({ score: 0, name: 'Ann' }),
    'styles.json': text([{ key: 'base', font: 'Lora-700italic', css: ['color: white'] }, { key: 'link', css: ['color: gold'], groups: [{ selector: ':hover', css: ['color: red'] }] }]),
    'project.json': text({
      name: 'Demo', 'display.width': 800, 'display.height': 600, 'build.startScene': 'Main Menu',
      'build.splashScreens': [{ builtin: 'ostrel', autoAdvanceSeconds: 4 }, { path: 'assets/scenes/Intro.oxsc', autoAdvanceSeconds: 2 }, { path: 'assets/scenes/Gone.oxsc' }],
      ...settings,
    }),
  };
  const registered = Object.keys(files).filter((path) => path.startsWith('assets/'));
  files['file-metas.json'] = registry(registered, ['assets/notes.txt']);
  return files;
}

export function memorySource(files: Files): BuildSource {
  const find = (path: readonly string[]) => files[path.join('/')];
  return {
    readText: async (path) => {
      const file = find(path);
      return file === undefined ? null : typeof file === 'string' ? file : new TextDecoder().decode(file);
    },
    readBytes: async (path) => {
      const file = find(path);
      return file === undefined ? null : typeof file === 'string' ? new TextEncoder().encode(file) : file;
    },
  };
}

/** Resources carrying one built-in splash pack, "ostrel", with a scene and a picture. */
export async function splashResources(): Promise<BuildResources> {
  const zip = new JSZip();
  zip.file('Splash Screen.oxsc', scene('onStart() {},'));
  zip.file('images/Logo Mark.svg', '<svg xmlns="http://www.w3.org/2000/svg"/>');
  zip.file('credits.oxcd', '{}');
  zip.file('__MACOSX/images/._Logo Mark.svg', 'resource fork');
  const archive = await zip.generateAsync({ type: 'uint8array' });
  return { splashPack: async (id) => (id === 'ostrel' ? archive : null) };
}
