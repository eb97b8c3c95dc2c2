import ts from 'typescript';
import { describe, expect, it } from 'vitest';
// As text, the way the editor's script tools will take them.
import globalsText from './globals.d.ts?raw';
import runtimeText from './runtime.d.ts?raw';

// The compiler reads the browser's own declarations first: seconds on a busy machine.
const COMPILE_TIMEOUT_MS = 60_000;

// A scene script as an author writes one: members of the scene object, `this` being the scene.
const script = `
const members: ThisType<OstrelRuntime['scenes']['sceneBase']> = {
  async onStart() {
    this.dom!.version_text!.textContent = \`v\${appVersion} (\${ostrelVersion})\`;
    this.dom!.panel!.setState('open').then(() => log('opened'));
    this.dom!.sparks!.burst?.(10);
    const visits = Store.Get('visits', 0);
    Store.Set('visits', visits + 1);
    Store.Register('visits', (value, previous) => logWarning(value, previous));
    const control = await Revealer.StartRevealChapter('intro');
    control?.skip();
    Revealer.Register('OptionsReady', (event) => event.options?.forEach((option) => log(option.id, option.text)));
    AudioManager.Register('MusicChanged', (asset) => log(asset.key));
    AudioManager.PlayMusic('theme', 2);
    InputManager.Register('KeyDown', 'Space', (event) => log(event.code, event.repeat));
    InputManager.Register('GamepadButtonDown', InputManager.GamepadButton.A, (event) => log(event.button));
    DragDropManager.registerDropZone(this.dom!.zone!, { acceptGroups: 'key', onDrop: (drop) => log(drop.dragGroup) });
    if (SaveManager.Exists(1)) SaveManager.Load(1);
    await delay(100);
    invoke(() => SceneManager.SwitchScene('menu', 0.5), 10);
    nextFrame((time) => log(time));
    new ParticleEngine(document.createElement('canvas').getContext('2d')!, { spawnShape: 'circle' }).burst();
    window.scenes.menu!.vars.logo = Assets.GetImage('logo')?.url;
    if (Application.GetPlatform() === 'desktop') Application.EnterFullscreen();
    Logger.Register((level, args) => level === 'error' && logError(...args));
    this.setLocalVar('seen', this.getLocalVar('seen', 0));
  },
  onExit() {
    SceneManager.DetachScene('hud');
  },
};
`;

// Mistakes the declarations must catch, or they have decayed into "anything goes".
const mistakes = [
  ['a scene key that is no string', 'SceneManager.SwitchScene(42);'],
  ['an audio event that does not exist', "AudioManager.Register('MusicStarted', () => {});"],
  ['a field a key event lacks', "InputManager.Register('KeyDown', (event) => event.button);"],
  ['a Revealer member that does not exist', "Revealer.Reveal('start');"],
  ['a global the runtime does not define', 'Ox3dPlayer.mount();'],
];

function diagnose(files: Record<string, string>): Record<string, string[]> {
  const options: ts.CompilerOptions = {
    strict: true,
    noEmit: true,
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    // The browser's own declarations are taken as given; ours are checked.
    skipDefaultLibCheck: true,
    lib: ['lib.es2022.d.ts', 'lib.dom.d.ts', 'lib.dom.iterable.d.ts'],
    types: [],
  };
  const host = ts.createCompilerHost(options);
  const readFile = host.readFile.bind(host);
  const getSourceFile = host.getSourceFile.bind(host);
  host.fileExists = (name) => name in files || ts.sys.fileExists(name);
  host.directoryExists = (dir) => Object.keys(files).some((name) => name.startsWith(`${dir}/`)) || ts.sys.directoryExists(dir);
  host.readFile = (name) => files[name] ?? readFile(name);
  host.getSourceFile = (name, version, ...rest) =>
    name in files ? ts.createSourceFile(name, files[name]!, version) : getSourceFile(name, version, ...rest);
  const program = ts.createProgram(Object.keys(files), options, host);
  const messages: Record<string, string[]> = Object.fromEntries(Object.keys(files).map((name) => [name, []]));
  for (const diagnostic of ts.getPreEmitDiagnostics(program)) {
    const name = diagnostic.file?.fileName ?? '(options)';
    (messages[name] ??= []).push(ts.flattenDiagnosticMessageText(diagnostic.messageText, '\n'));
  }
  return messages;
}

describe("the runtime's declared API", () => {
  it(
    'types a scene script and rejects what the runtime does not offer',
    () => {
      const files: Record<string, string> = {
        '/api/globals.d.ts': globalsText,
        '/api/runtime.d.ts': runtimeText,
        '/scripts/scene.ts': script,
        ...Object.fromEntries(mistakes.map(([, code], i) => [`/scripts/mistake${i}.ts`, `export {};\n${code}`])),
      };
      const messages = diagnose(files);
      expect(messages['/api/globals.d.ts']).toEqual([]);
      expect(messages['/api/runtime.d.ts']).toEqual([]);
      expect(messages['/scripts/scene.ts']).toEqual([]);
      expect(messages['(options)']).toBeUndefined();
      const caught = mistakes.map(([what], i) => [what, messages[`/scripts/mistake${i}.ts`]!.length > 0]);
      expect(caught).toEqual(mistakes.map(([what]) => [what, true]));
    },
    COMPILE_TIMEOUT_MS,
  );
});
