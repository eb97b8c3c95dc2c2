import { baseNameOf, extensionOf } from './paths';

/**
 * The texts new documents start from. A skeleton is parsed, the fields that depend on the new
 * file are set, and the result is written as indented JSON; scripts are plain text.
 */

const scene = JSON.stringify({
  version: 1,
  name: '',
  description: '',
  root: {
    id: '__root__',
    name: 'Scene',
    type: 'container',
    visible: true,
    userSelect: true,
    x: 0,
    y: 0,
    w: 1280,
    h: 720,
    rotation: 0,
    opacity: 1,
    zIndex: 0,
    props: { bgColor: 'rgba(1, 1, 1, 0)' },
    children: [],
  },
});

const transform = (x: number, y: number, z: number) => ({
  x,
  y,
  z,
  rotationX: 0,
  rotationY: 0,
  rotationZ: 0,
  scaleX: 1,
  scaleY: 1,
  scaleZ: 1,
});

const scene3d = JSON.stringify({
  version: 1,
  name: '',
  description: '',
  root: {
    id: '__root__',
    name: 'Scene',
    type: 'group',
    visible: true,
    ...transform(0, 0, 0),
    props: {
      clearFlag: 'solid',
      backgroundColor: '#1a1a1a',
      ambientColor: '#404040',
      ambientIntensity: 1,
      fogEnabled: false,
      fogType: 'linear',
      fogColor: '#1a1a1a',
      fogNear: 1,
      fogFar: 50,
      fogDensity: 0.05,
    },
    children: [
      {
        id: 'lgh-directional0000',
        name: 'Directional Light',
        type: 'light_directional',
        visible: true,
        ...transform(3, 5, 2),
        props: { color: '#ffffff', intensity: 1, castShadow: false },
        children: [],
      },
    ],
  },
});

const chapter = JSON.stringify({
  name: 'First chapter',
  description: '',
  nodes: [
    {
      id: 'start',
      x: 13.776671767713538,
      y: -12.08739100258935,
      isStartNode: true,
      content: 'This is the beginning',
      brokenLinks: [],
      connections: [],
    },
  ],
  id: '',
  tags: [],
});

const character = JSON.stringify({ key: 'character', name: 'Character', description: '', tags: [], emotes: {}, properties: {} });

/** A new shared script (and the text a scene without a script shows in its script editor). */
export const sharedScriptTemplate = [
  '// Called when scene is ready',
  'onStart(){',
  '',
  '},',
  '',
  '// Called when scene is unmounted',
  'onExit(){',
  '',
  '},',
].join('\n');

/** What a new document depends on besides its own file name. */
export interface SkeletonContext {
  displayWidth?: number;
  displayHeight?: number;
  newUuid?: () => string;
}

// The skeletons are ours, so the fields a fill sets are known to be there.
type SkeletonDocument = Record<string, unknown> & { root: Record<string, unknown> };
type Fill = (document: SkeletonDocument, base: string, context: SkeletonContext) => void;

const skeletons: Record<string, { text: string; fill?: Fill }> = {
  oxsc: {
    text: scene,
    fill: (document, base, context) => {
      document.name = base;
      document.root.name = base;
      document.root.w = context.displayWidth ?? 1280;
      document.root.h = context.displayHeight ?? 720;
    },
  },
  ox3d: {
    text: scene3d,
    fill: (document, base) => {
      document.name = base;
      document.root.name = base;
    },
  },
  oxcp: {
    text: chapter,
    fill: (document, base, context) => {
      document.name = base;
      document.id = (context.newUuid ?? (() => crypto.randomUUID()))();
    },
  },
  oxch: {
    text: character,
    fill: (document, base) => {
      document.key = characterKey(base);
      document.name = base;
    },
  },
  oxss: { text: sharedScriptTemplate },
};

/** A character's key: word characters and spaces kept, the rest spaced out, lower case, "_" for spaces. */
export function characterKey(base: string): string {
  return base
    .replace(/[^\w\s]/g, ' ')
    .trim()
    .toLowerCase()
    .replace(/ /g, '_');
}

/** The text of a new document named `fileName`, or null when its kind has no skeleton. */
export function newDocumentText(fileName: string, context: SkeletonContext = {}, override?: string): string | null {
  const skeleton = skeletons[extensionOf(fileName)];
  if (!skeleton) return null;
  const text = override ?? skeleton.text;
  if (!skeleton.fill) return text;
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    // A skeleton that does not parse is written as it is.
    return text;
  }
  if (!document || typeof document !== 'object') return text;
  skeleton.fill(document as SkeletonDocument, baseNameOf(fileName), context);
  return JSON.stringify(document, null, 2);
}
