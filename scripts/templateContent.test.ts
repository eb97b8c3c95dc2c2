// The project templates and the built-in splash pack are hand-made content: a path with a typo, a
// handler the script lacks or a registry entry that drifted from its file would only show when
// someone plays the game. These checks read every template the way the editor and the build do.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { parse } from 'acorn';
import { describe, expect, it } from 'vitest';
import { scanLinks } from '../editor/src/narrative/chapter/links';
import { expandLogic, parseAction, tokenise } from '../editor/src/narrative/markup/core.js';
import { assetTypeFor } from '../editor/src/project/fileKinds';
import { sceneBuilder } from '../editor/src/scene/compiler/sceneBuilder';
import type { RootNode, SceneNode } from '../editor/src/scene/document/nodeTypes';
import { parseHandler, walkNodes } from '../editor/src/scene/document/nodeTypes';
import { activeFields } from '../editor/src/scene/nodes';
import { checkSceneScript, fitInstanceToContent, loadSceneText } from '../editor/src/scene/document/sceneDocument';
import { keyFromPath } from '../editor/src/scene/document/sceneKey';
import { templateFolders } from './templateArchives';

const filesBelow = (root: string, folder = ''): string[] =>
  readdirSync(join(root, folder))
    .sort()
    .flatMap((name) => {
      const path = folder ? `${folder}/${name}` : name;
      return statSync(join(root, path)).isDirectory() ? filesBelow(root, path) : [path];
    });
const readJson = (path: string) => JSON.parse(readFileSync(path, 'utf8'));
const extensionOf = (path: string) => /\.([^./]+)$/.exec(path)?.[1]?.toLowerCase() ?? '';
const baseName = (path: string) =>
  path
    .split('/')
    .pop()!
    .replace(/\.[^.]*$/, '');

/** Every asset path a scene names, with the node that names it: the root's files and every node's file fields. */
function scenePaths(root: RootNode): { node: string; path: string }[] {
  const found: { node: string; path: string }[] = [];
  const add = (node: SceneNode, value: unknown) => typeof value === 'string' && value && found.push({ node: node.id, path: value });
  for (const field of ['bgImage', 'music', 'ambient', 'scriptRef'] as const) add(root, root.props[field]);
  walkNodes(root, (node) => {
    const props = node.props as Record<string, unknown>;
    for (const field of activeFields(node)) if (field.kind === 'asset') add(node, props[field.key]);
  });
  return found;
}

/** Every handler reference of a scene: events, handler fields, animation markers. */
function handlerNames(root: SceneNode): string[] {
  const names: string[] = [];
  const add = (value: unknown) => {
    const handler = parseHandler(value);
    if (handler) names.push(handler.name);
  };
  walkNodes(root, (node) => {
    const props = node.props as Record<string, unknown>;
    for (const entry of Array.isArray(node.props.events) ? node.props.events : []) add(entry.handler);
    for (const field of activeFields(node)) if (field.kind === 'handler') add(props[field.key]);
    if (node.type === 'animator')
      for (const clip of node.props.animatedProperties?.clips ?? []) for (const marker of clip.events ?? []) add(marker.handler);
  });
  return names;
}

/** The member names of a scene script (the body of an object literal). */
function scriptMembers(script: string): string[] {
  const program = parse(`({\n${script}\n})`, { ecmaVersion: 'latest' }) as unknown as {
    body: { expression: { properties: { key: { name?: string; value?: string } }[] } }[];
  };
  return program.body[0]!.expression.properties.map((property) => property.key.name ?? String(property.key.value));
}

/** Compiles a scene as the build does; the emitted script has to be valid JavaScript. */
function compiles(root: RootNode, key: string, styles: unknown[]) {
  const code = sceneBuilder(root, key, styles as never);
  expect(() => parse(code, { ecmaVersion: 'latest' }), key).not.toThrow();
}

describe.each(templateFolders('templates'))('the "%s" project template', (id) => {
  const folder = join('templates', id);
  const settings = readJson(join(folder, 'project.json'));
  const registry = readJson(join(folder, 'file-metas.json'));
  const entries: { path: string; type: string; copyToBuild: boolean; props: Record<string, unknown> }[] = Object.values(registry.assets);
  const assetFiles = filesBelow(folder).filter((path) => path.startsWith('assets/'));
  const styles: { key: string; font?: string }[] = readJson(join(folder, 'styles.json'));
  const scenes = entries
    .filter((entry) => entry.type === 'scene')
    .map((entry) => ({
      ...entry,
      doc: loadSceneText(readFileSync(join(folder, entry.path), 'utf8')),
    }));
  const shipped = new Set(entries.filter((entry) => entry.copyToBuild).map((entry) => entry.path));
  const fontFamilies = new Set(entries.filter((entry) => entry.type === 'font').map((entry) => entry.props.fontFamily));

  it('registers every file below assets once, typed by its extension, with the props the editor keeps', () => {
    expect(registry.version).toBe(1);
    expect(entries.map((entry) => entry.path).sort()).toEqual(assetFiles);
    for (const entry of entries) {
      expect({ path: entry.path, ...assetTypeFor(extensionOf(entry.path)) }).toEqual({
        path: entry.path,
        type: entry.type,
        copyToBuild: entry.copyToBuild,
      });
      if (entry.type === 'font') expect(entry.props, entry.path).toEqual({ fontFamily: baseName(entry.path) });
      if (entry.type === 'character') {
        const character = readJson(join(folder, entry.path));
        expect(entry.props, entry.path).toEqual({ key: character.key, variants: Object.keys(character.variants ?? {}) });
      }
    }
    for (const scene of scenes) expect(!!scene.props.subScene, scene.path).toBe(!!scene.doc.root.props.subScene);
  });

  it('starts at a scene it has, and every scene compiles and points only at files the build ships', () => {
    const keys = new Set(scenes.filter((scene) => !scene.doc.root.props.subScene).map((scene) => keyFromPath(scene.path)));
    if (settings['build.startScene']) expect(keys).toContain(keyFromPath(settings['build.startScene']));
    for (const scene of scenes) {
      const root = scene.doc.root;
      expect(checkSceneScript(root.props.script ?? ''), scene.path).toBeNull();
      compiles(root, keyFromPath(scene.path), styles);
      for (const { node, path } of scenePaths(root)) expect(shipped.has(path), `${scene.path} ${node}: ${path}`).toBe(true);
      walkNodes(root, (node) => {
        if (node.type === 'button' && node.props.action === 'changeScene')
          expect(keys, `${scene.path} ${node.id}`).toContain(node.props.actionTarget);
        if (node.type === 'text' && node.props.fontFamily)
          expect(fontFamilies, `${scene.path} ${node.id}`).toContain(node.props.fontFamily);
        // The editor refits instances to their scene on every load; the stored size is what the game shows.
        const instanced = node.type === 'scene' && scenes.find((candidate) => candidate.path === node.props.scenePath);
        if (instanced) {
          const fitted = { ...node };
          fitInstanceToContent(fitted, instanced.doc.root);
          expect([node.w, node.h], `${scene.path} ${node.id}`).toEqual([fitted.w, fitted.h]);
        }
      });
      const members = new Set(scriptMembers(root.props.script ?? ''));
      for (const handler of handlerNames(root)) expect(members.has(handler), `${scene.path}: no "${handler}" in its script`).toBe(true);
    }
    for (const style of styles) if (style.font) expect(fontFamilies, `style ${style.key}`).toContain(style.font);
  });

  it("keeps each chapter's link lists in step with its text, and names only characters and variants it has", () => {
    const characters = new Map(
      entries
        .filter((entry) => entry.type === 'character')
        .map((entry) => {
          const character = readJson(join(folder, entry.path));
          return [character.key, character];
        }),
    );
    for (const entry of entries.filter((candidate) => candidate.type === 'chapter')) {
      const chapter = readJson(join(folder, entry.path));
      expect(
        chapter.nodes.filter((node: { isStartNode?: boolean }) => node.isStartNode),
        entry.path,
      ).toHaveLength(1);
      const ids = new Set(chapter.nodes.map((node: { id: string }) => node.id));
      for (const node of chapter.nodes) {
        const referenced = scanLinks(node.content);
        expect({ id: node.id, connections: node.connections, brokenLinks: node.brokenLinks }).toEqual({
          id: node.id,
          connections: referenced.filter((target) => ids.has(target)),
          brokenLinks: [],
        });
        for (const [, key, variant] of String(node.content).matchAll(
          /\[SetCharacter\(\s*([^,)\s]+)\s*(?:,\s*variant\s*=\s*([^)\s]+))?\s*\)\]/g,
        )) {
          expect(characters.has(key), `${entry.path} ${node.id}: character ${key}`).toBe(true);
          if (variant) expect(Object.keys(characters.get(key).variants), `${entry.path} ${node.id}`).toContain(variant);
        }
      }
    }
    for (const [key, character] of characters) {
      for (const picture of [character.image, ...Object.values<{ image?: string }>(character.variants ?? {}).map((v) => v.image)].filter(
        Boolean,
      )) {
        expect(shipped.has(picture), `character ${key}: ${picture}`).toBe(true);
      }
    }
  });
  it('reads its markup and scripts without a warning: declared variables, and audio, scenes and chapters it has', () => {
    const keysOf = (type: string) => new Set(entries.filter((entry) => entry.type === type).map((entry) => keyFromPath(entry.path)));
    const known = { scene: keysOf('scene'), audio: keysOf('audio'), chapter: keysOf('chapter') };
    const variables = existsSync(join(folder, 'variables.json')) ? readJson(join(folder, 'variables.json')) : {};
    const missing = (kind: keyof typeof known, names: string[]) =>
      names.filter((name) => !known[kind].has(name)).map((name) => `${kind} ${name}`);

    // String literals a scene script hands to the runtime by name.
    for (const scene of scenes) {
      const script = scene.doc.root.props.script ?? '';
      const named = (pattern: RegExp) => Array.from(script.matchAll(pattern), (match: RegExpMatchArray) => match[1] ?? match[2]!);
      expect(
        [
          ...missing('scene', named(/SceneManager\.(?:SwitchScene|LoadScene|AttachScene)\(\s*"([^"]+)"/g)),
          ...missing('audio', named(/AudioManager\.Play(?:SFX|Music|Ambient|Voice)\(\s*"([^"]+)"/g)),
          ...missing('chapter', named(/Assets\.LoadFile\(\s*"([^"]+)",\s*"chapter"|Revealer\.StartRevealChapter(?:ByID)?\(\s*"([^"]+)"/g)),
        ],
        scene.path,
      ).toEqual([]);
    }

    // Each node read as the game reads it, against the story variables: an undeclared name or a
    // refused expression would print nothing or take the wrong branch.
    for (const entry of entries.filter((candidate) => candidate.type === 'chapter')) {
      for (const node of readJson(join(folder, entry.path)).nodes) {
        const problems: unknown[] = [];
        const store: Record<string, unknown> = structuredClone(variables);
        const tokens = expandLogic(tokenise(node.content), {
          lookup: (name) => (name in store ? store[name] : problems.push(`undeclared variable ${name}`) && undefined),
          assign: (name, value) => (store[name] = value),
          assignLocal: () => {},
          log: () => {},
          warn: (...args) => problems.push(args.join(' ')),
        });
        for (const token of tokens.filter((candidate) => candidate.type === 'action')) {
          const { name, args } = parseAction(token.text);
          if (['SFX', 'Music', 'Ambient', 'Voice'].includes(name)) problems.push(...missing('audio', args.slice(0, 1)));
          if (name === 'SwitchScene') problems.push(...missing('scene', args.slice(0, 1)));
        }
        expect(problems, `${entry.path} ${node.id}`).toEqual([]);
      }
    }
  });
});

describe('the built-in "ostrel" splash pack', () => {
  const folder = 'templates/splash/ostrel';
  const files = filesBelow(folder);
  const sceneFiles = files.filter((path) => extensionOf(path) === 'oxsc');
  const doc = loadSceneText(readFileSync(join(folder, sceneFiles[0]!), 'utf8'));
  const nodes: SceneNode[] = [];
  walkNodes(doc.root, (node) => nodes.push(node));

  it('holds one 1280×720 scene on #0c0c0e that compiles and uses only files of the pack', () => {
    expect(sceneFiles).toHaveLength(1);
    expect([doc.root.w, doc.root.h, doc.root.props.bgColor]).toEqual([1280, 720, '#0c0c0e']);
    compiles(doc.root, 'ostrel_splash', []);
    // The build copies the pack's files to "assets/" followed by their path inside the pack.
    for (const { node, path } of scenePaths(doc.root))
      expect(
        files.map((file) => `assets/${file}`),
        node,
      ).toContain(path);
    const fonts = new Set(files.filter((path) => assetTypeFor(extensionOf(path)).type === 'font').map(baseName));
    for (const node of nodes.filter((candidate) => candidate.type === 'text')) expect(fonts).toContain(node.props.fontFamily);
    expect(files).toEqual(expect.arrayContaining(['ostrel_splash/fonts/Astloch-700.woff2', 'ostrel_splash/fonts/OFL.txt']));
  });

  it('shows four tinted copies of the mark and the product name, animated by one clip that ends the scene', () => {
    const marks = nodes.filter((node) => node.type === 'image').map((node) => node.props.src);
    expect(new Set(marks).size).toBe(4);
    const tints = marks.map(
      (path) => /<rect[^>]*fill="(#[0-9a-f]{6})"/.exec(readFileSync(join(folder, String(path).replace(/^assets\//, '')), 'utf8'))?.[1],
    );
    expect(new Set(tints).size).toBe(4);
    expect(nodes.filter((node) => node.type === 'text').map((node) => node.props.content)).toEqual(['Project Ostrel']);
    const animators = nodes.filter((node) => node.type === 'animator');
    expect(animators).toHaveLength(1);
    const { clips, defaultClipId } = animators[0]!.props.animatedProperties!;
    expect(clips).toHaveLength(1);
    expect(defaultClipId).toBe(clips[0]!.id);
    expect(clips[0]!.events.map((marker) => marker.time)).toEqual([1]);
    expect(scriptMembers(doc.root.props.script ?? '')).toEqual(expect.arrayContaining(handlerNames(doc.root)));
  });

  it('carries a credits record with every field of the credits table', () => {
    const credits = readJson(join(folder, 'credits.oxcd'));
    const types = Object.fromEntries(Object.entries(credits).map(([key, value]) => [key, Array.isArray(value) ? 'array' : typeof value]));
    expect(types).toEqual({
      version: 'number',
      name: 'string',
      author: 'string',
      packVersion: 'string',
      license: 'string',
      description: 'string',
      website: 'string',
      contactEmail: 'string',
      tags: 'array',
      credits: 'string',
      generativeAIUsed: 'boolean',
      created: 'number',
    });
    expect(credits.credits).toContain('Astloch');
  });
});
