// The public API of a built game's runtime: the globals that compiled scenes and the author's scene
// scripts call by bare name, and the scene object that `this` is inside a script. The runtime itself
// is plain script; these types describe it for the editor's tools and for tests, and no game ships
// them. `globals.d.ts` beside this file declares the same names as globals.

/* ---------- logging ---------- */

export type LogLevel = 'log' | 'warn' | 'error';

/** Hears every log line: the level and the arguments as given to log, logWarning or logError. */
export type LogListener = (level: LogLevel, args: unknown[]) => void;

export interface Logger {
  Register(fn: LogListener): void;
  /** Removes the earliest registration of `fn` only. */
  Unregister(fn: LogListener): void;
}

/* ---------- assets ---------- */

export type AssetKind =
  | 'image'
  | 'font'
  | 'audio'
  | 'video'
  | 'chapter'
  | 'scene'
  | 'character'
  | 'sceneScript'
  | 'scene3d'
  | 'model'
  | 'spineSkeleton'
  | 'spineAtlas'
  | 'other';

/** One file of the build, as the asset manifest lists it. */
export interface AssetEntry {
  /** File name, lower case, spaces as "_", extension kept. */
  name: string;
  /** `name` without its extension. */
  key: string;
  /** URL relative to the page, starting "assets/". */
  path: string;
  kind: AssetKind;
  /** Audio only: "music", "ambient", "voice", "sfx"…; playback does not read it. */
  type?: string;
}

/** What the typed getters return: the URL and the entry it came from. */
export interface FoundAsset {
  url: string;
  e: AssetEntry;
}

/** A character document as the build stores it, its file paths already made asset paths. */
export interface Character {
  key: string;
  name?: string;
  image?: string;
  variants?: Record<string, Record<string, unknown>>;
  [field: string]: unknown;
}

export interface Assets {
  /** An asset registered at run time under this kind first, then the manifest's first match by key or name. */
  Get(key: unknown, kind?: string | null): AssetEntry | null;
  /** Manifest entries of a kind, in build order; run-time registrations are not included. */
  GetAll(kind: string): AssetEntry[];
  /** These five warn on the console and return null when nothing matches. */
  GetImage(name: unknown): FoundAsset | null;
  GetAudio(name: unknown): FoundAsset | null;
  GetVideo(name: unknown): FoundAsset | null;
  GetModel(name: unknown): FoundAsset | null;
  GetChapter(key: unknown): FoundAsset | null;
  GetCharacter(key: string): Character | null;
  GetVariant(key: string, variantName: string): Record<string, unknown> | null;
  /** Replaces an earlier registration under the same name and kind. */
  Register(name: string, kind: string, data: AssetEntry): void;
  /** The asset's JSON, fetched once per kind and key; a failed load is retried by the next call. */
  LoadFile<T = unknown>(key: string, kind: string): Promise<T>;
  /** Fetches JSON from a URL, lower-cased with spaces as "_" unless it is http(s) or data. The name is spelled so. */
  LodeFileFromURL<T = unknown>(url: string): Promise<T>;
}

/* ---------- the variable store ---------- */

/** Called synchronously after a variable is set; `previous` is the new value when there was none. */
export type VariableHandler = (value: unknown, previous: unknown) => void;

/** The story variables plus the game state: what a save holds. "scene" is the current scene's key. */
export interface GameState {
  paused: boolean;
  scene?: string;
  [variable: string]: unknown;
}

export interface Store {
  /** The variable's value; a missing one is first set to `defaultValue`, which then persists. */
  Get<T = unknown>(key: string, defaultValue?: T): T;
  Set(key: string, value: unknown): void;
  Register(key: string, handle: VariableHandler): void;
  /** Removes every registration of `handle` for the key. */
  Unregister(key: string, handle: VariableHandler): void;
  GetState(): GameState;
  /** Copies the given variables over the current ones; calls no handler. */
  SetState(data: Partial<GameState> | null | undefined): void;
}

/* ---------- the page ---------- */

export interface Application {
  /** "desktop" inside the desktop player, "web" in a browser. */
  GetPlatform(): 'desktop' | 'web';
  Quit(): void;
  Restart(): void;
  EnterFullscreen(): void;
  ExitFullscreen(): void;
  ToggleFullscreen(): void;
  IsFullscreen(): boolean;
  OpenURL(url: string): void;
}

/* ---------- scenes ---------- */

/** Every element of a scene's `dom` has these. */
export interface NodeHelpers {
  hide(): void;
  show(): void;
  isHidden(): boolean;
  toggleVisibility(): void;
  /** Blocks pointer input on the element and its children. */
  disableEvents(): void;
  enableEvents(): void;
}

/** Named states as classes "<base class>--<state>"; every node but a full-screen scene's root has them. */
export interface StateHelpers {
  getState(): string | null;
  /** Resolves when the state's animation ends, or at once when it has none. */
  setState(state: string, repeat?: boolean): Promise<void>;
}

/** Animator nodes. */
export interface AnimatorHelpers {
  /** A clip by name or id; without one, the node's default clip. */
  play(clip?: string): void;
  pause(): void;
  resume(): void;
  stop(): void;
  /** The given clip, or the one last played. */
  restart(clip?: string): void;
}

/** Particle nodes, forwarding to the node's engine. */
export interface ParticleHelpers {
  start(): void;
  stop(): void;
  pause(): void;
  resume(): void;
  burst(n?: number): void;
  _particleEngine?: ParticleEngine;
}

/** An element of `this.dom`: animator and particle controls exist only on nodes of those kinds. */
export type SceneNode = HTMLElement & NodeHelpers & StateHelpers & Partial<AnimatorHelpers & ParticleHelpers>;

/**
 * A scene object: `this` inside every member of a scene script. The same object serves every mount
 * of its scene, so `vars` and the script's own members keep their values between mounts.
 */
export interface Scene {
  /** Scene variables; kept across mounts. */
  vars: Record<string, unknown>;
  /** After mounting: `root` and one element per node that scripts refer to, by variable name. */
  dom: Record<string, SceneNode> | null;
  /** The element the scene is mounted into. */
  root?: SceneNode;
  /** Sub-scenes mounted inside this scene, in mount order. */
  attachedScenes: readonly Scene[];
  render(): HTMLElement;
  onMounted(root: HTMLElement): Promise<void>;
  onUnmounted(): void;
  /** Runs onEnter, the sub-scenes' start hooks, then onStart. */
  startAttachedScenes(): void;
  /** `vars[id]` when present (even null), else `defaultValue`, else null. */
  getLocalVar<T = unknown>(id: string, defaultValue?: T): T | null;
  setLocalVar(id: string, value: unknown): void;
  _setupDomHelpers(): void;
  /** After the scene and its sub-scenes are mounted, before the sub-scenes' hooks. */
  onEnter?(): unknown;
  /** After the sub-scenes' hooks: the usual place to initialise. */
  onStart?(): unknown;
  /** When the scene is unmounted: the place to remove listeners and timers. */
  onExit?(): unknown;
  /** Handlers and fields of the scene's script. */
  [member: string]: unknown;
}

/** `window.scenes`: every scene object by key, and the prototype they share. */
export interface Scenes {
  sceneBase: Scene;
  [key: string]: Scene;
}

export interface SceneManager {
  /** Registering again replaces. */
  Register(name: string, scene: Scene): void;
  /** Loads "assets/scenes/<name>.js" unless the scene is registered. */
  LoadScene(name: string): Promise<void>;
  /** Replaces the full-screen scene through a fade to black; durations in seconds (defaults 1 and 1). */
  SwitchScene(name: string, fadeDuration?: number, fadeHold?: number, addToAutoSave?: boolean): Promise<void>;
  GetScene(name: string): Scene | undefined;
  /** The key of the full-screen scene; undefined before the first switch. */
  GetCurrentScene(): string | undefined;
  /** The next splash scene, or the start scene when none is left. */
  ShowNextStartScene(): Promise<void>;
  /** Mounts a scene into an element or the element a selector finds, beside the full-screen scene. */
  AttachScene(name: string, target: Element | string): Promise<void>;
  DetachScene(name: string): void;
  /** True for registered scenes and for scenes the build compiled. */
  IsSceneKey(name: unknown): boolean;
}

/* ---------- the Revealer ---------- */

export interface RevealerOptions {
  /** The element whose clicks drive the reveal; the text element's parent by default. */
  container?: HTMLElement;
  /** Base delay per character in milliseconds; 30 by default, 0 for none. */
  speed?: number;
  /** Read before the store when markup reads a variable; loop variables are written here. */
  variables?: Record<string, unknown>;
}

export interface RevealerEvent {
  name: string;
  args: string[];
  kwargs: Record<string, string>;
  /** OptionsReady: the node's options in collection order. */
  options?: { id: string; text: string }[];
  /** OnTextCharPlace: the character at this step, undefined at a word's last step. */
  char?: string;
}

export type RevealerHandler = (event: RevealerEvent) => unknown;

/** The running reveal of one node. */
export interface RevealControl {
  /** Resolves when the node has finished (after NodeEnd and OptionsReady). */
  promise: Promise<void>;
  skip(): void;
  stop(): void;
  pause(): void;
  resume(): void;
  isPaused(): boolean;
}

/**
 * The typewriter for chapters. Events: NodeStart, SectionStart, SectionEnd, WaitingForClick, NodeEnd,
 * OptionsReady, OnTextCharPlace, SetCharacter, UnsetCharacter, UnsetCharacterAll and any custom action.
 */
export interface Revealer {
  Init(element: HTMLElement, options?: RevealerOptions): void;
  Register(eventName: string, handler: RevealerHandler | null): void;
  /** Removes every registration of the handler. */
  Unregister(eventName: string, handler?: RevealerHandler | null): void;
  unregisterAll(eventName: string): void;
  /** A chapter document, or a chapter key to load. */
  StartRevealChapter(chapter: unknown): Promise<RevealControl | undefined>;
  StartRevealChapterByID(key: string): Promise<RevealControl | undefined>;
  StartRevealChapterByPath(path: string): Promise<RevealControl | undefined>;
  /** Undefined when the loaded chapter has no node with this id. */
  RevealNode(id: string): RevealControl | undefined;
  /** Halts the reveal at its next step until Unpause. */
  Pause(): void;
  Unpause(): void;
  IsPaused(): boolean;
  Tokenise(source: string): unknown[];
  /**
   * Logic expansion; the holder's `value` is the local variable table. Logic past the markup's
   * budgets is logged as an error and gives no tokens.
   */
  ProcessLogic(tokens: unknown[], holder?: { value?: Record<string, unknown> }): unknown[];
}

/* ---------- audio ---------- */

export type AudioType = 'music' | 'ambient' | 'sfx' | 'voice';

/** The value each audio event passes to its handlers, which also get an empty object. */
export interface AudioEvents {
  MusicChanged: AssetEntry;
  MusicStopped: [];
  AmbientChanged: AssetEntry;
  AmbientStopped: [];
  /** The clip's name, for sound effects and voice alike. */
  SFXPlayed: string;
}

export interface AudioSettings {
  master: number;
  music: number;
  sfx: number;
  ambient: number;
  voice: number;
}

export interface AudioManager {
  /** Null where the browser has no Web Audio: the game then runs silently. */
  readonly ctx: AudioContext | null;
  /** Cross-fades to a looping track; fades are in seconds (default 1). */
  PlayMusic(name: string, fade?: number): void;
  StopMusic(fade?: number): void;
  PlayAmbient(name: string, fade?: number): void;
  StopAmbient(fade?: number): void;
  PlaySFX(name: string): Promise<void>;
  PlayVoice(name: string): Promise<void>;
  RegisterAudio(name: string, url: string, type?: AudioType, options?: { preload?: boolean }): void;
  RegisterMusic(name: string, url: string): void;
  RegisterAmbient(name: string, url: string): void;
  RegisterVoice(name: string, url: string): void;
  RegisterSFX(name: string, url: string): void;
  /** Volumes from 0 to 1. */
  SetMasterVolume(volume: number): void;
  SetMusicVolume(volume: number): void;
  SetSfxVolume(volume: number): void;
  SetAmbientVolume(volume: number): void;
  SetVoiceVolume(volume: number): void;
  GetMasterVolume(): number;
  GetMusicVolume(): number;
  GetSfxVolume(): number;
  GetAmbientVolume(): number;
  GetVoiceVolume(): number;
  ApplySettings(settings: Partial<AudioSettings>): void;
  SaveSettings(): void;
  LoadSettings(): void;
  Register<E extends keyof AudioEvents>(eventName: E, handler: (value: AudioEvents[E], extra: Record<string, never>) => unknown): void;
  Unregister<E extends keyof AudioEvents>(eventName: E, handler: (value: AudioEvents[E], extra: Record<string, never>) => unknown): void;
  /** Forgets a decoded clip. */
  Unload(name: string): void;
}

/* ---------- saves ---------- */

export interface SaveManager {
  /** Writes the game state to a numbered slot in local storage (slot 1 by default). */
  Save(slot?: number): void;
  /** Restores a slot and switches to its scene; false when the slot is empty or unreadable. */
  Load(slot?: number): boolean;
  Exists(slot?: number): boolean;
  GetSlotInfo(slot?: number): { date: string; scene: string } | null;
  GetGameSettings<T = unknown>(key: string, defaultValue?: T): T;
  SetGameSettings(key: string, value: unknown, doSave?: boolean): void;
  SaveGameSettings(): void;
  /** The autosave stack, fed by every scene switch. */
  SaveAutoSave(): void;
  HasAutoSave(): boolean;
  LoadAutoSave(): void;
  ClearAutoSave(): void;
}

/* ---------- input ---------- */

/** The fields of each input event besides its `name`. */
export interface InputEvents {
  KeyDown: { code: string; key: string; repeat: boolean; originalEvent: KeyboardEvent };
  KeyUp: { code: string; key: string; originalEvent: KeyboardEvent };
  GamepadConnected: { gamepadIndex: number; id: string };
  GamepadDisconnected: { gamepadIndex: number };
  GamepadButtonDown: { gamepadIndex: number; button: number; value: number };
  GamepadButtonUp: { gamepadIndex: number; button: number };
}

export type InputEvent<E extends keyof InputEvents> = { name: E } & InputEvents[E];
export type InputHandler<E extends keyof InputEvents> = (event: InputEvent<E>) => unknown;

export interface InputManager {
  /** Button indices of the standard gamepad mapping. */
  readonly GamepadButton: Readonly<{
    A: 0;
    B: 1;
    X: 2;
    Y: 3;
    LeftBumper: 4;
    RightBumper: 5;
    LeftTrigger: 6;
    RightTrigger: 7;
    Back: 8;
    Start: 9;
    LeftStick: 10;
    RightStick: 11;
    DPadUp: 12;
    DPadDown: 13;
    DPadLeft: 14;
    DPadRight: 15;
    Home: 16;
  }>;
  /** Every event of the name, or with a filter only those of that key code or button index. */
  Register<E extends keyof InputEvents>(eventName: E, handler: InputHandler<E>): void;
  Register<E extends keyof InputEvents>(eventName: E, filter: string | number, handler: InputHandler<E>): void;
  Unregister<E extends keyof InputEvents>(eventName: E, handler: InputHandler<E>): void;
  Unregister<E extends keyof InputEvents>(eventName: E, filter: string | number, handler: InputHandler<E>): void;
  /** Empties the unfiltered list, or with a filter only that filter's list. */
  UnregisterAll(eventName: keyof InputEvents, filter?: string | number): void;
  IsKeyDown(code: string): boolean;
  IsGamepadButtonDown(gamepadIndex: number, button: number): boolean;
}

export interface Drop {
  dragGroup: string;
  el: HTMLElement;
  zoneEl: HTMLElement;
}

export interface DragDropManager {
  registerDropZone(el: HTMLElement, options?: { acceptGroups?: string; onDrop?: (drop: Drop) => void; highlightOnHover?: boolean }): void;
  /** Registering an element again updates its options. */
  registerDraggable(el: HTMLElement, options?: { dragGroup?: string | number; dragReturnOnInvalidDrop?: boolean }): void;
}

/* ---------- particles ---------- */

export interface ParticleConfig {
  spawnShape: 'rect' | 'circle' | 'point';
  spawnRadius: number;
  spawnWidth: number;
  spawnHeight: number;
  spawnOffsetX: number;
  spawnOffsetY: number;
  loop: boolean;
  prewarm: boolean;
  autoplay: boolean;
  burstCount: number;
  emissionRate: number;
  maxParticles: number;
  lifetimeMin: number;
  lifetimeMax: number;
  direction: number;
  spread: number;
  speedMin: number;
  speedMax: number;
  gravity: number;
  noise: number;
  sizeStart: number;
  sizeEnd: number;
  opacityStart: number;
  opacityEnd: number;
  rotationSpeed: number;
  colorStart: string;
  colorEnd: string;
  sprite: string;
  blendMode: 'normal' | 'add';
}

/** A 2D particle emitter drawing into one canvas. */
export declare class ParticleEngine {
  constructor(ctx: CanvasRenderingContext2D, config?: Partial<ParticleConfig>);
  readonly config: ParticleConfig;
  readonly running: boolean;
  readonly paused: boolean;
  start(): void;
  /** Removes every particle and clears the canvas. */
  stop(): void;
  pause(): void;
  resume(): void;
  /** `burstCount` particles when no count is given. */
  burst(n?: number): void;
}

/* ---------- every global ---------- */

/** Each global of the game page by its name, in one shared scope. */
export interface RuntimeGlobals {
  log(...args: unknown[]): void;
  logWarning(...args: unknown[]): void;
  logError(...args: unknown[]): void;
  Logger: Logger;
  ASSET_MANIFEST: AssetEntry[];
  characterRegistry: Record<string, Character>;
  Assets: Assets;
  Store: Store;
  /** Resolves after `ms` milliseconds. */
  delay(ms: number): Promise<void>;
  /** Runs `fn` after `ms` milliseconds (default 0); returns the timer. */
  invoke(fn: () => void, ms?: number): number;
  /** Runs `fn` on the next animation frame; returns the request. */
  nextFrame(fn: FrameRequestCallback): number;
  /** The project's version. */
  appVersion: string;
  /** The editor version the project was made with. */
  ostrelVersion: string;
  /** Scales the stage to fit the window; already called on load and resize. */
  resizeGame(): void;
  Application: Application;
  SceneManager: SceneManager;
  scenes: Scenes;
  /** Only in games with the Narrative module. */
  Revealer: Revealer;
  AudioManager: AudioManager;
  SaveManager: SaveManager;
  InputManager: InputManager;
  DragDropManager: DragDropManager;
  /** Available from scene mounting on: the page loads it as a module, after the boot has begun. */
  ParticleEngine: typeof ParticleEngine;
}
