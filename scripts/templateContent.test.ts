import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { describe, expect, it } from 'vitest';
import { newEntry } from '../editor/src/project/registry/registry';
import { checkSceneScript, sceneKeyOf } from '../editor/src/scene/document/sceneDocument';
import { walkNodes, type SceneNode } from '../editor/src/scene/document/nodeTypes';
import { sceneBuilder } from '../editor/src/scene/compiler/sceneBuilder';
import { scanLinks } from '../editor/src/narrative/chapter/links';
import { expandLogic, parseAction, tokenise } from '../editor/src/narrative/markup/core.js';
import { templateFolders } from './templateArchives';

// Every built-in template is a project a user starts from: its registry, its documents and the
// names they use must agree, or the first build of a new project warns, or the game breaks.

/* eslint-disable @typescript-eslint/no-explicit-any */
const pathFields = ['src', 'hoverSrc', 'pressSrc', 'trackSrc', 'handleSrc', 'checkboxSrc', 'tickSrc', 'sprite', 'bgImage', 'music', 'ambient', 'scenePath', 'scene3dPath', 'scriptRef'];

function filesBelow(folder: string, root = folder): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesBelow(path, root) : [relative(root, path).split(sep).join('/')];
  });
}

function readTemplate(id: string) {
  const folder = join('templates', id);
  const json = (path: string) => JSON.parse(readFileSync(join(folder, path), 'utf8'));
  const files = filesBelow(folder);
  const registry = Object.values(json('file-metas.json').assets) as { path: string; type: string; copyToBuild: boolean; props: any }[];
  const ofType = (type: string) => registry.filter((entry) => entry.type === type);
  const scenes = ofType('scene').map((entry) => ({ path: entry.path, key: sceneKeyOf(entry.path), doc: json(entry.path) }));
  const chapters = ofType('chapter').map((entry) => ({ path: entry.path, doc: json(entry.path) }));
  const audioKeys = new Set(ofType('audio').map((entry) => sceneKeyOf(entry.path)));
  const families = new Set(ofType('font').map((entry) => entry.props.fontFamily));
  const variables = files.includes('variables.json') ? json('variables.json') : {};
  return { folder, files, registry, scenes, chapters, audioKeys, families, variables, settings: json('project.json'), styles: json('styles.json') };
}

/** Names an author's scene script passes as string literals to the runtime. */
function scriptReferences(script: string) {
  const all = (pattern: RegExp) => Array.from(script.matchAll(pattern), (match) => match[1]!);
  return {
    scenes: all(/SceneManager\.(?:SwitchScene|LoadScene|AttachScene)\(\s*"([^"]+)"/g),
    audio: all(/AudioManager\.Play(?:SFX|Music|Ambient|Voice)\(\s*"([^"]+)"/g),
    chapters: all(/(?:Assets\.LoadFile\(\s*"([^"]+)",\s*"chapter"|Revealer\.StartRevealChapter(?:ByID)?\(\s*"([^"]+)")/g),
  };
}

describe.each(templateFolders('templates'))('the template "%s"', (id) => {
  const template = readTemplate(id);

  it('registers every file below assets once, typed by its extension, and nothing else', () => {
    const assets = template.files.filter((file) => file.startsWith('assets/')).sort();
    expect(template.registry.map((entry) => entry.path).sort()).toEqual(assets);
    for (const entry of template.registry) {
      const fresh = newEntry(entry.path.split('/'));
      expect({ type: entry.type, copyToBuild: entry.copyToBuild, fontFamily: entry.props.fontFamily }, entry.path)
        .toEqual({ type: fresh.type, copyToBuild: fresh.copyToBuild, fontFamily: fresh.props.fontFamily });
    }
  });

  it('has a start scene, and every scene compiles with a script that parses and names only what exists', () => {
    const keys = new Set(template.scenes.map((scene) => scene.key));
    const chapterKeys = new Set(template.chapters.map((chapter) => sceneKeyOf(chapter.path)));
    if (template.scenes.length) expect(keys).toContain(sceneKeyOf(template.settings['build.startScene']));
    for (const { path, key, doc } of template.scenes) {
      expect(() => sceneBuilder(doc.root, key, template.styles), path).not.toThrow();
      const script = doc.root.props?.script ?? '';
      expect(checkSceneScript(script), path).toBeNull();
      const named = scriptReferences(script);
      expect(named.scenes.filter((name) => !keys.has(name)), `${path}: scenes`).toEqual([]);
      expect(named.audio.filter((name) => !template.audioKeys.has(name)), `${path}: audio`).toEqual([]);
      expect(named.chapters.filter((name) => !chapterKeys.has(name)), `${path}: chapters`).toEqual([]);

      walkNodes(doc.root as SceneNode, (node) => {
        const where = `${path}: ${node.name}`;
        for (const field of pathFields) {
          const value = node.props?.[field];
          if (value) expect(template.files, where).toContain(value);
        }
        if (node.props?.fontFamily) expect([...template.families], where).toContain(node.props.fontFamily);
        if (node.type === 'button' && node.props?.action === 'changeScene') expect([...keys], where).toContain(node.props.actionTarget);
        if (node.props?.styleKey) expect(template.styles.map((style: any) => style.key), where).toContain(node.props.styleKey);
      });
    }
  });

  it('styles use registered fonts', () => {
    for (const style of template.styles) if (style.font) expect([...template.families], style.key).toContain(style.font);
  });

  it('chapters have one start node, no broken links, and markup that reads without a warning', () => {
    const sceneKeys = new Set(template.scenes.map((scene) => scene.key));
    for (const { path, doc } of template.chapters) {
      expect(doc.nodes.filter((node: any) => node.isStartNode === true), path).toHaveLength(1);
      const ids = new Set(doc.nodes.map((node: any) => node.id));
      for (const node of doc.nodes) {
        const where = `${path}#${node.id}`;
        const referenced = scanLinks(node.content);
        expect({ connections: node.connections, brokenLinks: node.brokenLinks }, where)
          .toEqual({ connections: referenced.filter((target) => ids.has(target)), brokenLinks: [] });

        // Read as a game would, against the story variables; unknown names and bad expressions warn.
        const warnings: unknown[][] = [];
        const store: Record<string, unknown> = structuredClone(template.variables);
        const tokens = expandLogic(tokenise(node.content), {
          lookup: (name) => {
            if (!(name in store)) warnings.push(['undeclared variable', name]);
            return store[name];
          },
          assign: (name, value) => (store[name] = value),
          assignLocal: () => {},
          log: () => {},
          warn: (...args) => warnings.push(args),
        });
        expect(warnings, where).toEqual([]);
        for (const token of tokens.filter((t) => t.type === 'action')) {
          const action = parseAction(token.text);
          if (['SFX', 'Music', 'Ambient', 'Voice'].includes(action.name)) expect([...template.audioKeys], where).toContain(action.args[0]);
          if (action.name === 'SwitchScene') expect([...sceneKeys], where).toContain(action.args[0]);
        }
      }
    }
  });
});
