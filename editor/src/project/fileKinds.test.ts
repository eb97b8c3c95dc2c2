import { readFileSync } from 'node:fs';
import * as icons from 'lucide-vue-next';
import { describe, expect, it } from 'vitest';
import { assetTypeFor, blobTypeFor, contentTypeFor, fileKindOf, fileKinds } from './fileKinds';

describe('file kinds', () => {
  // Registry types are stored in every project's "file-metas.json": a change here re-types authors' files.
  it.each([
    ['oxcp', 'chapter'],
    ['oxsc', 'scene'],
    ['ox3d', 'scene3d'],
    ['oxch', 'character'],
    ['oxss', 'sceneScript'],
    ['glb gltf', 'model'],
    ['json skel', 'spineSkeleton'],
    ['atlas', 'spineAtlas'],
    ['wav mp3 ogg', 'audio'],
    ['png jpg jpeg webp bmp avif svg', 'image'],
    ['mp4 webm ogv', 'video'],
    ['ttf otf woff woff2', 'font'],
    ['gif ico m4a flac txt md html js oxcd zip', 'other'],
    ['', 'other'],
    ['constructor', 'other'],
  ])('registers %s as %s, shipped unless "other", opened in the window of that type', (extensions, type) => {
    for (const extension of extensions.split(' ')) {
      for (const spelling of [extension, extension.toUpperCase()]) {
        expect(assetTypeFor(spelling), spelling).toEqual({ type, copyToBuild: type !== 'other' });
        expect(fileKindOf(spelling).window, spelling).toBe(type === 'other' ? null : type);
      }
    }
  });

  it("builds every registered file as its registry type, and a pack's GIF as a picture", () => {
    const differing = Object.entries(fileKinds).filter(([, kind]) => kind.buildKind !== kind.registryType);
    expect(differing.map(([extension, kind]) => [extension, kind.buildKind])).toEqual([['gif', 'image']]);
  });

  it.each([
    ['Title.PNG', 'image/png', 'image/png'],
    ['clip.ogv', 'video/ogg', 'video/ogg'],
    ['photo.avif', 'image/avif', 'image/avif'],
    ['game/runtime.js', 'text/javascript; charset=utf-8', 'text/javascript; charset=utf-8'],
    ['notes.md', 'text/markdown; charset=utf-8', 'text/markdown; charset=utf-8'],
    ['assets/scenes/Main Menu.oxsc', '', 'application/octet-stream'],
    ['assets/a.b/readme', '', 'application/octet-stream'],
    ['.png', '', 'application/octet-stream'],
  ])('labels %s as %j in the editor and serves it as %j', (name, blob, served) => {
    expect([blobTypeFor(name), contentTypeFor(name)]).toEqual([blob, served]);
  });

  it('gives media of each registry type a type of its family', () => {
    const family = { audio: 'audio/', image: 'image/', video: 'video/', font: 'font/' } as Record<string, string>;
    for (const [extension, kind] of Object.entries(fileKinds)) {
      if (family[kind.registryType]) expect(kind.mime, extension).toMatch(new RegExp(`^${family[kind.registryType]}`));
    }
  });

  it('names only icons the icon set has', () => {
    const missing = Object.values(fileKinds)
      .map((kind) => kind.icon)
      .filter((icon) => !(icon in icons));
    expect(missing).toEqual([]);
  });

  // The desktop host serves previews and the editor from its own table; both must answer the same type.
  it("agrees with the desktop host's table", () => {
    const source = readFileSync('host/src/embed/mime_type.cpp', 'utf8');
    const pairs = [...source.matchAll(/\{"([a-z0-9]+)", "([^"]+)"\}/g)].map((m) => [m[1]!, m[2]!] as const);
    const host = Object.fromEntries(pairs);
    const ours = Object.fromEntries(
      Object.entries(fileKinds)
        .filter(([, kind]) => kind.mime)
        .map(([extension, kind]) => [extension, kind.mime]),
    );
    expect(host).toEqual(ours);
    expect(Object.keys(host)).toHaveLength(pairs.length);
  });
});
